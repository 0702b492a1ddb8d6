// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the window asks before a split of the file FileName into the folder Dir with pieces of
// PieceSize bytes starts: whether to take the largest pieces the folder's drive takes when those
// pieces do not fit on it, and whether to go on with a split into very many pieces (No is the
// default there). Returns the piece size to split with, PieceSize or the smaller one the user
// took; nothing when the user went back. Asks nothing about a file that is not a regular file
// or a size that is no size: the split itself says what is wrong with them.
std::optional<std::int64_t> AskBeforeSplit(const std::string& FileName, const std::string& Dir,
                                           std::int64_t PieceSize);
