// SPDX-License-Identifier: GPL-3.0-or-later
// The largest file an output folder's drive takes, and when a split's pieces would be larger.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "FileLayer.h"
#include "SplitChecks.h"
#ifdef __linux__
#include "FatImage.h"
#endif

using namespace parvane::test;
namespace fs = parvane::fs;

namespace {

// Asks the size limit of real folders and, on Linux, of a mounted FAT image, then runs a table of
// sizes against a replacement check that answers by folder name. That check is put in place before
// each table test and taken out after it. Each row runs against a limited and an unlimited name,
// so it also shows that nothing is refused where there is no limit.
constexpr std::int64_t NoLimit = std::numeric_limits<std::int64_t>::max();

TEST(DriveLimits, AnOrdinaryFolderTakesAnyFile)
{
    TTempDir Dir;
    EXPECT_EQ(fs::LargestFileSize(Dir.Path()), NoLimit);
    // Whatever cannot be asked is taken to have no limit: the write itself reports a real one.
    EXPECT_EQ(fs::LargestFileSize(Dir / "missing"), NoLimit);
}

#ifdef __linux__
TEST(DriveLimits, AFat32DriveTakesFilesBelow4GiB)
{
    TTempDir Dir;
    const TFatImage Fat(Dir.Path());
    if (!Fat.Unavailable().empty())
        GTEST_SKIP() << Fat.Unavailable();
    EXPECT_EQ(fs::LargestFileSize(Fat.MountPoint()), fs::FatLargestFile);
    EXPECT_EQ(fs::LargestFileSize(Fat.MountPoint() + "/"), 4'294'967'295);
    // Pieces of 4 GiB are 4'294'967'296 bytes, one more than the drive takes, and a 5 GiB file is
    // long enough to fill one, so the limit comes back.
    EXPECT_EQ(parvane::PieceSizeLimit(Fat.MountPoint(), 5LL << 30, 4LL << 30), fs::FatLargestFile);
}
#endif

struct TLimitCase
{
    const char* Name;
    std::int64_t FileSize; // -1: not known
    std::int64_t PieceSize;
    // The limit that stands in the way, or nullopt when the pieces fit.
    std::optional<std::int64_t> Expected;
};

void PrintTo(const TLimitCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class PieceSizeLimitTest : public testing::TestWithParam<TLimitCase>
{
protected:
    void SetUp() override
    {
        fs::SetLargestFileCheck(
            [](const std::string& Dir) { return Dir == "fat" ? fs::FatLargestFile : NoLimit; });
    }
    // Without this the answers by name would outlast the fixture and reach later tests.
    void TearDown() override { fs::SetLargestFileCheck({}); }
};

TEST_P(PieceSizeLimitTest, OnlyPiecesLargerThanTheDriveTakesAreRefused)
{
    const TLimitCase& Case = GetParam();
    EXPECT_EQ(parvane::PieceSizeLimit("fat", Case.FileSize, Case.PieceSize), Case.Expected);
    EXPECT_EQ(parvane::PieceSizeLimit("ext4", Case.FileSize, Case.PieceSize), std::nullopt);
}

constexpr std::int64_t Fat = fs::FatLargestFile;

// What counts is the largest piece really made, the smaller of the two sizes: a file of exactly
// the limit passes even with pieces eight times as large, and one byte more is refused. With a
// length of -1 the piece size alone decides.
const TLimitCase LimitCases[] = {
    {"PiecesOfTheLimit", 3 * Fat, Fat, std::nullopt}, {"PiecesOneByteOver", 3 * Fat, Fat + 1, Fat},
    {"AStreamOfUnknownLength", -1, Fat + 1, Fat},     {"AFileThatFitsWhole", Fat, 8 * Fat, std::nullopt},
    {"AFileOneByteOver", Fat + 1, 8 * Fat, Fat},
};

INSTANTIATE_TEST_SUITE_P(Cases, PieceSizeLimitTest, testing::ValuesIn(LimitCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
