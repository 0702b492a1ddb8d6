#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the command line's checked join of a set against `cat` of its pieces: 2,000,000 bytes
# in 20,000 pieces of 100 bytes, 500,000 bytes in 5,000, and 2 GiB in 100 MiB pieces, each split
# with its checksum file and warm in the page cache. Interleaved rounds; prints the medians of
# the wall time and the join's ratio to cat, and compares every output with the source. Both
# write to a free name (a join over an existing file flushes the new one before it takes the
# name, which cat's truncation does not); PARVANE_BENCH_REPLACE=1 keeps the outputs between
# rounds, so that the join replaces its output and cat truncates its own.
#   bash bench/manypieces.sh [RUNS] [PREFIX...]     e.g. bash bench/manypieces.sh 5 taskset -c 0,1
# PARVANE names the program (else build-tests/parvane), PARVANE_BEFORE another build of it to
# time in the same rounds (an earlier one, say), PARVANE_BENCH_DIR the folder for the sets
# (build-bench/tmp), PARVANE_BENCH_LARGE=0 leaves out the 2 GiB set. The pieces, as cat gets
# them, are the set's names with a number (f.bin.[0-9]*), so that cat reads all of them.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-5}
shift || true
parvane=${PARVANE:-$root/build-tests/parvane}
before=${PARVANE_BEFORE:-}
work=${PARVANE_BENCH_DIR:-$root/build-bench/tmp}/manypieces
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N); echo "$e - $s" | bc; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# bench NAME SIZE PIECE: one set, RUNS rounds of cat and the join.
bench() {
    local name=$1 size=$2 piece=$3 dir=$work/set cats= joins= befores=
    shift 3
    mkdir -p "$dir"
    cd "$dir"
    head -c "$size" /dev/urandom > f.bin
    "$parvane" split f.bin -b "$piece" --force >/dev/null
    local pieces=(f.bin.[0-9]*)
    cat f.bin.[0-9]* > /dev/null
    for ((round = 1; round <= runs; round++)); do
        [ "${PARVANE_BENCH_REPLACE:-0}" != 0 ] || rm -f c.out j.out
        cats+="$(seconds "$@" sh -c 'cat f.bin.[0-9]* > c.out') "
        joins+="$(seconds "$@" "$parvane" join "${pieces[0]}" --output j.out --force) "
        if [ -n "$before" ]; then
            [ "${PARVANE_BENCH_REPLACE:-0}" != 0 ] || rm -f b.out
            befores+="$(seconds "$@" "$before" join "${pieces[0]}" --output b.out --force) "
        fi
    done
    [ -z "$before" ] || cmp -s b.out f.bin || { echo "manypieces: the earlier join of $name differs" >&2; exit 1; }
    cmp -s j.out f.bin || { echo "manypieces: the join of $name differs from the source" >&2; exit 1; }
    cmp -s c.out f.bin || { echo "manypieces: cat of $name differs from the source" >&2; exit 1; }
    local c j
    c=$(echo "$cats" | tr ' ' '\n' | grep . | median)
    j=$(echo "$joins" | tr ' ' '\n' | grep . | median)
    printf '%-22s cat %7.3f s  join %7.3f s  join / cat %5.1f' "$name" "$c" "$j" "$(echo "$j / $c" | bc -l)"
    if [ -n "$before" ]; then
        local b
        b=$(echo "$befores" | tr ' ' '\n' | grep . | median)
        printf '  before %7.3f s  before / cat %5.1f' "$b" "$(echo "$b / $c" | bc -l)"
    fi
    printf '\n'
    cd "$work"
    rm -rf "$dir"
}
bench "20000 x 100 B" 2000000 100 "$@"
bench "5000 x 100 B" 500000 100 "$@"
if [ "${PARVANE_BENCH_LARGE:-1}" != 0 ]; then
    bench "2 GiB in 100 MiB" $((2 * 1024 * 1024 * 1024)) $((100 * 1024 * 1024)) "$@"
fi
