// SPDX-License-Identifier: GPL-3.0-or-later
// The join instructions a split writes beside its pieces: the shell script run for real by the
// shells that run it on other people's machines, and the command file read against the rules
// of cmd.exe, which is not here to run it.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "EngineTestSupport.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "Hasher.h"
#include "JoinScripts.h"
#include "Messages.h"
#include "StreamSplitter.h"
#include "Streams.h"

namespace fs = parvane::fs;
using namespace parvane::test;

namespace {

// Cuts Text at each End and leaves the ends out: "a\r\nb\r\n" gives "a" and "b", and At finishes
// at 6, the size of the text. Bytes after the last End are not returned; they fail the calling
// test through the EXPECT below. An empty text gives no lines and passes.
std::vector<std::string> Lines(const std::string& Text, const std::string& End)
{
    std::vector<std::string> Result;
    std::size_t At = 0;
    for (std::size_t Next; (Next = Text.find(End, At)) != std::string::npos; At = Next + End.size())
        Result.push_back(Text.substr(At, Next - At));
    EXPECT_EQ(At, Text.size()) << "the last line has no line end";
    return Result;
}

#ifndef _WIN32

// Wraps Text in single quotes, inside which a shell gives no character a meaning. A single quote
// can't stand there itself, so it closes the string, adds an escaped quote and opens the string
// again: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& Text)
{
    std::string Quoted = "'";
    for (const char C : Text)
        Quoted += C == '\'' ? std::string("'\\''") : std::string(1, C);
    return Quoted + "'";
}

// Status stays -1 when the pipe can't be opened, and is -1 too when the command did not exit by
// itself, so it can't be mistaken for an exit code of the script.
struct TRun
{
    int Status = -1;
    std::string Output;
};

// Runs Script with Shell from the folder Cwd, as a user would who is not in the pieces' folder.
TRun RunScript(const std::string& Shell, const std::string& Script, const std::string& Cwd)
{
    // The redirection puts both output streams into the pipe, so the tests compare everything the
    // script says, complaints of the shell included. If cd fails, the script is not run and the
    // status is not 0.
    const std::string Command =
        "cd " + ShellQuote(Cwd) + " && " + Shell + " " + ShellQuote(Script) + " 2>&1";
    TRun Run;
    FILE* Pipe = ::popen(Command.c_str(), "r");
    if (!Pipe)
        return Run;
    char Buffer[4096];
    // Reads to the end of the output before pclose waits for the command, which could otherwise
    // stay blocked on a full pipe.
    for (std::size_t Got; (Got = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;)
        Run.Output.append(Buffer, Got);
    const int Status = ::pclose(Pipe);
    Run.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    return Run;
}

// Shell goes into the command unquoted, so it must be a plain command name. The answer is the exit
// status of "command -v", which is 0 only when the name is found.
bool HaveShell(const std::string& Shell)
{
    return std::system(("command -v " + Shell + " >/dev/null 2>&1").c_str()) == 0;
}

// A name no script may act on: every character a shell gives a meaning, and a new line.
const std::string HostileName =
    "we ird $(touch RAN1) `touch RAN2` ;touch RAN3; 'q' \"d\" \\ &\nline.bin";

// One way to make the pieces. Stream chooses SplitStream over TFileSplitter, and KernelCopy is
// handed to the TKernelCopyScope around either. Name ends up in the test's name, where googletest
// takes only letters, digits and underscores.
struct TSplitWay
{
    const char* Name;
    bool KernelCopy;
    bool Stream;
};

class ShellJoinScriptTest : public testing::TestWithParam<std::tuple<std::string, TSplitWay>>
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test's body from running, so a machine without this shell
        // reports a skip rather than a failure.
        if (!HaveShell(Shell()))
            GTEST_SKIP() << Shell() << " is not installed";
        MakeDirectory(Dir / "pieces");
        // The scripts run from this folder, so one that looked for its pieces in the current
        // folder would not find them.
        MakeDirectory(Dir / "elsewhere");
    }
    const std::string& Shell() const { return std::get<0>(GetParam()); }

