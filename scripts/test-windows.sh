#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the engine and the size arithmetic below it for 64-bit Windows with mingw-w64 under build-windows/ (the "windows"
# preset of CMakePresets.json) and runs its tests under wine, in a wine prefix of that build's
# own, made on the first run and kept after.
# Installs nothing: the compiler and wine are listed in scripts/packages-test.txt for scripts/deps.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-windows"

for tool in x86_64-w64-mingw32-g++-posix wine wineserver; do
    if ! command -v "$tool" >/dev/null; then
        echo "test-windows: $tool is missing; run scripts/deps.sh scripts/packages-test.txt first." >&2
        exit 2
    fi
done

cd "$root"
started=$SECONDS
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"

export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
# The tests' wine processes leave a server behind for a few seconds; end it with this run.
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

status=0
ctest --preset windows -j "$(nproc)" || status=$?

# Each executable runs whole under wine; GoogleTest's own counts tell how many cases ran.
counts=$(awk '/^\[==========\] [0-9]+ tests? from/ { n += $2 } END { if (n) print n }' \
    "$build/Testing/Temporary/LastTest.log" 2>/dev/null || true)
elapsed=$((SECONDS - started))
if [ "$status" -eq 0 ]; then
    echo "test-windows: ${counts:-all} test cases of the engine and the sizes passed under $(wine --version) (${elapsed} s)."
else
    echo "test-windows: the tests of the engine and the sizes FAILED under $(wine --version) (${elapsed} s)." >&2
fi
exit "$status"
