<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa">
<context>
    <name>CommandLine</name>
    <message>
        <source>unrecognized option %1</source>
        <translation>گزینهٔ ناشناختهٔ %1</translation>
    </message>
    <message>
        <source>option %1 does not go with %2</source>
        <translation>گزینهٔ %1 با %2 به کار نمی‌رود</translation>
    </message>
    <message>
        <source>option %1 requires an argument</source>
        <translation>گزینهٔ %1 به یک آرگومان نیاز دارد</translation>
    </message>
    <message>
        <source>option %1 doesn&apos;t allow an argument</source>
        <translation>گزینهٔ %1 آرگومان نمی‌پذیرد</translation>
    </message>
    <message>
        <source>missing FILE after %1</source>
        <translation>FILE پس از %1 نیامده است</translation>
    </message>
    <message>
        <source>extra operand %1</source>
        <translation>عملوند اضافی %1</translation>
    </message>
    <message>
        <source>would make %1 pieces; add --force to split anyway</source>
        <translation>%1 قطعه می‌سازد؛ برای تقسیم با این حال، --force را بیفزایید</translation>
    </message>
    <message>
        <source>would make more than %1 pieces; add --force to split anyway</source>
        <translation>بیش از %1 قطعه می‌سازد؛ برای تقسیم با این حال، --force را بیفزایید</translation>
    </message>
    <message>
        <source>invalid number of pieces %1: %2</source>
        <translation>تعداد قطعه‌های نامعتبر %1: %2</translation>
    </message>
    <message>
        <source>give a whole number, 1 or more</source>
        <translation>یک عدد صحیح، ۱ یا بیشتر، بدهید</translation>
    </message>
    <message>
        <source>too large</source>
        <translation>بیش از اندازه بزرگ</translation>
    </message>
    <message>
        <source>%1 holds %2 bytes, too few for %3 pieces of at least one byte.</source>
        <translation>%1 دارای %2 بایت است، کمتر از آنچه %3 قطعهٔ دست‌کم یک‌بایتی نیاز دارد.</translation>
    </message>
    <message>
        <source>%1 (%2 bytes) cannot be cut into %3 pieces of one size with only the last one shorter; %4 or %5 pieces can.</source>
        <translation>%1 (%2 بایت) را نمی‌توان به %3 قطعهٔ هم‌اندازه که تنها آخرینشان کوتاه‌تر باشد تقسیم کرد؛ %4 یا %5 قطعه شدنی است.</translation>
    </message>
    <message>
        <source>removed %1, a piece left by an earlier split</source>
        <translation>%1 پاک شد، قطعه‌ای که از تقسیم پیشین مانده بود</translation>
    </message>
    <message>
        <source>%1 Use --size=%2 for the largest pieces it takes.</source>
        <translation>%1 برای بزرگ‌ترین قطعه‌هایی که می‌پذیرد از --size=%2 استفاده کنید.</translation>
    </message>
    <message>
        <source>invalid name %1: give a file name without a folder; the folder goes in --output</source>
        <translation>نام نامعتبر %1: نام فایل را بدون پوشه بدهید؛ پوشه در --output می‌آید</translation>
    </message>
    <message>
        <source>The size of %1 is not known before its end, so it cannot be cut into a number of pieces; give a --size instead.</source>
        <translation>اندازهٔ %1 پیش از پایانش دانسته نیست، پس نمی‌توان آن را به تعدادی قطعه تقسیم کرد؛ به جای آن --size بدهید.</translation>
    </message>
    <message>
        <source>options &apos;--size&apos; and &apos;--pieces&apos; do not go together</source>
        <translation>گزینه‌های &apos;--size&apos; و &apos;--pieces&apos; با هم به کار نمی‌روند</translation>
    </message>
    <message>
        <source>option &apos;--size&apos; or &apos;--pieces&apos; is required for split</source>
        <translation>split به گزینهٔ &apos;--size&apos; یا &apos;--pieces&apos; نیاز دارد</translation>
    </message>
    <message>
        <source>option &apos;--name&apos; is required to split standard input (&apos;-&apos;)</source>
        <translation>برای تقسیم ورودی استاندارد (&apos;-&apos;) گزینهٔ &apos;--name&apos; لازم است</translation>
    </message>
    <message>
        <source>option &apos;--name&apos; goes only with &apos;-&apos; (standard input)</source>
        <translation>گزینهٔ &apos;--name&apos; تنها با &apos;-&apos; (ورودی استاندارد) به کار می‌رود</translation>
    </message>
    <message>
        <source>No name for the joined file follows from &apos;%1&apos;; give one with --output.</source>
        <translation>از &apos;%1&apos; نامی برای فایل پیوندشده به دست نمی‌آید؛ با --output نامی بدهید.</translation>
    </message>
    <message>
        <source>%1 Add --concat to join the files as listed.</source>
        <translation>%1 برای پیوند فایل‌ها به ترتیب فهرست، --concat را بیفزایید.</translation>
    </message>
    <message>
        <source>Output file &apos;%1&apos; already exists; add --force to replace it.</source>
        <translation>فایل خروجی &apos;%1&apos; از پیش هست؛ برای جایگزینی آن --force را بیفزایید.</translation>
    </message>
    <message>
        <source>%1 of %2 pieces listed in %3 are damaged or missing.</source>
        <translation>%1 از %2 قطعهٔ فهرست‌شده در %3 آسیب‌دیده یا گم‌شده‌اند.</translation>
    </message>
    <message>
        <source>missing command</source>
        <translation>فرمان داده نشده است</translation>
    </message>
    <message>
        <source>Try &apos;parvane --help&apos; for more information.</source>
        <translation>برای آگاهی بیشتر &apos;parvane --help&apos; را بیازمایید.</translation>
    </message>
    <message>
        <source>invalid size &apos;%1&apos;: %2</source>
        <translation>اندازهٔ نامعتبر &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>give a positive number of bytes, optionally with a unit: B, K, M, G, T, KiB, MiB, GiB, TiB, KB, MB or GB</source>
        <translation>تعدادی مثبت از بایت‌ها بدهید، در صورت نیاز با یکا: B، K، M، G، T، KiB، MiB، GiB، TiB، KB، MB یا GB</translation>
    </message>
    <message>
        <source>a size in bytes must be a whole number</source>
        <translation>اندازه به بایت باید عدد صحیح باشد</translation>
    </message>
    <message>
        <source>a piece must hold at least one byte</source>
        <translation>هر قطعه باید دست‌کم یک بایت داشته باشد</translation>
    </message>
    <message>
        <source>unknown command %1; the commands are split, join, verify and repair</source>
        <translation>فرمان ناشناختهٔ %1؛ فرمان‌ها split، join، verify و repair هستند</translation>
    </message>
    <message>
        <source>option %1 needs a command: split, join, verify or repair</source>
        <translation>گزینهٔ %1 به یک فرمان نیاز دارد: split، join، verify یا repair</translation>
    </message>
    <message>
        <source>option &apos;--recovery&apos; does not go with &apos;-&apos; (standard input)</source>
        <translation>گزینهٔ &apos;--recovery&apos; با &apos;-&apos; (ورودی استاندارد) به کار نمی‌رود</translation>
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
        <translation>کاربرد: parvane [FILE]...
  یا:  parvane split FILE (--size=SIZE | --pieces=N) [--output=DIR]
                          [--no-checksum] [--sha256] [--recovery=PERCENT|N]
                          [--join-helpers] [--force] [--resume]
  یا:  parvane split - --name=NAME (--size=SIZE | --pieces=N) [--output=DIR]
                          [--no-checksum] [--sha256] [--join-helpers] [--force]
  یا:  parvane join FILE... [--output=PATH | --output=-] [--force] [--concat]
                          [--no-repair-in-place] [--resume]
  یا:  parvane verify [--json] CHECKSUMFILE|PIECE
  یا:  parvane repair PIECE|CHECKSUMFILE|PAR2FILE
یک فایل را به قطعه‌های شماره‌دار با اندازهٔ دلخواه تقسیم می‌کند و قطعه‌ها را دوباره
به یک فایل پیوند می‌دهد.

