// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting and joining on file systems that share blocks between files (XFS with reflink,
// btrfs): whole pieces are cloned, and the result and the events are exactly those of copying.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <linux/fiemap.h>
#include <linux/fs.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "EngineTestSupport.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "PieceSet.h"

using namespace parvane::test;

namespace {

struct TFileSystem
{
    const char* Name;
    const char* MakeCommand; // followed by the image's path
};

void PrintTo(const TFileSystem& FileSystem, std::ostream* Out)
{
    *Out << FileSystem.Name;
}

bool Succeeds(const std::string& Command)
{
    return std::system((Command + " >/dev/null 2>&1").c_str()) == 0;
}

// Whether any of the file's blocks are shared with another file.
bool SharesBlocks(const std::string& Path)
{
    const int Fd = ::open(Path.c_str(), O_RDONLY);
    if (Fd < 0)
        return false;
    constexpr unsigned MaxExtents = 64;
    std::vector<unsigned char> Storage(sizeof(fiemap) + MaxExtents * sizeof(fiemap_extent));
    auto* Map = reinterpret_cast<fiemap*>(Storage.data());
    Map->fm_length = FIEMAP_MAX_OFFSET;
    Map->fm_flags = FIEMAP_FLAG_SYNC;
    Map->fm_extent_count = MaxExtents;
    bool Shared = false;
    if (::ioctl(Fd, FS_IOC_FIEMAP, Map) == 0)
        for (unsigned I = 0; I < Map->fm_mapped_extents; ++I)
            Shared = Shared || (Map->fm_extents[I].fe_flags & FIEMAP_EXTENT_SHARED) != 0;
    ::close(Fd);
    return Shared;
}

// A small image of the file system, loop-mounted for the test's life.
class CopyOnWriteTest : public testing::TestWithParam<TFileSystem>
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "loop-mounting a file system image needs root";
        const std::string Make = GetParam().MakeCommand;
        const std::string Tool = Make.substr(0, Make.find(' '));
        if (!Succeeds("command -v " + Tool))
            GTEST_SKIP() << Tool << " is not installed";
        const std::string Image = FScratch / "fs.img";
        FMount = FScratch / "mnt";
        MakeDirectory(FMount);
        if (!Succeeds("truncate -s 320M '" + Image + "'") ||
            !Succeeds(std::string(GetParam().MakeCommand) + " '" + Image + "'") ||
            !Succeeds("mount -o loop '" + Image + "' '" + FMount + "'"))
            GTEST_SKIP() << "could not make and loop-mount a " << GetParam().Name << " image here";
        FMounted = true;
    }

    void TearDown() override
    {
        if (FMounted)
            Succeeds("umount '" + FMount + "'");
    }

    // Splits Input into Folder with the engine's copy path on or off and returns the events,
    // with Folder's own path left out so that two folders compare.
    static std::vector<std::string> SplitLogged(const std::string& Input, const std::string& Folder,
                                                std::int64_t PieceSize, bool KernelCopy)
    {
        const TKernelCopyScope CopyPath(KernelCopy);
        MakeDirectory(Folder);
        TFileSplitter Splitter;
        Splitter.FileName = Input;
        Splitter.PieceSize = PieceSize;
        Splitter.WriteChecksums = true;
        Splitter.SetOutputDir(Folder);
        TEventLog Log;
        Log.Attach(Splitter);
        Splitter.Split();
        return Relative(Log.Events, Folder);
    }

    static std::vector<std::string> JoinLogged(const std::string& Folder, bool KernelCopy)
    {
        const TKernelCopyScope CopyPath(KernelCopy);
        TFileSplitter Splitter;
        Splitter.VerifyChecksums = true;
        TEventLog Log;
        Log.Attach(Splitter);
        const std::vector<std::string> Pieces = GatherPieceSet(Folder + "/input.bin.001").Pieces;
        Splitter.Join(Folder + "/joined.bin", Pieces);
        return Relative(Log.Events, Folder);
    }

    static std::vector<std::string> Relative(std::vector<std::string> Events, const std::string& Folder)
    {
        for (std::string& Event : Events)
            if (const auto At = Event.find(Folder); At != std::string::npos)
                Event.erase(At, Folder.size());
        return Events;
    }

    TTempDir FScratch;
    std::string FMount;
    bool FMounted = false;
};

// Aligned pieces are cloned whole; unaligned ones (1.44 MB) fall back to copying. Either way
// the pieces, the checksum file, the join and every event equal those of the copy without
// the kernel's help.
TEST_P(CopyOnWriteTest, ClonesGiveTheSameBytesAndEventsAsCopying)
{
    const std::string Input = FMount + "/input.bin";
    const std::string Bytes = PatternBytes(3 * 1457664 + 4097);
    WriteFile(Input, Bytes);
    for (const std::int64_t PieceSize : {std::int64_t{1} << 20, std::int64_t{1457664}}) {
        const std::string Tag = std::to_string(PieceSize);
        const std::string Cloned = FMount + "/cloned" + Tag;
        const std::string Copied = FMount + "/copied" + Tag;
        EXPECT_EQ(SplitLogged(Input, Cloned, PieceSize, true),
                  SplitLogged(Input, Copied, PieceSize, false));
        const auto Names = ListDir(Cloned);
        ASSERT_EQ(Names, ListDir(Copied));
        for (const std::string& Name : Names)
            EXPECT_EQ(ReadFile(Cloned + "/" + Name), ReadFile(Copied + "/" + Name)) << Name;
        if (PieceSize == std::int64_t{1} << 20) {
            EXPECT_TRUE(SharesBlocks(Cloned + "/input.bin.002"));
            EXPECT_FALSE(SharesBlocks(Copied + "/input.bin.002"));
        }

        EXPECT_EQ(JoinLogged(Cloned, true), JoinLogged(Copied, false));
        EXPECT_EQ(ReadFile(Cloned + "/joined.bin"), Bytes);
        EXPECT_EQ(ReadFile(Copied + "/joined.bin"), Bytes);
    }
}

// A cancel heard in the progress events of a cloned piece ends the split at once, however long
// the piece's hash would take: the piece keeps its bytes under its name and ".part".
TEST_P(CopyOnWriteTest, ACancelDuringACloneEndsAfterThatPiece)
{
    const std::string Input = FMount + "/input.bin";
    WriteFile(Input, PatternBytes(3 << 20));
    TFileSplitter Splitter;
    Splitter.FileName = Input;
    Splitter.PieceSize = 1 << 20;
    Splitter.WriteChecksums = true;
    TEventLog Log;
    Log.CancelOnFirstProgress = true;
    Log.Attach(Splitter);
    Splitter.Split();
    EXPECT_EQ(Log.Percents.size(), 1u);
    EXPECT_FALSE(Exists(Input + ".001"));
    EXPECT_TRUE(Exists(Input + ".001.part"));
    EXPECT_FALSE(Exists(Input + ".002"));
    EXPECT_FALSE(Exists(Input + ".xxh128"));
}

const TFileSystem FileSystems[] = {
    {"XFS", "mkfs.xfs -q -f -m reflink=1"},
    {"Btrfs", "mkfs.btrfs -q -f"},
};

INSTANTIATE_TEST_SUITE_P(FileSystems, CopyOnWriteTest, testing::ValuesIn(FileSystems),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
