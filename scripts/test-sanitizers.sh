#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Parvane with a sanitizer preset of CMakePresets.json and runs its tests there:
#   test-sanitizers.sh [asan|tsan]
# asan (the default): the whole project and the whole suite with AddressSanitizer and
# UndefinedBehaviorSanitizer, under build-asan/. tsan: the engine, the sizes below it and their
# tests with ThreadSanitizer, under build-tsan/. Every sanitizer report, leaks included, stops
# the program that made it, so its test and this run fail.
# Installs nothing: scripts/deps.sh does.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=${1:-asan}
case $preset in
    asan) what="the whole suite under ASan and UBSan" ;;
    tsan) what="the tests of the engine and the sizes under ThreadSanitizer" ;;
    *) echo "usage: test-sanitizers.sh [asan|tsan]" >&2; exit 2 ;;
esac
cd "$root"

started=$SECONDS
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"

status=0
ctest --preset "$preset" -j "$(nproc)" || status=$?

elapsed=$((SECONDS - started))
if [ "$status" -eq 0 ]; then
    echo "test-sanitizers: $what passed (${elapsed} s)."
else
    echo "test-sanitizers: $what FAILED (${elapsed} s)." >&2
fi
exit "$status"
