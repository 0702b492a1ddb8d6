// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery data's hashes: every MD5 kernel against Nettle's MD5, on buffers of every
// length up to past a thousand bytes, lanes of unequal lengths and a few large buffers; CRC-32
// against zlib's on every length and alignment. And the buffers they hash: zeroed however the
// memory came.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nettle/md5.h>
#include <zlib.h>

#include "Crc32.h"
#include "Md5.h"
#include "SliceWriter.h"

namespace {

namespace hash = parvane::hash;

std::vector<unsigned char> RandomBytes(std::size_t Count, unsigned Seed)
{
    std::mt19937 Random(Seed);
    std::vector<unsigned char> Bytes(Count);
    for (unsigned char& Byte : Bytes)
        Byte = static_cast<unsigned char>(Random());
    return Bytes;
}

hash::TDigest NettleMd5(const unsigned char* Data, std::size_t Count)
{
    md5_ctx Context;
    md5_init(&Context);
    md5_update(&Context, Count, Data);
    hash::TDigest Digest;
    md5_digest(&Context, Digest.size(), Digest.data());
    return Digest;
}

class Md5Kernel : public testing::TestWithParam<hash::TMd5Kernel>
{
protected:
    void SetUp() override
    {
        const auto Available = hash::AvailableMd5Kernels();
        if (std::find(Available.begin(), Available.end(), GetParam()) == Available.end())
            GTEST_SKIP() << "this processor has no " << hash::Md5KernelName(GetParam());
    }
    // Hashes the buffers of Lengths bytes cut from Data in one call, each checked against Nettle.
    void Check(const std::vector<unsigned char>& Data, const std::vector<std::size_t>& Lengths,
               std::size_t Shift = 0)
    {
        std::vector<hash::TMd5Input> Inputs;
        std::size_t At = 0;
        for (std::size_t Length : Lengths) {
            ASSERT_LE(At + Length, Data.size());
            Inputs.push_back({Data.data() + At, Length});
            At += Shift ? Shift : Length;
        }
        std::vector<hash::TDigest> Digests(Inputs.size());
        hash::Md5Many(GetParam(), Inputs.data(), Inputs.size(), Digests.data());
        for (std::size_t I = 0; I < Inputs.size(); ++I)
            ASSERT_EQ(NettleMd5(static_cast<const unsigned char*>(Inputs[I].Data), Inputs[I].Bytes),
                      Digests[I])
                << "buffer " << I << " of " << Inputs.size() << ", " << Inputs[I].Bytes << " bytes";
    }
};

// RFC 1321's own examples, all in one call.
TEST_P(Md5Kernel, GivesTheRfcDigests)
{
    const std::vector<std::pair<std::string, std::string>> Cases = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    std::vector<hash::TMd5Input> Inputs;
    for (const auto& [Text, Digest] : Cases)
        Inputs.push_back({Text.data(), Text.size()});
    std::vector<hash::TDigest> Digests(Inputs.size());
    hash::Md5Many(GetParam(), Inputs.data(), Inputs.size(), Digests.data());
    for (std::size_t I = 0; I < Cases.size(); ++I) {
        std::string Hex;
        for (std::uint8_t Byte : Digests[I])
            Hex += "0123456789abcdef"[Byte >> 4], Hex += "0123456789abcdef"[Byte & 15];
        EXPECT_EQ(Cases[I].second, Hex) << '"' << Cases[I].first << '"';
    }
}

// Every length from 0 to 1000 bytes, each in a call of its own with a neighbour of another
// length, and all of them in one call, so that lanes end at every offset and take new buffers.
TEST_P(Md5Kernel, AgreesWithNettleOnEveryLength)
{
    const std::vector<unsigned char> Data = RandomBytes(2100, 1);
    for (std::size_t Length = 0; Length <= 1000; ++Length)
        Check(Data, {Length, 1000 - Length, (Length * 7) % 1001});
    std::vector<std::size_t> All;
    for (std::size_t Length = 0; Length <= 1000; ++Length)
        All.push_back(Length);
    // Overlapping buffers, one byte apart: every start alignment too.
    Check(Data, All, 1);
}

// Counts of buffers around the lane counts, lanes of very unequal lengths, and large buffers.
TEST_P(Md5Kernel, AgreesWithNettleOnUnequalAndLargeBuffers)
{
    const std::vector<unsigned char> Data = RandomBytes(40 << 20, 2);
    std::mt19937 Random(3);
    for (std::size_t Count : {2u, 7u, 8u, 9u, 15u, 16u, 17u, 33u}) {
        std::vector<std::size_t> Lengths;
        for (std::size_t I = 0; I < Count; ++I)
            Lengths.push_back(Random() % 3 == 0 ? Random() % 100 : Random() % 200000);
        Check(Data, Lengths, 1 << 20);
    }
    constexpr std::size_t MiB = 1 << 20;
    Check(Data, {20 * MiB, 5, 20 * MiB - 1, 64, 65, 0, 3 * MiB}, MiB);
    Check(Data, {40 * MiB, 40 * MiB - 13}, 13);
}

// Streams fed a run at a time, several in each call, each checked against Nettle's digest of
// its bytes so far after every call: runs of one byte, of a block and either side of it, of
// unequal lengths in one call, and many streams at once, beyond the lanes; every length of a
// stream up to 300 bytes is passed on the way.
TEST_P(Md5Kernel, StreamsAgreeWithNettleHoweverTheyAreCut)
{
    struct TCase
    {
        const char* Name;
        std::size_t Streams;
        std::vector<std::size_t> Runs; // taken in turn, shifted by the stream's number
    };
    const std::vector<TCase> Cases = {
        {"bytes", 3, {1}},
        {"blocks", 9, {64}},
        {"about a block", 8, {63, 65, 1, 127, 0, 64}},
        {"unequal", 17, {0, 5, 200, 64, 3, 129, 1000, 7}},
        {"large and small", 5, {70000, 1, 3000, 63}},
    };
    const std::vector<unsigned char> Data = RandomBytes(150000, 6);
    for (const TCase& Case : Cases) {
        std::vector<hash::TMd5Stream> Streams(Case.Streams);
        std::vector<std::size_t> Fed(Case.Streams, 0);
        for (std::size_t Round = 0; Round < 300; ++Round) {
            std::vector<hash::TMd5Stream*> Moved;
            std::vector<hash::TMd5Input> Inputs;
            for (std::size_t I = 0; I < Case.Streams; ++I) {
                const std::size_t Run = Case.Runs[(Round + I) % Case.Runs.size()];
                if (Fed[I] + Run + 64 > Data.size())
                    continue;
                // Each stream its own bytes: stream I starts I * 7 % 64 bytes into the data.
                Moved.push_back(&Streams[I]);
                Inputs.push_back({Data.data() + I * 7 % 64 + Fed[I], Run});
                Fed[I] += Run;
            }
            hash::Md5Add(GetParam(), Moved.data(), Inputs.data(), Moved.size());
            for (std::size_t I = 0; I < Case.Streams; ++I)
                ASSERT_EQ(NettleMd5(Data.data() + I * 7 % 64, Fed[I]), hash::Md5Finish(Streams[I]))
                    << Case.Name << ", stream " << I << ", round " << Round << ", " << Fed[I]
                    << " bytes";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, Md5Kernel,
                         testing::Values(hash::TMd5Kernel::Scalar, hash::TMd5Kernel::Avx2,
                                         hash::TMd5Kernel::Avx512, hash::TMd5Kernel::Avx512Vl),
                         [](const auto& Info) { return std::string(hash::Md5KernelName(Info.param)); });

class Crc32Kernel : public testing::TestWithParam<hash::TCrc32Kernel>
{
protected:
    void SetUp() override
    {
        const auto Available = hash::AvailableCrc32Kernels();
        if (std::find(Available.begin(), Available.end(), GetParam()) == Available.end())
            GTEST_SKIP() << "this processor has no " << hash::Crc32KernelName(GetParam());
    }
};

// Every length up to 1100 at every alignment of a 64-byte line, a running value carried from
// call to call, and a large run: the same values as zlib's, each way and the way Crc32 picks.
TEST_P(Crc32Kernel, AgreesWithZlibOnEveryLengthAndAlignment)
{
    const std::vector<unsigned char> Data = RandomBytes(3 << 20, 4);
    for (std::size_t Align = 0; Align < 64; ++Align)
        for (std::size_t Length = 0; Length <= 1100; ++Length) {
            const unsigned char* At = Data.data() + Align;
            const auto Expected = static_cast<std::uint32_t>(crc32(0, At, static_cast<uInt>(Length)));
            ASSERT_EQ(Expected, hash::Crc32(GetParam(), 0, At, Length))
                << Length << " bytes at " << Align;
            ASSERT_EQ(Expected, hash::Crc32(0, At, Length)) << Length << " bytes at " << Align;
        }
    std::uint32_t Ours = 0x12345678u;
    auto Theirs = static_cast<uLong>(Ours);
    std::mt19937 Random(5);
    for (std::size_t At = 0; At < Data.size();) {
        const std::size_t Step = std::min<std::size_t>(Data.size() - At, Random() % 70000);
        Ours = hash::Crc32(GetParam(), Ours, Data.data() + At, Step);
        Theirs = crc32(Theirs, Data.data() + At, static_cast<uInt>(Step));
        ASSERT_EQ(static_cast<std::uint32_t>(Theirs), Ours) << "after " << At + Step << " bytes";
        At += Step;
    }
    EXPECT_EQ(static_cast<std::uint32_t>(crc32(0, Data.data(), static_cast<uInt>(Data.size()))),
              hash::Crc32(GetParam(), 0, Data.data(), Data.size()));
    EXPECT_EQ(hash::Crc32Tables(0, Data.data(), Data.size()), hash::Crc32(0, Data.data(), Data.size()));
}

INSTANTIATE_TEST_SUITE_P(, Crc32Kernel,
                         testing::Values(hash::TCrc32Kernel::Tables, hash::TCrc32Kernel::Clmul,
                                         hash::TCrc32Kernel::Vpclmul),
                         [](const auto& Info) {
                             return std::string(hash::Crc32KernelName(Info.param));
                         });

// A buffer begins zeroed and aligned, fresh from the system or made of memory used before
// (small ones come from the heap, large ones straight from the system, which zeroes them).
TEST(RecoveryBuffer, BeginsZeroedAndAligned)
{
    for (std::size_t Bytes : {1u, 100u, 4096u, 200000u, 1u << 20, 40u << 20}) {
        for (int Round = 0; Round < 3; ++Round) {
            parvane::TAlignedBuffer Buffer(Bytes);
            ASSERT_EQ(0u, reinterpret_cast<std::uintptr_t>(Buffer.Data()) % 64) << Bytes;
            const std::size_t Whole = (Bytes + 63) / 64 * 64;
            ASSERT_EQ(Whole,
                      static_cast<std::size_t>(std::count(Buffer.Data(), Buffer.Data() + Whole, 0)))
                << Bytes << " bytes, round " << Round;
            // Dirty, so that the next round's buffer, likely the same memory, must be cleared.
            std::fill(Buffer.Data(), Buffer.Data() + Whole, 0xA5);
        }
    }
}

} // namespace
