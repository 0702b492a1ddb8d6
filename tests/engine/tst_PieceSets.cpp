// SPDX-License-Identifier: GPL-3.0-or-later
// A set of pieces as a whole: the checksum file a split writes, checking pieces while they are
// joined, gathering a set from one of its files, and the pieces an earlier split left behind.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "PieceSet.h"

using namespace parvane::test;

namespace {

constexpr std::int64_t Piece = 64 * 1024;
constexpr std::int32_t Buffer = 16 * 1024;
// Four full pieces and a short fifth.
constexpr std::int64_t InputSize = 4 * Piece + 1000;

struct TSetFixture
{
    TTempDir Dir;
    std::string Input = Dir / "holiday.mkv";
    std::string Bytes = PatternBytes(InputSize, 7);
    std::vector<std::string> Pieces;

    explicit TSetFixture(bool Checksums = true)
    {
        WriteFile(Input, Bytes);
        TFileSplitter Splitter;
        Splitter.FileName = Input;
        Splitter.PieceSize = Piece;
        Splitter.BufferSize = Buffer;
        Splitter.WriteChecksums = Checksums;
        Splitter.OnPiece = [this](TFileSplitter&, std::int32_t, std::int32_t,
                                  const std::string& Name) { Pieces.push_back(Name); };
        Splitter.Split();
    }

    std::string ChecksumFile() const { return Dir / "holiday.mkv.xxh128"; }
    std::string Output() const { return Dir / "joined.mkv"; }

    // Joins Files with verification on; the message it raised, or "" when it succeeded.
    std::string Join(const std::vector<std::string>& Files) const
    {
        TFileSplitter Splitter;
        Splitter.BufferSize = Buffer;
        Splitter.VerifyChecksums = true;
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
#ifndef _WIN32
    if (std::system("command -v xxhsum >/dev/null 2>&1") == 0) {
        const std::string Check = "cd '" + Set.Dir.Path() + "' && xxhsum -c holiday.mkv.xxh128 >/dev/null 2>&1";
        EXPECT_EQ(std::system(Check.c_str()), 0) << "xxhsum -c rejects the checksum file";
    }
#endif
    EXPECT_EQ(Set.Join(Set.Pieces), "");
    EXPECT_EQ(ReadFile(Set.Output()), Set.Bytes);
}

// A damaged piece, in the middle or at the end, stops the join naming it; never a success.
TEST_P(PieceSetsTest, ADamagedPieceStopsTheJoinNamingIt)
{
    struct TDamage
    {
        std::size_t Piece;
        bool Truncate;
    };
    for (const TDamage Damage : {TDamage{2, false}, TDamage{4, false}, TDamage{1, true}}) {
        const TSetFixture Set;
        const std::string& Victim = Set.Pieces[Damage.Piece];
        if (Damage.Truncate)
            WriteFile(Victim, ReadFile(Victim).substr(0, 100));
        else
            WriteAt(Victim, Piece / 2 % FileSize(Victim), static_cast<char>(~ReadAt(Victim, Piece / 2 % FileSize(Victim))));
        EXPECT_EQ(Set.Join(Set.Pieces),
                  "Piece '" + parvane::fs::ExtractFileName(Victim) +
                      "' is damaged: its checksum does not match 'holiday.mkv.xxh128'.")
            << Victim;
        // Nothing under the output's name; what is kept holds the pieces before the damaged
        // one and nothing after it.
        EXPECT_FALSE(Exists(Set.Output()));
        EXPECT_TRUE(ReadFile(Set.Output() + ".part") == Set.Bytes.substr(0, Damage.Piece * Piece))
            << Victim;
    }
}

INSTANTIATE_TEST_SUITE_P(BothCopyPaths, PieceSetsTest, testing::Bool(),
                         [](const auto& Info) { return CopyPathName(Info.param); });

// A list that leaves out a piece of the set, repeats one or reorders them is refused before
// the output is created. Files the checksum file does not name are joined unchecked.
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
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(Set.Join(Case.Files), Case.Message);
        EXPECT_FALSE(Exists(Set.Output()));
    }
    const std::string Extra = Set.Dir / "notes.txt";
    WriteFile(Extra, "notes");
    EXPECT_EQ(Set.Join({P[0], P[1], P[2], P[3], P[4], Extra}), "");
    EXPECT_EQ(ReadFile(Set.Output()), Set.Bytes + "notes");
}