بدون فرمان، پنجرهٔ پروانه باز می‌شود. FILE ای که قطعه‌ای از یک مجموعه است
(NAME.001، NAME.002، ...) یا فایل چک‌سام آن (NAME.xxh128) صفحهٔ «پیوند» را با
همهٔ مجموعه باز می‌کند؛ هر FILE تنهای دیگری در صفحهٔ «تقسیم» انتخاب می‌شود؛
چند FILE به ترتیب داده‌شده در صفحهٔ «پیوند» فهرست می‌شوند. پیش از FILE ای که
نامش با &apos;-&apos; آغاز می‌شود یا نام یک فرمان است، -- بگذارید. گزینه‌های Qt مانند
-style را پنجره می‌گیرد.

فرمان‌ها:
  split FILE           تقسیم FILE به قطعه‌های FILE.001، FILE.002، ... در کنار آن،
                       و نوشتن فایل چک‌سام آن‌ها، FILE.xxh128، همراهشان
  split - --name=NAME  تقسیم ورودی استاندارد، تا پایانش، به قطعه‌های
                       NAME.001، NAME.002، ... و NAME.xxh128
  join FILE...         پیوند مجموعه‌ای که یک قطعه یا یک فایل چک‌سام نام می‌برد،
                       یا چند FILE به ترتیب داده‌شده، به یک فایل که نامش مانند
                       قطعهٔ نخست بی شماره‌اش است
  verify CHECKSUMFILE  بررسی هر قطعه‌ای که CHECKSUMFILE فهرست می‌کند و چاپ
                       &quot;NAME: OK&quot;، &quot;NAME: FAILED&quot; یا &quot;NAME: MISSING&quot; برای هر یک
                       (قطعه‌ای که فایل عادی نیست خوانده نمی‌شود:
                       &quot;NAME: FAILED open or read&quot;)
  verify PIECE         همان، با فایل چک‌سام مجموعهٔ PIECE در کنار آن؛ و اگر
                       دادهٔ بازیابی کنار مجموعه باشد، این‌که آیا مجموعهٔ
                       آسیب‌دیده بازسازی‌پذیر است
  repair FILE          بازسازی قطعه‌های آسیب‌دیده و گم‌شدهٔ مجموعه‌ای که یک قطعه،
                       فایل چک‌سام آن یا NAME.par2 آن نام می‌برد، از دادهٔ
                       بازیابی مجموعه، و نام بردن از هر قطعهٔ بازسازی‌شده

گزینه‌ها:
  -b, --size=SIZE      (split) اندازهٔ هر قطعه جز آخرین
  -n, --pieces=N       (split) N قطعهٔ هم‌اندازه، آخرین کوتاه‌تر
      --name=NAME      (split -) نام قطعه‌های ورودی استاندارد
      --output=DIR     (split) نوشتن قطعه‌ها در پوشهٔ DIR
      --output=PATH    (join) نوشتن فایل پیوندشده در PATH، یا درون PATH اگر
                       پوشه باشد؛ - آن را در خروجی استاندارد می‌نویسد
      --no-checksum    (split) ننوشتن فایل چک‌سام
      --sha256         (split) نوشتن NAME.sha256 نیز، SHA-256 هر قطعه و همهٔ
                       فایل، برای &apos;sha256sum -c&apos;
      --recovery=PERCENT  (split) نوشتن دادهٔ بازیابی نیز کنار قطعه‌ها، دست‌بالا
                       به اندازهٔ PERCENT درصد از حجم مجموعه (۰ تا ۱۰۰، مانند 10%)
      --recovery=N     (split) همین، به اندازه‌ای که هر N قطعه را بازسازی کند
                       (مانند 2 یا 2pieces)
      --join-helpers   (split) نوشتن NAME.join.cmd (ویندوز) و NAME.join.sh
                       (macOS، لینوکس) نیز، که قطعه‌ها را بی پروانه به هم
                       پیوند می‌دهند و نتیجه را بررسی می‌کنند
      --memory=SIZE    (split, join, repair) حافظه‌ای که دادهٔ بازیابی در یک
                       زمان می‌تواند بگیرد (پیش‌فرض: ۱ GiB یا یک‌چهارم حافظهٔ
                       رایانه، هر کدام کمتر)؛ آنچه جا نشود در گذرهای دیگری
                       روی قطعه‌ها محاسبه می‌شود
      --force          (split) ساختن بیش از ۱۰٬۰۰۰ قطعه؛
                       (join) جایگزینی فایل خروجی‌ای که از پیش هست؛
                       (split, join) آغاز حتی وقتی درایو خروجی فضای آزاد
                       کمتری از نیاز کار دارد
      --concat         (join) پیوند FILEها دقیقاً به ترتیب فهرست، هر چه باشند،
                       حتی اگر یک مجموعهٔ کامل از قطعه‌ها نباشند
      --no-repair-in-place  (join) بازسازی قطعهٔ آسیب‌دیده یا گم‌شده تنها در
                       فایل پیوندشده، هرگز در پوشهٔ مجموعه
      --json           (verify) چاپ نتیجه به‌صورت یک شیء JSON، برای
                       اسکریپت‌ها، به جای سطرها
      --resume         (split, join) ادامه از جایی که تقسیم یا پیوند پیشینِ
                       همان فایل متوقف شد، به جای آغاز دوباره
  -h, --help           نمایش این راهنما و خروج
      --version        نمایش اطلاعات نسخه و خروج

SIZE یک عدد صحیح از بایت‌هاست، یا عددی، در صورت نیاز با کسری پس از &apos;.&apos;، و یک
یکا با حروف کوچک یا بزرگ: B (بایت)؛ K، KiB یا KB (۱۰۲۴ بایت)؛ M، MiB یا MB
(1024^2)؛ G، GiB یا GB (1024^3)؛ T یا TiB (1024^4). KB، MB و GB این‌جا هم
مضرب‌های ۱۰۲۴ هستند، مانند صفحهٔ «تقسیم» پنجره. اگر SIZE در گیومه باشد، پیش از
یکا فاصله مجاز است. کسری از بایت پذیرفته نمی‌شود؛ در یکای بزرگ‌تر، بایت‌های کامل
گرفته می‌شود. --size=100MB، -b 100M و --size &apos;100 MiB&apos; همه ۱۰۴٬۸۵۷٬۶۰۰ بایت‌اند؛
--size=1.5K برابر ۱٬۵۳۶ بایت است.

--pieces=N تعداد N قطعهٔ هم‌اندازه می‌سازد، آخرین به اندازهٔ باقی‌مانده کوتاه‌تر و
هرگز خالی نیست: ۱۰٬۰۰۰ بایت در ۳ قطعه، ۳٬۳۳۴ و ۳٬۳۳۴ و ۳٬۳۳۲ بایت است. N
می‌تواند ۱ باشد (یک قطعه، همهٔ فایل)، نه بیشتر از تعداد بایت‌ها. ورودی استاندارد
هنگامی به N قطعه تقسیم می‌شود که فایل عادی باشد (&lt; FILE)، نه لوله.

تقسیم به بیش از ۱۰٬۰۰۰ قطعه، مانند قطعه‌های ۱ بایتی از یک فایل بزرگ، بدون
--force پذیرفته نمی‌شود؛ از یک لوله، هنگامی که قطعهٔ ۱۰٬۰۰۱ام آن آغاز شود، و
قطعه‌های ساخته‌شده از آن پاک می‌شوند. ورودی استاندارد هنگام خواندن با سه رقم
شماره می‌خورد؛ مجموعه‌ای که از ۹۹۹ قطعه بگذرد در پایان به چهار رقم (NAME.0001،
...) یا به اندازهٔ رقم‌های تعدادش تغییر نام می‌یابد.

پیش از آنکه تقسیم یا پیوند چیزی بنویسد، آنچه را خواهد نوشت (قطعه‌ها، فایل‌های
چکیده، راهنماهای پیوند و داده‌های بازیابی؛ و هیچ برای آنچه درایو خروجی به صورت
همتای بلوک‌های ورودی برمی‌دارد) با فضای آزاد آنجا می‌سنجد و اگر کم باشد، با هر
دو عدد نمی‌پذیرد، مگر آنکه --force داده شود. تقسیم ورودی استاندارد و پیوند به
خروجی استاندارد سنجیده نمی‌شوند.

