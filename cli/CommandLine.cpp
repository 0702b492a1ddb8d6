// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <QCoreApplication>

#include "FileLayer.h"
#include "FileSplitter.h"
#include "Messages.h"
#include "PieceNames.h"
#include "PieceSet.h"
#include "CliText.h"
#include "ProgressLine.h"
#include "SizeArgument.h"
#include "SizeTables.h"
#include "SizeTexts.h"
#include "SplitChecks.h"
#include "StreamSplitter.h"
#include "Streams.h"

namespace fs = parvane::fs;

namespace {

constexpr std::string_view ProgramName = "parvane";

constexpr const char* HelpText = PARVANE_TEXT("CommandLine", R"(Usage: parvane [FILE]...
  or:  parvane split FILE (--size=SIZE | --pieces=N) [--output=DIR]
                          [--no-checksum] [--recovery=PERCENT] [--force]
  or:  parvane split - --name=NAME (--size=SIZE | --pieces=N) [--output=DIR]
                          [--no-checksum] [--force]
  or:  parvane join FILE... [--output=PATH | --output=-] [--force] [--concat]
  or:  parvane verify CHECKSUMFILE|PIECE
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
      --recovery=PERCENT  (split) also write recovery data of PERCENT of the
                       set's size (0 to 100, such as 10%) beside the pieces
      --force          (split) make more than 10,000 pieces;
                       (join) replace an output file that already exists
      --concat         (join) join the FILEs exactly as listed, whatever they
                       are, even when they are not one whole set of pieces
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

Recovery data is written in the PAR2 2.0 format: NAME.par2 and the volumes
NAME.vol0+1.par2, NAME.vol1+2.par2, ... beside the pieces. It costs PERCENT of
the set's size in space; with enough of it any one whole piece (or more) can be
lost or damaged and rebuilt, which the split says. A join of a set with a
damaged or missing piece rebuilds it from the recovery data first, when there is
enough, and says so. A recipient without Parvane repairs the set with any PAR2
tool: 'par2 repair NAME.par2'.

Examples:
  parvane split holiday.mkv -b 700M       pieces of 700 MiB beside the file
  parvane split holiday.mkv -n 4          4 pieces of one size
  tar c photos | parvane split - -b 100M --name photos.tar --output /media/stick
                                          a folder backed up through a pipe
  parvane join /media/stick/photos.tar.001 --output - | tar x
                                          checked and unpacked through a pipe
  parvane verify holiday.mkv.003          checks the set that holds the piece
  parvane split holiday.mkv -b 700M --recovery 10%
                                          with recovery data for a lost piece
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

// A command line that asks for nothing this program does; the message says what is wrong.
class EUsageError : public std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A command cut short by SIGINT, SIGTERM or SIGHUP.
struct TInterrupted
{
};

volatile std::sig_atomic_t GInterrupted = 0;

extern "C" void OnInterrupt(int)
{
    GInterrupted = 1;
}

// An interrupt asks the running operation to stop, as the Cancel button does; the operation
// sees the request at its next event. A closed terminal or a dropped connection (SIGHUP) is
// one too.
void CatchInterrupts()
{
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
#ifdef SIGHUP
    std::signal(SIGHUP, OnInterrupt);
#endif
}

bool Interrupted()
{
    return GInterrupted != 0;
}

void ThrowIfInterrupted()
{
    if (Interrupted())
        throw TInterrupted();
}

enum class TCommand { None, Split, Join, Verify, Repair };

struct TCommandName
{
    std::string_view Name;
    TCommand Command;
};
constexpr TCommandName Commands[] = {
    {"split", TCommand::Split}, {"join", TCommand::Join}, {"verify", TCommand::Verify},
    {"repair", TCommand::Repair}};

enum class TOptionId { Size, Pieces, Name, Output, NoChecksum, Recovery, Force, Concat, Help, Version };

constexpr unsigned Bit(TCommand Command)
{
    return 1U << static_cast<unsigned>(Command);
}

struct TOptionRule
{
    std::string_view Name;
    TOptionId Id;
    bool TakesValue;
    // The commands it goes with, as bits; 0 for the options that go with any command or none.
    unsigned For;
};
constexpr TOptionRule Options[] = {
    {"--size", TOptionId::Size, true, Bit(TCommand::Split)},
    {"-b", TOptionId::Size, true, Bit(TCommand::Split)},
    {"--pieces", TOptionId::Pieces, true, Bit(TCommand::Split)},
    {"-n", TOptionId::Pieces, true, Bit(TCommand::Split)},
    {"--name", TOptionId::Name, true, Bit(TCommand::Split)},
    {"--output", TOptionId::Output, true, Bit(TCommand::Split) | Bit(TCommand::Join)},
    {"--no-checksum", TOptionId::NoChecksum, false, Bit(TCommand::Split)},
    {"--recovery", TOptionId::Recovery, true, Bit(TCommand::Split)},
    {"--force", TOptionId::Force, false, Bit(TCommand::Split) | Bit(TCommand::Join)},
    {"--concat", TOptionId::Concat, false, Bit(TCommand::Join)},
    {"--help", TOptionId::Help, false, 0},
    {"-h", TOptionId::Help, false, 0},
    {"--version", TOptionId::Version, false, 0},
};

std::string Quoted(std::string_view Text)
{
    return "'" + std::string(Text) + "'";
}

struct TArguments
{
    TCommand Command = TCommand::None;
    std::string CommandName;
    std::vector<std::string> Files;
    std::optional<std::string> Size;
    std::optional<std::string> Pieces;
    std::optional<std::string> Name;
    std::optional<std::string> Output;
    bool NoChecksum = false;
    std::optional<std::string> Recovery;
    bool Force = false;
    bool Concat = false;
    bool Help = false;
    bool Version = false;
};

void Store(TArguments& Into, const TOptionRule& Option, std::string Value)
{
    switch (Option.Id) {
    case TOptionId::Size: Into.Size = std::move(Value); break;
    case TOptionId::Pieces: Into.Pieces = std::move(Value); break;
    case TOptionId::Name: Into.Name = std::move(Value); break;
    case TOptionId::Output: Into.Output = std::move(Value); break;
    case TOptionId::NoChecksum: Into.NoChecksum = true; break;
    case TOptionId::Recovery: Into.Recovery = std::move(Value); break;
    case TOptionId::Force: Into.Force = true; break;
    case TOptionId::Concat: Into.Concat = true; break;
    case TOptionId::Help: Into.Help = true; break;
    case TOptionId::Version: Into.Version = true; break;
    }
}

// Reads the command, its options and its files, in GNU style: options anywhere after the
// command, as --name=value or --name value (a short one as -b value or -bvalue), and everything
// after "--" a file. A later option of the same name wins.
TArguments Parse(const std::vector<std::string>& Arguments)
{
    TArguments Result;
    std::size_t Next = 0;
    if (!Arguments.empty())
        for (const TCommandName& Command : Commands)
            if (Arguments.front() == Command.Name) {
                Result.Command = Command.Command;
                Result.CommandName = Command.Name;
                Next = 1;
            }

    // A misspelt command is said to be one, unless the help or the version is asked for anyway.
    const auto AsksForHelp = [](const std::string& Argument) {
        return Argument == "--help" || Argument == "-h" || Argument == "--version";
    };
    if (Result.Command == TCommand::None && !Arguments.empty() && IsMisspeltCommand(Arguments.front()) &&
        std::none_of(Arguments.begin(), Arguments.end(), AsksForHelp))
        throw EUsageError(Tr(PARVANE_TEXT("CommandLine", "unknown command %1; the commands are split, join, verify and repair"),
                             {Quoted(Arguments.front())}));

    bool OptionsEnded = false;
    while (Next < Arguments.size()) {
        const std::string& Argument = Arguments[Next++];
        if (OptionsEnded || Argument == "-" || Argument.empty() || Argument.front() != '-') {
            Result.Files.push_back(Argument);
            continue;
        }
        if (Argument == "--") {
            OptionsEnded = true;
            continue;
        }
        // A short option's value may follow its letter at once.
        const bool Short = Argument[1] != '-';
        const std::size_t Equals = Short ? (Argument.size() > 2 ? 2 : std::string::npos)
                                         : Argument.find('=');
        const std::string_view Name = std::string_view(Argument).substr(0, Equals);
        const auto Option = std::find_if(std::begin(Options), std::end(Options),
                                         [&](const TOptionRule& Rule) { return Rule.Name == Name; });
        if (Option == std::end(Options))
            throw EUsageError(Tr(PARVANE_TEXT("CommandLine", "unrecognized option %1"), {Quoted(Argument)}));
        if (Option->For != 0 && (Option->For & Bit(Result.Command)) == 0)
            throw EUsageError(Result.Command == TCommand::None
                                  ? Tr(PARVANE_TEXT("CommandLine", "option %1 needs a command: split, join, verify or repair"),
                                       {Quoted(Name)})
                                  : Tr(PARVANE_TEXT("CommandLine", "option %1 does not go with %2"),
                                       {Quoted(Name), Result.CommandName}));
        std::string Value;
        if (Option->TakesValue) {
            if (Equals != std::string::npos)
                Value = Argument.substr(Short ? Equals : Equals + 1);
            else if (Next < Arguments.size())
                Value = Arguments[Next++];
            else
                throw EUsageError(Tr(PARVANE_TEXT("CommandLine", "option %1 requires an argument"), {Quoted(Name)}));
        } else if (Equals != std::string::npos) {
            throw EUsageError(Tr(PARVANE_TEXT("CommandLine", "option %1 doesn't allow an argument"), {Quoted(Name)}));
        }
        Store(Result, *Option, std::move(Value));
    }
    return Result;
}

// Standard output that could not take what was written to it, as GNU tools report it: the
// command fails, whatever else it did.
class EOutputError : public std::runtime_error
{
    using std::runtime_error::runtime_error;
};

[[noreturn]] void RaiseOutputError(int Error)
{
    throw EOutputError(parvane::StandardOutputErrorMessage(std::strerror(Error)));
}

// Standard output that cannot take the text raises at once, with the system's reason; a
// message on standard error has nowhere better to go.
void Print(std::FILE* Stream, std::string_view Text)
{
    if (std::fwrite(Text.data(), 1, Text.size(), Stream) != Text.size() && Stream == stdout)
        RaiseOutputError(errno);
}

// Hands what was printed so far to standard output; raises when it could not take it.
void FlushStandardOutput()
{
    if (std::fflush(stdout) != 0)
        RaiseOutputError(errno);
    if (std::ferror(stdout))
        RaiseOutputError(EIO);
}

// The last word on standard output: what is still buffered, and a failure that the system
// reports only at close (on network file systems). A standard output that was never open is
// no failure when nothing was written to it.
void CloseStandardOutput()
{
    FlushStandardOutput();
    if (std::fclose(stdout) != 0 && errno != EBADF)
        RaiseOutputError(errno);
}

// A message on standard error, as the window shows it in a message box.
void Report(const std::string& Message)
{
    Print(stderr, std::string(ProgramName) + ": " + EngineTr(Message) + "\n");
}

void RequireFileCount(const TArguments& Arguments, std::size_t Least, std::size_t Most)
{
    if (Arguments.Files.size() < Least)
        throw EUsageError(Tr(PARVANE_TEXT("CommandLine", "missing FILE after %1"), {Quoted(Arguments.CommandName)}));
    if (Arguments.Files.size() > Most)
        throw EUsageError(Tr(PARVANE_TEXT("CommandLine", "extra operand %1"), {Quoted(Arguments.Files[Most])}));
}

// Where the last operation that stopped kept its output's bytes; told after its message.
std::string GKeptPart;

// Runs the operation with the progress line and the interrupts hooked to the splitter.
void Run(TFileSplitter& Splitter, TProgressLine& Line, const std::function<void()>& Operation)
{
    struct TKeptGuard
    {
        const TFileSplitter& Splitter;
        ~TKeptGuard() { GKeptPart = Splitter.KeptPart; }
    } KeptGuard{Splitter};
    Splitter.OnPiece = [&Line](TFileSplitter& Sender, std::int32_t Number, std::int32_t Count,
                               const std::string&) {
        Line.Piece(Sender, Number, Count);
        if (Interrupted())
            Sender.Cancelled = true;
    };
    Splitter.OnProgress = [&Line](TFileSplitter& Sender, std::uint16_t) {
        Line.Progress(Sender);
        if (Interrupted())
            Sender.Cancelled = true;
    };
    ThrowIfInterrupted();
    Operation();
    ThrowIfInterrupted();
}

// The name standard input and standard output go by in place of a file.
constexpr std::string_view StandardStream = "-";

std::string Grouped(std::int64_t Value)
{
    return PlainNumberStyle().Whole(Value, true);
}

// A split of more pieces than a user would ask for on purpose, such as 1-byte pieces of a
// large file, wants --force. Known: whether Count is the whole count, or only how far a stream
// has got.
void RequireForceForRunaway(std::int64_t Count, bool Known, const TArguments& Arguments)
{
    if (Count > parvane::ManyPieces && !Arguments.Force)
        throw EFileError(Known ? Tr(PARVANE_TEXT("CommandLine", "would make %1 pieces; add --force to split anyway"),
                                    {Grouped(Count)})
                               : Tr(PARVANE_TEXT("CommandLine",
                                                 "would make more than %1 pieces; add --force to split anyway"),
                                    {Grouped(parvane::ManyPieces)}));
}

// A --pieces argument: a whole number of pieces, 1 or more.
std::int32_t ParsePieceCount(const std::string& Text)
{
    const auto Invalid = [&Text](const char* Why) {
        return EUsageError(Tr(PARVANE_TEXT("CommandLine", "invalid number of pieces %1: %2"), {Quoted(Text), Tr(Why)}));
    };
    if (Text.empty() || !std::all_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; }))
        throw Invalid(PARVANE_TEXT("CommandLine", "give a whole number, 1 or more"));
    std::int64_t Count = 0;
    for (const char Digit : Text) {
        Count = Count * 10 + (Digit - '0');
        if (Count > std::numeric_limits<std::int32_t>::max())
            throw Invalid(PARVANE_TEXT("CommandLine", "too large"));
    }
    if (Count == 0)
        throw Invalid(PARVANE_TEXT("CommandLine", "give a whole number, 1 or more"));
    return static_cast<std::int32_t>(Count);
}

