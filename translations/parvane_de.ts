<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CommandLine</name>
    <message>
        <source>unrecognized option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>option %1 does not go with %2</source>
        <translation>Option %1 passt nicht zu %2</translation>
    </message>
    <message>
        <source>option %1 requires an argument</source>
        <translation>Option %1 verlangt ein Argument</translation>
    </message>
    <message>
        <source>option %1 doesn&apos;t allow an argument</source>
        <translation>Option %1 erlaubt kein Argument</translation>
    </message>
    <message>
        <source>missing FILE after %1</source>
        <translation>fehlende DATEI nach %1</translation>
    </message>
    <message>
        <source>extra operand %1</source>
        <translation>überzähliger Operand %1</translation>
    </message>
    <message>
        <source>would make %1 pieces; add --force to split anyway</source>
        <translation>würde %1 Teile erzeugen; --force angeben, um trotzdem zu teilen</translation>
    </message>
    <message>
        <source>would make more than %1 pieces; add --force to split anyway</source>
        <translation>würde mehr als %1 Teile erzeugen; --force angeben, um trotzdem zu teilen</translation>
    </message>
    <message>
        <source>invalid number of pieces %1: %2</source>
        <translation>ungültige Anzahl der Teile %1: %2</translation>
    </message>
    <message>
        <source>give a whole number, 1 or more</source>
        <translation>eine ganze Zahl angeben, 1 oder mehr</translation>
    </message>
    <message>
        <source>too large</source>
        <translation>zu groß</translation>
    </message>
    <message>
        <source>%1 holds %2 bytes, too few for %3 pieces of at least one byte.</source>
        <translation>%1 enthält %2 Bytes, zu wenige für %3 Teile von mindestens einem Byte.</translation>
    </message>
    <message>
        <source>%1 (%2 bytes) cannot be cut into %3 pieces of one size with only the last one shorter; %4 or %5 pieces can.</source>
        <translation>%1 (%2 Bytes) lässt sich nicht in %3 Teile gleicher Größe teilen, bei denen nur das letzte kürzer ist; %4 oder %5 Teile gehen.</translation>
    </message>
    <message>
        <source>removed %1, a piece left by an earlier split</source>
        <translation>%1 entfernt, ein Teil einer früheren Teilung</translation>
    </message>
    <message>
        <source>%1 Use --size=%2 for the largest pieces it takes.</source>
        <translation>%1 --size=%2 ergibt die größten Teile, die es aufnimmt.</translation>
    </message>
    <message>
        <source>invalid name %1: give a file name without a folder; the folder goes in --output</source>
        <translation>ungültiger Name %1: einen Dateinamen ohne Ordner angeben; der Ordner gehört in --output</translation>
    </message>
    <message>
        <source>The size of %1 is not known before its end, so it cannot be cut into a number of pieces; give a --size instead.</source>
        <translation>Die Größe von %1 ist vor ihrem Ende nicht bekannt, daher lässt sie sich nicht in eine Anzahl von Teilen teilen; stattdessen --size angeben.</translation>
    </message>
    <message>
        <source>options &apos;--size&apos; and &apos;--pieces&apos; do not go together</source>
        <translation>die Optionen &apos;--size&apos; und &apos;--pieces&apos; passen nicht zusammen</translation>
    </message>
    <message>
        <source>option &apos;--size&apos; or &apos;--pieces&apos; is required for split</source>
        <translation>split verlangt die Option &apos;--size&apos; oder &apos;--pieces&apos;</translation>
    </message>
    <message>
        <source>option &apos;--name&apos; is required to split standard input (&apos;-&apos;)</source>
        <translation>die Option &apos;--name&apos; ist nötig, um die Standardeingabe (&apos;-&apos;) zu teilen</translation>
    </message>
    <message>
        <source>option &apos;--name&apos; goes only with &apos;-&apos; (standard input)</source>
        <translation>die Option &apos;--name&apos; gehört nur zu &apos;-&apos; (Standardeingabe)</translation>
    </message>
    <message>
        <source>No name for the joined file follows from &apos;%1&apos;; give one with --output.</source>
        <translation>Aus &apos;%1&apos; ergibt sich kein Name für die zusammengefügte Datei; einen mit --output angeben.</translation>
    </message>
    <message>
        <source>%1 Add --concat to join the files as listed.</source>
        <translation>%1 Mit --concat werden die Dateien wie aufgeführt zusammengefügt.</translation>
    </message>
    <message>
        <source>Output file &apos;%1&apos; already exists; add --force to replace it.</source>
        <translation>Ausgabedatei &apos;%1&apos; existiert bereits; --force angeben, um sie zu ersetzen.</translation>
    </message>
    <message>
        <source>%1 of %2 pieces listed in %3 are damaged or missing.</source>
        <translation>%1 von %2 in %3 aufgeführten Teilen sind beschädigt oder fehlen.</translation>
    </message>
    <message>
        <source>missing command</source>
        <translation>fehlender Befehl</translation>
    </message>
    <message>
        <source>Try &apos;parvane --help&apos; for more information.</source>
        <translation>&apos;parvane --help&apos; gibt weitere Informationen.</translation>
    </message>
    <message>
        <source>invalid size &apos;%1&apos;: %2</source>
        <translation>ungültige Größe &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>give a positive number of bytes, optionally with a unit: B, K, M, G, T, KiB, MiB, GiB, TiB, KB, MB or GB</source>
        <translation>eine positive Anzahl von Bytes angeben, wahlweise mit Einheit: B, K, M, G, T, KiB, MiB, GiB, TiB, KB, MB oder GB</translation>
    </message>
    <message>
        <source>a size in bytes must be a whole number</source>
        <translation>eine Größe in Bytes muss eine ganze Zahl sein</translation>
    </message>
    <message>
        <source>a piece must hold at least one byte</source>
        <translation>ein Teil muss mindestens ein Byte enthalten</translation>
    </message>
    <message>
        <source>unknown command %1; the commands are split, join, verify and repair</source>
        <translation>unbekannter Befehl %1; die Befehle sind split, join, verify und repair</translation>
    </message>
    <message>
        <source>option %1 needs a command: split, join, verify or repair</source>
        <translation>Option %1 braucht einen Befehl: split, join, verify oder repair</translation>
    </message>
    <message>
        <source>option &apos;--recovery&apos; does not go with &apos;-&apos; (standard input)</source>
        <translation>Option &apos;--recovery&apos; passt nicht zu &apos;-&apos; (Standardeingabe)</translation>
    </message>
    <message>
        <source>Usage: parvane [FILE]...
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

With no command, open Parvane&apos;s window. A FILE that is a piece of a set
(NAME.001, NAME.002, ...) or its checksum file (NAME.xxh128) opens the Join page
with the set gathered; any other single FILE is chosen on the Split page;
several FILEs are listed on the Join page in the order given. Put -- before a
FILE whose name starts with &apos;-&apos; or is a command&apos;s. Options of Qt, such as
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
                       &quot;NAME: OK&quot;, &quot;NAME: FAILED&quot; or &quot;NAME: MISSING&quot; for each
                       (a piece that is not a regular file is not read:
                       &quot;NAME: FAILED open or read&quot;)
  verify PIECE         the same with the checksum file of PIECE&apos;s set beside it;
                       with recovery data beside the set, also whether a damaged
                       set can be repaired
  repair FILE          rebuild the damaged and missing pieces of the set that a
                       piece, its checksum file or its NAME.par2 names, from the
                       set&apos;s recovery data, and name each piece rebuilt

