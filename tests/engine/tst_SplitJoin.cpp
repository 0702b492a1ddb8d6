// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "EngineTestSupport.h"
#include "FileLayer.h"
#include "FileSplitter.h"

using namespace parvane::test;

namespace {

// Runs TFileSplitter on real files in temporary folders and compares what it leaves behind: file
// bytes, file names, the flags on the object and the exact sequence of events. The fixtures hold a
// folder, a splitter and an event log that is attached before the test body runs. A test writes
// its input, sets the sizes, calls Split or Join and then reads the log and the disk. Suites with
// a bool parameter pass it to TKernelCopyScope, so one set of expectations has to hold for both
// values.
struct TRoundTripCase
{
    std::int64_t Size;
    std::int64_t PieceSize;
    std::int32_t BufferSize;
};

void PrintTo(const TRoundTripCase& Case, std::ostream* Out)
{
    *Out << Case.Size << " bytes in pieces of " << Case.PieceSize << " through a buffer of "
         << Case.BufferSize;
}

class RoundTripTest : public testing::TestWithParam<std::tuple<TRoundTripCase, bool>>
{
};

// Every piece but the last is full, the last holds the rest, and joining them in number order
// gives back the input byte for byte.
TEST_P(RoundTripTest, SplitThenJoinGivesTheInputBack)
{
    const auto& [Case, KernelCopy] = GetParam();
    // Lives to the end of the test, so the split and the join below both run under the same
    // setting.
    const TKernelCopyScope CopyPath(KernelCopy);
    TTempDir Dir;
    const std::string Input = Dir / "input.bin";
    const std::string Bytes = PatternBytes(Case.Size);
    WriteFile(Input, Bytes);

    const std::vector<std::string> Pieces =
        SplitInto(Input, Dir.Path(), Case.PieceSize, Case.BufferSize);

    // Division rounded up: 2001 bytes in pieces of 1000 give 3000 / 1000 = 3, while 2000 give 2999
    // / 1000 = 2, so an exact multiple gets no empty piece at the end.
    const std::int64_t Count = (Case.Size + Case.PieceSize - 1) / Case.PieceSize;
    ASSERT_EQ(static_cast<std::int64_t>(Pieces.size()), Count);
    for (std::size_t Index = 0; Index < Pieces.size(); ++Index) {
        const auto Offset = static_cast<std::int64_t>(Index) * Case.PieceSize;
        // Full size for every piece but the last, which gets the rest: for 2001 bytes, the piece
        // at offset 2000 holds min(1000, 1) = 1 byte.
        const std::int64_t Expected = std::min(Case.PieceSize, Case.Size - Offset);
        EXPECT_EQ(ReadFile(Pieces[Index]),
                  Bytes.substr(static_cast<std::size_t>(Offset), static_cast<std::size_t>(Expected)))
            << Pieces[Index];
    }

    TFileSplitter Joiner;
    Joiner.BufferSize = Case.BufferSize;
    const std::string Output = Dir / "joined.bin";
    Joiner.Join(Output, Pieces);
    // EXPECT_TRUE keeps a mismatch from printing both strings, which reach almost 3 MB in the
    // largest cases.
    EXPECT_TRUE(ReadFile(Output) == Bytes);
    EXPECT_FALSE(Joiner.Busy);
}

// Sizes sit one below, at and one above a multiple of the piece size. A buffer of 300 does not
// divide 1000, so a full piece ends with a short chunk of 100; it does divide 1200, and with
// pieces of 300 it equals the piece. Buffers of 4096 and 524'288 cover chunks that must be cut
// down to the piece, the extreme being pieces of one byte.
INSTANTIATE_TEST_SUITE_P(
    AroundPieceBoundaries, RoundTripTest,
    testing::Combine(testing::Values(TRoundTripCase{1001, 1000, 300}, TRoundTripCase{1999, 1000, 300},
                                     TRoundTripCase{2000, 1000, 300}, TRoundTripCase{2001, 1000, 300},
                                     TRoundTripCase{2999, 1000, 300}, TRoundTripCase{3000, 1000, 300},
                                     TRoundTripCase{10'007, 1000, 300}, TRoundTripCase{2001, 1000, 4096},
                                     TRoundTripCase{901, 300, 300}, TRoundTripCase{2400, 1200, 300},
                                     TRoundTripCase{2401, 1200, 300}, TRoundTripCase{2, 1, 524'288},
                                     TRoundTripCase{2 * 1'457'664 + 1, 1'457'664, 524'288},
                                     TRoundTripCase{2 * 1'457'664, 1'457'664, 524'288}),
                     testing::Bool()));

class SplitterFixture : public testing::Test
{
protected:
    SplitterFixture() = default;
    // For a derived fixture that needs its folder somewhere other than the default place.
    explicit SplitterFixture(const std::string& Base) : Dir(Base) {}

    TTempDir Dir;
    // Built from Dir, so it has to stay declared after it: members are initialised in declaration
    // order.
    const std::string Input = Dir / "in.bin";
    TFileSplitter Splitter;
    TEventLog Log;

    void SetUp() override
    {
        Splitter.FileName = Input;
        Splitter.SetOutputDir(Dir.Path());
        Log.Attach(Splitter);
    }
    // Extension includes its dot. Appending it to the input's path works only because SetUp makes
    // the input's own folder the output folder.
    std::string Piece(const char* Extension) const { return Input + Extension; }
};

// Runs on both copy paths, which must not differ in anything an owner can see.
class SplitterTest : public SplitterFixture, public testing::WithParamInterface<bool>
{
    // The parameter is already set when gtest constructs the fixture, so an initialiser may read
    // it; the setting then covers SetUp and the whole test body.
    const TKernelCopyScope CopyPath{GetParam()};
};

// 17 bytes make pieces of 8, 8 and 1. A full piece passes through the buffer as 3, 3 and 2 bytes,
// hence three reports; the last piece needs one. Percentages count within the current piece, not
// over the whole input.
TEST_P(SplitterTest, ReportsEveryPieceAndEveryBufferInOrder)
{
    WriteFile(Input, PatternBytes(17));
    Splitter.PieceSize = 8;
    Splitter.BufferSize = 3;

    Splitter.Split();

    // 3 of 8 bytes is 37.5 %, which rounds to the even 38.
    const std::vector<std::string> Expected = {
        "piece 1/3 " + Piece(".001"), "progress 38", "progress 75", "progress 100",
        "piece 2/3 " + Piece(".002"), "progress 38", "progress 75", "progress 100",
        "piece 3/3 " + Piece(".003"), "progress 100"};
    EXPECT_EQ(Log.Events, Expected);
    EXPECT_FALSE(Splitter.Busy);
    EXPECT_FALSE(Splitter.Cancelled);
}

TEST_P(SplitterTest, RoundsHalvesToTheEvenPercent)
{
    WriteFile(Input, PatternBytes(16));
    Splitter.PieceSize = 8;
    Splitter.BufferSize = 1;

    Splitter.Split();

    // Each byte is 12.5 % of a piece, so every other report is a tie: 12.5 goes down to 12, 37.5
    // up to 38, 62.5 down to 62 and 87.5 up to 88. Rounding halves up would give 13 and 63.
    const std::vector<std::uint16_t> Piece = {12, 25, 38, 50, 62, 75, 88, 100};
    std::vector<std::uint16_t> Expected = Piece;
    Expected.insert(Expected.end(), Piece.begin(), Piece.end());
    EXPECT_EQ(Log.Percents, Expected);
}

struct TCancelCase
{
    std::int64_t PieceSize;
    std::int32_t BufferSize;
    std::int64_t Left; // bytes in the one piece left on disk
};

void PrintTo(const TCancelCase& Case, std::ostream* Out)
{
    *Out << "pieces of " << Case.PieceSize << ", buffer of " << Case.BufferSize;
}

class SplitCancelTest : public SplitterFixture,
                        public testing::WithParamInterface<std::tuple<TCancelCase, bool>>
{
protected:
    const TCancelCase& Case() const { return std::get<0>(GetParam()); }
    const TKernelCopyScope CopyPath{std::get<1>(GetParam())};
};

// The piece being written keeps the first chunk only, under its name and ".part", and no
// further piece is started.
TEST_P(SplitCancelTest, CancelFromFirstProgressLeavesOneChunk)
{
    // 35 bytes need several pieces in every case of the table, so a split that went on after the
    // cancel would show in the folder listing.
    const std::string Bytes = PatternBytes(35);
    WriteFile(Input, Bytes);
    Splitter.PieceSize = Case().PieceSize;
    Splitter.BufferSize = Case().BufferSize;
    Log.CancelOnFirstProgress = true;

    Splitter.Split();

    EXPECT_EQ(ListDir(Dir.Path()), (std::vector<std::string>{"in.bin", "in.bin.001.part"}));
    EXPECT_EQ(ReadFile(Piece(".001.part")), Bytes.substr(0, static_cast<std::size_t>(Case().Left)));
    EXPECT_EQ(Splitter.KeptPart, Piece(".001.part"));
    EXPECT_EQ(Log.Percents.size(), 1u);
    // The flag is down again even though this run was cancelled, so it cannot be used afterwards
    // to learn the outcome; KeptPart names what was left.
    EXPECT_FALSE(Splitter.Cancelled);
    EXPECT_FALSE(Splitter.Busy);
}

// Left is the smaller of piece size and buffer size. In the last two cases the first chunk already
// completes the piece, yet the cancel still leaves it as ".part" instead of giving it its final
// name.
INSTANTIATE_TEST_SUITE_P(Table, SplitCancelTest,
                         testing::Combine(testing::Values(TCancelCase{10, 4, 4}, TCancelCase{3, 4, 3},
                                                          TCancelCase{10, 10, 10}),
                                          testing::Bool()));

TEST_P(SplitterTest, ReplacesExistingPiecesWithoutAsking)
{
    const std::string Bytes = PatternBytes(25);
    WriteFile(Input, Bytes);
    // The old files are longer than the new pieces of 10 and 5 bytes, so a piece written over
    // without being shortened would fail the comparison. There is no old ".002", so replacing and
    // creating mix in one run.
    WriteFile(Piece(".001"), PatternBytes(100, 7));
    WriteFile(Piece(".003"), PatternBytes(100, 8));
    Splitter.PieceSize = 10;

    Splitter.Split();

    EXPECT_EQ(ReadFile(Piece(".001")), Bytes.substr(0, 10));
    EXPECT_EQ(ReadFile(Piece(".003")), Bytes.substr(20));
}

INSTANTIATE_TEST_SUITE_P(BothCopyPaths, SplitterTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& Info) {
                             // gtest needs the names within a suite to be distinct, so
                             // CopyPathName must differ for the two values.
                             return CopyPathName(Info.param);
                         });

// 2^32 + 1, which would become 1 if cut to 32 bits. The operand is widened before the shift, since
// shifting a 32-bit int by 32 is undefined.
constexpr std::int64_t LargePieceSize = (std::int64_t{1} << 32) + 1;

// The pieces are written in full, which costs far less in memory than on a disk.
class LargePieceTest : public SplitterFixture
{
protected:
    // The two pieces take 2^32 + 2 bytes together, which fits in the requested size with nearly 1
    // MiB to spare.
    LargePieceTest() : SplitterFixture(ScratchBase(LargePieceSize + (std::int64_t{1} << 20))) {}
};

TEST_F(LargePieceTest, CutsAPieceLargerThanFourGiB)
{
    // A sparse input keeps this cheap to make.
    constexpr std::int64_t PieceSize = LargePieceSize;
    MakeSparseFile(Input, PieceSize + 1);
    WriteAt(Input, 0, 'a');
    // The last byte of the first piece, at offset 2^32. Cut to 32 bits that offset is 0, where 'a'
    // stands, so a wrapped position would be noticed.
    WriteAt(Input, PieceSize - 1, 'b');
    WriteAt(Input, PieceSize, 'c');
    Splitter.PieceSize = PieceSize;

    Splitter.Split();

    EXPECT_EQ(FileSize(Piece(".001")), PieceSize);
    EXPECT_EQ(ReadAt(Piece(".001"), 0), 'a');
    EXPECT_EQ(ReadAt(Piece(".001"), PieceSize - 1), 'b');
    EXPECT_EQ(ReadFile(Piece(".002")), "c");
    // 8193 buffers for the first piece, one for the second, each ending at 100.
    ASSERT_EQ(Log.Percents.size(), 8194u);
    // After 8192 buffers only one byte of the piece is missing, which already rounds to 100; the
    // one-byte buffer after it reports 100 again.
    EXPECT_EQ(Log.Percents[8191], 100);
    EXPECT_EQ(Log.Percents[8192], 100);
    EXPECT_EQ(Log.Percents[4096], 50);
    EXPECT_EQ(Log.Percents[8193], 100);
    // Covers the first piece only. Equal neighbours pass, as they must with 8193 reports sharing
    // at most 101 values.
    EXPECT_TRUE(std::is_sorted(Log.Percents.begin(), Log.Percents.begin() + 8193));
}

TEST(NonAsciiNames, SplitAndJoinWork)
{
    TTempDir Base;
    const std::string Dir = Base / "папка ü 映画";
    MakeDirectory(Dir);
    for (const std::string Name : {"фильм ü.bin", "映画.mkv"}) {
        const std::string Input = Dir + parvane::fs::PathDelim + Name;
        const std::string Bytes = PatternBytes(2500);
        WriteFile(Input, Bytes);

        const std::vector<std::string> Pieces = SplitInto(Input, Dir, 1000, 300);

        // Paths are compared byte for byte, so a name converted or normalised on the way would
        // fail here.
        EXPECT_EQ(Pieces, (std::vector<std::string>{Input + ".001", Input + ".002", Input + ".003"}));
        TFileSplitter Joiner;
        const std::string Joined = Dir + parvane::fs::PathDelim + "joined " + Name;
        Joiner.Join(Joined, Pieces);
        EXPECT_TRUE(ReadFile(Joined) == Bytes);
    }
}

// Not derived from testing::Test, so it can be combined with parameterised gtest bases of
// different parameter types.
class JoinerFixture
{
protected:
    explicit JoinerFixture(bool KernelCopy) : CopyPath(KernelCopy) { Log.Attach(Joiner); }

    // Declared first, hence built before and destroyed after the joiner, the log and the folder.
    const TKernelCopyScope CopyPath;
    TTempDir Dir;
    const std::string Output = Dir / "out.bin";
    TFileSplitter Joiner;
    TEventLog Log;

    // Makes a file of Size pattern bytes and returns its path.
    std::string MakeInput(const char* Name, std::int64_t Size, unsigned Seed)
    {
        WriteFile(Dir / Name, PatternBytes(Size, Seed));
        return Dir / Name;
    }
};

// Runs on both copy paths, which must not differ in anything an owner can see.
class JoinerTest : public testing::TestWithParam<bool>, protected JoinerFixture
{
protected:
    JoinerTest() : JoinerFixture(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(BothCopyPaths, JoinerTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& Info) {
                             return CopyPathName(Info.param);
                         });

TEST_P(JoinerTest, AppendsInputsInListOrderAndReportsEach)
{
    const std::string A = MakeInput("a", 8, 1);
    const std::string Empty = MakeInput("empty", 0, 2);
    const std::string B = MakeInput("b", 3, 3);
    Joiner.BufferSize = 1;

    // B comes before A and appears twice, so neither sorting the list nor dropping duplicates
    // would pass. The empty input still counts towards the total of 4.
    Joiner.Join(Output, {B, Empty, A, B});

    EXPECT_EQ(ReadFile(Output), ReadFile(B) + ReadFile(A) + ReadFile(B));
    // An empty input is announced but never reports progress.
    const std::vector<std::string> Expected = {"piece 1/4 " + B, "progress 33",        "progress 67",
                                               "progress 100",   "piece 2/4 " + Empty, "piece 3/4 " + A,
                                               "progress 12",    "progress 25",        "progress 38",
                                               "progress 50",    "progress 62",        "progress 75",
                                               "progress 88",    "progress 100",       "piece 4/4 " + B,
                                               "progress 33",    "progress 67",        "progress 100"};
    EXPECT_EQ(Log.Events, Expected);
    EXPECT_FALSE(Joiner.Busy);
}

TEST_P(JoinerTest, EmptyListGivesAnEmptyOutput)
{
    // With no input there is nothing to copy, but the old contents must still go.
    WriteFile(Output, "old contents");

    Joiner.Join(Output, {});

    EXPECT_EQ(ReadFile(Output), "");
    EXPECT_TRUE(Log.Events.empty());
}

struct TJoinCancelCase
{
    std::int32_t BufferSize;
    std::int64_t Left;
};

void PrintTo(const TJoinCancelCase& Case, std::ostream* Out)
{
    *Out << "buffer of " << Case.BufferSize;
}

class JoinCancelTest : public testing::TestWithParam<std::tuple<TJoinCancelCase, bool>>,
                       protected JoinerFixture
{
protected:
    JoinCancelTest() : JoinerFixture(std::get<1>(GetParam())) {}
    const TJoinCancelCase& Case() const { return std::get<0>(GetParam()); }
};

TEST_P(JoinCancelTest, CancelFromFirstProgressStopsAfterOneBuffer)
{
    const std::string A = MakeInput("a", 10, 1);
    const std::string B = MakeInput("b", 10, 2);
    Joiner.BufferSize = Case().BufferSize;
    Log.CancelOnFirstProgress = true;

    Joiner.Join(Output, {A, B});

    EXPECT_FALSE(Exists(Output));
    EXPECT_EQ(Joiner.KeptPart, Output + ".part");
    EXPECT_EQ(ReadFile(Output + ".part"), ReadFile(A).substr(0, static_cast<std::size_t>(Case().Left)));
    // One announcement and one progress report, so B was never started.
    EXPECT_EQ(Log.Events.size(), 2u);
    EXPECT_FALSE(Joiner.Busy);
}

// Left is the smaller of the buffer and the 10 bytes of the first input: a buffer of 16 stops at
// the end of A and takes nothing from B.
INSTANTIATE_TEST_SUITE_P(
    Table, JoinCancelTest,
    testing::Combine(testing::Values(TJoinCancelCase{4, 4}, TJoinCancelCase{16, 10}), testing::Bool()));

TEST_P(JoinerTest, WritesToADeviceAsItIs)
{
    const std::string A = MakeInput("a", 1000, 1);

#ifdef _WIN32
    EXPECT_NO_THROW(Joiner.Join("NUL", {A}));
#else
    Joiner.Join("/dev/null", {A});

    struct stat St = {};
    ASSERT_EQ(::stat("/dev/null", &St), 0);
    // Still a character device: a join that wrote a ".part" file and renamed it over the target
    // would have put a regular file here.
    EXPECT_TRUE(S_ISCHR(St.st_mode));
#endif
}

} // namespace
