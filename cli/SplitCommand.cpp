// SPDX-License-Identifier: GPL-3.0-or-later
// `parvane split`: a file, or standard input to its end, cut into pieces.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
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
#include "PieceSet.h"
#include "ProgressLine.h"
#include "SizeArgument.h"
#include "SizeTables.h"
#include "SizeTexts.h"
#include "SpaceCheck.h"
#include "SplitChecks.h"
#include "StreamSplitter.h"
#include "Streams.h"

namespace fs = parvane::fs;

namespace cli {

namespace {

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
        throw EFileError(
            Known ? Tr(PARVANE_TEXT("CommandLine", "would make %1 pieces; add --force to split anyway"),
                       {Grouped(Count)})
                  : Tr(PARVANE_TEXT("CommandLine",
                                    "would make more than %1 pieces; add --force to split anyway"),
                       {Grouped(parvane::ManyPieces)}));
}

// A --pieces argument: a whole number of pieces, 1 or more.
std::int32_t ParsePieceCount(const std::string& Text)
{
    const auto Invalid = [&Text](const char* Why) {
        return EUsageError(
            Tr(PARVANE_TEXT("CommandLine", "invalid number of pieces %1: %2"), {Quoted(Text), Tr(Why)}));
    };
    if (Text.empty() ||
        !std::all_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; }))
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
        throw EFileError(Tr(PARVANE_TEXT("CommandLine", "%1 holds %2 bytes, too few for %3 pieces of at "
                                                        "least one byte."),
                            {Quoted(Name), Grouped(Size), Grouped(Count)}));
    const std::int64_t PieceSize = CeilDiv(Size, Count);
    if (CeilDiv(Size, PieceSize) != Count)
        throw EFileError(
            Tr(PARVANE_TEXT("CommandLine", "%1 (%2 bytes) cannot be cut into %3 pieces of one size with "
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
        Report(Tr(PARVANE_TEXT("CommandLine", "removed %1, a piece left by an earlier split"),
                  {Quoted(Piece)}));
    }
}

// Splits a stream into Dir + Name.001, ...; Expected is its length when it is known before (a
// regular file), else -1, when a runaway count of pieces is asked about as they come. The split
// itself fails on a regular file that changes meanwhile.
int SplitStreamInto(parvane::fs::Stream& Input, const std::string& Dir, const std::string& Name,
                    std::int64_t PieceSize, std::int64_t Expected, const TArguments& Arguments)
{
    TStreamSplit Split;
    Split.OutputDir = Dir;
    Split.Name = Name;
    Split.PieceSize = PieceSize;
    Split.WriteChecksums = !Arguments.NoChecksum;
    Split.WriteJoinScripts = Arguments.JoinHelpers;
    Split.WriteSha256 = Arguments.Sha256;
    if (Expected < 0)
        Split.OnPiece = [&Arguments](std::int32_t Number) {
            RequireForceForRunaway(Number, false, Arguments);
        };
    Split.Cancelled = Interrupted;
    Split.OnKept = [](const std::string& Kept) { GKeptPart = Kept; };
    const TStreamSplitResult Result = SplitStream(Input, Split);
    if (Result.Cancelled)
        throw TInterrupted();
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
        throw EUsageError(Tr(PARVANE_TEXT("CommandLine", "invalid name %1: give a file name without a "
                                                         "folder; the folder goes in --output"),
                             {Quoted(Name)}));
    fs::Stream Input = fs::Stream::StandardInput();
    // A regular file has a length to count the pieces by before any is made; a pipe has not.
    const std::int64_t Size = Input.RegularLength();
    if (PieceCount > 0) {
        if (Size < 0)
            throw EFileError(
                Tr(PARVANE_TEXT("CommandLine",
                                "The size of %1 is not known before its end, so it "
                                "cannot be cut into a number of pieces; give a --size instead."),
                   {EngineTr(Input.NameArgument())}));
        PieceSize = PieceSizeForCount(Input.Name(), Size, PieceCount);
    }
    if (Size >= 0)
        RequireForceForRunaway(CeilDiv(Size, PieceSize), true, Arguments);
    RequireFittingPieces(Dir, Size, PieceSize);
    return SplitStreamInto(Input, Dir, Name, PieceSize, Size, Arguments);
}

// "10%": a whole percentage from 0 to 100; "2", "2pieces" or "2 pieces": enough for any 2
// pieces (also "1piece").
parvane::TRecoveryAsk ParseRecoveryAsk(const std::string& Text)
{
    const auto Invalid = [&Text] { return EUsageError(EngineTr(parvane::RecoveryShareMessage(Text))); };
    std::size_t Digits = 0;
    while (Digits < Text.size() && Text[Digits] >= '0' && Text[Digits] <= '9')
        ++Digits;
    if (Digits == 0 || Digits > 5)
        throw Invalid();
    const int Number = std::stoi(Text.substr(0, Digits));
    std::string Unit = Text.substr(Digits);
    if (Unit == "%") {
        if (Number > 100)
            throw Invalid();
        return {Number, 0};
    }
    if (!Unit.empty() && Unit.front() == ' ')
        Unit.erase(0, 1);
    if (Unit.empty() || Unit == "pieces" || Unit == "piece")
        return {0, Number};
    throw Invalid();
}

} // namespace

