// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The .part files a split or a join keeps when it stops, and their tidying once a later split or
// join of the same output has completed. Parvane marks what it keeps (File::Keep) and removes
// only what bears its mark for that very output: a .part it cannot prove its own, on a file
// system that keeps no marks, stays. Plain C++, no Qt.

#include <string>
#include <vector>

namespace parvane {

enum class TKeptBy { Split, Join };

// The mark for the .part files kept by Operation for Output, a name without a folder: the set's
// name (big.bin, whose pieces are big.bin.001, ...) or the join's output (kb.bin).
std::string KeptPartMark(TKeptBy Operation, const std::string& Output);

// The paths of the .part files in Dir (ending with the separator, or empty) that Parvane kept
// for Operation of Output, as RemoveOwnKeptParts below finds them; none where they bear no
// mark. Never raises.
std::vector<std::string> OwnKeptParts(const std::string& Dir, TKeptBy Operation,
                                      const std::string& Output) noexcept;

// After Operation has completed Output in Dir (ending with the separator, or empty): removes
// the .part files there that Parvane kept for that same output, big.bin.004.part and
// big.bin.004.1.part for a split, kb.bin.part and kb.bin.1.part for a join, and nothing else.
// Best effort: a file it cannot remove stays, and it never raises.
void RemoveOwnKeptParts(const std::string& Dir, TKeptBy Operation, const std::string& Output) noexcept;

} // namespace parvane