تقسیم، قطعه‌هایی را که تقسیم پیشین با همین نام فراتر از تعداد تازه به جا گذاشته
پاک می‌کند و نام هر یک را می‌گوید. پیوند، هر قطعه را با فایل چک‌سام مجموعه، اگر
باشد، می‌سنجد (هر FILE.xxh128 که تنها داده شود مجموعه را نام می‌برد) و در قطعهٔ
آسیب‌دیده یا گم‌شده می‌ایستد. قطعه‌های شماره‌دار باید همهٔ مجموعهٔ خود به ترتیب
باشند: یک جای خالی، قطعه‌ای جاافتاده، فایلی دیگر میان آن‌ها یا، بدون فایل
چک‌سام، قطعه‌ای پیش از آخرین که از نخستین کوتاه‌تر است، بدون --concat پذیرفته
نمی‌شود. فایل چک‌سام با &apos;xxhsum -c&apos; هم کار می‌کند. پیوند به خروجی استاندارد هر
قطعه را پیش از بیرون رفتن هر بایتش کامل می‌سنجد: قطعهٔ آسیب‌دیده آن را پایان
می‌دهد، بی آن‌که چیزی از آن قطعه یا پس از آن نوشته شود.

NAME.sha256 (--sha256) هر قطعه و، در خط آخرش، همهٔ فایل را همان‌گونه که sha256sum
می‌نویسد فهرست می‌کند: گیرنده‌ای که پروانه ندارد قطعه‌ها را با
&apos;sha256sum -c --ignore-missing NAME.sha256&apos; (در macOS با &apos;shasum -a 256 -c&apos;)
می‌سنجد، و پس از پیوند همهٔ فایل را هم. پروانه مجموعه را با NAME.xxh128 اگر باشد
می‌سنجد، وگرنه با NAME.sha256. پایان پیوند می‌گوید چه چیزی سنجیده شد.

دادهٔ بازیابی در قالب PAR2 2.0 نوشته می‌شود: NAME.par2 و حجم‌های
NAME.vol0+1.par2، NAME.vol1+2.par2، ... در کنار قطعه‌ها، هیچ‌یک بزرگ‌تر از یک
قطعه نیست. دست‌بالا به اندازهٔ PERCENT درصد از حجم مجموعه جا می‌گیرد و هر چند
قطعهٔ کامل را که در این سهم بگنجد، هر کدام که باشد، بازسازی می‌کند؛ اگر هیچ
قطعه‌ای نگنجد، بخش‌های آسیب‌دیدهٔ قطعه‌ها را. تقسیم پیش از آغاز و پس از پایان
می‌گوید چه هزینه‌ای دارد و چه می‌خرد. پیوند
مجموعه‌ای با قطعهٔ آسیب‌دیده یا گم‌شده، اگر دادهٔ بازیابی کافی باشد، نخست آن
قطعه را بازسازی می‌کند و این را می‌گوید. گیرنده‌ای که پروانه ندارد، مجموعه را با
هر ابزار PAR2 بازسازی می‌کند: &apos;par2 repair NAME.par2&apos;.

قطعهٔ بازسازی‌شده در پوشهٔ مجموعه نوشته می‌شود. جایی که در آن پوشه نمی‌توان
نوشت (یک دیسک، یک mount فقط‌خواندنی، نبود اجازه)، یا با --no-repair-in-place،
بایت‌های آن تنها به فایل پیوندشده می‌روند و مجموعه همان‌گونه که هست می‌ماند.

با --resume، تقسیم یا پیوندی که متوقف شده (لغوشده، ناموفق یا قطع‌شده) از جایی
که ایستاد ادامه می‌یابد. آنچه به جا گذاشته پیش از به‌کارگیری بررسی می‌شود:
قطعه‌های کامل یک تقسیم در برابر بایت‌های ورودی، و NAME.part یک پیوند قطعه به
قطعه در برابر فایل چک‌سام مجموعه یا، اگر نباشد، در برابر خود قطعه‌ها. هر آنچه
درست درنیاید دوباره نوشته می‌شود و نتیجه همان نتیجهٔ اجرایی است که متوقف نشده.
اگر چیزی برای ادامه نباشد، مانند همیشه اجرا می‌شود.

بررسی مجموعه‌ای آسیب‌دیده که این‌جا تعمیرشدنی نیست با آنچه آن را کامل می‌کند
پایان می‌یابد، در سطرهایی که می‌توان در پیامی به فرستنده گذاشت: قطعه‌هایی که
باید دوباره فرستاده شوند و، اگر مجموعه دادهٔ بازیابی دارد، حجم‌های بازیابی‌ای
که به جای آن‌ها بس است: «یا هر 1 تا از: NAME.vol0+1.par2، NAME.vol1+1.par2»
(هر یک از آن‌ها)، «یا به جای آن‌ها: ...» (همهٔ آن‌ها). حجم‌های شناخته‌شده
آن‌هایی‌اند که کنار فایل فهرست مجموعه‌اند و آن‌هایی که شماره‌هایشان در
میانشان جا مانده است. نامی که بک‌اسلش یا سطر نو دارد چنان نشان داده می‌شود
که &apos;xxhsum -c&apos; نشان می‌دهد: پس از یک بک‌اسلش، با \\ و \n در آن.

verify --json یک شیء JSON چاپ می‌کند: &quot;checked_by&quot; (&quot;checksum file&quot; یا
&quot;recovery data&quot;)، &quot;file&quot;، &quot;pieces&quot; (هر یک با &quot;name&quot; و &quot;state&quot;: &quot;ok&quot;،
&quot;damaged&quot;، &quot;missing&quot; یا &quot;not_regular&quot;)، &quot;whole&quot; (true یا false)، &quot;recovery&quot;
(بدون دادهٔ بازیابی null؛ وگرنه &quot;index&quot;، &quot;verdict&quot;: &quot;not_needed&quot;،
&quot;repairable&quot; یا &quot;not_repairable&quot;، و برای مجموعهٔ آسیب‌دیده &quot;damaged_slices&quot;،
&quot;recovery_slices&quot;، &quot;reason&quot; و &quot;not_used&quot;، با متن‌هایش به انگلیسی) و
&quot;send_again&quot; (null، یا &quot;pieces&quot; و &quot;or_volumes&quot;: null یا {&quot;any&quot;: N, &quot;of&quot;:
[...]}). هر رشته UTF-8 است: در نامی که نیست، به جای هر بایتی که UTF-8 نیست
U+FFFD می‌آید، و عضوی با همان کلید و &quot;_hex&quot; در کنارش (&quot;name_hex&quot;) بایت‌های
نام را به‌صورت شانزده‌شانزدهی دارد. خطایی که بررسی را پایان دهد JSON چاپ
نمی‌کند، تنها پیامش را در خطای استاندارد.

نمونه‌ها:
  parvane split holiday.mkv -b 700M       قطعه‌های ۷۰۰ MiB کنار فایل
  parvane split holiday.mkv -n 4          ۴ قطعهٔ هم‌اندازه
  tar c photos | parvane split - -b 100M --name photos.tar --output /media/stick
                                          پشتیبان یک پوشه از راه لوله
  parvane join /media/stick/photos.tar.001 --output - | tar x
                                          بررسی و بازکردن از راه لوله
  parvane verify holiday.mkv.003          مجموعه‌ای را که قطعه از آن است می‌سنجد
  parvane verify --json holiday.mkv.xxh128 | jq .send_again
                                          آنچه باید خواست، برای یک اسکریپت
  parvane split holiday.mkv -b 700M --recovery 1
                                          با دادهٔ بازیابی برای هر یک قطعهٔ گم‌شده
  parvane repair holiday.mkv.par2         قطعه‌های آسیب‌دیده یا گم‌شده را بازمی‌سازد
  parvane split big.log -b 1K --force     بیش از ۱۰٬۰۰۰ قطعه، به عمد

