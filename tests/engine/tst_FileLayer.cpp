// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "FileLayer.h"

using namespace parvane::test;
namespace fs = parvane::fs;

namespace {

enum class EAtName {
    Nothing,
    LongerFile,
    SymlinkToOther,
    DanglingSymlink,
    HardLinkToOther,
};

struct TCreateCase
{
    const char* Name;
    EAtName AtName;
};

void PrintTo(const TCreateCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class CreateTest : public testing::TestWithParam<TCreateCase>
{
};

// Whatever stands at the name, the result is a new regular file holding exactly what was
// written, and no other file is changed through a link.
TEST_P(CreateTest, MakesANewRegularFile)
{
    TTempDir Dir;
    const std::string Name = Dir / "piece.001";
    const std::string Other = Dir / "other";
    WriteFile(Other, "other's bytes");
    switch (GetParam().AtName) {
    case EAtName::Nothing:
        break;
    case EAtName::LongerFile:
        WriteFile(Name, PatternBytes(5000));
        break;
    case EAtName::SymlinkToOther:
        MakeSymlink(Other, Name);
        break;
    case EAtName::DanglingSymlink:
        MakeSymlink(Dir / "nowhere", Name);
        break;
    case EAtName::HardLinkToOther:
        MakeHardLink(Other, Name);
        break;
    }

    fs::File Created = fs::File::Create(Name);
    Created.Write("new", 3);
    Created.Commit();

    EXPECT_FALSE(IsSymlink(Name));
    EXPECT_EQ(ReadFile(Name), "new");
    EXPECT_EQ(ReadFile(Other), "other's bytes");
    EXPECT_FALSE(Exists(Dir / "nowhere"));
}

const TCreateCase CreateCases[] = {
    {"Nothing", EAtName::Nothing},
    {"LongerFile", EAtName::LongerFile},
    {"HardLinkToOther", EAtName::HardLinkToOther},
#ifndef _WIN32 // making symbolic links takes a privilege on Windows
    {"SymlinkToOther", EAtName::SymlinkToOther},
    {"DanglingSymlink", EAtName::DanglingSymlink},
#endif
};

INSTANTIATE_TEST_SUITE_P(Table, CreateTest, testing::ValuesIn(CreateCases),
                         [](const testing::TestParamInfo<TCreateCase>& Info) {
                             return Info.param.Name;
                         });

enum class EMeanwhile {
    Nothing,
    NameTaken,   // a file appears at a name that was free
    FileSwapped, // another file is moved over the one that was there
    OldRemoved,  // the file that was there goes
};

struct TNamingCase
{
    const char* Name;
    bool OldFile; // "old" stands at the name when the output is created
    bool OldPart; // "older part" stands at the name + ".part"
    EMeanwhile Meanwhile;
    bool Commit;                    // the output is committed; else it stops before
    const char* Message;            // of the commit; {out} stands for the name
    const char* Kept;               // the name the output's bytes are kept under, if any
    std::vector<std::string> After; // "NAME=BYTES" for every entry left in the folder
};

void PrintTo(const TNamingCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class NamingTest : public testing::TestWithParam<std::tuple<TNamingCase, bool>>
{
};

// An output takes its name only through Commit, and only where nothing but the file that was
// there at its start stands; else, and when it stops before, its bytes are kept under a new
// ".part" name and nothing else in the folder changes. Both with unnamed temporary files and
// with the hidden named ones, which leave nothing behind either.
TEST_P(NamingTest, AnOutputTakesOnlyItsOwnNameAndKeepsItsBytesOtherwise)
{
    const TNamingCase& Case = std::get<0>(GetParam());
    const bool Unnamed = std::get<1>(GetParam());
    const bool Before = fs::UnnamedTemporariesEnabled();
    fs::SetUnnamedTemporariesEnabled(Unnamed);
    TTempDir Dir;
    const std::string Name = Dir / "out.bin";
    if (Case.OldFile)
        WriteFile(Name, "old");
    if (Case.OldPart)
        WriteFile(Name + ".part", "older part");

    fs::File Out = fs::File::Create(Name);
    fs::SetUnnamedTemporariesEnabled(Before);
    Out.Write("new", 3);
    switch (Case.Meanwhile) {
    case EMeanwhile::Nothing:
        break;
    case EMeanwhile::NameTaken:
        WriteFile(Name, "taken");
        break;
    case EMeanwhile::FileSwapped:
        WriteFile(Dir / "swap", "swapped");
        std::filesystem::rename(NativePath(Dir / "swap"), NativePath(Name));
        break;
    case EMeanwhile::OldRemoved:
        std::filesystem::remove(NativePath(Name));
        break;
    }
    const std::string Message = Case.Commit ? MessageOf([&] { Out.Commit(); }) : "(returned normally)";
    const std::string Kept = Out.Keep();

    EXPECT_EQ(Message, Fill(Case.Message, {{"{out}", Name}}));
    EXPECT_EQ(Kept, *Case.Kept ? Dir / Case.Kept : "");
    std::vector<std::string> After;
    for (const std::string& Entry : ListDir(Dir.Path()))
        After.push_back(Entry + "=" + ReadFile(Dir / Entry));
    EXPECT_EQ(After, Case.After);
}

const std::string Taken = "Cannot create file \"{out}\". " + std::string(fs::NameTakenReason);
const std::string Changed = "Cannot create file \"{out}\". " + std::string(fs::NameChangedReason);

const TNamingCase NamingCases[] = {
    {"NewName", false, false, EMeanwhile::Nothing, true, "(returned normally)", "", {"out.bin=new"}},
    {"ReplacesTheFileThatWasThere",
     true,
     false,
     EMeanwhile::Nothing,
     true,
     "(returned normally)",
     "",
     {"out.bin=new"}},
    {"NameTakenMeanwhile",
     false,
     false,
     EMeanwhile::NameTaken,
     true,
     Taken.c_str(),
     "out.bin.part",
     {"out.bin=taken", "out.bin.part=new"}},
#ifndef _WIN32 // there the file being replaced is held without sharing until then
    {"TakesANameItsFileLeft",
     true,
     false,
     EMeanwhile::OldRemoved,
     true,
     "(returned normally)",
     "",
     {"out.bin=new"}},
    {"FileSwappedMeanwhile",
     true,
     false,
     EMeanwhile::FileSwapped,
     true,
     Changed.c_str(),
     "out.bin.part",
     {"out.bin=swapped", "out.bin.part=new"}},
#endif
    {"StoppedBeforeItWasWhole",
     true,
     false,
     EMeanwhile::Nothing,
     false,
     "(returned normally)",
     "out.bin.part",
     {"out.bin=old", "out.bin.part=new"}},
    {"AnOlderPartStays",
     true,
     true,
     EMeanwhile::Nothing,
     false,
     "(returned normally)",
     "out.bin.1.part",
     {"out.bin=old", "out.bin.1.part=new", "out.bin.part=older part"}},
};

INSTANTIATE_TEST_SUITE_P(Table, NamingTest,
                         testing::Combine(testing::ValuesIn(NamingCases), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<TNamingCase, bool>>& Info) {
                             return std::string(std::get<0>(Info.param).Name) +
                                    (std::get<1>(Info.param) ? "_Unnamed" : "_Hidden");
                         });

// An output that is closed before it is whole leaves nothing at all, not even a hidden file.
TEST(FileLayer, AnOutputClosedBeforeItIsWholeLeavesNothing)
{
    for (const bool Unnamed : {true, false}) {
        const bool Before = fs::UnnamedTemporariesEnabled();
        fs::SetUnnamedTemporariesEnabled(Unnamed);
        TTempDir Dir;
        fs::File Out = fs::File::Create(Dir / "out.bin");
        fs::SetUnnamedTemporariesEnabled(Before);
        Out.Write("new", 3);
        Out.Close();
        EXPECT_EQ(ListDir(Dir.Path()), std::vector<std::string>{}) << Unnamed;
    }
}

// Every open by the layer holds its file alone: a second open or create of it fails with the
// in-use reason and leaves the file as it was, until the first one closes.
TEST(FileLayer, HeldFileIsRefusedAndLeftAlone)
{
    TTempDir Dir;
    const std::string Name = Dir / "held";
    WriteFile(Name, "held bytes");
    for (const bool HeldForWriting : {false, true}) {
        SCOPED_TRACE(HeldForWriting ? "held for writing" : "held for reading");
        fs::File Holder = HeldForWriting ? fs::File::Create(Name) : fs::File::OpenRead(Name);
        if (HeldForWriting)
            Holder.Write("held bytes", 10);

        EXPECT_EQ(MessageOf([&] { fs::File::Create(Name); }),
                  "Cannot create file \"" + Name + "\". " + fs::InUseReason);
        EXPECT_EQ(MessageOf([&] { fs::File::OpenRead(Name); }),
                  "Cannot open file \"" + Name + "\". " + fs::InUseReason);
        // Looking a held file up is no open of it.
        EXPECT_TRUE(fs::FileExists(Name));
        EXPECT_TRUE(fs::SameFile(Name, Dir.Path() + fs::PathDelim + "." + fs::PathDelim + "held"));

        // On Windows nobody, this test included, may read a file held without sharing.
        Holder.Close();
        EXPECT_EQ(ReadFile(Name), "held bytes");
        EXPECT_NO_THROW(fs::File::OpenRead(Name));
    }
}

// The reasons are the POSIX ones; FileLayerPlatformTest checks the form of Windows' reasons.
#ifndef _WIN32
struct TOpenFailure
{
    const char* Name;
    bool Create;
    const char* Path; // {dir} stands for the test's directory
    const char* Message;
};

void PrintTo(const TOpenFailure& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class OpenFailureTest : public testing::TestWithParam<TOpenFailure>
{
};

TEST_P(OpenFailureTest, NamesTheFileAndTheReason)
{
    TTempDir Dir;
    MakeDirectory(Dir / "sub");
    const std::string Path = Fill(GetParam().Path, {{"{dir}", Dir.Path()}});

    EXPECT_EQ(MessageOf([&] {
                  if (GetParam().Create)
                      fs::File::Create(Path);
                  else
                      fs::File::OpenRead(Path);
              }),
              Fill(GetParam().Message, {{"{dir}", Dir.Path()}}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, OpenFailureTest,
    testing::Values(TOpenFailure{"OpenMissing", false, "{dir}/missing",
                                 "Cannot open file \"{dir}/missing\". No such file or directory"},
                    TOpenFailure{"OpenDirectory", false, "{dir}/sub",
                                 "Cannot open file \"{dir}/sub\". Is a directory"},
                    TOpenFailure{"CreateDirectory", true, "{dir}/sub",
                                 "Cannot create file \"{dir}/sub\". Is a directory"},
                    TOpenFailure{"CreateInMissingDirectory", true, "{dir}/missing/x",
                                 "Cannot create file \"{dir}/missing/x\". No such file or directory"}),
    [](const testing::TestParamInfo<TOpenFailure>& Info) { return Info.param.Name; });

// The full device opens like any output; its refusal arrives with the first write.
TEST(FileLayer, FullDeviceRefusesTheWrite)
{
    fs::File Device = fs::File::Create("/dev/full");
    EXPECT_EQ(MessageOf([&] { Device.Write("x", 1); }),
              "Cannot write to file \"/dev/full\". No space left on device");
}
#endif

TEST(FileLayer, ReadsLengthAndPosition)
{
    TTempDir Dir;
    WriteFile(Dir / "f", "0123456789");
    fs::File In = fs::File::OpenRead(Dir / "f");
    char Buffer[16];
    EXPECT_EQ(In.Length(), 10);
    EXPECT_EQ(In.Read(Buffer, 4), 4u);
    EXPECT_EQ(In.Position(), 4);
    EXPECT_EQ(In.Read(Buffer, sizeof Buffer), 6u);
    EXPECT_EQ(In.Read(Buffer, sizeof Buffer), 0u);
    EXPECT_EQ(In.Position(), 10);
}

#ifndef _WIN32
// Between two regular files the kernel copies, advancing both positions; towards a device it
// declines without moving anything, so that the caller can read and write instead.
TEST(FileLayer, KernelCopyMovesBytesOrDeclines)
{
    TTempDir Dir;
    const std::string Bytes = PatternBytes(10);
    WriteFile(Dir / "in", Bytes);
    fs::File In = fs::File::OpenRead(Dir / "in");
    fs::File Device = fs::File::Create("/dev/null");
    fs::File Out = fs::File::Create(Dir / "out");

    EXPECT_EQ(fs::KernelCopy(In, Device, 4), -1);
    EXPECT_EQ(In.Position(), 0);
    EXPECT_EQ(fs::KernelCopy(In, Out, 4), 4);
    EXPECT_EQ(fs::KernelCopy(In, Out, 100), 6);
    EXPECT_EQ(fs::KernelCopy(In, Out, 100), 0);
    EXPECT_EQ(In.Position(), 10);
    Out.Commit();
    EXPECT_EQ(ReadFile(Dir / "out"), Bytes);
}
#endif

TEST(FileLayer, TellsFilesFromDirectories)
{
    TTempDir Dir;
    WriteFile(Dir / "file", "x");
    MakeDirectory(Dir / "dir");

    EXPECT_TRUE(fs::FileExists(Dir / "file"));
    EXPECT_FALSE(fs::FileExists(Dir / "dir"));
#ifndef _WIN32
    MakeSymlink(Dir / "file", Dir / "to file");
    MakeSymlink(Dir / "dir", Dir / "to dir");
    EXPECT_TRUE(fs::FileExists(Dir / "to file"));
    EXPECT_FALSE(fs::FileExists(Dir / "to dir"));
    EXPECT_TRUE(fs::DirectoryExists(Dir / "to dir"));
#endif
    EXPECT_FALSE(fs::FileExists(Dir / "missing"));
    EXPECT_FALSE(fs::FileExists(""));
    EXPECT_TRUE(fs::DirectoryExists(Dir / "dir"));
    EXPECT_TRUE(fs::DirectoryExists(Dir.Path() + fs::PathDelim));
    EXPECT_FALSE(fs::DirectoryExists(Dir / "file"));
    EXPECT_FALSE(fs::DirectoryExists(Dir / "missing"));
    EXPECT_FALSE(fs::DirectoryExists(""));
}

TEST(FileLayer, SameFileSeesThroughLinks)
{
    TTempDir Dir;
    WriteFile(Dir / "a", "x");
    WriteFile(Dir / "b", "x");
    MakeHardLink(Dir / "a", Dir / "hard");

    EXPECT_TRUE(fs::SameFile(Dir / "a", Dir / "a"));
    EXPECT_TRUE(fs::SameFile(Dir / "a", Dir.Path() + fs::PathDelim + "." + fs::PathDelim + "a"));
    EXPECT_TRUE(fs::SameFile(Dir / "a", Dir / "hard"));
    EXPECT_FALSE(fs::SameFile(Dir / "a", Dir / "b"));
    EXPECT_TRUE(fs::SameFile(Dir / "missing", Dir / "missing"));
    EXPECT_FALSE(fs::SameFile(Dir / "missing", Dir / "a"));
    EXPECT_FALSE(fs::SameFile(Dir / "missing", Dir / "other missing"));
#ifdef _WIN32
    // Windows names ignore case and take '/' for '\\', whether the file exists or not.
    EXPECT_TRUE(fs::SameFile(Dir / "a", Dir / "A"));
    EXPECT_TRUE(fs::SameFile(Dir / "a", Dir.Path() + "/a"));
    EXPECT_TRUE(fs::SameFile(Dir / "Missing", Dir / "missing"));
#else
    MakeSymlink(Dir / "a", Dir / "soft");
    EXPECT_TRUE(fs::SameFile(Dir / "soft", Dir / "a"));
    EXPECT_FALSE(fs::SameFile(Dir / "soft", Dir / "b"));
#endif
}

struct TPathCase
{
    const char* Path;
    const char* FileName;
    const char* FilePath;
    const char* WithDelimiter;
};

// Named by its path, so that a case's name is the same in every build.
void PrintTo(const TPathCase& Case, std::ostream* Out)
{
    *Out << '"' << Case.Path << '"';
}

class PathTest : public testing::TestWithParam<TPathCase>
{
};

TEST_P(PathTest, SplitsAtTheLastSeparator)
{
    EXPECT_EQ(fs::ExtractFileName(GetParam().Path), GetParam().FileName);
    EXPECT_EQ(fs::ExtractFilePath(GetParam().Path), GetParam().FilePath);
    EXPECT_EQ(fs::IncludeTrailingPathDelimiter(GetParam().Path), GetParam().WithDelimiter);
}

// Each platform in its own form: '/' alone on POSIX, where '\\' and ':' are parts of names;
// '\\' on Windows, with '/' taken as well and a drive colon ending the directory part.
const TPathCase PathCases[] = {
#ifdef _WIN32
    {"C:\\out\\movie.avi", "movie.avi", "C:\\out\\", "C:\\out\\movie.avi\\"},
    {"movie.avi", "movie.avi", "", "movie.avi\\"},
    {"", "", "", "\\"},
    {"C:\\out\\", "", "C:\\out\\", "C:\\out\\"},
    {"C:\\", "", "C:\\", "C:\\"},
    {"C:movie.avi", "movie.avi", "C:", "C:movie.avi\\"},
    {"C:", "", "C:", "C:\\"},
    {"C:/out/movie.avi", "movie.avi", "C:/out/", "C:/out/movie.avi\\"},
    {"C:/out/", "", "C:/out/", "C:/out/"},
    {"C:\\out/sub\\movie.avi", "movie.avi", "C:\\out/sub\\", "C:\\out/sub\\movie.avi\\"},
    {"\\\\server\\share\\movie.avi", "movie.avi", "\\\\server\\share\\",
     "\\\\server\\share\\movie.avi\\"},
    {"C:\\папка\\映画.mkv", "映画.mkv", "C:\\папка\\", "C:\\папка\\映画.mkv\\"},
#else
    {"/out/movie.avi", "movie.avi", "/out/", "/out/movie.avi/"},
    {"movie.avi", "movie.avi", "", "movie.avi/"},
    {"", "", "", "/"},
    {"/out/", "", "/out/", "/out/"},
    {"/", "", "/", "/"},
    {"/папка/映画.mkv", "映画.mkv", "/папка/", "/папка/映画.mkv/"},
    {"/out/a\\b.bin", "a\\b.bin", "/out/", "/out/a\\b.bin/"},
    {"/out/C:movie.avi", "C:movie.avi", "/out/", "/out/C:movie.avi/"},
    {"/out\\", "out\\", "/", "/out\\/"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Table, PathTest, testing::ValuesIn(PathCases));

// A scratch file is read back as written, through a second handle too, shows no name in its
// folder while it is open (on POSIX), and leaves nothing when it closes: as an unnamed file and as the
// hidden one that other systems get. A folder that does not exist is the create error.
TEST(FileLayer, ScratchFilesLeaveNothingInTheirFolder)
{
    for (const bool Unnamed : {true, false}) {
        SCOPED_TRACE(Unnamed ? "unnamed" : "hidden");
        const bool Before = fs::UnnamedTemporariesEnabled();
        fs::SetUnnamedTemporariesEnabled(Unnamed);
        TTempDir Dir;
        {
            fs::File Scratch = fs::File::CreateScratch(Dir.Path());
            Scratch.Write("rebuilt bytes", 13);
#ifndef _WIN32
            // Windows shows a file that goes with its close, hidden, until then.
            EXPECT_EQ(std::vector<std::string>{}, ListDir(Dir.Path()));
#endif
            fs::File Reader = Scratch.Duplicate();
            Reader.Seek(0);
            char Back[13] = {};
            EXPECT_EQ(13u, Reader.Read(Back, sizeof Back));
            EXPECT_EQ("rebuilt bytes", std::string(Back, sizeof Back));
            EXPECT_EQ(13, Scratch.Length());
        }
        EXPECT_EQ(std::vector<std::string>{}, ListDir(Dir.Path()));
        EXPECT_THROW(fs::File::CreateScratch(Dir / "no such folder"), fs::EFCreateError);
        EXPECT_TRUE(fs::FolderWritable(Dir.Path()));
        EXPECT_FALSE(fs::FolderWritable(Dir / "no such folder"));
        fs::SetUnnamedTemporariesEnabled(Before);
    }
}

} // namespace