Options:
  -b, --size=SIZE      (split) the size of every piece but the last
  -n, --pieces=N       (split) N pieces of one size, the last shorter
      --name=NAME      (split -) the name of the pieces of standard input
      --output=DIR     (split) write the pieces into the folder DIR
      --output=PATH    (join) write the joined file to PATH, or into PATH when
                       it is a folder; - writes it to standard output
      --no-checksum    (split) write no checksum file
      --sha256         (split) also write NAME.sha256, the SHA-256 of every
                       piece and of the whole file, for &apos;sha256sum -c&apos;
      --recovery=PERCENT  (split) also write recovery data beside the pieces, of
                       at most PERCENT of the set&apos;s size (0 to 100, such as 10%)
      --recovery=N     (split) the same, enough to rebuild any N pieces (such
                       as 2 or 2pieces)
      --join-helpers   (split) also write NAME.join.cmd (Windows) and
                       NAME.join.sh (macOS, Linux), which join the pieces and
                       check the result without Parvane
      --memory=SIZE    (split, join, repair) the memory that the recovery data
                       may take at once (default: 1 GiB or a quarter of the
                       machine&apos;s memory, the smaller); what does not fit is
                       worked in further passes over the pieces
      --force          (split) make more than 10,000 pieces;
                       (join) replace an output file that already exists;
                       (split, join) start even when the output&apos;s drive has
                       less free space than the operation needs
      --concat         (join) join the FILEs exactly as listed, whatever they
                       are, even when they are not one whole set of pieces
      --no-repair-in-place  (join) rebuild a damaged or missing piece into the
                       joined file only, never into the set&apos;s folder
      --json           (verify) print the result as one JSON object, for
                       scripts, in place of the lines
      --resume         (split, join) go on where an earlier split or join of
                       the same file stopped instead of starting over
  -h, --help           display this help and exit
      --version        output version information and exit

SIZE is a whole number of bytes, or a number, with a fraction after &apos;.&apos; if
wanted, and a unit in any case: B (bytes); K, KiB or KB (1024 bytes); M, MiB or
MB (1024^2); G, GiB or GB (1024^3); T or TiB (1024^4). KB, MB and GB are factors
of 1024 here too, as on the window&apos;s Split page. A space may go before the unit
when the SIZE is quoted. A fraction of a byte is refused; of a larger unit,
whole bytes are taken. --size=100MB, -b 100M and --size &apos;100 MiB&apos; are all
104,857,600 bytes; --size=1.5K is 1,536 bytes.

--pieces=N makes N pieces of one size, the last shorter by the remainder and
never empty: 10,000 bytes in 3 pieces are 3,334, 3,334 and 3,332 bytes. N may
be 1 (one piece, the whole file), not more than the bytes there are. Standard
input can be cut into N pieces when it is a regular file (&lt; FILE), not a pipe.

A split of more than 10,000 pieces, such as 1-byte pieces of a large file, is
refused unless --force is given; from a pipe, when its 10,001st piece would
begin, and the pieces made of it are removed. Standard input is numbered with
three digits as it comes; a set that passes 999 pieces is renamed at the end to
four digits (NAME.0001, ...), or as many as its count has.

Before a split or a join writes anything, it holds what it will write (the
pieces, the checksum files, the join helpers and the recovery data; nothing for
what the output&apos;s drive takes as clones of the input&apos;s blocks) against the free
space there, and refuses with both figures when there is too little, unless
--force is given. A split of standard input and a join to standard output are
not checked.

A split removes the pieces that an earlier split under the same name left beyond
the new count, and names each of them. A join checks every piece against the
set&apos;s checksum file when there is one (any FILE.xxh128 given alone names the
set), and stops at a damaged or missing piece. Numbered pieces must be their
whole set in order: a gap, a piece left out, another file among them or,
without a checksum file, a piece shorter than the first before the last is
refused unless --concat is given. The checksum file also works with
&apos;xxhsum -c&apos;. A join to standard output checks each piece whole before any of
its bytes goes out: a damaged piece ends it, with nothing of that piece or
after it written.

NAME.sha256 (--sha256) lists each piece and, on its last line, the whole file,
as sha256sum writes them: a recipient without Parvane checks the pieces with
&apos;sha256sum -c --ignore-missing NAME.sha256&apos; (on macOS &apos;shasum -a 256 -c&apos;), and
after a join the whole file too. Parvane checks a set by NAME.xxh128 when it is
there, else by NAME.sha256. The end of a join says what it checked.

Recovery data is written in the PAR2 2.0 format: NAME.par2 and the volumes
NAME.vol0+1.par2, NAME.vol1+2.par2, ... beside the pieces, none of them larger
than a piece. It costs at most PERCENT of the set&apos;s size in space, and rebuilds
as many whole pieces, any of them, as fit in that share; where not one fits,
damaged parts of pieces. The split says what it costs and buys before it starts
and after it ends. A join of a set with a
damaged or missing piece rebuilds it from the recovery data first, when there is
enough, and says so. A recipient without Parvane repairs the set with any PAR2
tool: &apos;par2 repair NAME.par2&apos;.

A rebuilt piece is written into the set&apos;s folder. Where that folder cannot be
written (a disc, a read-only mount, no permission), or with
--no-repair-in-place, its bytes go into the joined file only and the set stays
as it is.

With --resume, a split or join that stopped (cancelled, failed or interrupted)
goes on where it stopped. What it left is checked before it is used: a split&apos;s
whole pieces against the input&apos;s bytes, a joined file&apos;s NAME.part piece by
piece against the set&apos;s checksum file or, without one, against the pieces.
Whatever does not check is written again, and the result is the same as that of
a run that did not stop. With nothing to go on with, it runs as usual.

A verify of a damaged set that cannot be repaired here ends with what would
make it whole, in lines to paste into a message to the sender: the pieces to
send again and, where the set has recovery data, the recovery volumes that
would do instead: &quot;or any 1 of: NAME.vol0+1.par2, NAME.vol1+1.par2&quot; (any one
of them), &quot;or instead: ...&quot; (all of them). The volumes known are those beside
the set&apos;s index and those their numbers leave out between them. A name holding
a backslash or a new line shows as &apos;xxhsum -c&apos; shows it: after a backslash,
with \\ and \n in it.

verify --json prints one JSON object: &quot;checked_by&quot; (&quot;checksum file&quot; or
&quot;recovery data&quot;), &quot;file&quot;, &quot;pieces&quot; (each with &quot;name&quot; and &quot;state&quot;: &quot;ok&quot;,
&quot;damaged&quot;, &quot;missing&quot; or &quot;not_regular&quot;), &quot;whole&quot; (true or false), &quot;recovery&quot;
(null without recovery data; else &quot;index&quot;, &quot;verdict&quot;: &quot;not_needed&quot;,
&quot;repairable&quot; or &quot;not_repairable&quot;, and for a damaged set &quot;damaged_slices&quot;,
&quot;recovery_slices&quot;, &quot;reason&quot; and &quot;not_used&quot;, its texts in English) and
&quot;send_again&quot; (null, or &quot;pieces&quot; and &quot;or_volumes&quot;: null or {&quot;any&quot;: N, &quot;of&quot;:
[...]}). Every string is UTF-8: in a name that is not, each byte that is no
UTF-8 reads U+FFFD, and a member of the same key with &quot;_hex&quot; beside it
(&quot;name_hex&quot;) holds the name&apos;s bytes in hexadecimal. A failure that ends the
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
error. Ctrl+C cancels it like the window&apos;s Cancel button. An output takes its
name only when it is whole (and, for a join, when every piece in it has
checked): a split or join that fails or is interrupted keeps what it wrote as
NAME.part, says so, and leaves a file it was to replace as it was.

Exit status:
 0    if all went well,
 1    if the operation failed, a piece did not check, or standard output could
      not be written,
 2    if the command line was wrong,
 130  if the operation was cancelled by an interrupt (SIGINT, SIGTERM or SIGHUP).
</source>
        <translation>Aufruf: parvane [DATEI]...
  oder: parvane split DATEI (--size=GRÖSSE | --pieces=N) [--output=ORDNER]
                          [--no-checksum] [--sha256] [--recovery=PROZENT|N]
                          [--join-helpers] [--force] [--resume]
  oder: parvane split - --name=NAME (--size=GRÖSSE | --pieces=N) [--output=ORDNER]
                          [--no-checksum] [--sha256] [--join-helpers] [--force]
  oder: parvane join DATEI... [--output=PFAD | --output=-] [--force] [--concat]
                           [--no-repair-in-place] [--resume]
  oder: parvane verify [--json] PRÜFSUMMENDATEI|TEIL
  oder: parvane repair TEIL|PRÜFSUMMENDATEI|PAR2DATEI
Teilt eine Datei in nummerierte Teile einer gewählten Größe und fügt die Teile
wieder zu einer Datei zusammen.

Ohne Befehl öffnet sich das Fenster von Parvane. Eine DATEI, die Teil eines
Satzes ist (NAME.001, NAME.002, ...), oder dessen Prüfsummendatei (NAME.xxh128)
öffnet die Seite „Verbinden“ mit dem ganzen Satz; jede andere einzelne DATEI
wird auf der Seite „Teilen“ gewählt; mehrere DATEIen werden auf der Seite
„Verbinden“ in der angegebenen Reihenfolge aufgelistet. Vor eine DATEI,
deren Name mit &apos;-&apos; beginnt oder ein Befehl ist, gehört --. Optionen von Qt wie
-style nimmt das Fenster.