هنگامی که تقسیم یا پیوند در یک پایانه اجرا می‌شود، پیشرفتش در خطای استاندارد
نشان داده می‌شود. Ctrl+C آن را مانند دکمهٔ «لغو» پنجره لغو می‌کند. خروجی تنها
هنگامی نامش را می‌گیرد که کامل باشد (و در پیوند، هنگامی که همهٔ قطعه‌هایش
سنجیده شده باشند): تقسیم یا پیوندی که شکست بخورد یا قطع شود، آنچه را نوشته با
نام NAME.part نگه می‌دارد، این را می‌گوید، و فایلی را که قرار بود جایگزین شود
همان‌گونه که بود می‌گذارد.

وضعیت خروج:
 0    اگر همه چیز درست پیش رفت،
 1    اگر عملیات شکست خورد، قطعه‌ای از سنجش نگذشت، یا خروجی استاندارد نوشته
      نشد،
 2    اگر خط فرمان نادرست بود،
 130  اگر عملیات با یک وقفه لغو شد (SIGINT، SIGTERM یا SIGHUP).
</translation>
    </message>
    <message>
        <source>%1 Add --force to start anyway.</source>
        <translation>%1 برای آغاز با این حال، --force را بیفزایید.</translation>
    </message>
    <message>
        <source>To make the set whole, please send these pieces again: %1</source>
        <translation>برای کامل شدن مجموعه، لطفاً این قطعه‌ها را دوباره بفرستید: %1</translation>
    </message>
    <message>
        <source>or any %1 of: %2</source>
        <translation>یا هر %1 تا از: %2</translation>
    </message>
    <message>
        <source>or instead: %1</source>
        <translation>یا به جای آن‌ها: %1</translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>An earlier split of &apos;%1&apos; did not finish: &apos;%2&apos; holds what it was writing, and the pieces beside it are no whole set. Split &apos;%1&apos; again.</source>
        <translation>تقسیم پیشینِ &apos;%1&apos; به پایان نرسید: &apos;%2&apos; آنچه را که در حال نوشتنش بود در خود دارد، و قطعه‌های کنار آن یک مجموعهٔ کامل نیستند. &apos;%1&apos; را دوباره تقسیم کنید.</translation>
    </message>
    <message>
        <source>Join instructions cannot name &apos;%1&apos;: a name with a quote, &apos;*&apos;, &apos;?&apos; or a control character cannot stand in a Windows command file. Nothing was split; split without join instructions, or rename the file.</source>
        <translation>راهنمای پیوند نمی‌تواند &apos;%1&apos; را نام ببرد: نامی با نشانهٔ نقل‌قول، &apos;*&apos;، &apos;?&apos; یا یک نویسهٔ کنترلی در فایل فرمان ویندوز جا نمی‌گیرد. چیزی تقسیم نشد؛ بدون راهنمای پیوند تقسیم کنید، یا نام فایل را عوض کنید.</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>فایل &quot;%1&quot; باز نمی‌شود. %2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>فایل &quot;%1&quot; ساخته نمی‌شود. %2</translation>
    </message>
    <message>
        <source>Cannot read file &quot;%1&quot;. %2</source>
        <translation>فایل &quot;%1&quot; خوانده نمی‌شود. %2</translation>
    </message>
    <message>
        <source>Cannot write to file &quot;%1&quot;. %2</source>
        <translation>در فایل &quot;%1&quot; نوشته نمی‌شود. %2</translation>
    </message>
    <message>
        <source>Cannot delete file &quot;%1&quot;. %2</source>
        <translation>فایل &quot;%1&quot; پاک نمی‌شود. %2</translation>
    </message>
    <message>
        <source>Cannot read %1. %2</source>
        <translation>%1 خوانده نمی‌شود. %2</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>ورودی استاندارد</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>خروجی استاندارد</translation>
    </message>
    <message>
        <source>System error %1.</source>
        <translation>خطای سیستم %1.</translation>
    </message>
    <message>
        <source>The file is in use by another process.</source>
        <translation>فایل در دست فرایند دیگری است.</translation>
    </message>
    <message>
        <source>Another file took this name while the output was being written.</source>
        <translation>هنگام نوشتن خروجی، فایل دیگری این نام را گرفت.</translation>
    </message>
    <message>
        <source>The file at this name was replaced while the output was being written.</source>
        <translation>هنگام نوشتن خروجی، فایلی که این نام را داشت جایگزین شد.</translation>
    </message>
    <message>
        <source>Input file &apos;%1&apos; does not exist.</source>
        <translation>فایل ورودی &apos;%1&apos; وجود ندارد.</translation>
    </message>
    <message>
        <source>Input file &apos;%1&apos; is not a regular file.</source>
        <translation>فایل ورودی &apos;%1&apos; فایل عادی نیست.</translation>
    </message>
    <message>
        <source>Input file &apos;%1&apos; is not a regular file, so it cannot be split.</source>
        <translation>فایل ورودی &apos;%1&apos; فایل عادی نیست، پس تقسیم نمی‌شود.</translation>
    </message>
    <message>
        <source>Input file &apos;%1&apos; changed while it was being split.</source>
        <translation>فایل ورودی &apos;%1&apos; هنگام تقسیم تغییر کرد.</translation>
    </message>
    <message>
        <source>Input file &apos;%1&apos; changed while it was being joined.</source>
        <translation>فایل ورودی &apos;%1&apos; هنگام پیوند تغییر کرد.</translation>
    </message>
    <message>
        <source>Output file &apos;%1&apos; is the same file as input file &apos;%2&apos;.</source>
        <translation>فایل خروجی &apos;%1&apos; همان فایل ورودی &apos;%2&apos; است.</translation>
    </message>
    <message>
        <source>Output directory &apos;%1&apos; does not exist</source>
        <translation>پوشهٔ خروجی &apos;%1&apos; وجود ندارد</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is damaged: its checksum does not match &apos;%2&apos;.</source>
        <translation>قطعهٔ &apos;%1&apos; آسیب دیده است: چک‌سام آن با &apos;%2&apos; نمی‌خواند.</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is missing.</source>
        <translation>قطعهٔ &apos;%1&apos; گم شده است.</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is not a regular file.</source>
        <translation>قطعهٔ &apos;%1&apos; فایل عادی نیست.</translation>
    </message>
    <message>
        <source>Checksum file &apos;%1&apos; is damaged: line %2 is not a checksum and a piece name.</source>
        <translation>فایل چک‌سام &apos;%1&apos; آسیب دیده است: خط %2 یک چک‌سام با نام قطعه نیست.</translation>
    </message>
    <message>
        <source>Checksum file &apos;%1&apos; of piece &apos;%2&apos; does not exist.</source>
        <translation>فایل چک‌سام &apos;%1&apos; برای قطعهٔ &apos;%2&apos; وجود ندارد.</translation>
    </message>
    <message>
        <source>Checksum file &apos;%1&apos; lists no pieces.</source>
        <translation>فایل چک‌سام &apos;%1&apos; هیچ قطعه‌ای را فهرست نمی‌کند.</translation>
    </message>
    <message>
        <source>The pieces are not a whole set: an earlier split of &apos;%1&apos; did not finish.</source>
        <translation>قطعه‌ها یک مجموعهٔ کامل نیستند: تقسیم پیشینِ &apos;%1&apos; به پایان نرسید.</translation>
    </message>
    <message>
        <source>Checksum file &apos;%1&apos; is too large to be a list of pieces.</source>
        <translation>فایل چک‌سام &apos;%1&apos; برای فهرست قطعه‌ها بیش از اندازه بزرگ است.</translation>
    </message>
    <message>
        <source>Checksum file &apos;%1&apos; is not a regular file.</source>
        <translation>فایل چک‌سام &apos;%1&apos; فایل عادی نیست.</translation>
    </message>
    <message>
        <source>Checksum file &apos;%1&apos; is not the checksum file of &apos;%2&apos;: it lists &apos;%3&apos;.</source>
        <translation>فایل چک‌سام &apos;%1&apos; فایل چک‌سام &apos;%2&apos; نیست: &apos;%3&apos; را فهرست می‌کند.</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; is neither a piece nor a checksum file.</source>
        <translation>فایل &apos;%1&apos; نه قطعه است و نه فایل چک‌سام.</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; is not listed in &apos;%2&apos;.</source>
        <translation>فایل &apos;%1&apos; در &apos;%2&apos; فهرست نشده است.</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; is not a piece of &apos;%2&apos;.</source>
        <translation>فایل &apos;%1&apos; قطعه‌ای از &apos;%2&apos; نیست.</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; of &apos;%2&apos; is not in the list of files to join.</source>
        <translation>قطعهٔ &apos;%1&apos; از &apos;%2&apos; در فهرست فایل‌های پیوند نیست.</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is listed twice.</source>
        <translation>قطعهٔ &apos;%1&apos; دو بار فهرست شده است.</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is listed after piece &apos;%2&apos;; their numbers give the pieces&apos; order.</source>
        <translation>قطعهٔ &apos;%1&apos; پس از قطعهٔ &apos;%2&apos; آمده است؛ شماره‌هایشان ترتیب قطعه‌ها را تعیین می‌کنند.</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is listed after piece &apos;%2&apos;; &apos;%3&apos; gives the pieces&apos; order.</source>
        <translation>قطعهٔ &apos;%1&apos; پس از قطعهٔ &apos;%2&apos; آمده است؛ &apos;%3&apos; ترتیب قطعه‌ها را تعیین می‌کند.</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is shorter than piece &apos;%2&apos;; only the last piece of a set may be.</source>
        <translation>قطعهٔ &apos;%1&apos; از قطعهٔ &apos;%2&apos; کوتاه‌تر است؛ تنها آخرین قطعهٔ مجموعه می‌تواند کوتاه‌تر باشد.</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is incomplete: &apos;%2&apos; holds what was written of it.</source>
        <translation>قطعهٔ &apos;%1&apos; ناقص است: &apos;%2&apos; آنچه از آن نوشته شده را دارد.</translation>
    </message>
    <message>
        <source>Cannot write to standard output. %1</source>
        <translation>در خروجی استاندارد نوشته نمی‌شود. %1</translation>
    </message>
    <message>
        <source>Buffer size %1 is invalid: the copy buffer must hold at least one byte.</source>
        <translation>اندازهٔ میانگیر %1 نامعتبر است: میانگیر رونوشت باید دست‌کم یک بایت جا داشته باشد.</translation>
    </message>
    <message>
        <source>Piece size %1 is invalid: a piece must hold at least one byte.</source>
        <translation>اندازهٔ قطعهٔ %1 نامعتبر است: هر قطعه باید دست‌کم یک بایت داشته باشد.</translation>
    </message>
    <message>
        <source>Input file &apos;%1&apos; would be cut into %2 pieces; at most %3 pieces can be made. Choose a larger piece size.</source>
        <translation>فایل ورودی &apos;%1&apos; به %2 قطعه تقسیم می‌شد؛ دست‌بالا %3 قطعه می‌توان ساخت. اندازهٔ قطعهٔ بزرگ‌تری برگزینید.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; would be cut into more than %2 pieces. Choose a larger piece size.</source>
        <translation>&apos;%1&apos; به بیش از %2 قطعه تقسیم می‌شد. اندازهٔ قطعهٔ بزرگ‌تری برگزینید.</translation>
    </message>
    <message>
        <source>Input file &apos;%1&apos; is smaller than output size</source>
        <translation>فایل ورودی &apos;%1&apos; از اندازهٔ قطعه کوچک‌تر است</translation>
    </message>
    <message>
        <source>Nothing to split: %1 is empty.</source>
        <translation>چیزی برای تقسیم نیست: %1 خالی است.</translation>
    </message>
    <message>
        <source>Pieces of %1 do not fit on this drive (at most 4 GiB − 1 byte each).</source>
        <translation>قطعه‌های %1 در این درایو جا نمی‌شوند (هر کدام دست‌بالا ۴ GiB − ۱ بایت).</translation>
    </message>
    <message>
        <source>Pieces of %1 do not fit on this drive (at most %2 bytes each).</source>
        <translation>قطعه‌های %1 در این درایو جا نمی‌شوند (هر کدام دست‌بالا %2 بایت).</translation>
    </message>
    <message>
        <source>%1 Use %2-byte pieces instead?</source>
        <translation>%1 به جای آن از قطعه‌های %2 بایتی استفاده شود؟</translation>
    </message>
    <message>
        <source>This makes %1 pieces. Split anyway?</source>
        <translation>این کار %1 قطعه می‌سازد. با این حال تقسیم شود؟</translation>
    </message>
    <message>
        <source>Creating piece %1 of %2</source>
        <translation>ساختن قطعهٔ %1 از %2</translation>
    </message>
    <message>
        <source>Joining piece %1 of %2</source>
        <translation>پیوند قطعهٔ %1 از %2</translation>
    </message>
    <message>
        <source>The incomplete file was kept as &apos;%1&apos;.</source>
        <translation>فایل ناقص با نام &apos;%1&apos; نگه داشته شد.</translation>
    </message>
    <message>
        <source>Checking piece %1 of %2</source>
        <translation>بررسی قطعهٔ %1 از %2</translation>
    </message>
    <message>
        <source>Not enough recovery data to repair the set: %1 damaged or missing slices, %2 recovery slices. Nothing was changed.</source>
        <translation>دادهٔ بازیابی برای تعمیر مجموعه کافی نیست: %1 بلوک آسیب‌دیده یا گم‌شده، %2 بلوک بازیابی. چیزی تغییر نکرد.</translation>
    </message>
    <message>
        <source>No recovery data was found: &apos;%1&apos; is missing or holds none.</source>
        <translation>دادهٔ بازیابی پیدا نشد: &apos;%1&apos; وجود ندارد یا دادهٔ بازیابی ندارد.</translation>
    </message>
    <message>
        <source>The recovery data in &apos;%1&apos; is damaged or incomplete.</source>
        <translation>دادهٔ بازیابی در &apos;%1&apos; آسیب‌دیده یا ناقص است.</translation>
    </message>
    <message>
        <source>This build of Parvane cannot write or read recovery data.</source>
        <translation>این نسخه از پروانه نمی‌تواند دادهٔ بازیابی بنویسد یا بخواند.</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; could not be rebuilt: the result does not match the recovery data. Nothing was changed.</source>
        <translation>قطعهٔ &apos;%1&apos; بازسازی نشد: نتیجه با دادهٔ بازیابی نمی‌خواند. چیزی تغییر نکرد.</translation>
    </message>
    <message>
        <source>Recovery data covers at most %1 pieces; this split makes %2. Choose a larger piece size.</source>
        <translation>دادهٔ بازیابی حداکثر %1 قطعه را پوشش می‌دهد؛ این تقسیم %2 قطعه می‌سازد. اندازهٔ قطعهٔ بزرگ‌تری برگزینید.</translation>
    </message>
    <message>
        <source>Rebuilt piece &apos;%1&apos; from the recovery data.</source>
        <translation>قطعهٔ &apos;%1&apos; از دادهٔ بازیابی بازسازی شد.</translation>
    </message>
    <message>
        <source>Rebuilt piece &apos;%1&apos; from the recovery data into the joined file only; the set was left as it is.</source>
        <translation>قطعهٔ &apos;%1&apos; از دادهٔ بازیابی تنها در فایل پیوندشده بازسازی شد؛ مجموعه همان‌گونه که بود ماند.</translation>
    </message>
    <message>
        <source>No piece of the set is damaged or missing.</source>
        <translation>هیچ قطعه‌ای از مجموعه آسیب‌دیده یا گم‌شده نیست.</translation>
    </message>
    <message>
        <source>The set can be repaired from its recovery data: parvane repair &apos;%1&apos;.</source>
        <translation>مجموعه را می‌توان از دادهٔ بازیابی‌اش تعمیر کرد: parvane repair &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>The recovery data also lists &apos;%1&apos;, which is no piece of this set; it was left alone.</source>
        <translation>دادهٔ بازیابی &apos;%1&apos; را هم نام می‌برد که قطعه‌ای از این مجموعه نیست؛ به آن دست زده نشد.</translation>
    </message>
    <message>
        <source>The recovery data gives piece &apos;%1&apos; another length than its own; it was not used for that piece.</source>
        <translation>دادهٔ بازیابی برای قطعهٔ &apos;%1&apos; طولی جز طول خود آن می‌دهد؛ برای آن قطعه به کار نرفت.</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is damaged, but the recovery data does not describe it. Nothing was changed.</source>
        <translation>قطعهٔ &apos;%1&apos; آسیب دیده است، اما دادهٔ بازیابی آن را توصیف نمی‌کند. چیزی تغییر نکرد.</translation>
    </message>
    <message>
        <source>The recovery data asks to solve for %1 slices at once, more than a set of %2 pieces can need (%3). It was not used; nothing was changed.</source>
        <translation>دادهٔ بازیابی می‌خواهد %1 برش را یک‌جا حل کند، بیش از آنچه مجموعه‌ای از %2 قطعه نیاز دارد (%3). به کار نرفت؛ چیزی تغییر نکرد.</translation>
    </message>
    <message>
        <source>Not enough memory to check or repair the set from its recovery data. Close other programs and try again, or use a computer with more memory. Nothing was changed.</source>
        <translation>حافظه برای بررسی یا تعمیر مجموعه با دادهٔ بازیابی‌اش کافی نیست. برنامه‌های دیگر را ببندید و دوباره بکوشید، یا از رایانه‌ای با حافظهٔ بیشتر استفاده کنید. چیزی تغییر نکرد.</translation>
    </message>
    <message>
        <source>Not enough memory for the recovery data of this split within the memory budget of %1; give more with --memory or choose a smaller recovery share.</source>
        <translation>حافظه برای دادهٔ بازیابی این تقسیم در بودجهٔ حافظهٔ %1 کافی نیست؛ با --memory حافظهٔ بیشتری بدهید یا سهم بازیابی کوچک‌تری برگزینید.</translation>
    </message>
    <message>
        <source>Not enough memory to repair the set from its recovery data within the memory budget of %1; give more with --memory. Nothing was changed.</source>
        <translation>حافظه برای تعمیر مجموعه با دادهٔ بازیابی‌اش در بودجهٔ حافظهٔ %1 کافی نیست؛ با --memory حافظهٔ بیشتری بدهید. چیزی تغییر نکرد.</translation>
    </message>
    <message>
        <source>no whole piece can be rebuilt, only damaged parts of pieces</source>
        <translation>هیچ قطعهٔ کاملی بازسازی‌پذیر نیست، تنها بخش‌های آسیب‌دیدهٔ قطعه‌ها</translation>
    </message>
    <message>
        <source>any 1 piece can be rebuilt</source>
        <translation>هر یک قطعه را می‌توان بازسازی کرد</translation>
    </message>
    <message>
        <source>any %1 pieces can be rebuilt</source>
        <translation>هر %1 قطعه را می‌توان بازسازی کرد</translation>
    </message>
    <message>
        <source>%1 %, about %2: %3</source>
        <translation>%1٪، حدود %2: %3</translation>
    </message>
    <message>
        <source>%1 %, %2: %3</source>
        <translation>%1٪، %2: %3</translation>
    </message>
    <message>
        <source>Recovery data: %1</source>
        <translation>دادهٔ بازیابی: %1</translation>
    </message>
    <message>
        <source>Recovery data does not fit in pieces of %1 bytes: each of its files holds the description of all %2 pieces (%3 bytes) and a recovery slice. Choose a larger piece size.</source>
        <translation>دادهٔ بازیابی در قطعه‌های %1 بایتی جا نمی‌گیرد: هر یک از فایل‌هایش شرح همهٔ %2 قطعه (%3 بایت) و یک برش بازیابی را در خود دارد. اندازهٔ قطعهٔ بزرگ‌تری برگزینید.</translation>
    </message>
    <message>
        <source>Recovery data of %1 % is %2 bytes of this file, too little for its smallest: one recovery slice with the description of the set takes %3 bytes. Choose a larger share.</source>
        <translation>دادهٔ بازیابی %1٪ برابر %2 بایت از این فایل است، کمتر از کوچک‌ترین اندازه‌اش: یک برش بازیابی با شرح مجموعه %3 بایت می‌گیرد. سهم بزرگ‌تری برگزینید.</translation>
    </message>
    <message>
        <source>Recovery data &apos;%1&apos; is invalid: give a whole percentage from 0 to 100, such as 10%, or a number of pieces to rebuild, such as 2.</source>
        <translation>دادهٔ بازیابی &apos;%1&apos; نامعتبر است: درصدی صحیح از ۰ تا ۱۰۰ بدهید، مانند 10%، یا شمار قطعه‌هایی که باید بازسازی‌پذیر باشند، مانند 2.</translation>
    </message>
    <message>
        <source>Join done and checked: %1 pieces against %2, every one by its %3.</source>
        <translation>پیوند انجام و سنجیده شد: %1 قطعه با %2، هر یک با %3 خودش.</translation>
    </message>
    <message>
        <source>Join done and checked: 1 piece against %1, by its %2.</source>
        <translation>پیوند انجام و سنجیده شد: ۱ قطعه با %1، با %2 خودش.</translation>
    </message>
    <message>
        <source>Join done, partly checked: %1 of %2 files against %3, each by its %4; the others are not listed in it.</source>
        <translation>پیوند انجام شد، بخشی سنجیده شد: %1 از %2 فایل با %3، هر یک با %4 خودش؛ بقیه در آن فهرست نشده‌اند.</translation>
    </message>
    <message>
        <source>Join done, not checked: the set has no checksum file, so no piece was checked.</source>
        <translation>پیوند انجام شد، سنجیده نشد: مجموعه فایل چک‌سام ندارد، پس هیچ قطعه‌ای سنجیده نشد.</translation>
    </message>
    <message>
        <source>Join done, not checked: none of the %1 files is listed in %2.</source>
        <translation>پیوند انجام شد، سنجیده نشد: هیچ‌یک از %1 فایل در %2 فهرست نشده است.</translation>
    </message>
    <message>
        <source>Not enough free space in &apos;%1&apos;: this needs %2, and %3 is free.</source>
        <translation>فضای آزاد کافی در &apos;%1&apos; نیست: این کار %2 نیاز دارد و %3 آزاد است.</translation>
    </message>
    <message>
        <source>%1 Start anyway?</source>
        <translation>%1 با این حال آغاز شود؟</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <translation>RTL</translation>
    </message>
