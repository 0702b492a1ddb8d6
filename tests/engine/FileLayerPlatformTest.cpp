// The file layer against the real file system of the platform it is built for: files held
// without sharing, Unicode names, each platform's own path forms, and the texts of failures.

#include "FileLayer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fsl = parvane::fs;
namespace stdfs = std::filesystem;

namespace {

// The file layer takes paths as UTF-8 text.
std::string Utf8(const stdfs::path& Path)
{
    // u8string() gives UTF-8 on every platform, while string() would give the narrow system
    // encoding on Windows. The bytes are copied one by one because a std::u8string does not
    // convert to a std::string.
    const std::u8string Text = Path.u8string();
    return std::string(Text.begin(), Text.end());
}

// The inverse of Utf8. A path built straight from a std::string would be read in the narrow system
// encoding on Windows, and names such as "фильм ü.bin" could come out wrong there.
stdfs::path FromUtf8(const std::string& Text)
{
    return stdfs::path(std::u8string(Text.begin(), Text.end()));
}

// A fresh directory of its own for every test, removed afterwards.
class FileLayerTest : public ::testing::Test
{
protected:
    // create_directory returns false when the directory is already there, so a name taken by
    // another run is passed over and a new number is drawn. Other errors throw, which ends the
    // loop and fails the test.
    void SetUp() override
    {
        std::random_device Seed;
        for (;;) {
            Dir = stdfs::temp_directory_path() / ("parvane-filelayer-" + std::to_string(Seed()));
            if (stdfs::create_directory(Dir))
                break;
        }
    }

    void TearDown() override
    {
        // The overload with an error code does not throw, so a directory that cannot be removed
        // does not fail a test that has already passed.
        std::error_code Ignored;
        stdfs::remove_all(Dir, Ignored);
    }

    // Name may hold '/' between its parts; the path comes back in the platform's own form.
    std::string PathOf(std::string Name) const
    {
        // Replacing single bytes is sound in UTF-8, where the byte of '/' never occurs inside a
        // longer character. On Windows "missing/x" becomes "missing\x"; elsewhere the text stays
        // as it is.
        for (char& C : Name)
            if (C == '/')
                C = fsl::PathDelim;
        return Utf8(Dir) + fsl::PathDelim + Name;
    }

    // Written and read with the standard library, past the file layer.
    static void Put(const std::string& Path, const std::string& Bytes)
    {
        // Binary mode keeps line ends untranslated, so the bytes on disk are those given. The
        // assertion below returns from Put alone; the calling test goes on.
        std::ofstream Out(FromUtf8(Path), std::ios::binary | std::ios::trunc);
        Out << Bytes;
        ASSERT_TRUE(Out.good()) << Path;
    }