Befehle:
  split DATEI          DATEI in Teile DATEI.001, DATEI.002, ... daneben teilen
                       und ihre Prüfsummendatei DATEI.xxh128 dazuschreiben
  split - --name=NAME  die Standardeingabe bis zu ihrem Ende in Teile
                       NAME.001, NAME.002, ... und NAME.xxh128 teilen
  join DATEI...        den Satz, den ein Teil oder eine Prüfsummendatei nennt,
                       oder mehrere DATEIen in der angegebenen Reihenfolge zu
                       einer Datei zusammenfügen, die wie das erste Teil ohne
                       seine Nummer heißt
  verify PRÜFSUMMENDATEI  jedes Teil prüfen, das PRÜFSUMMENDATEI aufführt, und
                       für jedes &quot;NAME: OK&quot;, &quot;NAME: FAILED&quot; oder &quot;NAME: MISSING&quot;
                       ausgeben (ein Teil, das keine reguläre Datei ist, wird
                       nicht gelesen: &quot;NAME: FAILED open or read&quot;)
  verify TEIL          dasselbe mit der Prüfsummendatei des Satzes von TEIL;
                       mit Wiederherstellungsdaten neben dem Satz auch, ob ein
                       beschädigter Satz repariert werden kann
  repair DATEI         die beschädigten und fehlenden Teile des Satzes, den ein
                       Teil, seine Prüfsummendatei oder seine NAME.par2 nennt,
                       aus den Wiederherstellungsdaten des Satzes wiederherstellen
                       und jedes wiederhergestellte Teil nennen

Optionen:
  -b, --size=GRÖSSE    (split) die Größe jedes Teils außer dem letzten
  -n, --pieces=N       (split) N Teile gleicher Größe, das letzte kürzer
      --name=NAME      (split -) der Name der Teile der Standardeingabe
      --output=ORDNER  (split) die Teile in den Ordner ORDNER schreiben
      --output=PFAD    (join) die zusammengefügte Datei nach PFAD schreiben,
                       oder in PFAD, wenn es ein Ordner ist; - schreibt sie
                       auf die Standardausgabe
      --no-checksum    (split) keine Prüfsummendatei schreiben
      --sha256         (split) auch NAME.sha256 schreiben, den SHA-256 jedes
                       Teils und der ganzen Datei, für &apos;sha256sum -c&apos;
      --recovery=PROZENT  (split) auch Wiederherstellungsdaten neben die Teile
                       schreiben, höchstens PROZENT der Größe des Satzes (0 bis
                       100, etwa 10%)
      --recovery=N     (split) ebenso, genug, um beliebige N Teile
                       wiederherzustellen (etwa 2 oder 2pieces)
      --join-helpers   (split) auch NAME.join.cmd (Windows) und NAME.join.sh
                       (macOS, Linux) schreiben, die die Teile ohne Parvane
                       zusammenfügen und das Ergebnis prüfen
      --memory=GRÖSSE  (split, join, repair) der Arbeitsspeicher, den die
                       Wiederherstellungsdaten auf einmal belegen dürfen
                       (Vorgabe: 1 GiB oder ein Viertel des Arbeitsspeichers,
                       das Kleinere); was nicht passt, wird in weiteren
                       Durchgängen über die Teile berechnet
      --force          (split) mehr als 10.000 Teile erzeugen;
                       (join) eine vorhandene Ausgabedatei ersetzen;
                       (split, join) auch dann beginnen, wenn das Laufwerk der
                       Ausgabe weniger freien Platz hat, als der Vorgang braucht
      --concat         (join) die DATEIen genau wie aufgeführt zusammenfügen,
                       was immer sie sind, auch wenn sie kein ganzer Satz sind
      --no-repair-in-place  (join) ein beschädigtes oder fehlendes Teil nur in
                       die zusammengefügte Datei wiederherstellen, nie in den
                       Ordner des Satzes
      --json           (verify) das Ergebnis als ein JSON-Objekt ausgeben, für
                       Skripte, statt der Zeilen
      --resume         (split, join) dort weitermachen, wo ein früheres
                       Teilen oder Zusammenfügen derselben Datei stehen blieb,
                       statt von vorn zu beginnen
  -h, --help           diese Hilfe anzeigen und beenden
      --version        Versionsinformation ausgeben und beenden

GRÖSSE ist eine ganze Zahl von Bytes oder eine Zahl, auf Wunsch mit Bruchteil
nach &apos;.&apos;, und eine Einheit in beliebiger Schreibung: B (Bytes); K, KiB oder KB
(1024 Bytes); M, MiB oder MB (1024^2); G, GiB oder GB (1024^3); T oder TiB
(1024^4). KB, MB und GB sind auch hier Vielfache von 1024, wie auf der Seite
„Teilen“ des Fensters. Vor der Einheit darf ein Leerzeichen stehen, wenn die
GRÖSSE in Anführungszeichen steht. Ein Bruchteil eines Bytes wird abgelehnt; bei
einer größeren Einheit werden ganze Bytes genommen. --size=100MB, -b 100M und
--size &apos;100 MiB&apos; sind alle 104.857.600 Bytes; --size=1.5K sind 1.536 Bytes.

--pieces=N erzeugt N Teile gleicher Größe, das letzte um den Rest kürzer und nie
leer: 10.000 Bytes in 3 Teilen sind 3.334, 3.334 und 3.332 Bytes. N darf 1 sein
(ein Teil, die ganze Datei), nicht mehr als es Bytes gibt. Die Standardeingabe
lässt sich in N Teile teilen, wenn sie eine reguläre Datei ist (&lt; DATEI), keine
Pipe.

Eine Teilung in mehr als 10.000 Teile, etwa 1-Byte-Teile einer großen Datei,
wird ohne --force abgelehnt; aus einer Pipe, sobald ihr 10.001. Teil beginnen
würde, und die daraus erzeugten Teile werden entfernt. Die Standardeingabe wird
beim Lesen dreistellig nummeriert; ein Satz mit mehr als 999 Teilen wird am Ende
auf vier Stellen umbenannt (NAME.0001, ...), oder so viele, wie seine Anzahl hat.

Bevor eine Teilung oder ein Zusammenfügen etwas schreibt, vergleicht es, was es
schreiben wird (die Teile, die Prüfsummendateien, die Hilfen zum Zusammenfügen
und die Wiederherstellungsdaten; nichts für das, was das Laufwerk der Ausgabe als
Klon der Blöcke der Eingabe übernimmt), mit dem freien Platz dort und lehnt mit
beiden Zahlen ab, wenn er nicht reicht, außer mit --force. Eine Teilung der
Standardeingabe und ein Zusammenfügen in die Standardausgabe werden nicht geprüft.

Eine Teilung entfernt die Teile, die eine frühere Teilung unter demselben Namen
über die neue Anzahl hinaus hinterlassen hat, und nennt jedes davon. Ein
Zusammenfügen prüft jedes Teil gegen die Prüfsummendatei des Satzes, wenn es
eine gibt (eine allein angegebene DATEI.xxh128 nennt den Satz), und hält bei
einem beschädigten oder fehlenden Teil an. Nummerierte Teile müssen ihr ganzer
Satz in Reihenfolge sein: eine Lücke, ein ausgelassenes Teil, eine andere Datei
dazwischen oder, ohne Prüfsummendatei, ein Teil vor dem letzten, das kürzer als
das erste ist, wird ohne --concat abgelehnt. Die Prüfsummendatei funktioniert
auch mit &apos;xxhsum -c&apos;. Ein Zusammenfügen auf die Standardausgabe prüft jedes Teil
ganz, bevor eines seiner Bytes hinausgeht: ein beschädigtes Teil beendet es,
ohne dass etwas von diesem Teil oder danach geschrieben wird.

NAME.sha256 (--sha256) führt jedes Teil und in der letzten Zeile die ganze Datei
auf, wie sha256sum sie schreibt: Wer Parvane nicht hat, prüft die Teile mit
&apos;sha256sum -c --ignore-missing NAME.sha256&apos; (unter macOS &apos;shasum -a 256 -c&apos;),
nach dem Zusammenfügen auch die ganze Datei. Parvane prüft einen Satz mit
NAME.xxh128, wenn es sie gibt, sonst mit NAME.sha256. Das Ende eines
Zusammenfügens sagt, was es geprüft hat.

