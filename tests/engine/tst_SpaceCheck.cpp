// SPDX-License-Identifier: GPL-3.0-or-later
// The room a split or a join needs on its output's drive, held against what the operation then
// takes there: on small drives of their own (a tmpfs, XFS and btrfs images), mounted as root.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "PieceSet.h"
#include "SmallDrive.h"
#include "SpaceCheck.h"

using namespace parvane::test;
using parvane::TSpaceNeed;

namespace {

constexpr std::int64_t MiB = 1'048'576;
// Four pieces of 1 MiB, the last of 1,000 bytes.
constexpr std::int64_t InputSize = 3 * MiB + 1000;

std::int64_t FreeIn(const std::string& Dir)
{
    return parvane::fs::FolderSpace(Dir).Free;
}

TFileSplitter SplitterFor(const std::string& Input, const std::string& Dir, std::int64_t PieceSize)
{
    TFileSplitter Splitter;
    Splitter.FileName = Input;
    Splitter.PieceSize = PieceSize;
    Splitter.SetOutputDir(Dir);
    return Splitter;
}

struct TWrites
{
    const char* Name;
    bool Checksums;
    bool Sha256;
    bool JoinScripts;
    int RecoveryPercent;
};

void PrintTo(const TWrites& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

class SpaceCheckSplit : public testing::TestWithParam<TWrites>
{
};

// What the plan says a split into an empty folder needs is what the split then takes of the
// drive, to within a few blocks and never less.
TEST_P(SpaceCheckSplit, PlanMatchesWhatTheSplitTakes)
{
    const TTempDir Dir;
    const TSmallDrive Drive(Dir.Path(), TDriveKind::Tmpfs, 16 * MiB);
    if (!Drive.Unavailable().empty())
        GTEST_SKIP() << Drive.Unavailable();
    const std::string Input = Dir / "input.bin";
    WriteFile(Input, PatternBytes(InputSize));
    TFileSplitter Splitter = SplitterFor(Input, Drive.MountPoint(), MiB);
    Splitter.WriteChecksums = GetParam().Checksums;
    Splitter.WriteSha256 = GetParam().Sha256;
    Splitter.WriteJoinScripts = GetParam().JoinScripts;
    Splitter.RecoveryPercent = GetParam().RecoveryPercent;

    const TSpaceNeed Need = parvane::SplitSpaceNeed(Splitter);
    const std::int64_t Before = FreeIn(Drive.MountPoint());
    EXPECT_EQ(Need.Free, Before);
    Splitter.Split();
    const std::int64_t Taken = Before - FreeIn(Drive.MountPoint());
    const std::int64_t Block = parvane::fs::FolderSpace(Drive.MountPoint()).Block;
    EXPECT_GE(Need.Needed, Taken);
    EXPECT_LE(Need.Needed, Taken + 8 * Block);
    EXPECT_TRUE(Need.Enough());
}

INSTANTIATE_TEST_SUITE_P(Writes, SpaceCheckSplit,
                         testing::Values(TWrites{"PiecesOnly", false, false, false, 0},
                                         TWrites{"Checksums", true, false, false, 0},
                                         TWrites{"Sha256", false, true, false, 0},
                                         TWrites{"JoinScripts", true, false, true, 0},
                                         TWrites{"Recovery", true, false, false, 10},
                                         TWrites{"Everything", true, true, true, 20}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct TReplaced
{
    const char* Name;
    bool LinkedElsewhere; // the pieces being replaced have a second name
    bool Enough;
};

void PrintTo(const TReplaced& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

class SpaceCheckReplace : public testing::TestWithParam<TReplaced>
{
};

// A split over the pieces of an earlier one needs room for one piece at a time, as each old
// piece goes once its successor is whole; pieces that another name keeps free nothing. Either
// way the split does what the plan said: it completes, or it runs out of room.
TEST_P(SpaceCheckReplace, ReplacedPiecesCountOnlyWhereTheyFreeRoom)
{
    const TTempDir Dir;
    const TSmallDrive Drive(Dir.Path(), TDriveKind::Tmpfs, 5 * MiB);
    if (!Drive.Unavailable().empty())
        GTEST_SKIP() << Drive.Unavailable();
    const std::string Input = Dir / "input.bin";
    WriteFile(Input, PatternBytes(InputSize));
    SplitterFor(Input, Drive.MountPoint(), MiB).Split();
    if (GetParam().LinkedElsewhere)
        for (const std::string& Piece : ListDir(Drive.MountPoint()))
            MakeHardLink(Drive.MountPoint() + "/" + Piece, Drive.MountPoint() + "/kept-" + Piece);
    WriteFile(Input, PatternBytes(InputSize, 2));

    TFileSplitter Splitter = SplitterFor(Input, Drive.MountPoint(), MiB);
    const TSpaceNeed Need = parvane::SplitSpaceNeed(Splitter);
    ASSERT_LT(Need.Free, InputSize);
    EXPECT_GE(Need.Needed, MiB);
    EXPECT_EQ(Need.Enough(), GetParam().Enough);
    if (GetParam().Enough) {
        EXPECT_LT(Need.Needed, 2 * MiB);
        Splitter.Split();
        EXPECT_EQ(ReadFile(Drive.MountPoint() + "/input.bin.001"),
                  PatternBytes(InputSize, 2).substr(0, MiB));
    } else {
        EXPECT_GE(Need.Needed, InputSize);
        EXPECT_THROW(Splitter.Split(), parvane::fs::EWriteError);
    }
}

INSTANTIATE_TEST_SUITE_P(Pieces, SpaceCheckReplace,
                         testing::Values(TReplaced{"OnlyThisName", false, true},
                                         TReplaced{"LinkedElsewhere", true, false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct TJoinDrive
{
    const char* Name;
    std::int64_t DriveSize;
    bool Enough;
};

void PrintTo(const TJoinDrive& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

class SpaceCheckJoin : public testing::TestWithParam<TJoinDrive>
{
};

// A join needs its inputs' bytes on the output's drive; where they do not fit, the join would
// run out of room, and where they do, it completes.
TEST_P(SpaceCheckJoin, NeedsTheInputsBytes)
{
    const TTempDir Dir;
    const TSmallDrive Drive(Dir.Path(), TDriveKind::Tmpfs, GetParam().DriveSize);
    if (!Drive.Unavailable().empty())
        GTEST_SKIP() << Drive.Unavailable();
    const std::string Input = Dir / "input.bin";
    WriteFile(Input, PatternBytes(InputSize));
    const std::vector<std::string> Pieces = SplitInto(Input, Dir.Path(), MiB, 524'288);
    const std::string Output = Drive.MountPoint() + "/joined.bin";

    const TSpaceNeed Need = parvane::JoinSpaceNeed(Output, Pieces);
    EXPECT_GE(Need.Needed, InputSize);
    EXPECT_LT(Need.Needed, InputSize + MiB);
    EXPECT_EQ(Need.Enough(), GetParam().Enough);
    TFileSplitter Splitter;
    if (GetParam().Enough) {
        Splitter.Join(Output, Pieces);
        EXPECT_EQ(ReadFile(Output), PatternBytes(InputSize));
    } else {
        EXPECT_THROW(Splitter.Join(Output, Pieces), parvane::fs::EWriteError);
    }
}

INSTANTIATE_TEST_SUITE_P(Drives, SpaceCheckJoin,
                         testing::Values(TJoinDrive{"TooSmall", 2 * MiB, false},
                                         TJoinDrive{"LargeEnough", 4 * MiB, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct TCloneCase
{
    const char* Name;
    TDriveKind Kind;
    std::int64_t PieceSize;
    bool KernelCopy;
    bool Cloned; // what the pieces and the joined file take: next to nothing, or their bytes
};

void PrintTo(const TCloneCase& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

class SpaceCheckClone : public testing::TestWithParam<TCloneCase>
{
};

// Where the drive takes the pieces as clones of the input's blocks, and the joined file as
// clones of the pieces', they cost nothing; where the copy goes by reads and writes, or pieces
// do not start at aligned places of the input, their bytes count.
TEST_P(SpaceCheckClone, ClonesCostNothing)
{
    const TTempDir Dir;
    const TSmallDrive Drive(Dir.Path(), GetParam().Kind);
    if (!Drive.Unavailable().empty())
        GTEST_SKIP() << Drive.Unavailable();
    const TKernelCopyScope CopyPath(GetParam().KernelCopy);
    const std::string Folder = Drive.MountPoint();
    const std::string Input = Folder + "/input.bin";
    WriteFile(Input, PatternBytes(InputSize));
    TFileSplitter Splitter = SplitterFor(Input, Folder, GetParam().PieceSize);
    Splitter.WriteChecksums = true;

    const TSpaceNeed SplitNeed = parvane::SplitSpaceNeed(Splitter);
    Splitter.Split();
    const TSpaceNeed JoinNeed =
        parvane::JoinSpaceNeed(Folder + "/joined.bin", GatherPieceSet(Folder + "/input.bin.001").Pieces);
    if (GetParam().Cloned) {
        EXPECT_LT(SplitNeed.Needed, 64 * 1024);
        EXPECT_LT(JoinNeed.Needed, 64 * 1024);
    } else {
        EXPECT_GE(SplitNeed.Needed, InputSize - GetParam().PieceSize);
        EXPECT_GE(JoinNeed.Needed, InputSize - GetParam().PieceSize);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FileSystems, SpaceCheckClone,
    testing::Values(TCloneCase{"XfsClones", TDriveKind::Xfs, MiB, true, true},
                    TCloneCase{"XfsReadWrite", TDriveKind::Xfs, MiB, false, false},
                    TCloneCase{"XfsUnalignedPieces", TDriveKind::Xfs, 1'457'664, true, false},
                    TCloneCase{"BtrfsClones", TDriveKind::Btrfs, MiB, true, true},
                    TCloneCase{"BtrfsReadWrite", TDriveKind::Btrfs, MiB, false, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
