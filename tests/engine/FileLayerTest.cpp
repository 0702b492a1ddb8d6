/*
 * Checks the file layer on a POSIX system, down to the exact wording of its errors: what creating
 * does to whatever stands at the name, how a held file is refused, how reading and kernel copying
 * move the position, and how paths and file identity are judged. Cases that differ only in their
 * data are rows of a table run by one parameterised test; the others are single tests. Tests that
 * need files work in a temporary directory of their own, which they prepare with support helpers
 * and direct system calls. Written files are closed before their bytes are compared, except where
 * the hold itself is under test.
 */
#include <string>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "EngineTestSupport.h"
#include "FileLayer.h"

using namespace parvane::test;
namespace fs = parvane::fs;

namespace {

// What the test puts at the name before Create runs.
enum class EAtName
{
    Nothing,
    LongerFile,
    SymlinkToOther,
    DanglingSymlink,
    HardLinkToOther,
};

struct TCreateCase
{
    // Also the suffix of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the table.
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
    // Present in each case, so that a write that went astray through a link shows up in its bytes.
    const std::string Other = Dir / "other";
    WriteFile(Other, "other's bytes");
    switch (GetParam().AtName) {
    case EAtName::Nothing:
        break;
    case EAtName::LongerFile:
        // Far longer than the 3 bytes written later, so old content left behind would be noticed.
        WriteFile(Name, PatternBytes(5000));
        break;
    case EAtName::SymlinkToOther:
        ASSERT_EQ(::symlink(Other.c_str(), Name.c_str()), 0);
        break;
    case EAtName::DanglingSymlink:
        // An ordinary creating open follows such a link and makes the file it points to; the check
        // for "nowhere" at the end rules that out.
        ASSERT_EQ(::symlink((Dir / "nowhere").c_str(), Name.c_str()), 0);
        break;
    case EAtName::HardLinkToOther:
        // Both names share one file here. Emptying it in place would also empty Other, so Create
        // has to put a new file at the name.
        ASSERT_EQ(::link(Other.c_str(), Name.c_str()), 0);
        break;
    }

    fs::File Created = fs::File::Create(Name);
    Created.Write("new", 3);
    Created.Close();

