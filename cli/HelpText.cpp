// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelpText.h"

#include "CliText.h"

namespace cli {

namespace {

constexpr const char* Help = PARVANE_TEXT("CommandLine", R"(Usage: parvane [FILE]...
  or:  parvane split FILE (--size=SIZE | --pieces=N) [--output=DIR]
                          [--no-checksum] [--sha256] [--recovery=PERCENT|N]
                          [--join-helpers] [--force] [--resume]
  or:  parvane split - --name=NAME (--size=SIZE | --pieces=N) [--output=DIR]
                          [--no-checksum] [--sha256] [--join-helpers] [--force]
  or:  parvane join FILE... [--output=PATH | --output=-] [--force] [--concat]
                          [--no-repair-in-place] [--resume]
  or:  parvane verify [--json] CHECKSUMFILE|PIECE
  or:  parvane repair PIECE|CHECKSUMFILE|PAR2FILE
Cut a file into numbered pieces of a chosen size, and join the pieces back into
one file.

With no command, open Parvane's window. A FILE that is a piece of a set
(NAME.001, NAME.002, ...) or its checksum file (NAME.xxh128) opens the Join page
with the set gathered; any other single FILE is chosen on the Split page;
several FILEs are listed on the Join page in the order given. Put -- before a
FILE whose name starts with '-' or is a command's. Options of Qt, such as
-style, are taken by the window.

Commands:
  split FILE           cut FILE into pieces FILE.001, FILE.002, ... beside it,
                       and write their checksum file FILE.xxh128 with them
  split - --name=NAME  cut standard input, read to its end, into pieces
                       NAME.001, NAME.002, ... and NAME.xxh128
  join FILE...         join the set that a piece or a checksum file names, or
                       several FILEs in the order given, into one file named
                       like the first piece without its number
  verify CHECKSUMFILE  check every piece that CHECKSUMFILE lists and print
                       "NAME: OK", "NAME: FAILED" or "NAME: MISSING" for each
                       (a piece that is not a regular file is not read:
                       "NAME: FAILED open or read")
  verify PIECE         the same with the checksum file of PIECE's set beside it;
                       with recovery data beside the set, also whether a damaged
                       set can be repaired
  repair FILE          rebuild the damaged and missing pieces of the set that a
                       piece, its checksum file or its NAME.par2 names, from the
                       set's recovery data, and name each piece rebuilt

Options:
  -b, --size=SIZE      (split) the size of every piece but the last
  -n, --pieces=N       (split) N pieces of one size, the last shorter
      --name=NAME      (split -) the name of the pieces of standard input
      --output=DIR     (split) write the pieces into the folder DIR
      --output=PATH    (join) write the joined file to PATH, or into PATH when
                       it is a folder; - writes it to standard output
      --no-checksum    (split) write no checksum file
      --sha256         (split) also write NAME.sha256, the SHA-256 of every
                       piece and of the whole file, for 'sha256sum -c'
      --recovery=PERCENT  (split) also write recovery data beside the pieces, of
                       at most PERCENT of the set's size (0 to 100, such as 10%)
      --recovery=N     (split) the same, enough to rebuild any N pieces (such
                       as 2 or 2pieces)
      --join-helpers   (split) also write NAME.join.cmd (Windows) and
                       NAME.join.sh (macOS, Linux), which join the pieces and
                       check the result without Parvane
      --memory=SIZE    (split, join, repair) the memory that the recovery data
                       may take at once (default: 1 GiB or a quarter of the
                       machine's memory, the smaller); what does not fit is
                       worked in further passes over the pieces
      --force          (split) make more than 10,000 pieces;
                       (join) replace an output file that already exists;
                       (split, join) start even when the output's drive has
                       less free space than the operation needs
      --concat         (join) join the FILEs exactly as listed, whatever they
                       are, even when they are not one whole set of pieces
      --no-repair-in-place  (join) rebuild a damaged or missing piece into the
                       joined file only, never into the set's folder
      --json           (verify) print the result as one JSON object, for
                       scripts, in place of the lines
      --resume         (split, join) go on where an earlier split or join of
                       the same file stopped instead of starting over
  -h, --help           display this help and exit
      --version        output version information and exit

SIZE is a whole number of bytes, or a number, with a fraction after '.' if
wanted, and a unit in any case: B (bytes); K, KiB or KB (1024 bytes); M, MiB or
MB (1024^2); G, GiB or GB (1024^3); T or TiB (1024^4). KB, MB and GB are factors
of 1024 here too, as on the window's Split page. A space may go before the unit
when the SIZE is quoted. A fraction of a byte is refused; of a larger unit,
whole bytes are taken. --size=100MB, -b 100M and --size '100 MiB' are all
104,857,600 bytes; --size=1.5K is 1,536 bytes.

--pieces=N makes N pieces of one size, the last shorter by the remainder and
never empty: 10,000 bytes in 3 pieces are 3,334, 3,334 and 3,332 bytes. N may
be 1 (one piece, the whole file), not more than the bytes there are. Standard
input can be cut into N pieces when it is a regular file (< FILE), not a pipe.

A split of more than 10,000 pieces, such as 1-byte pieces of a large file, is
refused unless --force is given; from a pipe, when its 10,001st piece would
begin, and the pieces made of it are removed. Standard input is numbered with
three digits as it comes; a set that passes 999 pieces is renamed at the end to
four digits (NAME.0001, ...), or as many as its count has.

Before a split or a join writes anything, it holds what it will write (the
pieces, the checksum files, the join helpers and the recovery data; nothing for
what the output's drive takes as clones of the input's blocks) against the free
space there, and refuses with both figures when there is too little, unless
--force is given. A split of standard input and a join to standard output are
not checked.

A split removes the pieces that an earlier split under the same name left beyond
the new count, and names each of them. A join checks every piece against the
set's checksum file when there is one (any FILE.xxh128 given alone names the
set), and stops at a damaged or missing piece. Numbered pieces must be their
whole set in order: a gap, a piece left out, another file among them or,
without a checksum file, a piece shorter than the first before the last is
refused unless --concat is given. The checksum file also works with
'xxhsum -c'. A join to standard output checks each piece whole before any of
its bytes goes out: a damaged piece ends it, with nothing of that piece or
after it written.

NAME.sha256 (--sha256) lists each piece and, on its last line, the whole file,
as sha256sum writes them: a recipient without Parvane checks the pieces with
'sha256sum -c --ignore-missing NAME.sha256' (on macOS 'shasum -a 256 -c'), and
after a join the whole file too. Parvane checks a set by NAME.xxh128 when it is
there, else by NAME.sha256. The end of a join says what it checked.

Recovery data is written in the PAR2 2.0 format: NAME.par2 and the volumes
NAME.vol0+1.par2, NAME.vol1+2.par2, ... beside the pieces, none of them larger
than a piece. It costs at most PERCENT of the set's size in space, and rebuilds
as many whole pieces, any of them, as fit in that share; where not one fits,
damaged parts of pieces. The split says what it costs and buys before it starts
and after it ends. A join of a set with a
damaged or missing piece rebuilds it from the recovery data first, when there is
enough, and says so. A recipient without Parvane repairs the set with any PAR2
tool: 'par2 repair NAME.par2'.

A rebuilt piece is written into the set's folder. Where that folder cannot be
written (a disc, a read-only mount, no permission), or with
--no-repair-in-place, its bytes go into the joined file only and the set stays
as it is.

With --resume, a split or join that stopped (cancelled, failed or interrupted)
goes on where it stopped. What it left is checked before it is used: a split's
whole pieces against the input's bytes, a joined file's NAME.part piece by
piece against the set's checksum file or, without one, against the pieces.
Whatever does not check is written again, and the result is the same as that of
a run that did not stop. With nothing to go on with, it runs as usual.

A verify of a damaged set that cannot be repaired here ends with what would
make it whole, in lines to paste into a message to the sender: the pieces to
send again and, where the set has recovery data, the recovery volumes that
would do instead: "or any 1 of: NAME.vol0+1.par2, NAME.vol1+1.par2" (any one
of them), "or instead: ..." (all of them). The volumes known are those beside
the set's index and those their numbers leave out between them. A name holding
a backslash or a new line shows as 'xxhsum -c' shows it: after a backslash,
with \\ and \n in it.

verify --json prints one JSON object: "checked_by" ("checksum file" or
"recovery data"), "file", "pieces" (each with "name" and "state": "ok",
"damaged", "missing" or "not_regular"), "whole" (true or false), "recovery"
(null without recovery data; else "index", "verdict": "not_needed",
"repairable" or "not_repairable", and for a damaged set "damaged_slices",
"recovery_slices", "reason" and "not_used", its texts in English) and
"send_again" (null, or "pieces" and "or_volumes": null or {"any": N, "of":
[...]}). Every string is UTF-8: in a name that is not, each byte that is no
UTF-8 reads U+FFFD, and a member of the same key with "_hex" beside it
("name_hex") holds the name's bytes in hexadecimal. A failure that ends the
check prints no JSON, only its message on standard error.

Examples:
  parvane split holiday.mkv -b 700M       pieces of 700 MiB beside the file
  parvane split holiday.mkv -n 4          4 pieces of one size
  tar c photos | parvane split - -b 100M --name photos.tar --output /media/stick
                                          a folder backed up through a pipe
  parvane join /media/stick/photos.tar.001 --output - | tar x
                                          checked and unpacked through a pipe
  parvane verify holiday.mkv.003          checks the set that holds the piece
  parvane verify --json holiday.mkv.xxh128 | jq .send_again
                                          what to ask for, for a script
  parvane split holiday.mkv -b 700M --recovery 1
                                          with recovery data for any lost piece
  parvane repair holiday.mkv.par2         rebuilds damaged or missing pieces
  parvane split big.log -b 1K --force     more than 10,000 pieces, on purpose

While a split or a join runs on a terminal, its progress is shown on standard
error. Ctrl+C cancels it like the window's Cancel button. An output takes its
name only when it is whole (and, for a join, when every piece in it has
checked): a split or join that fails or is interrupted keeps what it wrote as
NAME.part, says so, and leaves a file it was to replace as it was.

Exit status:
 0    if all went well,
 1    if the operation failed, a piece did not check, or standard output could
      not be written,
 2    if the command line was wrong,
 130  if the operation was cancelled by an interrupt (SIGINT, SIGTERM or SIGHUP).
)");

} // namespace

// Dispatch asks for this text before it looks at the version option or the command and before it
// hooks the signals, so `--help` wins over both and Ctrl+C keeps its usual effect while the text
// is printed. The caller gets a string of its own and sends it to standard output through Print.
// What is still buffered goes out in CloseStandardOutput, so a full disk behind `parvane --help >
// FILE` ends with ExitFailure rather than with success.
std::string HelpText()
{
    // The translation is looked up at each call, because Help is fixed at compile time and can
    // hold only the English source text, while the user's language is known only at run time. The
    // text goes through Tr as one piece, so an edit to any line of it changes the source text that
    // translators work from. No arguments are passed, so nothing in the text may be written as a
    // placeholder such as %1; the percent sign in "such as 10%" is followed by a bracket and is
    // plain text.
    return Tr(Help);
}

} // namespace cli
