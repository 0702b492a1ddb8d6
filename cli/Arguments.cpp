// SPDX-License-Identifier: GPL-3.0-or-later
#include "Arguments.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <QByteArray>
#include <QString>

#include "CliText.h"
#include "CommandLine.h"
#include "FileLayer.h"
#include "PastedPath.h"
#include "SizeArgument.h"

namespace fs = parvane::fs;

namespace cli {

namespace {

// Pairs the word typed with the command it selects.
struct TCommandName
{
    std::string_view Name;
    TCommand Command;
};
// Parse and IsCommandName both read this table, so a command added here is known to the parser and
// to the choice between command line and window alike.
constexpr TCommandName Commands[] = {{"split", TCommand::Split},
                                     {"join", TCommand::Join},
                                     {"verify", TCommand::Verify},
                                     {"repair", TCommand::Repair}};

// One value for each meaning, not for each spelling: --size and -b share Size.
enum class TOptionId {
    Size,
    Pieces,
    Name,
    Output,
    NoChecksum,
    Sha256,
    Recovery,
    JoinHelpers,
    Force,
    Concat,
    NoRepairInPlace,
    Json,
    Resume,
    Memory,
    Help,
    Version
};

// Gives each command a bit of its own: None is 1, Split 2, Join 4, Verify 8, Repair 16. No rule
// below holds the bit of None.
constexpr unsigned Bit(TCommand Command)
{
    return 1U << static_cast<unsigned>(Command);
}

// One spelling of an option, with what Parse must know to accept it and to find its value.
struct TOptionRule
{
    std::string_view Name;
    TOptionId Id;
    bool TakesValue;
    // The commands it goes with, as bits; 0 for the options that go with any command or none.
    unsigned For;
};
// Names are matched whole, dashes included, so an abbreviation such as --siz is not recognized. A
// new spelling needs only a row here; a new meaning also needs a TOptionId and a case in Store.
constexpr TOptionRule Options[] = {
    {"--size", TOptionId::Size, true, Bit(TCommand::Split)},
    {"-b", TOptionId::Size, true, Bit(TCommand::Split)},
    {"--pieces", TOptionId::Pieces, true, Bit(TCommand::Split)},
    {"-n", TOptionId::Pieces, true, Bit(TCommand::Split)},
    {"--name", TOptionId::Name, true, Bit(TCommand::Split)},
    {"--output", TOptionId::Output, true, Bit(TCommand::Split) | Bit(TCommand::Join)},
    {"--no-checksum", TOptionId::NoChecksum, false, Bit(TCommand::Split)},
    {"--sha256", TOptionId::Sha256, false, Bit(TCommand::Split)},
    {"--recovery", TOptionId::Recovery, true, Bit(TCommand::Split)},
    {"--join-helpers", TOptionId::JoinHelpers, false, Bit(TCommand::Split)},
    {"--memory", TOptionId::Memory, true,
     Bit(TCommand::Split) | Bit(TCommand::Join) | Bit(TCommand::Repair)},
    {"--force", TOptionId::Force, false, Bit(TCommand::Split) | Bit(TCommand::Join)},
    {"--concat", TOptionId::Concat, false, Bit(TCommand::Join)},
    {"--no-repair-in-place", TOptionId::NoRepairInPlace, false, Bit(TCommand::Join)},
    {"--json", TOptionId::Json, false, Bit(TCommand::Verify)},
    {"--resume", TOptionId::Resume, false, Bit(TCommand::Split) | Bit(TCommand::Join)},
    {"--help", TOptionId::Help, false, 0},
    {"-h", TOptionId::Help, false, 0},
    {"--version", TOptionId::Version, false, 0},
};

// Parse has already checked the option against its rule. Text options are overwritten, which is
// how a later one wins; the switches ignore Value, which is empty for them.
void Store(TArguments& Into, const TOptionRule& Option, std::string Value)
{
    switch (Option.Id) {
    case TOptionId::Size:
        Into.Size = std::move(Value);
        break;
    case TOptionId::Pieces:
        Into.Pieces = std::move(Value);
        break;
    case TOptionId::Name:
        Into.Name = std::move(Value);
        break;
    case TOptionId::Output:
        Into.Output = std::move(Value);
        break;
    case TOptionId::NoChecksum:
        Into.NoChecksum = true;
        break;
    case TOptionId::Sha256:
        Into.Sha256 = true;
        break;
    case TOptionId::Recovery:
        Into.Recovery = std::move(Value);
        break;
    case TOptionId::JoinHelpers:
        Into.JoinHelpers = true;
        break;
    case TOptionId::Memory:
        Into.Memory = std::move(Value);
        break;
    case TOptionId::Force:
        Into.Force = true;
        break;
    case TOptionId::Concat:
        Into.Concat = true;
        break;
    case TOptionId::NoRepairInPlace:
        Into.NoRepairInPlace = true;
        break;
    case TOptionId::Json:
        Into.Json = true;
        break;
    case TOptionId::Resume:
        Into.Resume = true;
        break;
    case TOptionId::Help:
        Into.Help = true;
        break;
    case TOptionId::Version:
        Into.Version = true;
        break;
    }
}

// A file argument as the user meant it. A path pasted into a shell can keep what the shell did not
// take away: quotes inside other quotes, a file:// URI, a line break after it. An argument that
// names nothing as given but names a file or folder once read as the window reads a pasted path
// is taken so; one that names something as given is always taken as given, since a name may
// really end in a space or hold quotes.
std::string MeantPath(const std::string& Argument)
{
    // The argument as given is tried first, and "-" is kept without asking the file system, as it
    // stands for a standard stream.
    if (Argument == StandardStream || fs::NameExists(Argument))
        return Argument;
    const QByteArray Bytes = QByteArray::fromStdString(Argument);
    // Invalid bytes turn into replacement characters here, so converting back and comparing shows
    // whether the argument was UTF-8.
    const QString Text = QString::fromUtf8(Bytes);
    // Bytes that are not UTF-8 are a name of the system's, never pasted text.
    if (Text.toUtf8() != Bytes)
        return Argument;
    const std::string Cleaned = PastedPath(Text).toStdString();
    // The cleaned path is used only if it exists. Otherwise the argument stays as typed, so that
    // later messages show the user's own words and a name yet to be created is not altered.
    return !Cleaned.empty() && Cleaned != Argument && fs::NameExists(Cleaned) ? Cleaned : Argument;
}

} // namespace

TArguments Parse(const std::vector<std::string>& Arguments)
{
    TArguments Result;
    std::size_t Next = 0;
    if (!Arguments.empty())
        for (const TCommandName& Command : Commands)
            if (Arguments.front() == Command.Name) {
                // With a command found, reading starts after it; without one Next stays 0 and the
                // first argument is read as an option or a file.
                Result.Command = Command.Command;
                Result.CommandName = Command.Name;
                Next = 1;
            }

    // A misspelt command is said to be one, unless the help or the version is asked for anyway.
    const auto AsksForHelp = [](const std::string& Argument) {
        return Argument == "--help" || Argument == "-h" || Argument == "--version";
    };
    // This comes before the options are read, so that "splt --size 5M" is reported as an unknown
    // command and not as an option lacking one.
    if (Result.Command == TCommand::None && !Arguments.empty() && IsMisspeltCommand(Arguments.front()) &&
        std::none_of(Arguments.begin(), Arguments.end(), AsksForHelp))
        throw EUsageError(Tr(PARVANE_TEXT("CommandLine", "unknown command %1; the commands are split, "
                                                         "join, verify and repair"),
                             {Quoted(Arguments.front())}));

    bool OptionsEnded = false;
    while (Next < Arguments.size()) {
        const std::string& Argument = Arguments[Next++];
        // The tests for an empty argument and for "-" come first, so the code below can rely on a
        // dash and at least one more character. Both count as files, as does everything after
        // "--".
        if (OptionsEnded || Argument == "-" || Argument.empty() || Argument.front() != '-') {
            Result.Files.push_back(MeantPath(Argument));
            continue;
        }
        if (Argument == "--") {
            // Only the first "--" gets here; later ones are taken as files by the test above.
            OptionsEnded = true;
            continue;
        }
        // A short option's value may follow its letter at once.
        const bool Short = Argument[1] != '-';
        // Equals is where the name ends. "--size=100M" gives 6, so the name is "--size" and the
        // value starts at 7, past the sign. "-b100M" gives 2, and the value starts right there;
        // "-b=5" therefore has the value "=5". With npos the argument is all name.
        const std::size_t Equals = Short ? (Argument.size() > 2 ? 2 : std::string::npos)
                                         : Argument.find('=');
        const std::string_view Name = std::string_view(Argument).substr(0, Equals);
        const auto Option = std::find_if(std::begin(Options), std::end(Options),
                                         [&](const TOptionRule& Rule) { return Rule.Name == Name; });
        if (Option == std::end(Options))
            throw EUsageError(
                Tr(PARVANE_TEXT("CommandLine", "unrecognized option %1"), {Quoted(Argument)}));
        // For --json the mask is 8 and split's bit is 2, so the two share no bit and the option is
        // refused. Without a command the bit is 1, which no mask holds, hence the separate
        // message. A mask of 0 skips the test.
        if (Option->For != 0 && (Option->For & Bit(Result.Command)) == 0)
            throw EUsageError(Result.Command == TCommand::None
                                  ? Tr(PARVANE_TEXT("CommandLine", "option %1 needs a command: split, "
                                                                   "join, verify or repair"),
                                       {Quoted(Name)})
                                  : Tr(PARVANE_TEXT("CommandLine", "option %1 does not go with %2"),
                                       {Quoted(Name), Result.CommandName}));
        std::string Value;
        // An attached value is preferred, even an empty one as in "--name=". Otherwise the next
        // argument is consumed whatever it looks like, so "--name --force" names the pieces
        // "--force" and does not set Force.
        if (Option->TakesValue) {
            if (Equals != std::string::npos)
                Value = Argument.substr(Short ? Equals : Equals + 1);
            else if (Next < Arguments.size())
                Value = Arguments[Next++];
            else
                throw EUsageError(
                    Tr(PARVANE_TEXT("CommandLine", "option %1 requires an argument"), {Quoted(Name)}));
        } else if (Equals != std::string::npos) {
            // A switch with letters attached ends here too: "-hx" is read as -h with the value
            // "x".
            throw EUsageError(
                Tr(PARVANE_TEXT("CommandLine", "option %1 doesn't allow an argument"), {Quoted(Name)}));
        }
        Store(Result, *Option, std::move(Value));
    }
    return Result;
}

// The size is parsed only when this is called, so Parse itself accepts a --memory value that is no
// size.
std::int64_t MemoryBudget(const TArguments& Arguments)
{
    if (!Arguments.Memory)
        return 0;
    const TSizeArgument Size = ParseSizeArgument(*Arguments.Memory);
    if (!Size.Error.empty())
        throw EUsageError(Size.Error);
    return Size.Bytes;
}

// Both bounds are inclusive.
void RequireFileCount(const TArguments& Arguments, std::size_t Least, std::size_t Most)
{
    if (Arguments.Files.size() < Least)
        throw EUsageError(
            Tr(PARVANE_TEXT("CommandLine", "missing FILE after %1"), {Quoted(Arguments.CommandName)}));
    // Files[Most] is the first file too many; it exists because the count is greater than Most.
    if (Arguments.Files.size() > Most)
        throw EUsageError(
            Tr(PARVANE_TEXT("CommandLine", "extra operand %1"), {Quoted(Arguments.Files[Most])}));
}

} // namespace cli

// The match is exact and case-sensitive: "Split" is not a command name.
bool IsCommandName(std::string_view Argument)
{
    const auto Names = [Argument](const cli::TCommandName& Command) { return Command.Name == Argument; };
    return std::any_of(std::begin(cli::Commands), std::end(cli::Commands), Names);
}

// A single plain word that starts with a letter, is no command and names nothing on disk is taken
// for a mistyped command. "splt" is one; "film.mkv" is not, because of its dot, nor is "./splt".
bool IsMisspeltCommand(std::string_view Argument)
{
    // Plain ASCII ranges keep the answer the same in every locale.
    const auto IsLetter = [](char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); };
    const auto IsWordCharacter = [&](char C) {
        return IsLetter(C) || (C >= '0' && C <= '9') || C == '-' || C == '_';
    };
    // The file system is asked last, only for a word that passed the other tests. The answer thus
    // depends on the current folder: a file named "splt" there makes the word a file.
    return !Argument.empty() && IsLetter(Argument.front()) &&
           std::all_of(Argument.begin(), Argument.end(), IsWordCharacter) && !IsCommandName(Argument) &&
           !fs::NameExists(std::string(Argument));
}
