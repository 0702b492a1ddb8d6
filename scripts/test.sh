#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Parvane with its tests (the "tests" preset of
# CMakePresets.json, under build-tests/, warnings as errors; the benchmarks are bench/run.sh's)
# and runs the whole suite first. Then the slower passes, each to its end whatever the others did:
# the engine cross-built for Windows under wine, everything under AddressSanitizer and UBSan,
# the engine under ThreadSanitizer, the fuzz targets for a short while, and the Debian package.
# Last it shows the whole suite's CTest summary again and which passes failed; the status is 0
# only when everything passed.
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
cmake --preset tests >/dev/null
cmake --build --preset tests

echo "== The whole suite"
suite_log=$(mktemp)
trap 'rm -f "$suite_log"' EXIT
suite=0
ctest --preset tests -j "$(nproc)" 2>&1 | tee "$suite_log" || suite=$?
[ "$quick" = 1 ] && exit "$suite"

failed=()
[ "$suite" = 0 ] || failed+=("the whole suite")
# pass TITLE COMMAND...: runs one of the slower passes and notes when it fails.
pass() {
    local title=$1
    shift
    echo "== $title"
    "$@" || failed+=("$title")
}
pass "The engine on Windows (mingw-w64, under wine)" "$root/scripts/test-windows.sh"
pass "The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer" \
    "$root/scripts/test-sanitizers.sh" asan
pass "The engine under ThreadSanitizer" "$root/scripts/test-sanitizers.sh" tsan
pass "Fuzzing the readers of .par2 and checksum files (libFuzzer, ASan, UBSan)" "$root/scripts/test-fuzz.sh"
pass "The Debian package" "$root/scripts/test-package.sh" "$build"

echo "== The whole suite, as it ended before the passes above"
sed -n '/tests passed, /,$p' "$suite_log"
if [ ${#failed[@]} -gt 0 ]; then
    printf 'test: FAILED: %s\n' "${failed[@]}" >&2
    exit 1
fi
echo "test: the whole suite and every pass passed."
