// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery data from other people: a set's .par2 files are outside input. The layout a split
// plans, a rebuild that does not check, names and lengths that are not the set's, sizes and
// counts no set on disk can hold, and the choice of recovery slices. The .par2 files are made
// by the packet generator (Par2Craft.h), each packet with a correct MD5.
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "FileError.h"
#include "FileSplitter.h"
#include "Galois16.h"
#include "Messages.h"
#include "Par2Craft.h"
#include "Par2Format.h"
#include "Recovery.h"
#include "RecoveryWriter.h"

using namespace parvane::test;

// AddressSanitizer reserves address space of its own as threads start, which a limit on the
// process's address space cannot leave room for: the limits are measured without it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PARVANE_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(PARVANE_ADDRESS_SANITIZER)
#define PARVANE_SKIP_UNDER_ADDRESS_SANITIZER()                                                          \
    GTEST_SKIP() << "a limit on the address space leaves AddressSanitizer no room"
#else
#define PARVANE_SKIP_UNDER_ADDRESS_SANITIZER() static_cast<void>(0)
#endif

namespace {

// ---- The layout a split plans ----

struct TPlanCase
{
    std::int64_t FileSize;
    std::int64_t PieceSize;
    parvane::TRecoveryAsk Ask;
    parvane::TRecoveryPlan Plan;
};

// The slices' size and count, the recovery slices, the whole pieces, the slices a volume holds
// and the bytes of all the files for given pieces and shares or counts, as the recovery data is
// laid out today: a change here changes what every split writes and what a share promises.
TEST(RecoveryPlan, LayoutsStayAsTheyAre)
{
    const TPlanCase Cases[] = {
        {212345, 40000, {30, 0}, {20032, 11, 2, 2, 1, 1, 45444, 212345}},
        {212345, 40000, {10, 0}, {10048, 22, 1, 4, 0, 1, 14052, 212345}},
        {212345, 40001, {10, 0}, {10048, 22, 1, 4, 0, 1, 14052, 212345}},
        {212345, 40001, {30, 0}, {20032, 11, 2, 2, 1, 1, 45444, 212345}},
        {212345, 40000, {50, 0}, {20032, 11, 4, 2, 2, 1, 89140, 212345}},
        {212345, 40000, {100, 0}, {20032, 11, 9, 2, 4, 1, 198380, 212345}},
        {212345, 40000, {0, 2}, {20032, 11, 4, 2, 2, 1, 89140, 212345}},
        {212345, 40000, {0, 9}, {13376, 16, 16, 3, 6, 2, 233584, 212345}},
        {212345, 40000, {0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {1073741824, 1048576, {5, 0}, {349568, 3072, 106, 3, 35, 2, 53515656, 1073741824}},
        {1073741824, 1048576, {0, 3}, {349568, 3072, 9, 3, 3, 2, 4941732, 1073741824}},
        {10737418240, 4294967296, {10, 0}, {67108864, 160, 15, 64, 0, 15, 1006654200, 10737418240}},
        {10737418240, 4294967296, {50, 0}, {2147483648, 5, 2, 2, 1, 1, 4294970264, 10737418240}},
        {1099511627776, 1073741824, {1, 0}, {536870912, 2048, 20, 2, 10, 1, 10743272048, 1099511627776}},
        {52428800, 5242880, {20, 0}, {2621440, 20, 3, 2, 1, 1, 7875884, 52428800}},
        {314572800, 52428800, {20, 0}, {26214400, 12, 2, 2, 1, 1, 52434240, 314572800}},
        {2202009600, 104857600, {10, 0}, {52428800, 42, 4, 2, 2, 1, 209744412, 2202009600}},
        {838860800, 104857600, {10, 0}, {26214400, 32, 3, 4, 0, 3, 78651276, 838860800}},
        {100000, 10000, {50, 0}, {3392, 30, 9, 3, 3, 2, 49380, 100000}},
    };
    for (const TPlanCase& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.FileSize) + " bytes in pieces of " +
                     std::to_string(Case.PieceSize) + ", " + std::to_string(Case.Ask.Percent) + " %, " +
                     std::to_string(Case.Ask.Pieces) + " pieces");
        const parvane::TRecoveryPlan Plan =
            parvane::PlanRecovery("data.bin", Case.FileSize, Case.PieceSize, Case.Ask);
        EXPECT_EQ(Case.Plan.SliceSize, Plan.SliceSize);
        EXPECT_EQ(Case.Plan.InputSlices, Plan.InputSlices);
        EXPECT_EQ(Case.Plan.RecoverySlices, Plan.RecoverySlices);
        EXPECT_EQ(Case.Plan.PieceSlices, Plan.PieceSlices);
        EXPECT_EQ(Case.Plan.WholePieces, Plan.WholePieces);
        EXPECT_EQ(Case.Plan.VolumeSlices, Plan.VolumeSlices);
        EXPECT_EQ(Case.Plan.Bytes, Plan.Bytes);
        EXPECT_EQ(Case.Plan.FileSize, Plan.FileSize);
    }
    EXPECT_EQ(parvane::TooManyPiecesForRecoveryMessage(32769, 32768).English(), MessageOf([] {
                  parvane::PlanRecovery("data.bin", 32769, 1, {10, 0});
              }));
    // 4,400 pieces are described in 1,196,960 bytes (two slices each), which no piece of 1,000 bytes holds.
    EXPECT_EQ(parvane::RecoveryDoesNotFitMessage(1000, 4400, 1196960).English(), MessageOf([] {
                  parvane::PlanRecovery("data.bin", 4'400'000, 1000, {1, 0});
              }));
    // 1 % of 300,000 bytes cannot hold the description twice and a slice: 8,692 bytes at least.
    EXPECT_EQ(parvane::RecoveryShareTooSmallMessage(1, 3000, 8692).English(), MessageOf([] {
                  parvane::PlanRecovery("data.bin", 300'000, 100'000, {1, 0});
              }));
}

// ---- Sets with crafted recovery data ----

constexpr std::int64_t PieceSize = 40'000;

// A set of six pieces (five of 40,000 bytes and a short one) with its checksum file and no
// recovery data; the test writes that.
struct TCraftedSet
{
    TTempDir Dir;
    std::vector<std::string> Pieces;
    std::vector<std::string> Bytes;