</context>
<context>
    <name>Sizes</name>
    <message>
        <source>%1 MB</source>
        <translation>%1 مگابایت</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1٪</translation>
    </message>
    <message>
        <source>%1 · %2/s · %3 left</source>
        <translation>%1 · %2 بر ثانیه · %3 مانده</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 گیگابایت</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 کیلوبایت</translation>
    </message>
    <message>
        <source>%1 Bytes</source>
        <translation>%1 بایت</translation>
    </message>
    <message>
        <source>%1 (%2 bytes)</source>
        <translation>%1 (%2 بایت)</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 ثانیه</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 دقیقه و %2 ثانیه</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 ساعت و %2 دقیقه</translation>
    </message>
</context>
<context>
    <name>THelpWindow</name>
    <message>
        <source>Parvane Help</source>
        <translation>راهنمای پروانه</translation>
    </message>
    <message>
        <source>Topic not found</source>
        <translation>موضوع پیدا نشد</translation>
    </message>
    <message>
        <source>The help file has no topic %1.</source>
        <translation>فایل راهنما موضوع %1 را ندارد.</translation>
    </message>
    <message>
        <source>Topic damaged</source>
        <translation>موضوع آسیب دیده است</translation>
    </message>
    <message>
        <source>The topic %1 cannot be read from the help file.</source>
        <translation>موضوع %1 از فایل راهنما خوانده نمی‌شود.</translation>
    </message>
    <message>
        <source>The help pages are in English.</source>
        <translation>صفحه‌های راهنما به زبان انگلیسی هستند.</translation>
    </message>
    <message>
        <source>The help file cannot be found</source>
        <translation>فایل راهنما پیدا نشد</translation>
    </message>
    <message>
        <source>There is no help file at %1.</source>
        <translation>در %1 فایل راهنمایی نیست.</translation>
    </message>
    <message>
        <source>The help file cannot be read</source>
        <translation>فایل راهنما خوانده نمی‌شود</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 خوانده نمی‌شود: %2</translation>
    </message>
    <message>
        <source>This is not a help file</source>
        <translation>این فایل راهنما نیست</translation>
    </message>
    <message>
        <source>%1 is not a compiled HTML Help file (.chm).</source>
        <translation>%1 فایل راهنمای HTML کامپایل‌شده (.chm) نیست.</translation>
    </message>
    <message>
        <source>The help file is damaged</source>
        <translation>فایل راهنما آسیب دیده است</translation>
    </message>
    <message>
        <source>%1 is damaged, or it is not the help file of this version of Parvane. Installing Parvane again puts the right one in place.</source>
        <translation>%1 آسیب دیده است، یا فایل راهنمای این نسخهٔ پروانه نیست. نصب دوبارهٔ پروانه فایل درست را سر جایش می‌گذارد.</translation>
    </message>
    <message>
        <source>The help file has no contents</source>
        <translation>فایل راهنما محتوایی ندارد</translation>
    </message>
    <message>
        <source>%1 holds no table of contents and no topic to show.</source>
        <translation>%1 نه فهرست مطالب دارد و نه موضوعی برای نمایش.</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>عقب</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>جلو</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>جستجو</translation>
    </message>
    <message>
        <source>Search help</source>
        <translation>جستجو در راهنما</translation>
    </message>
    <message>
        <source>No topics found</source>
        <translation>موضوعی پیدا نشد</translation>
    </message>