    // A file that cannot be opened reads as an empty string, so comparing the result with
    // non-empty content also catches a missing file.
    static std::string Get(const std::string& Path)
    {
        std::ifstream In(FromUtf8(Path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }

    // Set by SetUp before the test body runs; PathOf and the tests build their paths on it.
    stdfs::path Dir;
};

// A failure names the file and adds the system's reason, on one line.
void ExpectFailureText(const std::string& Message, const std::string& Action,
                       const std::string& Path)
{
    // For the action "Cannot open" and the path "/t/missing.bin" this is: Cannot open file
    // "/t/missing.bin". followed by one space, after which the reason starts.
    const std::string Head = Action + " file \"" + Path + "\". ";
    // Has to be an assertion that stops: substr below throws when the message is shorter than the
    // expected head.
    ASSERT_EQ(Message.substr(0, Head.size()), Head) << Message;
    const std::string Reason = Message.substr(Head.size());
    EXPECT_FALSE(Reason.empty()) << Message;
    // Windows ends its own message texts with a line break, so the layer has to trim what the
    // system gives before it builds the message.
    EXPECT_EQ(Reason.find_first_of("\r\n"), std::string::npos) << Message;
    EXPECT_NE(Reason.back(), ' ') << Message;
    // The in-use text is kept for files that are held. A missing file or a forbidden name must not
    // be reported that way.
    EXPECT_NE(Reason, fsl::InUseReason) << Message;
}

// The whole message can be compared here, unlike in ExpectFailureText, because the reason is the
// layer's own constant and not a text of the system.
std::string InUseText(const std::string& Action, const std::string& Path)
{
    return Action + " file \"" + Path + "\". " + fsl::InUseReason;
}

// ---------------------------------------------------------------------------------------------
// Path helpers

struct PathRow
{
    const char* Path;
    const char* FileName;
    // Keeps its closing separator or drive colon, so that FilePath followed by FileName gives Path
    // again.
    const char* FilePath;
};

class PathSplitTest : public ::testing::TestWithParam<PathRow>
{
};

TEST_P(PathSplitTest, SplitsAtTheLastSeparatorOrDriveColon)
{
    const PathRow& Row = GetParam();
    EXPECT_EQ(fsl::ExtractFileName(Row.Path), Row.FileName);
    EXPECT_EQ(fsl::ExtractFilePath(Row.Path), Row.FilePath);
    // Nothing may be lost or doubled at the cut: "C:movie.avi" splits into "C:" and "movie.avi",
    // and "/" into "/" and an empty name.
    EXPECT_EQ(fsl::ExtractFilePath(Row.Path) + fsl::ExtractFileName(Row.Path), Row.Path);
}

// The first two rows hold on every platform, the others only where their path form is native.
// "C:movie.avi" has no separator, so on Windows the cut falls after the colon; on POSIX
// "/out/C:movie.avi" is cut at the slash and the colon stays in the name.
const PathRow PathRows[] = {
    {"", "", ""},
    {"movie.avi", "movie.avi", ""},
#ifdef _WIN32
    {"C:\\out\\movie.avi", "movie.avi", "C:\\out\\"},
    {"C:\\out\\", "", "C:\\out\\"},
    {"C:movie.avi", "movie.avi", "C:"},
    {"C:", "", "C:"},
    {"C:/out/movie.avi", "movie.avi", "C:/out/"},
    {"C:\\out/sub\\movie.avi", "movie.avi", "C:\\out/sub\\"},
    {"\\\\server\\share\\movie.avi", "movie.avi", "\\\\server\\share\\"},
    {"C:\\фильмы\\фильм ü.bin", "фильм ü.bin", "C:\\фильмы\\"},
    {"C:\\out\\映画.mkv.001", "映画.mkv.001", "C:\\out\\"},
#else
    {"/out/movie.avi", "movie.avi", "/out/"},
    {"/out/", "", "/out/"},
    {"/", "", "/"},
    {"/фильмы/фильм ü.bin", "фильм ü.bin", "/фильмы/"},
    {"/out/映画.mkv.001", "映画.mkv.001", "/out/"},
    // Neither a backslash nor a colon is special in a POSIX name.
    {"/out/a\\b.bin", "a\\b.bin", "/out/"},
    {"/out/C:movie.avi", "C:movie.avi", "/out/"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Paths, PathSplitTest, ::testing::ValuesIn(PathRows));

struct TrailingRow
{
    const char* Path;
    // Equal to Path when Path already ends in a character that the platform takes as a separator.
    const char* WithDelimiter;
};

class TrailingDelimiterTest : public ::testing::TestWithParam<TrailingRow>
{
};

TEST_P(TrailingDelimiterTest, AppendsTheNativeSeparatorOnlyWhenMissing)
{
    EXPECT_EQ(fsl::IncludeTrailingPathDelimiter(GetParam().Path), GetParam().WithDelimiter);
}

// "C:/out/" stays unchanged because Windows takes '/' as a separator too. On POSIX a backslash is
// an ordinary character of the name, so "/out\" still gets its '/'.
const TrailingRow TrailingRows[] = {
#ifdef _WIN32
    {"C:\\out", "C:\\out\\"},
    {"C:\\out\\", "C:\\out\\"},
    {"C:/out/", "C:/out/"},
    {"C:\\фильмы", "C:\\фильмы\\"},
#else
    {"/out", "/out/"},
    {"/out/", "/out/"},
    {"/out\\", "/out\\/"},
    {"/фильмы", "/фильмы/"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Paths, TrailingDelimiterTest, ::testing::ValuesIn(TrailingRows));

// PathDelim is the one separator the layer appends, while IsPathDelimiter tells which ones it
// accepts. On Windows these differ, since '/' is accepted there as well.
TEST(PathDelimiterTest, IsTheNativeSeparator)
{
#ifdef _WIN32
    EXPECT_EQ(fsl::PathDelim, '\\');
    EXPECT_TRUE(fsl::IsPathDelimiter('\\'));
#else
    EXPECT_EQ(fsl::PathDelim, '/');
    EXPECT_FALSE(fsl::IsPathDelimiter('\\'));
#endif
    EXPECT_TRUE(fsl::IsPathDelimiter('/'));
    // The colon is no separator on any platform, although ExtractFilePath cuts after a drive colon
    // on Windows.
    EXPECT_FALSE(fsl::IsPathDelimiter(':'));
    EXPECT_FALSE(fsl::IsPathDelimiter('.'));
}

// ---------------------------------------------------------------------------------------------
// Names

class NameTest : public FileLayerTest, public ::testing::WithParamInterface<const char*>
{
};

// Writes through the layer, then asks the standard library for the name. Were the name only
// checked by opening it again through the layer, the same wrong conversion in Create and OpenRead
// would cancel out and go unnoticed.
TEST_P(NameTest, FileKeepsItsNameOnDisk)
{
    const std::string Name = GetParam();
    const std::string Path = PathOf(Name);
    const std::string Bytes = "bytes of " + Name;

    fsl::File Out = fsl::File::Create(Path);
    Out.Write(Bytes.data(), Bytes.size());
    // The file is held alone while it is open, so it has to be closed before OpenRead below can
    // succeed.
    Out.Close();

    // The name the system lists is the one asked for, not a re-encoding of its bytes.
    std::vector<stdfs::path> Listed;
    for (const stdfs::directory_entry& Entry : stdfs::directory_iterator(Dir))
        Listed.push_back(Entry.path().filename());
    // Stops here when nothing is listed, since front() of an empty vector is undefined. More than
    // one entry would mean that the layer left something else in the fresh directory.
    ASSERT_EQ(Listed.size(), 1u);
    EXPECT_EQ(Utf8(Listed.front()), Name);

    EXPECT_TRUE(fsl::FileExists(Path));
    EXPECT_FALSE(fsl::DirectoryExists(Path));
    EXPECT_EQ(fsl::ExtractFileName(Path), Name);
    fsl::File In = fsl::File::OpenRead(Path);
    EXPECT_EQ(In.Length(), static_cast<std::int64_t>(Bytes.size()));
    // The buffer is 8 bytes larger than the content, so a read that returned too much would show.
    // For "plain.bin" the content has 18 bytes, the buffer 26, and Read must return 18.
    std::string Back(Bytes.size() + 8, '\0');
    Back.resize(In.Read(Back.data(), Back.size()));
    EXPECT_EQ(Back, Bytes);
}

INSTANTIATE_TEST_SUITE_P(Names, NameTest,
                         ::testing::Values("plain.bin", "фильм ü.bin", "映画.mkv",
                                           "movie.avi.001", "name with  spaces.bin"));

TEST_F(FileLayerTest, DirectoriesAndFilesAreToldApart)
{
    const std::string Sub = PathOf("фильмы");
    stdfs::create_directory(FromUtf8(Sub));
    Put(PathOf("file.bin"), "x");

    EXPECT_TRUE(fsl::DirectoryExists(Sub));
    EXPECT_FALSE(fsl::FileExists(Sub));
    // A directory must still be recognised when its path ends in a separator, as output
    // directories given by IncludeTrailingPathDelimiter do.
    EXPECT_TRUE(fsl::DirectoryExists(fsl::IncludeTrailingPathDelimiter(Sub)));
    EXPECT_TRUE(fsl::FileExists(PathOf("file.bin")));
    EXPECT_FALSE(fsl::DirectoryExists(PathOf("file.bin")));
    // Paths that name nothing, the empty one included, must give a plain false; an exception would
    // fail the test.
    EXPECT_FALSE(fsl::FileExists(PathOf("missing.bin")));
    EXPECT_FALSE(fsl::DirectoryExists(PathOf("missing")));
    EXPECT_FALSE(fsl::FileExists(""));
    EXPECT_FALSE(fsl::DirectoryExists(""));
}

// ---------------------------------------------------------------------------------------------
// Reading, writing, length and position

TEST_F(FileLayerTest, LengthAndPositionFollowTheBytesMoved)
{
    const std::string Path = PathOf("data.bin");
    std::string Bytes(100'000, '\0');
    // The pattern repeats every 251 bytes, which divides neither 30'000 nor 65'536, so a block
    // that lands at the wrong place is noticed. Byte 0 is 0, while byte 65'536 is 175, from 65'536
    // % 251 = 25 and 25 * 7 = 175.
    for (std::size_t I = 0; I < Bytes.size(); ++I)
        Bytes[I] = static_cast<char>(I * 7 % 251);

    fsl::File Out = fsl::File::Create(Path);
    EXPECT_EQ(Out.Length(), 0);
    Out.Write(Bytes.data(), 30'000);
    EXPECT_EQ(Out.Position(), 30'000);
    // The second write continues where the first one ended: 30'000 + 70'000 = 100'000.
    Out.Write(Bytes.data() + 30'000, Bytes.size() - 30'000);
    EXPECT_EQ(Out.Position(), 100'000);
    EXPECT_EQ(Out.Length(), 100'000);
    // Writing nothing is allowed and must not change the length.
    Out.Write(Bytes.data(), 0);
    EXPECT_EQ(Out.Length(), 100'000);
    Out.Close();
    EXPECT_EQ(Get(Path), Bytes);

    fsl::File In = fsl::File::OpenRead(Path);
    EXPECT_EQ(In.Length(), 100'000);
    EXPECT_EQ(In.Position(), 0);
    std::string Back(65'536, '\0');
    ASSERT_EQ(In.Read(Back.data(), Back.size()), 65'536u);
    EXPECT_EQ(In.Position(), 65'536);
    EXPECT_EQ(Back, Bytes.substr(0, 65'536));
    // Asked for more than is left, a read gives what is left, then nothing.
    ASSERT_EQ(In.Read(Back.data(), Back.size()), 100'000u - 65'536u);
    // Only the first 34'464 bytes of Back come from the second read. The rest still holds bytes of
    // the first one, so it is left out of the comparison.
    EXPECT_EQ(Back.substr(0, 100'000 - 65'536), Bytes.substr(65'536));
    EXPECT_EQ(In.Position(), In.Length());
    EXPECT_EQ(In.Read(Back.data(), Back.size()), 0u);
}

TEST_F(FileLayerTest, CreateReplacesAnExistingFile)
{
    const std::string Path = PathOf("piece.001");
    Put(Path, "an older and longer content");

    fsl::File Out = fsl::File::Create(Path);
    // The old content must be gone as soon as the file is created. Otherwise the 3 bytes written
    // next would replace only the start of the 27 old ones.
    EXPECT_EQ(Out.Length(), 0);
    Out.Write("new", 3);
    Out.Close();

    EXPECT_EQ(Get(Path), "new");
}

#ifndef _WIN32
// Creating a piece over a symbolic link replaces the link; the file it pointed to stays intact.
TEST_F(FileLayerTest, CreateNeverWritesThroughALink)
{
    const std::string Target = PathOf("target.bin");
    const std::string Link = PathOf("link.bin");
    Put(Target, "the target's bytes");
    stdfs::create_symlink(FromUtf8(Target), FromUtf8(Link));

    fsl::File Out = fsl::File::Create(Link);
    Out.Write("new", 3);
    Out.Close();

    EXPECT_EQ(Get(Target), "the target's bytes");
    // is_symlink looks at the name itself and does not follow it, so a link left in place would be
    // noticed even if reading through it gave the right bytes.
    EXPECT_FALSE(stdfs::is_symlink(FromUtf8(Link)));
    EXPECT_EQ(Get(Link), "new");
}
#endif

TEST_F(FileLayerTest, ClosingTwiceAndMovingLeaveOneOwner)
{
    const std::string Path = PathOf("data.bin");
    fsl::File Out = fsl::File::Create(Path);
    EXPECT_TRUE(Out.IsOpen());
    EXPECT_EQ(Out.Path(), Path);

    // Ownership passes to Moved. If Out still counted as open, the same handle would be closed
    // twice.
    fsl::File Moved = std::move(Out);
    EXPECT_FALSE(Out.IsOpen()); // NOLINT(bugprone-use-after-move): a moved-from file is closed
    EXPECT_TRUE(Moved.IsOpen());
    Moved.Write("abc", 3);
    Moved.Close();
    EXPECT_FALSE(Moved.IsOpen());
    // A second Close must do nothing: it neither throws nor disturbs what was written.
    Moved.Close();
    EXPECT_EQ(Get(Path), "abc");
}

// ---------------------------------------------------------------------------------------------
// Failures

enum class Operation
{
    // Selects the call under test and with it the exception expected: EFOpenError for OpenRead,
    // EFCreateError for Create.
    OpenRead,
    Create
};

struct FailureRow
{
    // Shown in failure output and turned into the test's name, so it must stay unique once its
    // spaces and signs have become underscores.
    const char* Label;
    Operation Op;
    const char* Name; // under the test's directory
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FailureRow. Without it the row would be printed as raw bytes.
void PrintTo(const FailureRow& Row, std::ostream* Out)
{
    *Out << Row.Label;
}

class FailureTextTest : public FileLayerTest, public ::testing::WithParamInterface<FailureRow>
{
};

TEST_P(FailureTextTest, NamesTheFileAndTheSystemsReason)
{
    const FailureRow& Row = GetParam();
    // Made for each row, though only "create over a directory" needs it. The directory "missing"
    // must not be created, as two other rows rely on its absence.
    stdfs::create_directory(Dir / "folder");
    const std::string Path = PathOf(Row.Name);

    if (Row.Op == Operation::OpenRead) {
        try {
            fsl::File::OpenRead(Path);
            // Reached only when the call does not throw. An exception of another type passes the
            // catch below and is reported by GoogleTest as a failure.
            FAIL() << "opened " << Path;
        } catch (const fsl::EFOpenError& Error) {
            ExpectFailureText(Error.what(), "Cannot open", Path);
        }
    } else {
        try {
            fsl::File::Create(Path);
            FAIL() << "created " << Path;
        } catch (const fsl::EFCreateError& Error) {
            ExpectFailureText(Error.what(), "Cannot create", Path);
        }
    }
}

// The byte 0xFF never occurs in UTF-8, so that name cannot be converted for Windows. A POSIX name
// is plain bytes and may contain it, which is why these rows are for Windows only.
const FailureRow FailureRows[] = {
    {"open a missing file", Operation::OpenRead, "missing.bin"},
    {"open in a missing directory", Operation::OpenRead, "missing/фильм ü.bin"},
    {"create in a missing directory", Operation::Create, "missing/фильм ü.bin"},
    {"create over a directory", Operation::Create, "folder"},
#ifdef _WIN32
    {"open a name that is not UTF-8", Operation::OpenRead, "\xff.bin"},
    {"create a name that is not UTF-8", Operation::Create, "\xff.bin"},
    {"create a name Windows forbids", Operation::Create, "a?b.bin"},
#endif
};

// GoogleTest takes only letters, digits and underscores in these names, so "open a missing file"
// becomes "open_a_missing_file".
INSTANTIATE_TEST_SUITE_P(
    Failures, FailureTextTest, ::testing::ValuesIn(FailureRows),
    [](const ::testing::TestParamInfo<FailureRow>& Info) {
        std::string Name = Info.param.Label;
        for (char& C : Name)
            if (!std::isalnum(static_cast<unsigned char>(C)))
                C = '_';
        return Name;
    });

#ifndef _WIN32
TEST_F(FileLayerTest, AWriteThatFindsNoRoomNamesTheFile)
{
    // Each write to this device fails as if the disk were full. Create has to open the device
    // itself, not put a new file in its place.
    fsl::File Full = fsl::File::Create("/dev/full");
    const std::string Bytes(4096, 'x');
    try {
        Full.Write(Bytes.data(), Bytes.size());
        // Inside the try block as well, so the test accepts the error from either Write or Close.
        Full.Close();
        FAIL() << "wrote to /dev/full";
    } catch (const fsl::EWriteError& Error) {
        ExpectFailureText(Error.what(), "Cannot write to", "/dev/full");
    }
}
#endif

// ---------------------------------------------------------------------------------------------
// Files held without sharing

enum class Hold
{
    Reading,
    Writing
};

struct SharingRow
{
    const char* Label;
    Hold Holder;
    // What is tried while the first holder still has the file open.
    Operation Second;
};

void PrintTo(const SharingRow& Row, std::ostream* Out)
{
    *Out << Row.Label;
}

class SharingTest : public FileLayerTest, public ::testing::WithParamInterface<SharingRow>
{
protected:
    // Hold::Writing goes through Create, which empties the file; a caller that needs content must
    // write it afterwards.
    fsl::File Open(Hold How, const std::string& Path)
    {
        return How == Hold::Reading ? fsl::File::OpenRead(Path) : fsl::File::Create(Path);
    }
};

// While Parvane holds a file, every other open of it by Parvane fails with the in-use text and
// leaves the file as it was; once the holder is closed, the same open succeeds.
TEST_P(SharingTest, SecondOpenIsRefusedUntilTheHolderCloses)
{
    const SharingRow& Row = GetParam();
    const std::string Path = PathOf("фильм ü.bin");
    const std::string Content = "held content";
    Put(Path, Content);

    fsl::File Holder = Open(Row.Holder, Path);
    // Create has just emptied the file, so the same content is put back. Both kinds of holder then
    // lead to the same expected bytes.
    if (Row.Holder == Hold::Writing)
        Holder.Write(Content.data(), Content.size());

    if (Row.Second == Operation::OpenRead) {
        try {
            fsl::File::OpenRead(Path);
            FAIL() << "opened a held file";
        } catch (const fsl::EFOpenError& Error) {
            EXPECT_EQ(std::string(Error.what()), InUseText("Cannot open", Path));
        }
    } else {
        try {
            // The refusal has to come before anything is emptied or replaced; the comparison with
            // Content further down would show the loss.
            fsl::File::Create(Path);
            FAIL() << "created a held file";
        } catch (const fsl::EFCreateError& Error) {
            EXPECT_EQ(std::string(Error.what()), InUseText("Cannot create", Path));
        }
    }
    // Identity questions are no opens of the data: a held file is still known by its names.
    EXPECT_TRUE(fsl::FileExists(Path));
    EXPECT_TRUE(fsl::SameFile(Path, Utf8(Dir / "." / FromUtf8("фильм ü.bin"))));

    // Comes before Get, because on Windows a held file is closed to the standard streams too.
    Holder.Close();
    EXPECT_EQ(Get(Path), Content);
    // Repeats the refused operation, now expected to succeed. It runs after the content check
    // because a Create empties the file.
    fsl::File Again = Open(Row.Second == Operation::OpenRead ? Hold::Reading : Hold::Writing, Path);
    EXPECT_TRUE(Again.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Sharing, SharingTest,
    ::testing::Values(SharingRow{"read_while_reading", Hold::Reading, Operation::OpenRead},
                      SharingRow{"create_while_reading", Hold::Reading, Operation::Create},
                      SharingRow{"read_while_writing", Hold::Writing, Operation::OpenRead},
                      SharingRow{"create_while_writing", Hold::Writing, Operation::Create}),
    [](const ::testing::TestParamInfo<SharingRow>& Info) { return std::string(Info.param.Label); });

// Covers the ways a hold can end: the destructor, move assignment over an open file, and Close on
// a new owner after a move.
TEST_F(FileLayerTest, EveryWayAHolderEndsReleasesTheFile)
{
    const std::string Path = PathOf("data.bin");
    const std::string Other = PathOf("other.bin");
    Put(Path, "x");
    Put(Other, "y");

    // Each open below fails while any holder before it still has the file.
    {
        fsl::File Scoped = fsl::File::OpenRead(Path);
    }
    fsl::File Replaced = fsl::File::OpenRead(Path);
    // The assignment must close the file Replaced held until now; if it did not, the next line
    // would throw.
    Replaced = fsl::File::OpenRead(Other);
    fsl::File Moved = fsl::File::OpenRead(Path);
    fsl::File Owner = std::move(Moved);
    Owner.Close();
    // Replaced, Moved and Owner are all still in scope here, so the success cannot come from their
    // destructors.
    EXPECT_TRUE(fsl::File::OpenRead(Path).IsOpen());
}

#ifdef _WIN32
// A share mode of 0 keeps out other programs too, and is kept out by them: the standard
// library's streams stand in for another program here.
TEST_F(FileLayerTest, OtherProgramsAndParvaneExcludeEachOther)
{
    const std::string Path = PathOf("фильм ü.bin");
    Put(Path, "content");

    {
        fsl::File Held = fsl::File::OpenRead(Path);
        std::ifstream Other(FromUtf8(Path), std::ios::binary);
        EXPECT_FALSE(Other.is_open());
    }
    {
        // The roles are swapped: the stream opens the file first and Create is the one refused.
        std::ifstream Other(FromUtf8(Path), std::ios::binary);
        ASSERT_TRUE(Other.is_open());
        try {
            fsl::File::Create(Path);
            FAIL() << "created a file another program has open";
        } catch (const fsl::EFCreateError& Error) {
            EXPECT_EQ(std::string(Error.what()), InUseText("Cannot create", Path));
        }
    }
    // Both blocks have ended and released the file, so it can be read; the refused Create must not
    // have emptied it.
    EXPECT_EQ(Get(Path), "content");
}
#endif

// ---------------------------------------------------------------------------------------------
// Same file

TEST_F(FileLayerTest, SameFileSeesThroughOtherNames)
{
    const std::string A = PathOf("a.bin");
    const std::string B = PathOf("b.bin");
    const std::string Hard = PathOf("hard link.bin");
    Put(A, "a");
    Put(B, "b");
    // One file under two names with no text in common, so comparing paths alone cannot give the
    // right answer.
    stdfs::create_hard_link(FromUtf8(A), FromUtf8(Hard));

    EXPECT_TRUE(fsl::SameFile(A, A));
    EXPECT_FALSE(fsl::SameFile(A, B));
    EXPECT_TRUE(fsl::SameFile(A, Hard));
    EXPECT_TRUE(fsl::SameFile(Hard, A));
    EXPECT_TRUE(fsl::SameFile(A, Utf8(Dir / "." / "a.bin")));
    EXPECT_FALSE(fsl::SameFile(A, PathOf("missing.bin")));
    // With no file to identify, the paths themselves decide: equal ones count as the same file,
    // different ones do not.
    EXPECT_TRUE(fsl::SameFile(PathOf("missing.bin"), PathOf("missing.bin")));
    EXPECT_FALSE(fsl::SameFile(PathOf("missing.bin"), PathOf("other missing.bin")));
#ifdef _WIN32
    // Windows names ignore case and take '/' as well as '\'.
    EXPECT_TRUE(fsl::SameFile(A, PathOf("A.BIN")));
    EXPECT_TRUE(fsl::SameFile(A, Utf8(Dir) + "/a.bin"));
    // Neither file exists, so case has to be ignored in the comparison of the paths too.
    EXPECT_TRUE(fsl::SameFile(PathOf("Missing.bin"), PathOf("missing.BIN")));
#else
    const std::string Soft = PathOf("soft link.bin");
    stdfs::create_symlink(FromUtf8(A), FromUtf8(Soft));
    EXPECT_TRUE(fsl::SameFile(A, Soft));
    EXPECT_FALSE(fsl::SameFile(B, Soft));
#endif
}

} // namespace