// The piece size that cuts Size bytes into Count pieces of one size, the last shorter by the
// remainder and never empty. Some counts have none: 10 bytes make 5 pieces of 2 or 10 of 1,
// never 6 to 9 of one size.
std::int64_t PieceSizeForCount(const std::string& Name, std::int64_t Size, std::int32_t Count)
{
    if (Count > Size)
        throw EFileError(Tr(PARVANE_TEXT("CommandLine", "%1 holds %2 bytes, too few for %3 pieces of at least one byte."),
                            {Quoted(Name), Grouped(Size), Grouped(Count)}));
    const std::int64_t PieceSize = CeilDiv(Size, Count);
    if (CeilDiv(Size, PieceSize) != Count)
        throw EFileError(Tr(PARVANE_TEXT("CommandLine", "%1 (%2 bytes) cannot be cut into %3 pieces of one size with "
                                                        "only the last one shorter; %4 or %5 pieces can."),
                            {Quoted(Name), Grouped(Size), Grouped(Count), Grouped(CeilDiv(Size, PieceSize)),
                             Grouped(CeilDiv(Size, PieceSize - 1))}));
    return PieceSize;
}

// The window asks whether to remove them; a script cannot be asked, so they go, each named.
void RemoveStalePieces(const std::vector<std::string>& Stale)
{
    for (const std::string& Piece : Stale) {
        RemoveFiles({Piece});
        Report(Tr(PARVANE_TEXT("CommandLine", "removed %1, a piece left by an earlier split"), {Quoted(Piece)}));
    }
}