    // Splits Bytes under Name into pieces/ with join instructions; the original moves away.
    void Split(const std::string& Name, const std::string& Bytes)
    {
        const TSplitWay Way = std::get<1>(GetParam());
        // A named local, so that it lives until the pieces are written; an unnamed temporary would
        // end with this line.
        const TKernelCopyScope Copy(Way.KernelCopy);
        const std::string Input = Dir / Name;
        WriteFile(Input, Bytes);
        if (Way.Stream) {
            fs::File File = fs::File::OpenRead(Input);
            fs::Stream Source = fs::Stream::Of(File);
            TStreamSplit Options;
            Options.OutputDir = fs::IncludeTrailingPathDelimiter(Dir / "pieces");
            Options.Name = Name;
            // The 250,000 bytes most tests split make four pieces, three of 70,000 and one of
            // 40,000. The buffer of 16,384 does not divide the piece size (four buffers are
            // 65,536), so a piece ends in the middle of a buffer.
            Options.PieceSize = 70'000;
            Options.BufferSize = 16'384;
            Options.WriteJoinScripts = true;
            SplitStream(Source, Options);
        } else {
            TFileSplitter Splitter;
            Splitter.FileName = Input;
            Splitter.PieceSize = 70'000;
            Splitter.BufferSize = 16'384;
            Splitter.WriteJoinScripts = true;
            Splitter.SetOutputDir(Dir / "pieces");
            Splitter.Split();
        }
        // With the input deleted, the bytes a join gives can only come from the pieces.
        fs::RemoveFile(Input);
    }
    TRun Join(const std::string& Name) const
    {
        return RunScript(Shell(), InPieces((Name + parvane::ShellJoinScriptExtension)),
                         Dir / "elsewhere");
    }

    std::string InPieces(const std::string& Name) const
    {
        return fs::IncludeTrailingPathDelimiter(Dir / "pieces") + Name;
    }

    // googletest builds a new fixture for each test, so each one starts with an empty directory of
    // its own.
    TTempDir Dir;
};

