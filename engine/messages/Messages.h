// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts the engine raises and the front ends show, each written once. The window puts
// "Error: " before a failure and turns a question into its box; the command line puts
// "parvane: " before it. Plain C++, no Qt.
//
// Each text is an English template (Text.h) marked for translation in the context "Engine",
// and listed in EngineTexts at the end, where the front ends look a message's template up by its
// English text. A new text takes the same three steps: its template, its function, its entry.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FileTexts.h"
#include "Text.h"

namespace parvane {

inline constexpr const char* MissingInputText = PARVANE_TEXT("Engine", "Input file '%1' does not exist.");
inline std::string MissingInputMessage(const std::string& Name)
{
    return FormatText(MissingInputText, {Name});
}

inline constexpr const char* NotRegularInputText =
    PARVANE_TEXT("Engine", "Input file '%1' is not a regular file.");
inline std::string NotRegularInputMessage(const std::string& Name)
{
    return FormatText(NotRegularInputText, {Name});
}

// A pipe or a device has no length to cut at, and reading it would take its data from whoever
// else reads it; a folder holds no bytes to cut.
inline constexpr const char* NotSplittableText =
    PARVANE_TEXT("Engine", "Input file '%1' is not a regular file, so it cannot be split.");
inline std::string NotSplittableMessage(const std::string& Name)
{
    return FormatText(NotSplittableText, {Name});
}

inline constexpr const char* ChangedWhileSplitText =
    PARVANE_TEXT("Engine", "Input file '%1' changed while it was being split.");
inline constexpr const char* ChangedWhileJoinedText =
    PARVANE_TEXT("Engine", "Input file '%1' changed while it was being joined.");
// What: "split" or "joined".
inline std::string ChangedInputMessage(const std::string& Name, const char* What)
{
    return FormatText(std::string(What) == "split" ? ChangedWhileSplitText : ChangedWhileJoinedText,
                      {Name});
}

// An output opened over one of the inputs would destroy that input before it is read.
inline constexpr const char* SameFileText =
    PARVANE_TEXT("Engine", "Output file '%1' is the same file as input file '%2'.");
inline std::string SameFileMessage(const std::string& Output, const std::string& Input)
{
    return FormatText(SameFileText, {Output, Input});
}

inline constexpr const char* MissingDirectoryText =
    PARVANE_TEXT("Engine", "Output directory '%1' does not exist");
inline std::string MissingDirectoryMessage(const std::string& Dir)
{
    return FormatText(MissingDirectoryText, {Dir});
}

inline constexpr const char* DamagedPieceText =
    PARVANE_TEXT("Engine", "Piece '%1' is damaged: its checksum does not match '%2'.");
inline std::string DamagedPieceMessage(const std::string& Piece, const std::string& ChecksumFile)
{
    return FormatText(DamagedPieceText, {Piece, ChecksumFile});
}

inline constexpr const char* MissingPieceText = PARVANE_TEXT("Engine", "Piece '%1' is missing.");
inline std::string MissingPieceMessage(const std::string& Piece)
{
    return FormatText(MissingPieceText, {Piece});
}

inline constexpr const char* NotRegularPieceText =
    PARVANE_TEXT("Engine", "Piece '%1' is not a regular file.");
inline std::string NotRegularPieceMessage(const std::string& Piece)
{
    return FormatText(NotRegularPieceText, {Piece});
}

inline constexpr const char* DamagedChecksumFileText = PARVANE_TEXT(
    "Engine", "Checksum file '%1' is damaged: line %2 is not a checksum and a piece name.");
inline std::string DamagedChecksumFileMessage(const std::string& Path, std::size_t Line)
{
    return FormatText(DamagedChecksumFileText, {Path, std::to_string(Line)});
}

inline constexpr const char* MissingChecksumFileText =
    PARVANE_TEXT("Engine", "Checksum file '%1' of piece '%2' does not exist.");
inline std::string MissingChecksumFileMessage(const std::string& Path, const std::string& Piece)
{
    return FormatText(MissingChecksumFileText, {Path, Piece});
}

inline constexpr const char* EmptyChecksumFileText =
    PARVANE_TEXT("Engine", "Checksum file '%1' lists no pieces.");
inline std::string EmptyChecksumFileMessage(const std::string& Path)
{
    return FormatText(EmptyChecksumFileText, {Path});
}

inline constexpr const char* ChecksumFileTooLargeText =
    PARVANE_TEXT("Engine", "Checksum file '%1' is too large to be a list of pieces.");
inline std::string ChecksumFileTooLargeMessage(const std::string& Path)
{
    return FormatText(ChecksumFileTooLargeText, {Path});
}

inline constexpr const char* NeitherPieceNorChecksumText =
    PARVANE_TEXT("Engine", "File '%1' is neither a piece nor a checksum file.");
inline std::string NeitherPieceNorChecksumMessage(const std::string& Path)
{
    return FormatText(NeitherPieceNorChecksumText, {Path});
}

// Why a list of files is not the set of pieces it looks like. Set is the set's checksum file
// or, without one, the name its pieces are numbered after.
inline constexpr const char* NotListedText = PARVANE_TEXT("Engine", "File '%1' is not listed in '%2'.");
inline constexpr const char* NotPieceOfText = PARVANE_TEXT("Engine", "File '%1' is not a piece of '%2'.");
inline std::string NotInSetMessage(const std::string& File, const std::string& Set, bool Listed)
{
    return FormatText(Listed ? NotListedText : NotPieceOfText, {File, Set});
}

inline constexpr const char* PieceLeftOutText =
    PARVANE_TEXT("Engine", "Piece '%1' of '%2' is not in the list of files to join.");
inline std::string PieceLeftOutMessage(const std::string& Piece, const std::string& Set)
{
    return FormatText(PieceLeftOutText, {Piece, Set});
}

inline constexpr const char* PieceListedTwiceText = PARVANE_TEXT("Engine", "Piece '%1' is listed twice.");
inline std::string PieceListedTwiceMessage(const std::string& Piece)
{
    return FormatText(PieceListedTwiceText, {Piece});
}

inline constexpr const char* OutOfNumberOrderText = PARVANE_TEXT(
    "Engine", "Piece '%1' is listed after piece '%2'; their numbers give the pieces' order.");
inline constexpr const char* OutOfListedOrderText =
    PARVANE_TEXT("Engine", "Piece '%1' is listed after piece '%2'; '%3' gives the pieces' order.");
// OrderFrom: the checksum file that gives the order, or empty when the numbers give it.
inline std::string PieceOutOfOrderMessage(const std::string& Piece, const std::string& After,
                                          const std::string& OrderFrom)
{
    return OrderFrom.empty() ? FormatText(OutOfNumberOrderText, {Piece, After})
                             : FormatText(OutOfListedOrderText, {Piece, After, OrderFrom});
}

inline constexpr const char* ShortPieceText = PARVANE_TEXT(
    "Engine", "Piece '%1' is shorter than piece '%2'; only the last piece of a set may be.");
inline std::string ShortPieceMessage(const std::string& Piece, const std::string& First)
{
    return FormatText(ShortPieceText, {Piece, First});
}

inline constexpr const char* IncompletePieceText =
    PARVANE_TEXT("Engine", "Piece '%1' is incomplete: '%2' holds what was written of it.");
inline std::string IncompletePieceMessage(const std::string& Piece, const std::string& Part)
{
    return FormatText(IncompletePieceText, {Piece, Part});
}

// Standard output could not take what the program wrote to it; Reason is the system's.
inline constexpr const char* StandardOutputErrorText =
    PARVANE_TEXT("Engine", "Cannot write to standard output. %1");
inline std::string StandardOutputErrorMessage(const std::string& Reason)
{
    return FormatText(StandardOutputErrorText, {Reason});
}

// ---- Refusals of a split's settings ----

inline constexpr const char* InvalidBufferSizeText = PARVANE_TEXT(
    "Engine", "Buffer size %1 is invalid: the copy buffer must hold at least one byte.");
inline std::string InvalidBufferSizeMessage(std::int64_t Size)
{
    return FormatText(InvalidBufferSizeText, {std::to_string(Size)});
}

inline constexpr const char* InvalidPieceSizeText =
    PARVANE_TEXT("Engine", "Piece size %1 is invalid: a piece must hold at least one byte.");
inline std::string InvalidPieceSizeMessage(std::int64_t Size)
{
    return FormatText(InvalidPieceSizeText, {std::to_string(Size)});
}

inline constexpr const char* TooManyPiecesText = PARVANE_TEXT(
    "Engine", "Input file '%1' would be cut into %2 pieces; at most %3 pieces can be made. "
              "Choose a larger piece size.");
inline std::string TooManyPiecesMessage(const std::string& Name, std::int64_t Count, std::int64_t Most)
{
    return FormatText(TooManyPiecesText, {Name, std::to_string(Count), std::to_string(Most)});
}

inline constexpr const char* StreamTooManyPiecesText = PARVANE_TEXT(
    "Engine", "'%1' would be cut into more than %2 pieces. Choose a larger piece size.");
inline std::string StreamTooManyPiecesMessage(const std::string& Name, std::int64_t Count)
{
    return FormatText(StreamTooManyPiecesText, {Name, std::to_string(Count)});
}

inline constexpr const char* SmallerThanPieceText =
    PARVANE_TEXT("Engine", "Input file '%1' is smaller than output size");
inline std::string SmallerThanPieceMessage(const std::string& Name)
{
    return FormatText(SmallerThanPieceText, {Name});
}

inline constexpr const char* NothingToSplitText = PARVANE_TEXT("Engine", "Nothing to split: %1 is empty.");
inline std::string NothingToSplitMessage(const std::string& Name)
{
    return FormatText(NothingToSplitText, {Name});
}

// ---- Questions before a split, and the command line's refusals of the same ----

inline constexpr const char* PiecesDoNotFitFatText = PARVANE_TEXT(
    "Engine", "Pieces of %1 do not fit on this drive (at most 4 GiB \u2212 1 byte each).");
inline constexpr const char* PiecesDoNotFitText =
    PARVANE_TEXT("Engine", "Pieces of %1 do not fit on this drive (at most %2 bytes each).");
// Size: the piece size as the front end writes sizes ("5.00 GB (5,368,709,120 bytes)"); Limit:
// the largest file the output folder's file system takes (fs::LargestFileSize).
inline std::string PiecesDoNotFitMessage(const std::string& Size, std::int64_t Limit)
{
    return Limit == fs::FatLargestFile ? FormatText(PiecesDoNotFitFatText, {Size})
                                       : FormatText(PiecesDoNotFitText, {Size, std::to_string(Limit)});
}

inline constexpr const char* UseFittingPiecesText =
    PARVANE_TEXT("Engine", "%1 Use %2-byte pieces instead?");
// Limit: the same limit, written as the front end writes whole numbers.
inline std::string UseFittingPiecesQuestion(const std::string& Size, std::int64_t Limit,
                                            const std::string& LimitText)
{
    return FormatText(UseFittingPiecesText, {PiecesDoNotFitMessage(Size, Limit), LimitText});
}

inline constexpr const char* ManyPiecesText = PARVANE_TEXT("Engine", "This makes %1 pieces. Split anyway?");
// Count: the number of pieces, written as the front end writes whole numbers.
inline std::string ManyPiecesQuestion(const std::string& Count)
{
    return FormatText(ManyPiecesText, {Count});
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
inline std::string KeptPartMessage(const std::string& Path)
{
    return FormatText(KeptPartText, {Path});
}

// ---- Recovery data ----

// The summary after a split that wrote recovery data: Percent is the share asked for,
// WholePieces how many pieces, any of them, it can rebuild.
inline constexpr const char* RecoveryNoWholePieceText =
    PARVANE_TEXT("Engine", "Recovery data: %1 % (no whole piece can be rebuilt, only damaged parts of pieces)");
inline constexpr const char* RecoveryOnePieceText =
    PARVANE_TEXT("Engine", "Recovery data: %1 % (any 1 piece can be rebuilt)");
inline constexpr const char* RecoveryPiecesText =
    PARVANE_TEXT("Engine", "Recovery data: %1 % (any %2 pieces can be rebuilt)");
inline std::string RecoverySummaryText(int Percent, std::int32_t WholePieces)
{
    const std::string Share = std::to_string(Percent);
    if (WholePieces <= 0)
        return FormatText(RecoveryNoWholePieceText, {Share});
    if (WholePieces == 1)
        return FormatText(RecoveryOnePieceText, {Share});
    return FormatText(RecoveryPiecesText, {Share, std::to_string(WholePieces)});
}

inline constexpr const char* NotEnoughRecoveryText = PARVANE_TEXT(
    "Engine", "Not enough recovery data to repair the set: %1 damaged or missing slices, %2 "
              "recovery slices. Nothing was changed.");
inline std::string NotEnoughRecoveryMessage(std::int64_t Missing, std::int64_t Available)
{
    return FormatText(NotEnoughRecoveryText, {std::to_string(Missing), std::to_string(Available)});
}

inline constexpr const char* NoRecoveryDataText =
    PARVANE_TEXT("Engine", "No recovery data was found: '%1' is missing or holds none.");
inline std::string NoRecoveryDataMessage(const std::string& Path)
{
    return FormatText(NoRecoveryDataText, {Path});
}

inline constexpr const char* DamagedRecoveryDataText =
    PARVANE_TEXT("Engine", "The recovery data in '%1' is damaged or incomplete.");
inline std::string DamagedRecoveryDataMessage(const std::string& Path)
{
    return FormatText(DamagedRecoveryDataText, {Path});
}

inline constexpr const char* RecoveryUnavailableText =
    PARVANE_TEXT("Engine", "This build of Parvane cannot write or read recovery data.");
inline std::string RecoveryUnavailableMessage()
{
    return RecoveryUnavailableText;
}

inline constexpr const char* RebuildFailedText = PARVANE_TEXT(
    "Engine", "Piece '%1' could not be rebuilt: the result does not match the recovery data. "
              "Nothing was changed.");
inline std::string RebuildFailedMessage(const std::string& Path)
{
    return FormatText(RebuildFailedText, {Path});
}

inline constexpr const char* TooManyPiecesForRecoveryText = PARVANE_TEXT(
    "Engine", "Recovery data covers at most %1 pieces; this split makes %2. Choose a larger piece size.");
inline std::string TooManyPiecesForRecoveryMessage(std::int64_t Pieces, std::int32_t Limit)
{
    return FormatText(TooManyPiecesForRecoveryText, {std::to_string(Limit), std::to_string(Pieces)});
}

inline constexpr const char* RebuiltPieceText =
    PARVANE_TEXT("Engine", "Rebuilt piece '%1' from the recovery data.");
inline std::string RebuiltPieceMessage(const std::string& Piece)
{
    return FormatText(RebuiltPieceText, {Piece});
}

inline constexpr const char* NothingToRepairText =
    PARVANE_TEXT("Engine", "No piece of the set is damaged or missing.");

inline constexpr const char* RepairableText =
    PARVANE_TEXT("Engine", "The set can be repaired from its recovery data: parvane repair '%1'.");
inline std::string RepairableMessage(const std::string& Index)
{
    return FormatText(RepairableText, {Index});
}

inline constexpr const char* RecoveryShareText = PARVANE_TEXT(
    "Engine", "Recovery share '%1' is invalid: give a whole percentage from 0 to 100, such as 10%.");
inline std::string RecoveryShareMessage(const std::string& Text)
{
    return FormatText(RecoveryShareText, {Text});
}

// What a set's recovery data is not used for: a name it lists that is no piece of the set, and
// a piece it gives another length than the piece's own.
inline constexpr const char* NotOfSetText = PARVANE_TEXT(
    "Engine", "The recovery data also lists '%1', which is no piece of this set; it was left alone.");
inline std::string NotOfSetMessage(const std::string& Name)
{
    return FormatText(NotOfSetText, {Name});
}

inline constexpr const char* OtherLengthText = PARVANE_TEXT(
    "Engine", "The recovery data gives piece '%1' another length than its own; it was not used for that piece.");
inline std::string OtherLengthMessage(const std::string& Piece)
{
    return FormatText(OtherLengthText, {Piece});
}

inline constexpr const char* CannotRebuildPieceText = PARVANE_TEXT(
    "Engine", "Piece '%1' is damaged, but the recovery data does not describe it. Nothing was changed.");
inline std::string CannotRebuildPieceMessage(const std::string& Piece)
{
    return FormatText(CannotRebuildPieceText, {Piece});
}

inline constexpr const char* TooManySlicesToSolveText = PARVANE_TEXT(
    "Engine", "The recovery data asks to solve for %1 slices at once, more than a set of %2 pieces "
              "can need (%3). It was not used; nothing was changed.");
inline std::string TooManySlicesToSolveMessage(std::int64_t Slices, std::int64_t Pieces, std::int64_t Limit)
{
    return FormatText(TooManySlicesToSolveText,
                      {std::to_string(Slices), std::to_string(Pieces), std::to_string(Limit)});
}

inline constexpr const char* RecoveryOutOfMemoryText = PARVANE_TEXT(
    "Engine", "Not enough memory to check or repair the set from its recovery data. Close other "
              "programs and try again, or use a computer with more memory. Nothing was changed.");
inline constexpr const char* SplitRecoveryOutOfMemoryText = PARVANE_TEXT(
    "Engine", "Not enough memory for the recovery data of this split. Choose a smaller recovery "
              "share or a smaller piece size.");

// ---- end of the recovery texts ----

// Every template above and the file layer's (FileLayer.h), for the front ends to find a
// message's template by its English text. A text missing here stays English.
inline constexpr const char* EngineTexts[] = {
    MissingInputText, NotRegularInputText, NotSplittableText, ChangedWhileSplitText,
    ChangedWhileJoinedText, SameFileText, MissingDirectoryText, DamagedPieceText, MissingPieceText,
    NotRegularPieceText, DamagedChecksumFileText, MissingChecksumFileText, EmptyChecksumFileText,
    ChecksumFileTooLargeText, NeitherPieceNorChecksumText, NotListedText, NotPieceOfText,
    PieceLeftOutText, PieceListedTwiceText, OutOfNumberOrderText, OutOfListedOrderText,
    ShortPieceText, IncompletePieceText, StandardOutputErrorText, InvalidBufferSizeText,
    InvalidPieceSizeText, TooManyPiecesText, StreamTooManyPiecesText, SmallerThanPieceText,
    NothingToSplitText, PiecesDoNotFitFatText, PiecesDoNotFitText, UseFittingPiecesText,
    ManyPiecesText, SplitCountText, JoinCountText, RepairCountText, KeptPartText,
    RecoveryNoWholePieceText, RecoveryOnePieceText, RecoveryPiecesText, NotEnoughRecoveryText,
    NoRecoveryDataText, DamagedRecoveryDataText, RecoveryUnavailableText, RebuildFailedText,
    TooManyPiecesForRecoveryText, RebuiltPieceText, NothingToRepairText, RepairableText,
    RecoveryShareText, NotOfSetText, OtherLengthText, CannotRebuildPieceText,
    TooManySlicesToSolveText, RecoveryOutOfMemoryText, SplitRecoveryOutOfMemoryText,
    fs::CannotOpenText, fs::CannotCreateText, fs::CannotReadText, fs::CannotWriteText,
    fs::CannotDeleteText, fs::CannotReadStreamText, fs::SystemErrorText, fs::InUseReason,
    fs::NameTakenReason, fs::NameChangedReason, fs::StandardInputName, fs::StandardOutputName};

} // namespace parvane