void RequireFreeSpace(const parvane::TSpaceNeed& Need, bool Force)
{
    if (Need.Enough() || Force)
        return;
    throw EFileError(Tr(PARVANE_TEXT("CommandLine", "%1 Add --force to start anyway."),
                        {EngineTr(parvane::NotEnoughSpaceMessage(
                            Need.Folder, ByteSizeText(Need.Needed, CliNumberStyle()),
                            ByteSizeText(Need.Free, CliNumberStyle())))}));
}

int SplitCommand(const TArguments& Arguments)
{
    RequireFileCount(Arguments, 1, 1);
    if (Arguments.Size && Arguments.Pieces)
        throw EUsageError(
            Tr(PARVANE_TEXT("CommandLine", "options '--size' and '--pieces' do not go together")));
    if (!Arguments.Size && !Arguments.Pieces)
        throw EUsageError(
            Tr(PARVANE_TEXT("CommandLine", "option '--size' or '--pieces' is required for split")));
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
        throw EUsageError(Tr(
            PARVANE_TEXT("CommandLine", "option '--name' is required to split standard input ('-')")));
    if (!FromInput && Arguments.Name)
        throw EUsageError(
            Tr(PARVANE_TEXT("CommandLine", "option '--name' goes only with '-' (standard input)")));

    std::string Dir;
    if (Arguments.Output) {
        if (!fs::DirectoryExists(*Arguments.Output))
            throw EFileError(parvane::MissingDirectoryMessage(*Arguments.Output));
        Dir = fs::IncludeTrailingPathDelimiter(*Arguments.Output);
    }
    parvane::TRecoveryAsk Recovery;
    if (Arguments.Recovery) {
        if (FromInput)
            throw EUsageError(Tr(PARVANE_TEXT("CommandLine", "option '--recovery' does not go with '-' "
                                                             "(standard input)")));
        Recovery = ParseRecoveryAsk(*Arguments.Recovery);
    }
    const bool WithRecovery = Recovery.Percent > 0 || Recovery.Pieces > 0;
    const std::int64_t Memory = MemoryBudget(Arguments);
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
    if (Size > 0 && PieceCount == 1 && !WithRecovery) {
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
    Splitter.RecoveryPercent = Recovery.Percent;
    Splitter.RecoveryPieces = Recovery.Pieces;
    Splitter.WriteJoinScripts = Arguments.JoinHelpers;
    Splitter.RecoveryMemory = Memory;
    Splitter.WriteSha256 = Arguments.Sha256;
    Splitter.Resume = Arguments.Resume;
    Splitter.SetOutputDir(Dir);
    // What the recovery data will cost and buy, said before any piece is written; a plan that
    // cannot be is refused as the split would refuse it.
    if (WithRecovery && Size > Splitter.PieceSize)
        Print(stdout, EngineTr(parvane::RecoverySummaryText(parvane::RecoveryPlanText(
                          parvane::PlanRecovery(FileName, Size, Splitter.PieceSize, Recovery), false,
                          CliNumberStyle()))) +
                          "\n");
    RequireFreeSpace(parvane::SplitSpaceNeed(Splitter), Arguments.Force);
    RemoveStalePieces(FindStalePieces(FileName, Splitter.OutputDir, Splitter.PieceSize));

    TProgressLine Line(QCoreApplication::translate("Engine", parvane::SplitCountText).toStdString());
    Run(Splitter, Line, [&] { Splitter.Split(); });
    if (Splitter.RecoveryPlan.RecoverySlices > 0)
        Print(stdout, EngineTr(parvane::RecoverySummaryText(
                          parvane::RecoveryPlanText(Splitter.RecoveryPlan, true, CliNumberStyle()))) +
                          "\n");
    return ExitSuccess;
}

} // namespace cli
