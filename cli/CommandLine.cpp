// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>

#include <QCoreApplication>

#include "FileLayer.h"
#include "FileSplitter.h"
#include "PieceSet.h"
#include "ProgressLine.h"
#include "SizeArgument.h"

namespace fs = parvane::fs;

namespace {

constexpr std::string_view ProgramName = "parvane";

constexpr std::string_view HelpText = R"(Usage: parvane [FILE]...
  or:  parvane split FILE --size=SIZE [--output=DIR] [--no-checksum]
  or:  parvane join FILE... [--output=PATH] [--force]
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

Options:
      --size=SIZE      (split) the size of every piece but the last
      --output=DIR     (split) write the pieces into the folder DIR
      --output=PATH    (join) write the joined file to PATH, or into PATH when
                       it is a folder
      --no-checksum    (split) write no checksum file
      --force          (join) replace an output file that already exists
      --help           display this help and exit
      --version        output version information and exit

SIZE is a number, with a fraction after '.' if wanted, and an optional unit B,
KB, MB or GB in any case (1, 1024, 1024^2 or 1024^3 bytes): --size=100MB is
104,857,600 bytes, --size=1.5KB is 1,536 bytes.

A split removes the pieces that an earlier split under the same name left beyond
the new count, and names each of them. A join checks every piece against the
set's checksum file when there is one, and stops at a damaged or missing piece.
The checksum file also works with 'xxhsum -c'.

While a split or a join runs on a terminal, its progress is shown on standard
error. Ctrl+C cancels it like the window's Cancel button.

Exit status:
 0    if all went well,
 1    if the operation failed or a piece did not check,
 2    if the command line was wrong,
 130  if the operation was cancelled by an interrupt (SIGINT or SIGTERM).
)";

// A command line that asks for nothing this program does; the message says what is wrong.
class EUsageError : public std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A command cut short by SIGINT or SIGTERM.
struct TInterrupted
{
};

volatile std::sig_atomic_t GInterrupted = 0;

extern "C" void OnInterrupt(int)
{
    GInterrupted = 1;
}

// An interrupt asks the running operation to stop, as the Cancel button does; the operation
// sees the request at its next event.
void CatchInterrupts()
{
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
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

enum class TOptionId { Size, Output, NoChecksum, Force, Help, Version };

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
    {"--output", TOptionId::Output, true, Bit(TCommand::Split) | Bit(TCommand::Join)},
    {"--no-checksum", TOptionId::NoChecksum, false, Bit(TCommand::Split)},
    {"--force", TOptionId::Force, false, Bit(TCommand::Join)},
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
    case TOptionId::Help: Into.Help = true; break;
    case TOptionId::Version: Into.Version = true; break;
    }
}

// Reads the command, its options and its files, in GNU style: options anywhere after the
// command, as --name=value or --name value, and everything after "--" a file. A later option
// of the same name wins.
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
        const std::size_t Equals = Argument.find('=');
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
                Value = Argument.substr(Equals + 1);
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

// The window's refusal of a folder that is not there.
std::string MissingDirectoryMessage(const std::string& Dir)
{
    return "Output directory '" + Dir + "' does not exist";
}

void RequireFileCount(const TArguments& Arguments, std::size_t Least, std::size_t Most)
{
    if (Arguments.Files.size() < Least)
        throw EUsageError("missing FILE after " + Quoted(Arguments.CommandName));
    if (Arguments.Files.size() > Most)
        throw EUsageError("extra operand " + Quoted(Arguments.Files[Most]));
}

std::int64_t FileLength(const std::string& Path)
{
    std::error_code Error;
    const auto Length = std::filesystem::file_size(std::filesystem::path(Path), Error);
    return Error ? 0 : static_cast<std::int64_t>(Length);
}

// Runs the operation with the progress line and the interrupts hooked to the splitter.
void Run(TFileSplitter& Splitter, TProgressLine& Line, const std::function<void()>& Operation)
{
    Splitter.OnPiece = [&Line](TFileSplitter& Sender, std::int32_t Number, std::int32_t Count,
                               const std::string&) {
        Line.Piece(Number, Count);
        if (Interrupted())
            Sender.Cancelled = true;
    };
    Splitter.OnProgress = [&Line](TFileSplitter& Sender, std::uint16_t Percent) {
        Line.Progress(Percent);
        if (Interrupted())
            Sender.Cancelled = true;
    };
    ThrowIfInterrupted();
    Operation();
    ThrowIfInterrupted();
}