Wiederherstellungsdaten werden im Format PAR2 2.0 geschrieben: NAME.par2 und die
Volumes NAME.vol0+1.par2, NAME.vol1+2.par2, ... neben den Teilen, keines größer
als ein Teil. Sie kosten höchstens PROZENT der Größe des Satzes an Platz und
stellen so viele ganze Teile, beliebige, wieder her, wie in diesen Anteil
passen; wo keines passt, beschädigte Stellen von Teilen. Die Teilung sagt vor
ihrem Beginn und nach ihrem Ende, was sie kosten und leisten. Ein Zusammenfügen eines Satzes mit einem
beschädigten oder fehlenden Teil stellt es zuerst aus den
Wiederherstellungsdaten wieder her, wenn sie reichen, und sagt das. Wer Parvane
nicht hat, repariert den Satz mit jedem PAR2-Werkzeug: &apos;par2 repair NAME.par2&apos;.

Ein wiederhergestelltes Teil wird in den Ordner des Satzes geschrieben. Wo in
diesen Ordner nicht geschrieben werden kann (eine Disc, ein schreibgeschützter
Mount, keine Berechtigung), oder mit --no-repair-in-place, gehen seine Bytes nur
in die zusammengefügte Datei, und der Satz bleibt, wie er ist.

Mit --resume macht ein Teilen oder Zusammenfügen, das stehen blieb (abgebrochen,
fehlgeschlagen oder unterbrochen), dort weiter, wo es aufhörte. Was es
hinterließ, wird geprüft, bevor es verwendet wird: die ganzen Teile eines
Teilens gegen die Bytes der Eingabe, die NAME.part einer zusammengefügten Datei
Teil für Teil gegen die Prüfsummendatei des Satzes oder, ohne eine, gegen die
Teile. Was nicht stimmt, wird neu geschrieben, und das Ergebnis ist dasselbe wie
das eines Laufs, der nicht stehen blieb. Gibt es nichts fortzusetzen, läuft es
wie gewohnt.

Eine Prüfung eines beschädigten Satzes, der sich hier nicht wiederherstellen
lässt, endet mit dem, was ihn vollständig machen würde, in Zeilen, die sich in
eine Nachricht an den Absender einfügen lassen: die Teile, die erneut zu senden
sind, und, wo der Satz Wiederherstellungsdaten hat, die Volumes, die
stattdessen genügen würden: „oder beliebige 1 von: NAME.vol0+1.par2,
NAME.vol1+1.par2“ (eines davon), „oder stattdessen: ...“ (alle davon). Bekannt
sind die Volumes neben dem Index des Satzes und die, die ihre Nummern dazwischen
auslassen. Ein Name mit einem Backslash oder einem Zeilenumbruch erscheint wie
bei &apos;xxhsum -c&apos;: nach einem Backslash, mit \\ und \n darin.

verify --json gibt ein JSON-Objekt aus: &quot;checked_by&quot; (&quot;checksum file&quot; oder
&quot;recovery data&quot;), &quot;file&quot;, &quot;pieces&quot; (jedes mit &quot;name&quot; und &quot;state&quot;: &quot;ok&quot;,
&quot;damaged&quot;, &quot;missing&quot; oder &quot;not_regular&quot;), &quot;whole&quot; (true oder false), &quot;recovery&quot;
(null ohne Wiederherstellungsdaten; sonst &quot;index&quot;, &quot;verdict&quot;: &quot;not_needed&quot;,
&quot;repairable&quot; oder &quot;not_repairable&quot;, und bei einem beschädigten Satz
&quot;damaged_slices&quot;, &quot;recovery_slices&quot;, &quot;reason&quot; und &quot;not_used&quot;, seine Texte auf
Englisch) und &quot;send_again&quot; (null, oder &quot;pieces&quot; und &quot;or_volumes&quot;: null oder
{&quot;any&quot;: N, &quot;of&quot;: [...]}). Jede Zeichenkette ist UTF-8: in einem Namen, der es
nicht ist, steht für jedes Byte, das kein UTF-8 ist, U+FFFD, und ein Eintrag
desselben Schlüssels mit &quot;_hex&quot; daneben (&quot;name_hex&quot;) enthält die Bytes des
Namens hexadezimal. Ein Fehler, der die Prüfung beendet, gibt kein JSON aus,
nur seine Meldung auf der Standardfehlerausgabe.

Beispiele:
  parvane split holiday.mkv -b 700M       Teile von 700 MiB neben der Datei
  parvane split holiday.mkv -n 4          4 Teile gleicher Größe
  tar c photos | parvane split - -b 100M --name photos.tar --output /media/stick
                                          ein Ordner, über eine Pipe gesichert
  parvane join /media/stick/photos.tar.001 --output - | tar x
                                          geprüft und über eine Pipe entpackt
  parvane verify holiday.mkv.003          prüft den Satz, zu dem das Teil gehört
  parvane verify --json holiday.mkv.xxh128 | jq .send_again
                                          was anzufordern ist, für ein Skript
  parvane split holiday.mkv -b 700M --recovery 1
                                          mit Daten zum Ersetzen eines beliebigen Teils
  parvane repair holiday.mkv.par2         stellt defekte oder fehlende Teile her
  parvane split big.log -b 1K --force     mehr als 10.000 Teile, mit Absicht

Während eine Teilung oder ein Zusammenfügen auf einem Terminal läuft, wird der
Fortschritt auf der Standardfehlerausgabe gezeigt. Strg+C bricht ab wie die
Schaltfläche „Abbrechen“ des Fensters. Eine Ausgabe erhält ihren Namen erst,
wenn sie vollständig ist (und bei einem Zusammenfügen, wenn jedes Teil darin
geprüft ist): eine Teilung oder ein Zusammenfügen, das fehlschlägt oder
unterbrochen wird, behält das Geschriebene als NAME.part, sagt das und lässt eine
Datei, die ersetzt werden sollte, wie sie war.

Rückgabewert:
 0    wenn alles gut ging,
 1    wenn der Vorgang fehlschlug, ein Teil die Prüfung nicht bestand oder die
      Standardausgabe nicht geschrieben werden konnte,
 2    wenn die Befehlszeile falsch war,
 130  wenn der Vorgang durch eine Unterbrechung abgebrochen wurde (SIGINT,
      SIGTERM oder SIGHUP).
