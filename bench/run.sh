#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times Parvane's engine against the system's own tools, and the window against the engine, on a
# large file warm in the page cache; prints medians of interleaved runs, their ratios and the
# peak memory of the engine and of the window. The window is timed beside the command line too.
#
#   bash bench/run.sh [--no-large] [--no-cow] [--window] [RUNS]
#
# --window times only the split and the join of the engine, the window and the command line,
# all with the checksum file, and prints only their comparison.
# PARVANE_BENCH_SIZE (bytes, default 2 GiB) sets the file's size; PARVANE_BENCH_DIR (default
# build-bench/tmp, on the same file system as the project) holds the files, which are removed
# afterwards. Ratios above 1.00 mean the engine is faster. The peak memory is measured again on a
# file four times as large (8 GiB by default), when the disk has room for it and its pieces;
# --no-large leaves that out. Last, split and join are timed on XFS and btrfs images
# (bench/cow.sh), when run as root with their tools; --no-cow leaves that out.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
large=1
cow=1
window_only=0
while [ $# -gt 0 ]; do
    case $1 in
    --no-large) large=0 ;;
    --no-cow) cow=0 ;;
    --window) window_only=1 ;;
    *) break ;;
    esac
    shift
done
runs=${1:-5}
size=${PARVANE_BENCH_SIZE:-$((2 * 1024 * 1024 * 1024))}
piece=$((100 * 1024 * 1024))
build="$root/build-bench"
work=${PARVANE_BENCH_DIR:-$build/tmp}

"$root/scripts/deps.sh" "$root/bench/packages.txt"
(cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench -j 2 >/dev/null &&
    cmake --build "$build" --target parvane -j 2 >/dev/null)
engine="$build/bench/parvane_bench_engine"
window="$build/bench/parvane_bench_window"
program="$build/parvane"
# The program itself, for the commands that the engine's driver does not have (verify, --sha256).
app="$program"

mkdir -p "$work"
work=$(cd "$work" && pwd)/run.$$
mkdir "$work"
trap 'rm -rf "$work"' EXIT
# The window runs offscreen, with a runtime directory of its own.
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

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

# Whole commands' times, and the times of the operation alone that Parvane's drivers print
# (without the program's start-up), in milliseconds.
declare -A times=() cpu=() op_times=() op_cpu=()
counted=0
timing="$work/timing"
printed="$work/printed"
exec 3>&2

# time_run NAME PREPARE COMMAND...: writes back what earlier runs left dirty, runs PREPARE (which
# removes old outputs) and then COMMAND, and records COMMAND's wall time and CPU time (user and
# system, in milliseconds) under NAME, and the operation's own times when COMMAND prints them
# ("elapsed WALL CPU"). On virtual machines that hand freed memory back to the host, memory freed
# a while before a run is slow to fill again, so old outputs are removed right before the timed
# command. A failing command stops the suite.
time_run() {
    local name=$1 prepare=$2
    shift 2
    sync
    $prepare
    local TIMEFORMAT='%3R %3U %3S'
    { time "$@" >"$printed" 2>&3; } 2>"$timing"
    if [ "$counted" = 1 ]; then
        local real user sys word wall used
        read -r real user sys <"$timing"
        times[$name]+="$(awk -v r="$real" 'BEGIN { printf "%d", r * 1000 }') "
        cpu[$name]+="$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%d", (u + s) * 1000 }') "
        if read -r word wall used < <(grep '^elapsed ' "$printed"); then
            op_times[$name]+="$wall "
            op_cpu[$name]+="$used "
        fi
    fi
}

