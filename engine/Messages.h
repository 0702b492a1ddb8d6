// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts the engine raises and the front ends show, each written once. The window puts
// "Error: " before a failure and turns a question into its box; the command line puts
// "parvane: " before it. Plain C++, no Qt.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FileLayer.h"

namespace parvane {

inline std::string MissingInputMessage(const std::string& Name)
{
    return "Input file '" + Name + "' does not exist.";
}

inline std::string NotRegularInputMessage(const std::string& Name)
{
    return "Input file '" + Name + "' is not a regular file.";
}

// A pipe or a device has no length to cut at, and reading it would take its data from whoever
// else reads it; a folder holds no bytes to cut.
inline std::string NotSplittableMessage(const std::string& Name)
{
    return "Input file '" + Name + "' is not a regular file, so it cannot be split.";
}

// What: "split" or "joined".
inline std::string ChangedInputMessage(const std::string& Name, const char* What)
{
    return "Input file '" + Name + "' changed while it was being " + What + ".";
}

// An output opened over one of the inputs would destroy that input before it is read.
inline std::string SameFileMessage(const std::string& Output, const std::string& Input)
{
    return "Output file '" + Output + "' is the same file as input file '" + Input + "'.";
}

inline std::string MissingDirectoryMessage(const std::string& Dir)
{
    return "Output directory '" + Dir + "' does not exist";
}

inline std::string DamagedPieceMessage(const std::string& Piece, const std::string& ChecksumFile)
{
    return "Piece '" + Piece + "' is damaged: its checksum does not match '" + ChecksumFile + "'.";
}

inline std::string MissingPieceMessage(const std::string& Piece)
{
    return "Piece '" + Piece + "' is missing.";
}

inline std::string NotRegularPieceMessage(const std::string& Piece)
{
    return "Piece '" + Piece + "' is not a regular file.";
}

inline std::string DamagedChecksumFileMessage(const std::string& Path, std::size_t Line)
{
    return "Checksum file '" + Path + "' is damaged: line " + std::to_string(Line) +
           " is not a checksum and a piece name.";
}

inline std::string MissingChecksumFileMessage(const std::string& Path, const std::string& Piece)
{
    return "Checksum file '" + Path + "' of piece '" + Piece + "' does not exist.";
}

inline std::string EmptyChecksumFileMessage(const std::string& Path)
{
    return "Checksum file '" + Path + "' lists no pieces.";
}

// Why a list of files is not the set of pieces it looks like. Set is the set's checksum file
// or, without one, the name its pieces are numbered after.
inline std::string NotInSetMessage(const std::string& File, const std::string& Set, bool Listed)
{
    return "File '" + File + "' is not " + (Listed ? "listed in '" : "a piece of '") + Set + "'.";
}

inline std::string PieceLeftOutMessage(const std::string& Piece, const std::string& Set)
{
    return "Piece '" + Piece + "' of '" + Set + "' is not in the list of files to join.";
}

inline std::string PieceListedTwiceMessage(const std::string& Piece)
{
    return "Piece '" + Piece + "' is listed twice.";
}

// OrderFrom: the checksum file that gives the order, or empty when the numbers give it.
inline std::string PieceOutOfOrderMessage(const std::string& Piece, const std::string& After,
                                          const std::string& OrderFrom)
{
    return "Piece '" + Piece + "' is listed after piece '" + After + "'; " +
           (OrderFrom.empty() ? std::string("their numbers give") : "'" + OrderFrom + "' gives") +
           " the pieces' order.";
}

inline std::string ShortPieceMessage(const std::string& Piece, const std::string& First)
{
    return "Piece '" + Piece + "' is shorter than piece '" + First +
           "'; only the last piece of a set may be.";
}

inline std::string IncompletePieceMessage(const std::string& Piece, const std::string& Part)
{
    return "Piece '" + Piece + "' is incomplete: '" + Part + "' holds what was written of it.";
}

// Standard output could not take what the program wrote to it; Reason is the system's.
inline std::string StandardOutputErrorMessage(const std::string& Reason)
{
    return "Cannot write to standard output. " + Reason;
}

// ---- Questions before a split, and the command line's refusals of the same ----

// Size: the piece size as the front end writes sizes ("5.00 GB (5,368,709,120 bytes)"); Limit:
// the largest file the output folder's file system takes (fs::LargestFileSize).
inline std::string PiecesDoNotFitMessage(const std::string& Size, std::int64_t Limit)
{
    const std::string Most =
        Limit == fs::FatLargestFile ? "4 GiB \u2212 1 byte" : std::to_string(Limit) + " bytes";
    return "Pieces of " + Size + " do not fit on this drive (at most " + Most + " each).";
}

// Limit: the same limit, written as the front end writes whole numbers.
inline std::string UseFittingPiecesQuestion(const std::string& Size, std::int64_t Limit,
                                            const std::string& LimitText)
{
    return PiecesDoNotFitMessage(Size, Limit) + " Use " + LimitText + "-byte pieces instead?";
}

// Count: the number of pieces, written as the front end writes whole numbers.
inline std::string ManyPiecesQuestion(const std::string& Count)
{
    return "This makes " + Count + " pieces. Split anyway?";
}

// ---- Progress texts, shown by the window and the command line alike ----

// The count of a running split and of a running join: %1 is the piece (or input) being copied,
// %2 how many there are.
inline constexpr const char* SplitCountText = "Creating piece %1 of %2";
inline constexpr const char* JoinCountText = "Joining piece %1 of %2";
inline constexpr const char* RepairCountText = "Checking piece %1 of %2";

// ---- end of the progress texts ----

// What the front ends add when an operation that stopped kept its output's bytes
// (TFileSplitter::KeptPart).
inline std::string KeptPartMessage(const std::string& Path)
{
    return "The incomplete file was kept as '" + Path + "'.";
}

// ---- Recovery data ----

// The summary after a split that wrote recovery data: Percent is the share asked for,
// WholePieces how many pieces, any of them, it can rebuild.
inline std::string RecoverySummaryText(int Percent, std::int32_t WholePieces)
{
    const std::string Share = "Recovery data: " + std::to_string(Percent) + " % ";
    if (WholePieces <= 0)
        return Share + "(no whole piece can be rebuilt, only damaged parts of pieces)";
    return Share + "(any " + std::to_string(WholePieces) +
           (WholePieces == 1 ? " piece" : " pieces") + " can be rebuilt)";
}

// A count written with its noun, "1 slice" or "12 slices".
inline std::string SliceCountText(std::int64_t Count, const char* Kind)
{
    return std::to_string(Count) + " " + Kind + (Count == 1 ? " slice" : " slices");
}

inline std::string NotEnoughRecoveryMessage(std::int64_t Missing, std::int64_t Available)
{
    return "Not enough recovery data to repair the set: " + SliceCountText(Missing, "damaged or missing") +
           ", " + SliceCountText(Available, "recovery") + ". Nothing was changed.";
}

inline std::string NoRecoveryDataMessage(const std::string& Path)
{
    return "No recovery data was found: '" + Path + "' is missing or holds none.";
}

inline std::string DamagedRecoveryDataMessage(const std::string& Path)
{
    return "The recovery data in '" + Path + "' is damaged or incomplete.";
}

inline std::string RecoveryUnavailableMessage()
{
    return "This build of Parvane cannot write or read recovery data.";
}

inline std::string RebuildFailedMessage(const std::string& Path)
{
    return "Piece '" + Path + "' could not be rebuilt: the result does not match the recovery "
           "data. Nothing was changed.";
}

inline std::string TooManyPiecesForRecoveryMessage(std::int64_t Pieces, std::int32_t Limit)
{
    return "Recovery data covers at most " + std::to_string(Limit) + " pieces; this split makes " +
           std::to_string(Pieces) + ". Choose a larger piece size.";
}

inline std::string RebuiltPieceMessage(const std::string& Piece)
{
    return "Rebuilt piece '" + Piece + "' from the recovery data.";
}

inline constexpr const char* NothingToRepairText = "No piece of the set is damaged or missing.";

inline std::string RepairableMessage(const std::string& Index)
{
    return "The set can be repaired from its recovery data: parvane repair '" + Index + "'.";
}

inline std::string RecoveryShareMessage(const std::string& Text)
{
    return "Recovery share '" + Text + "' is invalid: give a whole percentage from 0 to 100, such as 10%.";
}

// ---- end of the recovery texts ----

} // namespace parvane