TEST_P(ShellJoinScriptTest, JoinsTheSetAndChecksIt)
{
    const std::string Bytes = PatternBytes(250'000, 7);
    Split("movie.avi", Bytes);
    const TRun Run = Join("movie.avi");
    EXPECT_EQ(Run.Status, 0) << Run.Output;
    // The whole output is compared, so a stray warning from the shell fails the test as well.
    EXPECT_EQ(Run.Output, "movie.avi is whole: its SHA-256 matches.\n");
    EXPECT_EQ(ReadFile(InPieces("movie.avi")), Bytes);
    // The joined file belongs beside the pieces; nothing may be left in the folder the script was
    // started from.
    EXPECT_EQ(ListDir(Dir / "elsewhere"), std::vector<std::string>{});
}

TEST_P(ShellJoinScriptTest, RefusesADamagedPieceAndRemovesWhatItJoined)
{
    Split("movie.avi", PatternBytes(250'000, 7));
    const std::string Piece = InPieces("movie.avi.002");
    // Flips the lowest bit of one byte and keeps the piece's length, so only the digest can show
    // the damage.
    WriteAt(Piece, 1234, static_cast<char>(ReadAt(Piece, 1234) ^ 1));
    const TRun Run = Join("movie.avi");
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Output, "movie.avi is NOT whole: its SHA-256 does not match, so a piece is damaged. "
                          "The joined file was removed.\n");
    EXPECT_FALSE(Exists(InPieces("movie.avi")));
}

TEST_P(ShellJoinScriptTest, LeavesAnExistingOutputAlone)
{
    Split("movie.avi", PatternBytes(250'000, 7));
    // These bytes differ from the set's, so overwriting the file or appending to it would show in
    // the last check.
    WriteFile(InPieces("movie.avi"), "someone else's");
    const TRun Run = Join("movie.avi");
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Output,
              "movie.avi already exists; it was left as it is. Move it away to join again.\n");
    EXPECT_EQ(ReadFile(InPieces("movie.avi")), "someone else's");
}

TEST_P(ShellJoinScriptTest, SaysWhichPieceIsMissingAndMakesNothing)
{
    Split("movie.avi", PatternBytes(250'000, 7));
    fs::RemoveFile(InPieces("movie.avi.003"));
    const TRun Run = Join("movie.avi");
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Output, "The piece movie.avi.003 is missing; nothing was joined.\n");
    EXPECT_FALSE(Exists(InPieces("movie.avi")));
}

// A Windows command file cannot hold such a name, so a split refuses it with join instructions;
// the shell script must still hold it safely. Its pieces are made here.
TEST_P(ShellJoinScriptTest, RunsNothingAHostileNameHolds)
{
    // Three pieces of 50,000 bytes. Split is not called, so the split way makes no difference here
    // and each shell meets the same set three times.
    const std::string Bytes = PatternBytes(150'000, 3);
    const TTempDir Scratch;
    WriteFile(Scratch / "whole", Bytes);
    const std::string Digest = parvane::FileDigest(Scratch / "whole", parvane::THash::Sha256);
    std::vector<std::string> Pieces;
    for (std::int32_t Number = 1; Number <= 3; ++Number) {
        Pieces.push_back(HostileName + PieceExtension(Number, 3));
        WriteFile(InPieces(Pieces.back()),
                  Bytes.substr(static_cast<std::size_t>(Number - 1) * 50'000, 50'000));
    }
    // Stored under the name that Join puts together, so the script's own file name is hostile too.
    WriteFile(InPieces((HostileName + parvane::ShellJoinScriptExtension)),
              parvane::ShellJoinScript(HostileName, Pieces, Digest));
    const TRun Run = Join(HostileName);
    EXPECT_EQ(Run.Status, 0) << Run.Output;
    EXPECT_EQ(Run.Output, HostileName + " is whole: its SHA-256 matches.\n");
    EXPECT_EQ(ReadFile(InPieces(HostileName)), Bytes);
    // A touch that ran would leave its file in the folder current at that moment, so the starting
    // folder, the pieces' folder and their parent are all searched.
    for (const std::string& Folder : {Dir.Path(), Dir / "pieces", Dir / "elsewhere"})
        for (const char* Trace : {"RAN1", "RAN2", "RAN3"})
            EXPECT_FALSE(Exists(fs::IncludeTrailingPathDelimiter(Folder) + Trace)) << Trace;
}

constexpr TSplitWay SplitWays[] = {
    {"FileKernelCopy", true, false}, {"FileReadWrite", false, false}, {"Stream", false, true}};

// Two shells times three ways give six runs of each test, with names such as sh_FileKernelCopy.
INSTANTIATE_TEST_SUITE_P(Shells, ShellJoinScriptTest,
                         testing::Combine(testing::Values("sh", "dash"), testing::ValuesIn(SplitWays)),
                         [](const testing::TestParamInfo<ShellJoinScriptTest::ParamType>& Info) {
                             return std::get<0>(Info.param) + "_" + std::get<1>(Info.param).Name;
                         });

#endif

// The text of the command file, for cmd.exe's rules: every piece once and in order, appended
// in binary, each name inside double quotes with '%' doubled, lines short enough, no wildcard.
TEST(CmdJoinScriptTest, NamesEveryPieceInOrderInShortLines)
{
    // Every character here is allowed in a command file once quoted, though cmd.exe gives several
    // of them a meaning. The two escaped bytes are one Cyrillic letter in UTF-8.
    const std::string Output = "100% Tom & Jerry (1) ^ !bang! \xd1\x84.bin";
    const std::string Quoted = "\"100%% Tom & Jerry (1) ^ !bang! \xd1\x84.bin\"";
    std::vector<std::string> Pieces;
    // Each quoted name takes at least 39 bytes, so 2,500 of them need more than 97,500 and can't
    // fit in fewer than ten lines below the limit.
    for (int Number = 1; Number <= 2500; ++Number)
        Pieces.push_back(Output + PieceExtension(Number, 4));
    const std::string Digest(64, 'a');
    const std::vector<std::string> Text = Lines(parvane::CmdJoinScript(Output, Pieces, Digest), "\r\n");

    std::vector<std::string> Joined;
    std::size_t CopyLines = 0;
    bool DelayedExpansionOff = false;
    for (const std::string& Line : Text) {
        // cmd.exe takes command lines of at most 8,191 characters.
        EXPECT_LT(Line.size(), 8191U);
        EXPECT_EQ(Line.find('\n'), std::string::npos);
        EXPECT_EQ(Line.find('*'), std::string::npos) << Line.substr(0, 80);
        // With delayed expansion on, cmd.exe would read !bang! as a variable. The flag is set
        // before the name check, so the order of the lines in the script counts.
        if (Line == "setlocal DisableDelayedExpansion")
            DelayedExpansionOff = true;
        // Outside the double quotes a line holds nothing of a name.
        if (Line.find("Tom") != std::string::npos) {
            EXPECT_TRUE(DelayedExpansionOff) << "a name comes before delayed expansion is off";
            // Each double quote switches between inside and outside; what is outside is collected
            // and must hold no part of the name.
            bool Inside = false;
            std::string Outside;
            for (const char C : Line) {
                if (C == '"')
                    Inside = !Inside;
                else if (!Inside)
                    Outside += C;
            }
            EXPECT_FALSE(Inside) << Line.substr(0, 80);
            // The signs & and ( are not looked for, since the script's own commands use them
            // outside quotes.
            for (const char* Part : {"100", "Tom", "Jerry", "bang", "\xd1\x84"})
                EXPECT_EQ(Outside.find(Part), std::string::npos)
                    << Part << " outside quotes in " << Line.substr(0, 80);
            // Output has a single '%', and "100%% Tom" does not contain "100% Tom", so a match
            // means a name was written without doubling.
            EXPECT_EQ(Line.find(Output), std::string::npos)
                << "'%' left single in " << Line.substr(0, 80);
        }
        if (!Line.starts_with("copy "))
            continue;
        ++CopyLines;
        ASSERT_TRUE(Line.starts_with("copy /y /b ")) << Line.substr(0, 80);
        ASSERT_TRUE(Line.ends_with(" >nul || goto failed"));
        // Cuts off the 11 characters of "copy /y /b " and the 20 of " >nul || goto failed", which
        // leaves the names.
        std::string Args = Line.substr(11, Line.size() - 11 - 20);
        if (CopyLines == 1) {
            // The first line makes the output, named last.
            ASSERT_TRUE(Args.ends_with(" " + Quoted));
            Args.resize(Args.size() - Quoted.size() - 1);
        } else {
            // The others add to it: copy without a destination appends to the first file.
            ASSERT_TRUE(Args.starts_with(Quoted + " + "));
            Args = Args.substr(Quoted.size() + 3);
        }
        // After the last name find gives npos, min turns that into the size, and At moves past the
        // end, which stops the loop.
        for (std::size_t At = 0; At <= Args.size();) {
            const std::size_t End = std::min(Args.find(" + ", At), Args.size());
            Joined.push_back(Args.substr(At, End - At));
            At = End + 3;
        }
    }
    // More than two, so that the line that makes the output and several that append to it have
    // been checked.
    EXPECT_GT(CopyLines, 2U);
    // An ASSERT, because the loop below indexes Joined by the positions of Pieces.
    ASSERT_EQ(Joined.size(), Pieces.size());
    for (std::size_t Index = 0; Index < Pieces.size(); ++Index)
        ASSERT_EQ(Joined[Index], "\"100%% Tom & Jerry (1) ^ !bang! \xd1\x84.bin" +
                                     PieceExtension(static_cast<std::int32_t>(Index + 1), 4) + "\"");
}

TEST(CmdJoinScriptTest, RunsFromItsOwnFolderRefusesAnOutputAndChecksTheDigest)
{
    const std::string Digest = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    const std::string Text = parvane::CmdJoinScript("a.bin", {"a.bin.1", "a.bin.2"}, Digest);
    const std::vector<std::string> L = Lines(Text, "\r\n");
    // Matches a complete line, so extra text before or after a command fails the check.
    const auto Has = [&L](const std::string& Line) {
        return std::find(L.begin(), L.end(), Line) != L.end();
    };
    // %~dp0 is the drive and folder of the command file itself, and /d lets cd change the drive as
    // well.
    EXPECT_TRUE(Has("cd /d \"%~dp0\" || goto stop"));
    // 65001 is the UTF-8 code page, the encoding of the names in the script.
    EXPECT_TRUE(Has("chcp 65001 >nul"));
    EXPECT_TRUE(
        Has("if exist \"a.bin\" (echo \"a.bin\" already exists; it was left as it is. Move it away to "
            "join again.& goto stop)"));
    // Two pieces fit in one line, so the copy that makes the output is the only one needed.
    EXPECT_TRUE(Has("copy /y /b \"a.bin.1\" + \"a.bin.2\" \"a.bin\" >nul || goto failed"));
    EXPECT_TRUE(Has("certutil -hashfile \".\\a.bin\" SHA256 >\"%PARVANE_SUMS%\" 2>&1"));
    // /i ignores case, so the digest matches in capitals as well. This is searched in the text
    // because it is only part of a line.
    EXPECT_NE(Text.find("if /i \"%%h\"==\"" + Digest + "\" set \"PARVANE_WHOLE=1\""), std::string::npos);
    EXPECT_TRUE(Has("echo \"a.bin\" is whole: its SHA-256 matches."));
    // The refusal comes before the first copy.
    EXPECT_LT(Text.find("if exist \"a.bin\""), Text.find("copy "));
}

// Names a command file cannot hold are refused, and before a split makes anything.
TEST(CmdJoinScriptTest, RefusesNamesItCannotQuote)
{
    for (const std::string Name :
         {"say \"hi\".bin", "star*.bin", "what?.bin", "new\nline.bin", "tab\t.bin"}) {
        // First the output's name is the bad one, then, below, a piece's name beside a good
        // output; both must give the same message for that name.
        EXPECT_EQ(MessageOf([&] { parvane::CmdJoinScript(Name, {Name + ".1"}, std::string(64, '0')); }),
                  parvane::JoinScriptNameMessage(Name).English())
            << Name;
        EXPECT_EQ(MessageOf([&] { parvane::CmdJoinScript("ok.bin", {Name}, std::string(64, '0')); }),
                  parvane::JoinScriptNameMessage(Name).English())
            << Name;
    }
#ifndef _WIN32
    // Windows allows no double quote in a file name, so this input can only be made elsewhere.
    TTempDir Dir;
    const std::string Input = Dir / "say \"hi\".bin";
    WriteFile(Input, PatternBytes(3000));
    TFileSplitter Splitter;
    Splitter.FileName = Input;
    Splitter.PieceSize = 1000;
    Splitter.WriteJoinScripts = true;
    EXPECT_EQ(MessageOf([&] { Splitter.Split(); }),
              parvane::JoinScriptNameMessage("say \"hi\".bin").English());
    // Three pieces of 1,000 bytes were due; the input alone in the folder shows that the refusal
    // came before the first was written.
    EXPECT_EQ(ListDir(Dir.Path()), std::vector<std::string>{"say \"hi\".bin"});
#endif
}

} // namespace
