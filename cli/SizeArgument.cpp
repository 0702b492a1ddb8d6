// SPDX-License-Identifier: GPL-3.0-or-later
#include "SizeArgument.h"

#include <array>
#include <cctype>
#include <utility>

#include "SizeReader.h"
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
    const TSizeReading Size = ReadSize(Text, UnitMultipliers.at(Unit));
    if (Size.Status == TSizeStatus::Read && Size.Bytes > 0)
        return Size.Bytes;
    return std::nullopt;
}
