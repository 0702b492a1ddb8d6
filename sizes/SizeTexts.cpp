// SPDX-License-Identifier: GPL-3.0-or-later
#include "SizeTexts.h"

#include <initializer_list>
#include <string_view>
#include <utility>

namespace {

// Builds the texts of sizes and times in integer arithmetic, so that no digit comes from a
// floating quotient. ShortSizeText picks a unit and DurationText a form; both have their numbers
// written through the caller's TNumberStyle, fractions by way of QuotientText, and hand them to
// Worded, which puts them into a template in the style's words. ByteSizeText wraps the short text
// with the exact count. Apart from the constant plain style, the functions share no state.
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
        // A comma goes in where a multiple of three digits is left: in 1457664 before the second
        // digit (six left) and the fifth (three left), giving 1,457,664.
        if (I > 0 && (Digits.size() - I) % 3 == 0)
            Text += ',';
        Text += Digits[I];
    }
    return Text;
}

} // namespace

const TNumberStyle& PlainNumberStyle()
{
    static const TNumberStyle Style{PlainWhole, ".", {}};
    return Style;
}

std::string QuotientText(std::int64_t Value, std::int64_t Divisor, int Decimals,
                         const TNumberStyle& Style)
{
    std::int64_t Scale = 1;
    for (int I = 0; I < Decimals; ++I)
        Scale *= 10;
    std::int64_t Whole = Value / Divisor;
    // Half the divisor, added first, rounds half up: 1,457,664 over 1,048,576 leaves 409,088;
    // times 100 plus 524,288 is 41,433,088, which divides to 39 hundredths.
    std::int64_t Fraction = ((Value % Divisor) * Scale + Divisor / 2) / Divisor;
    // A fraction rounded up to the full scale carries over: 1,048,575 over 1,024 gives 1,023 and
    // 100 hundredths, so 1,024.00.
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

std::string Worded(const TNumberStyle& Style, const char* Template,
                   std::initializer_list<std::string_view> Numbers)
{
    return parvane::FormatText(Style.Words ? Style.Words(Template) : std::string(Template), Numbers);
}

std::string ShortSizeText(std::int64_t Size, int Decimals, const TNumberStyle& Style)
{
    for (const auto& [Unit, Name] :
         {std::pair{GiB, PARVANE_TEXT("Sizes", "%1 GB")}, std::pair{MiB, PARVANE_TEXT("Sizes", "%1 MB")},
          std::pair{KiB, PARVANE_TEXT("Sizes", "%1 KB")}})
        if (Size > Unit)
            return Worded(Style, Name, {QuotientText(Size, Unit, Decimals, Style)});
    return Worded(Style, PARVANE_TEXT("Sizes", "%1 Bytes"), {Style.Whole(Size, false)});
}

std::string ByteSizeText(std::int64_t Size, const TNumberStyle& Style)
{
    if (Size <= KiB)
        return ShortSizeText(Size, 2, Style);
    return Worded(Style, PARVANE_TEXT("Sizes", "%1 (%2 bytes)"),
                  {ShortSizeText(Size, 2, Style), Style.Whole(Size, true)});
}

std::string DurationText(std::int64_t Ms, bool Tenths, const TNumberStyle& Style)
{
    const char* const SecondsText = PARVANE_TEXT("Sizes", "%1 s");
    if (Tenths && Ms < 10'000)
        return Worded(Style, SecondsText, {QuotientText(Ms, 1'000, 1, Style)});
    const std::int64_t Seconds = (Ms + 500) / 1000;
    const auto Number = [&Style](std::int64_t Value) { return Style.Whole(Value, false); };
    if (Seconds < 60)
        return Worded(Style, SecondsText, {Number(Seconds)});
    if (Seconds < 3600)
        return Worded(Style, PARVANE_TEXT("Sizes", "%1 min %2 s"),
                      {Number(Seconds / 60), Number(Seconds % 60)});
    return Worded(Style, PARVANE_TEXT("Sizes", "%1 h %2 min"),
                  {Number(Seconds / 3600), Number(Seconds % 3600 / 60)});
}
