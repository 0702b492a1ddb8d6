// SPDX-License-Identifier: GPL-3.0-or-later
#include "SizeTexts.h"

#include <utility>

namespace {

constexpr std::int64_t KiB = 1'024;
constexpr std::int64_t MiB = 1'048'576;
constexpr std::int64_t GiB = 1'073'741'824;

std::string PlainWhole(std::int64_t Value, bool Grouped)
{
    const std::string Digits = std::to_string(Value);
    if (!Grouped)
        return Digits;
    std::string Text;
    for (std::size_t I = 0; I < Digits.size(); ++I) {
        if (I > 0 && (Digits.size() - I) % 3 == 0)
            Text += ',';
        Text += Digits[I];
    }
    return Text;
}

} // namespace

const TNumberStyle& PlainNumberStyle()
{
    static const TNumberStyle Style{PlainWhole, "."};
    return Style;
}

std::string QuotientText(std::int64_t Value, std::int64_t Divisor, int Decimals,
                         const TNumberStyle& Style)
{
    std::int64_t Scale = 1;
    for (int I = 0; I < Decimals; ++I)
        Scale *= 10;
    std::int64_t Whole = Value / Divisor;
    std::int64_t Fraction = ((Value % Divisor) * Scale + Divisor / 2) / Divisor;
    if (Fraction == Scale) {
        ++Whole;
        Fraction = 0;
    }
    std::string Text = Style.Whole(Whole, true);
    if (Decimals <= 0)
        return Text;
    // The fraction's leading zeros, in the style's digits.
    const std::size_t Digits = std::to_string(Fraction).size();
    Text += Style.DecimalPoint;
    for (std::size_t I = Digits; I < static_cast<std::size_t>(Decimals); ++I)
        Text += Style.Whole(0, false);
    return Text + Style.Whole(Fraction, false);
}

std::string ShortSizeText(std::int64_t Size, int Decimals, const TNumberStyle& Style)
{
    for (const auto& [Unit, Name] : {std::pair{GiB, " GB"}, std::pair{MiB, " MB"}, std::pair{KiB, " KB"}})
        if (Size > Unit)
            return QuotientText(Size, Unit, Decimals, Style) + Name;
    return Style.Whole(Size, false) + " Bytes";
}

std::string ByteSizeText(std::int64_t Size, const TNumberStyle& Style)
{
    if (Size <= KiB)
        return ShortSizeText(Size, 2, Style);
    return ShortSizeText(Size, 2, Style) + " (" + Style.Whole(Size, true) + " bytes)";
}

std::string DurationText(std::int64_t Ms, bool Tenths, const TNumberStyle& Style)
{
    if (Tenths && Ms < 10'000)
        return QuotientText(Ms, 1'000, 1, Style) + " s";
    const std::int64_t Seconds = (Ms + 500) / 1000;
    const auto Number = [&Style](std::int64_t Value) { return Style.Whole(Value, false); };
    if (Seconds < 60)
        return Number(Seconds) + " s";
    if (Seconds < 3600)
        return Number(Seconds / 60) + " min " + Number(Seconds % 60) + " s";
    return Number(Seconds / 3600) + " h " + Number(Seconds % 3600 / 60) + " min";
}
