#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Parvane with its tests (and the benchmarks, so that they keep
# building) and runs the whole suite: the engine cross-built for Windows under wine, everything
# under AddressSanitizer and UBSan, the Debian package, and last the normal build, whose CTest
# summary closes the run.
#   test.sh [--quick]
# --quick runs the normal build's suite alone, for a quick check while developing; CI runs the
# whole command.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
quick=0
case "${1:-}" in
    --quick) quick=1 ;;
    "") ;;
    *) echo "usage: test.sh [--quick]" >&2; exit 2 ;;
esac
"$root/scripts/deps.sh" "$root/scripts/packages-test.txt"

build="$root/build-tests"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARVANE_BUILD_BENCH=ON >/dev/null
cmake --build "$build"

if [ "$quick" = 0 ]; then
    echo "== The engine on Windows (mingw-w64, under wine)"
    "$root/scripts/test-windows.sh"
    echo "== The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer"
    "$root/scripts/test-sanitizers.sh"
    echo "== The Debian package"
    "$root/scripts/test-package.sh" "$build"
fi

echo "== The whole suite"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j "$(nproc)"
