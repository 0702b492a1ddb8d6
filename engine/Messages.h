// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The engine's own messages that more than one of its parts raises. Internal to the engine.

#include <string>

namespace parvane {

inline std::string MissingInputMessage(const std::string& Name)
{
    return "Input file '" + Name + "' does not exist.";
}

// What: "split" or "joined".
inline std::string ChangedInputMessage(const std::string& Name, const char* What)
{
    return "Input file '" + Name + "' changed while it was being " + What + ".";
}

inline std::string DamagedPieceMessage(const std::string& Piece, const std::string& ChecksumFile)
{
    return "Piece '" + Piece + "' is damaged: its checksum does not match '" + ChecksumFile + "'.";
}

inline std::string MissingPieceMessage(const std::string& Piece)
{
    return "Piece '" + Piece + "' is missing.";
}

// ---- Progress texts, shown by the window and the command line alike ----

// The count of a running split and of a running join: %1 is the piece (or input) being copied,
// %2 how many there are.
inline constexpr const char* SplitCountText = "Creating piece %1 of %2";
inline constexpr const char* JoinCountText = "Joining piece %1 of %2";

// ---- end of the progress texts ----

} // namespace parvane
