// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts the engine raises and the front ends show, each written once. The window puts
// "Error: " before a failure and turns a question into its box; the command line puts
// "parvane: " before it. Plain C++, no Qt.
//
// Each text is an English template (Text.h) marked for translation in the context "Engine"; its
// function makes the message (Message.h) of it with its arguments, which the front ends
// translate by its template. An argument that may be a standard stream's name is a TMessageArg
// (fs::Stream::NameArgument()); every other one is plain text, shown as it is in any language.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "FileTexts.h"
#include "Message.h"
#include "Text.h"

namespace parvane {

inline constexpr const char* MissingInputText =
    PARVANE_TEXT("Engine", "Input file '%1' does not exist.");
inline TMessage MissingInputMessage(const std::string& Name)
{
    return TMessage(MissingInputText, {Name});
}

inline constexpr const char* NotRegularInputText =
    PARVANE_TEXT("Engine", "Input file '%1' is not a regular file.");
inline TMessage NotRegularInputMessage(const std::string& Name)
{
    return TMessage(NotRegularInputText, {Name});
}

// A pipe or a device has no length to cut at, and reading it would take its data from whoever
// else reads it; a folder holds no bytes to cut.
inline constexpr const char* NotSplittableText =
    PARVANE_TEXT("Engine", "Input file '%1' is not a regular file, so it cannot be split.");
inline TMessage NotSplittableMessage(const std::string& Name)
{
    return TMessage(NotSplittableText, {Name});
}

inline constexpr const char* ChangedWhileSplitText =
    PARVANE_TEXT("Engine", "Input file '%1' changed while it was being split.");
inline constexpr const char* ChangedWhileJoinedText =
    PARVANE_TEXT("Engine", "Input file '%1' changed while it was being joined.");
// What: "split" or "joined".
inline TMessage ChangedInputMessage(const TMessageArg& Name, const char* What)
{
    return TMessage(std::string(What) == "split" ? ChangedWhileSplitText : ChangedWhileJoinedText,
                    {Name});
}

// An output opened over one of the inputs would destroy that input before it is read.
inline constexpr const char* SameFileText =
    PARVANE_TEXT("Engine", "Output file '%1' is the same file as input file '%2'.");
inline TMessage SameFileMessage(const TMessageArg& Output, const TMessageArg& Input)
{
    return TMessage(SameFileText, {Output, Input});
}

inline constexpr const char* MissingDirectoryText =
    PARVANE_TEXT("Engine", "Output directory '%1' does not exist");
inline TMessage MissingDirectoryMessage(const std::string& Dir)
{
    return TMessage(MissingDirectoryText, {Dir});
}

inline constexpr const char* DamagedPieceText =
    PARVANE_TEXT("Engine", "Piece '%1' is damaged: its checksum does not match '%2'.");
inline TMessage DamagedPieceMessage(const std::string& Piece, const std::string& ChecksumFile)
{
    return TMessage(DamagedPieceText, {Piece, ChecksumFile});
}

// The end of a join that went through: what it checked the files against.
inline constexpr const char* JoinCheckedText =
    PARVANE_TEXT("Engine", "Join done and checked: %1 pieces against %2, every one by its %3.");
inline constexpr const char* JoinCheckedOneText =
    PARVANE_TEXT("Engine", "Join done and checked: 1 piece against %1, by its %2.");
inline constexpr const char* JoinPartlyCheckedText =
    PARVANE_TEXT("Engine", "Join done, partly checked: %1 of %2 files against %3, each by its %4; the "
                           "others are not listed in it.");
inline constexpr const char* JoinNotCheckedText = PARVANE_TEXT(
    "Engine", "Join done, not checked: the set has no checksum file, so no piece was checked.");
inline constexpr const char* JoinNoneListedText =
    PARVANE_TEXT("Engine", "Join done, not checked: none of the %1 files is listed in %2.");
// Checked of Files were checked against ChecksumFile (its name), whose hash is HashName.
inline TMessage JoinEndMessage(std::size_t Checked, std::size_t Files, const std::string& ChecksumFile,
                               const std::string& HashName)
{
    if (ChecksumFile.empty())
        return TMessage(JoinNotCheckedText);
    if (Checked == 0)
        return TMessage(JoinNoneListedText, {std::to_string(Files), ChecksumFile});
    if (Checked < Files)
        return TMessage(JoinPartlyCheckedText,
                        {std::to_string(Checked), std::to_string(Files), ChecksumFile, HashName});
    if (Files == 1)
        return TMessage(JoinCheckedOneText, {ChecksumFile, HashName});
    return TMessage(JoinCheckedText, {std::to_string(Files), ChecksumFile, HashName});
}

inline constexpr const char* MissingPieceText = PARVANE_TEXT("Engine", "Piece '%1' is missing.");
inline TMessage MissingPieceMessage(const std::string& Piece)
{
    return TMessage(MissingPieceText, {Piece});
}

inline constexpr const char* NotRegularPieceText =
    PARVANE_TEXT("Engine", "Piece '%1' is not a regular file.");
inline TMessage NotRegularPieceMessage(const std::string& Piece)
{
    return TMessage(NotRegularPieceText, {Piece});
}

inline constexpr const char* DamagedChecksumFileText =
    PARVANE_TEXT("Engine", "Checksum file '%1' is damaged: line %2 is not a checksum and a piece name.");
inline TMessage DamagedChecksumFileMessage(const std::string& Path, std::size_t Line)
{
    return TMessage(DamagedChecksumFileText, {Path, std::to_string(Line)});
}

inline constexpr const char* MissingChecksumFileText =
    PARVANE_TEXT("Engine", "Checksum file '%1' of piece '%2' does not exist.");
inline TMessage MissingChecksumFileMessage(const std::string& Path, const std::string& Piece)
{
    return TMessage(MissingChecksumFileText, {Path, Piece});
}

inline constexpr const char* EmptyChecksumFileText =
    PARVANE_TEXT("Engine", "Checksum file '%1' lists no pieces.");
inline TMessage EmptyChecksumFileMessage(const std::string& Path)
{
    return TMessage(EmptyChecksumFileText, {Path});
}

inline constexpr const char* UnfinishedSplitText =
    PARVANE_TEXT("Engine", "The pieces are not a whole set: an earlier split of '%1' did not finish.");
inline TMessage UnfinishedSplitMessage(const std::string& Name)
{
    return TMessage(UnfinishedSplitText, {Name});
}

inline constexpr const char* ChecksumFileTooLargeText =
    PARVANE_TEXT("Engine", "Checksum file '%1' is too large to be a list of pieces.");
inline TMessage ChecksumFileTooLargeMessage(const std::string& Path)
{
    return TMessage(ChecksumFileTooLargeText, {Path});
}

// A pipe or a device might never end, or take what another reader waits for.
inline constexpr const char* NotRegularChecksumFileText =
    PARVANE_TEXT("Engine", "Checksum file '%1' is not a regular file.");
inline TMessage NotRegularChecksumFileMessage(const std::string& Path)
{
    return TMessage(NotRegularChecksumFileText, {Path});
}

// Set: the name the set's pieces are numbered after; Listed: a name the file lists that is no
// piece of that set.
inline constexpr const char* ForeignChecksumFileText =
    PARVANE_TEXT("Engine", "Checksum file '%1' is not the checksum file of '%2': it lists '%3'.");
inline TMessage ForeignChecksumFileMessage(const std::string& Path, const std::string& Set,
                                           const std::string& Listed)
{
    return TMessage(ForeignChecksumFileText, {Path, Set, Listed});
}

inline constexpr const char* NeitherPieceNorChecksumText =
    PARVANE_TEXT("Engine", "File '%1' is neither a piece nor a checksum file.");
inline TMessage NeitherPieceNorChecksumMessage(const std::string& Path)
{
    return TMessage(NeitherPieceNorChecksumText, {Path});
}

// Why a list of files is not the set of pieces it looks like. Set is the set's checksum file
// or, without one, the name its pieces are numbered after.
inline constexpr const char* NotListedText = PARVANE_TEXT("Engine", "File '%1' is not listed in '%2'.");
inline constexpr const char* NotPieceOfText =
    PARVANE_TEXT("Engine", "File '%1' is not a piece of '%2'.");
inline TMessage NotInSetMessage(const std::string& File, const std::string& Set, bool Listed)
{
    return TMessage(Listed ? NotListedText : NotPieceOfText, {File, Set});
}

inline constexpr const char* PieceLeftOutText =
    PARVANE_TEXT("Engine", "Piece '%1' of '%2' is not in the list of files to join.");
inline TMessage PieceLeftOutMessage(const std::string& Piece, const std::string& Set)
{
    return TMessage(PieceLeftOutText, {Piece, Set});
}

inline constexpr const char* PieceListedTwiceText =
    PARVANE_TEXT("Engine", "Piece '%1' is listed twice.");
inline TMessage PieceListedTwiceMessage(const std::string& Piece)
{
    return TMessage(PieceListedTwiceText, {Piece});
}

inline constexpr const char* OutOfNumberOrderText = PARVANE_TEXT(
    "Engine", "Piece '%1' is listed after piece '%2'; their numbers give the pieces' order.");
inline constexpr const char* OutOfListedOrderText =
    PARVANE_TEXT("Engine", "Piece '%1' is listed after piece '%2'; '%3' gives the pieces' order.");
// OrderFrom: the checksum file that gives the order, or empty when the numbers give it.
inline TMessage PieceOutOfOrderMessage(const std::string& Piece, const std::string& After,
                                       const std::string& OrderFrom)
{
    return OrderFrom.empty() ? TMessage(OutOfNumberOrderText, {Piece, After})
                             : TMessage(OutOfListedOrderText, {Piece, After, OrderFrom});
}

inline constexpr const char* ShortPieceText = PARVANE_TEXT(
    "Engine", "Piece '%1' is shorter than piece '%2'; only the last piece of a set may be.");
inline TMessage ShortPieceMessage(const std::string& Piece, const std::string& First)
{
    return TMessage(ShortPieceText, {Piece, First});
}

// A .part that a split kept when it stopped, beside the pieces it was writing over: the pieces
// there are partly of that split and partly of an earlier one.
inline constexpr const char* UnfinishedSplitPartText = PARVANE_TEXT(
    "Engine", "An earlier split of '%1' did not finish: '%2' holds what it was writing, and the "
              "pieces beside it are no whole set. Split '%1' again.");
inline TMessage UnfinishedSplitMessage(const std::string& Set, const std::string& Part)
{
    return TMessage(UnfinishedSplitPartText, {Set, Part});
}
inline constexpr const char* IncompletePieceText =
    PARVANE_TEXT("Engine", "Piece '%1' is incomplete: '%2' holds what was written of it.");
inline TMessage IncompletePieceMessage(const std::string& Piece, const std::string& Part)
{
    return TMessage(IncompletePieceText, {Piece, Part});
}

// Standard output could not take what the program wrote to it; Reason is the system's.
inline constexpr const char* StandardOutputErrorText =
    PARVANE_TEXT("Engine", "Cannot write to standard output. %1");
inline TMessage StandardOutputErrorMessage(const std::string& Reason)
{
    return TMessage(StandardOutputErrorText, {Reason});
}

// ---- Refusals of a split's settings ----

inline constexpr const char* InvalidBufferSizeText =
    PARVANE_TEXT("Engine", "Buffer size %1 is invalid: the copy buffer must hold at least one byte.");
inline TMessage InvalidBufferSizeMessage(std::int64_t Size)
{
    return TMessage(InvalidBufferSizeText, {std::to_string(Size)});
}

inline constexpr const char* InvalidPieceSizeText =
    PARVANE_TEXT("Engine", "Piece size %1 is invalid: a piece must hold at least one byte.");
inline TMessage InvalidPieceSizeMessage(std::int64_t Size)
{
    return TMessage(InvalidPieceSizeText, {std::to_string(Size)});
}

inline constexpr const char* TooManyPiecesText =
    PARVANE_TEXT("Engine", "Input file '%1' would be cut into %2 pieces; at most %3 pieces can be made. "
                           "Choose a larger piece size.");
inline TMessage TooManyPiecesMessage(const std::string& Name, std::int64_t Count, std::int64_t Most)
{
    return TMessage(TooManyPiecesText, {Name, std::to_string(Count), std::to_string(Most)});
}

inline constexpr const char* StreamTooManyPiecesText =
    PARVANE_TEXT("Engine", "'%1' would be cut into more than %2 pieces. Choose a larger piece size.");
inline TMessage StreamTooManyPiecesMessage(const TMessageArg& Name, std::int64_t Count)
{
    return TMessage(StreamTooManyPiecesText, {Name, std::to_string(Count)});
}

inline constexpr const char* SmallerThanPieceText =
    PARVANE_TEXT("Engine", "Input file '%1' is smaller than output size");
inline TMessage SmallerThanPieceMessage(const std::string& Name)
{
    return TMessage(SmallerThanPieceText, {Name});
}

inline constexpr const char* NothingToSplitText =
    PARVANE_TEXT("Engine", "Nothing to split: %1 is empty.");
inline TMessage NothingToSplitMessage(const TMessageArg& Name)
{
    return TMessage(NothingToSplitText, {Name});
}

// ---- Questions before a split, and the command line's refusals of the same ----

inline constexpr const char* PiecesDoNotFitFatText =
    PARVANE_TEXT("Engine", "Pieces of %1 do not fit on this drive (at most 4 GiB \u2212 1 byte each).");
inline constexpr const char* PiecesDoNotFitText =
    PARVANE_TEXT("Engine", "Pieces of %1 do not fit on this drive (at most %2 bytes each).");
// Size: the piece size as the front end writes sizes ("5.00 GB (5,368,709,120 bytes)"); Limit:
// the largest file the output folder's file system takes (fs::LargestFileSize).
inline TMessage PiecesDoNotFitMessage(const std::string& Size, std::int64_t Limit)
{
    return Limit == fs::FatLargestFile ? TMessage(PiecesDoNotFitFatText, {Size})
                                       : TMessage(PiecesDoNotFitText, {Size, std::to_string(Limit)});
}

inline constexpr const char* UseFittingPiecesText =
    PARVANE_TEXT("Engine", "%1 Use %2-byte pieces instead?");
// Limit: the same limit, written as the front end writes whole numbers.
inline TMessage UseFittingPiecesQuestion(const std::string& Size, std::int64_t Limit,
                                         const std::string& LimitText)
{
    return TMessage(UseFittingPiecesText, {PiecesDoNotFitMessage(Size, Limit), LimitText});
}

inline constexpr const char* ManyPiecesText =
    PARVANE_TEXT("Engine", "This makes %1 pieces. Split anyway?");
// Count: the number of pieces, written as the front end writes whole numbers.
inline TMessage ManyPiecesQuestion(const std::string& Count)
{
    return TMessage(ManyPiecesText, {Count});
}

// Before a split or a join: Needed and Free as the front end writes sizes, Folder where the
// output goes.
inline constexpr const char* NotEnoughSpaceText =
    PARVANE_TEXT("Engine", "Not enough free space in '%1': this needs %2, and %3 is free.");
inline TMessage NotEnoughSpaceMessage(const std::string& Folder, const std::string& Needed,
                                      const std::string& Free)
{
    return TMessage(NotEnoughSpaceText, {Folder.empty() ? std::string(".") : Folder, Needed, Free});
}

inline constexpr const char* NotEnoughSpaceQuestionText = PARVANE_TEXT("Engine", "%1 Start anyway?");
inline TMessage NotEnoughSpaceQuestion(const std::string& Folder, const std::string& Needed,
                                       const std::string& Free)
{
    return TMessage(NotEnoughSpaceQuestionText, {NotEnoughSpaceMessage(Folder, Needed, Free)});
}

// ---- Progress texts, shown by the window and the command line alike ----

// The count of a running split and of a running join: %1 is the piece (or input) being copied,
// %2 how many there are.
inline constexpr const char* SplitCountText = PARVANE_TEXT("Engine", "Creating piece %1 of %2");
inline constexpr const char* JoinCountText = PARVANE_TEXT("Engine", "Joining piece %1 of %2");
inline constexpr const char* RepairCountText = PARVANE_TEXT("Engine", "Checking piece %1 of %2");

// ---- end of the progress texts ----

// What the front ends add when an operation that stopped kept its output's bytes
// (TFileSplitter::KeptPart).
inline constexpr const char* KeptPartText =
    PARVANE_TEXT("Engine", "The incomplete file was kept as '%1'.");
inline TMessage KeptPartMessage(const std::string& Path)
{
    return TMessage(KeptPartText, {Path});
}

// ---- Recovery data ----

// What a split's recovery data buys: how many pieces, any of them, it rebuilds.
inline constexpr const char* RecoveryNoWholePieceText =
    PARVANE_TEXT("Engine", "no whole piece can be rebuilt, only damaged parts of pieces");
inline constexpr const char* RecoveryOnePieceText = PARVANE_TEXT("Engine", "any 1 piece can be rebuilt");
inline constexpr const char* RecoveryPiecesText = PARVANE_TEXT("Engine", "any %1 pieces can be rebuilt");
// What it costs and buys: Share is the share of the file it takes, Size its bytes, both as the
// front end writes numbers ("9.5", "200 MB"); planned before the split, written after it.
inline constexpr const char* RecoveryPlannedText = PARVANE_TEXT("Engine", "%1 %, about %2: %3");
inline constexpr const char* RecoveryWrittenText = PARVANE_TEXT("Engine", "%1 %, %2: %3");
inline constexpr const char* RecoverySummaryTemplate = PARVANE_TEXT("Engine", "Recovery data: %1");
inline TMessage RecoveryWorthMessage(const std::string& Share, const std::string& Size,
                                     std::int32_t WholePieces, bool Written)
{
    TMessage Buys = WholePieces <= 0   ? TMessage(RecoveryNoWholePieceText)
                    : WholePieces == 1 ? TMessage(RecoveryOnePieceText)
                                       : TMessage(RecoveryPiecesText, {std::to_string(WholePieces)});
    return TMessage(Written ? RecoveryWrittenText : RecoveryPlannedText, {Share, Size, std::move(Buys)});
}
// The same as a sentence of its own, as the command line prints it before and after a split and
// the window's status line adds after it: "Recovery data: 9.5 %, 200 MB: any 2 pieces can be
// rebuilt".
inline TMessage RecoverySummaryText(TMessage Worth)
{
    return TMessage(RecoverySummaryTemplate, {std::move(Worth)});
}

// Every .par2 file of a split holds the packets that describe the set, and a volume at least one
// recovery slice besides; none may be larger than a piece.
inline constexpr const char* RecoveryDoesNotFitText = PARVANE_TEXT(
    "Engine",
    "Recovery data does not fit in pieces of %1 bytes: each of its files holds the "
    "description of all %2 pieces (%3 bytes) and a recovery slice. Choose a larger piece size.");
inline TMessage RecoveryDoesNotFitMessage(std::int64_t PieceSize, std::int64_t Pieces,
                                          std::int64_t Described)
{
    return TMessage(RecoveryDoesNotFitText,
                    {std::to_string(PieceSize), std::to_string(Pieces), std::to_string(Described)});
}
inline constexpr const char* RecoveryShareTooSmallText = PARVANE_TEXT(
    "Engine", "Recovery data of %1 % is %2 bytes of this file, too little for its smallest: one "
              "recovery slice with the description of the set takes %3 bytes. Choose a larger share.");
inline TMessage RecoveryShareTooSmallMessage(int Percent, std::int64_t Budget, std::int64_t Least)
{
    return TMessage(RecoveryShareTooSmallText,
                    {std::to_string(Percent), std::to_string(Budget), std::to_string(Least)});
}

inline constexpr const char* NotEnoughRecoveryText = PARVANE_TEXT(
    "Engine", "Not enough recovery data to repair the set: %1 damaged or missing slices, %2 "
              "recovery slices. Nothing was changed.");
inline TMessage NotEnoughRecoveryMessage(std::int64_t Missing, std::int64_t Available)
{
    return TMessage(NotEnoughRecoveryText, {std::to_string(Missing), std::to_string(Available)});
}

inline constexpr const char* NoRecoveryDataText =
    PARVANE_TEXT("Engine", "No recovery data was found: '%1' is missing or holds none.");
inline TMessage NoRecoveryDataMessage(const std::string& Path)
{
    return TMessage(NoRecoveryDataText, {Path});
}

inline constexpr const char* DamagedRecoveryDataText =
    PARVANE_TEXT("Engine", "The recovery data in '%1' is damaged or incomplete.");
inline TMessage DamagedRecoveryDataMessage(const std::string& Path)
{
    return TMessage(DamagedRecoveryDataText, {Path});
}

inline constexpr const char* RecoveryUnavailableText =
    PARVANE_TEXT("Engine", "This build of Parvane cannot write or read recovery data.");
inline TMessage RecoveryUnavailableMessage()
{
    return TMessage(RecoveryUnavailableText);
}

inline constexpr const char* RebuildFailedText = PARVANE_TEXT(
    "Engine", "Piece '%1' could not be rebuilt: the result does not match the recovery data. "
              "Nothing was changed.");
inline TMessage RebuildFailedMessage(const std::string& Path)
{
    return TMessage(RebuildFailedText, {Path});
}

inline constexpr const char* TooManyPiecesForRecoveryText = PARVANE_TEXT(
    "Engine",
    "Recovery data covers at most %1 pieces; this split makes %2. Choose a larger piece size.");
inline TMessage TooManyPiecesForRecoveryMessage(std::int64_t Pieces, std::int32_t Limit)
{
    return TMessage(TooManyPiecesForRecoveryText, {std::to_string(Limit), std::to_string(Pieces)});
}

inline constexpr const char* RebuiltPieceText =
    PARVANE_TEXT("Engine", "Rebuilt piece '%1' from the recovery data.");
inline TMessage RebuiltPieceMessage(const std::string& Piece)
{
    return TMessage(RebuiltPieceText, {Piece});
}
// A piece rebuilt for a join beside its output (TFileSplitter::RebuildInto): its bytes are in
// the joined file only.
inline constexpr const char* RebuiltForJoinText = PARVANE_TEXT(
    "Engine",
    "Rebuilt piece '%1' from the recovery data into the joined file only; the set was left as it is.");
inline TMessage RebuiltForJoinMessage(const std::string& Piece)
{
    return TMessage(RebuiltForJoinText, {Piece});
}

inline constexpr const char* NothingToRepairText =
    PARVANE_TEXT("Engine", "No piece of the set is damaged or missing.");

inline constexpr const char* RepairableText =
    PARVANE_TEXT("Engine", "The set can be repaired from its recovery data: parvane repair '%1'.");
inline TMessage RepairableMessage(const std::string& Index)
{
    return TMessage(RepairableText, {Index});
}

inline constexpr const char* RecoveryShareText = PARVANE_TEXT(
    "Engine", "Recovery data '%1' is invalid: give a whole percentage from 0 to 100, such as 10%, "
              "or a number of pieces to rebuild, such as 2.");
inline TMessage RecoveryShareMessage(const std::string& Text)
{
    return TMessage(RecoveryShareText, {Text});
}

// What a set's recovery data is not used for: a name it lists that is no piece of the set, and
// a piece it gives another length than the piece's own.
inline constexpr const char* NotOfSetText = PARVANE_TEXT(
    "Engine", "The recovery data also lists '%1', which is no piece of this set; it was left alone.");
inline TMessage NotOfSetMessage(const std::string& Name)
{
    return TMessage(NotOfSetText, {Name});
}

inline constexpr const char* OtherLengthText = PARVANE_TEXT(
    "Engine",
    "The recovery data gives piece '%1' another length than its own; it was not used for that piece.");
inline TMessage OtherLengthMessage(const std::string& Piece)
{
    return TMessage(OtherLengthText, {Piece});
}

inline constexpr const char* CannotRebuildPieceText = PARVANE_TEXT(
    "Engine", "Piece '%1' is damaged, but the recovery data does not describe it. Nothing was changed.");
inline TMessage CannotRebuildPieceMessage(const std::string& Piece)
{
    return TMessage(CannotRebuildPieceText, {Piece});
}

inline constexpr const char* TooManySlicesToSolveText = PARVANE_TEXT(
    "Engine", "The recovery data asks to solve for %1 slices at once, more than a set of %2 pieces "
              "can need (%3). It was not used; nothing was changed.");
inline TMessage TooManySlicesToSolveMessage(std::int64_t Slices, std::int64_t Pieces, std::int64_t Limit)
{
    return TMessage(TooManySlicesToSolveText,
                    {std::to_string(Slices), std::to_string(Pieces), std::to_string(Limit)});
}

inline constexpr const char* RecoveryOutOfMemoryText = PARVANE_TEXT(
    "Engine", "Not enough memory to check or repair the set from its recovery data. Close other "
              "programs and try again, or use a computer with more memory. Nothing was changed.");
inline constexpr const char* SplitRecoveryOutOfMemoryText = PARVANE_TEXT(
    "Engine", "Not enough memory for the recovery data of this split within the memory budget of "
              "%1; give more with --memory or choose a smaller recovery share.");
inline TMessage SplitRecoveryOutOfMemoryMessage(const std::string& Budget)
{
    return TMessage(SplitRecoveryOutOfMemoryText, {Budget});
}
inline constexpr const char* RepairOutOfMemoryText = PARVANE_TEXT(
    "Engine", "Not enough memory to repair the set from its recovery data within the memory budget "
              "of %1; give more with --memory. Nothing was changed.");
inline TMessage RepairOutOfMemoryMessage(const std::string& Budget)
{
    return TMessage(RepairOutOfMemoryText, {Budget});
}

// ---- end of the recovery texts ----

// The join instructions that travel with a set (JoinScripts.h).
inline constexpr const char* JoinScriptNameText = PARVANE_TEXT(
    "Engine", "Join instructions cannot name '%1': a name with a quote, '*', '?' or a control "
              "character cannot stand in a Windows command file. Nothing was split; split without "
              "join instructions, or rename the file.");
inline TMessage JoinScriptNameMessage(const std::string& Name)
{
    return TMessage(JoinScriptNameText, {Name});
}

} // namespace parvane
