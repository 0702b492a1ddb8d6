// SPDX-License-Identifier: GPL-3.0-or-later
// A split or a join that stopped goes on where it stopped (Resume): it ends as an uninterrupted
// run would, byte for byte and name for name, and what it left is taken only where it checks.

#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "EngineTestSupport.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "Resume.h"
#include "SpaceCheck.h"

namespace fs = parvane::fs;
using namespace parvane::test;

namespace {

constexpr std::int64_t InputSize = 36864;
constexpr std::int64_t PieceSize = 8192; // five pieces, the last one of half the size
constexpr std::int32_t BufferSize = 1024;

enum class TOperation { Split, Join };
// Where the first run stops: inside the third piece; at the end of the second, before the
// third begins; inside the third, then once more while the resumed run checks what is kept;
// killed outright inside the third; failed at a third piece damaged then, mended since (a join
// against its checksum file).
enum class TStop { InPiece, BetweenPieces, DuringCheck, Killed, Failed };

struct TCase
{
    const char* Name;
    TOperation Operation;
    TStop Stop;
    // With the checksum file (and, for a split, the .sha256, join scripts and recovery data).
    bool Checksums;
    // A byte of what was kept is changed before the resume, in the first or the second piece;
    // -1 for none.
    std::int64_t Damage;
};

void PrintTo(const TCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

std::uint64_t Inode(const std::string& Path)
{
    struct stat Status
    {
    };
    return ::stat(Path.c_str(), &Status) == 0 ? Status.st_ino : 0;
}

class ResumeTest : public testing::TestWithParam<TCase>
{
protected:
    void SetUp() override
    {
        const std::string Probe = Dir / "probe";
        WriteFile(Probe, "x");
        if (::setxattr(Probe.c_str(), "user.parvane.probe", "1", 1, 0) != 0)
            GTEST_SKIP() << "the temporary folder's file system keeps no extended attributes";
        fs::RemoveFile(Probe);
        MakeDirectory(Dir / "in");
        MakeDirectory(Dir / "ref");
        MakeDirectory(Dir / "out");
        WriteFile(Input, PatternBytes(InputSize, 7));
        // The uninterrupted split: the reference of a resumed split and the pieces of a join.
        TFileSplitter Whole;
        Configure(Whole, Dir / "ref");
        Whole.Split();
        for (std::int32_t Number = 1; Number <= 5; ++Number)
            Pieces.push_back(Dir / ("ref/big.bin.00" + std::to_string(Number)));
    }

    void Configure(TFileSplitter& Splitter, const std::string& OutputDir) const
    {
        Splitter.FileName = Input;
        Splitter.PieceSize = PieceSize;
        Splitter.BufferSize = BufferSize;
        Splitter.SetOutputDir(OutputDir);
        Splitter.WriteChecksums = GetParam().Checksums;
        Splitter.WriteSha256 = GetParam().Checksums;
        Splitter.WriteJoinScripts = GetParam().Checksums;
        Splitter.RecoveryPercent = GetParam().Checksums ? 40 : 0;
        Splitter.VerifyChecksums = true;
    }

    // One run of the operation into out/; Hook hears every piece and progress event.
    void Run(bool Resume, const std::function<void(TFileSplitter&, std::int32_t, std::uint16_t)>& Hook)
    {
        TFileSplitter Splitter;
        Configure(Splitter, Dir / "out");
        Splitter.Resume = Resume;
        std::int32_t Piece = 0;
        Splitter.OnPiece = [&](TFileSplitter&, std::int32_t Number, std::int32_t, const std::string&) {
            Piece = Number;
        };
        Splitter.OnProgress = [&](TFileSplitter& Sender, std::uint16_t Percent) {
            if (Hook)
                Hook(Sender, Piece, Percent);
        };
        if (GetParam().Operation == TOperation::Split)
            Splitter.Split();
        else
            Splitter.Join(Output, Pieces);
    }

    // The first run, stopped as the case says.
    void Interrupt()
    {
        const auto InThird = [](TFileSplitter& Sender, std::int32_t Piece, std::uint16_t Percent) {
            if (Piece == 3 && Percent >= 50)
                Sender.Cancelled = true;
        };
        switch (GetParam().Stop) {
        case TStop::InPiece:
        case TStop::DuringCheck:
            Run(false, InThird);
            break;
        case TStop::BetweenPieces:
            Run(false, [](TFileSplitter& Sender, std::int32_t Piece, std::uint16_t Percent) {
                if (Piece == 2 && Percent == 100)
                    Sender.Cancelled = true;
            });
            break;
        case TStop::Killed: {
            const std::string Report = RunInChild([&] {
                ::alarm(60);
                Run(false, [](TFileSplitter&, std::int32_t Piece, std::uint16_t Percent) {
                    if (Piece == 3 && Percent >= 50)
                        ::raise(SIGKILL);
                });
                return std::string("not killed");
            });
            ASSERT_NE(Report.find("status 9]"), std::string::npos) << Report;
            break;
        }
        case TStop::Failed: {
            const std::string Third = ReadFile(Pieces[2]);
            WriteAt(Pieces[2], 100, static_cast<char>(Third[100] ^ 1));
            EXPECT_THROW(Run(false, {}), EPieceError);
            EXPECT_EQ(FileSize(parvane::KeptJoinPart(Output)), 2 * PieceSize);
            WriteFile(Pieces[2], Third);
            break;
        }
        }
        if (GetParam().Stop == TStop::DuringCheck)
            Run(true,
                [](TFileSplitter& Sender, std::int32_t, std::uint16_t) { Sender.Cancelled = true; });
    }

    // Where the damaged byte of a case lies in what the first run kept.
    std::string DamagedFile() const
    {
        if (GetParam().Operation == TOperation::Join)
            return parvane::KeptJoinPart(Output);
        return Dir / (GetParam().Damage < PieceSize ? "out/big.bin.001" : "out/big.bin.002");
    }

    TTempDir Dir;
    const std::string Input = Dir / "in/big.bin";
    const std::string Output = Dir / "out/kb.bin";
    std::vector<std::string> Pieces;
};

TEST_P(ResumeTest, EndsAsAnUninterruptedRunAndTrustsNothingThatDoesNotCheck)
{
    const TCase& Case = GetParam();
    Interrupt();
    if (Case.Damage >= 0) {
        const std::string Damaged = DamagedFile();
        ASSERT_FALSE(Damaged.empty());
        const std::int64_t At = Case.Operation == TOperation::Join ? Case.Damage
                                                                   : Case.Damage % PieceSize;
        WriteAt(Damaged, At, static_cast<char>(ReadAt(Damaged, At) ^ 0x5A));
    }
    const std::uint64_t FirstPiece = Inode(Dir / "out/big.bin.001");
    const std::string Part = Case.Operation == TOperation::Join ? parvane::KeptJoinPart(Output) : "";
    const std::uint64_t PartInode = Part.empty() ? 0 : Inode(Part);
    Run(true, {});

    if (Case.Operation == TOperation::Join) {
        EXPECT_EQ(ListDir(Dir / "out"), std::vector<std::string>{"kb.bin"});
        EXPECT_EQ(ReadFile(Output), ReadFile(Input));
        // Written on in the part it kept, which took the output's name without its mark.
        if (!Part.empty()) {
            EXPECT_EQ(Inode(Output), PartInode);
        }
        EXPECT_EQ(fs::KeptMark(Output), "");
        return;
    }
    const std::vector<std::string> Names = ListDir(Dir / "out");
    ASSERT_EQ(Names, ListDir(Dir / "ref"));
    for (const std::string& Name : Names)
        EXPECT_EQ(ReadFile(Dir / ("out/" + Name)), ReadFile(Dir / ("ref/" + Name))) << Name;
    // A whole piece that checked was left as it was; one that did not was written again.
    if (Case.Damage < 0) {
        EXPECT_EQ(Inode(Dir / "out/big.bin.001"), FirstPiece);
    } else if (Case.Damage < PieceSize) {
        EXPECT_NE(Inode(Dir / "out/big.bin.001"), FirstPiece);
    }
}

constexpr TCase Cases[] = {
    {"SplitInPiece", TOperation::Split, TStop::InPiece, true, -1},
    {"SplitInPiecePlain", TOperation::Split, TStop::InPiece, false, -1},
    {"SplitBetweenPieces", TOperation::Split, TStop::BetweenPieces, true, -1},
    {"SplitDuringCheck", TOperation::Split, TStop::DuringCheck, true, -1},
    {"SplitKilled", TOperation::Split, TStop::Killed, true, -1},
    {"SplitFirstPieceDamaged", TOperation::Split, TStop::InPiece, true, 10},
    {"SplitSecondPieceDamaged", TOperation::Split, TStop::InPiece, false, PieceSize + 500},
    {"JoinInPiece", TOperation::Join, TStop::InPiece, true, -1},
    {"JoinInPiecePlain", TOperation::Join, TStop::InPiece, false, -1},
    {"JoinBetweenPieces", TOperation::Join, TStop::BetweenPieces, true, -1},
    {"JoinDuringCheck", TOperation::Join, TStop::DuringCheck, false, -1},
    {"JoinKilled", TOperation::Join, TStop::Killed, true, -1},
    {"JoinFailed", TOperation::Join, TStop::Failed, true, -1},
    {"JoinFirstPieceDamaged", TOperation::Join, TStop::InPiece, true, 10},
    {"JoinFirstPieceDamagedPlain", TOperation::Join, TStop::InPiece, false, 10},
    {"JoinSecondPieceDamagedPlain", TOperation::Join, TStop::BetweenPieces, false, PieceSize + 500},
};

INSTANTIATE_TEST_SUITE_P(Stops, ResumeTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// A resumed join takes what its kept part holds as far as it checks: against the checksum file
// the kept bytes of a piece changed on disk since still check, and go into the output as they
// were; without one they are compared with the piece and copied again, as it now is.
TEST(Resume, JoinTakesKeptBytesAsFarAsTheyCheck)
{
    struct TRow
    {
        bool Checksums;
        std::int32_t ResumesAt; // the piece the kept part stops in
        bool TakesKeptBytes;
    };
    for (const TRow Row : {TRow{true, 2, true}, TRow{false, 3, false}}) {
        SCOPED_TRACE(Row.Checksums ? "with a checksum file" : "without a checksum file");
        TTempDir Dir;
        const std::string Probe = Dir / "probe";
        WriteFile(Probe, "x");
        if (::setxattr(Probe.c_str(), "user.parvane.probe", "1", 1, 0) != 0)
            GTEST_SKIP() << "the temporary folder's file system keeps no extended attributes";
        const std::string Bytes = PatternBytes(InputSize, 3);
        WriteFile(Dir / "big.bin", Bytes);
        TFileSplitter Split;
        Split.FileName = Dir / "big.bin";
        Split.PieceSize = PieceSize;
        Split.WriteChecksums = Row.Checksums;
        Split.Split();
        std::vector<std::string> Pieces;
        for (std::int32_t Number = 1; Number <= 5; ++Number)
            Pieces.push_back(Dir / ("big.bin.00" + std::to_string(Number)));
        MakeDirectory(Dir / "out");
        const std::string Output = Dir / "out/kb.bin";

        TFileSplitter First;
        First.BufferSize = BufferSize;
        First.VerifyChecksums = true;
        First.OnProgress = [](TFileSplitter& Sender, std::uint16_t) {
            if (Sender.BytesDone() > 2 * PieceSize + 100)
                Sender.Cancelled = true;
        };
        First.Join(Output, Pieces);
        ASSERT_EQ(First.KeptPart, Output + ".part");
        const std::optional<parvane::TResumePoint> Point = parvane::JoinResumePoint(Output, Pieces);
        ASSERT_TRUE(Point);
        EXPECT_EQ(Point->Piece, Row.ResumesAt);
        EXPECT_EQ(Point->Count, 5);

        WriteAt(Pieces[0], 5, static_cast<char>(ReadAt(Pieces[0], 5) ^ 1));
        TFileSplitter Resumed;
        Resumed.BufferSize = BufferSize;
        Resumed.VerifyChecksums = true;
        Resumed.Resume = true;
        Resumed.Join(Output, Pieces);
        std::string Changed = Bytes;
        Changed[5] = static_cast<char>(Changed[5] ^ 1);
        EXPECT_EQ(ReadFile(Output), Row.TakesKeptBytes ? Bytes : Changed);
        EXPECT_EQ(ListDir(Dir / "out"), std::vector<std::string>{"kb.bin"});
    }
}

// A resumed join goes on in its kept part whatever it meets: stopped again while it writes, it
// keeps there what has checked by then (an input's digest is settled as the next one is
// copied), and goes on from there next time; a file at the
// output's name is replaced by the part, which takes its permission bits. The room it needs is
// what is still to write.
TEST(Resume, JoinWritesOnInItsKeptPart)
{
    enum class TThen { StoppedAgain, Replacing };
    for (const TThen Then : {TThen::StoppedAgain, TThen::Replacing}) {
        SCOPED_TRACE(Then == TThen::StoppedAgain ? "stopped again" : "replacing a file");
        TTempDir Dir;
        const std::string Probe = Dir / "probe";
        WriteFile(Probe, "x");
        if (::setxattr(Probe.c_str(), "user.parvane.probe", "1", 1, 0) != 0)
            GTEST_SKIP() << "the temporary folder's file system keeps no extended attributes";
        const std::string Bytes = PatternBytes(InputSize, 5);
        WriteFile(Dir / "big.bin", Bytes);
        TFileSplitter Split;
        Split.FileName = Dir / "big.bin";
        Split.PieceSize = PieceSize;
        Split.WriteChecksums = true;
        Split.Split();
        std::vector<std::string> Pieces;
        for (std::int32_t Number = 1; Number <= 5; ++Number)
            Pieces.push_back(Dir / ("big.bin.00" + std::to_string(Number)));
        MakeDirectory(Dir / "out");
        const std::string Output = Dir / "out/kb.bin";
        const std::string Part = Output + ".part";
        const auto Join = [&](bool Resume, std::int64_t StopAfter) {
            TFileSplitter Joiner;
            Joiner.BufferSize = BufferSize;
            Joiner.VerifyChecksums = true;
            Joiner.Resume = Resume;
            Joiner.OnProgress = [StopAfter](TFileSplitter& Sender, std::uint16_t) {
                if (StopAfter > 0 && Sender.BytesDone() > StopAfter)
                    Sender.Cancelled = true;
            };
            Joiner.Join(Output, Pieces);
            return Joiner.KeptPart;
        };
        ASSERT_EQ(Join(false, 2 * PieceSize + 100), Part);
        const std::uint64_t PartInode = Inode(Part);
        const std::int64_t Checked = FileSize(Part);
        EXPECT_EQ(Checked, PieceSize);
        // What the part holds needs no room again; where nothing is cloned the rest does.
        const std::int64_t Fresh = parvane::JoinSpaceNeed(Output, Pieces).Needed;
        if (Fresh == InputSize) {
            EXPECT_EQ(parvane::JoinSpaceNeed(Output, Pieces, nullptr, true).Needed,
                      InputSize - PieceSize);
        }
        if (Then == TThen::StoppedAgain) {
            ASSERT_EQ(Join(true, 4 * PieceSize + 100), Part);
            EXPECT_EQ(ListDir(Dir / "out"), std::vector<std::string>{"kb.bin.part"});
            EXPECT_EQ(Inode(Part), PartInode);
            EXPECT_EQ(FileSize(Part), 3 * PieceSize);
            EXPECT_TRUE(ReadFile(Part) == Bytes.substr(0, 3 * PieceSize));
            EXPECT_NE(fs::KeptMark(Part), "");
        } else {
            WriteFile(Output, "an older file");
            ASSERT_EQ(::chmod(Output.c_str(), 0604), 0);
        }
        EXPECT_EQ(Join(true, 0), "");
        EXPECT_EQ(ListDir(Dir / "out"), std::vector<std::string>{"kb.bin"});
        EXPECT_TRUE(ReadFile(Output) == Bytes);
        EXPECT_EQ(Inode(Output), PartInode);
        EXPECT_EQ(fs::KeptMark(Output), "");
        if (Then == TThen::Replacing) {
            struct stat Status
            {
            };
            ASSERT_EQ(::stat(Output.c_str(), &Status), 0);
            EXPECT_EQ(Status.st_mode & 07777, 0604u);
        }
    }
}

// A reopened part that cannot take the output's name (another file took it meanwhile) stays
// where it is, bytes and mark, for the next try; so does one that is only closed.
TEST(Resume, KeptPartOutlivesAnOutputThatTakesNoName)
{
    for (const bool Commits : {true, false}) {
        SCOPED_TRACE(Commits ? "name taken" : "closed");
        TTempDir Dir;
        const std::string Target = Dir / "kb.bin";
        const std::string Part = Target + ".part";
        WriteFile(Part, "kept bytes");
        if (::setxattr(Part.c_str(), "user.parvane.part", "join", 4, 0) != 0)
            GTEST_SKIP() << "the temporary folder's file system keeps no extended attributes";
        fs::File Output = fs::File::ReopenKept(Part, Target);
        Output.Seek(4);
        Output.Write(" more", 5);
        if (Commits) {
            WriteFile(Target, "somebody else's");
            EXPECT_THROW(Output.Commit(), fs::EFCreateError);
            EXPECT_EQ(Output.Keep("join"), Part);
        } else {
            Output.Close();
        }
        EXPECT_EQ(ReadFile(Part), "kept mores");
        EXPECT_EQ(fs::KeptMark(Part), "join");
        if (Commits) {
            EXPECT_EQ(ReadFile(Target), "somebody else's");
        }
    }
}

} // namespace