    TCraftedSet()
    {
        WriteFile(Dir / "data.bin", PatternBytes(5 * PieceSize + 12'345, 5));
        TFileSplitter Splitter;
        Splitter.FileName = Dir / "data.bin";
        Splitter.PieceSize = PieceSize;
        Splitter.WriteChecksums = true;
        Splitter.Split();
        for (int Number = 1; Number <= 6; ++Number) {
            Pieces.push_back(Dir / ("data.bin.00" + std::to_string(Number)));
            Bytes.push_back(ReadFile(Pieces.back()));
        }
    }
    std::string Index() const { return Dir / "data.bin.par2"; }
    // The set's pieces as they are, for a crafted set to describe.
    std::vector<TCraftFile> Files() const
    {
        std::vector<TCraftFile> Result;
        for (std::size_t I = 0; I < Pieces.size(); ++I)
            Result.push_back({"data.bin.00" + std::to_string(I + 1), Bytes[I]});
        return Result;
    }
    void Write(const TCraftSet& Set) const { WriteFile(Index(), Set.WholeFile()); }
};

void Damage(const std::string& Path, std::int64_t Offset)
{
    WriteAt(Path, Offset, static_cast<char>(ReadAt(Path, Offset) ^ 0x5A));
}

TCraftSet OneSlicePerPiece(std::vector<TCraftFile> Files, std::vector<std::uint32_t> Exponents)
{
    TCraftSet Set;
    Set.SliceSize = PieceSize;
    Set.Files = std::move(Files);
    Set.Exponents = std::move(Exponents);
    return Set;
}

// The generator's sets are what a PAR2 tool takes for genuine: `par2` verifies one.
TEST(RecoveryCrafted, GeneratorWritesSetsThatPar2Accepts)
{
    if (std::system("par2 --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "par2 is not installed";
    const TCraftedSet Pieces;
    Pieces.Write(OneSlicePerPiece(Pieces.Files(), {0, 1}));
    EXPECT_EQ(0, std::system(("par2 verify -q '" + Pieces.Index() + "' >/dev/null 2>&1").c_str()));
    TFileSplitter Splitter;
    std::remove(Pieces.Pieces[2].c_str());
    EXPECT_EQ(std::vector<std::string>{Pieces.Pieces[2]}, Splitter.Repair(Pieces.Index()));
    EXPECT_EQ(Pieces.Bytes[2], ReadFile(Pieces.Pieces[2]));
}

// A rebuild whose bytes do not match the piece's MD5 (recovery data altered, its packet's MD5
// made to fit) raises the error and writes nothing: the missing piece stays missing and the
// damaged one keeps its bytes.
TEST(RecoveryCrafted, RebuiltPieceThatFailsItsMd5IsNotWritten)
{
    const TCraftedSet Pieces;
    TCraftSet Set = OneSlicePerPiece(Pieces.Files(), {0, 1});
    Set.AlterRecovery = [](std::uint32_t Exponent, std::string& Data) {
        if (Exponent == 1)
            Data[100] = static_cast<char>(Data[100] ^ 1);
    };
    Pieces.Write(Set);
    std::remove(Pieces.Pieces[1].c_str());
    Damage(Pieces.Pieces[3], 7);
    const std::string Damaged = ReadFile(Pieces.Pieces[3]);
    const std::vector<std::string> Before = ListDir(Pieces.Dir.Path());
    TFileSplitter Splitter;
    const std::string Message = MessageOf([&] { Splitter.Repair(Pieces.Index()); });
    EXPECT_TRUE(Message == parvane::RebuildFailedMessage(Pieces.Pieces[1]).English() ||
                Message == parvane::RebuildFailedMessage(Pieces.Pieces[3]).English())
        << Message;
    EXPECT_EQ(Before, ListDir(Pieces.Dir.Path()));
    EXPECT_EQ(Damaged, ReadFile(Pieces.Pieces[3]));
}

// A .par2 that also lists files that are no pieces of the set: they are never read nor written,
// the verdict names them, and the set's own damaged piece is still rebuilt.
TEST(RecoveryCrafted, NamesThatAreNotTheSetsAreLeftAlone)
{
    const TCraftedSet Pieces;
    TTempDir Other;
    std::vector<TCraftFile> Files = Pieces.Files();
    const std::vector<std::string> Foreign = {"notes.txt", ".bashrc", "data.bin.xxh128", "other.bin.001",
                                              "data.bin.007.part"};
    for (const std::string& Name : Foreign)
        Files.push_back({Name, "what the .par2 would have there instead\n"});
    WriteFile(Pieces.Dir / "notes.txt", "my own notes\n");
    WriteFile(Pieces.Dir / ".bashrc", "my own settings\n");
    WriteFile(Pieces.Dir / "other.bin.001", "another set's piece\n");
    const std::string Checksums = ReadFile(Pieces.Dir / "data.bin.xxh128");
    // Enough recovery slices for the foreign files' slices too.
    Pieces.Write(OneSlicePerPiece(Files, {0, 1, 2, 3, 4, 5, 6, 7}));
    Damage(Pieces.Pieces[2], 99);

    TFileSplitter Splitter;
    const parvane::TRecoveryStatus Status = Splitter.CheckRecovery(Pieces.Index());
    EXPECT_TRUE(Status.Repairable()) << (Status.Refusal ? Status.Refusal->English() : "");
    EXPECT_EQ(6u, Status.Pieces.size());
    std::set<std::string> NotUsed;
    for (const parvane::TMessage& Note : Status.NotUsed)
        NotUsed.insert(Note.English());
    for (const std::string& Name : Foreign)
        EXPECT_EQ(1u, NotUsed.count(parvane::NotOfSetMessage(Name).English())) << Name;

    EXPECT_EQ(std::vector<std::string>{Pieces.Pieces[2]}, Splitter.Repair(Pieces.Index()));
    EXPECT_EQ(Pieces.Bytes[2], ReadFile(Pieces.Pieces[2]));
    EXPECT_EQ("my own notes\n", ReadFile(Pieces.Dir / "notes.txt"));
    EXPECT_EQ("my own settings\n", ReadFile(Pieces.Dir / ".bashrc"));
    EXPECT_EQ("another set's piece\n", ReadFile(Pieces.Dir / "other.bin.001"));
    EXPECT_EQ(Checksums, ReadFile(Pieces.Dir / "data.bin.xxh128"));
    EXPECT_FALSE(Exists(Pieces.Dir / "data.bin.007.part"));
}

// A .par2 that gives a good piece half its length is not used for that piece: repair leaves it
// whole, whether the checksum file vouches for it or not, and the verdict says so.
TEST(RecoveryCrafted, ADescriptionOfAnotherLengthIsNotUsedForThatPiece)
{
    for (const bool WithChecksums : {true, false}) {
        SCOPED_TRACE(WithChecksums ? "with the checksum file" : "without it");
        const TCraftedSet Pieces;
        if (!WithChecksums)
            std::remove((Pieces.Dir / "data.bin.xxh128").c_str());
        std::vector<TCraftFile> Files = Pieces.Files();
        Files[1].Bytes.resize(Files[1].Bytes.size() / 2);
        TCraftSet Set = OneSlicePerPiece(Files, {0, 1, 2});
        Pieces.Write(Set);
        TFileSplitter Splitter;
        const parvane::TRecoveryStatus Status = Splitter.CheckRecovery(Pieces.Index());
        EXPECT_FALSE(Status.Damaged());
        ASSERT_EQ(1u, Status.NotUsed.size());
        EXPECT_EQ(parvane::OtherLengthMessage("data.bin.002").English(), Status.NotUsed[0].English());
        EXPECT_TRUE(Splitter.Repair(Pieces.Index()).empty());
        EXPECT_EQ(Pieces.Bytes[1], ReadFile(Pieces.Pieces[1]));

        // A piece cut short is still rebuilt to the length its description gives.
        Pieces.Write(OneSlicePerPiece(Pieces.Files(), {0, 1}));
        WriteFile(Pieces.Pieces[4], Pieces.Bytes[4].substr(0, 1000));
        EXPECT_EQ(std::vector<std::string>{Pieces.Pieces[4]}, Splitter.Repair(Pieces.Index()));
        EXPECT_EQ(Pieces.Bytes[4], ReadFile(Pieces.Pieces[4]));
    }
}

// Verify's "can be repaired" is repair's own decision: too few recovery slices, and recovery
// slices that are there but say the same (exponents 0 and 65535 give the same row).
TEST(RecoveryCrafted, RepairableOnlyWhereRepairWouldRepair)
{
    struct TCase
    {
        const char* What;
        std::int64_t SliceSize;
        std::vector<std::uint32_t> Exponents;
        int DamagedPieces;
    };
    const TCase Cases[] = {
        {"30 damaged slices, 2 recovery slices", 8000, {0, 1}, 6},
        {"2 missing slices, recovery slices that say the same", PieceSize, {0, 65535}, 2},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        const TCraftedSet Pieces;
        TCraftSet Set = OneSlicePerPiece(Pieces.Files(), Case.Exponents);
        Set.SliceSize = Case.SliceSize;
        Pieces.Write(Set);
        for (int I = 0; I < Case.DamagedPieces; ++I)
            for (std::int64_t At = 0;
                 At < 40'000 && At < FileSize(Pieces.Pieces[static_cast<std::size_t>(I)]); At += 8000)
                Damage(Pieces.Pieces[static_cast<std::size_t>(I)], At);
        TFileSplitter Splitter;
        const parvane::TRecoveryStatus Status = Splitter.CheckRecovery(Pieces.Index());
        EXPECT_TRUE(Status.Damaged());
        EXPECT_FALSE(Status.Repairable());
        ASSERT_TRUE(Status.Refusal);
        EXPECT_EQ(Status.Refusal->English(), MessageOf([&] { Splitter.Repair(Pieces.Index()); }));
    }
}

// When the first recovery slices are singular together, others are tried: a row that repeats
// an earlier one (exponent 65535 is exponent 0 again) is passed over.
TEST(RecoveryCrafted, RepairPassesOverRecoverySlicesThatAddNothing)
{
    const TCraftedSet Pieces;
    Pieces.Write(OneSlicePerPiece(Pieces.Files(), {0, 65535, 7}));
    std::remove(Pieces.Pieces[0].c_str());
    std::remove(Pieces.Pieces[5].c_str());
    TFileSplitter Splitter;
    EXPECT_TRUE(Splitter.CheckRecovery(Pieces.Index()).Repairable());
    EXPECT_EQ((std::vector<std::string>{Pieces.Pieces[0], Pieces.Pieces[5]}),
              Splitter.Repair(Pieces.Index()));
    EXPECT_EQ(Pieces.Bytes[0], ReadFile(Pieces.Pieces[0]));
    EXPECT_EQ(Pieces.Bytes[5], ReadFile(Pieces.Pieces[5]));
}

// The exponent of each input slice's constant: the Index-th n divisible by none of 3, 5, 17, 257.
std::uint32_t ConstantLog(std::int32_t Index)
{
    std::uint32_t N = 0;
    for (std::int32_t Found = -1;; ++N)
        if (N % 3 != 0 && N % 5 != 0 && N % 17 != 0 && N % 257 != 0 && ++Found == Index)
            return N;
}

// A genuine set of 4,400 pieces with 1 % recovery data, each piece one slice and the volumes
// as large as they come, as other tools write it (a split keeps its files within a piece, which
// 1,000 bytes are too few for): three of its volumes left (exponents 0, 15 to 30 and 31 to 43)
// and two pieces lost whose constants make exponents 0 and 15 singular together (their quotient
// has order 15): repair goes on to exponent 16.
TEST(RecoveryGenuine, TwoLostPiecesWhoseFirstExponentsAreSingular)
{
    TTempDir Dir(ScratchBase(20 << 20));
    const std::string Bytes = PatternBytes(4'400'000, 9);
    WriteFile(Dir / "many.bin", Bytes);
    TFileSplitter Splitter;
    Splitter.FileName = Dir / "many.bin";
    Splitter.PieceSize = 1000;
    Splitter.Split();
    {
        parvane::TRecoveryPlan Plan;
        Plan.SliceSize = 1000;
        Plan.InputSlices = 4400;
        Plan.RecoverySlices = 44;
        Plan.PieceSlices = 1;
        Plan.VolumeSlices = 65535;
        std::vector<std::string> Names;
        std::vector<std::int64_t> Lengths;
        for (int Number = 1; Number <= 4400; ++Number) {
            char Name[32];
            std::snprintf(Name, sizeof Name, "many.bin.%04d", Number);
            Names.push_back(Name);
            Lengths.push_back(1000);
        }
        const parvane::fs::File Input = parvane::fs::File::OpenRead(Dir / "many.bin");
        parvane::TRecoveryWriter Writer(Plan, Names, Lengths, 1000, Input);
        for (std::int32_t Piece = 0; Piece < 4400; ++Piece) {
            Writer.BeginPiece(Piece);
            Writer.AddBytes(Bytes.data() + 1000 * Piece, 1000);
            Writer.EndPiece();
        }
        std::string Kept;
        ASSERT_TRUE(Writer.Write(Dir / "many.bin", nullptr, Kept));
    }
    const parvane::par2::TRecoverySet Data = parvane::par2::ReadRecoverySet({Dir / "many.bin.par2"});
    ASSERT_EQ(4400u, Data.FileIds.size());
    // Slice I is the I-th file in the main packet's order.
    std::string First, Second;
    for (std::size_t A = 0; A < Data.FileIds.size() && First.empty(); ++A)
        for (std::size_t B = A + 1; B < Data.FileIds.size(); ++B)
            if ((ConstantLog(static_cast<std::int32_t>(B)) - ConstantLog(static_cast<std::int32_t>(A))) %
                    4369 ==
                0) {
                First = Data.Files.at(Data.FileIds[A]).Name;
                Second = Data.Files.at(Data.FileIds[B]).Name;
                break;
            }
    ASSERT_FALSE(First.empty());
    for (const std::string& Name : ListDir(Dir.Path()))
        if (Name.find(".vol") != std::string::npos && Name.rfind("many.bin.vol00+", 0) != 0 &&
            Name.rfind("many.bin.vol15+", 0) != 0 && Name.rfind("many.bin.vol31+", 0) != 0)
            std::remove((Dir / Name).c_str());
    const std::string FirstBytes = ReadFile(Dir / First), SecondBytes = ReadFile(Dir / Second);
    std::remove((Dir / First).c_str());
    std::remove((Dir / Second).c_str());
    EXPECT_TRUE(Splitter.CheckRecovery(Dir / "many.bin.par2").Repairable());
    EXPECT_EQ(2u, Splitter.Repair(Dir / "many.bin.par2").size());
    EXPECT_EQ(FirstBytes, ReadFile(Dir / First));
    EXPECT_EQ(SecondBytes, ReadFile(Dir / Second));
}

// The writer's threads read the input after the split's last check of it: an input that
// changed by then (here it grew, rewritten in place) is refused, and no recovery file written.
TEST(RecoveryWriterInput, AChangeBeforeTheDataIsWrittenIsRefused)
{
    TTempDir Dir(ScratchBase(1 << 20));
    const std::string Bytes = PatternBytes(4000, 3);
    WriteFile(Dir / "in.bin", Bytes);
    parvane::TRecoveryPlan Plan;
    Plan.SliceSize = 1000;
    Plan.InputSlices = 4;
    Plan.RecoverySlices = 1;
    Plan.PieceSlices = 1;
    Plan.VolumeSlices = 1;
    const std::vector<std::string> Names = {"in.bin.1", "in.bin.2", "in.bin.3", "in.bin.4"};
    const parvane::fs::File Input = parvane::fs::File::OpenRead(Dir / "in.bin");
    parvane::TRecoveryWriter Writer(Plan, Names, {1000, 1000, 1000, 1000}, 1000, Input);
    for (std::int32_t Piece = 0; Piece < 4; ++Piece) {
        Writer.BeginPiece(Piece);
        Writer.AddBytes(Bytes.data() + 1000 * Piece, 1000);
        Writer.EndPiece();
    }
    std::ofstream(Dir / "in.bin", std::ios::binary | std::ios::trunc) << "y" << Bytes;
    std::string Kept;
    EXPECT_THROW(Writer.Write(Dir / "in.bin", nullptr, Kept), EFileError);
    EXPECT_FALSE(parvane::fs::FileExists(Dir / "in.bin.par2"));
}

// ---- Sizes and counts no set on disk holds ----

// The address space a child may add to what it has, for the memory bounds.
constexpr std::uint64_t SpareAddressSpace = 192ull << 20;

// Runs Body in a child whose address space is limited to what it has now and a little more.
std::string WithLittleMemory(const std::function<std::string()>& Body)
{
    return RunInChild([&] {
        std::ifstream Statm("/proc/self/statm");
        std::uint64_t Pages = 0;
        Statm >> Pages;
        const std::uint64_t Limit = Pages * 4096 + SpareAddressSpace;
        const rlimit Memory{Limit, Limit};
        if (::setrlimit(RLIMIT_AS, &Memory) != 0)
            return std::string("setrlimit failed");
        return Body();
    });
}

std::string Outcome(const std::function<void()>& Operation)
{
    try {
        Operation();
        return "done";
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::exception& Error) {
        return Error.what();
    }
}

// A small .par2 whose main packet declares a slice size of 1 GiB, 3 GiB or 1 TiB over the set's
// pieces: refused as damaged before anything of that size is allocated, by verify and repair.
TEST(RecoveryBounds, SliceSizesNoFileOnDiskHolds)
{
    PARVANE_SKIP_UNDER_ADDRESS_SANITIZER();
    for (const std::int64_t SliceSize : {1LL << 30, 3LL << 30, 1LL << 40}) {
        SCOPED_TRACE(SliceSize);
        const TCraftedSet Pieces;
        TCraftSet Set;
        Set.SliceSize = SliceSize;
        Set.Files = {{"data.bin.001", Pieces.Bytes[0]}};
        Set.Compute = false;
        // The checksums of the padded slice are not worked out: the set is refused before.
        Pieces.Write(Set);
        std::remove(Pieces.Pieces[0].c_str());
        const std::string Expected = parvane::DamagedRecoveryDataMessage(Pieces.Index()).English();
        EXPECT_EQ(Expected, WithLittleMemory([&] {
                      return Outcome([&] { parvane::CheckRecoverySet(Pieces.Index(), {}); });
                  }));
        EXPECT_EQ(Expected, WithLittleMemory([&] {
                      return Outcome([&] { parvane::RepairRecoverySet(Pieces.Index(), {}); });
                  }));
    }
}

// A 1.5 GB sparse volume beside a genuine set, one packet that claims all of it: its body is
// not read into memory, and the set still checks whole.
TEST(RecoveryBounds, HugePacketInASparseVolume)
{
    PARVANE_SKIP_UNDER_ADDRESS_SANITIZER();
    const TCraftedSet Pieces;
    const TCraftSet Set = OneSlicePerPiece(Pieces.Files(), {0});
    Pieces.Write(Set);
    const std::string Volume = Pieces.Dir / "data.bin.vol1+1.par2";
    const std::int64_t Size = 1'500'000'000;
    MakeSparseFile(Volume, Size);
    for (const std::string& Type : {Par2FileDesc, Par2Creator}) {
        SCOPED_TRACE(Type.substr(8));
        const std::string Header = Par2Header(Set.SetId(), Type, static_cast<std::uint64_t>(Size));
        {
            std::fstream Out(Volume, std::ios::in | std::ios::out | std::ios::binary);
            Out.write(Header.data(), static_cast<std::streamsize>(Header.size()));
        }
        EXPECT_EQ("good", WithLittleMemory([&] {
                      std::string Result;
                      const std::string Error = Outcome([&] {
                          const parvane::TRecoveryStatus Status =
                              parvane::CheckRecoverySet(Pieces.Index(), {});
                          Result = Status.Damaged() ? "damaged" : "good";
                      });
                      return Error == "done" ? Result : Error;
                  }));
    }
}

// A 64-byte .par2 whose packet claims a length of 2^63 and more: no arithmetic overflows on
// it (the sanitizers' build would stop here) and the file is no recovery data.
TEST(RecoveryBounds, PacketLengthsNearTheTopOfTheRange)
{
    TTempDir Dir;
    for (const std::uint64_t Length :
         {0x8000000000000000ull, 0xFFFFFFFFFFFFFFC0ull, 0x8000000000000040ull}) {
        WriteFile(Dir / "x.par2", Par2Header({}, Par2Main, Length));
        ASSERT_EQ(64, FileSize(Dir / "x.par2"));
        EXPECT_EQ(parvane::NoRecoveryDataMessage(Dir / "x.par2").English(),
                  MessageOf([&] { parvane::CheckRecoverySet(Dir / "x.par2", {}); }));
    }
}

// A 3 MB .par2 that describes 32,768 slices of 4 bytes for one piece: the inversion it would
// need is refused with a message, within the memory a set of one piece needs.
TEST(RecoveryBounds, InversionBeyondWhatTheSetsPiecesCanNeed)
{
    PARVANE_SKIP_UNDER_ADDRESS_SANITIZER();
    TTempDir Dir;
    TCraftSet Set;
    Set.SliceSize = 4;
    Set.Files = {{"big.bin.001", PatternBytes(4 * 32768, 2)}};
    for (std::uint32_t Exponent = 0; Exponent < 32768; ++Exponent)
        Set.Exponents.push_back(Exponent);
    Set.Compute = false;
    WriteFile(Dir / "big.bin.par2", Set.WholeFile());
    WriteFile(Dir / "big.bin.002", "a neighbour");
    EXPECT_GT(FileSize(Dir / "big.bin.par2"), 2'000'000);
    const std::string Expected = parvane::TooManySlicesToSolveMessage(32768, 1, 4096).English();
    EXPECT_EQ(Expected, WithLittleMemory([&] {
                  return Outcome([&] { parvane::RepairRecoverySet(Dir / "big.bin.par2", {}); });
              }));
    TFileSplitter Splitter;
    const auto Refusal = Splitter.CheckRecovery(Dir / "big.bin.001").Refusal;
    ASSERT_TRUE(Refusal);
    EXPECT_EQ(Expected, Refusal->English());
    EXPECT_FALSE(Exists(Dir / "big.bin.001"));
}

// The inversion hears a stop: a set whose only piece is lost in 3,000 slices, stopped from the
// start, ends in the inversion (the second pass over the pieces never begins) with nothing
// written.
TEST(RecoveryBounds, InversionHearsStop)
{
    TTempDir Dir;
    TCraftSet Set;
    Set.SliceSize = 4;
    Set.Files = {{"stop.bin.001", PatternBytes(4 * 3000, 4)}};
    for (std::uint32_t Exponent = 0; Exponent < 3000; ++Exponent)
        Set.Exponents.push_back(Exponent);
    Set.Compute = false;
    WriteFile(Dir / "stop.bin.par2", Set.WholeFile());
    for (const bool Repair : {false, true}) {
        int Pieces = 0, Stops = 0;
        parvane::TRecoveryEvents Events;
        Events.OnPiece = [&](std::int32_t, std::int32_t, const std::string&) { ++Pieces; };
        Events.Stop = [&] {
            ++Stops;
            return true;
        };
        if (Repair)
            EXPECT_TRUE(parvane::RepairRecoverySet(Dir / "stop.bin.par2", Events).empty());
        else
            EXPECT_TRUE(parvane::CheckRecoverySet(Dir / "stop.bin.par2", Events).Pieces.empty());
        EXPECT_EQ(1, Pieces);
        EXPECT_GT(Stops, 0);
    }
    EXPECT_EQ((std::vector<std::string>{"stop.bin.par2"}), ListDir(Dir.Path()));
}

// Out of memory while repairing is the engine's message, which names the budget and says what
// to do: three lost pieces of 72 MiB each, under a budget of 1 GiB, need more than the child may
// have. Under a budget of 16 MiB the same repair is worked a band at a time within it, to its
// end: the crafted recovery slices are no sums of the pieces, and the rebuilt ones are refused.
TEST(RecoveryBounds, OutOfMemoryIsTheEnginesMessage)
{
    PARVANE_SKIP_UNDER_ADDRESS_SANITIZER();
    TTempDir Dir(ScratchBase(400 << 20));
    TCraftSet Set;
    Set.SliceSize = 72 << 20;
    Set.Files = {{"mem.bin.001", PatternBytes(72 << 20, 6)},
                 {"mem.bin.002", PatternBytes(72 << 20, 8)},
                 {"mem.bin.003", PatternBytes(72 << 20, 9)}};
    Set.Exponents = {0, 1, 2};
    Set.Compute = false;
    WriteFile(Dir / "mem.bin.par2", Set.WholeFile());
    Set.Files.clear();
    EXPECT_EQ(parvane::RepairOutOfMemoryMessage("1 GB").English(), WithLittleMemory([&] {
                  return Outcome([&] { parvane::RepairRecoverySet(Dir / "mem.bin.par2", {}, 1 << 30); });
              }));
    const std::string Bands = WithLittleMemory([&] {
        return Outcome([&] { parvane::RepairRecoverySet(Dir / "mem.bin.par2", {}, 16 << 20); });
    });
    EXPECT_NE(std::string::npos, Bands.find("could not be rebuilt")) << Bands;
    EXPECT_EQ((std::vector<std::string>{"mem.bin.par2"}), ListDir(Dir.Path()));
}

// The scale of a split of 6 GiB in pieces of 3 GiB at 50 % under a budget of 512 MiB, brought
// down: 192 MiB in pieces of 96 MiB, one recovery slice of 96 MiB, a budget of 16 MiB. The split
// and a repair of a lost piece keep within the budget and 64 MiB more of address space; the
// same split with a budget of 1 GiB runs out of it, and says so naming the budget, with no
// piece or .par2 file left.
TEST(RecoveryBounds, SplitAndRepairKeepToTheBudget)
{
    PARVANE_SKIP_UNDER_ADDRESS_SANITIZER();
    constexpr std::int64_t Piece = 96 << 20;
    constexpr std::int64_t Budget = 16 << 20;
    TTempDir Dir(ScratchBase(600 << 20));
    const std::string Input = Dir / "big.bin";
    {
        std::ofstream Out(Input, std::ios::binary);
        for (unsigned Part = 0; Part < 12; ++Part) {
            const std::string Bytes = PatternBytes(16 << 20, Part + 1);
            Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
        }
    }
    const auto Within = [](std::int64_t Memory, const std::function<void()>& Operation) {
        return RunInChild([&] {
            std::ifstream Statm("/proc/self/statm");
            std::uint64_t Pages = 0;
            Statm >> Pages;
            // The allocator's arenas reserve 64 MiB of address space each, a thread's stack 8 MiB,
            // whatever they use, and the allocator keeps large blocks freed for later ones once
            // it has seen some: one arena, stacks of 1 MiB and large blocks always given back
            // leave the limit to what the program itself holds.
            ::mallopt(M_ARENA_MAX, 1);
            ::mallopt(M_MMAP_THRESHOLD, 256 << 10);
            pthread_attr_t Attributes;
            ::pthread_attr_init(&Attributes);
            ::pthread_attr_setstacksize(&Attributes, 1 << 20);
            ::pthread_setattr_default_np(&Attributes);
            const std::uint64_t Limit =
                Pages * 4096 + static_cast<std::uint64_t>(Memory) + (64ull << 20);
            const rlimit Space{Limit, Limit};
            if (::setrlimit(RLIMIT_AS, &Space) != 0)
                return std::string("setrlimit failed");
            return Outcome(Operation);
        });
    };
    const auto Split = [&](std::int64_t Memory) {
        TFileSplitter Splitter;
        Splitter.FileName = Input;
        Splitter.PieceSize = Piece;
        // Enough to rebuild a whole piece: more than the budget and its margin together.
        Splitter.RecoveryPieces = 1;
        Splitter.RecoveryMemory = Memory;
        Splitter.Split();
    };
    EXPECT_EQ(parvane::SplitRecoveryOutOfMemoryMessage("1 GB").English(),
              Within(Budget, [&] { Split(1 << 30); }));
    EXPECT_EQ((std::vector<std::string>{"big.bin"}), ListDir(Dir.Path()));

    ASSERT_EQ("done", Within(Budget, [&] { Split(Budget); }));
    const std::vector<std::string> Written = ListDir(Dir.Path());
    ASSERT_GE(Written.size(), 5u);
    EXPECT_EQ((std::vector<std::string>{"big.bin", "big.bin.001", "big.bin.002", "big.bin.par2"}),
              std::vector<std::string>(Written.begin(), Written.begin() + 4));
    const std::string Second = ReadFile(Dir / "big.bin.002");
    std::remove((Dir / "big.bin.002").c_str());
    EXPECT_EQ("done", Within(Budget, [&] {
                  TFileSplitter Splitter;
                  Splitter.RecoveryMemory = Budget;
                  if (Splitter.Repair(Dir / "big.bin.001").size() != 1)
                      throw std::runtime_error("nothing rebuilt");
              }));
    EXPECT_TRUE(Second == ReadFile(Dir / "big.bin.002"));
}

// ---- Names in Unicode ----

const std::string UniFileN("PAR 2.0\0UniFileN", 16);

// Text as UTF-16LE bytes.
std::string Utf16Le(const std::u16string& Text)
{
    std::string Bytes;
    for (const char16_t Unit : Text)
        Bytes += LittleEndian(Unit, 2);
    return Bytes;
}

TPar2Id FileIdOf(const TCraftFile& File)
{
    return Par2Md5([&] {
        const TPar2Id Head = Par2Md5(File.Bytes.substr(0, 16384));
        return std::string(reinterpret_cast<const char*>(Head.data()), Head.size());
    }() + LittleEndian(File.Bytes.size(), 8) +
                   File.Name);
}

std::string IdBytes(const TPar2Id& Id)
{
    return std::string(reinterpret_cast<const char*>(Id.data()), Id.size());
}

struct TUnicodeNameRow
{
    const char* Name;
    std::string Body;                // after the file ID: the name as the packet holds it
    std::optional<std::string> Read; // the name read; nothing: the description's
    bool OtherFile = false;          // the packet names a file ID the set does not have
};

// The Unicode file name packet is preferred to the description's name where it holds a name;
// one that does not decode (an unpaired surrogate, a zero unit inside), or that belongs to no
// file of the set, leaves the description's name.
TEST(RecoveryNames, UnicodeNamePacketIsPreferredWhereItHoldsAName)
{
    const std::vector<TUnicodeNameRow> Rows = {
        {"Persian", Utf16Le(u"\u0641\u06cc\u0644\u0645.mkv.001"), "\u0641\u06cc\u0644\u0645.mkv.001"},
        {"OddUnitsPadded", Utf16Le(u"M\u00fc.01") + std::string(2, '\0'), "M\u00fc.01"},
        {"SurrogatePair", Utf16Le(u"\U0001F3AC.001"), "\U0001F3AC.001"},
        {"UnpairedSurrogate", Utf16Le(u"a") + LittleEndian(0xD800, 2) + Utf16Le(u".001"), std::nullopt},
        {"ZeroInside", Utf16Le(u"ab") + std::string(2, '\0') + Utf16Le(u"c.001"), std::nullopt},
        {"Empty", std::string(4, '\0'), std::nullopt},
        {"AnotherFile", Utf16Le(u"\u0641.001"), std::nullopt, true},
    };
    for (const TUnicodeNameRow& Row : Rows) {
        SCOPED_TRACE(Row.Name);
        TTempDir Dir;
        TCraftSet Set;
        Set.SliceSize = 4096;
        Set.Files = {{"F?lm.mkv.001", PatternBytes(10'000, 2)}};
        const TPar2Id Id = FileIdOf(Set.Files[0]);
        TPar2Id Named = Id;
        if (Row.OtherFile)
            Named[0] = static_cast<unsigned char>(Named[0] ^ 1);
        const std::string Path = Dir / "set.par2";
        WriteFile(Path,
                  Set.IndexPackets() + Par2Packet(Set.SetId(), UniFileN, IdBytes(Named) + Row.Body));
        const parvane::par2::TRecoverySet Read = parvane::par2::ReadRecoverySet({Path});
        ASSERT_EQ(1u, Read.Files.size());
        parvane::par2::TId Key;
        std::copy(Id.begin(), Id.end(), Key.begin());
        ASSERT_EQ(1u, Read.Files.count(Key));
        EXPECT_EQ(Row.Read.value_or("F?lm.mkv.001"), Read.Files.at(Key).Name);
    }
}

// What the writer puts into the packet: the name in UTF-16LE, padded to four bytes; nothing for
// a plain ASCII name, or one that is no UTF-8.
TEST(RecoveryNames, UnicodeNameBodies)
{
    parvane::par2::TId Id{};
    Id[3] = 7;
    const std::string IdText(reinterpret_cast<const char*>(Id.data()), Id.size());
    EXPECT_EQ(std::nullopt, parvane::par2::UnicodeFileNameBody(Id, "data.bin.001"));
    EXPECT_EQ(std::nullopt, parvane::par2::UnicodeFileNameBody(Id, "bad\xff.001"));
    EXPECT_EQ(std::nullopt, parvane::par2::UnicodeFileNameBody(Id, "overlong\xc0\xae.001"));
    EXPECT_EQ(std::nullopt, parvane::par2::UnicodeFileNameBody(Id, "cut\xd9"));
    EXPECT_EQ(IdText + Utf16Le(u"M\u00fc.01") + std::string(2, '\0'),
              parvane::par2::UnicodeFileNameBody(Id, "M\u00fc.01"));
    EXPECT_EQ(IdText + Utf16Le(u"M\u00fcll.001"),
              parvane::par2::UnicodeFileNameBody(Id, "M\u00fcll.001"));
    EXPECT_EQ(IdText + Utf16Le(u"\U0001F3AC.001"),
              parvane::par2::UnicodeFileNameBody(Id, "\U0001F3AC.001"));
}

// A set whose description packets hold names in another code page and whose Unicode packets
// hold the real ones is repaired under the real names.
TEST(RecoveryNames, RepairFindsPiecesByTheirUnicodeNames)
{
    TTempDir Dir;
    const std::string Base = "\u0641\u06cc\u0644\u0645.mkv";
    const std::u16string Base16 = u"\u0641\u06cc\u0644\u0645.mkv";
    TCraftSet Set;
    Set.SliceSize = 4096;
    Set.Exponents = {0, 1};
    std::vector<std::u16string> Names;
    std::vector<std::string> Pieces;
    for (int Number = 1; Number <= 3; ++Number) {
        const std::string Extension = ".00" + std::to_string(Number);
        const TCraftFile File{"\xc6\xed\xe1\xe3.mkv" + Extension,
                              PatternBytes(4096, static_cast<unsigned>(Number))};
        Set.Files.push_back(File);
        Pieces.push_back(Dir / (Base + Extension));
        WriteFile(Pieces.back(), File.Bytes);
        Names.push_back(Base16);
        for (const char C : Extension)
            Names.back().push_back(static_cast<char16_t>(C));
    }
    std::string UnicodePackets;
    for (std::size_t I = 0; I < Set.Files.size(); ++I)
        UnicodePackets +=
            Par2Packet(Set.SetId(), UniFileN, IdBytes(FileIdOf(Set.Files[I])) + Utf16Le(Names[I]));
    WriteFile(Dir / (Base + ".par2"), Set.WholeFile() + UnicodePackets);
    const std::string Good = ReadFile(Pieces[1]);
    std::remove(Pieces[1].c_str());
    TFileSplitter Splitter;
    const parvane::TRecoveryStatus Status = Splitter.CheckRecovery(Pieces[0]);
    EXPECT_TRUE(Status.NotUsed.empty());
    EXPECT_TRUE(Status.Repairable());
    EXPECT_EQ(std::vector<std::string>{Pieces[1]}, Splitter.Repair(Pieces[0]));
    EXPECT_EQ(Good, ReadFile(Pieces[1]));
}

} // namespace
