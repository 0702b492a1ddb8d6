// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FileError.h"
#include "PieceNames.h"
#include "PieceSet.h"
#include "Recovery.h"

class TFileSplitter;

// Called when a piece (split) or an input file (join) is started; PieceNumber is 1-based.
using TPieceEvent = std::function<void(TFileSplitter& Sender, std::int32_t PieceNumber,
                                       std::int32_t PieceCount, const std::string& FileName)>;
// Called after every buffer copied, with the share of the current piece or input done so far.
using TProgressEvent = std::function<void(TFileSplitter& Sender, std::uint16_t Percent)>;

// Carries the parameters, events and flags of one split or one join. One object serves one
// operation; no file stays open and no buffer stays allocated between operations.
class TFileSplitter
{
public:
    TFileSplitter();

    std::string FileName;
    std::int64_t PieceSize;  // PieceSizes[0] after construction
    std::int32_t BufferSize; // 524288
    bool Cancelled;
    bool Busy;
    std::string OutputDir; // ends with the path separator when not empty
    TPieceEvent OnPiece;   // empty std::function = unassigned
    TProgressEvent OnProgress;
    // Split also writes the set's checksum file (PieceSet.h) when it completes. With or without
    // it, an empty checksum file marks the set unfinished until then (TUnfinishedSetMark), and
    // stays once a piece is whole however the split ends but complete.
    bool WriteChecksums = false;
    // Split also writes NAME.sha256 when it completes: each piece's SHA-256 and, on its last
    // line, the whole file's, for `sha256sum -c`. Hashed beside the copy on threads of their own.
    bool WriteSha256 = false;
    // Join checks each listed piece against the set's checksum file (ChecksumFile, or the one
    // beside the list's first piece), and refuses a list that is not its set (FindSetProblem in
    // PieceSet.h) unless JoinAsListed is set.
    bool VerifyChecksums = false;
    std::string ChecksumFile;
    // The check that its caller made just before of the next Join (CheckJoin of the same
    // output, files and ChecksumFile): Join takes each input's facts from it instead of looking
    // again, its set problem in place of its own check of the set, and its plan of the checks.
    // An input that cannot be opened is then refused with nothing kept of the output, as the
    // check would have refused it (TInputOpens::ByJoin). Join takes it: it serves one Join.
    std::optional<TJoinCheck> JoinCheck;
    // After a Join that completed: what it checked its files against (JoinEndMessage in
    // PieceSet.h says it).
    TJoinChecks JoinChecks;
    // The list is joined as it is, whatever it holds: the user agreed to it (--concat).
    bool JoinAsListed = false;
    // After a Split or Join that stopped (cancelled or failed): where the output it was writing
    // kept its bytes ("holiday.mkv.012.part"); empty when nothing was kept. An output takes its
    // own name only when it is whole, and for a checked join only when every piece in it has
    // checked; a file it was to replace stays as it was until then.
    std::string KeptPart;
    // A split or join goes on where an earlier one stopped instead of starting over (Resume.h):
    // a split leaves the whole pieces of its unfinished set whose bytes are the input's as they
    // are, a join takes from the .part it kept the inputs whose bytes check. It ends as one that
    // did not stop would have; with nothing to go on with it runs as usual.
    bool Resume = false;
    // Split also writes PAR2 recovery data for this share of the set, 0 to 100 (%), beside the
    // pieces, after the checksum file: NAME.par2 and its volumes NAME.volA+B.par2, each whole
    // or as ".part". 0 writes none. The share is a bound (PlanRecovery in Recovery.h);
    // RecoveryPieces, when not 0, asks instead for enough to rebuild any that many pieces.
    // After the split, RecoveryPlan tells what was written (RecoveryPlanText).
    int RecoveryPercent = 0;
    std::int32_t RecoveryPieces = 0;
    // Split also writes join instructions that need no Parvane (JoinScripts.h): NAME.join.cmd
    // and NAME.join.sh beside the pieces, with the whole file's SHA-256 taken as it is read.
    // A name they cannot hold is refused before any piece is made.
    bool WriteJoinScripts = false;
    parvane::TRecoveryPlan RecoveryPlan;
    // Where Repair puts the pieces it rebuilds: null, in place; else into scratch files of its
    // folder (the set's folder is not written), which Join then reads in place of those pieces.
    // Its owner drops it once the join is done, and the scratch files go with it.
    std::shared_ptr<parvane::TRebuiltPieces> RebuildInto;
    // The memory in bytes that a split's recovery slices, or a repair's, may take; 0 for
    // DefaultRecoveryMemory() (Recovery.h). Slices that do not fit are worked a band of bytes at
    // a time, in further passes over the pieces' bytes.
    std::int64_t RecoveryMemory = 0;

    void SetOutputDir(const std::string& Dir);
    void Split();
    // Raises EPieceError (FileError.h) at an input that is missing or, with VerifyChecksums,
    // does not match its digest; EFileError for its refusals.
    void Join(const std::string& OutputFile, const std::vector<std::string>& Files);
    // Checks the set that SetFile names (a piece, the checksum file or a .par2 file) against
    // its recovery data: which pieces are damaged or missing, and whether the set can be
    // repaired. OnPiece hears each piece as it is read, OnProgress its share done; Cancelled
    // stops it (WasCancelled, and an empty status). Raises EFileError when the set has no
    // recovery data (FindRecoveryFiles in Recovery.h tells beforehand).
    parvane::TRecoveryStatus CheckRecovery(const std::string& SetFile);
    // Rebuilds the set's damaged and missing pieces in place from its recovery data (or into
    // RebuildInto), each written whole and then given its name, and returns their paths (none when nothing was
    // damaged). Too few recovery slices raise EFileError naming both counts, with nothing
    // changed. The events as for CheckRecovery: the pieces are read once to check them and
    // once to rebuild.
    std::vector<std::string> Repair(const std::string& SetFile);

    // How far the running (or the last) operation got: the bytes copied so far, and the bytes
    // it copies in all (a join's inputs' lengths as it starts). Both are current whenever
    // OnPiece or OnProgress is called.
    std::int64_t BytesDone() const { return FBytesDone; }
    std::int64_t BytesTotal() const { return FBytesTotal; }
    // Whether the last operation stopped because Cancelled was set; the operation itself clears
    // that flag as it returns.
    bool WasCancelled() const { return FWasCancelled; }

private:
    struct TEndGuard;
    // Clears the counts and the cancelled mark as an operation starts.
    void BeginCounting(std::int64_t Total);

    std::int64_t FBytesDone = 0;
    std::int64_t FBytesTotal = 0;
    bool FWasCancelled = false;
};
