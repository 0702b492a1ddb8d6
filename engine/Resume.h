// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Going on with a split or a join that stopped, instead of starting over. What an earlier run
// left is used only where Parvane can prove it its own (a split's set still bears the mark of an
// unfinished split, a join's .part file the mark of a join into the same output) and only as far
// as its bytes check: a split's whole pieces against the input's bytes at their offsets, a
// join's kept bytes piece by piece against the set's checksum file or else against the pieces
// themselves. Whatever does not check is written again. Plain C++, no Qt.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "PieceSet.h"

namespace parvane {

// Where a stopped operation would go on: its piece Piece (1-based) of Count.
struct TResumePoint
{
    std::int32_t Piece = 0;
    std::int32_t Count = 0;
};

// Asked between the steps of a check with the bytes checked so far of the piece at hand; false
// stops the check.
using TCheckStep = std::function<bool(std::int64_t Done)>;

// Whether the set whose checksum file is ChecksumPath still bears the mark of a split that
// stopped: that checksum file empty (TUnfinishedSetMark in PieceSet.h).
bool SplitLeftUnfinished(const std::string& ChecksumPath);

// For the question before a split of FileName into pieces of PieceSize in Dir (ending with the
// separator, or empty for FileName's folder): the first piece that an earlier split, which
// stopped, did not leave whole by its length. Nothing when there is nothing to go on with: the
// set bears no mark, or not even its first piece is there. The bytes are checked by the split.
std::optional<TResumePoint> SplitResumePoint(const std::string& FileName, const std::string& Dir,
                                             std::int64_t PieceSize);

enum class TChecked { Same, Differs, Stopped };

// Whether the file Path holds exactly the Length bytes of Input at Offset, read in steps of
// BufferSize; Step hears each. A file that cannot be read differs.
TChecked ComparePiece(const fs::File& Input, std::int64_t Offset, std::int64_t Length,
                      const std::string& Path, std::size_t BufferSize, const TCheckStep& Step);

// What a join that stopped kept of its output, opened, and how far it holds the join's inputs.
struct TKeptJoin
{
    std::string Path;
    // Open as the join's output (File::ReopenKept): the join cuts it back to Bytes and writes
    // on; closed, it stays as it is.
    fs::File File;
    // The inputs from the first on whose bytes it holds, each checked; Bytes their lengths.
    std::int32_t Pieces = 0;
    std::int64_t Bytes = 0;
    bool Stopped = false; // the check was stopped by Step
};

// The .part file beside OutputFile that Parvane kept for a join into it, the longest where an
// interrupted resume left more than one; empty when there is none.
std::string KeptJoinPart(const std::string& OutputFile);

// For the question before a join of Files into OutputFile: the piece that its kept .part stops
// in. Nothing when there is no such part, or it does not hold even the first input whole.
std::optional<TResumePoint> JoinResumePoint(const std::string& OutputFile,
                                            const std::vector<std::string>& Files);

// Opens the kept .part of a join of Files (Lengths theirs, -1 for one missing) into OutputFile
// as that join's output, to write on in (nothing is opened where it cannot be so, and the join
// starts over), and checks its bytes input by input from the first: against Checks.Digests
// where it has one for that input, else against the input's own bytes. It stops at the first
// input that does not check, is missing or is not whole in the part. Step hears every step;
// OnPiece each input as its check starts (0-based). Its bytes are not changed.
TKeptJoin CheckKeptJoin(const std::string& OutputFile, const std::vector<std::string>& Files,
                        const std::vector<std::int64_t>& Lengths, const TJoinChecks& Checks,
                        std::size_t BufferSize, const std::function<void(std::int32_t)>& OnPiece,
                        const TCheckStep& Step);

} // namespace parvane
