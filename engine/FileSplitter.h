// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class TFileSplitter;

// Called when a piece (split) or an input file (join) is started; PieceNumber is 1-based.
using TPieceEvent = std::function<void(TFileSplitter& Sender, std::int32_t PieceNumber,
                                       std::int32_t PieceCount, const std::string& FileName)>;
// Called after every buffer copied, with the share of the current piece or input done so far.
using TProgressEvent = std::function<void(TFileSplitter& Sender, std::uint16_t Percent)>;

// The engine's own refusals: a missing input, a file too small to split, and the like.
class EFileError : public std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A dot and Number, zero-padded to at least max(Width, 3) digits: ".001", ".0012", ".1000".
std::string PieceExtension(std::int32_t Number, std::uint8_t Width);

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
    std::string OutputDir;   // ends with the path separator when not empty
    TPieceEvent OnPiece;     // empty std::function = unassigned
    TProgressEvent OnProgress;
    // Split also writes the set's checksum file (PieceSet.h) when it completes.
    bool WriteChecksums = false;
    // Join checks each listed piece against the set's checksum file, when one is beside the
    // first file, and refuses a list that leaves out or reorders pieces of that set.
    bool VerifyChecksums = false;
    // After a Split or Join that stopped (cancelled or failed): where the output it was writing
    // kept its bytes ("holiday.mkv.012.part"); empty when nothing was kept. An output takes its
    // own name only when it is whole, and for a checked join only when every piece in it has
    // checked; a file it was to replace stays as it was until then.
    std::string KeptPart;

    void SetOutputDir(const std::string& Dir);
    void Split();
    void Join(const std::string& OutputFile, const std::vector<std::string>& Files);
};
