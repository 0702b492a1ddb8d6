// SPDX-License-Identifier: GPL-3.0-or-later
#include "SizeArgument.h"

#include <array>
#include <cctype>
#include <charconv>
#include <exception>
#include <utility>

#include "SizeTables.h"

namespace {

// The units, longest first so that "KB" is not taken for "B", with their index in
// UnitMultipliers.
constexpr std::array<std::pair<std::string_view, std::size_t>, 4> Units{{
    {"KB", 1}, {"MB", 2}, {"GB", 3}, {"B", 0}}};

bool EndsWithUnit(std::string_view Text, std::string_view Unit)
{
    if (Text.size() < Unit.size())
        return false;
    const std::string_view End = Text.substr(Text.size() - Unit.size());
    for (std::size_t I = 0; I < Unit.size(); ++I)
        if (std::toupper(static_cast<unsigned char>(End[I])) != Unit[I])
            return false;
    return true;
}

// Digits with at most one '.', and at least one digit: what the Split page's custom-size edit
// admits.
bool IsPlainNumber(std::string_view Text)
{
    bool Digit = false;
    bool Point = false;
    for (const char C : Text) {
        if (C >= '0' && C <= '9')
            Digit = true;
        else if (C == '.' && !Point)
            Point = true;
        else
            return false;
    }
    return Digit;
}

} // namespace

std::optional<std::int64_t> ParseSizeArgument(std::string_view Text)
{
    std::size_t Unit = 0; // bytes when no unit is given
    for (const auto& [Name, Index] : Units)
        if (EndsWithUnit(Text, Name)) {
            Text.remove_suffix(Name.size());
            Unit = Index;
            break;
        }
    if (!IsPlainNumber(Text))
        return std::nullopt;
    // The whole number is read exactly: a long double holds every byte count below 2^63.
    long double Number = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Number,
                                              std::chars_format::fixed);
    if (Error != std::errc() || End != Text.data() + Text.size())
        return std::nullopt;
    try {
        const std::int64_t Bytes =
            FloorInt64(static_cast<long double>(UnitMultipliers.at(Unit)) * Number);
        if (Bytes > 0)
            return Bytes;
    } catch (const std::exception&) {
        // Beyond 64 bits.
    }
    return std::nullopt;
}
