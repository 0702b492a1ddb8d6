// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The commands, one file each over the one parser (Arguments.h): each takes the parsed command
// line, writes its results and messages (Output.h), and returns the exit status
// (CommandLine.h) or raises: EUsageError for a wrong command line, TInterrupted when a signal
// cancelled it, any other exception for a failure.

#include <string>

#include "Arguments.h"

class TFileSplitter;
namespace parvane {
struct TSpaceNeed;
}

namespace cli {

// `split FILE` and `split - --name=NAME`.
int SplitCommand(const TArguments& Arguments);
// `join FILE...`, to a file or to standard output.
int JoinCommand(const TArguments& Arguments);
// `verify CHECKSUMFILE|PIECE|PAR2FILE`.
int VerifyCommand(const TArguments& Arguments);
// `repair PIECE|CHECKSUMFILE|PAR2FILE`.
int RepairCommand(const TArguments& Arguments);

// Rebuilds with Splitter what recovery data beside the set that File names can rebuild, naming
// each piece on standard error; false when the set has no recovery data or nothing was rebuilt.
// For `repair`, and for a join that meets a damaged or missing piece.
bool RepairFromRecovery(TFileSplitter& Splitter, const std::string& File);

// Refuses an operation that needs more room than its output's drive has, with both figures,
// unless Force.
void RequireFreeSpace(const parvane::TSpaceNeed& Need, bool Force);

} // namespace cli
