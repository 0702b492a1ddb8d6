// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "PieceNames.h"

using namespace parvane::test;

namespace {

// One row of the extension table: a piece number and the width asked for, with the exact text that
// must come back, dot included.
struct TExtensionCase
{
    std::int32_t Number;
    std::uint8_t Width;
    const char* Expected;
};

// GoogleTest finds this by argument-dependent lookup and prints failing cases through it. The
// width is widened to int because a stream writes a std::uint8_t as a character, so width 10 would
// come out as a line break.
void PrintTo(const TExtensionCase& Case, std::ostream* Out)
{
    *Out << Case.Number << " at width " << int{Case.Width};
}

class PieceExtensionTest : public testing::TestWithParam<TExtensionCase>
{
};

TEST_P(PieceExtensionTest, PadsToAtLeastThreeDigits)
{
    EXPECT_EQ(PieceExtension(GetParam().Number, GetParam().Width), GetParam().Expected);
}

// The width is a minimum, not a limit: 12 at width 4 gains two zeros, 1000 at width 3 keeps its
// four digits, and width 0 still gives three. The long rows are the largest 32-bit number and a
// width beyond any such number's digits.
INSTANTIATE_TEST_SUITE_P(Table, PieceExtensionTest,
                         testing::Values(TExtensionCase{1, 1, ".001"}, TExtensionCase{12, 2, ".012"},
                                         TExtensionCase{12, 4, ".0012"},
                                         TExtensionCase{1000, 3, ".1000"}, TExtensionCase{7, 0, ".007"},
                                         TExtensionCase{2147483647, 10, ".2147483647"},
                                         TExtensionCase{5, 12, ".000000000005"}));

struct TNameCase
{
    const char* Path;
    // std::nullopt marks a name that must not be read as a piece.
    std::optional<TPieceName> Piece; // what the name reads as
    const char* OutputName;          // the joined file's default name
};

void PrintTo(const TNameCase& Case, std::ostream* Out)
{
    *Out << '"' << Case.Path << '"';
}

class PieceNameTest : public testing::TestWithParam<TNameCase>
{
};

// A name is read back into the parts the extension was made from; the joined file is named
// after the set, never with an empty name.
TEST_P(PieceNameTest, ReadsTheNameBackIntoItsParts)
{
    const TNameCase& Case = GetParam();
    const std::optional<TPieceName> Piece = ParsePieceName(Case.Path);
    // This has to stop the test on a mismatch: the block below tests only Piece before it
    // dereferences Case.Piece as well.
    ASSERT_EQ(Piece.has_value(), Case.Piece.has_value());
    EXPECT_EQ(IsPieceName(Case.Path), Case.Piece.has_value());
    if (Piece) {
        EXPECT_EQ(Piece->Base, Case.Piece->Base);
        EXPECT_EQ(Piece->Number, Case.Piece->Number);
        EXPECT_EQ(Piece->Width, Case.Piece->Width);
        // The round trip needs the width too: "x.0012" reads as 12 at width 4, and without that 4
        // the name would be rebuilt as "x.012".
        EXPECT_EQ(Piece->Base + PieceExtension(Piece->Number, Piece->Width),
                  parvane::fs::ExtractFileName(Case.Path));
    }
    // Checked outside the block because names that are no pieces get a default as well: "b.part"
    // gives "b".
    EXPECT_EQ(DefaultOutputName(Case.Path), Case.OutputName);
}

const std::string Folder = std::string("dir") + parvane::fs::PathDelim;
// The numeric limits sit side by side: 2147483647 is a piece, one more is not, and eleven digits
// are refused even though their value is 1. The output name drops just the last extension, so
// "x.001.part" becomes "x.001".
const TNameCase NameCases[] = {
    {"movie.avi.001", TPieceName{"movie.avi", 1, 3}, "movie.avi"},
    {"data.000", TPieceName{"data", 0, 3}, "data"},
    {"x.0012", TPieceName{"x", 12, 4}, "x"},
    {"x.2147483647", TPieceName{"x", 2147483647, 10}, "x"},
    {"x.2147483648", std::nullopt, "x"},
    {"x.00000000001", std::nullopt, "x"},
    {"x.01", std::nullopt, "x"},
    {"x.0a1", std::nullopt, "x"},
    {"x.001.part", std::nullopt, "x.001"},
    {"b.part", std::nullopt, "b"},
    {"plain", std::nullopt, "plain"},
    {".001", std::nullopt, ""},
    {".hidden", std::nullopt, ""},
};

INSTANTIATE_TEST_SUITE_P(Table, PieceNameTest, testing::ValuesIn(NameCases));

TEST(PieceNames, ReadsTheFileNameOfAPathOnly)
{
    const std::string Path = Folder + "a.b.003";
    ASSERT_TRUE(ParsePieceName(Path));
    EXPECT_EQ(ParsePieceName(Path)->Base, "a.b");
    EXPECT_EQ(DefaultOutputName(Path), "a.b");
    // The folder must not stand in for the missing base: ".001" is no piece with a path before it
    // either.
    EXPECT_FALSE(IsPieceName(Folder + ".001"));
}

// A set starts at piece 0 when it has one, else at piece 1, in each width of its own.
TEST(PieceNames, FindsTheFirstPieceOfASet)
{
    TTempDir Dir;
    for (const char* Name : {"data.000", "data.001", "z.001", "z.002", "w.0000", "w.001"})
        WriteFile(Dir / Name, Name);
    // "w.001" is first although "w.0000" exists, since that piece belongs to the four-digit set.
    // "only.000" is never written, yet counts as first: number 0 needs no look at the folder.
    const struct
    {
        const char* Name;
        bool First;
    } Cases[] = {{"data.000", true}, {"data.001", false}, {"z.001", true},
                 {"z.002", false},   {"w.0000", true},    {"w.0001", false},
                 {"w.001", true},    {"z.txt", false},    {"only.000", true}};
    for (const auto& Case : Cases)
        EXPECT_EQ(IsFirstPiece(Dir / Case.Name), Case.First) << Case.Name;
}

TEST(SplitterObject, StartsWithTheDefaults)
{
    const TFileSplitter Splitter;
    EXPECT_EQ(Splitter.PieceSize, 1'457'664);
    EXPECT_EQ(Splitter.BufferSize, 524'288);
    EXPECT_FALSE(Splitter.Cancelled);
    EXPECT_FALSE(Splitter.Busy);
    EXPECT_TRUE(Splitter.FileName.empty());
    EXPECT_TRUE(Splitter.OutputDir.empty());
    // An unset handler converts to false.
    EXPECT_FALSE(Splitter.OnPiece);
    EXPECT_FALSE(Splitter.OnProgress);
}

struct TOutputDirCase
{
    const char* Before;
    const char* Given;
    const char* After;
};

// Named by their texts, so that a case's name is the same in every build.
void PrintTo(const TOutputDirCase& Case, std::ostream* Out)
{
    *Out << '"' << Case.Before << "\" + \"" << Case.Given << '"';
}

class SetOutputDirTest : public testing::TestWithParam<TOutputDirCase>
{
};

TEST_P(SetOutputDirTest, EndsWithOneSeparator)
{
    TFileSplitter Splitter;
    // Assigned directly, so that the earlier value reaches the setter exactly as the row gives it.
    Splitter.OutputDir = GetParam().Before;
    Splitter.SetOutputDir(GetParam().Given);
    EXPECT_EQ(Splitter.OutputDir, GetParam().After);
}

// An empty argument keeps the earlier folder, and with none set the result stays empty instead of
// becoming a lone separator, which would name the root.
const TOutputDirCase OutputDirCases[] = {
    {"", "", ""},
#ifdef _WIN32
    {"", "C:\\out", "C:\\out\\"},
    {"", "C:\\out\\", "C:\\out\\"},
    {"", "C:/out/", "C:/out/"},
    {"C:\\kept\\", "", "C:\\kept\\"},
    {"C:\\old\\", "C:\\новый ü", "C:\\новый ü\\"},
#else
    {"", "/out", "/out/"},
    {"", "/out/", "/out/"},
    {"/kept/", "", "/kept/"},
    {"/old/", "/новый ü", "/новый ü/"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Table, SetOutputDirTest, testing::ValuesIn(OutputDirCases));

struct TNamingCase
{
    std::int64_t Size; // bytes of input, cut into one-byte pieces
    const char* First;
    // Read with at(9), so a row needs a Size of at least 10; in the smallest row the tenth piece
    // is also the last.
    const char* Tenth;
    const char* Last;
};

void PrintTo(const TNamingCase& Case, std::ostream* Out)
{
    *Out << Case.Size << " pieces";
}

class PieceNamingTest : public testing::TestWithParam<TNamingCase>
{
};

// The width follows the number of pieces, never fewer than three digits.
TEST_P(PieceNamingTest, NamesEveryPieceInNumberOrder)
{
    const TNamingCase& Case = GetParam();
    TTempDir Dir;
    const std::string Input = Dir / "movie.avi";
    WriteFile(Input, PatternBytes(Case.Size));

    // With a piece size of 1, each input byte becomes a piece, so Size is also the expected count.
    const std::vector<std::string> Pieces = SplitInto(Input, Dir.Path(), 1, 524'288);

    ASSERT_EQ(Pieces.size(), static_cast<std::size_t>(Case.Size));
    EXPECT_EQ(Pieces.front(), Dir / Case.First);
    EXPECT_EQ(Pieces.at(9), Dir / Case.Tenth);
    EXPECT_EQ(Pieces.back(), Dir / Case.Last);
    std::vector<std::string> Expected = {"movie.avi"};
    // The extra 1 skips the separator, which Dir.Path() does not end with.
    for (const std::string& Piece : Pieces)
        Expected.push_back(Piece.substr(Dir.Path().size() + 1));
    std::sort(Expected.begin(), Expected.end());
    // Comparing the whole listing also proves that the input is still there and that no other file
    // was left behind.
    EXPECT_EQ(ListDir(Dir.Path()), Expected);
}

// 999 and 1000 straddle the change of width: the thousandth piece widens every name, so the first
// becomes ".0001".
INSTANTIATE_TEST_SUITE_P(
    Table, PieceNamingTest,
    testing::Values(TNamingCase{10, "movie.avi.001", "movie.avi.010", "movie.avi.010"},
                    TNamingCase{120, "movie.avi.001", "movie.avi.010", "movie.avi.120"},
                    TNamingCase{999, "movie.avi.001", "movie.avi.010", "movie.avi.999"},
                    TNamingCase{1000, "movie.avi.0001", "movie.avi.0010", "movie.avi.1000"}));

TEST(PieceNaming, MissingOutputDirPutsPiecesBesideTheInput)
{
    TTempDir Dir;
    const std::string Input = Dir / "movie.avi";
    WriteFile(Input, PatternBytes(7));
    TFileSplitter Splitter;
    Splitter.FileName = Input;
    Splitter.PieceSize = 3;
    Splitter.SetOutputDir(Dir / "no such dir");

    Splitter.Split();

    // Split replaces the missing folder with the input's own, so callers can read from OutputDir
    // where the pieces went.
    EXPECT_EQ(Splitter.OutputDir, Dir.Path() + parvane::fs::PathDelim);
    // Seven bytes cut by three give pieces of 3, 3 and 1. The missing folder is absent from the
    // list, so it was not created.
    EXPECT_EQ(ListDir(Dir.Path()), (std::vector<std::string>{"movie.avi", "movie.avi.001",
                                                             "movie.avi.002", "movie.avi.003"}));
}

} // namespace