</translation>
    </message>
    <message>
        <source>%1 Add --force to start anyway.</source>
        <translation>%1 Mit --force wird trotzdem begonnen.</translation>
    </message>
    <message>
        <source>To make the set whole, please send these pieces again: %1</source>
        <translation>Damit der Satz vollständig wird, bitte diese Teile erneut senden: %1</translation>
    </message>
    <message>
        <source>or any %1 of: %2</source>
        <translation>oder beliebige %1 von: %2</translation>
    </message>
    <message>
        <source>or instead: %1</source>
        <translation>oder stattdessen: %1</translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>An earlier split of &apos;%1&apos; did not finish: &apos;%2&apos; holds what it was writing, and the pieces beside it are no whole set. Split &apos;%1&apos; again.</source>
        <translation>Ein früheres Teilen von &apos;%1&apos; wurde nicht beendet: &apos;%2&apos; enthält, was es gerade schrieb, und die Teile daneben sind kein ganzer Satz. Teilen Sie &apos;%1&apos; erneut.</translation>
    </message>
    <message>
        <source>Join instructions cannot name &apos;%1&apos;: a name with a quote, &apos;*&apos;, &apos;?&apos; or a control character cannot stand in a Windows command file. Nothing was split; split without join instructions, or rename the file.</source>
        <translation>Verbindungsanleitungen können &apos;%1&apos; nicht nennen: Ein Name mit einem Anführungszeichen, &apos;*&apos;, &apos;?&apos; oder einem Steuerzeichen kann nicht in einer Windows-Befehlsdatei stehen. Nichts wurde geteilt; teilen Sie ohne Verbindungsanleitungen, oder benennen Sie die Datei um.</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Datei &quot;%1&quot; kann nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Datei &quot;%1&quot; kann nicht erstellt werden. %2</translation>
    </message>
    <message>
        <source>Cannot read file &quot;%1&quot;. %2</source>
        <translation>Datei &quot;%1&quot; kann nicht gelesen werden. %2</translation>
    </message>
    <message>
        <source>Cannot write to file &quot;%1&quot;. %2</source>
        <translation>In Datei &quot;%1&quot; kann nicht geschrieben werden. %2</translation>
    </message>
    <message>
        <source>Cannot delete file &quot;%1&quot;. %2</source>
        <translation>Datei &quot;%1&quot; kann nicht gelöscht werden. %2</translation>
    </message>
    <message>
        <source>Cannot read %1. %2</source>
        <translation>%1 kann nicht gelesen werden. %2</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>Standardeingabe</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>Standardausgabe</translation>
    </message>
    <message>
        <source>System error %1.</source>
        <translation>Systemfehler %1.</translation>
    </message>
    <message>
        <source>The file is in use by another process.</source>
        <translation>Die Datei wird von einem anderen Prozess verwendet.</translation>
    </message>
    <message>
        <source>Another file took this name while the output was being written.</source>
        <translation>Eine andere Datei hat diesen Namen belegt, während die Ausgabe geschrieben wurde.</translation>
    </message>
    <message>
        <source>The file at this name was replaced while the output was being written.</source>
        <translation>Die Datei unter diesem Namen wurde ersetzt, während die Ausgabe geschrieben wurde.</translation>
    </message>
    <message>
        <source>Input file &apos;%1&apos; does not exist.</source>
        <translation>Eingabedatei &apos;%1&apos; existiert nicht.</translation>
    </message>
    <message>
        <source>Input file &apos;%1&apos; is not a regular file.</source>
        <translation>Eingabedatei &apos;%1&apos; ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>Input file &apos;%1&apos; is not a regular file, so it cannot be split.</source>
        <translation>Eingabedatei &apos;%1&apos; ist keine reguläre Datei und kann daher nicht geteilt werden.</translation>
    </message>
    <message>
        <source>Input file &apos;%1&apos; changed while it was being split.</source>
        <translation>Eingabedatei &apos;%1&apos; hat sich während des Teilens geändert.</translation>
    </message>
    <message>
        <source>Input file &apos;%1&apos; changed while it was being joined.</source>
        <translation>Eingabedatei &apos;%1&apos; hat sich während des Zusammenfügens geändert.</translation>
    </message>
    <message>
        <source>Output file &apos;%1&apos; is the same file as input file &apos;%2&apos;.</source>
        <translation>Ausgabedatei &apos;%1&apos; ist dieselbe Datei wie Eingabedatei &apos;%2&apos;.</translation>
    </message>
    <message>
        <source>Output directory &apos;%1&apos; does not exist</source>
        <translation>Ausgabeordner &apos;%1&apos; existiert nicht</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is damaged: its checksum does not match &apos;%2&apos;.</source>
        <translation>Teil &apos;%1&apos; ist beschädigt: seine Prüfsumme stimmt nicht mit &apos;%2&apos; überein.</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is missing.</source>
        <translation>Teil &apos;%1&apos; fehlt.</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is not a regular file.</source>
        <translation>Teil &apos;%1&apos; ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>Checksum file &apos;%1&apos; is damaged: line %2 is not a checksum and a piece name.</source>
        <translation>Prüfsummendatei &apos;%1&apos; ist beschädigt: Zeile %2 ist keine Prüfsumme mit Teilnamen.</translation>
    </message>
    <message>
        <source>Checksum file &apos;%1&apos; of piece &apos;%2&apos; does not exist.</source>
        <translation>Prüfsummendatei &apos;%1&apos; von Teil &apos;%2&apos; existiert nicht.</translation>
    </message>
    <message>
        <source>Checksum file &apos;%1&apos; lists no pieces.</source>
        <translation>Prüfsummendatei &apos;%1&apos; führt keine Teile auf.</translation>
    </message>
    <message>
        <source>The pieces are not a whole set: an earlier split of &apos;%1&apos; did not finish.</source>
        <translation>Die Teile sind kein vollständiger Satz: Eine frühere Teilung von &apos;%1&apos; wurde nicht beendet.</translation>
    </message>
    <message>
        <source>Checksum file &apos;%1&apos; is too large to be a list of pieces.</source>
        <translation>Prüfsummendatei &apos;%1&apos; ist zu groß für eine Liste von Teilen.</translation>
    </message>
    <message>
        <source>Checksum file &apos;%1&apos; is not a regular file.</source>
        <translation>Prüfsummendatei &apos;%1&apos; ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>Checksum file &apos;%1&apos; is not the checksum file of &apos;%2&apos;: it lists &apos;%3&apos;.</source>
        <translation>Prüfsummendatei &apos;%1&apos; ist nicht die Prüfsummendatei von &apos;%2&apos;: sie führt &apos;%3&apos; auf.</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; is neither a piece nor a checksum file.</source>
        <translation>Datei &apos;%1&apos; ist weder ein Teil noch eine Prüfsummendatei.</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; is not listed in &apos;%2&apos;.</source>
        <translation>Datei &apos;%1&apos; ist nicht in &apos;%2&apos; aufgeführt.</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; is not a piece of &apos;%2&apos;.</source>
        <translation>Datei &apos;%1&apos; ist kein Teil von &apos;%2&apos;.</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; of &apos;%2&apos; is not in the list of files to join.</source>
        <translation>Teil &apos;%1&apos; von &apos;%2&apos; fehlt in der Liste der zusammenzufügenden Dateien.</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is listed twice.</source>
        <translation>Teil &apos;%1&apos; ist doppelt aufgeführt.</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is listed after piece &apos;%2&apos;; their numbers give the pieces&apos; order.</source>
        <translation>Teil &apos;%1&apos; steht nach Teil &apos;%2&apos;; ihre Nummern geben die Reihenfolge der Teile vor.</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is listed after piece &apos;%2&apos;; &apos;%3&apos; gives the pieces&apos; order.</source>
        <translation>Teil &apos;%1&apos; steht nach Teil &apos;%2&apos;; &apos;%3&apos; gibt die Reihenfolge der Teile vor.</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is shorter than piece &apos;%2&apos;; only the last piece of a set may be.</source>
        <translation>Teil &apos;%1&apos; ist kürzer als Teil &apos;%2&apos;; nur das letzte Teil eines Satzes darf es sein.</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is incomplete: &apos;%2&apos; holds what was written of it.</source>
        <translation>Teil &apos;%1&apos; ist unvollständig: &apos;%2&apos; enthält, was davon geschrieben wurde.</translation>
    </message>
    <message>
        <source>Cannot write to standard output. %1</source>
        <translation>Auf die Standardausgabe kann nicht geschrieben werden. %1</translation>
    </message>
    <message>
        <source>Buffer size %1 is invalid: the copy buffer must hold at least one byte.</source>
        <translation>Puffergröße %1 ist ungültig: der Kopierpuffer muss mindestens ein Byte fassen.</translation>
    </message>
    <message>
        <source>Piece size %1 is invalid: a piece must hold at least one byte.</source>
        <translation>Teilgröße %1 ist ungültig: ein Teil muss mindestens ein Byte enthalten.</translation>
    </message>
    <message>
        <source>Input file &apos;%1&apos; would be cut into %2 pieces; at most %3 pieces can be made. Choose a larger piece size.</source>
        <translation>Eingabedatei &apos;%1&apos; würde in %2 Teile geteilt; höchstens %3 Teile sind möglich. Bitte eine größere Teilgröße wählen.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; would be cut into more than %2 pieces. Choose a larger piece size.</source>
        <translation>&apos;%1&apos; würde in mehr als %2 Teile geteilt. Bitte eine größere Teilgröße wählen.</translation>
    </message>
    <message>
        <source>Input file &apos;%1&apos; is smaller than output size</source>
        <translation>Eingabedatei &apos;%1&apos; ist kleiner als die Teilgröße</translation>
    </message>
    <message>
        <source>Nothing to split: %1 is empty.</source>
        <translation>Nichts zu teilen: %1 ist leer.</translation>
    </message>
    <message>
        <source>Pieces of %1 do not fit on this drive (at most 4 GiB − 1 byte each).</source>
        <translation>Teile von %1 passen nicht auf dieses Laufwerk (höchstens 4 GiB − 1 Byte je Teil).</translation>
    </message>
    <message>
        <source>Pieces of %1 do not fit on this drive (at most %2 bytes each).</source>
        <translation>Teile von %1 passen nicht auf dieses Laufwerk (höchstens %2 Bytes je Teil).</translation>
    </message>
    <message>
        <source>%1 Use %2-byte pieces instead?</source>
        <translation>%1 Stattdessen Teile von %2 Bytes verwenden?</translation>
    </message>
    <message>
        <source>This makes %1 pieces. Split anyway?</source>
        <translation>Das ergibt %1 Teile. Trotzdem teilen?</translation>
    </message>
    <message>
        <source>Creating piece %1 of %2</source>
        <translation>Erstelle Teil %1 von %2</translation>
    </message>
    <message>
        <source>Joining piece %1 of %2</source>
        <translation>Füge Teil %1 von %2 an</translation>
    </message>
    <message>
        <source>The incomplete file was kept as &apos;%1&apos;.</source>
        <translation>Die unvollständige Datei wurde als &apos;%1&apos; behalten.</translation>
    </message>
    <message>
        <source>Checking piece %1 of %2</source>
        <translation>Prüfe Teil %1 von %2</translation>
    </message>
    <message>
        <source>Not enough recovery data to repair the set: %1 damaged or missing slices, %2 recovery slices. Nothing was changed.</source>
        <translation>Nicht genug Wiederherstellungsdaten, um den Satz zu reparieren: %1 beschädigte oder fehlende Blöcke, %2 Wiederherstellungsblöcke. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>No recovery data was found: &apos;%1&apos; is missing or holds none.</source>
        <translation>Keine Wiederherstellungsdaten gefunden: &apos;%1&apos; fehlt oder enthält keine.</translation>
    </message>
    <message>
        <source>The recovery data in &apos;%1&apos; is damaged or incomplete.</source>
        <translation>Die Wiederherstellungsdaten in &apos;%1&apos; sind beschädigt oder unvollständig.</translation>
    </message>
    <message>
        <source>This build of Parvane cannot write or read recovery data.</source>
        <translation>Diese Ausgabe von Parvane kann keine Wiederherstellungsdaten schreiben oder lesen.</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; could not be rebuilt: the result does not match the recovery data. Nothing was changed.</source>
        <translation>Teil &apos;%1&apos; konnte nicht wiederhergestellt werden: Das Ergebnis passt nicht zu den Wiederherstellungsdaten. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>Recovery data covers at most %1 pieces; this split makes %2. Choose a larger piece size.</source>
        <translation>Wiederherstellungsdaten decken höchstens %1 Teile ab; diese Teilung erzeugt %2. Bitte eine größere Teilgröße wählen.</translation>
    </message>
    <message>
        <source>Rebuilt piece &apos;%1&apos; from the recovery data.</source>
        <translation>Teil &apos;%1&apos; aus den Wiederherstellungsdaten wiederhergestellt.</translation>
    </message>
    <message>
        <source>Rebuilt piece &apos;%1&apos; from the recovery data into the joined file only; the set was left as it is.</source>
        <translation>Teil &apos;%1&apos; aus den Wiederherstellungsdaten nur in die zusammengefügte Datei wiederhergestellt; der Satz blieb, wie er war.</translation>
    </message>
    <message>
        <source>No piece of the set is damaged or missing.</source>
        <translation>Kein Teil des Satzes ist beschädigt oder fehlt.</translation>
    </message>
    <message>
        <source>The set can be repaired from its recovery data: parvane repair &apos;%1&apos;.</source>
        <translation>Der Satz kann aus seinen Wiederherstellungsdaten repariert werden: parvane repair &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>The recovery data also lists &apos;%1&apos;, which is no piece of this set; it was left alone.</source>
        <translation>Die Wiederherstellungsdaten führen auch &apos;%1&apos; auf, das kein Teil dieses Satzes ist; es wurde nicht angerührt.</translation>
    </message>
    <message>
        <source>The recovery data gives piece &apos;%1&apos; another length than its own; it was not used for that piece.</source>
        <translation>Die Wiederherstellungsdaten geben für Teil &apos;%1&apos; eine andere Länge an als seine eigene; für dieses Teil wurden sie nicht verwendet.</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is damaged, but the recovery data does not describe it. Nothing was changed.</source>
        <translation>Teil &apos;%1&apos; ist beschädigt, aber die Wiederherstellungsdaten beschreiben es nicht. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The recovery data asks to solve for %1 slices at once, more than a set of %2 pieces can need (%3). It was not used; nothing was changed.</source>
        <translation>Die Wiederherstellungsdaten verlangen, %1 Blöcke auf einmal zu berechnen, mehr als ein Satz aus %2 Teilen brauchen kann (%3). Sie wurden nicht verwendet; es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>Not enough memory to check or repair the set from its recovery data. Close other programs and try again, or use a computer with more memory. Nothing was changed.</source>
        <translation>Nicht genug Arbeitsspeicher, um den Satz anhand seiner Wiederherstellungsdaten zu prüfen oder zu reparieren. Schließen Sie andere Programme und versuchen Sie es erneut, oder verwenden Sie einen Computer mit mehr Arbeitsspeicher. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>Not enough memory for the recovery data of this split within the memory budget of %1; give more with --memory or choose a smaller recovery share.</source>
        <translation>Nicht genug Arbeitsspeicher für die Wiederherstellungsdaten dieser Teilung innerhalb des Speicherbudgets von %1; geben Sie mit --memory mehr oder wählen Sie einen kleineren Wiederherstellungsanteil.</translation>
    </message>
    <message>
        <source>Not enough memory to repair the set from its recovery data within the memory budget of %1; give more with --memory. Nothing was changed.</source>
        <translation>Nicht genug Arbeitsspeicher, um den Satz innerhalb des Speicherbudgets von %1 anhand seiner Wiederherstellungsdaten zu reparieren; geben Sie mit --memory mehr. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>no whole piece can be rebuilt, only damaged parts of pieces</source>
        <translation>kein ganzes Teil kann wiederhergestellt werden, nur beschädigte Stellen von Teilen</translation>
    </message>
    <message>
        <source>any 1 piece can be rebuilt</source>
        <translation>ein beliebiges Teil kann wiederhergestellt werden</translation>
    </message>
    <message>
        <source>any %1 pieces can be rebuilt</source>
        <translation>beliebige %1 Teile können wiederhergestellt werden</translation>
    </message>
    <message>
        <source>%1 %, about %2: %3</source>
        <translation>%1 %, etwa %2: %3</translation>
    </message>
    <message>
        <source>%1 %, %2: %3</source>
        <translation>%1 %, %2: %3</translation>
    </message>
    <message>
        <source>Recovery data: %1</source>
        <translation>Wiederherstellungsdaten: %1</translation>
    </message>
    <message>
        <source>Recovery data does not fit in pieces of %1 bytes: each of its files holds the description of all %2 pieces (%3 bytes) and a recovery slice. Choose a larger piece size.</source>
        <translation>Wiederherstellungsdaten passen nicht in Teile von %1 Bytes: jede ihrer Dateien enthält die Beschreibung aller %2 Teile (%3 Bytes) und einen Wiederherstellungsblock. Wählen Sie eine größere Teilgröße.</translation>
    </message>
    <message>
        <source>Recovery data of %1 % is %2 bytes of this file, too little for its smallest: one recovery slice with the description of the set takes %3 bytes. Choose a larger share.</source>
        <translation>Wiederherstellungsdaten von %1 % sind %2 Bytes dieser Datei, zu wenig für ihre kleinste Form: ein Wiederherstellungsblock mit der Beschreibung des Satzes braucht %3 Bytes. Wählen Sie einen größeren Anteil.</translation>
    </message>
    <message>
        <source>Recovery data &apos;%1&apos; is invalid: give a whole percentage from 0 to 100, such as 10%, or a number of pieces to rebuild, such as 2.</source>
        <translation>Wiederherstellungsdaten &apos;%1&apos; sind ungültig: einen ganzen Prozentsatz von 0 bis 100 angeben, etwa 10%, oder eine Zahl wiederherzustellender Teile, etwa 2.</translation>
    </message>
    <message>
        <source>Join done and checked: %1 pieces against %2, every one by its %3.</source>
        <translation>Zusammengefügt und geprüft: %1 Teile gegen %2, jedes anhand seines %3.</translation>
    </message>
    <message>
        <source>Join done and checked: 1 piece against %1, by its %2.</source>
        <translation>Zusammengefügt und geprüft: 1 Teil gegen %1, anhand seines %2.</translation>
    </message>
    <message>
        <source>Join done, partly checked: %1 of %2 files against %3, each by its %4; the others are not listed in it.</source>
        <translation>Zusammengefügt, teilweise geprüft: %1 von %2 Dateien gegen %3, jede anhand ihres %4; die anderen sind darin nicht aufgeführt.</translation>
    </message>
    <message>
        <source>Join done, not checked: the set has no checksum file, so no piece was checked.</source>
        <translation>Zusammengefügt, nicht geprüft: Der Satz hat keine Prüfsummendatei, daher wurde kein Teil geprüft.</translation>
    </message>
    <message>
        <source>Join done, not checked: none of the %1 files is listed in %2.</source>
        <translation>Zusammengefügt, nicht geprüft: Keine der %1 Dateien ist in %2 aufgeführt.</translation>
    </message>
    <message>
        <source>Not enough free space in &apos;%1&apos;: this needs %2, and %3 is free.</source>
        <translation>Nicht genug freier Platz in &apos;%1&apos;: Benötigt werden %2, frei sind %3.</translation>
    </message>
    <message>
        <source>%1 Start anyway?</source>
        <translation>%1 Trotzdem beginnen?</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <translation>LTR</translation>
    </message>
