// SPDX-License-Identifier: GPL-3.0-or-later
// Outputs on removable media reach the device: counted at the system's own flush calls, which
// this test program takes over (it defines fsync and fdatasync, which the engine's calls then
// reach), so that a flush that goes missing below the file layer's seams shows.
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "EngineTestSupport.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "StreamSplitter.h"

using namespace parvane::test;
namespace fs = parvane::fs;

namespace {

using TFileId = std::pair<dev_t, ino_t>;

std::mutex FlushedMutex;
std::set<TFileId>& Flushed()
{
    static std::set<TFileId> Files;
    return Files;
}

// Notes the regular file behind a descriptor being flushed.
void NoteFlush(int Fd)
{
    struct stat St = {};
    if (::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode)) {
        const std::lock_guard Lock(FlushedMutex);
        Flushed().insert({St.st_dev, St.st_ino});
    }
}

bool WasFlushed(const std::string& Path)
{
    struct stat St = {};
    if (::stat(Path.c_str(), &St) != 0)
        return false;
    const std::lock_guard Lock(FlushedMutex);
    return Flushed().count({St.st_dev, St.st_ino}) > 0;
}

} // namespace

extern "C" int fsync(int Fd)
{
    NoteFlush(Fd);
    return static_cast<int>(::syscall(SYS_fsync, Fd));
}

extern "C" int fdatasync(int Fd)
{
    NoteFlush(Fd);
    return static_cast<int>(::syscall(SYS_fdatasync, Fd));
}

namespace {

constexpr std::int64_t Piece = 100'000;
constexpr std::int32_t Buffer = 32 << 10;

enum class EOutputs {
    Split,
    Join,
    StreamSplit,
};

struct TFlushCase
{
    const char* Name;
    EOutputs Operation;
    bool Removable;
};

void PrintTo(const TFlushCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class DeviceFlushTest : public testing::TestWithParam<TFlushCase>
{
};

// Every output an operation makes on removable media is flushed to its device by the system's
// own call before it takes its name; elsewhere none is.
TEST_P(DeviceFlushTest, EveryOutputOnRemovableMediaReachesTheDevice)
{
    const TFlushCase& Case = GetParam();
    {
        // A file of an earlier test may have left its number to one of this test's.
        const std::lock_guard Lock(FlushedMutex);
        Flushed().clear();
    }
    TTempDir Dir;
    const std::string Stick = Dir / "stick";
    MakeDirectory(Stick);
    const std::string Input = Dir / "in.bin";
    WriteFile(Input, PatternBytes(3 * Piece + 9));
    fs::SetRemovableCheck(
        [&](const std::string& Folder) { return Case.Removable && fs::SameFile(Folder, Stick); });
    struct TReset
    {
        ~TReset() { fs::SetRemovableCheck({}); }
    } Reset;

    std::vector<std::string> Outputs;
    switch (Case.Operation) {
    case EOutputs::Split: {
        TFileSplitter Splitter;
        Splitter.FileName = Input;
        Splitter.PieceSize = Piece;
        Splitter.BufferSize = Buffer;
        Splitter.WriteChecksums = true;
        Splitter.SetOutputDir(Stick);
        Splitter.Split();
        Outputs = {"in.bin.001", "in.bin.002", "in.bin.003", "in.bin.004", "in.bin.xxh128"};
        break;
    }
    case EOutputs::Join: {
        const std::vector<std::string> Pieces = SplitInto(Input, Dir.Path(), Piece, Buffer);
        TFileSplitter Joiner;
        Joiner.BufferSize = Buffer;
        Joiner.Join(Stick + "/joined.bin", Pieces);
        Outputs = {"joined.bin"};
        break;
    }
    case EOutputs::StreamSplit: {
        fs::File Source = fs::File::OpenRead(Input);
        fs::Stream Stream = fs::Stream::Of(Source);
        TStreamSplit Split;
        Split.OutputDir = Stick + "/";
        Split.Name = "s";
        Split.PieceSize = Piece;
        Split.BufferSize = Buffer;
        ASSERT_EQ(SplitStream(Stream, Split).Count, 4);
        Outputs = {"s.001", "s.002", "s.003", "s.004", "s.xxh128"};
        break;
    }
    }
    for (const std::string& Name : Outputs) {
        SCOPED_TRACE(Name);
        ASSERT_TRUE(Exists(Stick + "/" + Name));
        // The checksum file takes the place of the set's unfinished mark, and a file that
        // replaces another is flushed wherever it is; the rest only on removable media.
        const bool Replaces = Name.ends_with(".xxh128");
        EXPECT_EQ(WasFlushed(Stick + "/" + Name), Case.Removable || Replaces);
    }
    // The input is only read.
    EXPECT_FALSE(WasFlushed(Input));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeviceFlushTest,
    testing::Values(TFlushCase{"SplitOnRemovable", EOutputs::Split, true},
                    TFlushCase{"SplitElsewhere", EOutputs::Split, false},
                    TFlushCase{"JoinOnRemovable", EOutputs::Join, true},
                    TFlushCase{"JoinElsewhere", EOutputs::Join, false},
                    TFlushCase{"StreamSplitOnRemovable", EOutputs::StreamSplit, true}),
    [](const testing::TestParamInfo<TFlushCase>& Info) { return std::string(Info.param.Name); });

} // namespace
