// SPDX-License-Identifier: GPL-3.0-or-later
// Views of files: the bytes where the system keeps them, and a file cut short under a view.
#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "FileLayer.h"

using namespace parvane::test;
namespace fs = parvane::fs;

namespace {

constexpr std::int64_t FileSize = 3 * 4096 + 123;

struct TViewCase
{
    std::int64_t Offset;
    std::int64_t Count;
};

class ViewTest : public testing::TestWithParam<TViewCase>
{
};

TEST_P(ViewTest, ShowsTheFilesBytesWhereverTheyStart)
{
    const auto [Offset, Count] = GetParam();
    TTempDir Dir;
    const std::string Path = Dir / "f.bin";
    const std::string Bytes = PatternBytes(FileSize);
    WriteFile(Path, Bytes);
    const fs::File Input = fs::File::OpenRead(Path);
    const fs::TFileView View = fs::TFileView::Of(Input, Offset, Count);
    ASSERT_TRUE(View) << "this system maps files";
    const auto* Data = reinterpret_cast<const char*>(View.Data());
    EXPECT_EQ(std::string(Data, static_cast<std::size_t>(Count)),
              Bytes.substr(static_cast<std::size_t>(Offset), static_cast<std::size_t>(Count)));
    EXPECT_TRUE(View.Holds(Offset, Count));
    EXPECT_FALSE(View.Holds(Offset, Count + 1));
    EXPECT_FALSE(View.Holds(Offset - 1, 1));
    View.Prefetch(Offset, Count); // harmless, also past what the file holds
    View.Prefetch(Offset + Count - 1, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, ViewTest,
                         testing::Values(TViewCase{0, FileSize}, TViewCase{1, 100}, TViewCase{4095, 2},
                                         TViewCase{4096, 4096}, TViewCase{5000, FileSize - 5000},
                                         TViewCase{FileSize - 1, 1}),
                         [](const testing::TestParamInfo<TViewCase>& Info) {
                             return "At" + std::to_string(Info.param.Offset) + "Count" +
                                    std::to_string(Info.param.Count);
                         });

TEST(FileViews, NothingToShowGivesNoView)
{
    TTempDir Dir;
    WriteFile(Dir / "f.bin", "bytes");
    const fs::File Input = fs::File::OpenRead(Dir / "f.bin");
    EXPECT_FALSE(fs::TFileView::Of(Input, 0, 0));
    EXPECT_FALSE(fs::TFileView::Of(Input, -1, 2));
    EXPECT_FALSE(fs::TFileView::Of(fs::File(), 0, 2));
}

// Another program cuts the file short while its bytes are read through a view: the reading
// ends, the process goes on, and readings after it work as before. Unguarded, the same read
// ends the process, as it would without views.
TEST(FileViews, AFileCutShortEndsTheReadingNotTheProcess)
{
    TTempDir Dir;
    const std::string Path = Dir / "f.bin";
    WriteFile(Path, PatternBytes(16 * 4096));
    const fs::File Input = fs::File::OpenRead(Path);
    const fs::TFileView View = fs::TFileView::Of(Input, 0, 16 * 4096);
    ASSERT_TRUE(View);
    std::filesystem::resize_file(Path, 4096);

    volatile unsigned Sum = 0;
    std::int64_t Read = 0;
    const unsigned char* const Data = View.Data();
    auto ReadAll = [&] {
        for (Read = 0; Read < View.Count(); Read += 512)
            Sum = Sum + Data[Read];
    };
    auto ReadKept = [&] {
        for (std::int64_t At = 0; At < 4096; At += 512)
            Sum = Sum + Data[At];
    };
    for (int Round = 0; Round < 2; ++Round) {
        EXPECT_FALSE(fs::ReadMapped(ReadAll));
        EXPECT_EQ(Read, 4096) << "ended at the first byte the file no longer holds";
        EXPECT_TRUE(fs::ReadMapped(ReadKept));
    }
    EXPECT_DEATH(ReadAll(), "");
}

} // namespace
