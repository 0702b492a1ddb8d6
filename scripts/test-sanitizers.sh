#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer under build-asan/
# (the "asan" preset of CMakePresets.json) and runs the whole suite there. Every sanitizer
# report, leaks included, stops the program that made it, so its test and this run fail.
# Installs nothing: scripts/deps.sh does.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

started=$SECONDS
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)"

status=0
ctest --preset asan -j "$(nproc)" || status=$?

elapsed=$((SECONDS - started))
if [ "$status" -eq 0 ]; then
    echo "test-sanitizers: the whole suite passed under ASan and UBSan (${elapsed} s)."
else
    echo "test-sanitizers: the suite FAILED under ASan and UBSan (${elapsed} s)." >&2
fi
exit "$status"
