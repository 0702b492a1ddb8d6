// SPDX-License-Identifier: GPL-3.0-or-later
#include "SizeReader.h"

#include <array>
#include <optional>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

constexpr std::int64_t Largest = std::numeric_limits<std::int64_t>::max();

bool AllDigits(std::string_view Text)
{
    for (const char C : Text)
        if (C < '0' || C > '9')
            return false;
    return true;
}

// The code point that Text, one character in UTF-8, encodes; none for anything else.
std::optional<char32_t> CodePoint(std::string_view Text)
{
    if (Text.empty())
        return std::nullopt;
    const auto Lead = static_cast<unsigned char>(Text[0]);
    const std::size_t Length = Lead < 0x80           ? 1
                               : (Lead >> 5) == 0x6  ? 2
                               : (Lead >> 4) == 0xE  ? 3
                               : (Lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (Length == 0 || Text.size() != Length)
        return std::nullopt;
    char32_t Point = Length == 1 ? char32_t{Lead} : static_cast<char32_t>(Lead & (0x7Fu >> Length));
    for (std::size_t I = 1; I < Length; ++I) {
        const auto Next = static_cast<unsigned char>(Text[I]);
        if ((Next >> 6) != 0x2)
            return std::nullopt;
        Point = (Point << 6) | static_cast<char32_t>(Next & 0x3Fu);
    }
    return Point;
}

std::string Utf8(char32_t Point)
{
    std::string Text;
    if (Point < 0x80) {
        Text += char(Point);
    } else if (Point < 0x800) {
        Text += char(0xC0 | (Point >> 6));
        Text += char(0x80 | (Point & 0x3F));
    } else if (Point < 0x10000) {
        Text += char(0xE0 | (Point >> 12));
        Text += char(0x80 | ((Point >> 6) & 0x3F));
        Text += char(0x80 | (Point & 0x3F));
    } else {
        Text += char(0xF0 | (Point >> 18));
        Text += char(0x80 | ((Point >> 12) & 0x3F));
        Text += char(0x80 | ((Point >> 6) & 0x3F));
        Text += char(0x80 | (Point & 0x3F));
    }
    return Text;
}

// Number with the digits of the set that ZeroDigit starts written as ASCII digits; the rest as
// it is. Unchanged when ZeroDigit is "0" or not one character.
std::string WithAsciiDigits(std::string_view Number, std::string_view ZeroDigit)
{
    const std::optional<char32_t> Zero = CodePoint(ZeroDigit);
    if (!Zero || *Zero == U'0')
        return std::string(Number);
    std::array<std::string, 10> Digits;
    for (char32_t Digit = 0; Digit < 10; ++Digit)
        Digits[Digit] = Utf8(*Zero + Digit);
    std::string Ascii;
    for (std::size_t At = 0; At < Number.size();) {
        bool Replaced = false;
        for (char Digit = 0; Digit < 10 && !Replaced; ++Digit)
            if (Number.substr(At).starts_with(Digits[std::size_t(Digit)])) {
                Ascii += char('0' + Digit);
                At += Digits[std::size_t(Digit)].size();
                Replaced = true;
            }
        if (!Replaced)
            Ascii += Number[At++];
    }
    return Ascii;
}

} // namespace

TSizeReading ReadSize(std::string_view Text, std::int64_t Factor, std::string_view DecimalSeparator,
                      std::string_view ZeroDigit)
{
    const std::string Ascii = WithAsciiDigits(Text, ZeroDigit);
    const std::string_view Number = Ascii;
    // Every step below stays within 64 bits because a digit times Factor, plus less than
    // Factor, is below 10 × Factor.
    if (Factor < 1 || Factor > Largest / 10)
        throw std::invalid_argument("size unit of " + std::to_string(Factor) + " bytes");
    std::string_view Units = Number;
    std::string_view Fraction;
    if (!DecimalSeparator.empty())
        if (const std::size_t At = Number.find(DecimalSeparator); At != std::string_view::npos) {
            Units = Number.substr(0, At);
            Fraction = Number.substr(At + DecimalSeparator.size());
        }
    // A second separator is left in Fraction, which then is not all digits.
    if (Units.size() + Fraction.size() == 0 || !AllDigits(Units) || !AllDigits(Fraction))
        return {};

    std::int64_t Whole = 0;
    for (const char C : Units) {
        const int Digit = C - '0';
        if (Whole > (Largest - Digit) / 10)
            return {TSizeStatus::TooLarge};
        Whole = Whole * 10 + Digit;
    }
    if (Whole > Largest / Factor)
        return {TSizeStatus::TooLarge};

    // The bytes of the fraction, floor(0.d1d2...dn × Factor), taken from the last digit up:
    // floor((d × Factor + floor(y)) / 10) equals floor((d × Factor + y) / 10) for any y ≥ 0.
    std::int64_t FractionBytes = 0;
    bool Dropped = false;
    for (auto Digit = Fraction.rbegin(); Digit != Fraction.rend(); ++Digit) {
        const std::int64_t Scaled = (*Digit - '0') * Factor + FractionBytes;
        Dropped = Dropped || Scaled % 10 != 0;
        FractionBytes = Scaled / 10;
    }
    const std::int64_t Bytes = Whole * Factor;
    if (FractionBytes > Largest - Bytes)
        return {TSizeStatus::TooLarge};
    return {TSizeStatus::Read, Bytes + FractionBytes, !Dropped};
}