// Splits a stream into Dir + Name.001, ...; Expected is its length when it is known before (a
// regular file), else -1.
int SplitStreamInto(parvane::fs::Stream& Input, const std::string& Dir, const std::string& Name,
                    std::int64_t PieceSize, std::int64_t Expected, const TArguments& Arguments)
{
    TStreamSplit Split;
    Split.OutputDir = Dir;
    Split.Name = Name;
    Split.PieceSize = PieceSize;
    Split.WriteChecksums = !Arguments.NoChecksum;
    if (Expected < 0)
        Split.OnPiece = [&Arguments](std::int32_t Number) {
            RequireForceForRunaway(Number, false, Arguments);
        };
    Split.Cancelled = Interrupted;
    Split.OnKept = [](const std::string& Kept) { GKeptPart = Kept; };
    const TStreamSplitResult Result = SplitStream(Input, Split);
    if (Result.Cancelled)
        throw TInterrupted();
    if (Expected >= 0 && Result.Bytes != Expected)
        throw EFileError(parvane::ChangedInputMessage(Input.Name(), "split"));
    RemoveStalePieces(PiecesBeyond(Dir, Name, Result.Count));
    return ExitSuccess;
}

// Pieces larger than the output folder's drive takes would fail once the first of them had
// filled it that far; they are refused before anything is written. InputLength is -1 when it
// is not known, as for a stream, where any piece may reach the full size.
void RequireFittingPieces(const std::string& Dir, std::int64_t InputLength, std::int64_t PieceSize)
{
    const std::optional<std::int64_t> Limit =
        parvane::PieceSizeLimit(Dir.empty() ? "." : Dir, InputLength, PieceSize);
    if (!Limit)
        return;
    throw std::runtime_error(
        Tr(PARVANE_TEXT("CommandLine", "%1 Use --size=%2 for the largest pieces it takes."),
           {EngineTr(parvane::PiecesDoNotFitMessage(ByteSizeText(PieceSize, CliNumberStyle()), *Limit)),
            std::to_string(*Limit)}));
}

