// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery data: its layout, repairs from the data a split writes, and the same files as the
// PAR2 tool `par2` reads and writes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "FileSplitter.h"
#include "Messages.h"
#include "PieceSet.h"
#include "Recovery.h"
#include "SizeTexts.h"

#ifdef PARVANE_HAVE_RECOVERY
#include "Galois16.h"
#include "RecoveryWriter.h"
#include "SliceWriter.h"
#endif

using namespace parvane::test;

namespace {

#ifdef PARVANE_HAVE_RECOVERY

#endif

bool HavePar2()
{
    return std::system("par2 --version >/dev/null 2>&1") == 0;
}

int RunQuietly(const std::string& Command)
{
    return std::system((Command + " >/dev/null 2>&1").c_str());
}

std::string Quoted(const std::string& Path)
{
    return "'" + Path + "'";
}

struct TSplitSet
{
    std::string Input;
    std::string Original;
    std::vector<std::string> Pieces;
};

constexpr std::int64_t SetSize = 5 * 40'000 + 12'345;

// Splits 5 pieces of PieceSize bytes (about 40,000) and a short sixth into Dir, with Percent %
// recovery data.
TSplitSet SplitWithRecovery(const TTempDir& Dir, int Percent, bool KernelCopy = true,
                            std::int64_t PieceSize = 40'000)
{
    TKernelCopyScope Copy(KernelCopy);
    TSplitSet Set{Dir / "data.bin", PatternBytes(SetSize, 3), {}};
    WriteFile(Set.Input, Set.Original);
    TFileSplitter Splitter;
    Splitter.FileName = Set.Input;
    Splitter.PieceSize = PieceSize;
    Splitter.BufferSize = 7'000;
    Splitter.WriteChecksums = true;
    Splitter.RecoveryPercent = Percent;
    Splitter.Split();
    for (int Number = 1; Number <= 6; ++Number)
        Set.Pieces.push_back(Dir / ("data.bin.00" + std::to_string(Number)));
    return Set;
}

std::string Joined(const std::vector<std::string>& Pieces)
{
    std::string Bytes;
    for (const std::string& Piece : Pieces)
        Bytes += ReadFile(Piece);
    return Bytes;
}

void Damage(const std::string& Path, std::int64_t Offset)
{
    WriteAt(Path, Offset, static_cast<char>(ReadAt(Path, Offset) ^ 0x5A));
}

// The copy path, and the piece size: a multiple of 4, and one that is not, whose slices are
// padded past the piece's end.
class RecoveryTest : public testing::TestWithParam<std::tuple<bool, std::int64_t>>
{
protected:
    TSplitSet Split(const TTempDir& Dir, int Percent) const
    {
        return SplitWithRecovery(Dir, Percent, std::get<0>(GetParam()), std::get<1>(GetParam()));
    }

    void SetUp() override
    {
        if (!parvane::RecoveryAvailable())
            GTEST_SKIP() << "this build has no recovery data";
    }
};

// The layout: the files named as other PAR2 tools name them, each within a piece, and the
// summary's count of pieces.
TEST_P(RecoveryTest, SplitWritesTheIndexAndVolumes)
{
    TTempDir Dir;
    Split(Dir, 50);
    EXPECT_EQ((std::vector<std::string>{"data.bin", "data.bin.001", "data.bin.002", "data.bin.003",
                                        "data.bin.004", "data.bin.005", "data.bin.006", "data.bin.par2",
                                        "data.bin.vol0+1.par2", "data.bin.vol1+1.par2",
                                        "data.bin.vol2+1.par2", "data.bin.vol3+1.par2",
                                        "data.bin.xxh128"}),
              ListDir(Dir.Path()));
    // 50 % of 6 pieces: each piece two slices, a volume one of them, 2 whole pieces.
    const std::int64_t PieceSize = std::get<1>(GetParam());
    const parvane::TRecoveryPlan Plan = parvane::PlanRecovery("data.bin", SetSize, PieceSize, {50, 0});
    EXPECT_EQ(0, Plan.SliceSize % 4);
    EXPECT_EQ(4, Plan.RecoverySlices);
    EXPECT_EQ(2, Plan.WholePieces);
    std::int64_t Bytes = 0;
    for (const std::string& Name : ListDir(Dir.Path()))
        if (Name.ends_with(".par2")) {
            EXPECT_LE(FileSize(Dir / Name), PieceSize) << Name;
            Bytes += FileSize(Dir / Name);
        }
    EXPECT_EQ(Plan.Bytes, Bytes);
    EXPECT_EQ("Recovery data: 42 %, 87.1 KB: any 2 pieces can be rebuilt",
              parvane::RecoverySummaryText(parvane::RecoveryPlanText(Plan, true, PlainNumberStyle()))
                  .English());
    // 10 % holds no whole piece: the pieces are cut into slices, as many as the share holds.
    const parvane::TRecoveryPlan Small = parvane::PlanRecovery("data.bin", SetSize, PieceSize, {10, 0});
    EXPECT_EQ(0, Small.SliceSize % 4);
    EXPECT_EQ(4, Small.PieceSlices);
    EXPECT_EQ(1, Small.RecoverySlices);
    EXPECT_EQ(0, Small.WholePieces);
    EXPECT_LE(Small.Bytes, SetSize / 10);
}

// A missing piece and a damaged one are rebuilt in place; the set then checks whole.
TEST_P(RecoveryTest, RepairRebuildsMissingAndDamagedPieces)
{
    TTempDir Dir;
    const TSplitSet Set = Split(Dir, 50);
    std::remove(Set.Pieces[1].c_str());
    Damage(Set.Pieces[3], 123);
    TFileSplitter Splitter;
    const parvane::TRecoveryStatus Status = Splitter.CheckRecovery(Set.Pieces[0]);
    EXPECT_TRUE(Status.Repairable());
    // The index names the whole set, the missing piece too, from any file of it.
    EXPECT_EQ(Set.Pieces, parvane::RecoveryPieces(Set.Pieces[1]));
    EXPECT_EQ(Set.Pieces, parvane::RecoveryPieces(Dir / "data.bin.xxh128"));
    EXPECT_EQ((std::vector<std::string>{Set.Pieces[1], Set.Pieces[3]}), Status.DamagedPieces());
    EXPECT_EQ(parvane::TPieceState::Missing, Status.Pieces[1].State);
    EXPECT_EQ(parvane::TPieceState::Damaged, Status.Pieces[3].State);

    EXPECT_EQ((std::vector<std::string>{Set.Pieces[1], Set.Pieces[3]}),
              Splitter.Repair(Dir / "data.bin.par2"));
    EXPECT_EQ(Set.Original, Joined(Set.Pieces));
    EXPECT_FALSE(Splitter.CheckRecovery(Dir / "data.bin.xxh128").Damaged());
    for (const auto& Result : VerifyChecksumFile(Dir / "data.bin.xxh128"))
        EXPECT_EQ(TPieceCheck::Ok, Result.Result) << Result.Name;
}

// Too few recovery slices: the message names both counts and nothing changes.
TEST_P(RecoveryTest, TooLittleRecoveryDataChangesNothing)
{
    TTempDir Dir;
    const TSplitSet Set = Split(Dir, 10);
    std::remove(Set.Pieces[0].c_str());
    Damage(Set.Pieces[2], 5);
    const std::vector<std::string> Before = ListDir(Dir.Path());
    const std::string Third = ReadFile(Set.Pieces[2]);
    TFileSplitter Splitter;
    EXPECT_FALSE(Splitter.CheckRecovery(Set.Pieces[1]).Repairable());
    EXPECT_EQ(parvane::NotEnoughRecoveryMessage(5, 1).English(),
              MessageOf([&] { Splitter.Repair(Set.Pieces[1]); }));
    EXPECT_EQ("Not enough recovery data to repair the set: 5 damaged or missing slices, "
              "3 recovery slices. Nothing was changed.",
              parvane::NotEnoughRecoveryMessage(5, 3).English());
    EXPECT_EQ(Before, ListDir(Dir.Path()));
    EXPECT_EQ(Third, ReadFile(Set.Pieces[2]));
}

// A split that is cancelled leaves no .par2 file under its name; a later split without
// recovery data removes what an earlier one wrote, which no longer fits its pieces.
TEST_P(RecoveryTest, NoRecoveryFileOutlivesItsPieces)
{
    TTempDir Dir;
    WriteFile(Dir / "data.bin", PatternBytes(100'000));
    TFileSplitter Splitter;
    TEventLog Log;
    Log.CancelOnFirstProgress = true;
    Log.Attach(Splitter);
    Splitter.FileName = Dir / "data.bin";
    Splitter.PieceSize = 40'000;
    Splitter.RecoveryPercent = 20;
    Splitter.Split();
    EXPECT_TRUE(Splitter.WasCancelled());
    for (const std::string& Name : ListDir(Dir.Path()))
        EXPECT_EQ(std::string::npos, Name.find(".par2")) << Name;

    Split(Dir, 20);
    TFileSplitter Plain;
    Plain.FileName = Dir / "data.bin";
    Plain.PieceSize = 40'000;
    Plain.Split();
    EXPECT_TRUE(parvane::FindRecoveryFiles(Dir / "data.bin.001").empty());
    EXPECT_TRUE(parvane::RecoveryPieces(Dir / "data.bin.001").empty());
}

// The same files as the PAR2 tool: it verifies and repairs a set Parvane split, and Parvane
// repairs a set whose recovery files it made.
TEST_P(RecoveryTest, InteroperatesWithPar2)
{
    if (!HavePar2())
        GTEST_SKIP() << "par2 is not installed";
    TTempDir Dir;
    const TSplitSet Set = Split(Dir, 50);
    const std::string Index = Quoted(Dir / "data.bin.par2");
    EXPECT_EQ(0, RunQuietly("par2 verify -q " + Index));
    std::remove(Set.Pieces[4].c_str());
    Damage(Set.Pieces[0], 39'999);
    EXPECT_EQ(0, RunQuietly("par2 repair -q " + Index));
    EXPECT_EQ(Set.Original, Joined(Set.Pieces));

    TTempDir Other;
    const TSplitSet Theirs = Split(Other, 0);
    std::string Command = "cd " + Quoted(Other.Path()) + " && par2 create -q -s8000 -c12 data.bin.par2";
    for (int Number = 1; Number <= 6; ++Number)
        Command += " data.bin.00" + std::to_string(Number);
    ASSERT_EQ(0, RunQuietly(Command));
    std::remove(Theirs.Pieces[5].c_str());
    Damage(Theirs.Pieces[2], 17);
    TFileSplitter Splitter;
    EXPECT_EQ((std::vector<std::string>{Theirs.Pieces[2], Theirs.Pieces[5]}),
              Splitter.Repair(Theirs.Pieces[0]));
    EXPECT_EQ(Theirs.Original, Joined(Theirs.Pieces));
}

struct TNameRow
{
    const char* Case;
    std::string Name;
    std::u16string Name16;
};

// How many times Part occurs in Bytes.
std::size_t Occurrences(const std::string& Bytes, const std::string& Part)
{
    std::size_t Count = 0;
    for (std::size_t At = Bytes.find(Part); At != std::string::npos; At = Bytes.find(Part, At + 1))
        ++Count;
    return Count;
}

// Names that are not plain ASCII go into every .par2 file of the set in Unicode as well, one
// packet per piece, which `par2` takes beside the description packets: it verifies and repairs
// the set, and so does Parvane. A plain ASCII name gets no such packet.
TEST(RecoveryNames, UnicodeNamesThroughPar2AndRepair)
{
    if (!parvane::RecoveryAvailable())
        GTEST_SKIP() << "this build has no recovery data";
    if (!HavePar2())
        GTEST_SKIP() << "par2 is not installed";
    const TNameRow Rows[] = {{"Persian", "\u0641\u06cc\u0644\u0645.mkv",
                              u"\u0641\u06cc\u0644\u0645.mkv"},
                             {"Umlaut", "M\u00fcll.bin", u"M\u00fcll.bin"},
                             {"Ascii", "data.bin", u"data.bin"}};
    for (const TNameRow& Row : Rows) {
        SCOPED_TRACE(Row.Case);
        TTempDir Dir;
        const std::string Original = PatternBytes(SetSize, 4);
        const std::string Input = Dir / Row.Name;
        WriteFile(Input, Original);
        TFileSplitter Splitter;
        Splitter.FileName = Input;
        Splitter.PieceSize = 40'000;
        Splitter.WriteChecksums = true;
        Splitter.RecoveryPieces = 2;
        Splitter.Split();
        std::remove(Input.c_str());
        std::vector<std::string> Pieces;
        for (int Number = 1; Number <= 6; ++Number)
            Pieces.push_back(Input + ".00" + std::to_string(Number));

        const bool Ascii = std::string(Row.Case) == "Ascii";
        const std::vector<std::string> Par2Files = parvane::FindRecoveryFiles(Pieces[0]);
        ASSERT_GE(Par2Files.size(), 2u);
        for (const std::string& Par2 : Par2Files) {
            // Every file of the set fits where a piece fits, its Unicode names counted.
            EXPECT_LE(FileSize(Par2), 40'000) << Par2;
            const std::string Bytes = ReadFile(Par2);
            EXPECT_EQ(Ascii ? 0u : 6u, Occurrences(Bytes, std::string("PAR 2.0\0UniFileN", 16))) << Par2;
            for (int Number = 1; Number <= 6 && !Ascii; ++Number) {
                std::string Name16;
                for (const char16_t Unit : Row.Name16 + u".00" + static_cast<char16_t>(u'0' + Number))
                    Name16 += {static_cast<char>(Unit & 0xFF), static_cast<char>(Unit >> 8)};
                EXPECT_EQ(1u, Occurrences(Bytes, Name16)) << Par2 << " piece " << Number;
            }
        }
        const std::string Index = Quoted(Dir / (Row.Name + ".par2"));
        EXPECT_EQ(0, RunQuietly("par2 verify -q " + Index));
        std::remove(Pieces[4].c_str());
        Damage(Pieces[0], 123);
        EXPECT_EQ(0, RunQuietly("par2 repair -q " + Index));
        EXPECT_EQ(Original, Joined(Pieces));

        std::remove(Pieces[2].c_str());
        Damage(Pieces[5], 7);
        EXPECT_EQ((std::vector<std::string>{Pieces[2], Pieces[5]}), TFileSplitter().Repair(Pieces[0]));
        EXPECT_EQ(Original, Joined(Pieces));
        EXPECT_EQ(0, RunQuietly("par2 verify -q " + Index));
    }
}

// A split's recovery data for given pieces and shares or counts, its files as they lie on disk:
// none larger than a piece, all of them together within the share asked, and as many pieces
// as it says rebuilt when that many are lost, by Parvane and, for some rows, by `par2`.
struct TFitCase
{
    const char* Name;
    std::int64_t FileSize;
    std::int64_t PieceSize;
    parvane::TRecoveryAsk Ask;
    std::int32_t WholePieces; // what the plan promises
    bool ThroughPar2;
};

class RecoveryFitTest : public testing::TestWithParam<TFitCase>
{
protected:
    void SetUp() override
    {
        if (!parvane::RecoveryAvailable())
            GTEST_SKIP() << "this build has no recovery data";
    }
};

TEST_P(RecoveryFitTest, VolumesFitTheShareHoldsAndTheLostPiecesComeBack)
{
    const TFitCase& Case = GetParam();
    if (Case.ThroughPar2 && !HavePar2())
        GTEST_SKIP() << "par2 is not installed";
    TTempDir Dir;
    const std::string Original = PatternBytes(Case.FileSize, 7);
    WriteFile(Dir / "fit.bin", Original);
    TFileSplitter Splitter;
    Splitter.FileName = Dir / "fit.bin";
    Splitter.PieceSize = Case.PieceSize;
    Splitter.RecoveryPercent = Case.Ask.Percent;
    Splitter.RecoveryPieces = Case.Ask.Pieces;
    Splitter.Split();
    const parvane::TRecoveryPlan& Plan = Splitter.RecoveryPlan;
    EXPECT_EQ(Case.WholePieces, Plan.WholePieces);

    std::int64_t Bytes = 0;
    std::vector<std::string> Pieces;
    for (const std::string& Name : ListDir(Dir.Path())) {
        if (Name.ends_with(".par2")) {
            EXPECT_LE(FileSize(Dir / Name), Case.PieceSize) << Name;
            Bytes += FileSize(Dir / Name);
        } else if (Name != "fit.bin")
            Pieces.push_back(Dir / Name);
    }
    EXPECT_EQ(Plan.Bytes, Bytes);
    if (Case.Ask.Percent > 0) {
        EXPECT_LE(Bytes * 100, Case.FileSize * Case.Ask.Percent);
    }

    // The whole pieces it promises, the first and the last among them.
    std::vector<std::string> Lost;
    for (std::int32_t I = 0; I < Plan.WholePieces; ++I)
        Lost.push_back(
            Pieces[static_cast<std::size_t>(I == 0 ? 0 : static_cast<std::int32_t>(Pieces.size()) - I)]);
    for (const std::string& Piece : Lost)
        std::remove(Piece.c_str());
    if (Case.ThroughPar2) {
        const std::string Index = Quoted(Dir / "fit.bin.par2");
        EXPECT_EQ(0, RunQuietly("par2 repair -q " + Index));
        EXPECT_EQ(0, RunQuietly("par2 verify -q " + Index));
    } else if (!Lost.empty()) {
        TFileSplitter Repairer;
        EXPECT_EQ(Lost.size(), Repairer.Repair(Dir / "fit.bin.par2").size());
    }
    EXPECT_EQ(Original, Joined(Pieces));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RecoveryFitTest,
    testing::Values(TFitCase{"SixPiecesHalf", 212'345, 40'000, {50, 0}, 2, true},
                    TFitCase{"SixPiecesTwoAsked", 212'345, 40'001, {0, 2}, 2, true},
                    TFitCase{"TenPiecesAFifth", 1'000'000, 100'000, {20, 0}, 1, false},
                    TFitCase{"TenPiecesAQuarter", 1'000'000, 100'000, {25, 0}, 2, false},
                    TFitCase{"TenPiecesLessThanOne", 1'000'000, 100'000, {10, 0}, 0, false},
                    TFitCase{"EightPiecesThreeAsked", 777'777, 100'000, {0, 3}, 3, true},
                    TFitCase{"SmallPiecesMoreSlices", 300'000, 20'000, {30, 0}, 3, false},
                    TFitCase{"AllPiecesAsked", 212'345, 40'000, {0, 9}, 6, false}),
    [](const testing::TestParamInfo<TFitCase>& Info) { return std::string(Info.param.Name); });

// Without the checksum file every piece is checked by its slices, read a MiB at a time: slices
// of several MiB, a missing piece and one damaged in a slice's last MiB, rebuilt.
TEST(RecoveryLargeSlices, RepairWithoutTheChecksumFileReadsSlicesOfSeveralChunks)
{
    if (!parvane::RecoveryAvailable())
        GTEST_SKIP() << "this build has no recovery data";
    TTempDir Dir;
    constexpr std::int64_t Piece = (3 << 20) + 4;
    const std::string Original = PatternBytes(4 * Piece + 100'000, 9);
    WriteFile(Dir / "big.bin", Original);
    TFileSplitter Splitter;
    Splitter.FileName = Dir / "big.bin";
    Splitter.PieceSize = Piece;
    Splitter.WriteChecksums = true;
    Splitter.RecoveryPercent = 40;
    Splitter.Split();
    std::vector<std::string> Pieces;
    for (int Number = 1; Number <= 5; ++Number)
        Pieces.push_back(Dir / ("big.bin.00" + std::to_string(Number)));
    std::remove((Dir / "big.bin.xxh128").c_str());
    std::remove(Pieces[1].c_str());
    Damage(Pieces[3], (5 << 19) + 7);
    EXPECT_EQ((std::vector<std::string>{Pieces[1], Pieces[3]}), Splitter.Repair(Dir / "big.bin.par2"));
    EXPECT_EQ(Original, Joined(Pieces));
}

INSTANTIATE_TEST_SUITE_P(CopyPathsAndPieces, RecoveryTest,
                         testing::Combine(testing::Bool(),
                                          testing::Values(std::int64_t{40'000}, std::int64_t{40'001})),
                         [](const testing::TestParamInfo<RecoveryTest::ParamType>& Info) {
                             return CopyPathName(std::get<0>(Info.param)) + "_Pieces" +
                                    std::to_string(std::get<1>(Info.param));
                         });

// ---- Recovery data within a memory budget ----

struct TBandCase
{
    const char* Name;
    std::int64_t PieceSize;
    int Percent;
    std::int64_t Memory;
    std::vector<int> Removed;                          // pieces, from 0
    std::vector<std::pair<int, std::int64_t>> Damaged; // piece, offset
};

class RecoveryInBands : public testing::TestWithParam<TBandCase>
{
protected:
    void SetUp() override
    {
        if (!parvane::RecoveryAvailable())
            GTEST_SKIP() << "this build has no recovery data";
    }
};

// Recovery slices that a small budget holds less than a third of: the split adds them up a
// band at a time, in passes over the input after the pieces, and writes the very files a
// split that holds them whole writes; the PAR2 tool verifies and repairs them; and Parvane's
// repair under the same budget rebuilds the pieces a band at a time.
TEST_P(RecoveryInBands, SplitAndRepairInSeveralPasses)
{
    const TBandCase& Case = GetParam();
    TTempDir Dir(ScratchBase(200 << 20));
    const std::string Original = PatternBytes(5 * Case.PieceSize + 1'234'567, 9);
    const auto SplitWith = [&](const std::string& Folder, std::int64_t Memory) {
        MakeDirectory(Folder);
        WriteFile(Folder + "/data.bin", Original);
        TFileSplitter Splitter;
        Splitter.FileName = Folder + "/data.bin";
        Splitter.PieceSize = Case.PieceSize;
        Splitter.RecoveryPercent = Case.Percent;
        Splitter.RecoveryMemory = Memory;
        Splitter.Split();
        return Splitter.RecoveryPlan;
    };
    const parvane::TRecoveryPlan Plan = SplitWith(Dir / "whole", 1 << 30);
    SplitWith(Dir / "bands", Case.Memory);
    ASSERT_GT(std::int64_t{Plan.RecoverySlices} * Plan.SliceSize, 3 * Case.Memory);
    const std::vector<std::string> Files = ListDir(Dir / "whole");
    ASSERT_EQ(Files, ListDir(Dir / "bands"));
    for (const std::string& Name : Files) {
        EXPECT_TRUE(ReadFile(Dir / ("whole/" + Name)) == ReadFile(Dir / ("bands/" + Name))) << Name;
    }

    const std::string Index = Dir / "bands/data.bin.par2";
    std::vector<std::string> Pieces;
    for (int Number = 1; Number <= 6; ++Number)
        Pieces.push_back(Dir / ("bands/data.bin.00" + std::to_string(Number)));
    const auto Spoil = [&] {
        std::vector<std::string> Spoilt;
        for (const int Piece : Case.Removed) {
            std::remove(Pieces[static_cast<std::size_t>(Piece)].c_str());
            Spoilt.push_back(Pieces[static_cast<std::size_t>(Piece)]);
        }
        for (const auto& [Piece, Offset] : Case.Damaged) {
            Damage(Pieces[static_cast<std::size_t>(Piece)], Offset);
            Spoilt.push_back(Pieces[static_cast<std::size_t>(Piece)]);
        }
        std::sort(Spoilt.begin(), Spoilt.end());
        return Spoilt;
    };
    if (HavePar2()) {
        EXPECT_EQ(0, RunQuietly("par2 verify -q " + Quoted(Index)));
    }

    TFileSplitter Splitter;
    Splitter.RecoveryMemory = Case.Memory;
    int PiecesRead = 0;
    Splitter.OnPiece = [&](TFileSplitter&, std::int32_t, std::int32_t, const std::string&) {
        ++PiecesRead;
    };
    const std::vector<std::string> Spoilt = Spoil();
    EXPECT_EQ(Spoilt, Splitter.Repair(Index));
    EXPECT_EQ(Original, Joined(Pieces));
    // The check reads the pieces once, the repair in three passes or more.
    EXPECT_GE(PiecesRead, 6 * 4);
    EXPECT_FALSE(Splitter.CheckRecovery(Index).Damaged());

    if (!HavePar2())
        return;
    Spoil();
    EXPECT_EQ(0, RunQuietly("par2 repair -q " + Quoted(Index)));
    EXPECT_EQ(Original, Joined(Pieces));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RecoveryInBands,
    testing::Values(
        // Each piece one slice of 4 MiB, three recovery slices, a budget of 1 MiB.
        TBandCase{"OneSliceAPiece", 4 << 20, 40, 1 << 20, {1}, {{3, 3'000'000}}},
        // Pieces of four slices of 1 MiB, three recovery slices, a budget of 256 KiB.
        TBandCase{"SeveralSlicesAPiece", 4 << 20, 10, 256 << 10, {}, {{0, 100}, {4, 1'000'000}}},
        // An odd piece size, a budget that is no multiple of the field's alignment.
        TBandCase{"OddSizes", (3 << 20) + 1, 50, 1'000'003, {0}, {{5, 1'234'566}}}),
    [](const testing::TestParamInfo<TBandCase>& Info) { return std::string(Info.param.Name); });

// ---- The repair on one processor and on all ----

struct TThreadCase
{
    const char* Name;
    bool KeepChecksums;                                // the set's checksum file stays
    std::int64_t Memory;                               // 0: the default budget
    std::vector<int> Removed;                          // pieces, from 0
    std::vector<std::pair<int, std::int64_t>> Damaged; // piece, offset
    bool DamagedVolume = false;                        // a byte of the first volume's recovery slice
};

class RecoveryOnThreads : public testing::TestWithParam<TThreadCase>
{
protected:
    void SetUp() override
    {
        if (!parvane::RecoveryAvailable())
            GTEST_SKIP() << "this build has no recovery data";
    }
};

// Runs Body on a thread held to Count processors, so that the workers it starts are held there
// too and the engine sees that many (on Linux; elsewhere on a thread of its own).
void OnProcessors([[maybe_unused]] int Count, const std::function<void()>& Body)
{
    std::exception_ptr Failure;
    std::thread Runner([&] {
#ifdef __linux__
        cpu_set_t Allowed;
        CPU_ZERO(&Allowed);
        if (::sched_getaffinity(0, sizeof Allowed, &Allowed) == 0) {
            cpu_set_t Some;
            CPU_ZERO(&Some);
            int Taken = 0;
            for (std::size_t Cpu = 0; Cpu < CPU_SETSIZE && Taken < Count; ++Cpu)
                if (CPU_ISSET(Cpu, &Allowed)) {
                    CPU_SET(Cpu, &Some);
                    ++Taken;
                }
            ::sched_setaffinity(0, sizeof Some, &Some);
        }
#endif
        try {
            Body();
        } catch (...) {
            Failure = std::current_exception();
        }
    });
    Runner.join();
    if (Failure)
        std::rethrow_exception(Failure);
}

void OnOneProcessor(const std::function<void()>& Body)
{
    OnProcessors(1, Body);
}

// The workers share out every slice's bytes among themselves: on one processor and on all, the
// same pieces come back whole, the damaged ones among them. A damaged piece whose digest the
// checksum file refuses lends only the slices that match their checksums; had the damaged
// bytes gone into the sums, the rebuilt pieces would not match the recovery data; so too a
// damaged recovery slice.
TEST_P(RecoveryOnThreads, OneProcessorAndAllRebuildTheSame)
{
    const TThreadCase& Case = GetParam();
    for (const bool One : {true, false}) {
        TTempDir Dir;
        const TSplitSet Set = SplitWithRecovery(Dir, 60);
        if (!Case.KeepChecksums)
            std::remove((Dir / "data.bin.xxh128").c_str());
        std::vector<std::string> Spoilt;
        for (const int Piece : Case.Removed) {
            std::remove(Set.Pieces[static_cast<std::size_t>(Piece)].c_str());
            Spoilt.push_back(Set.Pieces[static_cast<std::size_t>(Piece)]);
        }
        for (const auto& [Piece, Offset] : Case.Damaged) {
            Damage(Set.Pieces[static_cast<std::size_t>(Piece)], Offset);
            Spoilt.push_back(Set.Pieces[static_cast<std::size_t>(Piece)]);
        }
        std::sort(Spoilt.begin(), Spoilt.end());
        if (Case.DamagedVolume) {
            const std::vector<std::string> Files = ListDir(Dir.Path());
            const auto Volume = std::find_if(Files.begin(), Files.end(), [](const std::string& Name) {
                return Name.find(".vol") != std::string::npos;
            });
            ASSERT_NE(Files.end(), Volume);
            Damage(Dir / *Volume, 200);
        }
        std::vector<std::string> Rebuilt;
        const auto Repair = [&] {
            TFileSplitter Splitter;
            Splitter.RecoveryMemory = Case.Memory;
            Rebuilt = Splitter.Repair(Dir / "data.bin.par2");
        };
        if (One)
            OnOneProcessor(Repair);
        else
            Repair();
        EXPECT_EQ(Spoilt, Rebuilt) << (One ? "one processor" : "all");
        EXPECT_EQ(Set.Original, Joined(Set.Pieces)) << (One ? "one processor" : "all");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RecoveryOnThreads,
    testing::Values(TThreadCase{"MissingPiece", true, 0, {1}, {}},
                    TThreadCase{"MissingAndDamagedListed", true, 0, {1}, {{3, 123}, {4, 39'999}}},
                    TThreadCase{"DamagedWithoutChecksumFile", false, 0, {}, {{0, 5}, {5, 12'000}}},
                    TThreadCase{"ShortLastPieceMissingInBands", true, 32 << 10, {5}, {{2, 20'001}}},
                    TThreadCase{"SeveralInBands", false, 64 << 10, {0, 4}, {{2, 7}}},
                    // The volume's other packets are still found, and its slice left out.
                    TThreadCase{"DamagedVolume", true, 0, {2}, {{3, 9}}, true}),
    [](const testing::TestParamInfo<TThreadCase>& Info) { return std::string(Info.param.Name); });

// ---- The split's recovery data on one processor and on several ----

struct TPartsCase
{
    const char* Name;
    std::int64_t PieceSize;
    int Pieces; // the last one short
    int Percent;
};

class RecoveryWriterParts : public testing::TestWithParam<TPartsCase>
{
protected:
    void SetUp() override
    {
        if (!parvane::RecoveryAvailable())
            GTEST_SKIP() << "this build has no recovery data";
    }
};

// The writer runs a part for each processor up to four, which share the pieces out and hand
// each other pieces half read: whatever their count and however the pieces fell to them, the
// .par2 files are the same bytes as one part writes, for counts of pieces that groups of
// pieces fill and that they do not, and the checksum file is the same as without them.
TEST_P(RecoveryWriterParts, OneToFourProcessorsWriteTheSameFiles)
{
    const TPartsCase& Case = GetParam();
    const std::string Original =
        PatternBytes(Case.PieceSize * (Case.Pieces - 1) + Case.PieceSize / 3, 9);
    // The checksum file, whose digests the parts take from their reads, is that of a split
    // without recovery data.
    std::string Checksums;
    {
        TTempDir Dir;
        WriteFile(Dir / "data.bin", Original);
        TFileSplitter Splitter;
        Splitter.FileName = Dir / "data.bin";
        Splitter.PieceSize = Case.PieceSize;
        Splitter.WriteChecksums = true;
        Splitter.Split();
        Checksums = ReadFile(Dir / "data.bin.xxh128");
        ASSERT_FALSE(Checksums.empty());
    }
    std::vector<std::pair<std::string, std::string>> First;
    for (const int Processors : {1, 2, 3, 4}) {
        if (Processors > static_cast<int>(std::thread::hardware_concurrency()))
            break;
        TTempDir Dir;
        WriteFile(Dir / "data.bin", Original);
        OnProcessors(Processors, [&] {
            TFileSplitter Splitter;
            Splitter.FileName = Dir / "data.bin";
            Splitter.PieceSize = Case.PieceSize;
            Splitter.RecoveryPercent = Case.Percent;
            Splitter.WriteChecksums = true;
            Splitter.Split();
        });
        std::vector<std::pair<std::string, std::string>> Files;
        for (const std::string& Name : ListDir(Dir.Path()))
            if (Name.size() > 5 && Name.substr(Name.size() - 5) == ".par2")
                Files.emplace_back(Name, ReadFile(Dir / Name));
        std::sort(Files.begin(), Files.end());
        ASSERT_GE(Files.size(), 2u) << Processors << " processors";
        EXPECT_EQ(ReadFile(Dir / "data.bin.xxh128"), Checksums) << Processors << " processors";
        if (First.empty())
            First = Files;
        else
            EXPECT_TRUE(First == Files) << Processors << " processors";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RecoveryWriterParts,
    testing::Values(TPartsCase{"TwentyOneSmallPieces", 40'000, 21, 20},
                    TPartsCase{"NinePiecesOfSeveralChunks", (1 << 20) + 4'000, 9, 30},
                    TPartsCase{"FewerPiecesThanParts", 300'000, 3, 70},
                    TPartsCase{"OddPieceSize", 333'333, 7, 40}),
    [](const testing::TestParamInfo<TPartsCase>& Info) { return std::string(Info.param.Name); });

} // namespace
