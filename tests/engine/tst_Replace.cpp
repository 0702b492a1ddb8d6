// SPDX-License-Identifier: GPL-3.0-or-later
// A file that a split or a join replaces: the new one keeps what made the old one the user's
// (its permission bits, and its owner and group where the process may give them), and it is on
// the disk before it takes the name, so that a power loss leaves the old file or the new one.
// The flushes are counted, and failed, by fsync and fdatasync of this executable's own, which
// stand in for the C library's: hence a test executable of its own.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "FileLayer.h"
#include "FileSplitter.h"

namespace {

// Flushes of regular files seen since the last Reset, and whether they fail with EIO.
std::atomic<int> Flushes{0};
std::atomic<bool> FailFlushes{false};

using TFlush = int (*)(int);

int Flush(const char* Name, int Fd)
{
    const auto Real = reinterpret_cast<TFlush>(::dlsym(RTLD_NEXT, Name));
    struct stat St = {};
    if (::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode)) {
        ++Flushes;
        if (FailFlushes) {
            errno = EIO;
            return -1;
        }
    }
    return Real(Fd);
}

} // namespace

extern "C" int fsync(int Fd)
{
    return Flush("fsync", Fd);
}

extern "C" int fdatasync(int Fd)
{
    return Flush("fdatasync", Fd);
}

namespace parvane::test {
namespace {

mode_t ModeOf(const std::string& Path)
{
    struct stat St = {};
    EXPECT_EQ(::stat(Path.c_str(), &St), 0) << Path;
    return St.st_mode & 07777;
}

void SetMode(const std::string& Path, mode_t Mode)
{
    ASSERT_EQ(::chmod(Path.c_str(), Mode), 0) << Path;
}

// The umask for the life of the object.
class TUmaskScope
{
public:
    explicit TUmaskScope(mode_t Mask) : FBefore(::umask(Mask)) {}
    ~TUmaskScope() { ::umask(FBefore); }
    TUmaskScope(const TUmaskScope&) = delete;
    TUmaskScope& operator=(const TUmaskScope&) = delete;

private:
    mode_t FBefore;
};

// New files as unnamed temporary files, or as hidden named ones, for the life of the object.
class TUnnamedScope
{
public:
    explicit TUnnamedScope(bool Enabled) : FBefore(fs::UnnamedTemporariesEnabled())
    {
        fs::SetUnnamedTemporariesEnabled(Enabled);
    }
    ~TUnnamedScope() { fs::SetUnnamedTemporariesEnabled(FBefore); }
    TUnnamedScope(const TUnnamedScope&) = delete;
    TUnnamedScope& operator=(const TUnnamedScope&) = delete;

private:
    bool FBefore;
};

constexpr std::int64_t PieceSize = 1000;
const std::string Input = PatternBytes(2500, 7); // three pieces

// A set of three pieces of Input in Dir, and the join of it to Output.
std::vector<std::string> SplitSet(const TTempDir& Dir)
{
    WriteFile(Dir / "in.bin", Input);
    return SplitInto(Dir / "in.bin", Dir.Path(), PieceSize, 4096);
}

void JoinSet(const std::vector<std::string>& Pieces, const std::string& Output)
{
    TFileSplitter Joiner;
    Joiner.Join(Output, Pieces);
}

enum class TOperation { Split, Join };

// Which file of the operation's outputs stood there before: the second piece of a split, the
// output of a join.
struct TReplaced
{
    TTempDir Dir;
    std::string Path;
    std::vector<std::string> Pieces;

