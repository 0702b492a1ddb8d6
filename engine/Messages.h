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

} // namespace parvane
