// SPDX-License-Identifier: GPL-3.0-or-later
// The .part files a stopped split or join keeps are marked as Parvane's, and a later split or
// join that completes the same output removes them, and nothing else.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/xattr.h>
#endif

#include "EngineTestSupport.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "JoinScripts.h"
#include "KeptParts.h"
#include "PieceSet.h"

namespace fs = parvane::fs;
using namespace parvane::test;

namespace {

#ifndef _WIN32

// Another program's file, or one another output's operation kept, under a name that looks kept.
void SetMark(const std::string& Path, const std::string& Mark)
{
    ASSERT_EQ(::setxattr(Path.c_str(), "user.parvane.part", Mark.data(), Mark.size(), 0), 0);
}

bool FolderTakesMarks(const std::string& Dir)
{
    const std::string Probe = Dir + "/probe";
    WriteFile(Probe, "x");
    const bool Takes = ::setxattr(Probe.c_str(), "user.parvane.probe", "1", 1, 0) == 0;
    fs::RemoveFile(Probe);
    return Takes;
}

enum class TKind { Split, Join };

struct TCase
{
    const char* Name;
    TKind Kind;
    bool UnnamedTemporaries;
};

class KeptPartsTest : public testing::TestWithParam<TCase>
{
protected:
    void SetUp() override
    {
        if (!FolderTakesMarks(Dir.Path()))
            GTEST_SKIP() << "the temporary folder's file system keeps no extended attributes";
        fs::SetUnnamedTemporariesEnabled(GetParam().UnnamedTemporaries);
        WriteFile(Dir / "big.bin", PatternBytes(5000, 3));
        for (const std::string& Piece : SplitInto(Dir / "big.bin", Dir.Path(), 1000, 256))
            Pieces.push_back(Piece);
    }
    void TearDown() override { fs::SetUnnamedTemporariesEnabled(true); }

    // Runs the operation, stopped at its first progress when Stop; returns what it kept.
    std::string Run(bool Stop)
    {
        TFileSplitter Splitter;
        TEventLog Log;
        Log.CancelOnFirstProgress = Stop;
        Log.Attach(Splitter);
        Splitter.BufferSize = 256;
        if (GetParam().Kind == TKind::Split) {
            Splitter.FileName = Dir / "big.bin";
            Splitter.PieceSize = 1000;
            Splitter.Split();
        } else {
            Splitter.Join(Dir / "kb.bin", Pieces);
        }
        return Splitter.KeptPart;
    }
    // The name of what a stopped operation keeps, and of files beside it that it must not take.
    std::string Output() const { return GetParam().Kind == TKind::Split ? "big.bin" : "kb.bin"; }
    std::string KeptName(int Attempt) const
    {
        const std::string Base = GetParam().Kind == TKind::Split ? "big.bin.001" : "kb.bin";
        return Attempt == 0 ? Base + ".part" : Base + "." + std::to_string(Attempt) + ".part";
    }