    EXPECT_FALSE(IsSymlink(Name));
    EXPECT_EQ(ReadFile(Name), "new");
    EXPECT_EQ(ReadFile(Other), "other's bytes");
    EXPECT_FALSE(Exists(Dir / "nowhere"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CreateTest,
    testing::Values(TCreateCase{"Nothing", EAtName::Nothing},
                    TCreateCase{"LongerFile", EAtName::LongerFile},
                    TCreateCase{"SymlinkToOther", EAtName::SymlinkToOther},
                    TCreateCase{"DanglingSymlink", EAtName::DanglingSymlink},
                    TCreateCase{"HardLinkToOther", EAtName::HardLinkToOther}),
    [](const testing::TestParamInfo<TCreateCase>& Info) { return Info.param.Name; });

// Every open by the layer holds its file alone: a second open or create of it fails with the
// in-use reason and leaves the file as it was, until the first one closes.
TEST(FileLayer, HeldFileIsRefusedAndLeftAlone)
{
    TTempDir Dir;
    const std::string Name = Dir / "held";
    WriteFile(Name, "held bytes");
    // Both rounds use the same file, so the first must leave it released and unchanged for the
    // second.
    for (const bool HeldForWriting : {false, true}) {
        SCOPED_TRACE(HeldForWriting ? "held for writing" : "held for reading");
        fs::File Holder = HeldForWriting ? fs::File::Create(Name) : fs::File::OpenRead(Name);
        // Create emptied the file; writing the same 10 bytes lets one comparison serve both
        // rounds.
        if (HeldForWriting)
            Holder.Write("held bytes", 10);

        // The inner try checks the message and throws the exception on, so that EXPECT_THROW can
        // still check its type and that it came at all.
        EXPECT_THROW(
            try { fs::File::Create(Name); } catch (const fs::EFCreateError& Error) {
                EXPECT_EQ(std::string(Error.what()),
                          "Cannot create file \"" + Name + "\". " + fs::InUseReason);
                throw;
            },
            fs::EFCreateError);
        EXPECT_THROW(
            try { fs::File::OpenRead(Name); } catch (const fs::EFOpenError& Error) {
                EXPECT_EQ(std::string(Error.what()),
                          "Cannot open file \"" + Name + "\". " + fs::InUseReason);
                throw;
            },
            fs::EFOpenError);
        // Read while Holder is still open: here the hold refuses opens by the layer but does not
        // stop this plain read.
        EXPECT_EQ(ReadFile(Name), "held bytes");

        Holder.Close();
        // The temporary closes its file at the end of the statement, so the next round finds it
        // free.
        EXPECT_NO_THROW(fs::File::OpenRead(Name));
    }
}

struct TOpenFailure
{
    const char* Name;
    // Chooses File::Create when true and File::OpenRead when false.
    bool Create;
    const char* Path; // {dir} stands for the test's directory
    // The complete text expected, in which {dir} is replaced as in Path.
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
    ASSERT_EQ(::mkdir((Dir / "sub").c_str(), 0755), 0);
    std::string Path = GetParam().Path;
    std::string Message = GetParam().Message;
    // The directory is known only at run time. With "/tmp/t" as directory, "{dir}/missing" becomes
    // "/tmp/t/missing"; 5 is the length of "{dir}". Only the first occurrence is replaced, which
    // is enough because each text holds one.
    for (std::string* Text : {&Path, &Message})
        if (const auto At = Text->find("{dir}"); At != std::string::npos)
            Text->replace(At, 5, Dir.Path());

    try {
        if (GetParam().Create)
            fs::File::Create(Path);
        else
            fs::File::OpenRead(Path);
        ADD_FAILURE() << "opened " << Path;
    } catch (const fs::EStreamError& Error) {
        EXPECT_EQ(std::string(Error.what()), Message);
    }
}

// POSIX lets a directory be opened for reading, so the layer must itself turn "OpenDirectory" into
// a failure instead of waiting for the first read.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenFailureTest,
    testing::Values(
        TOpenFailure{"OpenMissing", false, "{dir}/missing",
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
    try {
        // A single byte must already fail in Write. A layer that collected small writes until
        // Close would not pass.
        Device.Write("x", 1);
        ADD_FAILURE() << "wrote to /dev/full";
    } catch (const fs::EWriteError& Error) {
        EXPECT_STREQ(Error.what(), "Cannot write to file \"/dev/full\". No space left on device");
    }
}

TEST(FileLayer, ReadsLengthAndPosition)
{
    TTempDir Dir;
    WriteFile(Dir / "f", "0123456789");
    fs::File In = fs::File::OpenRead(Dir / "f");
    char Buffer[16];
    EXPECT_EQ(In.Length(), 10);
    EXPECT_EQ(In.Read(Buffer, 4), 4u);
    EXPECT_EQ(In.Position(), 4);
    // Asks for 16 bytes with 6 left after the first 4, so the count returned is 6; the next read
    // returns 0 and the position stays at 10.
    EXPECT_EQ(In.Read(Buffer, sizeof Buffer), 6u);
    EXPECT_EQ(In.Read(Buffer, sizeof Buffer), 0u);
    EXPECT_EQ(In.Position(), 10);
}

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

    // -1 means that the kernel declined, unlike 0 further down, which means the input has ended.
    // The position must still be 0, or a caller falling back to reading would skip bytes.
    EXPECT_EQ(fs::KernelCopy(In, Device, 4), -1);
    EXPECT_EQ(In.Position(), 0);
    EXPECT_EQ(fs::KernelCopy(In, Out, 4), 4);
    // The first copy took 4 of the 10 bytes, so a request for 100 moves the remaining 6.
    EXPECT_EQ(fs::KernelCopy(In, Out, 100), 6);
    EXPECT_EQ(fs::KernelCopy(In, Out, 100), 0);
    EXPECT_EQ(In.Position(), 10);
    Out.Close();
    EXPECT_EQ(ReadFile(Dir / "out"), Bytes);
}

TEST(FileLayer, TellsFilesFromDirectories)
{
    TTempDir Dir;
    WriteFile(Dir / "file", "x");
    ASSERT_EQ(::mkdir((Dir / "dir").c_str(), 0755), 0);
    // Both questions follow links: a link answers as its target does.
    ASSERT_EQ(::symlink((Dir / "file").c_str(), (Dir / "to file").c_str()), 0);
    ASSERT_EQ(::symlink((Dir / "dir").c_str(), (Dir / "to dir").c_str()), 0);

    EXPECT_TRUE(fs::FileExists(Dir / "file"));
    EXPECT_TRUE(fs::FileExists(Dir / "to file"));
    EXPECT_FALSE(fs::FileExists(Dir / "dir"));
    EXPECT_FALSE(fs::FileExists(Dir / "to dir"));
    EXPECT_FALSE(fs::FileExists(Dir / "missing"));
    EXPECT_FALSE(fs::FileExists(""));
    EXPECT_TRUE(fs::DirectoryExists(Dir / "dir"));
    EXPECT_TRUE(fs::DirectoryExists(Dir / "to dir"));
    EXPECT_TRUE(fs::DirectoryExists(Dir.Path() + "/"));
    EXPECT_FALSE(fs::DirectoryExists(Dir / "file"));
    EXPECT_FALSE(fs::DirectoryExists(Dir / "missing"));
    EXPECT_FALSE(fs::DirectoryExists(""));
}

TEST(FileLayer, SameFileSeesThroughLinks)
{
    TTempDir Dir;
    WriteFile(Dir / "a", "x");
    // The same content as "a", so files that are merely equal must not be taken for one file.
    WriteFile(Dir / "b", "x");
    ASSERT_EQ(::link((Dir / "a").c_str(), (Dir / "hard").c_str()), 0);
    ASSERT_EQ(::symlink((Dir / "a").c_str(), (Dir / "soft").c_str()), 0);

    EXPECT_TRUE(fs::SameFile(Dir / "a", Dir / "a"));
    EXPECT_TRUE(fs::SameFile(Dir / "a", Dir.Path() + "/./a"));
    EXPECT_TRUE(fs::SameFile(Dir / "a", Dir / "hard"));
    EXPECT_TRUE(fs::SameFile(Dir / "soft", Dir / "a"));
    EXPECT_FALSE(fs::SameFile(Dir / "a", Dir / "b"));
    EXPECT_TRUE(fs::SameFile(Dir / "missing", Dir / "missing"));
    // One missing path is enough for false unless both paths are the same.
    EXPECT_FALSE(fs::SameFile(Dir / "missing", Dir / "a"));
}

struct TPathCase
{
    const char* Path;
    const char* FileName;
    const char* FilePath;
    // Worked out from the text alone, so even "/out/movie.avi" gets a '/' at its end.
    const char* WithDelimiter;
};

class PathTest : public testing::TestWithParam<TPathCase>
{
};

TEST_P(PathTest, SplitsAtTheLastSeparator)
{
    EXPECT_EQ(fs::ExtractFileName(GetParam().Path), GetParam().FileName);
    EXPECT_EQ(fs::ExtractFilePath(GetParam().Path), GetParam().FilePath);
    EXPECT_EQ(fs::IncludeTrailingPathDelimiter(GetParam().Path), GetParam().WithDelimiter);
}

// In "/" the whole text is the path, the name is empty and no second separator is added. The last
// row shows that names beyond ASCII are cut at the separator without damage.
INSTANTIATE_TEST_SUITE_P(
    Table, PathTest,
    testing::Values(TPathCase{"/out/movie.avi", "movie.avi", "/out/", "/out/movie.avi/"},
                    TPathCase{"movie.avi", "movie.avi", "", "movie.avi/"},
                    TPathCase{"/out/", "", "/out/", "/out/"},
                    TPathCase{"/", "", "/", "/"},
                    TPathCase{"/папка/映画.mkv", "映画.mkv", "/папка/", "/папка/映画.mkv/"}));

} // namespace
