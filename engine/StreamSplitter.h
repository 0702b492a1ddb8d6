// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A split of a stream into pieces and a join of pieces into a stream, for standard input and
// output: a stream's length is not known before its end, it cannot be read twice, and what has
// gone out into it cannot be taken back. Plain C++, no Qt.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PieceSet.h"
#include "Streams.h"

struct TStreamSplit
{
    std::string OutputDir; // ends with the path separator, or empty for the current folder
    std::string Name;      // the pieces are Name.001, Name.002, ...; the checksum file Name.xxh128
    std::int64_t PieceSize = 0;
    std::int32_t BufferSize = 524'288;
    bool WriteChecksums = true;
    // Also writes join instructions that need no Parvane, Name.join.cmd and Name.join.sh
    // (JoinScripts.h), with the stream's SHA-256 taken as it is read.
    bool WriteJoinScripts = false;
    // Also writes Name.sha256: each piece's SHA-256 and, on its last line, the whole stream's.
    bool WriteSha256 = false;
    // Heard before each piece is begun, with its number. It may raise to refuse the split: the
    // pieces made so far are removed then, and the empty checksum file that marked them.
    std::function<void(std::int32_t Number)> OnPiece;
    // Asked after every buffer; true stops the split there, leaving what was written.
    std::function<bool()> Cancelled;
    // Hears the name the piece being written is kept under when the split stops before it is
    // whole (NAME.005.part), however it stops.
    std::function<void(const std::string& Kept)> OnKept;
};

struct TStreamSplitResult
{
    std::int32_t Count = 0; // the pieces made
    std::int64_t Bytes = 0; // the bytes read
    bool Cancelled = false;
};

// Reads Input to its end into pieces of PieceSize bytes (the last shorter, never empty) in
// OutputDir, hashing each as it is written, and writes the checksum file once the stream has
// ended, with the names the pieces have then. The count is known only at the end: pieces are
// numbered with three digits as they are made and, when there are more than 999, renamed at
// the end to the width of the count, as a split of a file names them (Name.0001, ...). Raises
// EFileError for an empty stream, which makes no piece, and for a regular file that changed
// while it was read (its length or its stamp, TFileStamp). Until the split completes, an empty
// checksum file marks the set unfinished (TUnfinishedSetMark), with or without WriteChecksums;
// once a piece is whole it stays however the split ends but complete. A cancelled split writes
// no checksum file and renames nothing.
TStreamSplitResult SplitStream(parvane::fs::Stream& Input, const TStreamSplit& Options);

struct TStreamJoin
{
    std::int32_t BufferSize = 524'288;
    // Asked after every buffer; true stops the join there.
    std::function<bool()> Cancelled;
};

// Writes Files, in order, to Output. A file that Checks gives a digest for is read and checked
// whole before any of its bytes goes out (while the file before it is copied), so that nothing
// of a damaged piece, nor anything after it, is ever written: it raises the damaged piece's
// message instead. False when cancelled.
bool JoinToStream(const std::vector<std::string>& Files, const TJoinChecks& Checks,
                  parvane::fs::Stream& Output, const TStreamJoin& Options);