    // Makes the operation's outputs but Path's, and an old file at Path.
    explicit TReplaced(TOperation Operation)
    {
        if (Operation == TOperation::Split) {
            WriteFile(Dir / "in.bin", Input);
            Path = Dir / "in.bin.002";
        } else {
            Pieces = SplitSet(Dir);
            Path = Dir / "out.bin";
        }
        WriteFile(Path, "the old file");
    }
    // Runs the operation, which replaces the file at Path.
    void Run() const
    {
        if (Pieces.empty())
            SplitInto(Dir / "in.bin", Dir.Path(), PieceSize, 4096);
        else
            JoinSet(Pieces, Path);
    }
    std::string Expected() const { return Pieces.empty() ? Input.substr(PieceSize, PieceSize) : Input; }
};

std::string OperationName(TOperation Operation)
{
    return Operation == TOperation::Split ? "Split" : "Join";
}

using TModeCase = std::tuple<TOperation, bool, mode_t>;
std::string ModeCaseName(const testing::TestParamInfo<TModeCase>& Info)
{
    char Octal[8];
    std::snprintf(Octal, sizeof Octal, "%04o", static_cast<unsigned>(std::get<2>(Info.param)));
    return OperationName(std::get<0>(Info.param)) + (std::get<1>(Info.param) ? "Unnamed" : "Named") +
           "_" + Octal;
}

class ReplacedModeTest : public testing::TestWithParam<TModeCase>
{
};

TEST_P(ReplacedModeTest, KeepsTheModeOfTheFileItReplaces)
{
    const auto [Operation, Unnamed, Mode] = GetParam();
    const TUnnamedScope Scope(Unnamed);
    // A umask that would give another mode to a new file.
    const TUmaskScope Mask(022);
    const TReplaced Old(Operation);
    SetMode(Old.Path, Mode);
    const struct stat Before = [&] {
        struct stat St = {};
        ::stat(Old.Path.c_str(), &St);
        return St;
    }();
    Old.Run();
    struct stat After = {};
    ASSERT_EQ(::stat(Old.Path.c_str(), &After), 0);
    EXPECT_NE(After.st_ino, Before.st_ino) << "replaced by a new file, not rewritten";
    EXPECT_EQ(ReadFile(Old.Path), Old.Expected());
    EXPECT_EQ(After.st_mode & 07777, Mode);
    EXPECT_EQ(After.st_uid, Before.st_uid);
    EXPECT_EQ(After.st_gid, Before.st_gid);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReplacedModeTest,
                         testing::Combine(testing::Values(TOperation::Split, TOperation::Join),
                                          testing::Bool(),
                                          testing::Values(mode_t{0600}, mode_t{0640}, mode_t{0755},
                                                          mode_t{0700}, mode_t{0604}, mode_t{0666})),
                         ModeCaseName);

class FreeNameTest : public testing::TestWithParam<bool>
{
};

TEST_P(FreeNameTest, NewFilesGetTheUmasksModeAndAreNotFlushed)
{
    const TUnnamedScope Scope(GetParam());
    const TUmaskScope Mask(027);
    TTempDir Dir;
    WriteFile(Dir / "in.bin", Input);
    Flushes = 0;
    const std::vector<std::string> Pieces = SplitInto(Dir / "in.bin", Dir.Path(), PieceSize, 4096);
    ASSERT_EQ(Pieces.size(), 3u);
    JoinSet(Pieces, Dir / "out.bin");
    EXPECT_EQ(Flushes, 0) << "a free name needs no flush";
    for (const std::string& Piece : Pieces)
        EXPECT_EQ(ModeOf(Piece), mode_t{0640}) << Piece;
    EXPECT_EQ(ModeOf(Dir / "out.bin"), mode_t{0640});
    EXPECT_EQ(ReadFile(Dir / "out.bin"), Input);
}

INSTANTIATE_TEST_SUITE_P(Temporaries, FreeNameTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& Info) {
                             return std::string(Info.param ? "Unnamed" : "Named");
                         });

class ReplacedFlushTest : public testing::TestWithParam<std::tuple<TOperation, bool>>
{
};

TEST_P(ReplacedFlushTest, OnlyTheReplacementIsFlushedBeforeItTakesTheName)
{
    const auto [Operation, Unnamed] = GetParam();
    const TUnnamedScope Scope(Unnamed);
    const TReplaced Old(Operation);
    Flushes = 0;
    Old.Run();
    // Of a split's three pieces one replaces a file; a join has one output.
    EXPECT_EQ(Flushes, 1);
    EXPECT_EQ(ReadFile(Old.Path), Old.Expected());
}

TEST_P(ReplacedFlushTest, AFailedFlushLeavesTheOldFile)
{
    const auto [Operation, Unnamed] = GetParam();
    const TUnnamedScope Scope(Unnamed);
    const TReplaced Old(Operation);
    SetMode(Old.Path, 0640);
    FailFlushes = true;
    const std::string Message = MessageOf([&] { Old.Run(); });
    FailFlushes = false;
    EXPECT_TRUE(
        MessageIs(Fill("Cannot write to file \"{path}\". " PARVANE_SYSTEM_REASON("Input/output error"),
                       {{"{path}", Old.Path}}),
                  Message))
        << Message;
    EXPECT_EQ(ReadFile(Old.Path), "the old file");
    EXPECT_EQ(ModeOf(Old.Path), mode_t{0640});
}

INSTANTIATE_TEST_SUITE_P(Operations, ReplacedFlushTest,
                         testing::Combine(testing::Values(TOperation::Split, TOperation::Join),
                                          testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<TOperation, bool>>& Info) {
                             return OperationName(std::get<0>(Info.param)) +
                                    (std::get<1>(Info.param) ? "Unnamed" : "Named");
                         });

class ReplacedOwnerTest : public testing::TestWithParam<TOperation>
{
};

TEST_P(ReplacedOwnerTest, KeepsTheOwnerAndGroupWhereTheProcessMayGiveThem)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a file to another user";
    const TReplaced Old(GetParam());
    constexpr uid_t OtherUser = 54321;
    constexpr gid_t OtherGroup = 54322;
    ASSERT_EQ(::chown(Old.Path.c_str(), OtherUser, OtherGroup), 0);
    // The set-user-ID and set-group-ID bits pass along with the owner.
    SetMode(Old.Path, 06750);
    Old.Run();
    struct stat After = {};
    ASSERT_EQ(::stat(Old.Path.c_str(), &After), 0);
    EXPECT_EQ(After.st_uid, OtherUser);
    EXPECT_EQ(After.st_gid, OtherGroup);
    EXPECT_EQ(After.st_mode & 07777, mode_t{06750});
    EXPECT_EQ(ReadFile(Old.Path), Old.Expected());
}

INSTANTIATE_TEST_SUITE_P(Operations, ReplacedOwnerTest,
                         testing::Values(TOperation::Split, TOperation::Join),
                         [](const testing::TestParamInfo<TOperation>& Info) {
                             return OperationName(Info.param);
                         });

} // namespace
} // namespace parvane::test
