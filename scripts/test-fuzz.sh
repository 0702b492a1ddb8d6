#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets of tests/fuzz with Clang, libFuzzer, ASan and UBSan (the "fuzz"
# preset of CMakePresets.json, under build-fuzz/) and runs each: first every input of its
# regressions/ once, then libFuzzer for SECONDS (15 unless given) over its corpus/ and
# regressions/. New inputs that libFuzzer finds stay in a scratch folder, not in the tree; an
# input that crashes a target is left as build-fuzz/crashes/<target>/crash-*, to be added to
# tests/fuzz/regressions/<target>/ with its fix.
#   test-fuzz.sh [SECONDS [TARGET...]]
# TARGET is par2, checksum_file or recovery_check; all three when none is named.
# Installs nothing: scripts/deps.sh does.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-15}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(par2 checksum_file recovery_check)
case $seconds in
    ''|*[!0-9]*) echo "usage: test-fuzz.sh [SECONDS [TARGET...]]" >&2; exit 2 ;;
esac
cd "$root"

started=$SECONDS
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The targets' own files go there too, also when a crash leaves them behind.
export TMPDIR=$scratch
status=0
failed=()
for target in "${targets[@]}"; do
    exe=$root/build-fuzz/tests/fuzz/parvane_fuzz_$target
    corpus=$root/tests/fuzz/corpus/$target
    regressions=$root/tests/fuzz/regressions/$target
    crashes=$root/build-fuzz/crashes/$target
    [ -d "$corpus" ] || { echo "test-fuzz: no corpus for $target" >&2; exit 2; }
    mkdir -p "$crashes" "$scratch/$target"
    echo "-- $target: $(find "$corpus" -type f | wc -l) seeds, ${seconds} s"
    ok=1
    found="$crashes/"
    if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
        "$exe" -rss_limit_mb=2560 -timeout=20 "$regressions"/* >"$scratch/$target.log" 2>&1 || {
            ok=0
            found="one of $regressions/"
            tail -n 40 "$scratch/$target.log" >&2
        }
    fi
    if [ "$ok" = 1 ]; then
        dirs=("$scratch/$target" "$corpus")
        [ -d "$regressions" ] && dirs+=("$regressions")
        "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=65536 \
            -print_final_stats=1 -artifact_prefix="$crashes/" "${dirs[@]}" \
            >"$scratch/$target.log" 2>&1 || {
            ok=0
            tail -n 60 "$scratch/$target.log" >&2
        }
        grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$scratch/$target.log" || true
    fi
    if [ "$ok" = 1 ]; then
        echo "-- $target passed"
    else
        echo "-- $target FAILED; its input is in $found" >&2
        failed+=("$target")
        status=1
    fi
done

elapsed=$((SECONDS - started))
if [ "$status" -eq 0 ]; then
    echo "test-fuzz: ${targets[*]} ran without a finding (${elapsed} s)."
else
    echo "test-fuzz: FAILED: ${failed[*]} (${elapsed} s)." >&2
fi
exit "$status"
