// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the front ends look at before a split starts, so that the window asks and the command
// line refuses on the same grounds.

#include <cstdint>
#include <optional>
#include <string>

namespace parvane {

// A split that makes more pieces than this is asked about first (the window) or refused unless
// the user insists (the command line): it is far more likely a size typed in the wrong unit than
// a wish.
inline constexpr std::int64_t ManyPieces = 10'000;

// The largest file the file system of the output folder Dir takes, when a split of FileSize bytes
// (-1 when not known, as for a stream) into pieces of PieceSize bytes would write a larger piece
// there; nothing when every piece fits. A piece is never larger than the input, so an input that
// fits needs no smaller pieces.
std::optional<std::int64_t> PieceSizeLimit(const std::string& Dir, std::int64_t FileSize,
                                           std::int64_t PieceSize);

} // namespace parvane