    TTempDir Dir;
    std::vector<std::string> Pieces;
};

TEST_P(KeptPartsTest, WhatAStoppedRunKeptGoesOnceTheOutputIsWhole)
{
    // Twice stopped: the second keeps under the next free name.
    EXPECT_EQ(Run(true), Dir / KeptName(0));
    EXPECT_EQ(Run(true), Dir / KeptName(1));
    const parvane::TKeptBy By = GetParam().Kind == TKind::Split ? parvane::TKeptBy::Split
                                                                : parvane::TKeptBy::Join;
    EXPECT_EQ(fs::KeptMark(Dir / KeptName(0)), parvane::KeptPartMark(By, Output()));

    EXPECT_EQ(Run(false), "");
    EXPECT_FALSE(Exists(Dir / KeptName(0)));
    EXPECT_FALSE(Exists(Dir / KeptName(1)));
}

TEST_P(KeptPartsTest, AForeignPartOfTheSameNameStays)
{
    const parvane::TKeptBy By = GetParam().Kind == TKind::Split ? parvane::TKeptBy::Split
                                                                : parvane::TKeptBy::Join;
    const parvane::TKeptBy Other = By == parvane::TKeptBy::Split ? parvane::TKeptBy::Join
                                                                 : parvane::TKeptBy::Split;
    struct TForeign
    {
        std::string Name;
        std::string Mark; // empty: none
    };
    const std::vector<TForeign> Foreign = {
        {KeptName(0), ""},                                     // no mark
        {KeptName(1), parvane::KeptPartMark(By, "other.bin")}, // kept for another output
        {KeptName(2), parvane::KeptPartMark(Other, Output())}, // kept by the other operation
        {KeptName(3), "split"},                                // a mark that names nothing
    };
    for (const TForeign& File : Foreign) {
        WriteFile(Dir / File.Name, "not Parvane's to remove");
        if (!File.Mark.empty())
            SetMark(Dir / File.Name, File.Mark);
    }
    // Parvane's own, beside them, and a link to one, which proves nothing.
    EXPECT_EQ(Run(true), Dir / KeptName(4));
    MakeSymlink(Dir / KeptName(4), Dir / KeptName(5));

    EXPECT_EQ(Run(false), "");
    for (const TForeign& File : Foreign)
        EXPECT_EQ(ReadFile(Dir / File.Name), "not Parvane's to remove") << File.Name;
    EXPECT_FALSE(Exists(Dir / KeptName(4)));
    EXPECT_TRUE(IsSymlink(Dir / KeptName(5)));
}

// A set with a .part beside it is refused; that an earlier split did not finish is said only
// when the .part is what a split of that set kept.
TEST(KeptPartsRefusalTest, SaysThatAnEarlierSplitDidNotFinishOnlyWhenItCanProveIt)
{
    TTempDir Dir;
    if (!FolderTakesMarks(Dir.Path()))
        GTEST_SKIP() << "the temporary folder's file system keeps no extended attributes";
    WriteFile(Dir / "a.bin", PatternBytes(3000, 5));
    const std::vector<std::string> Pieces = SplitInto(Dir / "a.bin", Dir.Path(), 1000, 256);
    const std::string Part = Dir / "a.bin.002.part";
    const std::string Incomplete =
        "Piece 'a.bin.002' is incomplete: 'a.bin.002.part' holds what was written of it.";
    const std::string Unfinished =
        "An earlier split of 'a.bin' did not finish: 'a.bin.002.part' holds what it was "
        "writing, and the pieces beside it are no whole set. Split 'a.bin' again.";
    const struct
    {
        const char* Mark; // empty: none
        std::string Expected;
    } Rows[] = {
        {"", Incomplete},
        {"split\nb.bin", Incomplete},
        {"join\na.bin", Incomplete},
        {"split\na.bin", Unfinished},
    };
    for (const auto& Row : Rows) {
        SCOPED_TRACE(Row.Mark);
        std::filesystem::remove(NativePath(Part));
        WriteFile(Part, "a fragment");
        if (*Row.Mark)
            SetMark(Part, Row.Mark);
        EXPECT_EQ(MessageOf([&] { GatherPieceSet(Dir / "a.bin.001"); }), Row.Expected);
        TFileSplitter Joiner;
        Joiner.VerifyChecksums = true;
        EXPECT_EQ(MessageOf([&] { Joiner.Join(Dir / "joined.bin", Pieces); }), Row.Expected);
    }
}

constexpr TCase Cases[] = {
    {"Split", TKind::Split, true},
    {"SplitNamedTemporaries", TKind::Split, false},
    {"Join", TKind::Join, true},
    {"JoinNamedTemporaries", TKind::Join, false},
};

INSTANTIATE_TEST_SUITE_P(Operations, KeptPartsTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TCase>& Info) {
                             return std::string(Info.param.Name);
                         });

#endif

} // namespace
