// SPDX-License-Identifier: GPL-3.0-or-later
// The join that mends its set: a damaged or missing piece turns to the recovery data, a refusal
// of the join itself never does.
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "JoinWithRepair.h"
#include "Messages.h"
#include "PieceSet.h"
#include "Recovery.h"

using namespace parvane::test;

namespace {

constexpr std::int64_t SetSize = 4 * 3'000 + 1'234;

// A split of data.bin into five pieces with a checksum file and 40 % recovery data (any two
// pieces can be rebuilt); the input itself is gone, as at a recipient's.
struct TSetWithRecovery
{
    TTempDir Dir;
    std::string Original = PatternBytes(SetSize, 5);
    std::vector<std::string> Pieces;
    std::string Output = Dir / "data.bin";

    TSetWithRecovery()
    {
        WriteFile(Output, Original);
        TFileSplitter Splitter;
        Splitter.FileName = Output;
        Splitter.PieceSize = 3'000;
        Splitter.WriteChecksums = true;
        Splitter.RecoveryPieces = 1;
        Splitter.Split();
        std::remove(Output.c_str());
        for (int Number = 1; Number <= 5; ++Number)
            Pieces.push_back(Dir / ("data.bin.00" + std::to_string(Number)));
    }
    void Damage(std::size_t Piece) const
    {
        WriteAt(Pieces[Piece], 100, static_cast<char>(ReadAt(Pieces[Piece], 100) ^ 0x5A));
    }
    std::string ChecksumFile() const { return Dir / "data.bin.xxh128"; }
};

// The join the front ends run: checked against the checksum file.
void CheckedJoin(TFileSplitter& Splitter, const std::string& Output,
                 const std::vector<std::string>& Files, const std::string& ChecksumFile)
{
    Splitter.VerifyChecksums = true;
    Splitter.ChecksumFile = ChecksumFile;
    Splitter.Join(Output, Files);
}

class JoinWithRepairTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!parvane::RecoveryAvailable())
            GTEST_SKIP() << "this build has no recovery data";
    }

    // Runs the rule with Join, mending by the engine's repair and counting the mendings.
    std::string RunRule(TFileSplitter& Splitter, const std::function<void()>& Join)
    {
        return MessageOf([&] {
            parvane::JoinWithRepair(Splitter, Set.Pieces[0],
                                    {Join, [&] {
                                         ++Mendings;
                                         return !Splitter.Repair(Set.Pieces[0]).empty();
                                     }});
        });
    }

    TSetWithRecovery Set;
    int Mendings = 0;
};

struct TRefusalRow
{
    const char* Name;
    // An older file has the output's name.
    bool OutputThere;
    // Refuses the join of the set, whose third piece is damaged.
    std::function<void(TFileSplitter&, const TSetWithRecovery&)> Join;
    std::function<std::string(const TSetWithRecovery&)> Message;
};

