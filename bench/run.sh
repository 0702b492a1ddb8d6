#!/usr/bin/env bash
# Times Parvane's engine against the system's own tools on a large file warm in the page cache
# and prints medians of interleaved runs, their ratios and the engine's peak memory.
#
#   bash bench/run.sh [RUNS]
#
# PARVANE_BENCH_SIZE (bytes, default 2 GiB) sets the file's size; PARVANE_BENCH_DIR (default
# build-bench/tmp, on the same file system as the project) holds the files, which are removed
# afterwards. Ratios above 1.00 mean the engine is faster.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-5}
size=${PARVANE_BENCH_SIZE:-$((2 * 1024 * 1024 * 1024))}
piece=$((100 * 1024 * 1024))
build="$root/build-bench"
work=${PARVANE_BENCH_DIR:-$build/tmp}

"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j 2 --target parvane_bench_engine >/dev/null
engine="$build/bench/parvane_bench_engine"

mkdir -p "$work"
work=$(cd "$work" && pwd)/run.$$
mkdir "$work"
trap 'rm -rf "$work"' EXIT

# The source, its pieces and a copy or a joined file at most exist at once.
need=$((3 * size + 512 * 1024 * 1024))
free=$(df --output=avail -B1 "$work" | tail -n 1)
if [ "$free" -lt "$need" ]; then
    echo "Need $((need >> 20)) MiB free in $work, have $((free >> 20)) MiB." >&2
    exit 1
fi

src="$work/source.bin"
# Both tools name their pieces alike (source.bin.001, ...), in one directory, which keeps the
# page cache small enough to hold everything.
pieces="$work/pieces"
mkdir "$pieces"
echo "Making a $((size >> 20)) MiB file in $work ..."
head -c "$size" /dev/urandom >"$src"
cat "$src" >/dev/null # warm in the page cache

declare -A times=() cpu=()
counted=0
timing="$work/timing"
exec 3>&2

# time_run NAME PREPARE COMMAND...: writes back what earlier runs left dirty, runs PREPARE (which
# removes old outputs) and then COMMAND, and records COMMAND's wall time and CPU time (user and
# system, in milliseconds) under NAME. On virtual machines that hand freed memory back to the
# host, memory freed a while before a run is slow to fill again, so old outputs are removed right
# before the timed command.
time_run() {
    local name=$1 prepare=$2
    shift 2
    sync
    $prepare
    local TIMEFORMAT='%3R %3U %3S'
    { time "$@" >/dev/null 2>&3; } 2>"$timing"
    if [ "$counted" = 1 ]; then
        local real user sys
        read -r real user sys <"$timing"
        times[$name]+="$(awk -v r="$real" 'BEGIN { printf "%d", r * 1000 }') "
        cpu[$name]+="$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%d", (u + s) * 1000 }') "
    fi
}

