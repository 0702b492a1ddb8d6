// SPDX-License-Identifier: GPL-3.0-or-later
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "EngineTestSupport.h"
#include "FileLayer.h"
#include "FileSplitter.h"

using namespace parvane::test;
namespace fs = parvane::fs;

namespace {

// Runs splits and joins that must fail, and checks the exact message, the splitter's state and the
// files left behind. Two tables feed two parameterised tests: a row's setup value picks the
// obstacle placed in a fresh temporary directory, the call is made, and the placeholders in the
// row's message are filled with that directory's paths. An obstacle may be an open handle, which
// has to last through the call and be closed before contents are read back. Inputs that are
// ordinary files are compared at the end, to show that a failure did not alter them.
enum class ESplitSetup {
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
    // Above 1 MiB the input is made sparse and its contents are not compared.
    std::int64_t Size;
    std::int64_t PieceSize;
    std::int32_t BufferSize;
    const char* Message; // {in} stands for the input's path
    // Names expected in the directory afterwards, the input's own included, in the order ListDir
    // returns them.
    std::vector<std::string> Left;
    // What Busy must be once Split has thrown: true in the rows whose input is missing or a
    // directory, false in the others, a held input included.
    bool BusyAfter;
};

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
    // Stays empty when no input with known bytes is written (missing, directory, sparse or zero
    // length), which turns off the content checks at the end.
    std::string Bytes;
    // The order matters: a directory must not be written to as a file, and the 2 GiB input of
    // TooManyPieces must be caught before the branch that would build all its bytes in memory.
    if (Case.Setup == ESplitSetup::InputIsDirectory)
        MakeDirectory(Input);
    else if (Case.Size > (1 << 20))
        MakeSparseFile(Input, Case.Size);
    else if (Case.Setup != ESplitSetup::NoInput)
        WriteFile(Input, Bytes = PatternBytes(Case.Size));
    // Declared outside the switch so that the handle is still open while Split runs; one open for
    // reading is enough to make the engine's own open fail.
    fs::File Holder;
    switch (Case.Setup) {
    case ESplitSetup::InputHeld:
        Holder = fs::File::OpenRead(Input);
        break;
    case ESplitSetup::DirectoryAtPiece2:
        MakeDirectory(Input + ".002");
        break;
    case ESplitSetup::HardLinkToInputAtPiece2:
        // A hard link is the input under another name, so writing piece 2 through it would
        // overwrite bytes still to be read.
        MakeHardLink(Input, Input + ".002");
        break;
    case ESplitSetup::SymlinkToInputAtPiece1:
        MakeSymlink(Input, Input + ".001");
        break;
    default:
        break;
    }
    TFileSplitter Splitter;
    Splitter.FileName = Input;
    Splitter.PieceSize = Case.PieceSize;
    Splitter.BufferSize = Case.BufferSize;
    Splitter.SetOutputDir(Dir.Path());

    EXPECT_TRUE(MessageIs(Fill(Case.Message, {{"{in}", Input}}), MessageOf([&] { Splitter.Split(); })));

    EXPECT_EQ(ListDir(Dir.Path()), Case.Left);
    EXPECT_EQ(Splitter.Busy, Case.BusyAfter);
    // A failure must not look like a cancelled split.
    EXPECT_FALSE(Splitter.Cancelled);
    // On Windows nobody, this test included, may read a file held without sharing.
    Holder.Close();
    if (!Bytes.empty()) {
        EXPECT_TRUE(ReadFile(Input) == Bytes) << "the input changed";
        // A symbolic link at .001 leads to the input itself and would show all 25 bytes, not a
        // piece. Otherwise a .001 left behind is a whole first piece, 10 bytes in the rows that
        // leave one.
        if (!IsSymlink(Input + ".001") && Exists(Input + ".001")) {
            EXPECT_EQ(ReadFile(Input + ".001"), Bytes.substr(0, 10));
        }
    }
}

const std::string InUse = "The file is in use by another process.";

