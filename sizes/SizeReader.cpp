// SPDX-License-Identifier: GPL-3.0-or-later
#include "SizeReader.h"

#include <limits>
#include <stdexcept>

namespace {

constexpr std::int64_t Largest = std::numeric_limits<std::int64_t>::max();

bool AllDigits(std::string_view Text)
{
    for (const char C : Text)
        if (C < '0' || C > '9')
            return false;
    return true;
}

} // namespace

TSizeReading ReadSize(std::string_view Number, std::int64_t Factor, std::string_view DecimalSeparator)
{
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
