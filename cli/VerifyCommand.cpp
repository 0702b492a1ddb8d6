// SPDX-License-Identifier: GPL-3.0-or-later
// `parvane verify`: every piece of a set checked against its checksum file, as `xxhsum -c`
// does, or against its recovery data; and whether a damaged set can be repaired.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <QCoreApplication>

#include "CliText.h"
#include "CommandLine.h"
#include "Commands.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "Interrupts.h"
#include "Messages.h"
#include "Operation.h"
#include "Output.h"
#include "PieceNames.h"
#include "PieceSet.h"
#include "ProgressLine.h"
#include "Recovery.h"

namespace fs = parvane::fs;

namespace cli {

namespace {

const char* CheckWord(TPieceCheck Check)
{
    switch (Check) {
    case TPieceCheck::Ok:
        return "OK";
    case TPieceCheck::Failed:
        return "FAILED";
    case TPieceCheck::Missing:
        return "MISSING";
    case TPieceCheck::NotRegular:
        return "FAILED open or read";
    }
    return "?";
}

bool IsRecoveryFileName(const std::string& Path)
{
    const std::string_view Extension = parvane::RecoveryExtension;
    return Path.size() > Extension.size() && Path.ends_with(Extension);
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
    for (const parvane::TMessage& Note : Status.NotUsed)
        Report(Note);
    // The hint names the index as it can be typed from here, its folder kept.
    Report(Status.Repairable() ? parvane::RepairableMessage(Index)
           : Status.Refusal
               ? *Status.Refusal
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

} // namespace

// Prints a line per listed piece as `xxhsum -c` does.
int VerifyCommand(const TArguments& Arguments)
{
    RequireFileCount(Arguments, 1, 1);
    const std::string Path = ChecksumFileToVerify(Arguments.Files.front());
    if (Path.empty())
        return VerifyByRecoveryData(Arguments.Files.front());
    std::size_t Bad = 0;
    const std::vector<TPieceCheckResult> Results = VerifyChecksumFile(
        Path,
        [&Bad](const TPieceCheckResult& Result) {
            Print(stdout, EscapedListName(Result.Name) + ": " + CheckWord(Result.Result) + "\n");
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

} // namespace cli
