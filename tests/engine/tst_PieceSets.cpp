// SPDX-License-Identifier: GPL-3.0-or-later
// A set of pieces as a whole: the checksum file a split writes, checking pieces while they are
// joined, gathering a set from one of its files, and the pieces an earlier split left behind.

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "EngineTestSupport.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "Hasher.h"
#include "PieceSet.h"
#include "XxhsumCheck.h"

using namespace parvane::test;

namespace {

constexpr std::int64_t Piece = 64 * 1024;
constexpr std::int32_t Buffer = 16 * 1024;

struct TSetFixture
{
    TTempDir Dir;
    std::string Input = Dir / "holiday.mkv";
    std::int64_t PieceSize;
    std::string Bytes;
    std::vector<std::string> Pieces;

    // Four full pieces of Size and a short fifth.
    explicit TSetFixture(bool Checksums = true, std::int64_t Size = Piece)
        : PieceSize(Size), Bytes(PatternBytes(4 * Size + 1000, 7))
    {
        WriteFile(Input, Bytes);
        TFileSplitter Splitter;
        Splitter.FileName = Input;
        Splitter.PieceSize = PieceSize;
        Splitter.BufferSize = Buffer;
        Splitter.WriteChecksums = Checksums;
        Splitter.OnPiece = [this](TFileSplitter&, std::int32_t, std::int32_t, const std::string& Name) {
            Pieces.push_back(Name);
        };
        Splitter.Split();
    }

    std::string ChecksumFile() const { return Dir / "holiday.mkv.xxh128"; }
    std::string Output() const { return Dir / "joined.mkv"; }

