#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times what a durable replacement costs: the engine's join of a set (1 GiB in 100 MiB pieces,
# warm in the page cache) to a free name, over an existing file (which is flushed to the disk
# before it takes the name), and over an existing file with the flush taken away (fdatasync made
# a no-op through LD_PRELOAD, which shows what the flush alone costs). Interleaved rounds after a
# warm-up; prints the medians and the ratios. Every output is compared with the source.
#   bash bench/replace.sh [RUNS]
# PARVANE_BENCH_ENGINE names the engine's driver (else it is built with the bench preset),
# PARVANE_BENCH_SIZE the set's size in bytes, PARVANE_BENCH_DIR its folder (build-bench/tmp).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-5}
engine=${PARVANE_BENCH_ENGINE:-}
if [ -z "$engine" ]; then
    (cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench -j 2 >/dev/null)
    engine=$root/build-bench/bench/parvane_bench_engine
fi
size=${PARVANE_BENCH_SIZE:-$((1024 * 1024 * 1024))}
work=${PARVANE_BENCH_DIR:-$root/build-bench/tmp}/replace
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cd "$work"

# fdatasync that does nothing, for the round without the flush.
printf '%s\n' 'int fdatasync(int fd) { (void)fd; return 0; }' > noflush.c
cc -shared -fPIC -O2 -o noflush.so noflush.c

head -c "$size" /dev/urandom > source.bin
"$engine" split source.bin "$work/" $((100 * 1024 * 1024)) >/dev/null
pieces=(source.bin.[0-9][0-9][0-9])
cat "${pieces[@]}" >/dev/null

declare -A times=()
# run NAME: one join, from a clean page cache of dirty pages (sync first).
run() {
    local name=$1 preload=
    case $name in
        free) rm -f out.bin ;;
        existing|existing_noflush) [ -f out.bin ] || cp source.bin out.bin ;;
    esac
    [ "$name" = existing_noflush ] && preload=$work/noflush.so
    sync
    local ms
    ms=$(LD_PRELOAD=$preload "$engine" join out.bin "${pieces[@]}" | awk '/^elapsed/ { print $2 }')
    cmp -s out.bin source.bin || { echo "replace: the join of $name differs from the source" >&2; exit 1; }
    [ "$counted" = 1 ] && times[$name]+="$ms "
    return 0
}
names=(free existing existing_noflush)
counted=0
for name in "${names[@]}"; do run "$name"; done
counted=1
for ((round = 1; round <= runs; round++)); do
    for name in "${names[@]}"; do run "$name"; done
done
sync

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A med=()
echo "join of $((size / 1024 / 1024)) MiB in ${#pieces[@]} pieces, $runs rounds, median wall ms:"
for name in "${names[@]}"; do
    med[$name]=$(echo "${times[$name]}" | median)
    printf '  %-18s %8s   (%s)\n' "$name" "${med[$name]}" "${times[$name]}"
done
awk -v f="${med[free]}" -v e="${med[existing]}" -v n="${med[existing_noflush]}" 'BEGIN {
    printf "  existing / free            %.2f\n", e / f
    printf "  existing / existing_noflush %.2f\n", e / n
    printf "  existing_noflush / free    %.2f\n", n / f }'