int Split(const TArguments& Arguments)
{
    RequireFileCount(Arguments, 1, 1);
    if (!Arguments.Size)
        throw EUsageError("option '--size' is required for split");
    const std::optional<std::int64_t> Size = ParseSizeArgument(*Arguments.Size);
    if (!Size)
        throw EUsageError("invalid size " + Quoted(*Arguments.Size) +
                          ": give a positive number of bytes, optionally with B, KB, MB or GB");
    const std::string& FileName = Arguments.Files.front();

    TFileSplitter Splitter;
    Splitter.FileName = FileName;
    Splitter.PieceSize = *Size;
    Splitter.WriteChecksums = !Arguments.NoChecksum;
    if (Arguments.Output) {
        if (!fs::DirectoryExists(*Arguments.Output))
            throw EFileError(MissingDirectoryMessage(*Arguments.Output));
        Splitter.SetOutputDir(*Arguments.Output);
    }

    // The window asks whether to remove them; a script cannot be asked, so they go, each named.
    for (const std::string& Stale : FindStalePieces(FileName, Splitter.OutputDir, *Size)) {
        RemoveFiles({Stale});
        Report("removed " + Quoted(Stale) + ", a piece left by an earlier split");
    }

    const std::int64_t Length = FileLength(FileName);
    TProgressLine Line("Creating piece %1 of %2", [Length, Size](std::int32_t Number) {
        return std::min(Length, (Number - 1) * *Size);
    });
    Run(Splitter, Line, [&] { Splitter.Split(); });
    return ExitSuccess;
}

// The joined file's default name: the first file's name without its last extension
// (movie.avi.001 gives movie.avi).
std::string DefaultOutputName(const std::string& First)
{
    const std::string Name = fs::ExtractFileName(First);
    const std::size_t Dot = Name.rfind('.');
    return Dot == std::string::npos ? Name : Name.substr(0, Dot);
}

int Join(const TArguments& Arguments)
{
    RequireFileCount(Arguments, 1, Arguments.Files.size());
    const std::vector<std::string> Files = Arguments.Files.size() == 1
                                               ? GatherPieceSet(Arguments.Files.front()).Pieces
                                               : Arguments.Files;
    CheckJoinInputs(Files);

    std::string Output = fs::ExtractFilePath(Files.front()) + DefaultOutputName(Files.front());
    if (Arguments.Output)
        Output = fs::DirectoryExists(*Arguments.Output)
                     ? fs::IncludeTrailingPathDelimiter(*Arguments.Output) +
                           DefaultOutputName(Files.front())
                     : *Arguments.Output;
    const std::string Dir = fs::ExtractFilePath(Output);
    if (!Dir.empty() && !fs::DirectoryExists(Dir))
        throw EFileError(MissingDirectoryMessage(Dir));
    if (!Arguments.Force && fs::FileExists(Output))
        throw EFileError("Output file '" + Output +
                         "' already exists; add --force to replace it.");

    std::vector<std::int64_t> Offsets{0};
    for (const std::string& File : Files)
        Offsets.push_back(Offsets.back() + FileLength(File));
    TProgressLine Line("Joining piece %1 of %2", [&Offsets](std::int32_t Number) {
        return Offsets.at(static_cast<std::size_t>(Number - 1));
    });

    TFileSplitter Splitter;
    Splitter.VerifyChecksums = true;
    Run(Splitter, Line, [&] { Splitter.Join(Output, Files); });
    return ExitSuccess;
}

const char* CheckWord(TPieceCheck Check)
{
    switch (Check) {
    case TPieceCheck::Ok: return "OK";
    case TPieceCheck::Failed: return "FAILED";
    case TPieceCheck::Missing: return "MISSING";
    }
    return "?";
}

// Prints a line per listed piece as `xxhsum -c` does.
int Verify(const TArguments& Arguments)
{
    RequireFileCount(Arguments, 1, 1);
    const std::string& Path = Arguments.Files.front();
    std::size_t Bad = 0;
    const std::vector<TPieceCheckResult> Results =
        VerifyChecksumFile(Path, [&Bad](const TPieceCheckResult& Result) {
            Print(stdout, Result.Name + ": " + CheckWord(Result.Result) + "\n");
            std::fflush(stdout);
            if (Result.Result != TPieceCheck::Ok)
                ++Bad;
            ThrowIfInterrupted();
        });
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
    try {
        return Dispatch(Parse(Arguments));
    } catch (const EUsageError& Error) {
        Report(Error.what());
        Print(stderr, "Try 'parvane --help' for more information.\n");
        return ExitUsage;
    } catch (const TInterrupted&) {
        return ExitInterrupted;
    } catch (const std::exception& Error) {
        Report(Error.what());
        return ExitFailure;
    }
}