    // Joins Files with verification on; the message it raised, or "" when it succeeded.
    std::string Join(const std::vector<std::string>& Files, bool AsListed = false,
                     const std::string& ChecksumFile = {}) const
    {
        TFileSplitter Splitter;
        Splitter.BufferSize = Buffer;
        Splitter.VerifyChecksums = true;
        Splitter.JoinAsListed = AsListed;
        Splitter.ChecksumFile = ChecksumFile;
        std::string Message;
        try {
            Splitter.Join(Output(), Files);
        } catch (const std::exception& Error) {
            Message = Error.what();
        }
        return Message;
    }
};

class PieceSetsTest : public testing::TestWithParam<bool>
{
protected:
    const TKernelCopyScope CopyPath{GetParam()};
};

// The checksum file lists every piece in order in xxhsum's own format, so the real tool checks
// the set, and a join that verifies against it gives the input back.
TEST_P(PieceSetsTest, SplitWritesAChecksumFileThatChecksAndJoinVerifiesAgainstIt)
{
    const TSetFixture Set;
    ASSERT_EQ(Set.Pieces.size(), 5u);
    const auto Entries = ReadChecksumFile(Set.ChecksumFile());
    ASSERT_EQ(Entries.size(), 5u);
    for (std::size_t I = 0; I < Entries.size(); ++I) {
        EXPECT_EQ(Entries[I].Name, parvane::fs::ExtractFileName(Set.Pieces[I]));
        EXPECT_EQ(Entries[I].Digest.size(), 32u);
    }
    EXPECT_EQ(ListDir(Set.Dir.Path()),
              (std::vector<std::string>{"holiday.mkv", "holiday.mkv.001", "holiday.mkv.002",
                                        "holiday.mkv.003", "holiday.mkv.004", "holiday.mkv.005",
                                        "holiday.mkv.xxh128"}));
    EXPECT_EQ(Set.Join(Set.Pieces), "");
    EXPECT_EQ(ReadFile(Set.Output()), Set.Bytes);
    if (const std::string Why = XxhsumUnavailable(); !Why.empty())
        GTEST_SKIP() << "Not checked with the real tool: " << Why;
    EXPECT_TRUE(XxhsumChecks(Set.ChecksumFile())) << "xxhsum -c rejects the checksum file";
}

// A damaged piece, in the middle or at the end, stops the join naming it; never a success.
// Small pieces are hashed where the copy runs, large ones beside it by the trailing thread, and
// a set of large pieces ends in a small one: its digest still comes after theirs.
TEST_P(PieceSetsTest, ADamagedPieceStopsTheJoinNamingIt)
{
    struct TDamage
    {
        std::size_t Piece;
        bool Truncate;
        std::int64_t PieceSize;
    };
    constexpr std::int64_t Large = 320 * 1024;
    for (const TDamage Damage :
         {TDamage{2, false, Piece}, TDamage{4, false, Piece}, TDamage{1, true, Piece},
          TDamage{2, false, Large}, TDamage{4, false, Large}, TDamage{1, true, Large}}) {
        const TSetFixture Set(true, Damage.PieceSize);
        const std::string& Victim = Set.Pieces[Damage.Piece];
        const std::int64_t At = Damage.PieceSize / 2 % FileSize(Victim);
        if (Damage.Truncate)
            WriteFile(Victim, ReadFile(Victim).substr(0, 100));
        else
            WriteAt(Victim, At, static_cast<char>(~ReadAt(Victim, At)));
        EXPECT_EQ(Set.Join(Set.Pieces),
                  "Piece '" + parvane::fs::ExtractFileName(Victim) +
                      "' is damaged: its checksum does not match 'holiday.mkv.xxh128'.")
            << Victim;
        // Nothing under the output's name; what is kept holds the pieces before the damaged
        // one and nothing after it.
        EXPECT_FALSE(Exists(Set.Output()));
        EXPECT_TRUE(ReadFile(Set.Output() + ".part") ==
                    Set.Bytes.substr(0, Damage.Piece * static_cast<std::size_t>(Damage.PieceSize)))
            << Victim;
    }
    const TSetFixture Whole(true, Large);
    EXPECT_EQ(Whole.Join(Whole.Pieces), "");
    EXPECT_TRUE(ReadFile(Whole.Output()) == Whole.Bytes);
}

INSTANTIATE_TEST_SUITE_P(BothCopyPaths, PieceSetsTest, testing::Bool(),
                         [](const auto& Info) { return CopyPathName(Info.param); });

// A list that leaves out a piece of the set, repeats one, reorders them or holds another file
// is refused before the output is created. Joined as listed, the files the checksum file names
// are still checked and the others are joined unchecked.
TEST(PieceSetsListTest, AListThatDoesNotMatchTheSetIsRefusedBeforeAnythingIsCreated)
{
    const TSetFixture Set;
    const auto& P = Set.Pieces;
    const struct
    {
        std::vector<std::string> Files;
        std::string Message;
    } Cases[] = {
        {{P[0], P[1], P[2], P[4]},
         "Piece 'holiday.mkv.004' of 'holiday.mkv.xxh128' is not in the list of files to join."},
        {{P[0], P[2], P[1], P[3], P[4]},
         "Piece 'holiday.mkv.002' is listed after piece 'holiday.mkv.003'; 'holiday.mkv.xxh128' "
         "gives the pieces' order."},
        {{P[0], P[1], P[1], P[2], P[3], P[4]}, "Piece 'holiday.mkv.002' is listed twice."},
        {{P[0], P[1], P[2], P[3], P[4], Set.Dir / "notes.txt"},
         "File '" + Set.Dir / "notes.txt" + "' is not listed in 'holiday.mkv.xxh128'."},
    };
    WriteFile(Set.Dir / "notes.txt", "notes");
    for (const auto& Case : Cases) {
        EXPECT_EQ(Set.Join(Case.Files), Case.Message);
        EXPECT_EQ(FindSetProblem(Case.Files, "").value_or(TSetProblem{}).Message.English(),
                  Case.Message);
        EXPECT_FALSE(Exists(Set.Output()));
    }
    EXPECT_EQ(Set.Join(Cases[3].Files, true), "");
    EXPECT_EQ(ReadFile(Set.Output()), Set.Bytes + "notes");
    WriteAt(P[1], 7, static_cast<char>(~ReadAt(P[1], 7)));
    EXPECT_EQ(Set.Join(Cases[1].Files, true),
              "Piece 'holiday.mkv.002' is damaged: its checksum does not match 'holiday.mkv.xxh128'.");
}

// Without a checksum file the set is every piece of its name and width in its folder. Each
// row changes a whole set of five pieces and lists some of them; the problem names its file.
TEST(PieceSetsListTest, WithoutAChecksumFileTheFolderHoldsTheSet)
{
    const struct
    {
        const char* Case;
        std::function<void(const TSetFixture&)> Change;
        std::vector<std::size_t> Listed; // of the five pieces; 9 for the stray file
        std::string Fault;               // the file at fault; empty for none
        std::string Message;             // {dir} for the folder
    } Cases[] = {
        {"the whole set", {}, {0, 1, 2, 3, 4}, "", ""},
        {"a gap",
         [](const TSetFixture& S) { RemoveFiles({S.Pieces[2]}); },
         {0, 1, 3, 4},
         "holiday.mkv.003",
         "Piece 'holiday.mkv.003' is missing."},
        {"the last piece left out",
         {},
         {0, 1, 2, 3},
         "holiday.mkv.005",
         "Piece 'holiday.mkv.005' of 'holiday.mkv' is not in the list of files to join."},
        {"out of order",
         {},
         {0, 2, 1, 3, 4},
         "holiday.mkv.002",
         "Piece 'holiday.mkv.002' is listed after piece 'holiday.mkv.003'; their numbers give "
         "the pieces' order."},
        {"a stray file among them",
         {},
         {0, 1, 9, 2, 3, 4},
         "stray.bin",
         "File '{dir}stray.bin' is not a piece of 'holiday.mkv'."},
        {"a stray file first",
         {},
         {9, 0, 1, 2, 3, 4},
         "stray.bin",
         "File '{dir}stray.bin' is not a piece of 'holiday.mkv'."},
        {"a short middle piece",
         [](const TSetFixture& S) { WriteFile(S.Pieces[1], ReadFile(S.Pieces[1]).substr(0, 1000)); },
         {0, 1, 2, 3, 4},
         "holiday.mkv.002",
         "Piece 'holiday.mkv.002' is shorter than piece 'holiday.mkv.001'; only the last piece of "
         "a set may be."},
        {"a short first piece",
         [](const TSetFixture& S) { WriteFile(S.Pieces[0], ReadFile(S.Pieces[0]).substr(0, 1000)); },
         {0, 1, 2, 3, 4},
         "holiday.mkv.001",
         "Piece 'holiday.mkv.001' is shorter than piece 'holiday.mkv.002'; only the last piece of "
         "a set may be."},
        {"what a stopped write left of the piece after the last",
         [](const TSetFixture& S) { WriteFile(S.Dir / "holiday.mkv.006.part", "part"); },
         {0, 1, 2, 3, 4},
         "holiday.mkv.006.part",
         "Piece 'holiday.mkv.006' is incomplete: 'holiday.mkv.006.part' holds what was written of it."},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Case);
        const TSetFixture Set(false);
        const std::string Stray = Set.Dir / "stray.bin";
        WriteFile(Stray, PatternBytes(Piece));
        if (Case.Change)
            Case.Change(Set);
        std::vector<std::string> Files;
        for (const std::size_t I : Case.Listed)
            Files.push_back(I == 9 ? Stray : Set.Pieces[I]);
        const std::optional<TSetProblem> Problem = FindSetProblem(Files, "");
        ASSERT_EQ(Problem.has_value(), !Case.Fault.empty());
        if (Problem) {
            EXPECT_EQ(Problem->File, Set.Dir / Case.Fault);
            EXPECT_EQ(Problem->Message.English(),
                      Fill(Case.Message, {{"{dir}", Set.Dir.Path() + parvane::fs::PathDelim}}));
            EXPECT_EQ(Set.Join(Files), Problem->Message.English());
            EXPECT_FALSE(Exists(Set.Output()));
        }
        EXPECT_EQ(Set.Join(Files, true), "");
        std::string Joined;
        for (const std::string& File : Files)
            Joined += ReadFile(File);
        EXPECT_EQ(ReadFile(Set.Output()), Joined);
    }
}

