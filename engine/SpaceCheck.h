// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a split or a join will write, held against the free space of the output's file system,
// before it starts: so that the window asks and the command line refuses on the same figures.
// Plain C++, no Qt.

#include <cstdint>
#include <string>
#include <vector>

#include "FileSplitter.h"

namespace parvane {

struct TSpaceNeed
{
    // The most room the operation takes on the output's file system at any one time, in its
    // blocks. Files it replaces count as freed only once they go, and not at all where the file
    // system shares blocks between files (what a replaced file frees there is not known).
    std::int64_t Needed = 0;
    std::int64_t Free = -1; // what the file system has for this process; -1 when not known
    std::string Folder;     // where the output goes, as the operation writes it
    bool Enough() const { return Free < 0 || Needed <= Free; }
};

// For Split as it is set up (FileName, PieceSize, OutputDir and what it writes beside the
// pieces): the pieces, the checksum files, the join instructions and the recovery data
// (PlanRecovery). Pieces that the output's file system takes as clones of the input's blocks
// cost nothing; where that is not sure, their bytes count. An input the split would refuse
// (missing, no regular file, not larger than a piece) needs nothing: the split says why.
// Raises what PlanRecovery raises for recovery data that cannot be.
TSpaceNeed SplitSpaceNeed(const TFileSplitter& Split);

// For a join of Files into OutputFile: every input's bytes, except those the output's file
// system takes as clones. Rebuilt, when given, holds pieces read from their scratch files. A
// file at OutputFile is replaced only as the join ends, so it frees nothing before. A join that
// is Resuming writes on in the .part it kept (KeptJoinPart): the inputs that part holds whole
// by their lengths need no more room.
TSpaceNeed JoinSpaceNeed(const std::string& OutputFile, const std::vector<std::string>& Files,
                         const TRebuiltPieces* Rebuilt = nullptr, bool Resuming = false);

} // namespace parvane
