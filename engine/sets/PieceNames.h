// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The names of pieces, in one place for the engine, the window and the command line: the piece
// extension, a name read back into its parts, the first piece of a set, and the name a join of
// a set is given. Plain C++, no Qt.

#include <cstdint>
#include <optional>
#include <string>

// A dot and Number, zero-padded to at least max(Width, 3) digits: ".001", ".0012", ".1000".
std::string PieceExtension(std::int32_t Number, std::uint8_t Width);

// A piece's name read back: "movie.avi.012" is piece 12 of width 3 of "movie.avi".
struct TPieceName
{
    std::string Base; // the file name before the extension's dot, without a folder
    std::int32_t Number;
    std::uint8_t Width; // the digits of the extension
};

// The parts of Path's file name when it ends in a piece extension (a dot and 3 to 10 digits
// after a name that is not empty, a number a piece count can reach); nothing otherwise. A name
// such as "x.001.part" is no piece.
std::optional<TPieceName> ParsePieceName(const std::string& Path);
bool IsPieceName(const std::string& Path);

// Whether Path is the first piece of its set: NAME.000, or NAME.001 when there is no NAME.000
// of the same width beside it.
bool IsFirstPiece(const std::string& Path);

// The number a set beside Piece starts at: 0 when it has a piece 0, else 1.
std::int32_t FirstPieceNumber(const std::string& Dir, const TPieceName& Piece);

// The joined file's name by default: the first file's name without its piece number, or for
// another file without its last extension (movie.avi.001 and movie.avi.000 give movie.avi).
// Empty when that leaves nothing, as for ".001", so no name is made up.
std::string DefaultOutputName(const std::string& First);

// The name a stopped write leaves its output under, which no set takes for a piece:
// "holiday.mkv.012" gives "holiday.mkv.012.part".
std::string PartName(const std::string& Final);