engine_split() { "$engine" split "$src" "$pieces" "$piece"; }
engine_split_rw() { PARVANE_NO_KERNEL_COPY=1 "$engine" split "$src" "$pieces" "$piece"; }
gnu_split() { split -b 100M -d -a 3 --numeric-suffixes=1 "$src" "$pieces/source.bin."; }
engine_join() { "$engine" join "$work/joined.bin" "$pieces"/source.bin.*; }
engine_join_rw() { PARVANE_NO_KERNEL_COPY=1 "$engine" join "$work/joined.bin" "$pieces"/source.bin.*; }
cat_join() { cat "$pieces"/source.bin.* >"$work/joined.bin"; }
copy_whole() { cp "$src" "$work/copy.bin"; }
keep() { :; }
clear_pieces() { rm -f "$pieces"/*; }
clear_outputs() { rm -f "$work/joined.bin" "$work/copy.bin"; }
check() {
    cmp -s "$src" "$1" || { echo "$1 differs from the source" >&2; exit 1; }
}

# Round 0 warms up memory and caches and is not counted.
for ((run = 0; run <= runs; run++)); do
    if [ "$run" = 0 ]; then echo "Warm-up round (not counted) ..."; else echo "Run $run of $runs ..."; fi
    counted=$((run > 0 ? 1 : 0))
    time_run split_new clear_pieces engine_split
    time_run gnu_new clear_pieces gnu_split
    check <(cat "$pieces"/source.bin.*)
    time_run split_new_rw clear_pieces engine_split_rw
    # From here on each split finds the pieces of the one before it in place.
    time_run split_existing keep engine_split
    time_run gnu_existing keep gnu_split
    time_run split_existing_rw keep engine_split_rw
    check <(cat "$pieces"/source.bin.*)
    time_run cp clear_outputs copy_whole
    check "$work/copy.bin"
    time_run join clear_outputs engine_join
    check "$work/joined.bin"
    time_run cat clear_outputs cat_join
    time_run join_rw clear_outputs engine_join_rw
    check "$work/joined.bin"
done
clear_outputs

# median TABLE NAME
median() {
    local -n table=$1
    tr ' ' '\n' <<<"${table[$2]}" | grep . | sort -n |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# ratio THEIRS OURS: how many times faster ours is, by wall time and by CPU time.
ratio() {
    awk -v a="$(median times "$1")" -v b="$(median times "$2")" \
        -v c="$(median cpu "$1")" -v d="$(median cpu "$2")" \
        'BEGIN { printf "%5.2f  (CPU time %.2f)", a / b, c / d }'
}

echo
echo "Medians of $runs interleaved runs, $((size >> 20)) MiB file, 100 MiB pieces:"
printf '  %-18s %8s %8s   %s\n' "" "wall ms" "CPU ms" "(wall ms of each run)"
for name in split_new split_existing gnu_new gnu_existing cp join cat split_new_rw split_existing_rw join_rw; do
    printf '  %-18s %8s %8s   (%s)\n' "$name" "$(median times "$name")" "$(median cpu "$name")" "${times[$name]% }"
done
echo
echo "Ratios, times faster than the other (target):"
echo "  engine split vs split -b 100M, new pieces:      $(ratio gnu_new split_new)  (>= 2)"
echo "  engine split vs split -b 100M, existing pieces: $(ratio gnu_existing split_existing)  (>= 2)"
echo "  engine join vs cat:                             $(ratio cat join)  (>= 1)"
echo "  engine split vs cp of the whole file:           $(ratio cp split_new)  (>= 0.8)"
echo "  with the read-and-write path forced:"
echo "  engine split vs split -b 100M, new pieces:      $(ratio gnu_new split_new_rw)"
echo "  engine split vs split -b 100M, existing pieces: $(ratio gnu_existing split_existing_rw)"
echo "  engine join vs cat:                             $(ratio cat join_rw)"
echo "  engine split vs cp of the whole file:           $(ratio cp split_new_rw)"
echo "  in-kernel copying vs read-and-write, split:     $(ratio split_new_rw split_new)"
echo "  in-kernel copying vs read-and-write, join:      $(ratio join_rw join)"

# Peak memory of a whole split, in KiB, as the kernel counts it.
peak_rss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
clear_pieces
rss=$(peak_rss "$engine" split "$src" "$pieces" "$piece")
clear_pieces
rss_rw=$(PARVANE_NO_KERNEL_COPY=1 peak_rss "$engine" split "$src" "$pieces" "$piece")
clear_pieces
echo
echo "Peak RSS of the engine splitting $((size >> 20)) MiB: $((rss / 1024)).$(((rss % 1024) * 10 / 1024)) MiB" \
    "(read-and-write path: $((rss_rw / 1024)).$(((rss_rw % 1024) * 10 / 1024)) MiB; target < 16 MiB)"

# --- Window benchmarks -------------------------------------------------------------------------
# The window's split and join (offscreen, progress bars and event processing included) against
# the engine alone, and the window's peak RSS, belong here once the window exists: time them
# with time_run inside the interleaved loop above, next to engine_split and engine_join, and
# report ratio and peak_rss like the engine's figures.