// A second set among the pieces of the first names its first piece; files that are no pieces
// at all are not held to any set.
TEST(PieceSetsListTest, ASecondSetIsNamedAndPlainFilesAreNoSet)
{
    TTempDir Dir;
    for (const char* Name : {"a.001", "a.002", "b.001", "b.002", "x.bin", "y.bin"})
        WriteFile(Dir / Name, "same");
    const auto Problem =
        FindSetProblem({Dir / "a.001", Dir / "a.002", Dir / "b.001", Dir / "b.002"}, "");
    ASSERT_TRUE(Problem);
    EXPECT_EQ(Problem->File, Dir / "b.001");
    EXPECT_FALSE(FindSetProblem({Dir / "y.bin", Dir / "x.bin"}, ""));
}

// The checksum file is written only by a split that completes. One that stops keeps an earlier
// one, so that its remains refuse to join against it; with none, the empty checksum file it
// held while it wrote stays and says that the split did not finish. A completed split without
// a checksum file removes the earlier one that its pieces made wrong.
TEST(PieceSetsSplitTest, AStoppedSplitLeavesRemainsThatRefuseToJoin)
{
    TTempDir Dir;
    const std::string Input = Dir / "a.bin";
    WriteFile(Input, PatternBytes(3 * Piece));
    const auto SplitStoppingIn = [&](std::int32_t StopIn, bool Checksums) {
        TFileSplitter Splitter;
        Splitter.FileName = Input;
        Splitter.PieceSize = Piece;
        Splitter.BufferSize = Buffer;
        Splitter.WriteChecksums = Checksums;
        std::int32_t Current = 0;
        Splitter.OnPiece = [&](TFileSplitter&, std::int32_t Number, std::int32_t, const std::string&) {
            Current = Number;
        };
        Splitter.OnProgress = [&](TFileSplitter& Sender, std::uint16_t) {
            if (Current == StopIn)
                Sender.Cancelled = true;
        };
        Splitter.Split();
        return Splitter.KeptPart;
    };
    const auto JoinMessage = [&] {
        return MessageOf([&] {
            TFileSplitter Joiner;
            Joiner.VerifyChecksums = true;
            Joiner.Join(Dir / "joined.bin", GatherPieceSet(Dir / "a.bin.001").Pieces);
        });
    };

    EXPECT_EQ(SplitStoppingIn(2, true), Dir / "a.bin.002.part");
    EXPECT_EQ(ListDir(Dir.Path()),
              (std::vector<std::string>{"a.bin", "a.bin.001", "a.bin.002.part", "a.bin.xxh128"}));
    const std::string Unfinished = "An earlier split of 'a.bin' did not finish: 'a.bin.002.part' holds "
                                   "what it was writing, and the pieces beside it are no whole set. "
                                   "Split 'a.bin' again.";
    // The empty checksum file that stood for the set while it was cut says it first.
    EXPECT_EQ(JoinMessage(),
              "The pieces are not a whole set: an earlier split of 'a.bin' did not finish.");
#ifdef _WIN32
    // What follows tells the .part a split kept by the mark it bears, which Windows has no
    // place for.
    return;
#endif

    // An earlier set of another file, with its checksum file: a split over it that stops
    // keeps that checksum file, which its new pieces do not match; the .part it kept says
    // that it did not finish, before anything is joined.
    const std::string Earlier = std::string(32, '0') + "  a.bin.001\n" + std::string(32, '0') +
                                "  a.bin.002\n" + std::string(32, '0') + "  a.bin.003\n";
    const std::string Checksums = Dir / "a.bin.xxh128";
    WriteFile(Checksums, Earlier);
    for (const char* Name : {"a.bin.002", "a.bin.003"})
        WriteFile(Dir / Name, "an earlier piece");
    RemoveFiles({Dir / "a.bin.002.part"});
    EXPECT_EQ(SplitStoppingIn(2, true), Dir / "a.bin.002.part");
    EXPECT_EQ(ReadFile(Checksums), Earlier);
    EXPECT_EQ(ReadFile(Dir / "a.bin.002"), "an earlier piece");
    EXPECT_EQ(JoinMessage(), Unfinished);
    EXPECT_FALSE(Exists(Dir / "joined.bin"));

    // A split that completes takes away the piece the stopped one kept.
    EXPECT_EQ(SplitStoppingIn(0, false), "");
    EXPECT_FALSE(Exists(Checksums));
    EXPECT_EQ(ListDir(Dir.Path()),
              (std::vector<std::string>{"a.bin", "a.bin.001", "a.bin.002", "a.bin.003"}));
}

// Gathering from the first piece or the checksum file finds the whole set in order; with the
// checksum file there, leftovers of an earlier split beside it are not taken, and a stopped
// write's remains are never taken for a piece.
TEST(PieceSetsGatherTest, GathersTheSetFromItsFirstPieceOrItsChecksumFile)
{
    const TSetFixture Set;
    WriteFile(Set.Dir / "holiday.mkv.006", "leftover of an earlier split");
    for (const std::string& From : {Set.Pieces[0], Set.ChecksumFile(), Set.Pieces[3]}) {
        const TPieceSet Found = GatherPieceSet(From);
        EXPECT_EQ(Found.Pieces, Set.Pieces) << From;
        EXPECT_EQ(Found.ChecksumFile, Set.ChecksumFile()) << From;
    }

    // Without a checksum file a stopped write's remains, beside a whole piece of that number
    // (an older set's, which a split over it did not get to replace) or after the last, mean
    // the pieces are not one set.
    const TSetFixture Plain(false);
    const TPieceSet Found = GatherPieceSet(Plain.Pieces[0]);
    EXPECT_EQ(Found.Pieces, Plain.Pieces);
    EXPECT_EQ(Found.ChecksumFile, "");
    for (const char* Number : {"003", "006"}) {
        const std::string Stopped = std::string("holiday.mkv.") + Number;
        WriteFile(Plain.Dir / (Stopped + ".part"), "a stopped write");
        EXPECT_EQ(MessageOf([&] { GatherPieceSet(Plain.Pieces[0]); }),
                  "Piece '" + Stopped + "' is incomplete: '" + Stopped +
                      ".part' holds what was written of it.");
        std::filesystem::remove(std::filesystem::path(Plain.Dir / (Stopped + ".part")));
    }
}