</context>
<context>
    <name>Sizes</name>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>%1 · %2/s · %3 left</source>
        <translation>%1 · %2/s · noch %3</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 Bytes</source>
        <translation>%1 Bytes</translation>
    </message>
    <message>
        <source>%1 (%2 bytes)</source>
        <translation>%1 (%2 Bytes)</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
</context>
<context>
    <name>THelpWindow</name>
    <message>
        <source>Parvane Help</source>
        <translation>Parvane-Hilfe</translation>
    </message>
    <message>
        <source>Topic not found</source>
        <translation>Thema nicht gefunden</translation>
    </message>
    <message>
        <source>The help file has no topic %1.</source>
        <translation>Die Hilfedatei hat kein Thema %1.</translation>
    </message>
    <message>
        <source>Topic damaged</source>
        <translation>Thema beschädigt</translation>
    </message>
    <message>
        <source>The topic %1 cannot be read from the help file.</source>
        <translation>Das Thema %1 kann nicht aus der Hilfedatei gelesen werden.</translation>
    </message>
    <message>
        <source>The help pages are in English.</source>
        <translation>Die Hilfeseiten sind auf Englisch.</translation>
    </message>
    <message>
        <source>The help file cannot be found</source>
        <translation>Die Hilfedatei wurde nicht gefunden</translation>
    </message>
    <message>
        <source>There is no help file at %1.</source>
        <translation>Unter %1 gibt es keine Hilfedatei.</translation>
    </message>
    <message>
        <source>The help file cannot be read</source>
        <translation>Die Hilfedatei kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>This is not a help file</source>
        <translation>Dies ist keine Hilfedatei</translation>
    </message>
    <message>
        <source>%1 is not a compiled HTML Help file (.chm).</source>
        <translation>%1 ist keine kompilierte HTML-Hilfedatei (.chm).</translation>
    </message>
    <message>
        <source>The help file is damaged</source>
        <translation>Die Hilfedatei ist beschädigt</translation>
    </message>
    <message>
        <source>%1 is damaged, or it is not the help file of this version of Parvane. Installing Parvane again puts the right one in place.</source>
        <translation>%1 ist beschädigt oder nicht die Hilfedatei dieser Version von Parvane. Eine erneute Installation von Parvane stellt die richtige bereit.</translation>
    </message>
    <message>
        <source>The help file has no contents</source>
        <translation>Die Hilfedatei hat keinen Inhalt</translation>
    </message>
    <message>
        <source>%1 holds no table of contents and no topic to show.</source>
        <translation>%1 enthält kein Inhaltsverzeichnis und kein Thema zum Anzeigen.</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Search help</source>
        <translation>Hilfe durchsuchen</translation>
    </message>
    <message>
        <source>No topics found</source>
        <translation>Keine Themen gefunden</translation>
    </message>
