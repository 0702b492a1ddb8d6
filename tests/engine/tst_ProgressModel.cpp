// SPDX-License-Identifier: GPL-3.0-or-later
// The progress model's arithmetic, on a clock the test moves by hand.
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "FileSplitter.h"
#include "ProgressModel.h"

namespace {

using namespace std::chrono_literals;
using TClock = TProgressModel::TClock;

constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t GiB = 1'073'741'824;

// A clock that stands still until the test moves it.
struct TManualClock
{
    TClock::time_point Now{};
    TProgressModel::TNow Reader()
    {
        return [this] { return Now; };
    }
};

struct TModelRow
{
    const char* Name;
    std::int64_t Done;
    std::int64_t Total;
    std::chrono::milliseconds Elapsed;
    std::int32_t Percent;
    std::optional<std::int64_t> SecondsLeft;
    const char* Text;
};

void PrintTo(const TModelRow& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

class ProgressModelTest : public testing::TestWithParam<TModelRow>
{
};

TEST_P(ProgressModelTest, ShareSpeedAndTimeLeft)
{
    const TModelRow& Row = GetParam();
    TManualClock Clock;
    TProgressModel Model(Clock.Reader());
    Model.Start();
    Clock.Now += Row.Elapsed;
    Model.Update(Row.Done, Row.Total);
    EXPECT_EQ(Model.Elapsed(), Row.Elapsed);
    EXPECT_EQ(Model.Percent(), Row.Percent);
    EXPECT_EQ(Model.SecondsLeft(), Row.SecondsLeft);
    EXPECT_EQ(ProgressText(Model, PlainNumberStyle()), Row.Text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgressModelTest,
    testing::Values(
        // 1 GiB of 10 in 1 s: 9 GiB left at 1 GiB/s.
        TModelRow{"NineSecondsLeft", GiB, 10 * GiB, 1s, 10, 9, "10% · 1,024.0 MB/s · 9 s left"},
        // The time left is the bytes left over the speed, rounded up to whole seconds: 4.67 s.
        TModelRow{"LeftRoundsUp", 3 * GiB, 10 * GiB, 2s, 30, 5, "30% · 1.5 GB/s · 5 s left"},
        TModelRow{"MinutesLeft", 100 * 1'048'576, 1'100 * 1'048'576, 10s, 9, 100,
                  "9% · 10.0 MB/s · 1 min 40 s left"},
        TModelRow{"HoursLeft", 1'000'000, 1'000'000'000, 1s, 0, 999,
                  "0% · 976.6 KB/s · 16 min 39 s left"},
        TModelRow{"DaysLeft", 1, 1'000'000, 10s, 0, 9'999'990, "0% · 0 Bytes/s · 2777 h 46 min left"},
        TModelRow{"Done", 10 * GiB, 10 * GiB, 5s, 100, 0, "100% · 2.0 GB/s · 0 s left"},
        TModelRow{"NothingDoneYet", 0, 10 * GiB, 5s, 0, std::nullopt, "0%"},
        TModelRow{"TooSoonToTell", GiB, 10 * GiB, 249ms, 10, std::nullopt, "10%"},
        TModelRow{"JustSettled", GiB / 2, 2 * GiB, 250ms, 25, 1, "25% · 2.0 GB/s · 1 s left"},
        TModelRow{"NothingInAll", 0, 0, 1s, 0, std::nullopt, "0%"},
        TModelRow{"DoneBeyondTotal", 12, 10, 1s, 100, 0, "100% · 10 Bytes/s · 0 s left"},
        TModelRow{"ShareRoundsDown", 999, 1'000, 1s, 99, 1, "99% · 999 Bytes/s · 1 s left"},
        // 100 × Done is beyond 64 bits here, and a floating product rounds to 50.
        TModelRow{"HugeShare", Max64 / 2, Max64, 1'000'000s, 49, 1'000'000,
                  "49% · 4,295.0 GB/s · 277 h 46 min left"},
        TModelRow{"HugeJustBelowHalf", Max64 / 2 - 1, Max64 - 1, 1'000'000s, 49, 1'000'000,
                  "49% · 4,295.0 GB/s · 277 h 46 min left"},
        TModelRow{"LargestDone", Max64, Max64, 1ms, 100, std::nullopt, "100%"},
        TModelRow{"LargestAtOneByteAnHour", 1, Max64, 3'600'000s, 0, Max64 / 1000,
                  "0% · 0 Bytes/s · 2562047788015 h 12 min left"}),
    [](const testing::TestParamInfo<TModelRow>& Info) { return std::string(Info.param.Name); });

// A restart clears what was done and counts time from then.
TEST(ProgressModelClockTest, StartsAgain)
{
    TManualClock Clock;
    TProgressModel Model(Clock.Reader());
    Model.Start();
    Clock.Now += 10s;
    Model.Update(5, 10);
    Model.Start();
    EXPECT_EQ(Model.Done(), 0);
    EXPECT_EQ(Model.Total(), 0);
    EXPECT_EQ(Model.Elapsed(), 0ms);
    Clock.Now += 2s;
    Model.Update(4, 10);
    EXPECT_EQ(Model.BytesPerSecond(), 2.0);
    EXPECT_EQ(Model.SecondsLeft(), 3);
}

} // namespace

namespace {

using namespace parvane::test;

// The counts an operation reports at every event, and how it ended.
struct TCounts
{
    std::vector<std::int64_t> Done; // at each progress event
    std::int64_t Total = -1;        // as seen by every event (-1 when they disagree)
    std::int64_t FinalDone = 0;
    bool WasCancelled = false;
};

struct TCountRow
{
    const char* Name;
    bool Join;
    std::int64_t Size; // of the file split, or of the pieces joined together
    std::int64_t PieceSize;
    std::int32_t BufferSize;
    int CancelAtEvent; // the progress event (counted from 1) that sets Cancelled; 0: none
    std::vector<std::int64_t> Done;
    bool WasCancelled;
};

void PrintTo(const TCountRow& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

class OperationCountsTest : public testing::TestWithParam<TCountRow>
{
};

TCounts RunCounted(const TCountRow& Row, const TTempDir& Dir)
{
    const std::string Input = Dir / "in.bin";
    WriteFile(Input, PatternBytes(Row.Size));
    std::vector<std::string> Pieces;
    if (Row.Join)
        Pieces = SplitInto(Input, Dir.Path(), Row.PieceSize, Row.BufferSize);

    TCounts Counts;
    TFileSplitter Splitter;
    const auto Seen = [&Counts](const TFileSplitter& Sender) {
        if (Counts.Total == -1 || Counts.Total == Sender.BytesTotal())
            Counts.Total = Sender.BytesTotal();
        else
            Counts.Total = -2;
    };
    Splitter.BufferSize = Row.BufferSize;
    Splitter.OnPiece = [&](TFileSplitter& Sender, std::int32_t, std::int32_t, const std::string&) {
        Seen(Sender);
    };
    Splitter.OnProgress = [&](TFileSplitter& Sender, std::uint16_t) {
        Seen(Sender);
        Counts.Done.push_back(Sender.BytesDone());
        if (static_cast<int>(Counts.Done.size()) == Row.CancelAtEvent)
            Sender.Cancelled = true;
    };
    if (Row.Join) {
        Splitter.Join(Dir / "out.bin", Pieces);
    } else {
        Splitter.FileName = Input;
        Splitter.PieceSize = Row.PieceSize;
        Splitter.SetOutputDir(Dir.Path());
        Splitter.Split();
    }
    Counts.FinalDone = Splitter.BytesDone();
    Counts.WasCancelled = Splitter.WasCancelled();
    return Counts;
}

// The bytes done climb with every buffer to the bytes in all, which every event sees from the
// start; and the operation says whether Cancel stopped it, even when it stopped at its end.
TEST_P(OperationCountsTest, CountsBytesAndTellsACancel)
{
    const TCountRow& Row = GetParam();
    const TTempDir Dir;
    const TCounts Counts = RunCounted(Row, Dir);
    EXPECT_EQ(Counts.Done, Row.Done);
    EXPECT_EQ(Counts.Total, Row.Size);
    EXPECT_EQ(Counts.FinalDone, Row.Done.back());
    EXPECT_EQ(Counts.WasCancelled, Row.WasCancelled);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OperationCountsTest,
    testing::Values(TCountRow{"SplitWhole", false, 10, 4, 3, 0, {3, 4, 7, 8, 10}, false},
                    TCountRow{"SplitCancelledInTheSecondPiece", false, 10, 4, 3, 3, {3, 4, 7}, true},
                    TCountRow{"SplitCancelledAtItsLastByte", false, 10, 4, 3, 5, {3, 4, 7, 8, 10}, true},
                    TCountRow{"JoinWhole", true, 10, 4, 3, 0, {3, 4, 7, 8, 10}, false},
                    TCountRow{"JoinCancelledInTheFirstPiece", true, 10, 4, 3, 1, {3}, true},
                    TCountRow{"JoinCancelledAtItsLastByte", true, 10, 4, 3, 5, {3, 4, 7, 8, 10}, true}),
    [](const testing::TestParamInfo<TCountRow>& Info) { return std::string(Info.param.Name); });

// A second operation of the same object starts its counts and its mark afresh.
TEST(OperationCountsRestartTest, ANewOperationStartsAfresh)
{
    const TTempDir Dir;
    WriteFile(Dir / "in.bin", PatternBytes(10));
    TFileSplitter Splitter;
    Splitter.FileName = Dir / "in.bin";
    Splitter.PieceSize = 4;
    Splitter.OnProgress = [](TFileSplitter& Sender, std::uint16_t) { Sender.Cancelled = true; };
    Splitter.Split();
    EXPECT_TRUE(Splitter.WasCancelled());
    Splitter.OnProgress = nullptr;
    // The stopped split kept its one piece as "in.bin.001.part".
    Splitter.Join(Dir / "out.bin", {Dir / "in.bin.001.part"});
    EXPECT_FALSE(Splitter.WasCancelled());
    EXPECT_EQ(Splitter.BytesDone(), 4);
    EXPECT_EQ(Splitter.BytesTotal(), 4);
}

} // namespace