// `split - --name NAME`: standard input to its end.
int SplitStandardInput(std::int64_t PieceSize, std::int32_t PieceCount, const std::string& Dir,
                       const TArguments& Arguments)
{
    const std::string& Name = *Arguments.Name;
    if (Name.empty() || fs::ExtractFileName(Name) != Name || Name == "." || Name == "..")
        throw EUsageError(Tr(PARVANE_TEXT("CommandLine",
                                          "invalid name %1: give a file name without a folder; the folder goes in --output"),
                             {Quoted(Name)}));
    fs::Stream Input = fs::Stream::StandardInput();
    // A regular file has a length to count the pieces by before any is made; a pipe has not.
    const std::int64_t Size = Input.RegularLength();
    if (PieceCount > 0) {
        if (Size < 0)
            throw EFileError(Tr(PARVANE_TEXT("CommandLine", "The size of %1 is not known before its end, so it "
                                                            "cannot be cut into a number of pieces; give a --size instead."),
                                {EngineTr(Input.Name())}));
        PieceSize = PieceSizeForCount(Input.Name(), Size, PieceCount);
    }
    if (Size >= 0)
        RequireForceForRunaway(CeilDiv(Size, PieceSize), true, Arguments);
    RequireFittingPieces(Dir, Size, PieceSize);
    return SplitStreamInto(Input, Dir, Name, PieceSize, Size, Arguments);
}

