// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

// How a size text read.
enum class TSizeStatus {
    Read,       // a size: see Bytes
    NotANumber, // not digits with at most one decimal separator
    TooLarge,   // beyond a signed 64-bit count of bytes
};

struct TSizeReading
{
    TSizeStatus Status = TSizeStatus::NotANumber;
    // Whole bytes, a fraction of a byte dropped (rounded down); 0 unless Status is Read.
    std::int64_t Bytes = 0;
    // False when a fraction of a byte was dropped.
    bool Whole = true;
};

// The one reading of a size that a person types: Number units of Factor bytes each. Number is
// decimal digits with at most one DecimalSeparator among them and at least one digit ("10",
// "1.5", ".5", "5."); nothing else, no sign, no spaces, no exponent. Worked in integers, exact
// for any number of digits: "4.999999999999999999" of 1,024 bytes is 5,119 bytes, not 5,120.
// Factor is from 1 to 2^59. DecimalSeparator and ZeroDigit are the user's (UTF-8): besides
// the ASCII digits, the ten digits from ZeroDigit on ("۰" to "۹" for Persian) read as 0 to 9,
// each the same wherever it stands.
TSizeReading ReadSize(std::string_view Number, std::int64_t Factor,
                      std::string_view DecimalSeparator = ".", std::string_view ZeroDigit = "0");
