// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writing and using recovery data: what the operations ask of it (Recovery.h says what it is).
// How the writer works stays inside the recovery data's own folder.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "Recovery.h"

namespace parvane {

class TSliceWriter;

// Accumulates the recovery slices of a split as its pieces are written, and writes the .par2
// files when the split is whole. The pieces are the set's files. The slices take at most
// Memory bytes (0: DefaultRecoveryMemory()): where they do not fit, the split adds up the first
// band of bytes of every slice, and Write the others a band at a time, read again from Input.
class TRecoveryWriter
{
public:
    // Pieces: the pieces' file names (no folder) and lengths, in order, cut from Input at
    // multiples of PieceSize. Reads the first 16 KiB of each piece from Input now. Input stays
    // open until Write has returned. Raises EFileError naming the budget when the slices cannot
    // be had within it.
    // With PieceDigests, the writer also takes each piece's XXH128 digest (as the checksum
    // file writes it) from its own reads of the input, for PieceDigests.
    TRecoveryWriter(const TRecoveryPlan& Plan, const std::vector<std::string>& Names,
                    const std::vector<std::int64_t>& Lengths, std::int64_t PieceSize,
                    const fs::File& Input, std::int64_t Memory = 0, bool PieceDigests = false);
    ~TRecoveryWriter();
    TRecoveryWriter(const TRecoveryWriter&) = delete;
    TRecoveryWriter& operator=(const TRecoveryWriter&) = delete;

    void BeginPiece(std::int32_t Index);
    // The piece's next bytes, from the program's buffer.
    void AddBytes(const void* Data, std::size_t Count);
    // The piece's next Count bytes, which the system moved from Input at Offset: read back.
    void AddRange(const fs::File& Input, std::int64_t Offset, std::int64_t Count);
    void EndPiece();
    // Writes NAME.par2 and its volumes (Name is the path without ".par2"), each whole or not
    // at all; Stop is asked between slices. Returns false when stopped. Kept hears the name of
    // a file kept as ".part" when writing fails (never where the slices are written in bands).
    bool Write(const std::string& Name, const std::function<bool()>& Stop, std::string& Kept);
    // After a Write that returned true, with PieceDigests: each piece's digest, in order.
    std::vector<std::string> PieceDigests() const;

private:
    std::unique_ptr<TSliceWriter> FSlices;
    std::int64_t FMemory;
};

// The .par2 files at the index name of a split of FileName into OutputDir (RecoveryFileFor)
// that describe pieces of that name: an earlier split's, which a new split of the name makes
// stale. Files there that describe other files (the split file's own) are not among them.
std::vector<std::string> StaleRecoveryFiles(const std::string& OutputDir, const std::string& FileName);

// Hears how a check or a repair goes, and may stop it.
struct TRecoveryEvents
{
    std::function<void(std::int32_t Number, std::int32_t Count, const std::string& Path)> OnPiece;
    std::function<void(std::int64_t Bytes)> OnBytes; // more bytes read or written
    std::function<bool()> Stop;
};
// Checks the pieces of the set SetFile names against its recovery data: by the checksum file
// where it lists a piece, else by the slice checksums. Raises EFileError when the set has no
// recovery data. Returns an empty status when stopped.
TRecoveryStatus CheckRecoverySet(const std::string& SetFile, const TRecoveryEvents& Events);
// Rebuilds the damaged and missing pieces in place, each written whole and then given its
// name; returns their paths. Raises EFileError, having changed nothing, when the recovery
// slices are too few. Returns nothing rebuilt when stopped; nothing has changed then. The
// slices being worked take at most Memory bytes (0: DefaultRecoveryMemory()): where they do
// not fit, the pieces are rebuilt a band of bytes of every slice at a time.
// With Into, nothing is written into the set's folder: each rebuilt piece, checked as in
// place, goes into a scratch file of Into's folder, which Into keeps for the piece's path.
std::vector<std::string> RepairRecoverySet(const std::string& SetFile, const TRecoveryEvents& Events,
                                           std::int64_t Memory = 0, TRebuiltPieces* Into = nullptr);

} // namespace parvane