// "10%" or "10": a whole percentage from 0 to 100.
int ParseRecoveryShare(const std::string& Text)
{
    std::string Digits = Text;
    if (!Digits.empty() && Digits.back() == '%')
        Digits.pop_back();
    if (Digits.empty() || Digits.size() > 3 ||
        !std::all_of(Digits.begin(), Digits.end(), [](char C) { return C >= '0' && C <= '9'; }) ||
        std::stoi(Digits) > 100)
        throw EUsageError(parvane::RecoveryShareMessage(Text));
    return std::stoi(Digits);
}

int Split(const TArguments& Arguments)
{
    RequireFileCount(Arguments, 1, 1);
    if (Arguments.Size && Arguments.Pieces)
        throw EUsageError(Tr(PARVANE_TEXT("CommandLine", "options '--size' and '--pieces' do not go together")));
    if (!Arguments.Size && !Arguments.Pieces)
        throw EUsageError(Tr(PARVANE_TEXT("CommandLine", "option '--size' or '--pieces' is required for split")));
    std::int64_t PieceSize = 0;
    std::int32_t PieceCount = 0;
    if (Arguments.Size) {
        const TSizeArgument Size = ParseSizeArgument(*Arguments.Size);
        if (!Size.Error.empty())
            throw EUsageError(Size.Error);
        PieceSize = Size.Bytes;
    } else {
        PieceCount = ParsePieceCount(*Arguments.Pieces);
    }
    const std::string& FileName = Arguments.Files.front();
    const bool FromInput = FileName == StandardStream;
    if (FromInput && !Arguments.Name)
        throw EUsageError(Tr(PARVANE_TEXT("CommandLine", "option '--name' is required to split standard input ('-')")));
    if (!FromInput && Arguments.Name)
        throw EUsageError(Tr(PARVANE_TEXT("CommandLine", "option '--name' goes only with '-' (standard input)")));

    std::string Dir;
    if (Arguments.Output) {
        if (!fs::DirectoryExists(*Arguments.Output))
            throw EFileError(parvane::MissingDirectoryMessage(*Arguments.Output));
        Dir = fs::IncludeTrailingPathDelimiter(*Arguments.Output);
    }
    int Recovery = 0;
    if (Arguments.Recovery) {
        if (FromInput)
            throw EUsageError(Tr(PARVANE_TEXT("CommandLine", "option '--recovery' does not go with '-' (standard input)")));
        Recovery = ParseRecoveryShare(*Arguments.Recovery);
    }
    if (FromInput)
        return SplitStandardInput(PieceSize, PieceCount, Dir, Arguments);

    // The engine says what is wrong with a file it cannot split.
    const std::int64_t Size = fs::IsRegularFile(FileName) ? fs::FileLength(FileName) : -1;
    if (Size >= 0 && PieceCount > 0)
        PieceSize = PieceSizeForCount(FileName, Size, PieceCount);
    if (Size > PieceSize)
        RequireForceForRunaway(CeilDiv(Size, PieceSize), true, Arguments);
    // A missing input is the split's to report.
    if (Size >= 0 && PieceSize > 0)
        RequireFittingPieces(Dir.empty() ? fs::ExtractFilePath(FileName) : Dir, Size, PieceSize);
    if (Size > 0 && PieceCount == 1 && Recovery == 0) {
        // One piece of the whole file, which a split by size refuses as no split at all.
        fs::File Input = fs::File::OpenRead(FileName);
        fs::Stream Source = fs::Stream::Of(Input);
        SplitStreamInto(Source, Dir.empty() ? fs::ExtractFilePath(FileName) : Dir,
                        fs::ExtractFileName(FileName), Size, Size, Arguments);
        if (Input.Length() != Size || !Input.IsStillAt(FileName))
            throw EFileError(parvane::ChangedInputMessage(FileName, "split"));
        return ExitSuccess;
    }
    TFileSplitter Splitter;
    Splitter.FileName = FileName;
    Splitter.PieceSize = PieceSize > 0 ? PieceSize : 1;
    Splitter.WriteChecksums = !Arguments.NoChecksum;
    Splitter.RecoveryPercent = Recovery;
    Splitter.SetOutputDir(Dir);
    RemoveStalePieces(FindStalePieces(FileName, Splitter.OutputDir, Splitter.PieceSize));

    TProgressLine Line(QCoreApplication::translate("Engine", parvane::SplitCountText).toStdString());
    Run(Splitter, Line, [&] { Splitter.Split(); });
    if (Splitter.RecoveryPlan.RecoverySlices > 0)
        Print(stdout, EngineTr(parvane::RecoverySummaryText(Recovery, Splitter.RecoveryPlan.WholePieces)) + "\n");
    return ExitSuccess;
}