</context>
<context>
    <name>TJoinPage</name>
    <message>
        <source>Continue where it stopped (piece %1 of %2)?</source>
        <translation>از جایی که متوقف شد ادامه داده شود (قطعهٔ %1 از %2)؟</translation>
    </message>
    <message>
        <source>Processing file %1</source>
        <translation>پردازش فایل %1</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>پیوند</translation>
    </message>
    <message>
        <source>%1 files, %2 in %3</source>
        <translation>%1 فایل، %2 در %3</translation>
    </message>
    <message>
        <source>file %1 of %2, %3% done</source>
        <translation>فایل %1 از %2، %3٪ انجام شد</translation>
    </message>
    <message>
        <source>Are you sure you want to remove the selected item(s)?</source>
        <translation>آیا از برداشتن موردهای برگزیده مطمئن هستید؟</translation>
    </message>
    <message>
        <source>Are you sure you want to remove all items?</source>
        <translation>آیا از برداشتن همهٔ موردها مطمئن هستید؟</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>خطا: %1</translation>
    </message>
    <message>
        <source>%1 Join anyway?</source>
        <translation>%1 با این حال پیوند داده شود؟</translation>
    </message>
    <message>
        <source>File &quot;%1&quot; already exists. Replace it?</source>
        <translation>فایل &quot;%1&quot; از پیش هست. جایگزین شود؟</translation>
    </message>
    <message>
        <source>Reading file %1</source>
        <translation>خواندن فایل %1</translation>
    </message>
    <message>
        <source>Rebuilding: piece %1 of %2</source>
        <translation>بازسازی: قطعهٔ %1 از %2</translation>
    </message>
    <message>
        <source>%1 pieces are damaged or missing, the first of them &apos;%2&apos;. Rebuild them from the recovery data and join?</source>
        <translation>%1 قطعه آسیب‌دیده یا گم‌شده‌اند، نخستینشان &apos;%2&apos;. آن‌ها از دادهٔ بازیابی بازسازی و سپس پیوند شوند؟</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is missing. Rebuild it from the recovery data and join?</source>
        <translation>قطعهٔ &apos;%1&apos; گم شده است. از دادهٔ بازیابی بازسازی و سپس پیوند شود؟</translation>
    </message>
    <message>
        <source>Piece &apos;%1&apos; is damaged. Rebuild it from the recovery data and join?</source>
        <translation>قطعهٔ &apos;%1&apos; آسیب دیده است. از دادهٔ بازیابی بازسازی و سپس پیوند شود؟</translation>
    </message>
    <message>
        <source>File &quot;%1&quot; is piece %2 of the set &apos;%3&apos;. Replace it?</source>
        <translation>فایل &quot;%1&quot; قطعهٔ %2 از مجموعهٔ &apos;%3&apos; است. جایگزین شود؟</translation>
    </message>
    <message>
        <source>The set&apos;s folder cannot be written: the rebuilt bytes go into the joined file only, and the set stays as it is.</source>
        <translation>در پوشهٔ قطعه‌ها نمی‌توان نوشت: بایت‌های بازسازی‌شده فقط در فایل پیوندشده نوشته می‌شوند و قطعه‌ها همان‌گونه که هستند می‌مانند.</translation>
    </message>
    <message>
        <source>The rebuilt pieces are written into the set&apos;s folder.</source>
        <translation>قطعه‌های بازسازی‌شده در پوشهٔ قطعه‌ها نوشته می‌شوند.</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>بررسی</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>تعمیر</translation>
    </message>
    <message>
        <source>Rebuild the set&apos;s damaged and missing pieces from its recovery data</source>
        <translation>بازسازی قطعه‌های آسیب‌دیده و گم‌شدهٔ مجموعه از دادهٔ بازیابی‌اش</translation>
    </message>
    <message>
        <source>Check done: %1</source>
        <translation>بررسی انجام شد: %1</translation>
    </message>
    <message>
        <source>Check done: %1 of %2 pieces are damaged or missing.</source>
        <translation>بررسی انجام شد: %1 از %2 قطعه آسیب‌دیده یا گم‌شده‌اند.</translation>
    </message>
    <message>
        <source>Repair can rebuild them from the recovery data.</source>
        <translation>تعمیر می‌تواند آن‌ها را از دادهٔ بازیابی بازسازی کند.</translation>
    </message>
    <message>
        <source>Repair done: %1</source>
        <translation>تعمیر انجام شد: %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>سالم</translation>
    </message>
    <message>
        <source>Damaged</source>
        <translation>آسیب‌دیده</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>گم‌شده</translation>
    </message>
