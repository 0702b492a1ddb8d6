// SPDX-License-Identifier: GPL-3.0-or-later
// The SHA-256 checksum file: the hash itself (Nettle's and the engine's own), what a split
// writes for sha256sum and shasum, and the checks of verify and join by it when a set has no
// XXH128 file.

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "Hasher.h"
#include "PieceSet.h"
#include "Sha256.h"
#include "StreamSplitter.h"
#include "Streams.h"
#include "XxhsumCheck.h"

using namespace parvane::test;

namespace {

constexpr std::int64_t Piece = 64 * 1024;
constexpr std::int32_t Buffer = 16 * 1024;
// Four full pieces and a short fifth.
constexpr std::int64_t InputSize = 4 * Piece + 1234;

std::string Hex(const std::array<unsigned char, 32>& Digest)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string Text;
    for (const unsigned char Byte : Digest) {
        Text += Digits[Byte >> 4];
        Text += Digits[Byte & 15];
    }
    return Text;
}

using parvane::detail::TSha256;
using parvane::detail::TSha256Kernel;

// The engine's own SHA-256 of Bytes, given in uneven steps so that blocks straddle them.
std::string PortableDigest(const std::string& Bytes, TSha256Kernel Kernel = TSha256Kernel::Portable)
{
    TSha256 Hash(Kernel);
    std::size_t Done = 0;
    for (std::size_t Step = 1; Done < Bytes.size(); Step = Step * 3 + 1) {
        const std::size_t Take = std::min(Step, Bytes.size() - Done);
        Hash.Update(Bytes.data() + Done, Take);
        Done += Take;
    }
    return Hex(Hash.Digest());
}

struct TKnownDigest
{
    std::string Bytes;
    const char* Digest;
};