// Rebuilds what recovery data beside the set that File names can rebuild, naming each piece on
// standard error; false when the set has no recovery data or nothing was rebuilt.
bool RepairFromRecovery(const std::string& File)
{
    if (parvane::FindRecoveryFiles(File).empty())
        return false;
    TProgressLine Line(QCoreApplication::translate("Engine", parvane::RepairCountText).toStdString());
    TFileSplitter Splitter;
    std::vector<std::string> Rebuilt;
    Run(Splitter, Line, [&] { Rebuilt = Splitter.Repair(File); });
    for (const std::string& Piece : Rebuilt)
        Report(parvane::RebuiltPieceMessage(fs::ExtractFileName(Piece)));
    return !Rebuilt.empty();
}

// `repair SET`: the set's damaged and missing pieces rebuilt from its recovery data.
int Repair(const TArguments& Arguments)
{
    RequireFileCount(Arguments, 1, 1);
    const std::string& File = Arguments.Files.front();
    if (parvane::FindRecoveryFiles(File).empty())
        throw EFileError(parvane::NoRecoveryDataMessage(File));
    if (!RepairFromRecovery(File))
        Print(stdout, EngineTr(parvane::NothingToRepairText) + "\n");
    return ExitSuccess;
}

// The joined file's name when --output gives none, or gives a folder.
std::string OutputName(const std::string& First)
{
    std::string Name = DefaultOutputName(First);
    if (Name.empty())
        throw EFileError(Tr(PARVANE_TEXT("CommandLine", "No name for the joined file follows from '%1'; give one with --output."),
                            {fs::ExtractFileName(First)}));
    return Name;
}

// `join SET --output -`: the joined bytes to standard output, each checked piece checked
// before it goes out.
int JoinToStandardOutput(const std::vector<std::string>& Files, const std::string& ChecksumFile,
                         const TArguments& Arguments)
{
    const TJoinCheck Check = CheckJoin({}, Files, ChecksumFile);
    if (Check.SetProblem && !Arguments.Concat)
        throw EFileError(Tr(PARVANE_TEXT("CommandLine", "%1 Add --concat to join the files as listed."),
                            {EngineTr(Check.SetProblem->Message)}));
    fs::Stream Output = fs::Stream::StandardOutput();
    TStreamJoin Join;
    Join.Cancelled = Interrupted;
    if (!JoinToStream(Files, PlanJoinChecks(Files, ChecksumFile), Output, Join))
        throw TInterrupted();
    return ExitSuccess;
}

int JoinOnce(const TArguments& Arguments);

// A join of a set with a damaged or missing piece rebuilds it from the set's recovery data,
// where there is enough, and joins again.
int Join(const TArguments& Arguments)
{
    RequireFileCount(Arguments, 1, Arguments.Files.size());
    try {
        return JoinOnce(Arguments);
    } catch (const EFileError&) {
        if (Arguments.Concat || parvane::FindRecoveryFiles(Arguments.Files.front()).empty())
            throw;
        const std::exception_ptr JoinError = std::current_exception();
        const std::string Kept = GKeptPart;
        bool Rebuilt = false;
        try {
            Rebuilt = RepairFromRecovery(Arguments.Files.front());
        } catch (const EFileError& RepairError) {
            // Too little recovery data: why the join failed, and then why it stays so.
            Report(RepairError.what());
            GKeptPart = Kept;
            std::rethrow_exception(JoinError);
        }
        GKeptPart = Kept;
        if (!Rebuilt)
            std::rethrow_exception(JoinError);
        // What the failed join kept is of no use once the set is whole again.
        if (!Kept.empty() && fs::FileExists(Kept))
            fs::RemoveFile(Kept);
        GKeptPart.clear();
        return JoinOnce(Arguments);
    }
}

