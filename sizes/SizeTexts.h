// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of sizes and times that the window and the command line both show, written once.
// Only the writing of numbers differs between them: the window writes them as the user's locale
// does, the command line as the C locale does.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "Text.h"

struct TNumberStyle
{
    // A number that is not negative, in the style's digits; with the style's thousands
    // separators when Grouped.
    std::function<std::string(std::int64_t Value, bool Grouped)> Whole;
    std::string DecimalPoint;
    // The words and units around the numbers: a template of the context "Sizes" (Text.h) in the
    // user's language. Empty: the English template.
    std::function<std::string(const char* Template)> Words;
};

// ASCII digits, "," between thousands and "." before a fraction.
const TNumberStyle& PlainNumberStyle();

// Value ÷ Divisor (Value not negative, Divisor from 1 to 2^30) with Decimals decimals, rounded
// half up, its whole part grouped: "1,234.57". Worked in integers, exact up to 2^63 - 1.
std::string QuotientText(std::int64_t Value, std::int64_t Divisor, int Decimals,
                         const TNumberStyle& Style);
// A size in the largest unit it exceeds, with Decimals decimals: "1.39 MB", "4.38 GB",
// "1.00 KB" for 1,025 bytes; "1000 Bytes" up to 1,024 bytes.
std::string ShortSizeText(std::int64_t Size, int Decimals, const TNumberStyle& Style);
// The same with the exact count after it: "1.39 MB (1,457,664 bytes)"; up to 1,024 bytes the
// short form alone.
std::string ByteSizeText(std::int64_t Size, const TNumberStyle& Style);
// A time taken or left: "0.4 s" (with Tenths, below ten seconds), "42 s", "2 min 5 s",
// "1 h 2 min"; whole seconds rounded half up.
std::string DurationText(std::int64_t Ms, bool Tenths, const TNumberStyle& Style);
// Template (a text of the context "Sizes") in Style's words, filled with Numbers.
std::string Worded(const TNumberStyle& Style, const char* Template,
                   std::initializer_list<std::string_view> Numbers);
