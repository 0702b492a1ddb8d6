// SPDX-License-Identifier: GPL-3.0-or-later
// `parvane join`: a set of pieces, or files as listed, joined into one file or onto standard
// output; a set with a damaged or missing piece mended from its recovery data first.

#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>

#include "CliText.h"
#include "CommandLine.h"
#include "Commands.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "Interrupts.h"
#include "JoinWithRepair.h"
#include "Messages.h"
#include "Operation.h"
#include "Output.h"
#include "PieceNames.h"
#include "PieceSet.h"
#include "ProgressLine.h"
#include "SpaceCheck.h"
#include "StreamSplitter.h"
#include "Streams.h"

namespace fs = parvane::fs;

namespace cli {

namespace {

// The joined file's name when --output gives none, or gives a folder.
std::string OutputName(const std::string& First)
{
    std::string Name = DefaultOutputName(First);
    if (Name.empty())
        throw EFileError(Tr(PARVANE_TEXT("CommandLine", "No name for the joined file follows from '%1'; "
                                                        "give one with --output."),
                            {fs::ExtractFileName(First)}));
    return Name;
}

// `join SET --output -`: the joined bytes to standard output, each checked piece checked
// before it goes out.
int JoinToStandardOutput(const TPieceSet& Set, const TArguments& Arguments)
{
    const std::vector<std::string>& Files = Set.Pieces;
    const std::string& ChecksumFile = Set.ChecksumFile;
    // Bytes that went out cannot be taken back: every input is opened before the first.
    const TJoinCheck Check = CheckJoin({}, Set, {}, TInputOpens::Now);
    if (Check.SetProblem && !Arguments.Concat)
        throw EFileError(Tr(PARVANE_TEXT("CommandLine", "%1 Add --concat to join the files as listed."),
                            {EngineTr(Check.SetProblem->Message)}));
    fs::Stream Output = fs::Stream::StandardOutput();
    TStreamJoin Join;
    Join.Cancelled = Interrupted;
    const TJoinChecks Checks = Check.Checks ? *Check.Checks : PlanJoinChecks(Files, ChecksumFile);
    if (!JoinToStream(Files, Checks, Output, Join))
        throw TInterrupted();
    Report(JoinEndMessage(Checks));
    return ExitSuccess;
}

// The joined file's path for a join whose first file is First.
std::string OutputPathFor(const TArguments& Arguments, const std::string& First)
{
    if (!Arguments.Output)
        return fs::ExtractFilePath(First) + OutputName(First);
    if (fs::DirectoryExists(*Arguments.Output))
        return fs::IncludeTrailingPathDelimiter(*Arguments.Output) + OutputName(First);
    return *Arguments.Output;
}

// One join of the files that Arguments name, with Splitter when it goes to a file; OutputPath
// hears the joined file's path once it is known.
int JoinOnce(TFileSplitter& Splitter, const TArguments& Arguments, std::string& OutputPath)
{
    const bool ToStandardOutput = Arguments.Output && *Arguments.Output == StandardStream;
    // One file stands for its whole set, unless the files are to be joined as listed. Pieces
    // rebuilt beside the output count as there.
    TPieceSet Set{Arguments.Files, {}, {}, {}};
    if (Arguments.Files.size() == 1 && !Arguments.Concat) {
        try {
            Set = GatherPieceSet(Arguments.Files.front(), parvane::RebuiltStandIns(Splitter));
        } catch (const EPieceError&) {
            // A piece is missing: where the joined file goes follows from the file given (the
            // set's name is the same), for a rebuild beside it.
            if (!ToStandardOutput)
                try {
                    OutputPath = OutputPathFor(Arguments, Arguments.Files.front());
                } catch (const std::exception&) {
                    OutputPath.clear();
                }
            throw;
        }
    }
    const std::vector<std::string>& Files = Set.Pieces;
    if (ToStandardOutput)
        return JoinToStandardOutput(Set, Arguments);

    const std::string Output = OutputPathFor(Arguments, Files.front());
    OutputPath = Output;
    const std::string Dir = fs::ExtractFilePath(Output);
    if (!Dir.empty() && !fs::DirectoryExists(Dir))
        throw EFileError(parvane::MissingDirectoryMessage(Dir));
    // The gathering's one look at each piece serves the checks and the join.
    TJoinCheck Check = CheckJoin(Output, Set, parvane::RebuiltStandIns(Splitter), TInputOpens::ByJoin);
    if (Check.SetProblem && !Arguments.Concat)
        throw EFileError(Tr(PARVANE_TEXT("CommandLine", "%1 Add --concat to join the files as listed."),
                            {EngineTr(Check.SetProblem->Message)}));
    if (Check.OutputExists && !Arguments.Force)
        throw EFileError(Tr(PARVANE_TEXT("CommandLine",
                                         "Output file '%1' already exists; add --force to replace it."),
                            {Output}));

    RequireFreeSpace(parvane::JoinSpaceNeed(Output, Files, Splitter.RebuildInto.get(), Splitter.Resume),
                     Arguments.Force);
    TProgressLine Line(QCoreApplication::translate("Engine", parvane::JoinCountText).toStdString());
    Splitter.VerifyChecksums = true;
    Splitter.ChecksumFile = Set.ChecksumFile;
    Splitter.JoinCheck = std::move(Check);
    Run(Splitter, Line, [&] { Splitter.Join(Output, Files); });
    Report(JoinEndMessage(Splitter.JoinChecks));
    return ExitSuccess;
}

} // namespace

// A join that meets a damaged or missing piece of a set rebuilds it from the set's recovery
// data, where there is enough, and joins again (JoinWithRepair.h); a join refused for what the
// command asks (an existing output, a list that is not its set, ...) is refused at once.
int JoinCommand(const TArguments& Arguments)
{
    RequireFileCount(Arguments, 1, Arguments.Files.size());
    TFileSplitter Splitter;
    Splitter.JoinAsListed = Arguments.Concat;
    Splitter.RecoveryMemory = MemoryBudget(Arguments);
    Splitter.Resume = Arguments.Resume;
    // What the join kept, as the rule leaves it, whichever step ran last.
    struct TKeptGuard
    {
        const TFileSplitter& Splitter;
        ~TKeptGuard() { GKeptPart = Splitter.KeptPart; }
    } const KeptGuard{Splitter};
    int Status = ExitSuccess;
    std::string OutputPath;
    parvane::TJoinRepairSteps Steps{
        [&] { Status = JoinOnce(Splitter, Arguments, OutputPath); },
        [&] {
            try {
                return RepairFromRecovery(Splitter, Arguments.Files.front());
            } catch (const EFileError& RepairError) {
                // Too little recovery data: why the set stays so, and then why the join failed.
                Report(RepairError);
                return false;
            }
        },
        // A set where it may not be written, or that is to stay as it is, is rebuilt into
        // scratch files beside the joined file, which alone gets the rebuilt bytes.
        [&] { return OutputPath; }, !Arguments.NoRepairInPlace};
    parvane::JoinWithRepair(Splitter, Arguments.Files.front(), Steps);
    return Status;
}

} // namespace cli