TEST(PieceSetsGatherTest, AGapOrAMissingListedPieceIsNamed)
{
    const TSetFixture Plain(false);
    RemoveFiles({Plain.Pieces[2]});
    EXPECT_EQ(MessageOf([&] { GatherPieceSet(Plain.Pieces[0]); }),
              "Piece 'holiday.mkv.003' is missing.");

    const TSetFixture Listed;
    RemoveFiles({Listed.Pieces[4]});
    EXPECT_EQ(MessageOf([&] { GatherPieceSet(Listed.Pieces[0]); }),
              "Piece 'holiday.mkv.005' is missing.");
    EXPECT_EQ(MessageOf([&] { GatherPieceSet(Listed.Input); }),
              "File '" + Listed.Input + "' is neither a piece nor a checksum file.");
}

// The four-digit pieces of a large split are a set of their own width.
TEST(PieceSetsGatherTest, KeepsToTheWidthOfTheGivenPiece)
{
    TTempDir Dir;
    for (const char* Name : {"f.0001", "f.0002", "f.001", "f.002", "f.003"})
        WriteFile(Dir / Name, Name);
    EXPECT_EQ(GatherPieceSet(Dir / "f.0001").Pieces,
              (std::vector<std::string>{Dir / "f.0001", Dir / "f.0002"}));
    EXPECT_EQ(GatherPieceSet(Dir / "f.001").Pieces.size(), 3u);
}

// A checksum file from elsewhere is read as data: a line that is not a digest and a plain name
// in the file's own folder is refused rather than followed.
TEST(PieceSetsGatherTest, ADamagedOrHostileChecksumFileIsRefused)
{
    TTempDir Dir;
    const std::string Digest(32, 'a');
    for (const std::string& Line :
         {std::string("not a checksum"), Digest + "  ../../etc/passwd", Digest + "  /etc/passwd",
          Digest.substr(1) + "  a.001", Digest + "  "}) {
        WriteFile(Dir / "a.xxh128", Digest + "  a.001\n" + Line + "\n");
        EXPECT_EQ(MessageOf([&] { ReadChecksumFile(Dir / "a.xxh128"); }),
                  "Checksum file '" + Dir / "a.xxh128" +
                      "' is damaged: line 2 is not a checksum and a piece name.")
            << Line;
    }
}

TEST(PieceSetsVerifyTest, TellsEachPieceOkFailedOrMissing)
{
    const TSetFixture Set;
    WriteAt(Set.Pieces[1], 5, 'x');
    RemoveFiles({Set.Pieces[3]});
    std::vector<std::string> Heard;
    const auto Results = VerifyChecksumFile(Set.ChecksumFile(), [&](const TPieceCheckResult& R) {
        Heard.push_back(R.Name);
    });
    ASSERT_EQ(Results.size(), 5u);
    const TPieceCheck Expected[] = {TPieceCheck::Ok, TPieceCheck::Failed, TPieceCheck::Ok,
                                    TPieceCheck::Missing, TPieceCheck::Ok};
    for (std::size_t I = 0; I < 5; ++I)
        EXPECT_EQ(Results[I].Result, Expected[I]) << Results[I].Name;
    EXPECT_EQ(Heard.size(), 5u);
}

// Pieces of an earlier, finer split beyond the new count are found, and only those.
TEST(PieceSetsStaleTest, FindsThePiecesOfAnEarlierSplitBeyondTheNewCount)
{
    TTempDir Dir;
    const std::string Input = Dir / "big.iso";
    WriteFile(Input, PatternBytes(10 * 1000 + 1));
    for (int N = 1; N <= 20; ++N)
        WriteFile(Dir / ("big.iso" + PieceExtension(N, 2)), "old");
    WriteFile(Dir / "big.iso.0021", "other width");
    const auto Stale = FindStalePieces(Input, "", 2500);
    ASSERT_EQ(Stale.size(), 15u); // five new pieces
    EXPECT_EQ(Stale.front(), Dir / "big.iso.006");
    EXPECT_EQ(Stale.back(), Dir / "big.iso.020");
    EXPECT_TRUE(FindStalePieces(Input, Dir.Path(), 500).empty()); // 21 new pieces: none beyond
    RemoveFiles(Stale);
    EXPECT_FALSE(Exists(Dir / "big.iso.006"));
    EXPECT_TRUE(Exists(Dir / "big.iso.005"));
}

// The check before a join creates anything: a missing file with the usual message, a file
// that is no regular file, and an output that is one of the inputs under any name. A split
// refuses a file that is no regular file too, before opening it.
TEST(PieceSetsCheckJoinTest, MissingOrIrregularInputsAndAnOutputThatIsAnInputAreRefused)
{
    TTempDir Dir;
    WriteFile(Dir / "a", "a");
    EXPECT_EQ(MessageOf([&] {
                  CheckJoin(Dir / "out", {Dir / "a", Dir / "b"});
              }),
              "Input file '" + Dir / "b" + "' does not exist.");
    EXPECT_EQ(MessageOf([&] { CheckJoin(Dir / "out", {Dir / "a"}); }), MessageOf([] {}));
    EXPECT_EQ(MessageOf([&] { CheckJoin(Dir / "a", {Dir / "a"}); }),
              "Output file '" + Dir / "a" + "' is the same file as input file '" + Dir / "a" + "'.");
#ifndef _WIN32
    MakeSymlink(Dir / "a", Dir / "link");
    MakeHardLink(Dir / "a", Dir / "hard");
    for (const std::string& Output : {Dir / "link", Dir / "hard"})
        EXPECT_EQ(MessageOf([&] { CheckJoin(Output, {Dir / "a"}); }),
                  "Output file '" + Output + "' is the same file as input file '" + Dir / "a" + "'.");
    EXPECT_EQ(MessageOf([&] {
                  CheckJoin(Dir / "out", {Dir / "a", "/dev/null"});
              }),
              "Input file '/dev/null' is not a regular file.");
    TFileSplitter Splitter;
    Splitter.FileName = "/dev/zero";
    EXPECT_EQ(MessageOf([&] { Splitter.Split(); }),
              "Input file '/dev/zero' is not a regular file, so it cannot be split.");
#endif
}

