/*
 * Makes splits and joins fail in known ways on a POSIX system and checks the exact message raised
 * and what is left on disk. The first two suites are driven by tables: a row names an obstacle,
 * the test builds it in a fresh directory, runs the engine and compares the outcome with the row.
 * The other two run split and join on both copy paths and break the copy midway, one through a
 * file-size limit in a forked child, the other by replacing the engine's input descriptor from its
 * progress callback.
 */
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "EngineTestSupport.h"
#include "FileLayer.h"
#include "FileSplitter.h"

using namespace parvane::test;
namespace fs = parvane::fs;

namespace {

// Replaces every {key} in Text.
std::string Fill(std::string Text, const std::vector<std::pair<std::string, std::string>>& Values)
{
    for (const auto& [Key, Value] : Values)
        for (auto At = Text.find(Key); At != std::string::npos; At = Text.find(Key, At + Value.size()))
            Text.replace(At, Key.size(), Value);
    return Text;
}

// Runs Operation and returns the message it raised, or a note that it returned.
template <typename TOperation>
std::string MessageOf(TOperation&& Operation)
{
    try {
        Operation();
    } catch (const std::exception& Error) {
        return Error.what();
    }
    return "(returned normally)";
}

// What the test puts on disk before the split. None means a plain input file and nothing in the
// way, so the sizes in the row alone cause the failure.
enum class ESplitSetup
{
    None,
    NoInput,
    InputIsDirectory,
    InputHeld,
    DirectoryAtPiece2,
    HardLinkToInputAtPiece2,
    SymlinkToInputAtPiece1,
};

struct TSplitFailure
{
    const char* Name;
    ESplitSetup Setup;
    // Above 1 MiB the input is made sparse and its content is not compared afterwards.
    std::int64_t Size;
    std::int64_t PieceSize;
    std::int32_t BufferSize;
    const char* Message; // {in} stands for the input's path
    // The complete sorted listing of the directory after the failure, so an unexpected leftover
    // fails the test just as a missing piece does.
    std::vector<std::string> Left;
    // True in the table for the two rows whose input is missing or a directory; the other rows
    // expect Busy to be cleared.
    bool BusyAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TSplitFailure. Without it, a failing case would be printed as raw bytes.
void PrintTo(const TSplitFailure& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class SplitFailureTest : public testing::TestWithParam<TSplitFailure>
{
};

// Each refusal carries its exact message and leaves on disk only what was written before it.
TEST_P(SplitFailureTest, RaisesItsMessageAndKeepsEarlierPieces)
{
    const TSplitFailure& Case = GetParam();
    TTempDir Dir;
    const std::string Input = Dir / "in.bin";
    // Stays empty when there is no input file, when the input is a directory, sparse or of size 0;
    // the content checks at the end are then skipped.
    std::string Bytes;
    if (Case.Setup == ESplitSetup::InputIsDirectory)
        ASSERT_EQ(::mkdir(Input.c_str(), 0755), 0);
    else if (Case.Size > (1 << 20))
        MakeSparseFile(Input, Case.Size);
    else if (Case.Setup != ESplitSetup::NoInput)
        WriteFile(Input, Bytes = PatternBytes(Case.Size));
    // Declared outside the switch so that the handle opened for InputHeld is still open while
    // Split runs.
    fs::File Holder;
    switch (Case.Setup) {
    case ESplitSetup::InputHeld:
        Holder = fs::File::OpenRead(Input);
        break;
    case ESplitSetup::DirectoryAtPiece2:
        ASSERT_EQ(::mkdir((Input + ".002").c_str(), 0755), 0);
        break;
    case ESplitSetup::HardLinkToInputAtPiece2:
        ASSERT_EQ(::link(Input.c_str(), (Input + ".002").c_str()), 0);
        break;
    case ESplitSetup::SymlinkToInputAtPiece1:
        ASSERT_EQ(::symlink(Input.c_str(), (Input + ".001").c_str()), 0);
        break;
    default:
        break;
    }
    TFileSplitter Splitter;
    Splitter.FileName = Input;
    Splitter.PieceSize = Case.PieceSize;
    Splitter.BufferSize = Case.BufferSize;
    // Pieces go beside the input, which is where the obstacles named .001 and .002 were placed.
    Splitter.SetOutputDir(Dir.Path());

    EXPECT_EQ(MessageOf([&] { Splitter.Split(); }), Fill(Case.Message, {{"{in}", Input}}));

    EXPECT_EQ(ListDir(Dir.Path()), Case.Left);
    EXPECT_EQ(Splitter.Busy, Case.BusyAfter);
    EXPECT_FALSE(Splitter.Cancelled);
    if (!Bytes.empty()) {
        // Compared inside EXPECT_TRUE so that a failure prints the short note and not the binary
        // content.
        EXPECT_TRUE(ReadFile(Input) == Bytes) << "the input changed";
        // A link at .001 leads to the input and would read as all 25 bytes. In the rows where a
        // real first piece is written the piece size is 10, hence the ten bytes expected.
        if (!IsSymlink(Input + ".001") && Exists(Input + ".001")) {
            EXPECT_EQ(ReadFile(Input + ".001"), Bytes.substr(0, 10));
        }
    }
}

const std::string InUse = "The file is in use by another process.";

// The usual input of 25 bytes in pieces of 10 would give three pieces, so an obstacle at the
// second leaves the first one behind. A piece size of 0 has two rows because 25 / 0 and 0 / 0
// raise different messages. An input exactly one piece long is refused like a shorter one. In
// TooManyPieces, 2^31 bytes in pieces of one byte give 2147483648 pieces, one more than a signed
// 32-bit number holds. The row's Name becomes part of the test name, so it must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitFailureTest,
    testing::Values(
        TSplitFailure{"Missing", ESplitSetup::NoInput, 0, 10, 4,
                      "Input file '{in}' does not exist.", {}, true},
        TSplitFailure{"Directory", ESplitSetup::InputIsDirectory, 0, 10, 4,
                      "Input file '{in}' does not exist.", {"in.bin"}, true},
        TSplitFailure{"InputHeld", ESplitSetup::InputHeld, 25, 10, 4,
                      "Cannot open file \"{in}\". The file is in use by another process.",
                      {"in.bin"}, false},
        TSplitFailure{"ZeroPieceSize", ESplitSetup::None, 25, 0, 4,
                      "Floating point division by zero", {"in.bin"}, false},
        TSplitFailure{"ZeroPieceSizeEmptyInput", ESplitSetup::None, 0, 0, 4,
                      "Invalid floating point operation", {"in.bin"}, false},
        TSplitFailure{"ExactlyOnePiece", ESplitSetup::None, 10, 10, 4,
                      "Input file '{in}' is smaller than output size", {"in.bin"}, false},
        TSplitFailure{"SmallerThanAPiece", ESplitSetup::None, 9, 10, 4,
                      "Input file '{in}' is smaller than output size", {"in.bin"}, false},
        TSplitFailure{"EmptyInput", ESplitSetup::None, 0, 10, 4,
                      "Input file '{in}' is smaller than output size", {"in.bin"}, false},
        TSplitFailure{"PieceCannotBeCreated", ESplitSetup::DirectoryAtPiece2, 25, 10, 4,
                      "Cannot create file \"{in}.002\". Is a directory",
                      {"in.bin", "in.bin.001", "in.bin.002"}, false},
        TSplitFailure{"NegativePieceSize", ESplitSetup::None, 25, -10, 4,
                      "Piece size -10 is invalid: a piece must hold at least one byte.",
                      {"in.bin"}, false},
        TSplitFailure{"ZeroBufferSize", ESplitSetup::None, 25, 10, 0,
                      "Buffer size 0 is invalid: the copy buffer must hold at least one byte.",
                      {"in.bin"}, false},
        TSplitFailure{"TooManyPieces", ESplitSetup::None, std::int64_t{1} << 31, 1, 4,
                      "Input file '{in}' would be cut into 2147483648 pieces; at most 2147483647 "
                      "pieces can be made. Choose a larger piece size.",
                      {"in.bin"}, false},
        TSplitFailure{"PieceIsHardLinkToInput", ESplitSetup::HardLinkToInputAtPiece2, 25, 10, 4,
                      "Output file '{in}.002' is the same file as input file '{in}'.",
                      {"in.bin", "in.bin.001", "in.bin.002"}, false},
        TSplitFailure{"PieceIsSymlinkToInput", ESplitSetup::SymlinkToInputAtPiece1, 25, 10, 4,
                      "Output file '{in}.001' is the same file as input file '{in}'.",
                      {"in.bin", "in.bin.001"}, false}),
    [](const testing::TestParamInfo<TSplitFailure>& Info) { return Info.param.Name; });

enum class EJoinSetup
{
    OutputIsDirectory,
    OutputNamePartEmpty,
    SecondMissing,
    SecondIsDirectory,
    SecondHeld,
    OutputIsSecond,
    OutputHardLinkToSecond,
    OutputSymlinkToSecond,
    OutputIsFullDevice,
};

struct TJoinFailure
{
    const char* Name;
    EJoinSetup Setup;
    const char* Message; // {out}, {dir} and {second} stand for paths
    // Counts the second piece even when it cannot be opened, because the table expects a piece to
    // be announced before its file is checked. It is 0 where the join is refused before any piece.
    std::size_t PiecesAnnounced;
    // True where the first piece was fully appended before the second failed; those ten bytes must
    // stay in the output.
    bool OutputHoldsFirst;
};

void PrintTo(const TJoinFailure& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class JoinFailureTest : public testing::TestWithParam<TJoinFailure>
{
};

TEST_P(JoinFailureTest, RaisesItsMessageAndKeepsWhatWasAppended)
{
    const TJoinFailure& Case = GetParam();
    TTempDir Dir;
    const std::string First = Dir / "a";
    std::string Second = Dir / "b";
    std::string Output = Dir / "out.bin";
    // Different seeds give the two inputs different bytes, so the content checks can tell which
    // one ended up in the output.
    WriteFile(First, PatternBytes(10, 1));
    WriteFile(Second, PatternBytes(10, 2));
    fs::File Holder;
    switch (Case.Setup) {
    case EJoinSetup::OutputIsDirectory:
        ASSERT_EQ(::mkdir(Output.c_str(), 0755), 0);
        break;
    case EJoinSetup::OutputNamePartEmpty:
        // The trailing slash leaves no file name after the directory, and the message is expected
        // to show the path with that slash.
        Output = Dir.Path() + "/";
        break;
    case EJoinSetup::SecondMissing:
        // Second is pointed at a name that was never created; the file b stays on disk unused.
        Second = Dir / "missing";
        break;
    case EJoinSetup::SecondIsDirectory:
        Second = Dir / "sub";
        ASSERT_EQ(::mkdir(Second.c_str(), 0755), 0);
        break;
    case EJoinSetup::SecondHeld:
        Holder = fs::File::OpenRead(Second);
        break;
    case EJoinSetup::OutputIsSecond:
        // Both names are now the same text. The next two setups reach the same file under a
        // different name, which comparing paths as text would not notice.
        Output = Second;
        break;
    case EJoinSetup::OutputHardLinkToSecond:
        ASSERT_EQ(::link(Second.c_str(), Output.c_str()), 0);
        break;
    case EJoinSetup::OutputSymlinkToSecond:
        ASSERT_EQ(::symlink(Second.c_str(), Output.c_str()), 0);
        break;
    case EJoinSetup::OutputIsFullDevice:
        // This Linux device accepts being opened but fails each write with "No space left on
        // device", so a full disk needs no special file system.
        Output = "/dev/full";
        break;
    }
    TFileSplitter Joiner;
    TEventLog Log;
    Log.Attach(Joiner);

    EXPECT_EQ(MessageOf([&] { Joiner.Join(Output, {First, Second}); }),
              Fill(Case.Message, {{"{out}", Output}, {"{dir}", Dir.Path()}, {"{second}", Second}}));

    EXPECT_FALSE(Joiner.Busy);
    std::size_t Announced = 0;
    // The log also holds progress events, so just those starting with "piece " are counted, each
    // adding 1.
    for (const std::string& Event : Log.Events)
        Announced += Event.starts_with("piece ");
    EXPECT_EQ(Announced, Case.PiecesAnnounced);
    if (Case.OutputHoldsFirst) {
        EXPECT_EQ(ReadFile(Output), PatternBytes(10, 1));
    }
    EXPECT_EQ(ReadFile(First), PatternBytes(10, 1));
    // Skipped when Second names no file, as in SecondMissing. Where the output is the second input
    // under some name, this shows that the refusal came before the file was truncated or written
    // to.
    if (fs::FileExists(Second)) {
        EXPECT_EQ(ReadFile(Second), PatternBytes(10, 2)) << "an input changed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, JoinFailureTest,
    testing::Values(
        TJoinFailure{"OutputIsDirectory", EJoinSetup::OutputIsDirectory,
                     "Cannot create file \"{out}\". Is a directory", 0, false},
        TJoinFailure{"OutputNamePartEmpty", EJoinSetup::OutputNamePartEmpty,
                     "Cannot create file \"{dir}/\". Is a directory", 0, false},
        TJoinFailure{"SecondMissing", EJoinSetup::SecondMissing,
                     "Input file '{second}' does not exist.", 2, true},
        TJoinFailure{"SecondIsDirectory", EJoinSetup::SecondIsDirectory,
                     "Input file '{second}' does not exist.", 2, true},
        TJoinFailure{"SecondHeld", EJoinSetup::SecondHeld,
                     "Cannot open file \"{second}\". The file is in use by another process.", 2,
                     true},
        TJoinFailure{"OutputIsSecond", EJoinSetup::OutputIsSecond,
                     "Output file '{out}' is the same file as input file '{second}'.", 0, false},
        TJoinFailure{"OutputHardLinkToSecond", EJoinSetup::OutputHardLinkToSecond,
                     "Output file '{out}' is the same file as input file '{second}'.", 0, false},
        TJoinFailure{"OutputSymlinkToSecond", EJoinSetup::OutputSymlinkToSecond,
                     "Output file '{out}' is the same file as input file '{second}'.", 0, false},
        TJoinFailure{"FullDisk", EJoinSetup::OutputIsFullDevice,
                     "Cannot write to file \"/dev/full\". No space left on device", 1, false}),
    [](const testing::TestParamInfo<TJoinFailure>& Info) { return Info.param.Name; });

enum class EOperation
{
    Split,
    Join,
};

using TOperationOnPath = std::tuple<EOperation, bool>;

std::string OperationName(const testing::TestParamInfo<TOperationOnPath>& Info)
{
    // The pair Split and true gives "SplitKernelCopy", so a failing test's name tells both the
    // operation and the copy path.
    return (std::get<0>(Info.param) == EOperation::Split ? "Split" : "Join") +
           CopyPathName(std::get<1>(Info.param));
}

// Two operations times two copy paths make four cases, used by both suites below.
const auto BothOperationsOnBothPaths =
    testing::Combine(testing::Values(EOperation::Split, EOperation::Join), testing::Bool());

// Runs a split of Input (35 bytes, pieces of 10) or a join of Input alone into Output, both
// through 4-byte buffers, and returns its message.
std::string RunFailing(EOperation Operation, const std::string& Input, const std::string& Output,
                       const TProgressEvent& OnProgress)
{
    TFileSplitter Splitter;
    Splitter.BufferSize = 4;
    Splitter.OnProgress = OnProgress;
    return MessageOf([&] {
        // No output directory is set for the split, and the tests expect its first piece at Input
        // + ".001"; Output matters to the join alone.
        if (Operation == EOperation::Split) {
            Splitter.FileName = Input;
            Splitter.PieceSize = 10;
            Splitter.Split();
        } else {
            Splitter.Join(Output, {Input});
        }
    });
}

class FullDiskTest : public testing::TestWithParam<TOperationOnPath>
{
};

// A file-size limit makes a write store only part of a buffer and the next one fail: the
// operation raises the write error instead of returning, and what was stored stays.
TEST_P(FullDiskTest, RaisesTheWriteErrorAndKeepsWhatWasStored)
{
    TTempDir Dir;
    const std::string Input = Dir / "in.bin";
    const std::string Output = Dir / "out.bin";
    const std::string Bytes = PatternBytes(35);
    WriteFile(Input, Bytes);
    const auto [Operation, KernelCopy] = GetParam();
    // Set before the fork, so the child inherits the chosen copy path.
    const TKernelCopyScope CopyPath(KernelCopy);

    // The limit applies to the whole process and its lowered hard value cannot be raised again
    // without privileges, so it is set in a child. The message comes back through a pipe, which a
    // file-size limit does not affect.
    const std::string Message = RunInChild([&] {
        // With 4-byte buffers, the first write stores bytes 0 to 3, the second has room for just 4
        // to 6, and the next one at offset 7 fails.
        const rlimit Limit{7, 7};
        // By default this signal kills a process that writes past its limit. Ignored, it lets the
        // write return the "File too large" error that the engine should report.
        std::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &Limit) != 0)
            return std::string("setrlimit failed");
        return RunFailing(Operation, Input, Output, nullptr);
    });

    // The limit of 7 is below the piece size of 10, so a split fails within its first piece and no
    // second piece is involved.
    const std::string Written = Operation == EOperation::Split ? Input + ".001" : Output;
    EXPECT_EQ(Message, "Cannot write to file \"" + Written + "\". File too large");
    EXPECT_EQ(ReadFile(Written), Bytes.substr(0, 7));
}

INSTANTIATE_TEST_SUITE_P(Both, FullDiskTest, BothOperationsOnBothPaths, OperationName);

// The descriptor this process holds on Path, or -1.
int DescriptorOf(const std::string& Path)
{
    // The links under /proc/self/fd show resolved paths, so symlinks in Path must be resolved
    // before comparing. This throws if the file does not exist.
    const std::string Target = std::filesystem::canonical(Path).string();
    for (const auto& Entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // With an error code, a link that cannot be read yields an empty path, which does not
        // match, and the search goes on.
        std::error_code Error;
        if (std::filesystem::read_symlink(Entry.path(), Error).string() == Target)
            return std::atoi(Entry.path().filename().c_str());
    }
    return -1;
}

class FailingReadTest : public testing::TestWithParam<TOperationOnPath>
{
};

// From the first progress call on, the input's descriptor can no longer be read: the operation
// raises the read error at once instead of waiting for an end that never comes.
TEST_P(FailingReadTest, RaisesTheReadError)
{
    const TKernelCopyScope CopyPath(std::get<1>(GetParam()));
    TTempDir Dir;
    const std::string Input = Dir / "in.bin";
    WriteFile(Input, PatternBytes(35));
    bool Broken = false;
    const auto BreakInput = [&](TFileSplitter&, std::uint16_t) {
        // Progress is reported more than once, but the descriptor must be swapped a single time.
        if (Broken)
            return;
        Broken = true;
        // Looked up before the file is opened again below; with two descriptors on the same path
        // the search could return the wrong one.
        const int Engine = DescriptorOf(Input);
        const int WriteOnly = ::open(Input.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(Engine, 0);
        ASSERT_GE(WriteOnly, 0);
        // dup2 puts the write-only file under the number the engine already uses. The engine keeps
        // reading from that number and gets "Bad file descriptor", as the file behind it is not
        // open for reading. The spare descriptor can then be closed without affecting the copy.
        ASSERT_EQ(::dup2(WriteOnly, Engine), Engine);
        ::close(WriteOnly);
    };

    EXPECT_EQ(RunFailing(std::get<0>(GetParam()), Input, Dir / "out.bin", BreakInput),
              "Cannot read file \"" + Input + "\". Bad file descriptor");
    // Shows that the callback really ran, so the error above comes from the swapped descriptor and
    // not from an earlier failure.
    EXPECT_TRUE(Broken);
}

INSTANTIATE_TEST_SUITE_P(Both, FailingReadTest, BothOperationsOnBothPaths, OperationName);

} // namespace
