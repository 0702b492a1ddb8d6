// SPDX-License-Identifier: GPL-3.0-or-later
// The split of a stream into pieces and the join of pieces into a stream, at the engine's
// level: a pipe in, pieces out, and pieces out into a pipe, on both copy paths.
#include <cerrno>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "EngineTestSupport.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "Messages.h"
#include "PieceSet.h"
#include "StreamSplitter.h"

using namespace parvane::test;
namespace fs = parvane::fs;

namespace {

constexpr std::int32_t Buffer = 16 << 10;

void ClearNonBlocking(int Fd)
{
    ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
}

// Writes Bytes into the named pipe Fifo from a thread of its own, in uneven bursts with pauses,
// as a producer on the other end of a pipeline would; the pipe ends with the writer.
class TPipeWriter
{
public:
    // The reading end must be open already.
    TPipeWriter(const std::string& Fifo, std::string Bytes) : FBytes(std::move(Bytes))
    {
        FFd = ::open(Fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (FFd < 0)
            throw std::runtime_error("open the pipe for writing");
        ClearNonBlocking(FFd);
        FThread = std::thread([this] {
            std::size_t At = 0;
            for (std::size_t Burst = 1; At < FBytes.size(); Burst = Burst * 7 % 40'009 + 1) {
                const std::size_t Step = std::min(Burst, FBytes.size() - At);
                if (::write(FFd, FBytes.data() + At, Step) != static_cast<ssize_t>(Step))
                    break;
                At += Step;
                if (Burst % 5 == 0)
                    std::this_thread::yield();
            }
            ::close(FFd);
        });
    }
    ~TPipeWriter() { FThread.join(); }
    TPipeWriter(const TPipeWriter&) = delete;
    TPipeWriter& operator=(const TPipeWriter&) = delete;

private:
    std::string FBytes;
    int FFd = -1;
    std::thread FThread;
};

// Reads everything from the named pipe Fifo on a thread of its own until its writer goes.
class TPipeReader
{
public:
    explicit TPipeReader(const std::string& Fifo)
    {
        FFd = ::open(Fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (FFd < 0)
            throw std::runtime_error("open the pipe for reading");
    }
    // Begins reading once the writing end is open.
    void Start()
    {
        ClearNonBlocking(FFd);
        FThread = std::thread([this] {
            char Chunk[8192];
            for (;;) {
                const ssize_t Got = ::read(FFd, Chunk, sizeof Chunk);
                if (Got < 0 && errno == EINTR)
                    continue;
                if (Got <= 0)
                    break;
                FBytes.append(Chunk, static_cast<std::size_t>(Got));
            }
            ::close(FFd);
        });
    }
    // Everything read, once the writer has gone.
    const std::string& Finish()
    {
        FThread.join();
        return FBytes;
    }
    ~TPipeReader()
    {
        if (FThread.joinable())
            FThread.join();
    }
    TPipeReader(const TPipeReader&) = delete;
    TPipeReader& operator=(const TPipeReader&) = delete;

private:
    int FFd = -1;
    std::string FBytes;
    std::thread FThread;
};

std::string MakeFifo(const TTempDir& Dir)
{
    const std::string Fifo = Dir / "pipe";
    if (::mkfifo(Fifo.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo");
    return Fifo;
}

struct TStreamCase
{
    bool KernelCopy;
    bool Checksums;
};

std::string StreamCaseName(const testing::TestParamInfo<TStreamCase>& Info)
{
    return CopyPathName(Info.param.KernelCopy) + (Info.param.Checksums ? "Checked" : "Unchecked");
}

class StreamSplitTest : public testing::TestWithParam<TStreamCase>
{
};

// A pipe that brings its bytes in uneven bursts is cut into whole pieces of the piece size,
// the last shorter, which join back byte for byte and, with checksums, check against their
// checksum file.
TEST_P(StreamSplitTest, APipeBecomesWholePiecesThatJoinBack)
{
    const TKernelCopyScope KernelCopy(GetParam().KernelCopy);
    TTempDir Dir;
    const std::string Fifo = MakeFifo(Dir);
    const std::int64_t PieceSize = 3 * Buffer + 5;
    const std::string Data = PatternBytes(4 * PieceSize + 123, 7);

    fs::File Source = fs::File::OpenRead(Fifo);
    fs::Stream Input = fs::Stream::Of(Source);
    TStreamSplit Options;
    Options.OutputDir = Dir.Path() + "/";
    Options.Name = "movie.avi";
    Options.PieceSize = PieceSize;
    Options.BufferSize = Buffer;
    Options.WriteChecksums = GetParam().Checksums;
    std::vector<std::int32_t> Heard;
    Options.OnPiece = [&](std::int32_t Number) { Heard.push_back(Number); };
    TStreamSplitResult Result;
    {
        const TPipeWriter Writer(Fifo, Data);
        Result = SplitStream(Input, Options);
    }
    EXPECT_EQ(Result.Count, 5);
    EXPECT_EQ(Result.Bytes, static_cast<std::int64_t>(Data.size()));
    EXPECT_FALSE(Result.Cancelled);
    EXPECT_EQ(Heard, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    std::vector<std::string> Pieces;
    for (int Number = 1; Number <= 5; ++Number) {
        Pieces.push_back(Dir / ("movie.avi" + PieceExtension(Number, 3)));
        EXPECT_EQ(ReadFile(Pieces.back()),
                  Data.substr(static_cast<std::size_t>((Number - 1) * PieceSize),
                              static_cast<std::size_t>(PieceSize)));
    }
    EXPECT_EQ(Exists(Dir / "movie.avi.xxh128"), GetParam().Checksums);

    TFileSplitter Joiner;
    Joiner.VerifyChecksums = GetParam().Checksums;
    Joiner.Join(Dir / "joined.avi", Pieces);
    EXPECT_EQ(ReadFile(Dir / "joined.avi"), Data);
}

INSTANTIATE_TEST_SUITE_P(Paths, StreamSplitTest,
                         testing::Values(TStreamCase{true, false}, TStreamCase{true, true},
                                         TStreamCase{false, false}, TStreamCase{false, true}),
                         StreamCaseName);

// Past 999 pieces every piece is renamed at the end to the width of the count, and the
// checksum file names them so.
TEST(StreamSplitNamesTest, PastNineHundredNinetyNinePiecesTheNamesTakeTheCountsWidth)
{
    TTempDir Dir;
    const std::string Data = PatternBytes(1001 * 3 - 1, 3);
    WriteFile(Dir / "in.bin", Data);
    fs::File Source = fs::File::OpenRead(Dir / "in.bin");
    fs::Stream Input = fs::Stream::Of(Source);
    TStreamSplit Options;
    Options.OutputDir = Dir.Path() + "/";
    Options.Name = "s";
    Options.PieceSize = 3;
    ASSERT_EQ(SplitStream(Input, Options).Count, 1001);
    std::vector<std::string> Pieces;
    for (int Number = 1; Number <= 1001; ++Number)
        Pieces.push_back(Dir / ("s" + PieceExtension(Number, 4)));
    EXPECT_FALSE(Exists(Dir / "s.001"));
    EXPECT_EQ(ReadFile(Pieces[0]), Data.substr(0, 3));
    EXPECT_EQ(ReadFile(Pieces[1000]), Data.substr(3000));
    TFileSplitter Joiner;
    Joiner.VerifyChecksums = true;
    Joiner.Join(Dir / "joined.bin", Pieces);
    EXPECT_EQ(ReadFile(Dir / "joined.bin"), Data);
}

class StreamJoinTest : public testing::TestWithParam<TStreamCase>
{
};

// Pieces go out into a pipe whole and in order; with checks, a damaged piece sends nothing of
// itself nor of what follows it, and its message is raised.
TEST_P(StreamJoinTest, PiecesGoIntoAPipeWholeAndADamagedOneNotAtAll)
{
    const TKernelCopyScope KernelCopy(GetParam().KernelCopy);
    TTempDir Dir;
    const std::int64_t PieceSize = 5 * Buffer + 3;
    const std::string Data = PatternBytes(3 * PieceSize + 77, 5);
    WriteFile(Dir / "in.bin", Data);
    const std::vector<std::string> Pieces = SplitInto(Dir / "in.bin", Dir.Path(), PieceSize, Buffer);
    {
        TFileSplitter Splitter;
        Splitter.FileName = Dir / "in.bin";
        Splitter.PieceSize = PieceSize;
        Splitter.WriteChecksums = true;
        Splitter.Split();
    }
    const TJoinChecks Checks = GetParam().Checksums ? PlanJoinChecks(Pieces, "") : TJoinChecks{};
    const auto JoinIntoPipe = [&](std::string& Message) {
        const std::string Fifo = MakeFifo(Dir);
        TPipeReader Reader(Fifo);
        {
            fs::File Pipe = fs::File::Create(Fifo);
            Reader.Start();
            fs::Stream Output = fs::Stream::Of(Pipe);
            TStreamJoin Options;
            Options.BufferSize = Buffer;
            Message = MessageOf([&] { EXPECT_TRUE(JoinToStream(Pieces, Checks, Output, Options)); });
        }
        std::string Received = Reader.Finish();
        ::unlink(Fifo.c_str());
        return Received;
    };
    std::string Message;
    EXPECT_EQ(JoinIntoPipe(Message), Data);
    EXPECT_EQ(Message, "(returned normally)");

    // The third piece is damaged in its last byte.
    WriteAt(Pieces[2], PieceSize - 1, static_cast<char>(~ReadAt(Pieces[2], PieceSize - 1)));
    const std::string Received = JoinIntoPipe(Message);
    if (GetParam().Checksums) {
        EXPECT_EQ(Message, parvane::DamagedPieceMessage("in.bin.003", "in.bin.xxh128").English());
        EXPECT_EQ(Received, Data.substr(0, static_cast<std::size_t>(2 * PieceSize)));
    } else {
        EXPECT_EQ(Message, "(returned normally)");
        EXPECT_EQ(Received.size(), Data.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, StreamJoinTest,
                         testing::Values(TStreamCase{true, false}, TStreamCase{true, true},
                                         TStreamCase{false, false}, TStreamCase{false, true}),
                         StreamCaseName);

} // namespace