// FIPS 180-4's examples and the edges of the padding (55, 56 and 64 bytes).
const TKnownDigest KnownDigests[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
    {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
    {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

// Both SHA-256s give the known digests, the file's through Parvane's reading of a file; and
// they agree on lengths around every block edge.
TEST(Sha256, BothImplementationsGiveTheKnownDigests)
{
    const TTempDir Dir;
    const std::string Path = Dir / "bytes";
    for (const TKnownDigest& Known : KnownDigests) {
        SCOPED_TRACE(Known.Bytes.size());
        EXPECT_EQ(PortableDigest(Known.Bytes), Known.Digest);
        WriteFile(Path, Known.Bytes);
        EXPECT_EQ(parvane::FileDigest(Path, parvane::THash::Sha256), Known.Digest);
    }
    for (std::int64_t Length = 0; Length < 200; Length += 7) {
        SCOPED_TRACE(Length);
        const std::string Bytes = PatternBytes(Length, static_cast<unsigned>(Length));
        WriteFile(Path, Bytes);
        EXPECT_EQ(PortableDigest(Bytes), parvane::FileDigest(Path, parvane::THash::Sha256));
    }
}

class Sha256KernelTest : public testing::TestWithParam<TSha256Kernel>
{
protected:
    static std::string RandomBytes(std::size_t Length, unsigned Seed)
    {
        std::mt19937 Random(Seed);
        std::string Bytes(Length, '\0');
        for (char& Byte : Bytes)
            Byte = static_cast<char>(Random());
        return Bytes;
    }
    static std::string Of(TSha256& Hash) { return Hex(Hash.Digest()); }
};

TEST_P(Sha256KernelTest, GivesTheKnownDigests)
{
    for (const TKnownDigest& Known : KnownDigests)
        EXPECT_EQ(PortableDigest(Known.Bytes, GetParam()), Known.Digest) << Known.Bytes.size();
}

// Random bytes of lengths around the block's and the padding's edges and of many blocks, given
// whole, in uneven steps and with a digest taken on the way, give the portable kernel's digest.
TEST_P(Sha256KernelTest, AgreesWithThePortableKernel)
{
    for (const std::size_t Length :
         std::initializer_list<std::size_t>{0, 1, 55, 56, 63, 64, 65, 119, 120, 127, 128, 129, 1000,
                                            4095, 4096, 4097, 65536 + 17, 300000}) {
        SCOPED_TRACE(Length);
        const std::string Bytes = RandomBytes(Length, static_cast<unsigned>(Length));
        TSha256 Reference(TSha256Kernel::Portable);
        Reference.Update(Bytes.data(), Bytes.size());
        const std::string Expected = Of(Reference);
        TSha256 Whole(GetParam());
        Whole.Update(Bytes.data(), Bytes.size());
        EXPECT_EQ(Of(Whole), Expected);
        EXPECT_EQ(PortableDigest(Bytes, GetParam()), Expected);
        TSha256 Halves(GetParam());
        Halves.Update(Bytes.data(), Length / 2);
        Halves.Digest();
        Halves.Update(Bytes.data() + Length / 2, Length - Length / 2);
        EXPECT_EQ(Of(Halves), Expected);
    }
}

// Two states given the same bytes at once, the second having been given some bytes before so
// that it stands at the same place in a block as the first or elsewhere, end as each would
// alone; also after a Reset of the first, as a piece's state is between pieces.
TEST_P(Sha256KernelTest, TwoStatesFedTogetherEndAsEachAlone)
{
    const std::string Bytes = RandomBytes(200000, 7);
    for (const std::size_t Before : std::initializer_list<std::size_t>{0, 1, 63, 64, 100, 128}) {
        for (const std::size_t Step : std::initializer_list<std::size_t>{1, 37, 64, 4096, 65536 + 3}) {
            SCOPED_TRACE(std::to_string(Before) + " before, steps of " + std::to_string(Step));
            TSha256 First(GetParam());
            TSha256 Second(GetParam());
            TSha256 SecondAlone(TSha256Kernel::Portable);
            Second.Update(Bytes.data(), Before);
            SecondAlone.Update(Bytes.data(), Before);
            TSha256 FirstAlone(TSha256Kernel::Portable);
            for (std::size_t Done = Before; Done < Bytes.size(); Done += Step) {
                const std::size_t Take = std::min(Step, Bytes.size() - Done);
                // A new piece begins half way.
                if (Done >= Bytes.size() / 2 && Done < Bytes.size() / 2 + Step) {
                    First.Reset();
                    FirstAlone.Reset();
                }
                TSha256::UpdateBoth(First, Second, Bytes.data() + Done, Take);
                FirstAlone.Update(Bytes.data() + Done, Take);
                SecondAlone.Update(Bytes.data() + Done, Take);
            }
            EXPECT_EQ(Of(First), Of(FirstAlone));
            EXPECT_EQ(Of(Second), Of(SecondAlone));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, Sha256KernelTest, testing::ValuesIn(parvane::detail::Sha256Kernels()),
                         [](const testing::TestParamInfo<TSha256Kernel>& Info) {
                             return std::string(parvane::detail::Sha256KernelName(Info.param));
                         });

TEST(Sha256Kernels, TheBestIsTheLastTheProcessorRuns)
{
    const std::vector<TSha256Kernel> Kernels = parvane::detail::Sha256Kernels();
    EXPECT_EQ(Kernels.front(), TSha256Kernel::Portable);
    EXPECT_EQ(parvane::detail::BestSha256Kernel(), Kernels.back());
    for (const TSha256Kernel Kernel : {TSha256Kernel::Portable, TSha256Kernel::ShaNi}) {
        if (std::find(Kernels.begin(), Kernels.end(), Kernel) == Kernels.end()) {
            EXPECT_THROW(TSha256{Kernel}, std::invalid_argument);
        }
    }
}

struct TShaSplit
{
    const char* Name;
    bool KernelCopy;
    bool Stream;       // through SplitStream, as `split -` does
    int RecoveryShare; // the split's recovery data, a sink beside the hashes
};

class Sha256SplitTest : public testing::TestWithParam<TShaSplit>
{
protected:
    const TKernelCopyScope CopyPath{GetParam().KernelCopy};
};

// The split writes NAME.sha256: every piece's SHA-256 in order, then the whole file's under its
// own name, in sha256sum's format, so that sha256sum and shasum check it; the digests are those
// of the files as they are, however the bytes travelled.
TEST_P(Sha256SplitTest, WritesAFileThatSha256sumAndShasumCheck)
{
    const TShaSplit& Case = GetParam();
#ifndef PARVANE_HAVE_RECOVERY
    if (Case.RecoveryShare > 0)
        GTEST_SKIP() << "this build has no recovery data";
#endif
#ifdef _WIN32
    // There a stream's split with its XXH128 file fails as its first piece takes its name ("in
    // use": the hash's handle on the piece), with or without SHA-256; the split of a stream is
    // tested on POSIX only (tst_Streams.cpp).
    if (Case.Stream)
        GTEST_SKIP() << "a stream's split with checksums fails on Windows";
#endif
    const TTempDir Dir;
    const std::string Input = Dir / "holiday.mkv";
    WriteFile(Input, PatternBytes(InputSize, 3));
    if (Case.Stream) {
        parvane::fs::File Source = parvane::fs::File::OpenRead(Input);
        parvane::fs::Stream Stream = parvane::fs::Stream::Of(Source);
        TStreamSplit Split;
        Split.OutputDir = Dir / "";
        Split.Name = "holiday.mkv";
        Split.PieceSize = Piece;
        Split.BufferSize = Buffer;
        Split.WriteSha256 = true;
        ASSERT_EQ(SplitStream(Stream, Split).Count, 5);
    } else {
        TFileSplitter Splitter;
        Splitter.FileName = Input;
        Splitter.PieceSize = Piece;
        Splitter.BufferSize = Buffer;
        Splitter.WriteChecksums = true;
        Splitter.WriteSha256 = true;
        Splitter.RecoveryPercent = Case.RecoveryShare;
        Splitter.Split();
    }
    const std::string Listing = Dir / "holiday.mkv.sha256";
    const std::vector<TChecksumEntry> Entries = ReadChecksumFile(Listing);
    ASSERT_EQ(Entries.size(), 6u);
    for (std::size_t I = 0; I < 5; ++I) {
        const std::string Name = "holiday.mkv.00" + std::to_string(I + 1);
        EXPECT_EQ(Entries[I].Name, Name);
        EXPECT_EQ(Entries[I].Digest, parvane::FileDigest(Dir / Name, parvane::THash::Sha256)) << Name;
    }
    EXPECT_EQ(Entries.back().Name, "holiday.mkv");
    EXPECT_EQ(Entries.back().Digest, parvane::FileDigest(Input, parvane::THash::Sha256));
    // The XXH128 file is still the set's own, unchanged by the second hash beside it.
    EXPECT_EQ(ReadChecksumFile(Dir / "holiday.mkv.xxh128").front().Digest,
              parvane::FileDigest(Dir / "holiday.mkv.001"));

    for (const std::vector<std::string>& Tool :
         {std::vector<std::string>{"sha256sum", "-c"},
          std::vector<std::string>{"shasum", "-a", "256", "-c"}}) {
        std::vector<std::string> Arguments(Tool.begin() + 1, Tool.end());
        if (RunTool(Tool.front(), Dir.Path(), {"--version"}) != 0)
            GTEST_SKIP() << Tool.front() << " is not installed";
        Arguments.push_back("holiday.mkv.sha256");
        std::string Output;
        EXPECT_EQ(RunTool(Tool.front(), Dir.Path(), Arguments, &Output), 0) << Tool.front() << ":\n"
                                                                            << Output;
        EXPECT_NE(Output.find("holiday.mkv: OK"), std::string::npos) << Output;
    }
    // A damaged piece is one the tools refuse too.
    WriteAt(Dir / "holiday.mkv.003", 100, 'x');
    EXPECT_EQ(RunTool("sha256sum", Dir.Path(), {"-c", "--quiet", "holiday.mkv.sha256"}), 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, Sha256SplitTest,
                         testing::Values(TShaSplit{"KernelCopy", true, false, 0},
                                         TShaSplit{"ReadWrite", false, false, 0},
                                         TShaSplit{"WithRecoveryData", true, false, 20},
                                         TShaSplit{"Stream", false, true, 0}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A set that has only its SHA-256 file beside it (the XXH128 file lost or never sent).
struct TSha256Set
{
    TTempDir Dir;
    std::string Input = Dir / "holiday.mkv";
    std::vector<std::string> Pieces;

    explicit TSha256Set(bool AlsoXxh128 = false)
    {
        WriteFile(Input, PatternBytes(InputSize, 5));
        TFileSplitter Splitter;
        Splitter.FileName = Input;
        Splitter.PieceSize = Piece;
        Splitter.BufferSize = Buffer;
        Splitter.WriteChecksums = AlsoXxh128;
        Splitter.WriteSha256 = true;
        Splitter.Split();
        for (int Number = 1; Number <= 5; ++Number)
            Pieces.push_back(Dir / ("holiday.mkv.00" + std::to_string(Number)));
    }
    std::string Listing() const { return Dir / "holiday.mkv.sha256"; }
};

// Verify and join find the set by its SHA-256 file and check every piece by it: a whole set
// checks and joins back, and the end of the join names that file; a damaged piece is found
// by verify and refused by the join.
TEST(Sha256Set, VerifyAndJoinCheckBySha256WithoutAnXxh128File)
{
    const TSha256Set Set;
    ASSERT_FALSE(Exists(Set.Dir / "holiday.mkv.xxh128"));
    const TPieceSet Gathered = GatherPieceSet(Set.Pieces[2]);
    EXPECT_EQ(Gathered.ChecksumFile, Set.Listing());
    EXPECT_EQ(Gathered.Pieces, Set.Pieces);
    EXPECT_EQ(ChecksumFileForJoin(Set.Pieces), Set.Listing());
    // The whole file's line is no piece of the set.
    const std::vector<TPieceCheckResult> Results = VerifyChecksumFile(Set.Listing());
    ASSERT_EQ(Results.size(), 5u);
    for (const TPieceCheckResult& Result : Results)
        EXPECT_EQ(Result.Result, TPieceCheck::Ok) << Result.Name;
    EXPECT_FALSE(FindSetProblem(Set.Pieces, {}).has_value());

    TFileSplitter Joiner;
    Joiner.BufferSize = Buffer;
    Joiner.VerifyChecksums = true;
    Joiner.Join(Set.Dir / "joined.mkv", Set.Pieces);
    EXPECT_EQ(ReadFile(Set.Dir / "joined.mkv"), ReadFile(Set.Input));
    EXPECT_EQ(JoinEndMessage(Joiner.JoinChecks).English(),
              "Join done and checked: 5 pieces against holiday.mkv.sha256, every one by its SHA-256.");

    WriteAt(Set.Pieces[3], 10, static_cast<char>(~ReadAt(Set.Pieces[3], 10)));
    EXPECT_EQ(VerifyChecksumFile(Set.Listing())[3].Result, TPieceCheck::Failed);
    TFileSplitter Refused;
    Refused.BufferSize = Buffer;
    Refused.VerifyChecksums = true;
    EXPECT_EQ(MessageOf([&] { Refused.Join(Set.Dir / "again.mkv", Set.Pieces); }),
              "Piece 'holiday.mkv.004' is damaged: its checksum does not match 'holiday.mkv.sha256'.");
    EXPECT_FALSE(Exists(Set.Dir / "again.mkv"));
    // Onto a stream, the damaged piece goes out no more than into a file.
    const TJoinChecks Checks = PlanJoinChecks(Set.Pieces, {});
    EXPECT_EQ(Checks.Hash(), parvane::THash::Sha256);
    parvane::fs::File Sink = parvane::fs::File::Create(Set.Dir / "stream.out");
    parvane::fs::Stream Output = parvane::fs::Stream::Of(Sink);
    EXPECT_EQ(MessageOf([&] { JoinToStream(Set.Pieces, Checks, Output, {}); }),
              "Piece 'holiday.mkv.004' is damaged: its checksum does not match 'holiday.mkv.sha256'.");
}

// With both files beside the set, Parvane checks by XXH128, the one it looks for first.
TEST(Sha256Set, TheXxh128FileComesFirst)
{
    const TSha256Set Set(true);
    EXPECT_EQ(GatherPieceSet(Set.Pieces.front()).ChecksumFile, Set.Dir / "holiday.mkv.xxh128");
    EXPECT_EQ(ChecksumFileForJoin(Set.Pieces), Set.Dir / "holiday.mkv.xxh128");
}

// Only the last line may name the whole file; anywhere else that name is no piece of the set,
// and the file is some other list. A split without SHA-256 takes away the file an earlier one
// left, whose digests its new pieces no longer have.
TEST(Sha256Set, TheWholeFileIsTheLastLineOnlyAndGoesWithANewSplit)
{
    const TSha256Set Set;
    std::vector<TChecksumEntry> Entries = ReadChecksumFile(Set.Listing());
    std::rotate(Entries.rbegin(), Entries.rbegin() + 1, Entries.rend());
    ASSERT_EQ(Entries.front().Name, "holiday.mkv");
    WriteChecksumFile(Set.Listing(), Entries);
    EXPECT_EQ(MessageOf([&] { VerifyChecksumFile(Set.Listing()); }),
              "Checksum file '" + Set.Listing() +
                  "' is not the checksum file of 'holiday.mkv': it lists 'holiday.mkv'.");

    TFileSplitter Splitter;
    Splitter.FileName = Set.Input;
    Splitter.PieceSize = Piece;
    Splitter.BufferSize = Buffer;
    Splitter.WriteChecksums = true;
    Splitter.Split();
    EXPECT_FALSE(Exists(Set.Listing()));
}

// What the end of a join says, by what it checked.
TEST(Sha256Set, TheEndOfAJoinSaysWhatItChecked)
{
    struct TRow
    {
        std::vector<std::string> Digests;
        std::string ChecksumFile;
        std::string Said;
    } Rows[] = {
        {{"a", "b", "c"},
         "/d/f.bin.xxh128",
         "Join done and checked: 3 pieces against f.bin.xxh128, every one by its XXH128."},
        {{"a"},
         "/d/f.bin.sha256",
         "Join done and checked: 1 piece against f.bin.sha256, by its SHA-256."},
        {{"a", "", "c"},
         "/d/f.bin.sha256",
         "Join done, partly checked: 2 of 3 files against f.bin.sha256, each by its SHA-256; the others "
         "are not "
         "listed in it."},
        {{"", ""},
         "/d/f.bin.xxh128",
         "Join done, not checked: none of the 2 files is listed in f.bin.xxh128."},
        {{}, "", "Join done, not checked: the set has no checksum file, so no piece was checked."},
    };
    for (const TRow& Row : Rows)
        EXPECT_EQ(JoinEndMessage(TJoinChecks{Row.ChecksumFile, Row.Digests}).English(), Row.Said);
}

} // namespace
