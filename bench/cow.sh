#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the engine's split and join on copy-on-write file systems (XFS with reflink, btrfs), each
# a sparse image loop-mounted under WORK, against split, cat and cp with and without reflinks,
# with 100 MiB pieces and with 1.44 MB pieces (which do not start on block boundaries), and checks
# every output. Prints medians of interleaved runs. Run by bench/run.sh:
#
#   bash bench/cow.sh ENGINE SOURCE RUNS WORK
#
# Needs root, xfsprogs and btrfs-progs; without them it says so and does nothing.
set -euo pipefail
engine=$1 source=$2 runs=$3 work=$4

if [ "$(id -u)" != 0 ] || ! command -v mkfs.xfs >/dev/null || ! command -v mkfs.btrfs >/dev/null; then
    echo "Copy-on-write pass left out: it needs root, xfsprogs and btrfs-progs."
    exit 0
fi

size=$(stat -c %s "$source")
mounted=""
cleanup() {
    if [ -n "$mounted" ]; then umount "$mounted" || true; fi
    rm -f "$work"/*.img
}
trap cleanup EXIT

declare -A times=()
timing="$work/cow-timing"
exec 3>&2
# time_run NAME PREPARE COMMAND...: as in run.sh, wall time only.
time_run() {
    local name=$1 prepare=$2
    shift 2
    sync
    $prepare
    local TIMEFORMAT='%3R'
    { time "$@" >/dev/null 2>&3; } 2>"$timing"
    if [ "$counted" = 1 ]; then
        times[$name]+="$(awk -v r="$(cat "$timing")" 'BEGIN { printf "%d", r * 1000 }') "
    fi
}
median() {
    tr ' ' '\n' <<<"${times[$1]}" | grep . | sort -n |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v a="$(median "$1")" -v b="$(median "$2")" 'BEGIN { printf "%6.2f", (b > 0 ? a / b : 0) }'; }

for fs in xfs btrfs; do
    image="$work/$fs.img"
    mnt="$work/$fs.mnt"
    mkdir -p "$mnt"
    truncate -s $((4 * size + (1 << 30))) "$image"
    case $fs in
    xfs) mkfs.xfs -q -f -m reflink=1 "$image" ;;
    btrfs) mkfs.btrfs -q -f "$image" >/dev/null ;;
    esac
    mount -o loop "$image" "$mnt"
    mounted=$mnt
    src="$mnt/source.bin"
    pieces="$mnt/pieces"
    mkdir "$pieces"
    cp --reflink=never "$source" "$src"
    sync
    cat "$src" >/dev/null

    for piece in $((100 * 1024 * 1024)) 1457664; do
        clear_pieces() { rm -f "$pieces"/*; }
        clear_outputs() { rm -f "$mnt/joined.bin" "$mnt/copy.bin"; }
        check() { cmp -s "$src" "$1" || { echo "$1 differs from the source on $fs" >&2; exit 1; }; }
        for ((run = 0; run <= runs; run++)); do
            counted=$((run > 0 ? 1 : 0))
            time_run "$fs.$piece.split" clear_pieces "$engine" split "$src" "$pieces" "$piece"
            check <(cat "$pieces"/source.bin.[0-9]*)
            time_run "$fs.$piece.split_sum" clear_pieces "$engine" split --checksum "$src" "$pieces" "$piece"
            if [ "$run" = 0 ] && ! (cd "$pieces" && xxhsum -c source.bin.xxh128 >/dev/null); then
                echo "the checksum file does not check on $fs" >&2
                exit 1
            fi
            time_run "$fs.$piece.gnu" clear_pieces split -b "$piece" -d -a 4 --numeric-suffixes=1 "$src" "$pieces/source.bin."
            check <(cat "$pieces"/source.bin.[0-9]*)
            # The joins take the engine's pieces.
            clear_pieces
            "$engine" split "$src" "$pieces" "$piece" >/dev/null
            time_run "$fs.$piece.join" clear_outputs "$engine" join "$mnt/joined.bin" "$pieces"/source.bin.[0-9]*
            check "$mnt/joined.bin"
            time_run "$fs.$piece.cat" clear_outputs sh -c 'cat "$@" >"$0"' "$mnt/joined.bin" "$pieces"/source.bin.[0-9]*
            check "$mnt/joined.bin"
            time_run "$fs.$piece.cp_never" clear_outputs cp --reflink=never "$src" "$mnt/copy.bin"
            time_run "$fs.$piece.cp_always" clear_outputs cp --reflink=always "$src" "$mnt/copy.bin"
            check "$mnt/copy.bin"
        done
        clear_pieces
        clear_outputs
    done
    umount "$mnt"
    mounted=""
    rm -f "$image"
done

echo
echo "Copy-on-write file systems, $((size >> 20)) MiB file, medians of $runs interleaved runs, wall ms:"
printf '  %-7s %-12s %8s %8s %8s %8s %8s %8s %8s\n' "" "pieces" "split" "+sums" "GNU" "join" "cat" \
    "cp never" "cp always"
for fs in xfs btrfs; do
    for piece in $((100 * 1024 * 1024)) 1457664; do
        k="$fs.$piece"
        printf '  %-7s %-12s %8s %8s %8s %8s %8s %8s %8s\n' "$fs" "$piece" "$(median "$k.split")" \
            "$(median "$k.split_sum")" "$(median "$k.gnu")" "$(median "$k.join")" "$(median "$k.cat")" \
            "$(median "$k.cp_never")" "$(median "$k.cp_always")"
    done
done
echo "Ratios (targets for 100 MiB pieces: split within 2x cp --reflink=always, join within 2x cat):"
for fs in xfs btrfs; do
    k="$fs.$((100 * 1024 * 1024))"
    u="$fs.1457664"
    echo "  $fs: split / cp --reflink=always $(ratio "$k.split" "$k.cp_always")," \
        "join / cat $(ratio "$k.join" "$k.cat"), GNU split / split $(ratio "$k.gnu" "$k.split")," \
        "split with sums / cp --reflink=never $(ratio "$k.split_sum" "$k.cp_never")"
    echo "  $fs, 1.44 MB pieces: split / cp --reflink=never $(ratio "$u.split" "$u.cp_never")," \
        "GNU split / split $(ratio "$u.gnu" "$u.split"), join / cat $(ratio "$u.join" "$u.cat")"
done