const TSplitFailure SplitFailures[] = {
    {"Missing", ESplitSetup::NoInput, 0, 10, 4, "Input file '{in}' does not exist.", {}, true},
    {"Directory",
     ESplitSetup::InputIsDirectory,
     0,
     10,
     4,
     "Input file '{in}' does not exist.",
     {"in.bin"},
     true},
    {"InputHeld",
     ESplitSetup::InputHeld,
     25,
     10,
     4,
     "Cannot open file \"{in}\". The file is in use by another process.",
     {"in.bin"},
     false},
    {"ZeroPieceSize", ESplitSetup::None, 25, 0, 4, "Floating point division by zero", {"in.bin"}, false},
    {"ZeroPieceSizeEmptyInput",
     ESplitSetup::None,
     0,
     0,
     4,
     "Invalid floating point operation",
     {"in.bin"},
     false},
    {"ExactlyOnePiece",
     ESplitSetup::None,
     10,
     10,
     4,
     "Input file '{in}' is smaller than output size",
     {"in.bin"},
     false},
    {"SmallerThanAPiece",
     ESplitSetup::None,
     9,
     10,
     4,
     "Input file '{in}' is smaller than output size",
     {"in.bin"},
     false},
    {"EmptyInput",
     ESplitSetup::None,
     0,
     10,
     4,
     "Input file '{in}' is smaller than output size",
     {"in.bin"},
     false},
    {"PieceCannotBeCreated",
     ESplitSetup::DirectoryAtPiece2,
     25,
     10,
     4,
     "Cannot create file \"{in}.002\". " PARVANE_SYSTEM_REASON("Is a directory"),
     {"in.bin", "in.bin.001", "in.bin.002", "in.bin.xxh128"},
     false},
    {"NegativePieceSize",
     ESplitSetup::None,
     25,
     -10,
     4,
     "Piece size -10 is invalid: a piece must hold at least one byte.",
     {"in.bin"},
     false},
    {"ZeroBufferSize",
     ESplitSetup::None,
     25,
     10,
     0,
     "Buffer size 0 is invalid: the copy buffer must hold at least one byte.",
     {"in.bin"},
     false},
    {"TooManyPieces",
     ESplitSetup::None,
     std::int64_t{1} << 31,
     1,
     4,
     "Input file '{in}' would be cut into 2147483648 pieces; at most 2147483647 "
     "pieces can be made. Choose a larger piece size.",
     {"in.bin"},
     false},
    {"PieceIsHardLinkToInput",
     ESplitSetup::HardLinkToInputAtPiece2,
     25,
     10,
     4,
     "Output file '{in}.002' is the same file as input file '{in}'.",
     {"in.bin", "in.bin.001", "in.bin.002", "in.bin.xxh128"},
     false},
#ifndef _WIN32 // making symbolic links takes a privilege on Windows
    {"PieceIsSymlinkToInput",
     ESplitSetup::SymlinkToInputAtPiece1,
     25,
     10,
     4,
     "Output file '{in}.001' is the same file as input file '{in}'.",
     {"in.bin", "in.bin.001"},
     false},
#endif
};

// Row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, SplitFailureTest, testing::ValuesIn(SplitFailures),
                         [](const testing::TestParamInfo<TSplitFailure>& Info) {
                             return Info.param.Name;
                         });

// What is wrong with the output or the second input; the first input is a plain file in each case,
// so a late failure has something already appended.
enum class EJoinSetup {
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
    const char* Message; // {out} and {second} stand for paths
    // An input is announced before it is opened, so a bad second input still counts as 2; 0 means
    // the join was refused before it started on the first.
    std::size_t PiecesAnnounced;
    // True when the join breaks off after the first input was copied whole, leaving its 10 bytes
    // in the ".part" file.
    bool OutputHoldsFirst;
};

