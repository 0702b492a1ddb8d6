// SPDX-License-Identifier: GPL-3.0-or-later
#include "SizeArgument.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "CliText.h"
#include "SizeReader.h"

namespace {

// Turns a size argument into bytes in three steps: the leading digits and points are cut off as
// the number, the rest is looked up as a unit, and ReadSize combines the number with the unit's
// factor. "1.5K" gives "1.5" and 1024, so 1536 bytes. Each refusal goes through Refused, which
// leaves Bytes at 0 beside the error text.
constexpr std::int64_t KiB = 1'024;

// Every unit's name, in upper case, and its factor.
constexpr std::array<std::pair<std::string_view, std::int64_t>, 12> Units{{
    {"B", 1},
    {"K", KiB},
    {"KIB", KiB},
    {"KB", KiB},
    {"M", KiB* KiB},
    {"MIB", KiB* KiB},
    {"MB", KiB* KiB},
    {"G", KiB* KiB* KiB},
    {"GIB", KiB* KiB* KiB},
    {"GB", KiB* KiB* KiB},
    {"T", KiB* KiB* KiB* KiB},
    {"TIB", KiB* KiB* KiB* KiB},
}};

bool IsNumberCharacter(char C)
{
    // A sign is not accepted here, so "-5" has an empty number and the unknown unit "-5", and is
    // refused.
    return (C >= '0' && C <= '9') || C == '.';
}

// The factor of the unit Name, in any case; 0 when there is no such unit.
std::int64_t UnitFactor(std::string_view Name)
{
    std::string Upper(Name);
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF.
    for (char& C : Upper)
        C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    for (const auto& [Unit, Factor] : Units)
        if (Unit == Upper)
            return Factor;
    return 0;
}

TSizeArgument Refused(std::string_view Text, const std::string& Why)
{
    return {0, Tr(PARVANE_TEXT("CommandLine", "invalid size '%1': %2"), {Text, Why})};
}

} // namespace

TSizeArgument ParseSizeArgument(std::string_view Text)
{
    const std::size_t NumberEnd = static_cast<std::size_t>(
        std::find_if_not(Text.begin(), Text.end(), IsNumberCharacter) - Text.begin());
    const std::string_view Number = Text.substr(0, NumberEnd);
    std::string_view Unit = Text.substr(NumberEnd);
    const std::size_t UnitStart = Unit.find_first_not_of(' ');
    // With no unit or only spaces the search gives npos, so the whole rest is dropped instead.
    Unit.remove_prefix(UnitStart == std::string_view::npos ? Unit.size() : UnitStart);
    // Spaces go only between a number and its unit.
    const bool SpacesAlone = Unit.empty() && NumberEnd < Text.size();
    const std::int64_t Factor = Unit.empty() ? 1 : UnitFactor(Unit);
    // An unknown unit has factor 0 and never reaches ReadSize; neither does "5 ", whose spaces are
    // followed by no unit.
    const TSizeReading Size = Factor > 0 && !SpacesAlone ? ReadSize(Number, Factor) : TSizeReading{};
    switch (Size.Status) {
    case TSizeStatus::Read:
        break;
    case TSizeStatus::TooLarge:
        return Refused(Text, Tr(PARVANE_TEXT("CommandLine", "too large")));
    case TSizeStatus::NotANumber:
        return Refused(Text, Tr(PARVANE_TEXT("CommandLine",
                                             "give a positive number of bytes, optionally with a unit: "
                                             "B, K, M, G, T, KiB, MiB, GiB, TiB, KB, MB or GB")));
    }
    // Factor is 1 both for "B" and for no unit at all.
    if (Factor == 1 && !Size.Whole)
        return Refused(Text, Tr(PARVANE_TEXT("CommandLine", "a size in bytes must be a whole number")));
    // A small fraction of a larger unit can round down to nothing: "0.0001K" is 0.1024 bytes.
    if (Size.Bytes <= 0)
        return Refused(Text, Tr(PARVANE_TEXT("CommandLine", "a piece must hold at least one byte")));
    return {Size.Bytes, {}};
}
