// SPDX-License-Identifier: GPL-3.0-or-later
// XXH3-128 on every vector kernel this processor runs, against the library's own one-shot
// function; and the verify of a checksum file, which hashes several pieces at once, against
// the order in which it must tell them.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <xxhash.h>

#include "EngineTestSupport.h"
#include "FileLayer.h"
#include "Hasher.h"
#include "PieceNames.h"
#include "PieceSet.h"
#include "Xxh3.h"

using namespace parvane;
using namespace test;

namespace {

std::array<unsigned char, 16> LibraryDigest(const unsigned char* Data, std::size_t Count)
{
    XXH128_canonical_t Canonical;
    XXH128_canonicalFromHash(&Canonical, XXH3_128bits(Data, Count));
    std::array<unsigned char, 16> Digest;
    std::memcpy(Digest.data(), Canonical.digest, Digest.size());
    return Digest;
}

class Xxh3KernelTest : public testing::TestWithParam<TXxh3Kernel>
{
};

// The lengths where XXH3 changes its way (0, 1-3, 4-8, 9-16, 17-128, 129-240, then stripes of
// 64 bytes, blocks of 1 KiB, the state's 256-byte buffer) and a few beyond, each at every
// alignment of a 64-byte vector's worth; fed at once and in uneven steps, which cross the
// streaming state's buffer at every point.
TEST_P(Xxh3KernelTest, GivesTheLibrarysDigestForEveryLengthAndAlignment)
{
    std::mt19937 Random(20261219);
    std::vector<unsigned char> Bytes((1 << 20) + 4096);
    for (unsigned char& Byte : Bytes)
        Byte = static_cast<unsigned char>(Random());
    const std::size_t Lengths[] = {0,    1,    3,    4,    8,    9,    16,    17,    128,
                                   129,  240,  241,  255,  256,  257,  511,   512,   1023,
                                   1024, 1025, 4095, 4096, 4097, 9999, 65536, 65537, 1 << 20};
    const std::size_t Steps[] = {1, 7, 63, 64, 100, 255, 256, 1000, 4096};
    TXxh3 Hash(GetParam());
    for (const std::size_t Length : Lengths) {
        for (std::size_t Offset = 0; Offset<64; Offset += Length> 65536 ? 21 : 1) {
            const unsigned char* Data = Bytes.data() + Offset;
            const auto Expected = LibraryDigest(Data, Length);
            Hash.Reset();
            Hash.Update(Data, Length);
            ASSERT_EQ(Hash.Digest(), Expected) << "length " << Length << ", offset " << Offset;
            if (Length > 65536 || Offset % 8 != 0)
                continue;
            for (const std::size_t Step : Steps) {
                Hash.Reset();
                for (std::size_t Done = 0; Done < Length; Done += Step)
                    Hash.Update(Data + Done, std::min(Step, Length - Done));
                ASSERT_EQ(Hash.Digest(), Expected)
                    << "length " << Length << ", offset " << Offset << ", steps of " << Step;
            }
        }
    }
}

// A digest leaves the state as it was: the checksum of a piece can be read and the hash go on.
TEST_P(Xxh3KernelTest, ADigestLeavesTheStateToGoOn)
{
    const std::string Bytes = PatternBytes(3000, 5);
    const auto* Data = reinterpret_cast<const unsigned char*>(Bytes.data());
    TXxh3 Hash(GetParam());
    Hash.Update(Data, 1000);
    EXPECT_EQ(Hash.Digest(), LibraryDigest(Data, 1000));
    Hash.Update(Data + 1000, 2000);
    EXPECT_EQ(Hash.Digest(), LibraryDigest(Data, 3000));
}

INSTANTIATE_TEST_SUITE_P(Kernels, Xxh3KernelTest, testing::ValuesIn(Xxh3Kernels()),
                         [](const testing::TestParamInfo<TXxh3Kernel>& Info) {
                             std::string Name = Xxh3KernelName(Info.param);
                             Name.erase(std::remove(Name.begin(), Name.end(), '-'), Name.end());
                             return Name;
                         });

TEST(Xxh3Kernels, TheBestIsTheLastTheProcessorRuns)
{
    const std::vector<TXxh3Kernel> Kernels = Xxh3Kernels();
    ASSERT_FALSE(Kernels.empty());
    EXPECT_EQ(Kernels.front(), TXxh3Kernel::Portable);
    EXPECT_EQ(BestXxh3Kernel(), Kernels.back());
    for (const TXxh3Kernel Kernel :
         {TXxh3Kernel::Portable, TXxh3Kernel::Sse2, TXxh3Kernel::Avx2, TXxh3Kernel::Avx512}) {
        if (std::find(Kernels.begin(), Kernels.end(), Kernel) == Kernels.end()) {
            EXPECT_THROW(TXxh3{Kernel}, std::invalid_argument) << Xxh3KernelName(Kernel);
        }
    }
}

// A set of many pieces whose lengths fall from the first to the last, so that hashed at once
// the later ones are done first; its checksum file lists them all.
struct TUnevenSet
{
    static constexpr unsigned Count = 24;
    TTempDir Dir;
    std::vector<std::string> Names;