// A set that its gathering found is checked as the list of its pieces is: the same problem, or
// none and the same digest for each piece.
TEST(PieceSetsCheckJoinTest, AGatheredSetIsCheckedAsItsList)
{
    const struct
    {
        const char* Name;
        bool Checksums;
        bool ShortSecond;
    } Rows[] = {{"listed", true, false}, {"unlisted", false, false}, {"unlisted, short", false, true}};
    for (const auto& Row : Rows) {
        const TSetFixture Set(Row.Checksums);
        if (Row.ShortSecond)
            WriteFile(Set.Pieces[1], "short");
        const TPieceSet Gathered = GatherPieceSet(Set.Pieces[0]);
        ASSERT_EQ(Gathered.Pieces, Set.Pieces) << Row.Name;
        const TJoinCheck FromSet = CheckJoin(Set.Output(), Gathered, {}, TInputOpens::Now);
        const TJoinCheck FromList = CheckJoin(Set.Output(), Gathered.Pieces, Gathered.ChecksumFile);
        const auto Problem = [](const TJoinCheck& Check) {
            return Check.SetProblem ? Check.SetProblem->Message.English() : std::string();
        };
        EXPECT_EQ(Problem(FromSet), Problem(FromList)) << Row.Name;
        EXPECT_EQ(Problem(FromSet).empty(), !Row.ShortSecond) << Row.Name;
        ASSERT_EQ(FromSet.Checks.has_value(), !Row.ShortSecond) << Row.Name;
        ASSERT_EQ(FromList.Checks.has_value(), !Row.ShortSecond) << Row.Name;
        if (Row.ShortSecond)
            continue;
        const TJoinChecks Planned = PlanJoinChecks(Set.Pieces, Gathered.ChecksumFile);
        for (const TJoinCheck* Check : {&FromSet, &FromList}) {
            EXPECT_EQ(Check->Checks->ChecksumFile, Planned.ChecksumFile) << Row.Name;
            EXPECT_EQ(Check->Checks->Digests, Planned.Digests) << Row.Name;
        }
    }
}

// A piece in use is refused before anything is made: by the check, or, where the check leaves
// the opening to the join, by the join, which then keeps nothing and leaves the old output.
TEST(PieceSetsCheckJoinTest, APieceInUseIsRefusedWithNothingKept)
{
    for (const TInputOpens Opens : {TInputOpens::Now, TInputOpens::ByJoin}) {
        const TSetFixture Set;
        WriteFile(Set.Output(), "old");
        const std::vector<std::string> Before = ListDir(Set.Dir.Path());
        const parvane::fs::File InUse = parvane::fs::File::OpenRead(Set.Pieces[3]);
        TFileSplitter Joiner;
        Joiner.BufferSize = Buffer;
        Joiner.VerifyChecksums = true;
        Joiner.ChecksumFile = Set.ChecksumFile();
        EXPECT_EQ(MessageOf([&] {
                      Joiner.JoinCheck =
                          CheckJoin(Set.Output(), GatherPieceSet(Set.Pieces[0]), {}, Opens);
                      Joiner.Join(Set.Output(), Set.Pieces);
                  }),
                  "Cannot open file \"" + Set.Pieces[3] + "\". " + parvane::fs::InUseReason);
        EXPECT_EQ(Joiner.KeptPart, "");
        EXPECT_EQ(ListDir(Set.Dir.Path()), Before);
        EXPECT_EQ(ReadFile(Set.Output()), "old");
    }
}

// Any name at the output is an existing output, a link that leads nowhere included; a folder
// is not (creating the output there fails with the system's reason).
TEST(PieceSetsCheckJoinTest, AnyNameAtTheOutputIsAnExistingOutput)
{
    TTempDir Dir;
    WriteFile(Dir / "a", "a");
    WriteFile(Dir / "file", "old");
    MakeDirectory(Dir / "folder");
    const struct
    {
        std::string Output;
        bool Exists;
    } Cases[] = {
        {Dir / "new", false},    {Dir / "file", true},     {Dir / "folder", false},
#ifndef _WIN32
        {Dir / "symlink", true}, {Dir / "dangling", true},
#endif
    };
#ifndef _WIN32
    MakeSymlink(Dir / "file", Dir / "symlink");
    MakeSymlink(Dir / "nowhere", Dir / "dangling");
#endif
    for (const auto& Case : Cases)
        EXPECT_EQ(CheckJoin(Case.Output, {Dir / "a"}).OutputExists, Case.Exists) << Case.Output;
}

// A set may start at 000, as `split -d -a 3` numbers it: gathered whole from its first piece or
// any other, in order, and named without its number. A set of only a 000 piece is a set too.
TEST(PieceSetsGatherTest, ASetMayStartAtZero)
{
    TTempDir Dir;
    const std::vector<std::string> Pieces = {Dir / "data.000", Dir / "data.001", Dir / "data.002"};
    for (std::size_t I = 0; I < Pieces.size(); ++I)
        WriteFile(Pieces[I], PatternBytes(I < 2 ? 2000 : 1000, static_cast<unsigned>(I)));
    for (const std::string& From : Pieces)
        EXPECT_EQ(GatherPieceSet(From).Pieces, Pieces) << From;
    EXPECT_TRUE(IsFirstPiece(Pieces[0]));
    EXPECT_FALSE(IsFirstPiece(Pieces[1]));
    EXPECT_EQ(DefaultOutputName(Pieces[0]), "data");
    EXPECT_FALSE(FindSetProblem(Pieces, ""));
    const auto LeftOut = FindSetProblem({Pieces[1], Pieces[2]}, "");
    ASSERT_TRUE(LeftOut);
    EXPECT_EQ(LeftOut->File, Pieces[0]);

    WriteFile(Dir / "z.000", "only");
    EXPECT_EQ(GatherPieceSet(Dir / "z.000").Pieces, std::vector<std::string>{Dir / "z.000"});
    TFileSplitter Splitter;
    Splitter.VerifyChecksums = true;
    Splitter.Join(Dir / "z", GatherPieceSet(Dir / "z.000").Pieces);
    EXPECT_EQ(ReadFile(Dir / "z"), "only");
}

