// SPDX-License-Identifier: GPL-3.0-or-later
#include "PieceNames.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The splitting engine is plain C++ and must not see Qt"
#endif

#include <algorithm>
#include <cstdio>
#include <limits>

#include "FileLayer.h"

namespace fs = parvane::fs;

namespace {

// Serves both ways: the least padding PieceExtension writes and the fewest digits ParsePieceName
// accepts, so "x.12" is no piece.
constexpr int MinPieceDigits = 3;
// No split makes more pieces than a piece number holds, whose digits these are.
constexpr std::size_t MaxPieceDigits = 10;

} // namespace

std::string PieceExtension(std::int32_t Number, std::uint8_t Width)
{
    // Room for the dot, a sign and 255 digits.
    char Text[260];
    // The precision pads with zeros but never cuts: width 3 turns 7 into ".007" and 1000 into
    // ".1000".
    std::snprintf(Text, sizeof Text, ".%.*d", std::max<int>(Width, MinPieceDigits), Number);
    return Text;
}

std::optional<TPieceName> ParsePieceName(const std::string& Path)
{
    const std::string Name = fs::ExtractFileName(Path);
    const auto Dot = Name.rfind('.');
    if (Dot == std::string::npos || Dot == 0)
        return std::nullopt;
    const std::string Digits = Name.substr(Dot + 1);
    // The upper limit also keeps std::stoll from overflowing: ten nines fit a long long, and the
    // range check below then refuses them.
    if (Digits.size() < MinPieceDigits || Digits.size() > MaxPieceDigits ||
        !std::all_of(Digits.begin(), Digits.end(), [](char C) { return C >= '0' && C <= '9'; }))
        return std::nullopt;
    const long long Number = std::stoll(Digits);
    if (Number > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    // Width counts leading zeros, so "a.0012" gives 12 and 4, from which PieceExtension rebuilds
    // the same name.
    return TPieceName{Name.substr(0, Dot), static_cast<std::int32_t>(Number),
                      static_cast<std::uint8_t>(Digits.size())};
}

bool IsPieceName(const std::string& Path)
{
    return ParsePieceName(Path).has_value();
}

std::int32_t FirstPieceNumber(const std::string& Dir, const TPieceName& Piece)
{
    // Dir is prepended as it stands, so it must be empty or end with a separator.
    return fs::IsRegularFile(Dir + Piece.Base + PieceExtension(0, Piece.Width)) ? 0 : 1;
}

bool IsFirstPiece(const std::string& Path)
{
    const std::optional<TPieceName> Piece = ParsePieceName(Path);
    // Only a piece 1 needs the disk asked; a piece 0 is first by its name alone.
    return Piece && (Piece->Number == 0 ||
                     (Piece->Number == 1 && FirstPieceNumber(fs::ExtractFilePath(Path), *Piece) == 1));
}

std::string DefaultOutputName(const std::string& First)
{
    const std::string Name = fs::ExtractFileName(First);
    if (const std::optional<TPieceName> Piece = ParsePieceName(Name))
        return Piece->Base;
    const std::size_t Dot = Name.rfind('.');
    // A leading dot counts too, so ".profile" gives an empty name.
    return Dot == std::string::npos ? Name : Name.substr(0, Dot);
}

std::string PartName(const std::string& Final)
{
    // ExpectedSet calls this with an empty name to get the bare suffix, so the addition must stay
    // at the end.
    return Final + ".part";
}