void PrintTo(const TJoinFailure& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class JoinFailureTest : public testing::TestWithParam<TJoinFailure>
{
};

TEST_P(JoinFailureTest, RaisesItsMessageAndKeepsWhatWasAppendedAsPart)
{
    const TJoinFailure& Case = GetParam();
    TTempDir Dir;
    const std::string First = Dir / "a";
    std::string Second = Dir / "b";
    std::string Output = Dir / "out.bin";
    WriteFile(First, PatternBytes(10, 1));
    WriteFile(Second, PatternBytes(10, 2));
    fs::File Holder;
    switch (Case.Setup) {
    case EJoinSetup::OutputIsDirectory:
        MakeDirectory(Output);
        break;
    case EJoinSetup::OutputNamePartEmpty:
        // A path that ends in the delimiter has no file name and leads to the directory itself,
        // hence the same message as for a directory.
        Output = Dir.Path() + fs::PathDelim;
        break;
    case EJoinSetup::SecondMissing:
        // Nothing is created under this name; the "b" written above plays no part in this case.
        Second = Dir / "missing";
        break;
    case EJoinSetup::SecondIsDirectory:
        Second = Dir / "sub";
        MakeDirectory(Second);
        break;
    case EJoinSetup::SecondHeld:
        Holder = fs::File::OpenRead(Second);
        break;
    case EJoinSetup::OutputIsSecond:
        Output = Second;
        break;
    case EJoinSetup::OutputHardLinkToSecond:
        MakeHardLink(Second, Output);
        break;
    case EJoinSetup::OutputSymlinkToSecond:
        MakeSymlink(Second, Output);
        break;
    case EJoinSetup::OutputIsFullDevice:
        // Each write to this Linux device fails for lack of space, which gives a full disk without
        // filling one.
        Output = "/dev/full";
        break;
    }
    TFileSplitter Joiner;
    TEventLog Log;
    Log.Attach(Joiner);

    EXPECT_TRUE(MessageIs(Fill(Case.Message, {{"{out}", Output}, {"{second}", Second}}), MessageOf([&] {
                              Joiner.Join(Output, {First, Second});
                          })));

    EXPECT_FALSE(Joiner.Busy);
    std::size_t Announced = 0;
    // The comparison adds 1 or 0, so this counts the piece events and passes over the rest of the
    // log.
    for (const std::string& Event : Log.Events)
        Announced += Event.starts_with("piece ");
    EXPECT_EQ(Announced, Case.PiecesAnnounced);
    Holder.Close();
    // The output being written keeps what was appended under its name and ".part".
    if (Case.OutputHoldsFirst) {
        // An unfinished output must not appear under its final name.
        EXPECT_FALSE(Exists(Output));
        EXPECT_EQ(Joiner.KeptPart, Output + ".part");
        EXPECT_EQ(ReadFile(Output + ".part"), PatternBytes(10, 1));
    } else {
        // This covers the early refusals and also the full device, where the join had begun but no
        // part is kept.
        EXPECT_EQ(Joiner.KeptPart, "");
    }
    EXPECT_EQ(ReadFile(First), PatternBytes(10, 1));
    // False when the second input is missing or a directory. Where the output is the second input
    // or a link to it, this shows that the refusal came before the file was truncated.
    if (fs::FileExists(Second)) {
        EXPECT_EQ(ReadFile(Second), PatternBytes(10, 2)) << "an input changed";
    }
}

// The rows fall into three groups by announced count: 0 for an output refused at the start, 1 for
// the full device, which fails while the first input is copied, and 2 for a second input that
// cannot be opened. Only the last group keeps a part.
const TJoinFailure JoinFailures[] = {
    {"OutputIsDirectory", EJoinSetup::OutputIsDirectory,
     "Cannot create file \"{out}\". " PARVANE_SYSTEM_REASON("Is a directory"), 0, false},
    {"OutputNamePartEmpty", EJoinSetup::OutputNamePartEmpty,
     "Cannot create file \"{out}\". " PARVANE_SYSTEM_REASON("Is a directory"), 0, false},
    {"SecondMissing", EJoinSetup::SecondMissing, "Input file '{second}' does not exist.", 2, true},
    {"SecondIsDirectory", EJoinSetup::SecondIsDirectory, "Input file '{second}' does not exist.", 2,
     true},
    {"SecondHeld", EJoinSetup::SecondHeld,
     "Cannot open file \"{second}\". The file is in use by another process.", 2, true},
    {"OutputIsSecond", EJoinSetup::OutputIsSecond,
     "Output file '{out}' is the same file as input file '{second}'.", 0, false},
    {"OutputHardLinkToSecond", EJoinSetup::OutputHardLinkToSecond,
     "Output file '{out}' is the same file as input file '{second}'.", 0, false},
#ifndef _WIN32 // no symbolic links without a privilege, no full device
    {"OutputSymlinkToSecond", EJoinSetup::OutputSymlinkToSecond,
     "Output file '{out}' is the same file as input file '{second}'.", 0, false},
    {"FullDisk", EJoinSetup::OutputIsFullDevice,
     "Cannot write to file \"/dev/full\". No space left on device", 1, false},
#endif
};

INSTANTIATE_TEST_SUITE_P(Table, JoinFailureTest, testing::ValuesIn(JoinFailures),
                         [](const testing::TestParamInfo<TJoinFailure>& Info) {
                             return Info.param.Name;
                         });

} // namespace