// Rows of checksum files as other tools write them: the name of the one piece they list, or
// the line the file is damaged at.
TEST(PieceSetsChecksumFileTest, ReadsEveryFormOfALineTheToolsWrite)
{
    TTempDir Dir;
    const std::string Digest = "0123456789abcdef0123456789abcdef";
    const std::string Upper = "0123456789ABCDEF0123456789ABCDEF";
    const struct
    {
        const char* Case;
        std::string Text;
        std::string Name; // empty: damaged
    } Rows[] = {
        {"two spaces", Digest + "  a.001\n", "a.001"},
        {"CRLF", Digest + "  a.001\r\n", "a.001"},
        {"the binary marker", Digest + " *a.001\n", "a.001"},
        {"upper-case hex", Upper + "  a.001\n", "a.001"},
        {"no end of line", Digest + "  a.001", "a.001"},
        {"blank lines around", "\n" + Digest + "  a.001\n\n", "a.001"},
        {"a space in the name", Digest + "  a b.001\n", "a b.001"},
        {"an escaped new line", "\\" + Digest + "  a\\nb.001\n", "a\nb.001"},
        {"an escaped backslash", "\\" + Digest + "  a\\\\b.001\n", "a\\b.001"},
        {"an escaped carriage return", "\\" + Digest + "  a\\rb.001\r\n", "a\rb.001"},
        {"a backslash unescaped", Digest + "  a\\b.001\n", "a\\b.001"},
        {"one space", Digest + " a.001\n", ""},
        {"a digit that is not hex", "g" + Digest.substr(1) + "  a.001\n", ""},
        {"a short digest", Digest.substr(1) + "  a.001\n", ""},
        {"an unknown escape", "\\" + Digest + "  a\\tb.001\n", ""},
        {"an escape cut off", "\\" + Digest + "  a.001\\\n", ""},
        {"a NUL in the name", Digest + "  a" + std::string(1, '\0') + "b.001\n", ""},
        {"a NUL in the digest", std::string(1, '\0') + Digest.substr(1) + "  a.001\n", ""},
    };
    const std::string Path = Dir / "sums.xxh128";
    for (const auto& Row : Rows) {
#ifdef _WIN32
        // A backslash separates folders there: such a name is no piece beside the file.
        if (Row.Name.find('\\') != std::string::npos)
            continue;
#endif
        WriteFile(Path, Row.Text);
        if (Row.Name.empty()) {
            EXPECT_EQ(MessageOf([&] { ReadChecksumFile(Path); }),
                      "Checksum file '" + Path +
                          "' is damaged: line 1 is not a checksum and a piece name.")
                << Row.Case;
            continue;
        }
        const auto Entries = ReadChecksumFile(Path);
        ASSERT_EQ(Entries.size(), 1u) << Row.Case;
        EXPECT_EQ(Entries[0].Name, Row.Name) << Row.Case;
        EXPECT_EQ(Entries[0].Digest, Digest) << Row.Case;
    }
}

// A checksum file that lists nothing is an error wherever it is read: never a success with
// nothing checked, never a crash. An empty one is what a split holds while it writes, so it
// says that the split did not finish.
TEST(PieceSetsChecksumFileTest, AChecksumFileThatListsNoPiecesIsAnError)
{
    for (const char* Text : {"", "\n\r\n\n"}) {
        const TSetFixture Set;
        WriteFile(Set.ChecksumFile(), Text);
        const std::string Message =
            *Text == '\0'
                ? "The pieces are not a whole set: an earlier split of 'holiday.mkv' did not finish."
                : "Checksum file '" + Set.ChecksumFile() + "' lists no pieces.";
        EXPECT_EQ(MessageOf([&] { VerifyChecksumFile(Set.ChecksumFile()); }), Message);
        EXPECT_EQ(MessageOf([&] { GatherPieceSet(Set.Pieces[0]); }), Message);
        EXPECT_EQ(MessageOf([&] { GatherPieceSet(Set.ChecksumFile()); }), Message);
        EXPECT_EQ(Set.Join(Set.Pieces), Message);
        EXPECT_FALSE(Exists(Set.Output()));
    }
}

// A checksum file of any name defines its set, and a join through it checks every piece
// against it.
TEST(PieceSetsChecksumFileTest, AChecksumFileOfAnyNameChecksItsSet)
{
    const TSetFixture Set;
    const std::string Renamed = Set.Dir / "CHECKSUMS.xxh128";
    WriteFile(Renamed, ReadFile(Set.ChecksumFile()));
    RemoveFiles({Set.ChecksumFile()});
    const TPieceSet Found = GatherPieceSet(Renamed);
    EXPECT_EQ(Found.Pieces, Set.Pieces);
    EXPECT_EQ(Found.ChecksumFile, Renamed);
    EXPECT_FALSE(CheckJoin(Set.Output(), Found.Pieces, Renamed).SetProblem);

    WriteAt(Set.Pieces[2], 10, static_cast<char>(~ReadAt(Set.Pieces[2], 10)));
    EXPECT_EQ(Set.Join(Found.Pieces, false, Renamed),
              "Piece 'holiday.mkv.003' is damaged: its checksum does not match 'CHECKSUMS.xxh128'.");
}