</context>
<context>
    <name>TOperationRunner</name>
    <message>
        <source>Error: %1</source>
        <translation>خطا: %1</translation>
    </message>
    <message>
        <source>%1 done</source>
        <translation>%1 انجام شد</translation>
    </message>
    <message>
        <source>%1 cancelled</source>
        <translation>%1 لغو شد</translation>
    </message>
    <message>
        <source>%1 failed</source>
        <translation>%1 ناموفق بود</translation>
    </message>
</context>
<context>
    <name>TSplitPage</name>
    <message>
        <source>Continue where it stopped (piece %1 of %2)?</source>
        <translation>از جایی که متوقف شد ادامه داده شود (قطعهٔ %1 از %2)؟</translation>
    </message>
    <message>
        <source>Creating file %1</source>
        <translation>ساختن فایل %1</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>تقسیم</translation>
    </message>
    <message>
        <source>%1 pieces, %2 in %3</source>
        <translation>%1 قطعه، %2 در %3</translation>
    </message>
    <message>
        <source>piece %1 of %2, %3% done</source>
        <translation>قطعهٔ %1 از %2، %3٪ انجام شد</translation>
    </message>
    <message>
        <source>Invalid custom size</source>
        <translation>اندازهٔ نامعتبر</translation>
    </message>
    <message>
        <source>1 piece of an earlier split is in the output folder beyond the new %1 pieces (%2). Remove it?</source>
        <translation>فراتر از %1 قطعهٔ تازه، ۱ قطعه از تقسیم پیشین در پوشهٔ خروجی هست (%2). پاک شود؟</translation>
    </message>
    <message>
        <source>%1 pieces of an earlier split are in the output folder beyond the new %2 pieces (%3 to %4). Remove them?</source>
        <translation>فراتر از %2 قطعهٔ تازه، %1 قطعه از تقسیم پیشین در پوشهٔ خروجی هست (%3 تا %4). پاک شوند؟</translation>
    </message>
    <message>
        <source>10 % or 2 pieces</source>
        <translation>۱۰٪ یا ۲ قطعه</translation>
    </message>
    <message>
        <source>1 piece</source>
        <translation>۱ قطعه</translation>
    </message>
    <message>
        <source>%1 pieces</source>
        <translation>%1 قطعه</translation>
    </message>
