#!/usr/bin/env bash
# Installs what is missing, builds Parvane with its tests and runs the whole suite: the engine
# cross-built for Windows under wine, everything under AddressSanitizer and UBSan, the Debian
# package, and last the normal build, whose CTest summary closes the run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
"$root/scripts/deps.sh"

build="$root/build-tests"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

echo "== The engine on Windows (mingw-w64, under wine)"
"$root/scripts/test-windows.sh"
echo "== The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer"
"$root/scripts/test-sanitizers.sh"
echo "== The Debian package"
"$root/scripts/test-package.sh" "$build"

echo "== The whole suite"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j "$(nproc)"