// Names holding a new line or a backslash are written escaped as the GNU tools write them,
// and read back to the same names; the real tool checks them where it reads that form.
TEST(PieceSetsChecksumFileTest, NamesWithNewLinesAndBackslashesGoThereAndBack)
{
#ifdef _WIN32
    GTEST_SKIP() << "File names there hold neither a new line nor a backslash.";
#endif
    TTempDir Dir;
    const std::string Path = Dir / "odd.xxh128";
    std::vector<TChecksumEntry> Entries = {
        {"", "plain.001"}, {"", "two\nlines.002"}, {"", "back\\slash.003"}};
    for (TChecksumEntry& Entry : Entries) {
        WriteFile(Dir / Entry.Name, Entry.Name);
        Entry.Digest = parvane::FileDigest(Dir / Entry.Name);
    }
    WriteChecksumFile(Path, Entries);
    const std::string Text = ReadFile(Path);
    EXPECT_EQ(Text.substr(0, Text.find('\n') + 1), Entries[0].Digest + "  plain.001\n");
    EXPECT_NE(Text.find("\\" + Entries[1].Digest + "  two\\nlines.002\n"), std::string::npos);
    const auto Read = ReadChecksumFile(Path);
    ASSERT_EQ(Read.size(), Entries.size());
    for (std::size_t I = 0; I < Read.size(); ++I) {
        EXPECT_EQ(Read[I].Name, Entries[I].Name);
        EXPECT_EQ(Read[I].Digest, Entries[I].Digest);
    }
    // Three sets' names in one file make it no set's checksum file; the pieces of one set
    // whose name holds both check.
    EXPECT_EQ(MessageOf([&] { VerifyChecksumFile(Path); }),
              "Checksum file '" + Path +
                  "' is not the checksum file of 'plain': it lists 'two\nlines.002'.");
    const std::string Odd = "two\nlines\\.bin";
    const std::string OddPath = Dir / (Odd + ".xxh128");
    std::vector<TChecksumEntry> OddSet = {{"", Odd + ".001"}, {"", Odd + ".002"}};
    for (TChecksumEntry& Entry : OddSet) {
        WriteFile(Dir / Entry.Name, Entry.Name);
        Entry.Digest = parvane::FileDigest(Dir / Entry.Name);
    }
    WriteChecksumFile(OddPath, OddSet);
    const auto Results = VerifyChecksumFile(OddPath);
    ASSERT_EQ(Results.size(), OddSet.size());
    for (const TPieceCheckResult& Result : Results)
        EXPECT_EQ(Result.Result, TPieceCheck::Ok) << Result.Name;
    if (const std::string Why = XxhsumUnavailable(true); !Why.empty())
        GTEST_SKIP() << "Not checked with the real tool: " << Why;
    EXPECT_TRUE(XxhsumChecks(Path));
    EXPECT_TRUE(XxhsumChecks(OddPath));
}

#ifndef _WIN32
// A listed piece that is a folder, a pipe or a device is never read (a pipe or a device might
// never end) and is told as what it is, not as missing.
TEST(PieceSetsVerifyTest, APieceThatIsNoRegularFileIsNeverRead)
{
    const TSetFixture Set;
    RemoveFiles({Set.Pieces[1], Set.Pieces[2], Set.Pieces[3]});
    MakeDirectory(Set.Pieces[1]);
    ASSERT_EQ(::mkfifo(Set.Pieces[2].c_str(), 0600), 0);
    MakeSymlink("/dev/zero", Set.Pieces[3]);
    const auto Results = VerifyChecksumFile(Set.ChecksumFile());
    ASSERT_EQ(Results.size(), 5u);
    const TPieceCheck Expected[] = {TPieceCheck::Ok, TPieceCheck::NotRegular, TPieceCheck::NotRegular,
                                    TPieceCheck::NotRegular, TPieceCheck::Ok};
    for (std::size_t I = 0; I < 5; ++I)
        EXPECT_EQ(Results[I].Result, Expected[I]) << Results[I].Name;
}
#endif

// The lines of a checksum file, each without its end of line.
std::vector<std::string> LinesOf(const std::string& Text)
{
    std::vector<std::string> Lines;
    for (std::size_t Start = 0; Start < Text.size();) {
        const std::size_t End = Text.find('\n', Start);
        Lines.push_back(Text.substr(Start, End - Start));
        Start = End + 1;
    }
    return Lines;
}

std::string Replaced(std::string Line, const std::string& From, const std::string& To)
{
    return Line.replace(Line.find(From), From.size(), To);
}