engine_split() { "$engine" split "$src" "$pieces" "$piece"; }
engine_split_sum() { "$engine" split --checksum "$src" "$pieces" "$piece"; }
engine_split_rw() { PARVANE_NO_KERNEL_COPY=1 "$engine" split "$src" "$pieces" "$piece"; }
# The window's "100 MB" preset is the same piece size.
window_split() { "$window" split "$src" "$pieces"; }
window_join() { "$window" join "$work/joined.bin" "$pieces"/source.bin.[0-9][0-9][0-9]; }
# The command line as a user types it; it writes the checksum file and, joining, gathers the set
# from its first piece and checks every piece against it.
cli_split() { "$program" split "$src" --size 100M --output "$pieces"; }
cli_join() { "$program" join "$pieces/source.bin.001" --output "$work/joined.bin"; }
gnu_split() { split -b 100M -d -a 3 --numeric-suffixes=1 "$src" "$pieces/source.bin."; }
engine_join() { "$engine" join "$work/joined.bin" "$pieces"/source.bin.[0-9][0-9][0-9]; }
engine_join_verify() { "$engine" join --verify "$work/joined.bin" "$pieces"/source.bin.[0-9][0-9][0-9]; }
engine_join_rw() { PARVANE_NO_KERNEL_COPY=1 "$engine" join "$work/joined.bin" "$pieces"/source.bin.[0-9][0-9][0-9]; }
cat_join() { cat "$pieces"/source.bin.[0-9][0-9][0-9] >"$work/joined.bin"; }
# The program's split, with the XXH128 file it writes by default, and with the SHA-256 file
# beside it; sha256sum of the whole file is what the SHA-256 file costs at the least.
app_split() { "$app" split "$src" --size="$piece" --output="$pieces"; }
app_split_sha() { "$app" split "$src" --size="$piece" --output="$pieces" --sha256; }
sha256_whole() { sha256sum "$src"; }
check_sha() { (cd "$pieces" && sha256sum -c --ignore-missing --quiet source.bin.sha256) || { echo "the SHA-256 file does not check" >&2; exit 1; }; }
# A set's check by its checksum file: the program's verify and xxhsum -c, on all the processors
# and held to two.
app_verify() { (cd "$pieces" && "$app" verify source.bin.xxh128); }
xxhsum_check() { (cd "$pieces" && xxhsum -c source.bin.xxh128); }
app_verify_2() { (cd "$pieces" && taskset -c 0,1 "$app" verify source.bin.xxh128); }
xxhsum_check_2() { (cd "$pieces" && taskset -c 0,1 xxhsum -c source.bin.xxh128); }
copy_whole() { cp "$src" "$work/copy.bin"; }
keep() { :; }
clear_pieces() { rm -f "$pieces"/*; }
check_sums() { (cd "$pieces" && xxhsum -c source.bin.xxh128 >/dev/null) || { echo "the checksum file does not check" >&2; exit 1; }; }
clear_outputs() { rm -f "$work/joined.bin" "$work/copy.bin"; }
check() {
    cmp -s "$src" "$1" || { echo "$1 differs from the source" >&2; exit 1; }
}

# window_round RUN: the split and the join of the engine, the window and the command line, the
# three in turn, in the opposite order every other round, so that a drift of the machine's load
# weighs on all of them alike.
window_round() {
    local split=(split_sum window_split cli_split) join=(join_verify window_join cli_join) name
    if (($1 % 2)); then
        split=(cli_split window_split split_sum)
        join=(cli_join window_join join_verify)
    fi
    for name in "${split[@]}"; do
        case $name in
        split_sum) time_run split_sum clear_pieces engine_split_sum ;;
        *) time_run "$name" clear_pieces "$name" ;;
        esac
        check <(cat "$pieces"/source.bin.[0-9][0-9][0-9])
        if [ "$1" = 0 ]; then check_sums; fi
    done
    for name in "${join[@]}"; do
        case $name in
        join_verify) time_run join_verify clear_outputs engine_join_verify ;;
        *) time_run "$name" clear_outputs "$name" ;;
        esac
        check "$work/joined.bin"
    done
}

if [ "$window_only" = 1 ]; then
    for ((run = 0; run <= runs; run++)); do
        if [ "$run" = 0 ]; then echo "Warm-up round (not counted) ..."; else echo "Run $run of $runs ..."; fi
        counted=$((run > 0 ? 1 : 0))
        window_round "$run"
    done
else
# Round 0 warms up memory and caches and is not counted.
for ((run = 0; run <= runs; run++)); do
    if [ "$run" = 0 ]; then echo "Warm-up round (not counted) ..."; else echo "Run $run of $runs ..."; fi
    counted=$((run > 0 ? 1 : 0))
    time_run split_new clear_pieces engine_split
    time_run split_sum clear_pieces engine_split_sum
    if [ "$run" = 0 ]; then check_sums; fi
    time_run window_split clear_pieces window_split
    check <(cat "$pieces"/source.bin.[0-9][0-9][0-9])
    time_run cli_split clear_pieces cli_split
    check <(cat "$pieces"/source.bin.[0-9][0-9][0-9])
    time_run gnu_new clear_pieces gnu_split
    check <(cat "$pieces"/source.bin.[0-9][0-9][0-9])
    time_run split_new_rw clear_pieces engine_split_rw
    # From here on each split finds the pieces of the one before it in place.
    time_run split_existing keep engine_split
    time_run gnu_existing keep gnu_split
    time_run split_existing_rw keep engine_split_rw
    check <(cat "$pieces"/source.bin.[0-9][0-9][0-9])
    time_run app_split clear_pieces app_split
    time_run app_split_sha clear_pieces app_split_sha
    if [ "$run" = 0 ]; then check_sha; fi
    time_run sha256sum keep sha256_whole
    # The joins find the set's checksum file beside the pieces; only join_verify reads it.
    engine_split_sum >/dev/null
    time_run verify keep app_verify
    time_run xxhsum_c keep xxhsum_check
    time_run verify_2cpu keep app_verify_2
    time_run xxhsum_c_2cpu keep xxhsum_check_2
    time_run cp clear_outputs copy_whole
    check "$work/copy.bin"
    time_run join clear_outputs engine_join
    check "$work/joined.bin"
    time_run join_verify clear_outputs engine_join_verify
    check "$work/joined.bin"
    time_run window_join clear_outputs window_join
    check "$work/joined.bin"
    time_run cli_join clear_outputs cli_join
    check "$work/joined.bin"
    time_run cat clear_outputs cat_join
    time_run join_rw clear_outputs engine_join_rw
    check "$work/joined.bin"
done
fi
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

if [ "$window_only" = 0 ]; then
echo
echo "Medians of $runs interleaved runs, $((size >> 20)) MiB file, 100 MiB pieces:"
printf '  %-18s %8s %8s   %s\n' "" "wall ms" "CPU ms" "(wall ms of each run)"
for name in split_new split_sum split_existing gnu_new gnu_existing cp join join_verify cat split_new_rw split_existing_rw join_rw \
    app_split app_split_sha sha256sum verify xxhsum_c verify_2cpu xxhsum_c_2cpu; do
    printf '  %-18s %8s %8s   (%s)\n' "$name" "$(median times "$name")" "$(median cpu "$name")" "${times[$name]% }"
done
echo
echo "Ratios, times faster than the other (target):"
echo "  engine split vs split -b 100M, new pieces:      $(ratio gnu_new split_new)  (>= 2)"
echo "  engine split vs split -b 100M, existing pieces: $(ratio gnu_existing split_existing)  (>= 2)"
echo "  engine join vs cat:                             $(ratio cat join)  (>= 1)"
echo "  engine split vs cp of the whole file:           $(ratio cp split_new)  (>= 0.8)"
echo "  the checksum file's cost, speed with it over without:"
echo "  split with the checksum file vs without:        $(ratio split_new split_sum)  (>= 0.9)"
echo "  join verifying the pieces vs without:           $(ratio join join_verify)  (>= 0.9)"
echo "  with the read-and-write path forced:"
echo "  engine split vs split -b 100M, new pieces:      $(ratio gnu_new split_new_rw)"
echo "  engine split vs split -b 100M, existing pieces: $(ratio gnu_existing split_existing_rw)"
echo "  engine join vs cat:                             $(ratio cat join_rw)"
echo "  engine split vs cp of the whole file:           $(ratio cp split_new_rw)"
echo "  in-kernel copying vs read-and-write, split:     $(ratio split_new_rw split_new)"
echo "  in-kernel copying vs read-and-write, join:      $(ratio join_rw join)"
echo "  checking a set by its checksum file:"
echo "  parvane verify vs xxhsum -c:                    $(ratio xxhsum_c verify)  (>= 1)"
echo "  the same, held to two processors:               $(ratio xxhsum_c_2cpu verify_2cpu)  (>= 1)"
echo "  checked join vs cat:                            $(ratio cat join_verify)  (>= 0.95)"
echo "  the SHA-256 file's cost (the program's split, new pieces):"
echo "  split with --sha256 vs without:                 $(ratio app_split app_split_sha)"
echo "  split with --sha256 vs sha256sum of the file:   $(ratio sha256sum app_split_sha)"
slower=$(awk -v a="$(median times app_split)" -v b="$(median times sha256sum)" 'BEGIN { print (a > b) ? "app_split" : "sha256sum" }')
echo "  split with --sha256 vs the slower of the two:   $(ratio "$slower" app_split_sha)  (>= 0.95)"
fi

# overhead ENGINE WINDOW: the window's time over the engine's, for the operation alone.
overhead() {
    awk -v a="$(median op_times "$1")" -v b="$(median op_times "$2")" \
        -v c="$(median op_cpu "$1")" -v d="$(median op_cpu "$2")" \
        'BEGIN { printf "%5.2f  (CPU time %.2f)", b / a, d / c }'
}

echo
echo "The window (offscreen, progress bars and event processing included) against the engine alone,"
echo "both writing the checksum file on split and verifying on join, as the window does by default;"
echo "medians of the operation's own time, from the press of the button (the engine's call) to its end:"
printf '  %-18s %8s %8s   %s\n' "" "wall ms" "CPU ms" "(wall ms of each run)"
for name in split_sum window_split join_verify window_join; do
    printf '  %-18s %8s %8s   (%s)\n' "$name" "$(median op_times "$name")" "$(median op_cpu "$name")" \
        "${op_times[$name]% }"
done
echo "  whole programs, start-up included: window split $(median times window_split) ms," \
    "window join $(median times window_join) ms"
echo "Window's time over the engine's:"
echo "  split, new pieces:  $(overhead split_sum window_split)"
echo "  join:               $(overhead join_verify window_join)"

# rounds TABLE_A A TABLE_B B: the median of the rounds' own ratios of B's time over A's, each
# round's pair timed minutes apart at most.
rounds() {
    local -n first=$1 second=$3
    paste -d ' ' <(tr ' ' '\n' <<<"${first[$2]}" | grep .) <(tr ' ' '\n' <<<"${second[$4]}" | grep .) |
        awk '{ print $2 / $1 }' | sort -g |
        awk '{ v[NR] = $1 } END { printf "%.2f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# against CLI WINDOW: the window's time over the command line's, its operation alone and its whole
# program, as the ratio of the medians and (in brackets) the median of the rounds' ratios.
against() {
    awk -v a="$(median times "$1")" -v b="$(median op_times "$2")" -v c="$(median times "$2")" \
        -v d="$(median cpu "$1")" -v e="$(median op_cpu "$2")" \
        'BEGIN { printf "operation %4.2f (CPU time %.2f), whole program %4.2f", b / a, e / d, c / a }'
    echo "; of the rounds: $(rounds times "$1" op_times "$2"), $(rounds times "$1" times "$2")"
}

echo
echo "The window against the command line (parvane split FILE --size 100M --output DIR, parvane join"
echo "FILE.001 --output OUT), both writing the checksum file on split and checking every piece on join."
echo "The command line's figure is its whole run, from the start of the process to its end: the"
echo "program's start, its checks of the arguments and the output, the gathering of the set, the"
echo "operation. The window's operation runs from the press of the button to the page's idle look"
echo "again (the page's own checks and the operation); its whole program adds the window's start and"
echo "the choice of the files through its dialog. Medians, wall ms / CPU ms (wall ms of each run):"
for name in cli_split cli_join; do
    printf '  %-18s %8s %8s   (%s)\n' "$name" "$(median times "$name")" "$(median cpu "$name")" "${times[$name]% }"
done
for name in window_split window_join; do
    printf '  %-18s %8s %8s   (%s)\n' "$name" "$(median times "$name")" "$(median cpu "$name")" "${times[$name]% }"
done
echo "Window's time over the command line's (target <= 1.05):"
echo "  split: $(against cli_split window_split)"
echo "  join:  $(against cli_join window_join)"
echo "Load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"
[ "$window_only" = 0 ] || exit 0

# Peak memory of a whole run, in KiB, as the kernel counts it.
peak_rss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
mib() { awk -v k="$1" 'BEGIN { m = k / 1024; if (m > -0.05 && m < 0.05) m = 0; printf "%.1f MiB", m }'; }
declare -A rss=()
# measure_rss LABEL FILE: the peak RSS of the engine (both copy paths) and of the window
# splitting FILE, under LABEL.
measure_rss() {
    local label=$1 file=$2
    clear_pieces
    rss[engine_$label]=$(peak_rss "$engine" split "$file" "$pieces" "$piece")
    clear_pieces
    rss[engine_rw_$label]=$(PARVANE_NO_KERNEL_COPY=1 peak_rss "$engine" split "$file" "$pieces" "$piece")
    clear_pieces
    rss[window_$label]=$(peak_rss "$window" split "$file" "$pieces")
    clear_pieces
}
measure_rss small "$src"

# The same on a file four times as large, made of the first one (which needs room for that file
# and its pieces beside the first file).
large_size=$((4 * size))
if [ "$large" = 1 ]; then
    need=$((2 * large_size + 512 * 1024 * 1024))
    free=$(df --output=avail -B1 "$work" | tail -n 1)
    if [ "$free" -lt "$need" ]; then
        echo "Leaving out the $((large_size >> 20)) MiB file: need $((need >> 20)) MiB free, have $((free >> 20)) MiB." >&2
        large=0
    fi
fi
if [ "$large" = 1 ]; then
    echo
    echo "Making a $((large_size >> 20)) MiB file for the peak memory ..."
    big="$work/large.bin"
    cat "$src" "$src" "$src" "$src" >"$big"
    measure_rss large "$big"
    rm -f "$big"
fi

echo
echo "Peak RSS while splitting (target: engine < 16 MiB, window < 80 MiB, flat in the file's size):"
if [ "$large" = 1 ]; then
    printf '  %-24s %12s %12s   %s\n' "" "$((size >> 20)) MiB" "$((large_size >> 20)) MiB" "growth"
else
    printf '  %-24s %12s\n' "" "$((size >> 20)) MiB"
fi
for name in engine engine_rw window; do
    case $name in
    engine) title="engine" ;;
    engine_rw) title="engine, read-and-write" ;;
    window) title="window" ;;
    esac
    if [ "$large" = 1 ]; then
        printf '  %-24s %12s %12s   %s\n' "$title" "$(mib "${rss[${name}_small]}")" \
            "$(mib "${rss[${name}_large]}")" "$(mib $((rss[${name}_large] - rss[${name}_small])))"
    else
        printf '  %-24s %12s\n' "$title" "$(mib "${rss[${name}_small]}")"
    fi
done

if [ "$cow" = 1 ]; then
    bash "$root/bench/cow.sh" "$engine" "$src" "$(( runs < 3 ? runs : 3 ))" "$work"
fi