// The checksum file is written only by a split that completes. One that stops leaves none of
// its own and keeps an earlier one, so that its remains refuse to join: against the earlier
// checksum file, or, with none, because of the piece it kept as ".part". A completed split
// without a checksum file removes the earlier one that its pieces made wrong.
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
    EXPECT_EQ(ListDir(Dir.Path()), (std::vector<std::string>{"a.bin", "a.bin.001", "a.bin.002.part"}));
    EXPECT_EQ(JoinMessage(), "Piece 'a.bin.002' is incomplete: a split that stopped left "
                             "'a.bin.002.part' beside the set.");

    // An earlier set of another file, with its checksum file: a split over it that stops
    // keeps that checksum file, which its new pieces do not match.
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
    EXPECT_EQ(JoinMessage(),
              "Piece 'a.bin.001' is damaged: its checksum does not match 'a.bin.xxh128'.");
    EXPECT_FALSE(Exists(Dir / "joined.bin"));

    EXPECT_EQ(SplitStoppingIn(0, false), "");
    EXPECT_FALSE(Exists(Checksums));
    EXPECT_EQ(ListDir(Dir.Path()), (std::vector<std::string>{"a.bin", "a.bin.001", "a.bin.002",
                                                             "a.bin.002.part", "a.bin.003",
                                                             "joined.bin.part"}));
}

// Gathering from the first piece or the checksum file finds the whole set in order; with the
// checksum file there, leftovers of an earlier split beside it are not taken.
TEST(PieceSetsGatherTest, GathersTheSetFromItsFirstPieceOrItsChecksumFile)
{
    const TSetFixture Set;
    WriteFile(Set.Dir / "holiday.mkv.006", "leftover of an earlier split");
    for (const std::string& From : {Set.Pieces[0], Set.ChecksumFile(), Set.Pieces[3]}) {
        const TPieceSet Found = GatherPieceSet(From);
        EXPECT_EQ(Found.Pieces, Set.Pieces) << From;
        EXPECT_EQ(Found.ChecksumFile, Set.ChecksumFile()) << From;
    }

    const TSetFixture Plain(false);
    const TPieceSet Found = GatherPieceSet(Plain.Pieces[0]);
    EXPECT_EQ(Found.Pieces, Plain.Pieces);
    EXPECT_EQ(Found.ChecksumFile, "");
}

TEST(PieceSetsGatherTest, AGapOrAMissingListedPieceIsNamed)
{
    const TSetFixture Plain(false);
    RemoveFiles({Plain.Pieces[2]});
    EXPECT_EQ(MessageOf([&] { GatherPieceSet(Plain.Pieces[0]); }), "Piece 'holiday.mkv.003' is missing.");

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

// The check before a join creates anything: a missing file with the usual message, and a file
// that is no regular file. A split refuses such a file too, before opening it.
TEST(PieceSetsJoinInputsTest, MissingOrIrregularInputsAreFoundBeforeTheJoin)
{
    TTempDir Dir;
    WriteFile(Dir / "a", "a");
    EXPECT_EQ(MessageOf([&] { CheckJoinInputs({Dir / "a", Dir / "b"}); }),
              "Input file '" + Dir / "b" + "' does not exist.");
    EXPECT_EQ(MessageOf([&] { CheckJoinInputs({Dir / "a"}); }), MessageOf([] {}));
#ifndef _WIN32
    EXPECT_EQ(MessageOf([&] { CheckJoinInputs({Dir / "a", "/dev/null"}); }),
              "Input file '/dev/null' is not a regular file.");
    TFileSplitter Splitter;
    Splitter.FileName = "/dev/zero";
    EXPECT_EQ(MessageOf([&] { Splitter.Split(); }),
              "Input file '/dev/zero' is not a regular file, so it cannot be split.");
#endif
}

} // namespace
