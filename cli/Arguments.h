// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The command line's one parser: the command, its options and its files, and which options go
// with which command. Every command reads what it needs from the TArguments it makes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// A command line that asks for nothing this program does; the message says what is wrong.
class EUsageError : public std::runtime_error
{
    using std::runtime_error::runtime_error;
};

enum class TCommand { None, Split, Join, Verify, Repair };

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
    bool Sha256 = false; // split: also NAME.sha256
    std::optional<std::string> Recovery;
    bool JoinHelpers = false;
    std::optional<std::string> Memory;
    bool Force = false;
    bool Concat = false;
    // (join) a rebuilt piece goes into the joined file only, never into the set's folder.
    bool NoRepairInPlace = false;
    bool Json = false; // verify: the result as JSON
    // (split, join) go on where an earlier split or join of the same output stopped.
    bool Resume = false;
    bool Help = false;
    bool Version = false;
};

// The name standard input and standard output go by in place of a file.
inline constexpr std::string_view StandardStream = "-";

// Reads the command, its options and its files, in GNU style: options anywhere after the
// command, as --name=value or --name value (a short one as -b value or -bvalue), and everything
// after "--" a file. A later option of the same name wins. Raises EUsageError for an unknown
// command or option, an option that does not go with the command, or a value missing or given
// where none goes.
TArguments Parse(const std::vector<std::string>& Arguments);

// The memory budget of the recovery data that --memory gives, in bytes, read as --size is; 0
// when it is not given (the engine's default). Raises EUsageError for a value that is no size.
std::int64_t MemoryBudget(const TArguments& Arguments);

// Raises EUsageError when the command has fewer than Least or more than Most files.
void RequireFileCount(const TArguments& Arguments, std::size_t Least, std::size_t Most);

} // namespace cli
