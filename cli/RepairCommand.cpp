// SPDX-License-Identifier: GPL-3.0-or-later
// `parvane repair`: a set's damaged and missing pieces rebuilt from its recovery data.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "CliText.h"
#include "CommandLine.h"
#include "Commands.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "Messages.h"
#include "Operation.h"
#include "Output.h"
#include "ProgressLine.h"
#include "Recovery.h"

namespace fs = parvane::fs;

namespace cli {

// Runs the engine's Repair under a progress line and reports each rebuilt piece by its file name.
// RepairFromRecovery returns false both when no recovery files are found and when nothing was
// rebuilt. RepairCommand must tell these apart, so it looks for the files first and throws when
// there are none; a false after that means there was nothing to repair, which still exits with
// success.
bool RepairFromRecovery(TFileSplitter& Splitter, const std::string& File)
{
    if (parvane::FindRecoveryFiles(File).empty())
        return false;
    TProgressLine Line(QCoreApplication::translate("Engine", parvane::RepairCountText).toStdString());
    std::vector<std::string> Rebuilt;
    Run(Splitter, Line, [&] { Rebuilt = Splitter.Repair(File); });
    for (const std::string& Piece : Rebuilt)
        Report(Splitter.RebuildInto ? parvane::RebuiltForJoinMessage(fs::ExtractFileName(Piece))
                                    : parvane::RebuiltPieceMessage(fs::ExtractFileName(Piece)));
    return !Rebuilt.empty();
}

int RepairCommand(const TArguments& Arguments)
{
    RequireFileCount(Arguments, 1, 1);
    const std::string& File = Arguments.Files.front();
    const std::int64_t Memory = MemoryBudget(Arguments);
    if (parvane::FindRecoveryFiles(File).empty())
        throw EFileError(parvane::NoRecoveryDataMessage(File));
    TFileSplitter Splitter;
    // Set before RepairFromRecovery, which starts the repair on this same Splitter.
    Splitter.RecoveryMemory = Memory;
    if (!RepairFromRecovery(Splitter, File))
        Print(stdout, EngineTr(parvane::TMessage(parvane::NothingToRepairText)) + "\n");
    return ExitSuccess;
}

} // namespace cli