int JoinOnce(const TArguments& Arguments)
{
    // One file stands for its whole set, unless the files are to be joined as listed.
    const TPieceSet Set = Arguments.Files.size() == 1 && !Arguments.Concat
                              ? GatherPieceSet(Arguments.Files.front())
                              : TPieceSet{Arguments.Files, {}};
    const std::vector<std::string>& Files = Set.Pieces;
    if (Arguments.Output && *Arguments.Output == StandardStream)
        return JoinToStandardOutput(Files, Set.ChecksumFile, Arguments);

    std::string Output;
    if (!Arguments.Output)
        Output = fs::ExtractFilePath(Files.front()) + OutputName(Files.front());
    else if (fs::DirectoryExists(*Arguments.Output))
        Output = fs::IncludeTrailingPathDelimiter(*Arguments.Output) + OutputName(Files.front());
    else
        Output = *Arguments.Output;
    const std::string Dir = fs::ExtractFilePath(Output);
    if (!Dir.empty() && !fs::DirectoryExists(Dir))
        throw EFileError(parvane::MissingDirectoryMessage(Dir));
    const TJoinCheck Check = CheckJoin(Output, Files, Set.ChecksumFile);
    if (Check.SetProblem && !Arguments.Concat)
        throw EFileError(Tr(PARVANE_TEXT("CommandLine", "%1 Add --concat to join the files as listed."),
                            {EngineTr(Check.SetProblem->Message)}));
    if (Check.OutputExists && !Arguments.Force)
        throw EFileError(Tr(PARVANE_TEXT("CommandLine", "Output file '%1' already exists; add --force to replace it."),
                            {Output}));

    TProgressLine Line(QCoreApplication::translate("Engine", parvane::JoinCountText).toStdString());
    TFileSplitter Splitter;
    Splitter.VerifyChecksums = true;
    Splitter.ChecksumFile = Set.ChecksumFile;
    Splitter.JoinAsListed = Arguments.Concat;
    Run(Splitter, Line, [&] { Splitter.Join(Output, Files); });
    return ExitSuccess;
}

const char* CheckWord(TPieceCheck Check)
{
    switch (Check) {
    case TPieceCheck::Ok: return "OK";
    case TPieceCheck::Failed: return "FAILED";
    case TPieceCheck::Missing: return "MISSING";
    case TPieceCheck::NotRegular: return "FAILED open or read";
    }
    return "?";
}

bool IsRecoveryFileName(const std::string& Path)
{
    return Path.size() > 5 && Path.compare(Path.size() - 5, 5, ".par2") == 0;
}

// The checksum file that Path names: Path itself, or for a piece or a .par2 file its set's
// checksum file beside it.
std::string ChecksumFileToVerify(const std::string& Path)
{
    if (IsRecoveryFileName(Path)) {
        const std::vector<std::string> Pieces = parvane::RecoveryPieces(Path);
        if (Pieces.empty())
            throw EFileError(parvane::NoRecoveryDataMessage(Path));
        const std::string Found = ChecksumFileForJoin({Pieces.front()});
        return Found.empty() ? std::string() : Found;
    }
    if (IsChecksumFileName(Path) || !IsPieceName(Path))
        return Path;
    std::string Found = ChecksumFileForJoin({Path});
    if (Found.empty())
        throw EFileError(parvane::MissingChecksumFileMessage(
            ChecksumFileFor(fs::ExtractFilePath(Path), DefaultOutputName(Path)), Path));
    return Found;
}

// The set's pieces checked against its recovery data, with the progress line.
parvane::TRecoveryStatus CheckRecoveryData(const std::string& SetFile)
{
    TProgressLine Line(QCoreApplication::translate("Engine", parvane::RepairCountText).toStdString());
    TFileSplitter Splitter;
    parvane::TRecoveryStatus Status;
    Run(Splitter, Line, [&] { Status = Splitter.CheckRecovery(SetFile); });
    return Status;
}

// What verify says after its lines of a damaged set: how many of the pieces that Path lists.
void ReportDamagedSet(std::size_t Bad, std::size_t Total, const std::string& Path)
{
    Report(Tr(PARVANE_TEXT("CommandLine", "%1 of %2 pieces listed in %3 are damaged or missing."),
              {std::to_string(Bad), std::to_string(Total), Quoted(Path)}));
}
// And, for a set with recovery data (Index, its .par2 file), whether it can be repaired.
void ReportRepairable(const parvane::TRecoveryStatus& Status, const std::string& Index)
{
    for (const std::string& Note : Status.NotUsed)
        Report(Note);
    Report(Status.Repairable() ? parvane::RepairableMessage(fs::ExtractFileName(Index))
           : !Status.Refusal.empty() ? Status.Refusal
                                     : parvane::NotEnoughRecoveryMessage(Status.MissingSlices, Status.RecoverySlices));
}