</context>
<context>
    <name>TStatusLine</name>
    <message>
        <source>Open folder</source>
        <translation>باز کردن پوشه</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>Also writes NAME.join.cmd (Windows) and NAME.join.sh (macOS, Linux) beside the pieces: they join the pieces and check the result without Parvane</source>
        <translation>NAME.join.cmd (ویندوز) و NAME.join.sh (macOS، لینوکس) را نیز کنار قطعه‌ها می‌نویسد: این‌ها قطعه‌ها را بی پروانه به هم پیوند می‌دهند و نتیجه را بررسی می‌کنند</translation>
    </message>
    <message>
        <source>Write join instructions</source>
        <translation>نوشتن راهنمای پیوند</translation>
    </message>
    <message>
        <source>Parvane</source>
        <translation>پروانه</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>تقسیم</translation>
    </message>
    <message>
        <source>File To Split:</source>
        <translation>فایل برای تقسیم:</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Output Directory:</source>
        <translation>پوشهٔ خروجی:</translation>
    </message>
    <message>
        <source>Piece Size:</source>
        <translation>اندازهٔ قطعه:</translation>
    </message>
    <message>
        <source>1.44 MB</source>
        <translation>۱٫۴۴ مگابایت</translation>
    </message>
    <message>
        <source>15 MB</source>
        <translation>۱۵ مگابایت</translation>
    </message>
    <message>
        <source>50 MB</source>
        <translation>۵۰ مگابایت</translation>
    </message>
    <message>
        <source>100 MB</source>
        <translation>۱۰۰ مگابایت</translation>
    </message>
    <message>
        <source>650 MB CD</source>
        <translation>CD ‏۶۵۰ مگابایتی</translation>
    </message>
    <message>
        <source>700 MB CD</source>
        <translation>CD ‏۷۰۰ مگابایتی</translation>
    </message>
    <message>
        <source>1000 MB</source>
        <translation>۱۰۰۰ مگابایت</translation>
    </message>
    <message>
        <source>4.7 GB DVD</source>
        <translation>DVD ‏۴٫۷ گیگابایتی</translation>
    </message>
    <message>
        <source>8.5 GB DVD</source>
        <translation>DVD ‏۸٫۵ گیگابایتی</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>دلخواه...</translation>
    </message>
    <message>
        <source>Custom Size:</source>
        <translation>اندازهٔ دلخواه:</translation>
    </message>
    <message>
        <source>10</source>
        <translation>10</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>بایت</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>کیلوبایت</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>مگابایت</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>گیگابایت</translation>
    </message>
    <message>
        <source>Writes the checksum of every piece into a file beside them (NAME.xxh128), so that a join can find a damaged piece</source>
        <translation>چک‌سام هر قطعه را در فایلی کنار آن‌ها (NAME.xxh128) می‌نویسد تا پیوند بتواند قطعهٔ آسیب‌دیده را پیدا کند</translation>
    </message>
    <message>
        <source>Write checksum file</source>
        <translation>نوشتن فایل چک‌سام</translation>
    </message>
    <message>
        <source>File Size:</source>
        <translation>اندازهٔ فایل:</translation>
    </message>
    <message>
        <source>Number of Pieces:</source>
        <translation>تعداد قطعه‌ها:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>پیوند</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>نام فایل</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>اندازهٔ فایل</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>انتقال به بالا</translation>
    </message>
    <message>
        <source>Add File</source>
        <translation>افزودن فایل</translation>
    </message>
    <message>
        <source>Remove File</source>
        <translation>برداشتن فایل</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>انتقال به پایین</translation>
    </message>
    <message>
        <source>Output Filename:</source>
        <translation>نام فایل خروجی:</translation>
    </message>
    <message>
        <source>About</source>
        <translation>درباره</translation>
    </message>
    <message>
        <source>Parvane v%s</source>
        <translation>پروانه نسخهٔ %s</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>راهنما</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>انتخاب همه</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <translation>Ctrl+A</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>برداشتن همه</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>Cannot exit while operation is in progress</source>
        <translation>تا عملیات در جریان است، نمی‌توان بیرون رفت</translation>
    </message>
    <message>
        <source>Select output directory...</source>
        <translation>انتخاب پوشهٔ خروجی...</translation>
    </message>
    <message>
        <source>File to split</source>
        <translation>فایل برای تقسیم</translation>
    </message>
    <message>
        <source>Choose file to split</source>
        <translation>انتخاب فایل برای تقسیم</translation>
    </message>
    <message>
        <source>Output directory</source>
        <translation>پوشهٔ خروجی</translation>
    </message>
    <message>
        <source>Choose output directory</source>
        <translation>انتخاب پوشهٔ خروجی</translation>
    </message>
    <message>
        <source>Piece size</source>
        <translation>اندازهٔ قطعه</translation>
    </message>
    <message>
        <source>Custom size</source>
        <translation>اندازهٔ دلخواه</translation>
    </message>
    <message>
        <source>Custom size unit</source>
        <translation>یکای اندازهٔ دلخواه</translation>
    </message>
    <message>
        <source>Piece progress</source>
        <translation>پیشرفت قطعه</translation>
    </message>
    <message>
        <source>Total progress</source>
        <translation>پیشرفت کل</translation>
    </message>
    <message>
        <source>Files to join</source>
        <translation>فایل‌ها برای پیوند</translation>
    </message>
    <message>
        <source>Output file name</source>
        <translation>نام فایل خروجی</translation>
    </message>
    <message>
        <source>Last operation</source>
        <translation>آخرین عملیات</translation>
    </message>
    <message>
        <source>Recovery data:</source>
        <translation>دادهٔ بازیابی:</translation>
    </message>
    <message>
        <source>Recovery data</source>
        <translation>دادهٔ بازیابی</translation>
    </message>
    <message>
        <source>Extra data beside the pieces from which lost or damaged pieces can be rebuilt, also with any PAR2 tool: a share of the file&apos;s size that it takes at most, such as 10 %, or the pieces it rebuilds, such as 2 pieces</source>
        <translation>داده‌ای افزون در کنار قطعه‌ها که قطعه‌های گم‌شده یا آسیب‌دیده را، با هر ابزار PAR2 نیز، می‌توان از آن بازسازی کرد: سهمی از حجم فایل که دست‌بالا می‌گیرد، مانند ۱۰٪، یا شمار قطعه‌هایی که بازسازی می‌کند، مانند ۲ قطعه</translation>
    </message>
    <message>
        <source>Recovery Data:</source>
        <translation>بازیابی:</translation>
    </message>
    <message>
        <source>Also writes NAME.sha256, the SHA-256 of every piece and of the whole file, which sha256sum and shasum check (certutil and Get-FileHash compute the same digests) where Parvane is not installed</source>
        <translation>NAME.sha256 را هم می‌نویسد، SHA-256 هر قطعه و همهٔ فایل، که sha256sum و shasum در جایی که پروانه نصب نیست آن را می‌سنجند (certutil و Get-FileHash همین چکیده‌ها را حساب می‌کنند)</translation>
    </message>
    <message>
        <source>SHA-256</source>
        <translation>SHA-256</translation>
    </message>
    <message>
        <source>Also write SHA-256 file</source>
        <translation>نوشتن فایل SHA-256 نیز</translation>
    </message>
    <message>
        <source>Check the listed set&apos;s pieces without joining them</source>
        <translation>بررسی قطعه‌های مجموعهٔ فهرست‌شده بدون پیوند آن‌ها</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>بررسی</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>تعمیر</translation>
    </message>
</context>
<context>
    <name>Utils</name>
    <message>
        <source>Warning</source>
        <translation>هشدار</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>خطا</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>آگاهی</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>نامعلوم</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;بله</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;خیر</translation>
    </message>
    <message>
        <source>The path &apos;%1&apos; holds a name that is not valid UTF-8 text, which Parvane cannot use. Rename that file or folder and try again.</source>
        <translation>مسیر &apos;%1&apos; نامی دارد که متن UTF-8 معتبر نیست و پروانه نمی‌تواند آن را به کار ببرد. نام آن فایل یا پوشه را تغییر دهید و دوباره بکوشید.</translation>
    </message>
</context>
</TS>
