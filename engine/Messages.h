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

// A piece beside which a split that stopped kept its incomplete file (NAME.part).
inline std::string IncompletePieceMessage(const std::string& Piece)
{
    return "Piece '" + Piece + "' is incomplete: a split that stopped left '" + Piece +
           ".part' beside the set.";
}

// What the front ends add when an operation that stopped kept its output's bytes
// (TFileSplitter::KeptPart).
inline std::string KeptPartMessage(const std::string& Path)
{
    return "The incomplete file was kept as '" + Path + "'.";
}

} // namespace parvane
