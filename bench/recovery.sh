#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Recovery data, timed against the PAR2 tool on the same pieces:
#   split_recovery / par2_create   split with 10 % recovery data against `par2 create` on the
#                                  pieces with the same slice size and count;
#   split_recovery / split_plain   the same split against one without recovery data;
#   repair / par2_repair           one missing 100 MiB piece rebuilt, against `par2 repair`;
#   repair_bare / par2_repair      the same without the checksum file, so that every piece's
#                                  slices are hashed;
#   repair / join                  the repair beside a plain join of the whole set (checked by
#                                  its checksum file).
# Under `taskset -c 0,1 bash bench/recovery.sh` every command is held to two processors.
# bash bench/recovery.sh [PARVANE]   (default build-bench/parvane; build/parvane works too)
# PARVANE_BENCH_SIZE (bytes, default 2 GiB) and PARVANE_BENCH_DIR change the file's size and place;
# PARVANE_BENCH_PIECE (MiB, default 100) the piece size: 10 % must hold a whole piece.
# PARVANE_BENCH_ROUNDS (default 1): the splits without and with recovery data, and the join and
# the repair with the checksum file, are timed in turn that many times (`par2 create` up to three
# times), and their medians reported, so that a loaded machine tells less.
set -euo pipefail
Root=$(cd "$(dirname "$0")/.." && pwd)
Parvane=$(realpath "${1:-$Root/build-bench/parvane}")
Size=${PARVANE_BENCH_SIZE:-2147483648}
Piece=${PARVANE_BENCH_PIECE:-100}
Dir=${PARVANE_BENCH_DIR:-$Root/build-bench/tmp-recovery}
Rounds=${PARVANE_BENCH_ROUNDS:-1}
command -v par2 >/dev/null || { echo "par2 is not installed"; exit 1; }
mkdir -p "$Dir"
trap 'rm -rf "$Dir"' EXIT
cd "$Dir"
head -c "$Size" /dev/urandom > f.bin
cat f.bin > /dev/null

# Seconds of wall time of a command, after sync.
Time() { sync; local T0 T1; T0=$(date +%s.%N); "$@" > /dev/null 2>&1; T1=$(date +%s.%N); echo "$T1 - $T0" | bc; }
Clean() { rm -f f.bin.[0-9]* f.bin.*par2 f.bin.xxh128; }
Median() { sort -n | awk '{ V[NR] = $1 } END { print (NR % 2) ? V[(NR + 1) / 2] : (V[NR / 2] + V[NR / 2 + 1]) / 2 }'; }

# The splits without and with recovery data in turn, Rounds times; `par2 create` up to three times.
Plains=(); Recoveries=()
for ((Round = 0; Round < Rounds; ++Round)); do
    Clean; Plains+=("$(Time "$Parvane" split f.bin --size ${Piece}M)")
    Clean; Recoveries+=("$(Time "$Parvane" split f.bin --size ${Piece}M --recovery 10%)")
done
Plain=$(printf '%s\n' "${Plains[@]}" | Median)
Recovery=$(printf '%s\n' "${Recoveries[@]}" | Median)
# The slice size is the main packet's first field, in the index's first packet.
SliceSize=$(od -An -t u8 -j 64 -N 8 f.bin.par2 | tr -d ' ')
Count=$(ls f.bin.vol*.par2 | sed 's/.*+\([0-9]*\)\.par2/\1/' | paste -sd+ | bc)

Creates=()
for ((Round = 0; Round < Rounds && Round < 3; ++Round)); do
    Creates+=("$(Time par2 create -q -s"$SliceSize" -c"$Count" theirs.par2 f.bin.[0-9]*)")
    rm -f theirs*.par2
done
Par2Create=$(printf '%s\n' "${Creates[@]}" | Median)
Joins=(); Repairs=()
for ((Round = 0; Round < Rounds; ++Round)); do
    Joins+=("$(Time "$Parvane" join f.bin.001 --output=joined.bin --force)")
    rm -f joined.bin
    rm f.bin.002
    Repairs+=("$(Time "$Parvane" repair f.bin.par2)")
    cmp f.bin.002 <(tail -c +$((Piece * 1048576 + 1)) f.bin | head -c $((Piece * 1048576)))
done
Join=$(printf '%s\n' "${Joins[@]}" | Median)
Repair=$(printf '%s\n' "${Repairs[@]}" | Median)
rm f.bin.002
mv f.bin.xxh128 kept.xxh128
RepairBare=$(Time "$Parvane" repair f.bin.par2)
cmp f.bin.002 <(tail -c +$((Piece * 1048576 + 1)) f.bin | head -c $((Piece * 1048576)))
mv kept.xxh128 f.bin.xxh128
rm f.bin.002
Par2Repair=$(Time par2 repair -q f.bin.par2)
cmp f.bin.002 <(tail -c +$((Piece * 1048576 + 1)) f.bin | head -c $((Piece * 1048576)))

printf 'file %s bytes, slice size %s, %s recovery slices; %s processors (%s), load %s; %s rounds\n' "$Size" \
    "$SliceSize" "$Count" "$(nproc)" "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)" \
    "$(cut -d' ' -f1-3 /proc/loadavg)" "$Rounds"
printf '%-16s %8.2f s\n' split_plain "$Plain" split_recovery "$Recovery" par2_create "$Par2Create" \
    join "$Join" repair "$Repair" repair_bare "$RepairBare" par2_repair "$Par2Repair"
printf 'par2 create / split with recovery: %.1f x\n' "$(echo "$Par2Create / $Recovery" | bc -l)"
printf 'split with / without recovery:     %.2f x\n' "$(echo "$Recovery / $Plain" | bc -l)"
printf 'par2 repair / repair:              %.1f x\n' "$(echo "$Par2Repair / $Repair" | bc -l)"
printf 'par2 repair / repair_bare:         %.1f x\n' "$(echo "$Par2Repair / $RepairBare" | bc -l)"
printf 'repair / join:                     %.2f x\n' "$(echo "$Repair / $Join" | bc -l)"
printf 'split + par2 create / split with recovery: %.1f x\n' "$(echo "($Plain + $Par2Create) / $Recovery" | bc -l)"