// Checksum files come from other people. One that leaves out a piece lying within the set,
// lists another set's pieces or names that are no pieces, or lists a piece twice is not the
// list of the set beside it: refused wherever it gives the set, naming the piece, before any
// piece is read (the second piece is damaged in those rows; an OK or a join would hide it).
// Listed in any order, the pieces still go by their numbers.
TEST(PieceSetsChecksumFileTest, AChecksumFileThatIsNotTheListOfItsSetIsRefused)
{
    using TLines = std::vector<std::string>;
    const struct
    {
        const char* Case;
        std::function<TLines(TLines)> Change; // of the five lines the split wrote
        std::string Message;                  // {dir} and {sums}; empty: the set checks and joins
        bool OwnFault = false;                // refused also for a join of the files as listed
        int Removed = -1;                     // the piece removed, if any
    } Rows[] = {
        {"a middle piece left out",
         [](TLines L) {
             L.erase(L.begin() + 1);
             return L;
         },
         "File '{dir}holiday.mkv.002' is not listed in 'holiday.mkv.xxh128'."},
        {"the first piece left out",
         [](TLines L) {
             L.erase(L.begin());
             return L;
         },
         "File '{dir}holiday.mkv.001' is not listed in 'holiday.mkv.xxh128'."},
        {"a piece left out that is not there either",
         [](TLines L) {
             L.erase(L.begin() + 2);
             return L;
         },
         "Piece 'holiday.mkv.003' is missing.", false, 2},
        {"another set's pieces",
         [](TLines L) {
             for (std::string& Line : L)
                 Line = Replaced(Line, "holiday.mkv", "other.bin");
             return L;
         },
         "Checksum file '{sums}' is not the checksum file of 'holiday.mkv': it lists 'other.bin.001'.",
         true},
        {"one line of another set",
         [](TLines L) {
             L[2] = Replaced(L[2], "holiday.mkv", "other.bin");
             return L;
         },
         "Checksum file '{sums}' is not the checksum file of 'holiday.mkv': it lists 'other.bin.003'.",
         true},
        {"a name that is no piece",
         [](TLines L) {
             L.push_back(L[0].substr(0, 34) + "notes.txt");
             return L;
         },
         "Checksum file '{sums}' is not the checksum file of 'holiday.mkv': it lists 'notes.txt'.",
         true},
        {"a piece of another width",
         [](TLines L) {
             L[4] = Replaced(L[4], ".005", ".0005");
             return L;
         },
         "Checksum file '{sums}' is not the checksum file of 'holiday.mkv': it lists "
         "'holiday.mkv.0005'.",
         true},
        {"a piece listed twice",
         [](TLines L) {
             L.push_back(L[1]);
             return L;
         },
         "Piece 'holiday.mkv.002' is listed twice.", true},
        {"a piece listed twice in a row",
         [](TLines L) {
             L.insert(L.begin() + 1, L[1]);
             return L;
         },
         "Piece 'holiday.mkv.002' is listed twice.", true},
        {"the pieces in reverse", [](TLines L) { return TLines(L.rbegin(), L.rend()); }, ""},
        {"two pieces swapped",
         [](TLines L) {
             std::swap(L[1], L[2]);
             return L;
         },
         ""},
    };
    for (const auto& Row : Rows) {
        SCOPED_TRACE(Row.Case);
        const TSetFixture Set;
        // Another set's pieces with the very bytes, which would check where they are listed.
        for (std::size_t I = 0; I < Set.Pieces.size(); ++I)
            WriteFile(Set.Dir / ("other.bin" + PieceExtension(static_cast<std::int32_t>(I + 1), 3)),
                      ReadFile(Set.Pieces[I]));
        std::string Text;
        for (const std::string& Line : Row.Change(LinesOf(ReadFile(Set.ChecksumFile()))))
            Text += Line + "\n";
        WriteFile(Set.ChecksumFile(), Text);
        std::vector<std::string> Pieces = Set.Pieces;
        if (Row.Removed >= 0) {
            RemoveFiles({Set.Pieces[static_cast<std::size_t>(Row.Removed)]});
            Pieces.erase(Pieces.begin() + Row.Removed);
        }
        if (!Row.Message.empty())
            WriteAt(Set.Pieces[1], 10, static_cast<char>(~ReadAt(Set.Pieces[1], 10)));
        const std::string Message =
            Fill(Row.Message,
                 {{"{dir}", Set.Dir.Path() + parvane::fs::PathDelim}, {"{sums}", Set.ChecksumFile()}});
        const std::string Raised = Message.empty() ? MessageOf([] {}) : Message;

        EXPECT_EQ(MessageOf([&] { GatherPieceSet(Set.Pieces[0]); }), Raised);
        EXPECT_EQ(MessageOf([&] { GatherPieceSet(Set.ChecksumFile()); }), Raised);
        EXPECT_EQ(MessageOf([&] { VerifyChecksumFile(Set.ChecksumFile()); }), Raised);
        EXPECT_EQ(Set.Join(Pieces), Message);
        if (Row.OwnFault) {
            EXPECT_EQ(Set.Join(Pieces, true), Message);
        }
        if (!Message.empty()) {
            EXPECT_FALSE(Exists(Set.Output()));
            continue;
        }
        EXPECT_EQ(GatherPieceSet(Set.ChecksumFile()).Pieces, Set.Pieces);
        EXPECT_EQ(ReadFile(Set.Output()), Set.Bytes);
        std::vector<std::string> Checked;
        for (const TPieceCheckResult& Result : VerifyChecksumFile(Set.ChecksumFile())) {
            EXPECT_EQ(Result.Result, TPieceCheck::Ok) << Result.Name;
            Checked.push_back(Set.Dir / Result.Name);
        }
        EXPECT_EQ(Checked, Set.Pieces);
    }
}

// A verify line shows a name as the checksum file lists it: escaped, after a backslash that
// starts the line, when it holds a backslash, a new line or a carriage return, so that no name
// makes a line of its own.
TEST(PieceSetsVerifyTest, ANameInAVerifyLineIsEscapedAsInTheChecksumFile)
{
    const struct
    {
        std::string Name;
        std::string Shown;
    } Rows[] = {
        {"holiday.mkv.001", "holiday.mkv.001"},
        {"a b.001", "a b.001"},
        {"x\nholiday.mkv.001: OK\ny.002", "\\x\\nholiday.mkv.001: OK\\ny.002"},
        {"back\\slash.001", "\\back\\\\slash.001"},
        {"a\\nb.001", "\\a\\\\nb.001"},
        {"cr\rholiday.mkv.001", "\\cr\\rholiday.mkv.001"},
    };
    for (const auto& Row : Rows)
        EXPECT_EQ(EscapedListName(Row.Name), Row.Shown) << Row.Name;
}

#ifndef _WIN32
// A checksum file that is a pipe or a device is never read, as a piece of that kind is not: a
// pipe would wait for a writer that may never come, and no stop is heard while it waits.
TEST(PieceSetsChecksumFileTest, AChecksumFileThatIsNoRegularFileIsNeverRead)
{
    // Should the pipe be read after all, a writer gives it the set's own list whenever a reader
    // has it open, so that the read ends and the test fails instead of waiting for ever.
    const auto PreviousHandler = std::signal(SIGPIPE, SIG_IGN);
    for (const bool Pipe : {true, false}) {
        SCOPED_TRACE(Pipe ? "a pipe" : "a device");
        const TSetFixture Set;
        const std::string Listed = ReadFile(Set.ChecksumFile());
        RemoveFiles({Set.ChecksumFile()});
        if (Pipe)
            ASSERT_EQ(::mkfifo(Set.ChecksumFile().c_str(), 0600), 0);
        else
            MakeSymlink("/dev/zero", Set.ChecksumFile());
        std::atomic<bool> Done{false};
        std::thread Writer([&] {
            while (Pipe && !Done) {
                const int Fd = ::open(Set.ChecksumFile().c_str(), O_WRONLY | O_NONBLOCK);
                if (Fd >= 0) {
                    (void)!::write(Fd, Listed.data(), Listed.size());
                    ::close(Fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        const std::string Message = "Checksum file '" + Set.ChecksumFile() + "' is not a regular file.";
        EXPECT_EQ(MessageOf([&] { VerifyChecksumFile(Set.ChecksumFile()); }), Message);
        EXPECT_EQ(MessageOf([&] { ReadChecksumFile(Set.ChecksumFile()); }), Message);
        EXPECT_EQ(MessageOf([&] { GatherPieceSet(Set.Pieces[0]); }), Message);
        EXPECT_EQ(Set.Join(Set.Pieces), Message);
        EXPECT_FALSE(Exists(Set.Output()));
        Done = true;
        Writer.join();
    }
    std::signal(SIGPIPE, PreviousHandler);
}
#endif

} // namespace