    TUnevenSet()
    {
        std::vector<TChecksumEntry> Entries;
        for (unsigned Number = 1; Number <= Count; ++Number) {
            const std::string Name = "uneven.bin" + PieceExtension(static_cast<std::int32_t>(Number), 3);
            WriteFile(Dir / Name, PatternBytes((Count - Number) * 96 * 1024 + Number, Number));
            Entries.push_back({FileDigest(Dir / Name), Name});
            Names.push_back(Name);
        }
        WriteChecksumFile(ChecksumFile(), Entries);
    }
    std::string ChecksumFile() const { return Dir / "uneven.bin.xxh128"; }
};

// Damaged, missing and unreadable pieces among good ones are told in the pieces' order, as the
// listener hears them and as they are returned.
TEST(Xxh3Verify, TellsThePiecesInTheirOrderWhileHashingSeveralAtOnce)
{
    const TUnevenSet Set;
    std::vector<TPieceCheck> Expected(TUnevenSet::Count, TPieceCheck::Ok);
    for (const std::size_t Index : {0u, 5u, 22u}) {
        WriteAt(Set.Dir / Set.Names[Index], 0, 'x');
        Expected[Index] = TPieceCheck::Failed;
    }
    for (const std::size_t Index : {2u, 23u}) {
        RemoveFiles({Set.Dir / Set.Names[Index]});
        Expected[Index] = TPieceCheck::Missing;
    }
    RemoveFiles({Set.Dir / Set.Names[9]});
    MakeDirectory(Set.Dir / Set.Names[9]);
    Expected[9] = TPieceCheck::NotRegular;

    std::vector<TPieceCheckResult> Heard;
    const auto Results = VerifyChecksumFile(Set.ChecksumFile(), [&](const TPieceCheckResult& Result) {
        Heard.push_back(Result);
    });
    ASSERT_EQ(Results.size(), Expected.size());
    ASSERT_EQ(Heard.size(), Expected.size());
    for (std::size_t I = 0; I < Expected.size(); ++I) {
        EXPECT_EQ(Heard[I].Name, Set.Names[I]);
        EXPECT_EQ(Results[I].Name, Set.Names[I]);
        EXPECT_EQ(Heard[I].Result, Expected[I]) << Set.Names[I];
        EXPECT_EQ(Results[I].Result, Expected[I]) << Set.Names[I];
    }
}

// A listener that raises ends the check at once: nothing after its piece is heard, and the
// hashing still running ends with it.
TEST(Xxh3Verify, AListenerThatRaisesEndsTheCheckThere)
{
    const TUnevenSet Set;
    std::vector<std::string> Heard;
    EXPECT_THROW(VerifyChecksumFile(Set.ChecksumFile(),
                                    [&](const TPieceCheckResult& Result) {
                                        Heard.push_back(Result.Name);
                                        if (Heard.size() == 3)
                                            throw std::runtime_error("enough");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(Heard, std::vector<std::string>(Set.Names.begin(), Set.Names.begin() + 3));
}

} // namespace
