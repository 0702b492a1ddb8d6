// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "SizeTexts.h"

namespace {

// A style unlike the plain one in every part, as a locale may write numbers.
const TNumberStyle& OtherStyle()
{
    // Marks each number it writes with a closing ' and a grouped one with a leading g, so the
    // expected text shows which parts went through the style. 1,058,000 bytes are about 1.009 MB,
    // written "g1',0'1' MB": the whole part is grouped, and the decimals are written digit by
    // digit.
    static const TNumberStyle Style{[](std::int64_t Value, bool Grouped) {
                                        return (Grouped ? "g" : "") + std::to_string(Value) + "'";
                                    },
                                    ",",
                                    {}};
    return Style;
}

struct TTextRow
{
    const char* Name;
    // Worked out while the table is built, so the test body only compares two finished strings.
    std::string Got;
    std::string Expected;
};

void PrintTo(const TTextRow& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

class SizeTextsTest : public testing::TestWithParam<TTextRow>
{
};

TEST_P(SizeTextsTest, WritesTheText)
{
    EXPECT_EQ(GetParam().Got, GetParam().Expected);
}

const TNumberStyle& Plain = PlainNumberStyle();
constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();

// Rounding may carry into the whole part: 50 bytes under 3 GB gives "3.0 GB", and 9,950 ms gives
// "10.0 s". From 10,000 ms on the tenths are dropped even when asked for. Durations show two units
// at most, so 3,725,000 ms, which is 1 h 2 min 5 s, loses its seconds.
INSTANTIATE_TEST_SUITE_P(
    Table, SizeTextsTest,
    testing::Values(
        TTextRow{"FloppyInMB", ShortSizeText(1'457'664, 2, Plain), "1.39 MB"},
        TTextRow{"OneKBIsBytes", ShortSizeText(1'024, 2, Plain), "1024 Bytes"},
        TTextRow{"JustAboveOneKB", ShortSizeText(1'025, 2, Plain), "1.00 KB"},
        TTextRow{"HalfUpToTheNextWhole", ShortSizeText(std::int64_t{3} * 1'073'741'824 - 50, 1, Plain),
                 "3.0 GB"},
        TTextRow{"LargestInGB", ShortSizeText(Max64, 2, Plain), "8,589,934,592.00 GB"},
        TTextRow{"ZeroBytes", ShortSizeText(0, 1, Plain), "0 Bytes"},
        TTextRow{"StyleDigitsAndPoint", ShortSizeText(1'058'000, 2, OtherStyle()), "g1',0'1' MB"},
        TTextRow{"FractionZeroPadded", QuotientText(1'050, 1'000, 2, Plain), "1.05"},
        TTextRow{"NoDecimals", QuotientText(1'500, 1'000, 0, Plain), "2"},
        TTextRow{"Tenths", DurationText(420, true, Plain), "0.4 s"},
        TTextRow{"TenthsRoundHalfUp", DurationText(9'950, true, Plain), "10.0 s"},
        TTextRow{"WholeSeconds", DurationText(42'499, false, Plain), "42 s"},
        TTextRow{"TenSecondsWithTenths", DurationText(10'000, true, Plain), "10 s"},
        TTextRow{"Minutes", DurationText(125'000, true, Plain), "2 min 5 s"},
        TTextRow{"Hours", DurationText(3'725'000, true, Plain), "1 h 2 min"},
        TTextRow{"StyleInDurations", DurationText(125'000, false, OtherStyle()), "2' min 5' s"}),
    [](const testing::TestParamInfo<TTextRow>& Info) { return std::string(Info.param.Name); });

} // namespace
