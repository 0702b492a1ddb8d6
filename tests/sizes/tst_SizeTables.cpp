// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "SizeTables.h"

namespace {

// Checks the exact arithmetic behind piece counts: CeilDiv on 64-bit integers, CeilInt64 and
// FloorInt64 on long double, and some entries of the size tables. A call that may raise EMathError
// runs inside Outcome, which turns it into a number or the error's text, and Show makes both sides
// strings to compare. So one table can hold results and errors side by side. Rows that need a
// 64-bit mantissa sit in a test of their own, which skips where long double is narrower.
constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Min64 = std::numeric_limits<std::int64_t>::min();
// The shift is made on a 64-bit one, because shifting a 32-bit int by 62 would be undefined.
constexpr std::int64_t Pow62 = std::int64_t{1} << 62;
// Long double holds every 64-bit integer and halves up to 2^63 only with a 64-bit mantissa.
constexpr bool WideLongDouble = std::numeric_limits<long double>::digits >= 64;

// Compared in full with the error's what(), so a change of wording there must be made here too.
const std::string ZeroDivideText = "Floating point division by zero";
const std::string InvalidOpText = "Invalid floating point operation";

// The value a call returns, or the text of the error it raises.
using TOutcome = std::variant<std::int64_t, std::string>;

// Takes a callable, not a value, so that the call happens inside the try block. Only EMathError
// becomes text; another exception passes through and fails the test.
template <typename TCall> TOutcome Outcome(TCall Call)
{
    try {
        return Call();
    } catch (const EMathError& Error) {
        return std::string(Error.what());
    }
}

// The word error and the quotes keep an error apart from a number, so the two can't compare equal
// by accident.
std::string Show(const TOutcome& Value)
{
    if (const auto* Number = std::get_if<std::int64_t>(&Value))
        return std::to_string(*Number);
    return "error \"" + std::get<std::string>(Value) + "\"";
}

// One division. Expected holds either the count or the text of the error that must be raised.
struct TDivRow
{
    const char* Name;
    std::int64_t FileSize;
    std::int64_t PieceSize;
    TOutcome Expected;
};

// Keeps the row's name, not its bytes, in the test's listed parameter.
void PrintTo(const TDivRow& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

class CeilDivTest : public testing::TestWithParam<TDivRow>
{
};

TEST_P(CeilDivTest, CountsPiecesExactly)
{
    const TDivRow& Row = GetParam();
    // The brackets delay CeilDiv until Outcome runs it; called directly, a zero PieceSize would
    // end the test with an exception.
    const TOutcome Got = Outcome([&] { return CeilDiv(Row.FileSize, Row.PieceSize); });
    EXPECT_EQ(Show(Got), Show(Row.Expected)) << Row.FileSize << " / " << Row.PieceSize;
}

// The count is rounded towards plus infinity, not away from zero: 15,728,640 / 1,457,664 is about
// 10.8 and gives 11, while -5 / 2 is -2.5 and gives -2. Max64 / 2 is 2^62 - 0.5 and gives 2^62.
// Min64 / -1 would be 2^63, one more than the type holds, so it must raise an error. Zero over
// zero has a different error text from other divisions by zero.
INSTANTIATE_TEST_SUITE_P(
    Table, CeilDivTest,
    testing::Values(TDivRow{"FifteenMBInFloppies", 15'728'640, 1'457'664, std::int64_t{11}},
                    TDivRow{"ExactlyTwoPieces", 2 * 1'457'664, 1'457'664, std::int64_t{2}},
                    TDivRow{"OneByteMore", 2 * 1'457'664 + 1, 1'457'664, std::int64_t{3}},
                    TDivRow{"EmptyFile", 0, 1'457'664, std::int64_t{0}},
                    TDivRow{"DvdInFloppies", 4'700'000'000, 1'457'664, std::int64_t{3225}},
                    // A double quotient of these rounds to exactly 1 (or 2^63 for the last ones).
                    TDivRow{"JustAboveOnePiece", Pow62 + 1, Pow62, std::int64_t{2}},
                    TDivRow{"LargestOverOneLess", Max64, Max64 - 1, std::int64_t{2}},
                    TDivRow{"LargestInBytes", Max64, 1, Max64},
                    TDivRow{"LargestInTwoBytePieces", Max64, 2, std::int64_t{Pow62}},
                    TDivRow{"NegativeFile", -5, 2, std::int64_t{-2}},
                    TDivRow{"NegativePiece", 5, -2, std::int64_t{-2}},
                    TDivRow{"BothNegative", -5, -2, std::int64_t{3}},
                    TDivRow{"SmallestOverLargest", Min64, Max64, std::int64_t{-1}},
                    TDivRow{"ZeroPiece", 1, 0, ZeroDivideText},
                    TDivRow{"ZeroPieceNegativeFile", -1, 0, ZeroDivideText},
                    TDivRow{"ZeroOverZero", 0, 0, InvalidOpText},
                    TDivRow{"QuotientBeyondRange", Min64, -1, InvalidOpText}),
    [](const testing::TestParamInfo<TDivRow>& Info) { return std::string(Info.param.Name); });

// One value with both its roundings, kept apart because the ceiling and the floor can differ in
// result.
struct TRoundRow
{
    const char* Name;
    long double X;
    TOutcome Ceil;
    TOutcome Floor;
};

void PrintTo(const TRoundRow& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

class RoundingTest : public testing::TestWithParam<TRoundRow>
{
};

TEST_P(RoundingTest, CeilAndFloor)
{
    const TRoundRow& Row = GetParam();
    EXPECT_EQ(Show(Outcome([&] { return CeilInt64(Row.X); })), Show(Row.Ceil));
    EXPECT_EQ(Show(Outcome([&] { return FloorInt64(Row.X); })), Show(Row.Floor));
}

// A power of two, so it is exact in a long double of any usual width. It is one past Max64, and
// its negative is exactly Min64, which is why the table accepts -Two63 and refuses Two63.
constexpr long double Two63 = 9223372036854775808.0L;

// Covers both sides of zero, where the two roundings part: -0.4 gives 0 and -1, and the smallest
// positive value still has a ceiling of 1. Infinities and NaN must raise the same error as numbers
// out of range.
INSTANTIATE_TEST_SUITE_P(
    Table, RoundingTest,
    testing::Values(TRoundRow{"Whole", 2.0L, std::int64_t{2}, std::int64_t{2}},
                    TRoundRow{"Half", 2.5L, std::int64_t{3}, std::int64_t{2}},
                    TRoundRow{"NegativeHalf", -2.5L, std::int64_t{-2}, std::int64_t{-3}},
                    TRoundRow{"BelowOne", 0.4L, std::int64_t{1}, std::int64_t{0}},
                    TRoundRow{"AboveMinusOne", -0.4L, std::int64_t{0}, std::int64_t{-1}},
                    TRoundRow{"Zero", 0.0L, std::int64_t{0}, std::int64_t{0}},
                    TRoundRow{"NegativeZero", -0.0L, std::int64_t{0}, std::int64_t{0}},
                    TRoundRow{"Tiny", std::numeric_limits<long double>::denorm_min(), std::int64_t{1},
                              std::int64_t{0}},
                    TRoundRow{"Smallest", -Two63, Min64, Min64},
                    TRoundRow{"TwoTo63", Two63, InvalidOpText, InvalidOpText},
                    TRoundRow{"Huge", 1e30L, InvalidOpText, InvalidOpText},
                    TRoundRow{"HugeNegative", -1e30L, InvalidOpText, InvalidOpText},
                    TRoundRow{"Infinity", std::numeric_limits<long double>::infinity(), InvalidOpText,
                              InvalidOpText},
                    TRoundRow{"MinusInfinity", -std::numeric_limits<long double>::infinity(),
                              InvalidOpText, InvalidOpText},
                    TRoundRow{"NaN", std::numeric_limits<long double>::quiet_NaN(), InvalidOpText,
                              InvalidOpText}),
    [](const testing::TestParamInfo<TRoundRow>& Info) { return std::string(Info.param.Name); });

// Values that only a 64-bit mantissa can hold: halves next to 2^62 and 2^63.
TEST(RoundingWideTest, HalvesNearTheTopOfTheRange)
{
    // With a 53-bit mantissa 2^62 + 0.5 is stored as 2^62, so the expectations below would fail
    // for the type's sake. GTEST_SKIP leaves the test at once.
    if (!WideLongDouble)
        GTEST_SKIP() << "long double has no 64-bit mantissa here";
    EXPECT_EQ(CeilInt64(static_cast<long double>(Pow62) + 0.5L), Pow62 + 1);
    EXPECT_EQ(FloorInt64(-static_cast<long double>(Pow62) - 0.5L), -Pow62 - 1);
    // Max64 needs 63 bits. In a narrower mantissa it would round up to 2^63 and be out of range.
    EXPECT_EQ(FloorInt64(static_cast<long double>(Max64)), Max64);
    EXPECT_EQ(FloorInt64(Two63 - 0.5L), Max64);
    // The ceiling of 2^63 - 0.5 is 2^63, one past the largest 64-bit integer.
    EXPECT_EQ(Show(Outcome([] { return CeilInt64(Two63 - 0.5L); })), Show(InvalidOpText));
    EXPECT_EQ(FloorInt64(-Two63 + 0.5L), Min64);
}

TEST(SizeTablesTest, CustomEntryMatchesTheCustomControlsAtStartUp)
{
    // PieceSizes[9] can be written at run time, as the window tests do in init(), so this holds
    // only while nothing in the same process has changed it.
    EXPECT_EQ(PieceSizes[9], 10 * std::int64_t{UnitMultipliers[2]});
    EXPECT_EQ(PieceSizes[0], 1'457'664);
    EXPECT_EQ(PieceSizes[6], std::int64_t{1024} * 1024 * 1024);
    // Decimal gigabytes, unlike the entry of 1,024 cubed above; this value doesn't fit in 32 bits.
    EXPECT_EQ(PieceSizes[7], 4'700'000'000);
    EXPECT_EQ(PieceSizes[8], 8'500'000'000);
    EXPECT_EQ(UnitMultipliers[3], 1024 * 1024 * 1024);
}

} // namespace
