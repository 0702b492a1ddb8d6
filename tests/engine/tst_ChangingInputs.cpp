// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs that change while they are read, outputs that appear under their names only when they
// are whole, and outputs on removable media written through to the device.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "EngineTestSupport.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "PieceSet.h"
#include "StreamSplitter.h"
#include "Streams.h"

using namespace parvane::test;
namespace fs = parvane::fs;

namespace {

constexpr std::int64_t Piece = 64 * 1024;
constexpr std::int32_t Buffer = 16 * 1024;

#ifndef _WIN32
// On Windows no other program can change or replace a file that Parvane holds, and outputs are
// made under their own names; these tests are for the systems where both happen.
enum class TChange { Grow, Shrink, Replace };

struct TChangeCase
{
    const char* Name;
    TChange Change;
    bool Join;
};

void PrintTo(const TChangeCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class ChangingInputTest : public testing::TestWithParam<std::tuple<TChangeCase, bool>>
{
};

// Another program changes the input at the first progress event: the operation ends with an
// error instead of a success, every percentage stays within 0 to 100, and what was written
// stays under the output's name and ".part".
TEST_P(ChangingInputTest, EndsWithAnErrorAndKeepsWhatWasWritten)
{
    // Not a structured binding: Clang 14 lets no lambda capture one.
    const auto& Case = std::get<0>(GetParam());
    const TKernelCopyScope CopyPath(std::get<1>(GetParam()));
    TTempDir Dir;
    const std::string Input = Dir / "input.bin";
    WriteFile(Input, PatternBytes(3 * Piece + 100));

    std::vector<int> Percents;
    bool Changed = false;
    TFileSplitter Splitter;
    Splitter.BufferSize = Buffer;
    Splitter.OnProgress = [&](TFileSplitter&, std::uint16_t Percent) {
        Percents.push_back(Percent);
        if (Changed)
            return;
        Changed = true;
        switch (Case.Change) {
        case TChange::Grow:
            WriteFile(Input, PatternBytes(5 * Piece));
            break;
        case TChange::Shrink:
            WriteFile(Input, PatternBytes(Piece / 2));
            break;
        case TChange::Replace:
            fs::RemoveFile(Input);
            WriteFile(Input, PatternBytes(3 * Piece + 100, 9));
            break;
        }
    };
    std::string Message;
    if (Case.Join) {
        const std::string Other = Dir / "other.bin";
        WriteFile(Other, "tail");
        Message = MessageOf([&] { Splitter.Join(Dir / "out.bin", {Input, Other}); });
        EXPECT_EQ(Message, "Input file '" + Input + "' changed while it was being joined.");
        EXPECT_FALSE(Exists(Dir / "out.bin"));
        EXPECT_TRUE(Exists(Dir / "out.bin.part"));
    } else {
        Splitter.FileName = Input;
        Splitter.PieceSize = Piece;
        Message = MessageOf([&] { Splitter.Split(); });
        EXPECT_EQ(Message, "Input file '" + Input + "' changed while it was being split.");
        EXPECT_FALSE(Exists(Dir / "input.bin.001"));
        EXPECT_TRUE(Exists(Dir / "input.bin.001.part"));
    }
    for (const int Percent : Percents)
        EXPECT_LE(Percent, 100);
}

const TChangeCase ChangeCases[] = {
    {"GrownSplit", TChange::Grow, false},       {"ShrunkSplit", TChange::Shrink, false},
    {"ReplacedSplit", TChange::Replace, false}, {"GrownJoin", TChange::Grow, true},
    {"ShrunkJoin", TChange::Shrink, true},      {"ReplacedJoin", TChange::Replace, true},
};

INSTANTIATE_TEST_SUITE_P(Table, ChangingInputTest,
                         testing::Combine(testing::ValuesIn(ChangeCases), testing::Bool()),
                         [](const auto& Info) {
                             return std::string(std::get<0>(Info.param).Name) + "_" +
                                    CopyPathName(std::get<1>(Info.param));
                         });

// How the input of a split changes after its first two pieces are whole.
enum class TSplitChange { Grow, Shrink, RewriteWhatWasCopied, RewriteWhatIsAhead };

struct TWholeSetCase
{
    const char* Name;
    TSplitChange Change;
};

void PrintTo(const TWholeSetCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// The modes of a split: of a file (with recovery data or without) or of a file as a stream,
// with or without a checksum file.
struct TSplitMode
{
    const char* Name;
    bool Stream;
    bool Checksums;
    int Recovery;
};

class ChangedSplitTest : public testing::TestWithParam<std::tuple<TWholeSetCase, TSplitMode>>
{
};

// An input that another program changes while it is split (grown, shrunk, or rewritten in
// place at the same length, before or after the bytes were copied) fails the split, and what it
// leaves is no set: its whole pieces refuse to gather, to verify and to join, saying that the
// split did not finish.
TEST_P(ChangedSplitTest, FailsAndLeavesNoWholeSet)
{
    const auto& Case = std::get<0>(GetParam());
    const auto& Mode = std::get<1>(GetParam());
    TTempDir Dir;
    const std::string Input = Dir / "in.bin";
    WriteFile(Input, PatternBytes(5 * Piece + 100));
    // Written long ago, as inputs are: the change is the only write the split can see.
    const timespec Long[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Input.c_str(), Long, 0), 0);
    const auto Change = [&](std::int32_t Number) {
        if (Number != 3)
            return;
        switch (Case.Change) {
        case TSplitChange::Grow:
            ASSERT_EQ(::truncate(Input.c_str(), 6 * Piece), 0);
            break;
        case TSplitChange::Shrink:
            ASSERT_EQ(::truncate(Input.c_str(), 4 * Piece), 0);
            break;
        case TSplitChange::RewriteWhatWasCopied:
            WriteAt(Input, 10, static_cast<char>(~ReadFile(Input)[10]));
            break;
        case TSplitChange::RewriteWhatIsAhead:
            WriteAt(Input, 4 * Piece + 10, static_cast<char>(~ReadFile(Input)[4 * Piece + 10]));
            break;
        }
    };

    std::string Message;
    if (Mode.Stream) {
        fs::File Source = fs::File::OpenRead(Input);
        fs::Stream Stream = fs::Stream::Of(Source);
        TStreamSplit Split;
        Split.OutputDir = Dir.Path() + "/";
        Split.Name = "in.bin";
        Split.PieceSize = Piece;
        Split.BufferSize = Buffer;
        Split.WriteChecksums = Mode.Checksums;
        Split.OnPiece = Change;
        Message = MessageOf([&] { SplitStream(Stream, Split); });
    } else {
        TFileSplitter Splitter;
        Splitter.FileName = Input;
        Splitter.PieceSize = Piece;
        Splitter.BufferSize = Buffer;
        Splitter.WriteChecksums = Mode.Checksums;
        Splitter.RecoveryPercent = Mode.Recovery;
        Splitter.OnPiece = [&](TFileSplitter&, std::int32_t Number, std::int32_t, const std::string&) {
            Change(Number);
        };
        Message = MessageOf([&] { Splitter.Split(); });
    }
    EXPECT_EQ(Message, "Input file '" + Input + "' changed while it was being split.");
    ASSERT_TRUE(Exists(Dir / "in.bin.001"));
    ASSERT_TRUE(Exists(Dir / "in.bin.002"));
    EXPECT_EQ(ReadFile(Dir / "in.bin.xxh128"), "");

    const std::string Unfinished =
        "The pieces are not a whole set: an earlier split of 'in.bin' did not finish.";
    EXPECT_EQ(MessageOf([&] { GatherPieceSet(Dir / "in.bin.001"); }), Unfinished);
    EXPECT_EQ(MessageOf([&] { VerifyChecksumFile(Dir / "in.bin.xxh128"); }), Unfinished);
    std::vector<std::string> Pieces;
    for (const std::string& Name : ListDir(Dir.Path()))
        if (Name.starts_with("in.bin.0") && !Name.ends_with(".part"))
            Pieces.push_back(Dir / Name);
    TFileSplitter Joiner;
    Joiner.VerifyChecksums = true;
    EXPECT_EQ(MessageOf([&] { Joiner.Join(Dir / "joined.bin", Pieces); }), Unfinished);
    EXPECT_FALSE(Exists(Dir / "joined.bin"));
}

const TWholeSetCase WholeSetCases[] = {
    {"Grown", TSplitChange::Grow},
    {"Shrunk", TSplitChange::Shrink},
    {"RewrittenBehind", TSplitChange::RewriteWhatWasCopied},
    {"RewrittenAhead", TSplitChange::RewriteWhatIsAhead},
};

const TSplitMode SplitModes[] = {
    {"File", false, true, 0},          {"FileNoChecksum", false, false, 0},
    {"FileRecovery", false, true, 20}, {"FileNoChecksumRecovery", false, false, 20},
    {"Stream", true, true, 0},         {"StreamNoChecksum", true, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, ChangedSplitTest,
                         testing::Combine(testing::ValuesIn(WholeSetCases),
                                          testing::ValuesIn(SplitModes)),
                         [](const auto& Info) {
                             return std::string(std::get<0>(Info.param).Name) + "_" +
                                    std::get<1>(Info.param).Name;
                         });

#endif

#ifdef __linux__
// A file of the kernel's that claims 4,096 bytes and holds a few is not cut into hundreds of
// empty pieces.
TEST(ChangingInputTest, AFileThatHoldsLessThanItClaimsIsNotSplit)
{
    const std::string Claimer = "/sys/kernel/mm/transparent_hugepage/enabled";
    struct stat St = {};
    if (::stat(Claimer.c_str(), &St) != 0 || St.st_size <= 100)
        GTEST_SKIP() << "no sysfs file here that claims more than it holds";
    TTempDir Dir;
    TFileSplitter Splitter;
    Splitter.FileName = Claimer;
    Splitter.PieceSize = 10;
    Splitter.SetOutputDir(Dir.Path());
    EXPECT_EQ(MessageOf([&] { Splitter.Split(); }),
              "Input file '" + Claimer + "' changed while it was being split.");
    EXPECT_LE(ListDir(Dir.Path()).size(), 4u);
}
#endif

#ifndef _WIN32
// While an output is written, nothing is at its name; it takes its name when it is whole, and
// a cancelled join's output keeps what was written under its name and ".part", the file it was
// to replace staying as it was. No temporary file stays.
TEST(StagedOutputTest, AnOutputTakesItsNameOnlyWhenItIsDone)
{
    TTempDir Dir;
    const std::string A = Dir / "a.bin";
    const std::string B = Dir / "b.bin";
    const std::string Output = Dir / "out.bin";
    WriteFile(A, PatternBytes(2 * Buffer));
    WriteFile(B, PatternBytes(2 * Buffer, 3));
    WriteFile(Output, "an older file");
    std::vector<std::string> Seen;
    TFileSplitter Splitter;
    Splitter.BufferSize = Buffer;
    Splitter.OnProgress = [&](TFileSplitter& Sender, std::uint16_t) {
        Seen.push_back(ReadFile(Output));
        if (Seen.size() == 3)
            Sender.Cancelled = true;
    };
    Splitter.Join(Output, {A, B});
    EXPECT_EQ(Seen, std::vector<std::string>(3, "an older file"));
    EXPECT_EQ(ReadFile(Output), "an older file");
    EXPECT_EQ(ReadFile(Output + ".part"), ReadFile(A) + ReadFile(B).substr(0, Buffer));
    EXPECT_EQ(ListDir(Dir.Path()),
              (std::vector<std::string>{"a.bin", "b.bin", "out.bin", "out.bin.part"}));
}

// Of two joins to one new name, the one that finishes first takes it; the other, started
// first, fails at its end without replacing that file and keeps its own bytes as ".part".
TEST(StagedOutputTest, OfTwoJoinsToOneNameTheFirstToFinishWins)
{
    for (const bool KernelCopy : {false, true}) {
        SCOPED_TRACE(CopyPathName(KernelCopy));
        const TKernelCopyScope CopyPath(KernelCopy);
        TTempDir Dir;
        const std::string Slow = Dir / "slow.bin";
        const std::string Fast = Dir / "fast.bin";
        const std::string Output = Dir / "out.bin";
        WriteFile(Slow, PatternBytes(2 * Buffer, 1));
        WriteFile(Fast, PatternBytes(Buffer, 2));
        TFileSplitter First;
        First.BufferSize = Buffer;
        First.OnProgress = [&](TFileSplitter&, std::uint16_t) {
            if (Exists(Output))
                return;
            TFileSplitter Second;
            Second.Join(Output, {Fast});
        };
        EXPECT_EQ(MessageOf([&] { First.Join(Output, {Slow}); }),
                  "Cannot create file \"" + Output + "\". " + fs::NameTakenReason);
        EXPECT_EQ(ReadFile(Output), ReadFile(Fast));
        EXPECT_EQ(First.KeptPart, Output + ".part");
        EXPECT_EQ(ReadFile(Output + ".part"), ReadFile(Slow));
    }
}

// A split killed outright leaves its hidden temporary file where the system has no unnamed
// ones; the next operation writing into that folder removes it, but not one whose writer may
// still be running.
TEST(StagedOutputTest, AKilledSplitsHiddenFileIsRemovedByTheNextOperation)
{
    TTempDir Dir;
    const std::string Input = Dir / "in.bin";
    WriteFile(Input, PatternBytes(3 * Piece));
    const auto SplitInput = [&] {
        TFileSplitter Splitter;
        Splitter.FileName = Input;
        Splitter.PieceSize = Piece;
        Splitter.BufferSize = Buffer;
        return Splitter;
    };
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        fs::SetUnnamedTemporariesEnabled(false);
        TFileSplitter Splitter = SplitInput();
        Splitter.OnProgress = [](TFileSplitter&, std::uint16_t) { ::kill(::getpid(), SIGKILL); };
        Splitter.Split();
        ::_exit(0);
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFSIGNALED(Status));
    const std::vector<std::string> Left = ListDir(Dir.Path());
    ASSERT_EQ(Left, (std::vector<std::string>{Left[0], "in.bin", "in.bin.xxh128"}));
    EXPECT_TRUE(Left[0].starts_with(".in.bin.001." + std::to_string(Child) + "-") &&
                Left[0].ends_with(".part"))
        << Left[0];
    // Process 1 always runs.
    const std::string Running = ".in.bin.002.1-0.part";
    WriteFile(Dir / Running, "its writer may still run");

    TFileSplitter Next = SplitInput();
    Next.Split();
    EXPECT_EQ(ListDir(Dir.Path()),
              (std::vector<std::string>{Running, "in.bin", "in.bin.001", "in.bin.002", "in.bin.003"}));
}

// A split ended outright leaves whole pieces that would look like a whole set; the empty
// checksum file it holds until it completes makes them refuse to gather. A split that stops
// any other way keeps it too once a piece is whole, beside the .part.
TEST(StagedOutputTest, TheWholePiecesOfAKilledSplitDoNotMakeASet)
{
    TTempDir Dir;
    const std::string Input = Dir / "in.bin";
    WriteFile(Input, PatternBytes(4 * Piece));
    const auto SplitInput = [&](const std::function<void(TFileSplitter&)>& AtPieceThree) {
        TFileSplitter Splitter;
        Splitter.FileName = Input;
        Splitter.PieceSize = Piece;
        Splitter.BufferSize = Buffer;
        Splitter.WriteChecksums = true;
        Splitter.OnPiece = [=](TFileSplitter& Sender, std::int32_t Number, std::int32_t,
                               const std::string&) {
            if (Number == 3)
                AtPieceThree(Sender);
        };
        Splitter.Split();
    };
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        SplitInput([](TFileSplitter&) { ::kill(::getpid(), SIGKILL); });
        ::_exit(0);
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFSIGNALED(Status));
    EXPECT_EQ(ListDir(Dir.Path()),
              (std::vector<std::string>{"in.bin", "in.bin.001", "in.bin.002", "in.bin.xxh128"}));
    EXPECT_EQ(ReadFile(Dir / "in.bin.xxh128"), "");
    EXPECT_THROW(GatherPieceSet(Dir / "in.bin.001"), EFileError);

    // Cancelled at the same place, over what the killed one left.
    fs::RemoveFile(Dir / "in.bin.xxh128");
    SplitInput([](TFileSplitter& Sender) { Sender.Cancelled = true; });
    EXPECT_EQ(ListDir(Dir.Path()), (std::vector<std::string>{"in.bin", "in.bin.001", "in.bin.002",
                                                             "in.bin.003.part", "in.bin.xxh128"}));
    EXPECT_EQ(ReadFile(Dir / "in.bin.xxh128"), "");
}

// Through a FUSE view of a folder an output can be one of the inputs under another device and
// inode, which no same-file check can see. The input is read whole before the output takes its
// name, so the join gives the right bytes.
TEST(StagedOutputTest, AnInputReachedThroughAnotherMountIsReadBeforeItIsReplaced)
{
    if (::geteuid() != 0 || std::system("command -v bindfs >/dev/null 2>&1") != 0 ||
        ::access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "needs root, bindfs and /dev/fuse for a FUSE view of a folder";
    TTempDir Dir;
    const std::string Source = Dir / "src";
    const std::string View = Dir / "view";
    MakeDirectory(Source);
    MakeDirectory(View);
    if (std::system(("bindfs '" + Source + "' '" + View + "'").c_str()) != 0)
        GTEST_SKIP() << "bindfs could not mount a view here";
    const std::string First = PatternBytes(3 * Buffer, 1);
    const std::string Second = PatternBytes(2 * Buffer + 7, 2);
    WriteFile(Source + "/a.001", First);
    WriteFile(Source + "/a.002", Second);
    TFileSplitter Splitter;
    Splitter.BufferSize = Buffer;
    const std::string Message = MessageOf([&] {
        Splitter.Join(View + "/a.002", {Source + "/a.001", Source + "/a.002"});
    });
    const std::string Joined = ReadFile(Source + "/a.002");
    std::system(("umount '" + View + "'").c_str());
    EXPECT_EQ(Message, "(returned normally)");
    EXPECT_EQ(Joined, First + Second);
}
#endif

// Outputs in a folder on removable media are flushed to the device, one flush each, and a
// failing flush is a write error that keeps the output's bytes under its name and ".part".
TEST(RemovableOutputTest, EachOutputIsFlushedAndAFailingFlushIsAnError)
{
    TTempDir Dir;
    const std::string Stick = Dir / "stick";
    MakeDirectory(Stick);
    const std::string Input = Dir / "in.bin";
    WriteFile(Input, PatternBytes(3 * Piece));
    std::vector<std::string> Flushed;
    int FailWith = 0;
    fs::SetRemovableCheck([&](const std::string& Folder) { return fs::SameFile(Folder, Stick); });
    fs::SetFlushObserver([&](const std::string& Path) {
        Flushed.push_back(fs::ExtractFileName(Path));
        return FailWith;
    });
    struct TReset
    {
        ~TReset()
        {
            fs::SetRemovableCheck({});
            fs::SetFlushObserver({});
        }
    } Reset;

    TFileSplitter Splitter;
    Splitter.FileName = Input;
    Splitter.PieceSize = Piece;
    Splitter.BufferSize = Buffer;
    Splitter.WriteChecksums = true;
    Splitter.SetOutputDir(Stick);
    Splitter.Split();
    // First the empty checksum file that marks the set unfinished while it is written.
    EXPECT_EQ(Flushed, (std::vector<std::string>{"in.bin.xxh128", "in.bin.001", "in.bin.002",
                                                 "in.bin.003", "in.bin.xxh128"}));

    // Elsewhere nothing is flushed.
    Flushed.clear();
    TFileSplitter Local;
    Local.Join(Dir / "joined.bin", {Input});
    EXPECT_TRUE(Flushed.empty());

    FailWith = EIO;
    TFileSplitter Failing;
    Failing.BufferSize = Buffer;
    EXPECT_TRUE(MessageIs("Cannot write to file \"" + Stick + "/joined.bin\". " +
                              PARVANE_SYSTEM_REASON("Input/output error"),
                          MessageOf([&] { Failing.Join(Stick + "/joined.bin", {Input}); })));
    EXPECT_FALSE(Exists(Stick + "/joined.bin"));
    EXPECT_EQ(FileSize(Stick + "/joined.bin.part"), 3 * Piece);
}

} // namespace