</context>
<context>
    <name>TJoinPage</name>
    <message>
        <source>Continue where it stopped (piece %1 of %2)?</source>
        <translation>Dort weitermachen, wo es aufgehört hat (Teil %1 von %2)?</translation>
    </message>
    <message>
        <source>Processing file %1</source>
        <translation>Verarbeite Datei %1</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>%1 files, %2 in %3</source>
        <translation>%1 Dateien, %2 in %3</translation>
    </message>
    <message>
        <source>file %1 of %2, %3% done</source>
        <translation>Datei %1 von %2, %3 % erledigt</translation>
    </message>
    <message>
        <source>Are you sure you want to remove the selected item(s)?</source>
        <translation>Sollen die gewählten Einträge wirklich entfernt werden?</translation>
    </message>
    <message>
        <source>Are you sure you want to remove all items?</source>
        <translation>Sollen wirklich alle Einträge entfernt werden?</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message>
        <source>%1 Join anyway?</source>
        <translation>%1 Trotzdem zusammenfügen?</translation>
    </message>
    <message>
        <source>File &quot;%1&quot; already exists. Replace it?</source>
        <translation>Datei &quot;%1&quot; existiert bereits. Ersetzen?</translation>
    </message>
    <message>
        <source>Reading file %1</source>
        <translation>Lese Datei %1</translation>
    </message>
    <message>
        <source>Rebuilding: piece %1 of %2</source>
        <translation>Wiederherstellung: Teil %1 von %2</translation>
    </message>
    <message>
        <source>%1 pieces are damaged or missing, the first of them &apos;%2&apos;. Rebuild them from the recovery data and join?</source>
        <translation>%1 Teile sind beschädigt oder fehlen, das erste davon &apos;%2&apos;. Aus den Wiederherstellungsdaten wiederherstellen und zusammenfügen?</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is missing. Rebuild it from the recovery data and join?</source>
        <translation>Teil &apos;%1&apos; fehlt. Aus den Wiederherstellungsdaten wiederherstellen und zusammenfügen?</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is damaged. Rebuild it from the recovery data and join?</source>
        <translation>Teil &apos;%1&apos; ist beschädigt. Aus den Wiederherstellungsdaten wiederherstellen und zusammenfügen?</translation>
    </message>
    <message>
        <source>File &quot;%1&quot; is piece %2 of the set &apos;%3&apos;. Replace it?</source>
        <translation>Datei &quot;%1&quot; ist Teil %2 des Satzes &apos;%3&apos;. Ersetzen?</translation>
    </message>
    <message>
        <source>The set&apos;s folder cannot be written: the rebuilt bytes go into the joined file only, and the set stays as it is.</source>
        <translation>In den Ordner der Teile kann nicht geschrieben werden: Die wiederhergestellten Bytes gehen nur in die zusammengefügte Datei, und die Teile bleiben, wie sie sind.</translation>
    </message>
    <message>
        <source>The rebuilt pieces are written into the set&apos;s folder.</source>
        <translation>Die wiederhergestellten Teile werden in den Ordner der Teile geschrieben.</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Prüfen</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Reparieren</translation>
    </message>
    <message>
        <source>Rebuild the set&apos;s damaged and missing pieces from its recovery data</source>
        <translation>Die beschädigten und fehlenden Teile des Satzes aus seinen Wiederherstellungsdaten wiederherstellen</translation>
    </message>
    <message>
        <source>Check done: %1</source>
        <translation>Prüfen abgeschlossen: %1</translation>
    </message>
    <message>
        <source>Check done: %1 of %2 pieces are damaged or missing.</source>
        <translation>Prüfen abgeschlossen: %1 von %2 Teilen sind beschädigt oder fehlen.</translation>
    </message>
    <message>
        <source>Repair can rebuild them from the recovery data.</source>
        <translation>Reparieren kann sie aus den Wiederherstellungsdaten wiederherstellen.</translation>
    </message>
    <message>
        <source>Repair done: %1</source>
        <translation>Reparieren abgeschlossen: %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Damaged</source>
        <translation>Beschädigt</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>Fehlt</translation>
    </message>
