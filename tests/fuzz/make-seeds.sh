#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the seed inputs of corpus/ anew: recovery data written by Debian's par2 for the tiny set
# the recovery_check target holds (the same bytes as PieceBytes there), and checksum files,
# good and damaged. The seeds are kept in the tree; run this only to change them.
#   make-seeds.sh
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The pieces: byte I of piece N is 'a' + (7 I + 3 N) mod 26.
piece() { python3 -c "import sys; sys.stdout.write(''.join(chr(97 + (i * 7 + $1 * 3) % 26) for i in range($2)))"; }
piece 1 40 > set.bin.001
piece 2 24 > set.bin.002
par2 create -q -q -s8 -r50 -n2 set.bin.par2 set.bin.001 set.bin.002
mkdir -p "$here/corpus/recovery_check" "$here/corpus/par2" "$here/corpus/checksum_file"
rm -f "$here/corpus/recovery_check/"* "$here/corpus/par2/"* "$here/corpus/checksum_file/"*
for f in set.bin*.par2; do
    cp "$f" "$here/corpus/recovery_check/$f"
    cp "$f" "$here/corpus/par2/$f"
done
# One slice a file, and a set of one file with an empty piece beside it.
mkdir one && cd one
printf 'x' > a.001
: > a.002
par2 create -q -q -s4 -c1 a.par2 a.001 a.002
for f in a*.par2; do cp "$f" "$here/corpus/par2/one-$f"; done
cd ..

# Checksum files as a split writes them, as the GNU tools write escaped names, with a '*', with
# CRLF line ends, and damaged ones.
d1=0123456789abcdef0123456789abcdef
d2=fedcba9876543210fedcba9876543210
c=$here/corpus/checksum_file
printf '%s  set.bin.001\n%s  set.bin.002\n' "$d1" "$d2" > "$c/split"
printf '%s  set.bin.001\r\n%s *set.bin.002\r\n' "$d1" "$d2" > "$c/crlf-binary"
printf '\\%s  set\\\\bin\\n.003\n%s  set.bin.003\n' "$d1" "$d2" > "$c/escaped"
printf '%s  ../set.bin.001\n' "$d1" > "$c/outside-folder"
printf '%s set.bin.001\n' "$d1" > "$c/one-space"
printf '0123456789abcdef  set.bin.001\n' > "$c/short-digest"
printf '\n\n' > "$c/empty-lines"
echo "make-seeds: corpus/ written."