void PrintTo(const TRefusalRow& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

class JoinRefusalTest : public JoinWithRepairTest, public testing::WithParamInterface<TRefusalRow>
{
};

// A join refused for what it was asked to do fails at once with its own reason: the set's
// damaged piece stays as it is, and the recovery data is not turned to.
TEST_P(JoinRefusalTest, NeverTurnsToTheRecoveryData)
{
    Set.Damage(2);
    if (GetParam().OutputThere)
        WriteFile(Set.Output, "older");
    const std::string Damaged = ReadFile(Set.Pieces[2]);
    const std::vector<std::string> Before = ListDir(Set.Dir.Path());
    TFileSplitter Splitter;
    EXPECT_EQ(GetParam().Message(Set), RunRule(Splitter, [&] { GetParam().Join(Splitter, Set); }));
    EXPECT_EQ(0, Mendings);
    EXPECT_EQ(Damaged, ReadFile(Set.Pieces[2]));
    // Nothing else changed, but for what a join that ran kept of its output.
    std::vector<std::string> After = ListDir(Set.Dir.Path());
    std::erase(After, "data.bin.part");
    EXPECT_EQ(Before, After);
}

std::vector<std::string> LeftOut(const TSetWithRecovery& Set)
{
    return {Set.Pieces[0], Set.Pieces[2], Set.Pieces[3], Set.Pieces[4]};
}

INSTANTIATE_TEST_SUITE_P(
    JoinWithRepair, JoinRefusalTest,
    testing::Values(
        // As the front ends refuse it: the command line without --force, the window when the
        // user keeps the file.
        TRefusalRow{"OutputExists", true,
                    [](TFileSplitter&, const TSetWithRecovery& Set) {
                        if (CheckJoin(Set.Output, Set.Pieces, Set.ChecksumFile()).OutputExists)
                            throw EFileError("already exists");
                    },
                    [](const TSetWithRecovery&) { return std::string("already exists"); }},
        TRefusalRow{"OutputIsAPiece", false,
                    [](TFileSplitter& Splitter, const TSetWithRecovery& Set) {
                        CheckedJoin(Splitter, Set.Pieces[4], Set.Pieces, Set.ChecksumFile());
                    },
                    [](const TSetWithRecovery& Set) {
                        return parvane::SameFileMessage(Set.Pieces[4], Set.Pieces[4]).English();
                    }},
        TRefusalRow{"NotItsSet", false,
                    [](TFileSplitter& Splitter, const TSetWithRecovery& Set) {
                        CheckedJoin(Splitter, Set.Output, LeftOut(Set), Set.ChecksumFile());
                    },
                    [](const TSetWithRecovery& Set) {
                        return FindSetProblem(LeftOut(Set), Set.ChecksumFile())->Message.English();
                    }},
        TRefusalRow{"ListJoinedAsItIs", false,
                    [](TFileSplitter& Splitter, const TSetWithRecovery& Set) {
                        Splitter.JoinAsListed = true;
                        CheckedJoin(Splitter, Set.Output, Set.Pieces, Set.ChecksumFile());
                    },
                    [](const TSetWithRecovery&) {
                        return parvane::DamagedPieceMessage("data.bin.003", "data.bin.xxh128").English();
                    }}),
    [](const testing::TestParamInfo<TRefusalRow>& Info) { return std::string(Info.param.Name); });

// A damaged piece or a missing one (as the check before the join meets it) is rebuilt, the join
// runs again and its output is whole; what the failed join kept is gone.
TEST_F(JoinWithRepairTest, MendsADamagedOrMissingPieceAndJoinsAgain)
{
    for (const bool Missing : {false, true}) {
        SCOPED_TRACE(Missing ? "missing" : "damaged");
        if (Missing)
            std::remove(Set.Pieces[1].c_str());
        else
            Set.Damage(3);
        Mendings = 0;
        TFileSplitter Splitter;
        int Joins = 0;
        const std::string Message = RunRule(Splitter, [&] {
            ++Joins;
            (void)CheckJoin(Set.Output, Set.Pieces, Set.ChecksumFile());
            CheckedJoin(Splitter, Set.Output, Set.Pieces, Set.ChecksumFile());
        });
        EXPECT_EQ("(returned normally)", Message);
        EXPECT_EQ(1, Mendings);
        EXPECT_EQ(2, Joins);
        EXPECT_EQ(Set.Original, ReadFile(Set.Output));
        EXPECT_EQ("", Splitter.KeptPart);
        EXPECT_FALSE(Exists(Set.Output + ".part"));
        std::remove(Set.Output.c_str());
    }
}

// When the set stays as it is (too little recovery data, or the user declines), the join's own
// failure stands, with what it kept still named.
TEST_F(JoinWithRepairTest, TheJoinsFailureStandsWhenTheSetIsNotMended)
{
    Set.Damage(3);
    TFileSplitter Splitter;
    const std::string Message = MessageOf([&] {
        parvane::JoinWithRepair(
            Splitter, Set.Pieces[0],
            {[&] { CheckedJoin(Splitter, Set.Output, Set.Pieces, Set.ChecksumFile()); },
             [&] {
                 ++Mendings;
                 (void)Splitter.CheckRecovery(Set.Pieces[0]); // clears KeptPart
                 return false;
             }});
    });
    EXPECT_EQ(parvane::DamagedPieceMessage("data.bin.004", "data.bin.xxh128").English(), Message);
    EXPECT_EQ(1, Mendings);
    EXPECT_EQ(Set.Output + ".part", Splitter.KeptPart);
    EXPECT_EQ(Set.Original.substr(0, 9'000), ReadFile(Splitter.KeptPart));
}

// Every file of Dir with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& Dir)
{
    std::map<std::string, std::string> Files;
    for (const std::string& Name : ListDir(Dir))
        Files[Name] = ReadFile(Dir + "/" + Name);
    return Files;
}

// How the set's folder is kept from being written.
enum class TKeptBy { Request, ReadOnlyMount, NoPermission };

struct TBesideRow
{
    const char* Name;
    TKeptBy KeptBy;
    bool Missing = false;     // the third piece is missing rather than damaged
    bool ChecksumFile = true; // without it, only the recovery data's MD5s check the rebuild
    bool Unnamed = true;      // scratch files as the system's unnamed files, or hidden ones
};

void PrintTo(const TBesideRow& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

class JoinBesideOutputTest : public JoinWithRepairTest, public testing::WithParamInterface<TBesideRow>
{
};

// A join whose set may not be written into (read-only mount, no permission) or is to stay as it
// is rebuilds the damaged or missing piece into scratch files beside the output: the joined file
// is whole and checked, the set's folder byte for byte as it was, and no scratch file stays.
TEST_P(JoinBesideOutputTest, RebuildsIntoTheJoinedFileOnly)
{
    const TBesideRow& Row = GetParam();
#ifdef _WIN32
    if (Row.KeptBy != TKeptBy::Request)
        GTEST_SKIP() << "made with POSIX mounts and permissions";
    const bool Root = false;
#else
    const bool Root = ::geteuid() == 0;
#endif
    if (Row.KeptBy == TKeptBy::ReadOnlyMount && !Root)
        GTEST_SKIP() << "a bind mount needs root";
    if (Row.KeptBy == TKeptBy::NoPermission && Root)
        GTEST_SKIP() << "root writes whatever the permission says";
    const bool WasUnnamed = parvane::fs::UnnamedTemporariesEnabled();
    parvane::fs::SetUnnamedTemporariesEnabled(Row.Unnamed);
    struct TReset
    {
        bool Unnamed;
        ~TReset() { parvane::fs::SetUnnamedTemporariesEnabled(Unnamed); }
    } const Reset{WasUnnamed};
    if (Row.Missing)
        std::remove(Set.Pieces[2].c_str());
    else
        Set.Damage(2);
    if (!Row.ChecksumFile)
        std::remove(Set.ChecksumFile().c_str());
    const std::map<std::string, std::string> Before = Snapshot(Set.Dir.Path());
    TTempDir Mounted;
    TTempDir Out;
    const std::string Output = Out / "data.bin";
    // The set as the join sees it: through the read-only mount, or where it is.
    const std::string Dir = Row.KeptBy == TKeptBy::ReadOnlyMount ? Mounted.Path() : Set.Dir.Path();
    std::vector<std::string> Pieces;
    for (const std::string& Piece : Set.Pieces)
        Pieces.push_back(Dir + "/" + Piece.substr(Piece.rfind('/') + 1));

    const auto RunJoin = [&] {
        TFileSplitter Splitter;
        parvane::JoinWithRepair(Splitter, Pieces[0],
                                {[&] {
                                     // As the front ends do: the check before the join meets a missing piece.
                                     const std::string Checksums =
                                         Row.ChecksumFile ? Dir + "/data.bin.xxh128" : std::string();
                                     (void)CheckJoin(Output, Pieces, Checksums,
                                                     parvane::RebuiltStandIns(Splitter));
                                     CheckedJoin(Splitter, Output, Pieces, Checksums);
                                 },
                                 [&] {
                                     ++Mendings;
                                     return !Splitter.Repair(Pieces[0]).empty();
                                 },
                                 [&] { return Output; }, Row.KeptBy != TKeptBy::Request});
    };
#ifndef _WIN32
    if (Row.KeptBy == TKeptBy::ReadOnlyMount) {
        // In a child with mounts of its own, so that none outlives the case.
        const pid_t Child = ::fork();
        ASSERT_GE(Child, 0);
        if (Child == 0) {
            int Status = 2;
            if (::unshare(CLONE_NEWNS) == 0 &&
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                ::mount(Set.Dir.Path().c_str(), Mounted.Path().c_str(), nullptr, MS_BIND, nullptr) ==
                    0 &&
                ::mount(nullptr, Mounted.Path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                        nullptr) == 0) {
                Status = 3;
                try {
                    RunJoin();
                    Status = Mendings == 1 ? 0 : 4;
                } catch (const std::exception& Error) {
                    std::fprintf(stderr, "join failed: %s\n", Error.what());
                }
            }
            std::fflush(stderr);
            ::_exit(Status);
        }
        int Status = 0;
        ASSERT_EQ(Child, ::waitpid(Child, &Status, 0));
        ASSERT_TRUE(WIFEXITED(Status));
        if (WEXITSTATUS(Status) == 2)
            GTEST_SKIP() << "cannot make a read-only bind mount here";
        EXPECT_EQ(0, WEXITSTATUS(Status));
    } else {
        if (Row.KeptBy == TKeptBy::NoPermission) {
            ASSERT_EQ(0, ::chmod(Dir.c_str(), 0555));
        }
        EXPECT_EQ("(returned normally)", MessageOf(RunJoin));
        ::chmod(Dir.c_str(), 0755);
        EXPECT_EQ(1, Mendings);
    }
#else
    EXPECT_EQ("(returned normally)", MessageOf(RunJoin));
    EXPECT_EQ(1, Mendings);
#endif
    EXPECT_EQ(Set.Original, ReadFile(Output));
    EXPECT_EQ(std::vector<std::string>{"data.bin"}, ListDir(Out.Path()));
    EXPECT_TRUE(Before == Snapshot(Set.Dir.Path())) << "the set's folder changed";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, JoinBesideOutputTest,
    testing::Values(TBesideRow{"OnRequest", TKeptBy::Request},
                    TBesideRow{"MissingOnRequest", TKeptBy::Request, true},
                    TBesideRow{"OnRequestInHiddenScratchFiles", TKeptBy::Request, false, true, false},
                    TBesideRow{"ReadOnlyBindMount", TKeptBy::ReadOnlyMount},
                    TBesideRow{"MissingOnReadOnlyBindMount", TKeptBy::ReadOnlyMount, true},
                    TBesideRow{"MissingWithoutChecksumFileOnReadOnlyBindMount", TKeptBy::ReadOnlyMount,
                               true, false},
                    TBesideRow{"FolderWithoutPermission", TKeptBy::NoPermission},
                    TBesideRow{"MissingFromFolderWithoutPermission", TKeptBy::NoPermission, true}),
    [](const testing::TestParamInfo<TBesideRow>& Info) { return std::string(Info.param.Name); });

} // namespace
