// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "SizeReader.h"

namespace {

// Checks that ReadSize turns typed digits, a factor and a decimal separator into an exact byte
// count, cutting off a leftover fraction of a byte and reporting that it did so. One table of rows
// feeds a parameterised test, where the reading and the expected value both pass through Show and
// are compared as text. Two plain tests cover what the table has no column for: digits of another
// script, passed as a fourth argument, and factors that raise an exception instead of returning a
// status. The tests share only constants, so they can run in any order.
constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t KiB = 1'024;
constexpr std::int64_t MiB = 1'048'576;
constexpr std::int64_t GiB = 1'073'741'824;
constexpr std::int64_t TiB = GiB * KiB;

// One case of the table. Bytes and Whole count only where Status is Read; the refused rows carry 0
// and true there as fillers.
struct TReadRow
{
    const char* Name;
    const char* Number;
    std::int64_t Factor;
    const char* Separator;
    TSizeStatus Status;
    std::int64_t Bytes; // when read
    bool Whole;         // when read
};

// googletest finds this by argument-dependent lookup, so it must stay in the same namespace as
// TReadRow. Without it the parameter would be listed as raw bytes, pointer values included.
void PrintTo(const TReadRow& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

// Gives a reading as text, so that a failed comparison shows words instead of struct bytes. Bytes
// and Whole enter the text only for Read: 1,000 with Whole false becomes "1000 bytes and a
// fraction", while a refusal is told by its status alone.
std::string Show(const TSizeReading& Reading)
{
    switch (Reading.Status) {
    case TSizeStatus::Read:
        return std::to_string(Reading.Bytes) + (Reading.Whole ? " bytes" : " bytes and a fraction");
    case TSizeStatus::NotANumber:
        return "not a number";
    case TSizeStatus::TooLarge:
        return "too large";
    }
    // Reached only by a Status outside the three cases; it matches no expected text, so the test
    // fails.
    return "?";
}

class ReadSizeTest : public testing::TestWithParam<TReadRow>
{
};

TEST_P(ReadSizeTest, ReadsExactly)
{
    const TReadRow& Row = GetParam();
    // A refused row expects 0 bytes and Whole true whatever the row holds, but Show prints
    // neither, so what ReadSize leaves in those fields after a refusal is not checked here.
    const TSizeReading Expected{Row.Status, Row.Status == TSizeStatus::Read ? Row.Bytes : 0,
                                Row.Status != TSizeStatus::Read || Row.Whole};
    EXPECT_EQ(Show(ReadSize(Row.Number, Row.Factor, Row.Separator)), Show(Expected))
        << '"' << Row.Number << "\" × " << Row.Factor;
}

constexpr auto Read = TSizeStatus::Read;
constexpr auto NotANumber = TSizeStatus::NotANumber;
constexpr auto TooLarge = TSizeStatus::TooLarge;

// The rows near the top check that the range test is made on the final sum. With a factor of
// 1,000, 9223372036854775.8 gives 9,223,372,036,854,775,800, which is Max64 - 7, but .9 gives
// ...5,900 and is too large. In GiB, 8589934591 leaves exactly 2^30 bytes up to 2^63; the fraction
// .999999999 adds 2^30 - 2 whole bytes and ends at Max64 - 1, and the longer run of nines adds
// 2^30 - 1 and ends at Max64. A row's Name becomes part of the test's name, so it must be unique
// and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadSizeTest,
    testing::Values(
        TReadRow{"TenMB", "10", MiB, ".", Read, 10 * MiB, true},
        TReadRow{"OneAndAHalfMB", "1.5", MiB, ".", Read, 1'572'864, true},
        TReadRow{"HalfGB", "0.5", GiB, ".", Read, 536'870'912, true},
        TReadRow{"PlainBytes", "1048576", 1, ".", Read, MiB, true},
        TReadRow{"LeadingZeros", "000012", KiB, ".", Read, 12 * KiB, true},
        TReadRow{"NoWholePart", ".5", KiB, ".", Read, 512, true},
        TReadRow{"NoFractionDigits", "5.", KiB, ".", Read, 5 * KiB, true},
        TReadRow{"ZeroFraction", "7.000", 1, ".", Read, 7, true},
        TReadRow{"Zero", "0", MiB, ".", Read, 0, true},
        // A double makes 5,120 of this; the exact product is 5,119.99... bytes.
        TReadRow{"NinesBelowFiveKB", "4.999999999999999999", KiB, ".", Read, 5'119, false},
        TReadRow{"ManyNinesBelowOneByte", "0.99999999999999999999999999999999999999", 1, ".", Read, 0,
                 false},
        TReadRow{"FractionOfAByteDropped", "1000.9", 1, ".", Read, 1'000, false},
        TReadRow{"LessThanAByte", "0.5", 1, ".", Read, 0, false},
        TReadRow{"FractionOfKBWhole", "1.25", KiB, ".", Read, 1'280, true},
        TReadRow{"FractionOfKBNotWhole", "1.0001", KiB, ".", Read, 1'024, false},
        TReadRow{"LongFractionExact", "0.0009765625", MiB, ".", Read, KiB, true},
        TReadRow{"GermanComma", "1,5", MiB, ",", Read, 1'572'864, true},
        TReadRow{"GermanThousandsIsNotAGroup", "1,000", KiB, ",", Read, KiB, true},
        TReadRow{"PointInGerman", "1.5", MiB, ",", NotANumber, 0, true},
        TReadRow{"ArabicSeparator",
                 "1\xD9\xAB"
                 "5",
                 KiB, "\xD9\xAB", Read, 1'536, true},
        TReadRow{"HalfOfAWideSeparator",
                 "1\xD9"
                 "5",
                 KiB, "\xD9\xAB", NotANumber, 0, true},
        TReadRow{"LargestInBytes", "9223372036854775807", 1, ".", Read, Max64, true},
        TReadRow{"OnePastLargest", "9223372036854775808", 1, ".", TooLarge, 0, true},
        TReadRow{"LargestWithFraction", "9223372036854775807.9", 1, ".", Read, Max64, false},
        TReadRow{"TwentyDigits", "99999999999999999999", 1, ".", TooLarge, 0, true},
        TReadRow{"EightEiBInGB", "8589934592", GiB, ".", TooLarge, 0, true},
        TReadRow{"JustBelowEightEiBInGB", "8589934591.999999999", GiB, ".", Read, Max64 - 1, false},
        TReadRow{"FractionReachesTheTop", "8589934591.9999999999999", GiB, ".", Read, Max64, false},
        TReadRow{"TenDigitsOfGB", "9999999999", GiB, ".", TooLarge, 0, true},
        TReadRow{"FractionTipsOverTheTop", "9223372036854775.9", 1'000, ".", TooLarge, 0, true},
        TReadRow{"WholeOfThousandsAtTheTop", "9223372036854775.8", 1'000, ".", Read, Max64 - 7, true},
        TReadRow{"EightMiBOfTiB", "8388608", TiB, ".", TooLarge, 0, true},
        TReadRow{"Empty", "", MiB, ".", NotANumber, 0, true},
        TReadRow{"SeparatorAlone", ".", MiB, ".", NotANumber, 0, true},
        TReadRow{"TwoSeparators", "1.2.3", MiB, ".", NotANumber, 0, true},
        TReadRow{"Negative", "-5", MiB, ".", NotANumber, 0, true},
        TReadRow{"Plus", "+5", MiB, ".", NotANumber, 0, true},
        TReadRow{"Exponent", "1e3", 1, ".", NotANumber, 0, true},
        TReadRow{"Spaces", " 5 ", 1, ".", NotANumber, 0, true},
        TReadRow{"Words", "ten", MiB, ".", NotANumber, 0, true},
        TReadRow{"Infinity", "inf", 1, ".", NotANumber, 0, true},
        TReadRow{"Hex", "0x10", 1, ".", NotANumber, 0, true},
        TReadRow{"Unit", "5MB", 1, ".", NotANumber, 0, true},
        TReadRow{"NoSeparatorGiven", "1.5", 1, "", NotANumber, 0, true}),
    [](const testing::TestParamInfo<TReadRow>& Info) { return std::string(Info.param.Name); });

// The user's own digits read as ASCII digits do, mixed with them or not; a digit of another
// set is no digit.
TEST(ReadSizeDigitsTest, ReadsTheLocalesDigitsAsAsciiDigits)
{
    // The zero stands for its whole set: the digits 1 to 9 follow it in the last UTF-8 byte, so
    // \xDB\xB5 is the Persian 5.
    const char* const Persian = "\xDB\xB0"; // U+06F0
    const char* const Arabic = "\xD9\xA0";  // U+0660
    const char* const Momayez = "\xD9\xAB"; // U+066B, the Persian decimal separator
    struct TRow
    {
        const char* Number;
        const char* Separator;
        const char* Zero;
        std::int64_t Factor;
        std::string Expected;
    };
    // The same Arabic bytes are read with the Arabic zero and refused with the Persian one, so it
    // is the Zero argument that decides. In the second row 1.5 times 1,024 gives 1,536. The row
    // cut off after \xDB checks that a lone lead byte is refused and not skipped.
    const TRow Rows[] = {
        {"\xDB\xB1\xDB\xB0", Momayez, Persian, 1, "10 bytes"},             // ۱۰
        {"\xDB\xB1\xD9\xAB\xDB\xB5", Momayez, Persian, KiB, "1536 bytes"}, // ۱٫۵ KB
        {"1\xDB\xB2", Momayez, Persian, 1, "12 bytes"},                    // 1۲
        {"\xDB\xB9\xDB\xB9\xDB\xB9", Momayez, Persian, 1, "999 bytes"},    // ۹۹۹
        {"\xD9\xA1\xD9\xA0", Momayez, Persian, 1, "not a number"},         // Arabic ١٠
        {"\xD9\xA1\xD9\xA0", Momayez, Arabic, 1, "10 bytes"},              // ١٠
        {"\xDB\xB1,\xDB\xB5", Momayez, Persian, 1, "not a number"},        // ۱,۵
        {"\xDB\xB1\xDB", Momayez, Persian, 1, "not a number"},             // half a digit
        {"\xDB\xB1\xDB\xB0", ".", "0", 1, "not a number"},                 // not the user's
        {"1,5", ",", "0", KiB, "1536 bytes"},
    };
    for (const TRow& Row : Rows)
        EXPECT_EQ(Show(ReadSize(Row.Number, Row.Factor, Row.Separator, Row.Zero)), Row.Expected)
            << Row.Number;
}

TEST(ReadSizeFactorTest, RefusesAFactorItCannotWorkWith)
{
    // A factor of zero or below, or one as large as Max64, raises an exception even though the
    // text "1" is valid. Max64 / 10, which is 922,337,203,685,477,580, must still work; the values
    // between the two are left open by this test.
    EXPECT_THROW(ReadSize("1", 0), std::invalid_argument);
    EXPECT_THROW(ReadSize("1", -1024), std::invalid_argument);
    EXPECT_THROW(ReadSize("1", Max64), std::invalid_argument);
    EXPECT_EQ(ReadSize("1", Max64 / 10).Bytes, Max64 / 10);
}

} // namespace
