// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Recovery data for a set of pieces, in the PAR2 2.0 format that every PAR2 tool reads: how a
// split lays it out, and what a set's recovery data can do for its damaged or missing pieces.
// TFileSplitter (FileSplitter.h) writes it during a split, checks a set against it and repairs
// a set from it. Plain C++, no Qt.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Message.h"
#include "SizeTexts.h"

namespace parvane {

namespace fs {
class File;
}

// Whether this build writes and reads recovery data (its libraries are not on every platform);
// without them the operations that need it raise EFileError.
bool RecoveryAvailable();

// What a split asks of its recovery data: a share of the file's size, which it writes at most,
// or enough to rebuild any Pieces pieces.
struct TRecoveryAsk
{
    int Percent = 0;         // 0 to 100; 0 with Pieces 0: none
    std::int32_t Pieces = 0; // when not 0, instead of the share
};

// The layout of a split's recovery data. Every .par2 file it writes, packets and headers
// counted, is at most a piece long, so that it goes wherever the pieces go.
struct TRecoveryPlan
{
    std::int64_t SliceSize = 0;      // bytes; a multiple of 4
    std::int32_t InputSlices = 0;    // of all the pieces (at most 32768)
    std::int32_t RecoverySlices = 0; // written; 0 for none
    std::int32_t PieceSlices = 0;    // of one whole piece
    std::int32_t WholePieces = 0;    // how many pieces, any of them, can be rebuilt together
    std::int32_t VolumeSlices = 0;   // the most recovery slices one volume holds
    std::int64_t Bytes = 0;          // of all its .par2 files together
    std::int64_t FileSize = 0;       // of the file split, which the share is of
};
// The recovery data that Ask buys for a split of FileName (its pieces' names count in the
// packets), FileSize bytes in pieces of PieceSize. The share is a bound: the plan rebuilds as
// many whole pieces as fit in it, and where none fit, damaged parts of pieces with what it
// holds. Raises EFileError when a set of that many pieces cannot have recovery data, when a
// piece cannot hold one recovery slice with the packets that describe the set, and when the
// share cannot. Nothing asked: no slices.
TRecoveryPlan PlanRecovery(const std::string& FileName, std::int64_t FileSize, std::int64_t PieceSize,
                           TRecoveryAsk Ask);
// What Plan writes (Written: has written) and buys, as the front ends show it with Style's
// numbers: "9.5 %, about 200 MB: any 2 pieces can be rebuilt" (RecoverySummaryText in
// Messages.h makes a sentence of it).
TMessage RecoveryPlanText(const TRecoveryPlan& Plan, bool Written, const TNumberStyle& Style);

// The memory a split's recovery slices, or a repair's, take at most when none is given: the
// smaller of 1 GiB and a quarter of the machine's memory.
std::int64_t DefaultRecoveryMemory();

// The extension of every file of a set's recovery data: the index NAME.par2 and its volumes
// NAME.volA+B.par2.
inline constexpr const char* RecoveryExtension = ".par2";

// The index file of a split of FileName into OutputDir: OutputDir + name part + ".par2". Its
// volumes NAME.volA+B.par2 lie beside it.
std::string RecoveryFileFor(const std::string& OutputDir, const std::string& FileName);
// The .par2 files of the set that SetFile names (a piece, the checksum file, a .par2 file of
// the set, or the split file's own name), the index first; empty when it has none.
std::vector<std::string> FindRecoveryFiles(const std::string& SetFile);
// The pieces that the index of the set's recovery data names beside it (full paths, sorted by
// name), whether they are there or not; empty when the set has no readable index. Reads the
// index alone, not the volumes.
std::vector<std::string> RecoveryPieces(const std::string& SetFile);

enum class TPieceState { Good, Damaged, Missing };
struct TRecoveryPiece
{
    std::string Path;
    TPieceState State;
};
// What a set's recovery data says of its pieces.
struct TRecoveryStatus
{
    std::string RecoveryFile;           // the .par2 file that was read first
    std::vector<TRecoveryPiece> Pieces; // every piece the recovery data covers, by name
    std::int64_t MissingSlices = 0;     // slices of the pieces that are damaged or missing
    std::int64_t RecoverySlices = 0;    // recovery slices found intact
    // What the recovery data was not used for, as messages: names it lists that are no pieces
    // of this set, and pieces it gives another length than their own. Repair never reads or
    // writes them.
    std::vector<TMessage> NotUsed;
    // Why a repair would refuse (the message it raises); none where it would rebuild every
    // damaged piece. Decided as the repair decides it.
    std::optional<TMessage> Refusal;
    // Where a repair would refuse for too few recovery slices: the volumes of the set's recovery
    // data that are not intact here and would make the repair possible, any VolumesEnough of
    // them (decided as the repair decides, for every choice of that many). They are the volumes
    // whose names lie beside the index with slices that did not read intact, and those that the
    // names' layout leaves out between them; a volume that nothing here names is not known.
    // Empty where none of those would do.
    std::vector<std::string> VolumesWanted;
    std::size_t VolumesEnough = 0;
    bool Damaged() const;                           // some piece is damaged or missing
    bool Repairable() const;                        // and repair would rebuild them all
    std::vector<std::string> DamagedPieces() const; // their paths, in order
};

// Pieces rebuilt outside their set's folder: the bytes of each in a scratch file of Folder (an
// unnamed file, fs::File::CreateScratch), which a join reads in place of the piece. The set's
// folder is never written. The scratch files go with this object.
class TRebuiltPieces
{
public:
    explicit TRebuiltPieces(std::string Folder);
    ~TRebuiltPieces();
    TRebuiltPieces(const TRebuiltPieces&) = delete;
    TRebuiltPieces& operator=(const TRebuiltPieces&) = delete;

    // Where the scratch files are made: a folder path, empty for the current folder.
    const std::string& Folder() const { return FFolder; }
    // The piece Path's rebuilt bytes (Path as the set's recovery data names it); null when it
    // was not rebuilt here.
    const fs::File* Find(const std::string& Path) const;
    // Keeps Bytes, a scratch file holding the whole piece, for the piece Path.
    void Add(const std::string& Path, fs::File&& Bytes);
    bool Empty() const { return FPieces.empty(); }

private:
    std::string FFolder;
    std::vector<std::pair<std::string, std::unique_ptr<fs::File>>> FPieces;
};

} // namespace parvane