// A set with recovery data and no checksum file, checked by the recovery data's own checksums:
// a line per piece as for a checksum file, then whether the set can be repaired.
int VerifyByRecoveryData(const std::string& RecoveryFile)
{
    const parvane::TRecoveryStatus Status = CheckRecoveryData(RecoveryFile);
    ThrowIfInterrupted();
    for (const parvane::TRecoveryPiece& Piece : Status.Pieces) {
        const TPieceCheck Check = Piece.State == parvane::TPieceState::Good      ? TPieceCheck::Ok
                                  : Piece.State == parvane::TPieceState::Missing ? TPieceCheck::Missing
                                                                                 : TPieceCheck::Failed;
        Print(stdout, fs::ExtractFileName(Piece.Path) + ": " + CheckWord(Check) + "\n");
    }
    FlushStandardOutput();
    if (!Status.Damaged())
        return ExitSuccess;
    ReportDamagedSet(Status.DamagedPieces().size(), Status.Pieces.size(), RecoveryFile);
    const std::vector<std::string> Files = parvane::FindRecoveryFiles(RecoveryFile);
    ReportRepairable(Status, Files.empty() ? RecoveryFile : Files.front());
    return ExitFailure;
}

// Prints a line per listed piece as `xxhsum -c` does.
int Verify(const TArguments& Arguments)
{
    RequireFileCount(Arguments, 1, 1);
    const std::string Path = ChecksumFileToVerify(Arguments.Files.front());
    if (Path.empty())
        return VerifyByRecoveryData(Arguments.Files.front());
    std::size_t Bad = 0;
    const std::vector<TPieceCheckResult> Results = VerifyChecksumFile(
        Path,
        [&Bad](const TPieceCheckResult& Result) {
            Print(stdout, Result.Name + ": " + CheckWord(Result.Result) + "\n");
            FlushStandardOutput();
            if (Result.Result == TPieceCheck::NotRegular)
                Report(parvane::NotRegularPieceMessage(Result.Name));
            if (Result.Result != TPieceCheck::Ok)
                ++Bad;
            ThrowIfInterrupted();
        },
        Interrupted);
    ThrowIfInterrupted();
    if (Bad == 0)
        return ExitSuccess;
    ReportDamagedSet(Bad, Results.size(), Path);
    const std::vector<std::string> Recovery = parvane::FindRecoveryFiles(Path);
    if (!Recovery.empty())
        ReportRepairable(CheckRecoveryData(Path), Recovery.front());
    return ExitFailure;
}

int Dispatch(const TArguments& Arguments)
{
    if (Arguments.Help) {
        Print(stdout, Tr(HelpText));
        return ExitSuccess;
    }
    if (Arguments.Version) {
        Print(stdout, "parvane (Parvane) " PARVANE_VERSION "\n");
        return ExitSuccess;
    }
    CatchInterrupts();
    switch (Arguments.Command) {
    case TCommand::Split: return Split(Arguments);
    case TCommand::Join: return Join(Arguments);
    case TCommand::Verify: return Verify(Arguments);
    case TCommand::Repair: return Repair(Arguments);
    case TCommand::None: break;
    }
    // Only an option can bring us here, and a wrong one is refused while reading it.
    throw EUsageError(Tr(PARVANE_TEXT("CommandLine", "missing command")));
}

} // namespace

bool IsCommandName(std::string_view Argument)
{
    const auto Names = [Argument](const TCommandName& Command) { return Command.Name == Argument; };
    return std::any_of(std::begin(Commands), std::end(Commands), Names);
}

bool IsMisspeltCommand(std::string_view Argument)
{
    const auto IsLetter = [](char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); };
    const auto IsWordCharacter = [&](char C) {
        return IsLetter(C) || (C >= '0' && C <= '9') || C == '-' || C == '_';
    };
    return !Argument.empty() && IsLetter(Argument.front()) &&
           std::all_of(Argument.begin(), Argument.end(), IsWordCharacter) && !IsCommandName(Argument) &&
           !fs::NameExists(std::string(Argument));
}

std::vector<std::string> ProgramArguments(int argc, char* argv[])
{
#ifdef _WIN32
    // argv holds the ANSI code page's text there; the wide command line holds every name.
    (void)argc;
    (void)argv;
    std::vector<std::string> Arguments;
    const QStringList All = QCoreApplication::arguments();
    for (qsizetype I = 1; I < All.size(); ++I)
        Arguments.push_back(All[I].toStdString());
    return Arguments;
#else
    return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
#endif
}

int RunCommand(const std::vector<std::string>& Arguments)
{
    // What an operation that stopped kept is told after its message.
    const auto TellKept = [] {
        if (!GKeptPart.empty())
            Report(parvane::KeptPartMessage(GKeptPart));
    };
    try {
        const int Status = Dispatch(Parse(Arguments));
        CloseStandardOutput();
        return Status;
    } catch (const EUsageError& Error) {
        Report(Error.what());
        Print(stderr, Tr(PARVANE_TEXT("CommandLine", "Try 'parvane --help' for more information.")) + "\n");
        return ExitUsage;
    } catch (const TInterrupted&) {
        TellKept();
        return ExitInterrupted;
    } catch (const std::exception& Error) {
        Report(Error.what());
        TellKept();
        return ExitFailure;
    }
}
