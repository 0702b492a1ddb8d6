// SPDX-License-Identifier: GPL-3.0-or-later
#include "SplitChecks.h"

#include "FileLayer.h"

namespace parvane {

// Holds the piece size, then the input's length if known, against the file system's limit.
std::optional<std::int64_t> PieceSizeLimit(const std::string& Dir, std::int64_t FileSize,
                                           std::int64_t PieceSize)
{
    const std::int64_t Limit = fs::LargestFileSize(Dir);
    // Without the FileSize >= 0 test, a stream's -1 would count as fitting: at Limit 100,
    // PieceSize 200 must give 100.
    if (PieceSize <= Limit || (FileSize >= 0 && FileSize <= Limit))
        return std::nullopt;
    return Limit;
}

} // namespace parvane
