// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>

#include <QCoreApplication>

#include "FileLayer.h"
#include "FileSplitter.h"
#include "Messages.h"
#include "PieceNames.h"
#include "PieceSet.h"
#include "ProgressLine.h"
#include "SizeArgument.h"
#include "SizeTexts.h"
#include "SplitChecks.h"

namespace fs = parvane::fs;

namespace {

constexpr std::string_view ProgramName = "parvane";

constexpr std::string_view HelpText = R"(Usage: parvane [FILE]...
  or:  parvane split FILE --size=SIZE [--output=DIR] [--no-checksum]
  or:  parvane join FILE... [--output=PATH] [--force] [--concat]
  or:  parvane verify CHECKSUMFILE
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
  join FILE...         join the set that a first piece or a checksum file
                       starts, or several FILEs in the order given, into one
                       file named like the first piece without its number
  verify CHECKSUMFILE  check every piece that CHECKSUMFILE lists and print
                       "NAME: OK", "NAME: FAILED" or "NAME: MISSING" for each
                       (a piece that is not a regular file is not read:
                       "NAME: FAILED open or read")

Options:
  -b, --size=SIZE      (split) the size of every piece but the last
      --output=DIR     (split) write the pieces into the folder DIR
      --output=PATH    (join) write the joined file to PATH, or into PATH when
                       it is a folder
      --no-checksum    (split) write no checksum file
      --force          (join) replace an output file that already exists
      --concat         (join) join the FILEs exactly as listed, whatever they
                       are, even when they are not one whole set of pieces
      --help           display this help and exit
      --version        output version information and exit

SIZE is a whole number of bytes, or a number, with a fraction after '.' if
wanted, and a unit in any case: B (bytes); K, KiB or KB (1024 bytes); M, MiB or
MB (1024^2); G, GiB or GB (1024^3); T or TiB (1024^4). KB, MB and GB are factors
of 1024 here too, as on the window's Split page. A space may go before the unit
when the SIZE is quoted. A fraction of a byte is refused; of a larger unit,
whole bytes are taken. --size=100MB, -b 100M and --size '100 MiB' are all
104,857,600 bytes; --size=1.5K is 1,536 bytes.

A split removes the pieces that an earlier split under the same name left beyond
the new count, and names each of them. A join checks every piece against the
set's checksum file when there is one (any FILE.xxh128 given alone names the
set), and stops at a damaged or missing piece. Numbered pieces must be their
whole set in order: a gap, a piece left out, another file among them or,
without a checksum file, a piece shorter than the first before the last is
refused unless --concat is given. The checksum file also works with
'xxhsum -c'.

While a split or a join runs on a terminal, its progress is shown on standard
error. Ctrl+C cancels it like the window's Cancel button. An output takes its
name only when it is whole (and, for a join, when every piece in it has
checked): a split or join that fails or is interrupted keeps what it wrote as
NAME.part, says so, and leaves a file it was to replace as it was.

Exit status:
 0    if all went well,
 1    if the operation failed or a piece did not check,
 2    if the command line was wrong,
 130  if the operation was cancelled by an interrupt (SIGINT, SIGTERM or SIGHUP).
)";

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

enum class TCommand { None, Split, Join, Verify };

struct TCommandName
{
    std::string_view Name;
    TCommand Command;
};
constexpr TCommandName Commands[] = {
    {"split", TCommand::Split}, {"join", TCommand::Join}, {"verify", TCommand::Verify}};

enum class TOptionId { Size, Output, NoChecksum, Force, Concat, Help, Version };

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
    {"--output", TOptionId::Output, true, Bit(TCommand::Split) | Bit(TCommand::Join)},
    {"--no-checksum", TOptionId::NoChecksum, false, Bit(TCommand::Split)},
    {"--force", TOptionId::Force, false, Bit(TCommand::Join)},
    {"--concat", TOptionId::Concat, false, Bit(TCommand::Join)},
    {"--help", TOptionId::Help, false, 0},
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
    std::optional<std::string> Output;
    bool NoChecksum = false;
    bool Force = false;
    bool Concat = false;
    bool Help = false;
    bool Version = false;
};

void Store(TArguments& Into, const TOptionRule& Option, std::string Value)
{
    switch (Option.Id) {
    case TOptionId::Size: Into.Size = std::move(Value); break;
    case TOptionId::Output: Into.Output = std::move(Value); break;
    case TOptionId::NoChecksum: Into.NoChecksum = true; break;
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
            throw EUsageError("unrecognized option " + Quoted(Argument));
        if (Option->For != 0 && (Option->For & Bit(Result.Command)) == 0)
            throw EUsageError("option " + Quoted(Name) +
                              (Result.Command == TCommand::None
                                   ? std::string(" needs a command: split, join or verify")
                                   : " does not go with " + Result.CommandName));
        std::string Value;
        if (Option->TakesValue) {
            if (Equals != std::string::npos)
                Value = Argument.substr(Short ? Equals : Equals + 1);
            else if (Next < Arguments.size())
                Value = Arguments[Next++];
            else
                throw EUsageError("option " + Quoted(Name) + " requires an argument");
        } else if (Equals != std::string::npos) {
            throw EUsageError("option " + Quoted(Name) + " doesn't allow an argument");
        }
        Store(Result, *Option, std::move(Value));
    }
    return Result;
}

