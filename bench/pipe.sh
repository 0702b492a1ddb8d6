#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times a round trip of a stream through pipes: `split -` from a pipe and `join --output -`
# into one, against GNU split and cat doing the same, and prints medians, ratios (above 1.00 the
# program is faster) and peak memory. Checks that the stream comes back byte for byte.
#
#   bash bench/pipe.sh [RUNS]
#
# PARVANE_BENCH_SIZE (bytes, default 2 GiB) sets the stream's size, PARVANE_BENCH_DIR (default
# build-bench/tmp) holds the files, removed afterwards; PARVANE_BENCH_PROGRAM names a parvane to
# time instead of building one in Release under build-bench/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-5}
size=${PARVANE_BENCH_SIZE:-$((2 * 1024 * 1024 * 1024))}
build="$root/build-bench"
work=${PARVANE_BENCH_DIR:-$build/tmp}
program=${PARVANE_BENCH_PROGRAM:-}
if [ -z "$program" ]; then
    "$root/scripts/deps.sh" "$root/scripts/packages.txt"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$build" -j 2 --target parvane >/dev/null
    program="$build/parvane"
fi

mkdir -p "$work"
work=$(cd "$work" && pwd)/pipe.$$
mkdir "$work"
trap 'rm -rf "$work"' EXIT
src="$work/stream.bin"
head -c "$size" /dev/urandom >"$src"
cat "$src" >/dev/null

# Runs a command line in bash, prints "MS KB": the wall time and the peak memory of its
# processes that GNU time sees (the last of a pipeline).
timed() {
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$work/mem" bash -c "$1"
    end=$(date +%s%N)
    echo "$(((end - start) / 1000000)) $(cat "$work/mem")"
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

declare -A times mem
add() { times[$1]+="$2"$'\n'; mem[$1]=$3; }
for run in $(seq 0 "$runs"); do
    rm -rf "$work/p" "$work/g" && mkdir "$work/p" "$work/g"
    read -r ms kb < <(timed "cat '$src' | '$program' split - --size 100M --name s --output '$work/p'")
    [ "$run" -gt 0 ] && add split "$ms" "$kb"
    read -r ms kb < <(timed "cat '$src' | '$program' split - --size 100M --name s --output '$work/p' --no-checksum --force")
    [ "$run" -gt 0 ] && add split_nosum "$ms" "$kb"
    read -r ms kb < <(timed "cat '$src' | split -b 100M - '$work/g/x'")
    [ "$run" -gt 0 ] && add gnu_split "$ms" "$kb"
    "$program" split - --size 100M --name s --output "$work/p" <"$src"
    read -r ms kb < <(timed "'$program' join '$work/p/s.001' --output - | cat >/dev/null")
    [ "$run" -gt 0 ] && add join "$ms" "$kb"
    read -r ms kb < <(timed "cat '$work/g/'x* | cat >/dev/null")
    [ "$run" -gt 0 ] && add gnu_cat "$ms" "$kb"
done
"$program" join "$work/p/s.001" --output - | cmp - "$src"

for name in split split_nosum gnu_split join gnu_cat; do
    printf '%-12s %8s ms  peak %s KiB\n' "$name" "$(printf '%s' "${times[$name]}" | median)" "${mem[$name]}"
done
for pair in "split gnu_split" "split_nosum gnu_split" "join gnu_cat"; do
    set -- $pair
    printf '%s vs %s: ' "$1" "$2"
    awk -v a="$(printf '%s' "${times[$1]}" | median)" -v b="$(printf '%s' "${times[$2]}" | median)" \
        'BEGIN { printf "%.2f\n", b / a }'
done