</context>
<context>
    <name>TOperationRunner</name>
    <message>
        <source>Error: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message>
        <source>%1 done</source>
        <translation>%1 abgeschlossen</translation>
    </message>
    <message>
        <source>%1 cancelled</source>
        <translation>%1 abgebrochen</translation>
    </message>
    <message>
        <source>%1 failed</source>
        <translation>%1 fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>TSplitPage</name>
    <message>
        <source>Continue where it stopped (piece %1 of %2)?</source>
        <translation>Dort weitermachen, wo es aufgehört hat (Teil %1 von %2)?</translation>
    </message>
    <message>
        <source>Creating file %1</source>
        <translation>Erstelle Datei %1</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>%1 pieces, %2 in %3</source>
        <translation>%1 Teile, %2 in %3</translation>
    </message>
    <message>
        <source>piece %1 of %2, %3% done</source>
        <translation>Teil %1 von %2, %3 % erledigt</translation>
    </message>
    <message>
        <source>Invalid custom size</source>
        <translation>Ungültige Größe</translation>
    </message>
    <message>
        <source>1 piece of an earlier split is in the output folder beyond the new %1 pieces (%2). Remove it?</source>
        <translation>Im Ausgabeordner liegt über die neuen %1 Teile hinaus 1 Teil einer früheren Teilung (%2). Entfernen?</translation>
    </message>
    <message>
        <source>%1 pieces of an earlier split are in the output folder beyond the new %2 pieces (%3 to %4). Remove them?</source>
        <translation>Im Ausgabeordner liegen über die neuen %2 Teile hinaus %1 Teile einer früheren Teilung (%3 bis %4). Entfernen?</translation>
    </message>
    <message>
        <source>10 % or 2 pieces</source>
        <translation>10 % oder 2 Teile</translation>
    </message>
    <message>
        <source>1 piece</source>
        <translation>1 Teil</translation>
    </message>
    <message>
        <source>%1 pieces</source>
        <translation>%1 Teile</translation>
    </message>
</context>
<context>
    <name>TStatusLine</name>
    <message>
        <source>Open folder</source>
        <translation>Ordner öffnen</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>Also writes NAME.join.cmd (Windows) and NAME.join.sh (macOS, Linux) beside the pieces: they join the pieces and check the result without Parvane</source>
        <translation>Schreibt auch NAME.join.cmd (Windows) und NAME.join.sh (macOS, Linux) neben die Teile: Sie fügen die Teile ohne Parvane zusammen und prüfen das Ergebnis</translation>
    </message>
    <message>
        <source>Write join instructions</source>
        <translation>Verbindungsanleitung schreiben</translation>
    </message>
    <message>
        <source>Parvane</source>
        <translation>Parvane</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>File To Split:</source>
        <translation>Quelldatei:</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Output Directory:</source>
        <translation>Ausgabeordner:</translation>
    </message>
    <message>
        <source>Piece Size:</source>
        <translation>Teilgröße:</translation>
    </message>
    <message>
        <source>1.44 MB</source>
        <translation>1,44 MB</translation>
    </message>
    <message>
        <source>15 MB</source>
        <translation>15 MB</translation>
    </message>
    <message>
        <source>50 MB</source>
        <translation>50 MB</translation>
    </message>
    <message>
        <source>100 MB</source>
        <translation>100 MB</translation>
    </message>
    <message>
        <source>650 MB CD</source>
        <translation>650-MB-CD</translation>
    </message>
    <message>
        <source>700 MB CD</source>
        <translation>700-MB-CD</translation>
    </message>
    <message>
        <source>1000 MB</source>
        <translation>1000 MB</translation>
    </message>
    <message>
        <source>4.7 GB DVD</source>
        <translation>4,7-GB-DVD</translation>
    </message>
    <message>
        <source>8.5 GB DVD</source>
        <translation>8,5-GB-DVD</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>Eigene...</translation>
    </message>
    <message>
        <source>Custom Size:</source>
        <translation>Eigene Größe:</translation>
    </message>
    <message>
        <source>10</source>
        <translation>10</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>Bytes</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>GB</translation>
    </message>
    <message>
        <source>Writes the checksum of every piece into a file beside them (NAME.xxh128), so that a join can find a damaged piece</source>
        <translation>Schreibt die Prüfsumme jedes Teils in eine Datei daneben (NAME.xxh128), damit das Zusammenfügen ein beschädigtes Teil erkennt</translation>
    </message>
    <message>
        <source>Write checksum file</source>
        <translation>Prüfsummendatei schreiben</translation>
    </message>
    <message>
        <source>File Size:</source>
        <translation>Dateigröße:</translation>
    </message>
    <message>
        <source>Number of Pieces:</source>
        <translation>Anzahl der Teile:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Dateigröße</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Add File</source>
        <translation>Datei hinzufügen</translation>
    </message>
    <message>
        <source>Remove File</source>
        <translation>Datei entfernen</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Output Filename:</source>
        <translation>Ausgabedatei:</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Parvane v%s</source>
        <translation>Parvane v%s</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <translation>Ctrl+A</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Alle entfernen</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>Cannot exit while operation is in progress</source>
        <translation>Beenden ist während eines laufenden Vorgangs nicht möglich</translation>
    </message>
    <message>
        <source>Select output directory...</source>
        <translation>Ausgabeordner wählen...</translation>
    </message>
    <message>
        <source>File to split</source>
        <translation>Zu teilende Datei</translation>
    </message>
    <message>
        <source>Choose file to split</source>
        <translation>Zu teilende Datei wählen</translation>
    </message>
    <message>
        <source>Output directory</source>
        <translation>Ausgabeordner</translation>
    </message>
    <message>
        <source>Choose output directory</source>
        <translation>Ausgabeordner wählen</translation>
    </message>
    <message>
        <source>Piece size</source>
        <translation>Teilgröße</translation>
    </message>
    <message>
        <source>Custom size</source>
        <translation>Eigene Größe</translation>
    </message>
    <message>
        <source>Custom size unit</source>
        <translation>Einheit der eigenen Größe</translation>
    </message>
    <message>
        <source>Piece progress</source>
        <translation>Fortschritt des Teils</translation>
    </message>
    <message>
        <source>Total progress</source>
        <translation>Gesamtfortschritt</translation>
    </message>
    <message>
        <source>Files to join</source>
        <translation>Zusammenzufügende Dateien</translation>
    </message>
    <message>
        <source>Output file name</source>
        <translation>Name der Ausgabedatei</translation>
    </message>
    <message>
        <source>Last operation</source>
        <translation>Letzter Vorgang</translation>
    </message>
    <message>
        <source>Recovery data:</source>
        <translation>Wiederherstellungsdaten:</translation>
    </message>
    <message>
        <source>Recovery data</source>
        <translation>Wiederherstellungsdaten</translation>
    </message>
    <message>
        <source>Extra data beside the pieces from which lost or damaged pieces can be rebuilt, also with any PAR2 tool: a share of the file&apos;s size that it takes at most, such as 10 %, or the pieces it rebuilds, such as 2 pieces</source>
        <translation>Zusätzliche Daten neben den Teilen, aus denen verlorene oder beschädigte Teile wiederhergestellt werden können, auch mit jedem PAR2-Werkzeug: ein Anteil der Dateigröße, den sie höchstens einnehmen, etwa 10 %, oder die Teile, die sie wiederherstellen, etwa 2 Teile</translation>
    </message>
    <message>
        <source>Recovery Data:</source>
        <translation>Wiederherstellung:</translation>
    </message>
    <message>
        <source>Also writes NAME.sha256, the SHA-256 of every piece and of the whole file, which sha256sum and shasum check (certutil and Get-FileHash compute the same digests) where Parvane is not installed</source>
        <translation>Schreibt auch NAME.sha256, den SHA-256 jedes Teils und der ganzen Datei, den sha256sum und shasum prüfen (certutil und Get-FileHash berechnen dieselben Prüfsummen), wo Parvane nicht installiert ist</translation>
    </message>
    <message>
        <source>SHA-256</source>
        <translation>SHA-256</translation>
    </message>
    <message>
        <source>Also write SHA-256 file</source>
        <translation>Auch SHA-256-Datei schreiben</translation>
    </message>
    <message>
        <source>Check the listed set&apos;s pieces without joining them</source>
        <translation>Die Teile des aufgeführten Satzes prüfen, ohne sie zusammenzufügen</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Prüfen</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Reparieren</translation>
    </message>
</context>
<context>
    <name>Utils</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>The path &apos;%1&apos; holds a name that is not valid UTF-8 text, which Parvane cannot use. Rename that file or folder and try again.</source>
        <translation>Der Pfad &apos;%1&apos; enthält einen Namen, der kein gültiger UTF-8-Text ist und den Parvane nicht verwenden kann. Bitte die Datei oder den Ordner umbenennen und es erneut versuchen.</translation>
    </message>
</context>
</TS>
