// SPDX-License-Identifier: GPL-3.0-or-later
// The file layer against the real file system of the platform it is built for: names as the
// system stores them, the form of the system's reasons, and every way a held file is released.
// Written to run on Windows (under wine, too) as well as on POSIX.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "FileLayer.h"

using namespace parvane::test;
namespace fs = parvane::fs;

namespace {

class NameTest : public testing::TestWithParam<const char*>
{
};

// The name the system lists is the one asked for, not a re-encoding of its UTF-8 bytes in
// some code page.
TEST_P(NameTest, FileKeepsItsNameOnDisk)
{
    TTempDir Dir;
    const std::string Name = GetParam();
    const std::string Path = Dir / Name;
    const std::string Bytes = "bytes of " + Name;

    fs::File Out = fs::File::Create(Path);
    Out.Write(Bytes.data(), Bytes.size());
    Out.Commit();

    EXPECT_EQ(ListDir(Dir.Path()), std::vector<std::string>{Name});
    EXPECT_TRUE(fs::FileExists(Path));
    EXPECT_EQ(fs::ExtractFileName(Path), Name);
    fs::File In = fs::File::OpenRead(Path);
    EXPECT_EQ(In.Length(), static_cast<std::int64_t>(Bytes.size()));
    std::string Back(Bytes.size() + 8, '\0');
    Back.resize(In.Read(Back.data(), Back.size()));
    EXPECT_EQ(Back, Bytes);
}

INSTANTIATE_TEST_SUITE_P(Names, NameTest,
                         testing::Values("plain.bin", "фильм ü.bin", "映画.mkv", "movie.avi.001",
                                         "name with  spaces.bin"));

TEST(FileLayerPlatform, LengthAndPositionFollowTheBytesWritten)
{
    TTempDir Dir;
    const std::string Path = Dir / "data.bin";
    const std::string Bytes = PatternBytes(100'000);

    fs::File Out = fs::File::Create(Path);
    EXPECT_EQ(Out.Length(), 0);
    Out.Write(Bytes.data(), 30'000);
    EXPECT_EQ(Out.Position(), 30'000);
    Out.Write(Bytes.data() + 30'000, Bytes.size() - 30'000);
    Out.Write(Bytes.data(), 0);
    EXPECT_EQ(Out.Position(), 100'000);
    EXPECT_EQ(Out.Length(), 100'000);
    Out.Commit();
    EXPECT_TRUE(ReadFile(Path) == Bytes);

    // A read asked for more than is left gives what is left.
    fs::File In = fs::File::OpenRead(Path);
    std::string Back(65'536, '\0');
    ASSERT_EQ(In.Read(Back.data(), Back.size()), 65'536u);
    ASSERT_EQ(In.Read(Back.data(), Back.size()), 100'000u - 65'536u);
    EXPECT_TRUE(Back.substr(0, 100'000 - 65'536) == Bytes.substr(65'536));
    EXPECT_EQ(In.Position(), In.Length());
}

TEST(FileLayerPlatform, MovingAndClosingTwiceLeaveOneOwner)
{
    TTempDir Dir;
    const std::string Path = Dir / "data.bin";
    fs::File Out = fs::File::Create(Path);
    EXPECT_EQ(Out.Path(), Path);

    fs::File Moved = std::move(Out);
    EXPECT_FALSE(Out.IsOpen()); // NOLINT(bugprone-use-after-move): moved-from means closed
    EXPECT_TRUE(Moved.IsOpen());
    Moved.Write("abc", 3);
    Moved.Commit();
    EXPECT_FALSE(Moved.IsOpen());
    Moved.Commit();
    Moved.Close();
    EXPECT_EQ(ReadFile(Path), "abc");
}

TEST(FileLayerPlatform, EveryWayAHolderEndsReleasesTheFile)
{
    TTempDir Dir;
    const std::string Path = Dir / "data.bin";
    const std::string Other = Dir / "other.bin";
    WriteFile(Path, "x");
    WriteFile(Other, "y");

    // Each open below fails while any holder before it still has the file.
    {
        fs::File Scoped = fs::File::OpenRead(Path);
    }
    fs::File Replaced = fs::File::OpenRead(Path);
    Replaced = fs::File::OpenRead(Other);
    fs::File Moved = fs::File::OpenRead(Path);
    fs::File Owner = std::move(Moved);
    Owner.Close();
    EXPECT_TRUE(fs::File::OpenRead(Path).IsOpen());
}

#ifdef _WIN32
// A share mode of 0 keeps other programs out and is kept out by them: the standard library's
// streams, which open with sharing, stand in for another program.
TEST(FileLayerPlatform, OtherProgramsAndParvaneExcludeEachOther)
{
    TTempDir Dir;
    const std::string Path = Dir / "фильм ü.bin";
    WriteFile(Path, "content");

    {
        const fs::File Held = fs::File::OpenRead(Path);
        std::ifstream Other(NativePath(Path), std::ios::binary);
        EXPECT_FALSE(Other.is_open());
    }
    {
        std::ifstream Other(NativePath(Path), std::ios::binary);
        ASSERT_TRUE(Other.is_open());
        try {
            fs::File::Create(Path);
            ADD_FAILURE() << "created a file another program has open";
        } catch (const fs::EFCreateError& Error) {
            EXPECT_EQ(std::string(Error.what()),
                      "Cannot create file \"" + Path + "\". " + fs::InUseReason);
        }
    }
    EXPECT_EQ(ReadFile(Path), "content");
}
#endif

enum class EOpen { Read, Create };

struct TReasonCase
{
    const char* Name;
    EOpen How;
    const char* Path; // inside the test's directory, which holds the directory "folder"
};

void PrintTo(const TReasonCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class ReasonTest : public testing::TestWithParam<TReasonCase>
{
};

// Whatever the system and its language, a failure names the file and ends in the system's
// reason on one line (FormatMessage ends its texts with a line break).
TEST_P(ReasonTest, NamesTheFileAndEndsInTheSystemsReason)
{
    TTempDir Dir;
    MakeDirectory(Dir / "folder");
    std::string Path = Dir / GetParam().Path;
    for (char& C : Path)
        if (C == '/')
            C = fs::PathDelim;
    const bool Create = GetParam().How == EOpen::Create;
    const std::string Expected =
        std::string(Create ? "Cannot create" : "Cannot open") + " file \"" + Path + "\". {reason}";

    try {
        if (Create)
            fs::File::Create(Path);
        else
            fs::File::OpenRead(Path);
        ADD_FAILURE() << "opened " << Path;
    } catch (const fs::EStreamError& Error) {
        EXPECT_TRUE(MessageIs(Expected, Error.what()));
        EXPECT_NE(std::string(Error.what()).back(), ' ');
    }
}

const TReasonCase ReasonCases[] = {
    {"OpenMissing", EOpen::Read, "missing.bin"},
    {"OpenInMissingDirectory", EOpen::Read, "missing/фильм ü.bin"},
    {"OpenDirectory", EOpen::Read, "folder"},
    {"CreateInMissingDirectory", EOpen::Create, "missing/фильм ü.bin"},
    {"CreateOverDirectory", EOpen::Create, "folder"},
    {"CreateEmptyName", EOpen::Create, ""},
#ifdef _WIN32
    {"OpenNameThatIsNotUtf8", EOpen::Read, "\xff.bin"},
    {"CreateNameThatIsNotUtf8", EOpen::Create, "\xff.bin"},
    {"CreateNameWindowsForbids", EOpen::Create, "a?b.bin"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Table, ReasonTest, testing::ValuesIn(ReasonCases),
                         [](const testing::TestParamInfo<TReasonCase>& Info) {
                             return Info.param.Name;
                         });

TEST(FileLayerPlatform, SeparatorIsTheNativeOne)
{
#ifdef _WIN32
    EXPECT_EQ(fs::PathDelim, '\\');
    EXPECT_TRUE(fs::IsPathDelimiter('\\'));
#else
    EXPECT_EQ(fs::PathDelim, '/');
    EXPECT_FALSE(fs::IsPathDelimiter('\\'));
#endif
    EXPECT_TRUE(fs::IsPathDelimiter('/'));
    EXPECT_FALSE(fs::IsPathDelimiter(':'));
    EXPECT_FALSE(fs::IsPathDelimiter('.'));
}

} // namespace