void Print(std::FILE* Stream, std::string_view Text)
{
    std::fwrite(Text.data(), 1, Text.size(), Stream);
}

// A message on standard error, as the window shows it in a message box.
void Report(const std::string& Message)
{
    Print(stderr, std::string(ProgramName) + ": " + Message + "\n");
}

void RequireFileCount(const TArguments& Arguments, std::size_t Least, std::size_t Most)
{
    if (Arguments.Files.size() < Least)
        throw EUsageError("missing FILE after " + Quoted(Arguments.CommandName));
    if (Arguments.Files.size() > Most)
        throw EUsageError("extra operand " + Quoted(Arguments.Files[Most]));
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
        parvane::PiecesDoNotFitMessage(ByteSizeText(PieceSize, PlainNumberStyle()), *Limit) +
        " Use --size=" + std::to_string(*Limit) + " for the largest pieces it takes.");
}

int Split(const TArguments& Arguments)
{
    RequireFileCount(Arguments, 1, 1);
    if (!Arguments.Size)
        throw EUsageError("option '--size' is required for split");
    const TSizeArgument Size = ParseSizeArgument(*Arguments.Size);
    if (!Size.Error.empty())
        throw EUsageError(Size.Error);
    const std::string& FileName = Arguments.Files.front();

    TFileSplitter Splitter;
    Splitter.FileName = FileName;
    Splitter.PieceSize = Size.Bytes;
    Splitter.WriteChecksums = !Arguments.NoChecksum;
    if (Arguments.Output) {
        if (!fs::DirectoryExists(*Arguments.Output))
            throw EFileError(parvane::MissingDirectoryMessage(*Arguments.Output));
        Splitter.SetOutputDir(*Arguments.Output);
    }
    // A missing input is the split's to report.
    if (const std::int64_t Length = fs::FileLength(FileName); Length >= 0)
        RequireFittingPieces(Splitter.OutputDir.empty() ? fs::ExtractFilePath(FileName)
                                                        : Splitter.OutputDir,
                             Length, Size.Bytes);

    // The window asks whether to remove them; a script cannot be asked, so they go, each named.
    for (const std::string& Stale : FindStalePieces(FileName, Splitter.OutputDir, Size.Bytes)) {
        RemoveFiles({Stale});
        Report("removed " + Quoted(Stale) + ", a piece left by an earlier split");
    }

    TProgressLine Line(parvane::SplitCountText);
    Run(Splitter, Line, [&] { Splitter.Split(); });
    return ExitSuccess;
}

// The joined file's name when --output gives none, or gives a folder.
std::string OutputName(const std::string& First)
{
    std::string Name = DefaultOutputName(First);
    if (Name.empty())
        throw EFileError("No name for the joined file follows from '" + fs::ExtractFileName(First) +
                         "'; give one with --output.");
    return Name;
}

int Join(const TArguments& Arguments)
{
    RequireFileCount(Arguments, 1, Arguments.Files.size());
    // One file stands for its whole set, unless the files are to be joined as listed.
    const TPieceSet Set = Arguments.Files.size() == 1 && !Arguments.Concat
                              ? GatherPieceSet(Arguments.Files.front())
                              : TPieceSet{Arguments.Files, {}};
    const std::vector<std::string>& Files = Set.Pieces;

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
        throw EFileError(Check.SetProblem->Message + " Add --concat to join the files as listed.");
    if (Check.OutputExists && !Arguments.Force)
        throw EFileError("Output file '" + Output +
                         "' already exists; add --force to replace it.");

    TProgressLine Line(parvane::JoinCountText);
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

// Prints a line per listed piece as `xxhsum -c` does.
int Verify(const TArguments& Arguments)
{
    RequireFileCount(Arguments, 1, 1);
    const std::string& Path = Arguments.Files.front();
    std::size_t Bad = 0;
    const std::vector<TPieceCheckResult> Results = VerifyChecksumFile(
        Path,
        [&Bad](const TPieceCheckResult& Result) {
            Print(stdout, Result.Name + ": " + CheckWord(Result.Result) + "\n");
            std::fflush(stdout);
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
    Report(std::to_string(Bad) + " of " + std::to_string(Results.size()) + " pieces listed in " +
           Quoted(Path) + " are damaged or missing.");
    return ExitFailure;
}

int Dispatch(const TArguments& Arguments)
{
    if (Arguments.Help) {
        Print(stdout, HelpText);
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
    case TCommand::None: break;
    }
    // Only an option can bring us here, and a wrong one is refused while reading it.
    throw EUsageError("missing command");
}

} // namespace

bool IsCommandName(std::string_view Argument)
{
    const auto Names = [Argument](const TCommandName& Command) { return Command.Name == Argument; };
    return std::any_of(std::begin(Commands), std::end(Commands), Names);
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
        return Dispatch(Parse(Arguments));
    } catch (const EUsageError& Error) {
        Report(Error.what());
        Print(stderr, "Try 'parvane --help' for more information.\n");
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
