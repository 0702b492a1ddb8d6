// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery data's field, GF(2^16): single words against a multiplication done bit by bit,
// every region kernel against the plain arithmetic, and the kernel the program picks.
#include <cstdint>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Galois16.h"
#include "SliceWriter.h"

namespace {

namespace gf = parvane::gf16;

// Multiplication in GF(2^16) modulo x^16 + x^12 + x^3 + x + 1, bit by bit.
std::uint16_t SlowMultiply(std::uint16_t A, std::uint16_t B)
{
    std::uint32_t Product = 0;
    std::uint32_t Shifted = A;
    for (int Bit = 0; Bit < 16; ++Bit) {
        if (B & (1u << Bit))
            Product ^= Shifted;
        Shifted <<= 1;
        if (Shifted & 0x10000)
            Shifted ^= 0x1100B;
    }
    return static_cast<std::uint16_t>(Product);
}

// The single words agree with the slow reference on random data.
TEST(Galois16, AgreesWithBitByBitMultiplication)
{
    std::mt19937 Random(7);
    for (int I = 0; I < 20000; ++I) {
        const auto A = static_cast<std::uint16_t>(Random());
        const auto B = static_cast<std::uint16_t>(Random());
        ASSERT_EQ(SlowMultiply(A, B), gf::Multiply(A, B)) << A << " * " << B;
        if (B != 0) {
            ASSERT_EQ(A, gf::Multiply(gf::Divide(A, B), B));
        }
    }
    // The first input constants: 2^1, 2^2, 2^4, 2^7 (0, 3, 5, 6 are left out).
    EXPECT_EQ(2, gf::InputConstant(0));
    EXPECT_EQ(4, gf::InputConstant(1));
    EXPECT_EQ(16, gf::InputConstant(2));
    EXPECT_EQ(128, gf::InputConstant(3));
}

// The kernel this processor should run, from its own features: the fastest of ours it has,
// else gf-complete's.
std::string ExpectedKernel()
{
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("gfni"))
        return "avx512-gfni";
    if (__builtin_cpu_supports("avx2"))
        return "avx2";
#endif
    return "gf-complete";
}

// Every test that switches kernels puts the chosen one back.
struct TRestoreKernel
{
    gf::TRegionKernel Kernel = gf::CurrentKernel();
    ~TRestoreKernel() { gf::UseKernel(Kernel); }
};

// The program runs what the processor has: a dispatch that falls back to a slower kernel (or
// picks one the processor lacks) fails here. The region then comes out right with it.
TEST(Galois16, DispatchPicksTheKernelThisProcessorShouldRun)
{
    EXPECT_EQ(ExpectedKernel(), gf::ActiveKernel());
    EXPECT_EQ(ExpectedKernel(), gf::KernelName(gf::AvailableKernels().back()));
    parvane::TAlignedBuffer Source(256), Dest(256);
    for (std::size_t I = 0; I < 256; ++I)
        Source.Data()[I] = static_cast<unsigned char>(I * 7 + 1);
    gf::MultiplyAdd(Dest.Data(), Source.Data(), 0x1234, 256);
    for (std::size_t W = 0; W < 128; ++W)
        ASSERT_EQ(SlowMultiply(static_cast<std::uint16_t>(Source.Data()[2 * W] |
                                                          (Source.Data()[2 * W + 1] << 8)),
                               0x1234),
                  Dest.Data()[2 * W] | (Dest.Data()[2 * W + 1] << 8));
    {
        TRestoreKernel Restore;
        gf::UseKernel(gf::TRegionKernel::Tables);
        EXPECT_STREQ("tables", gf::ActiveKernel());
    }
    EXPECT_EQ(ExpectedKernel(), gf::ActiveKernel());
    EXPECT_THROW(gf::UseKernel(static_cast<gf::TRegionKernel>(99)), std::invalid_argument);
}

// Each region kernel, where this processor runs it, agrees with the plain kernel and with the
// slow reference on random data, for lengths that leave tails after the vectors and at offsets
// that leave the buffers unaligned (gf-complete only where source and destination are aligned
// alike), with factors that have few and many bits set.
class Galois16Kernel : public testing::TestWithParam<gf::TRegionKernel>
{
};

TEST_P(Galois16Kernel, AgreesWithThePlainArithmetic)
{
    const gf::TRegionKernel Kernel = GetParam();
    const std::vector<gf::TRegionKernel> Available = gf::AvailableKernels();
    if (std::find(Available.begin(), Available.end(), Kernel) == Available.end())
        GTEST_SKIP() << "this processor does not run " << gf::KernelName(Kernel);
    TRestoreKernel Restore;
    std::mt19937 Random(11);
    for (const std::size_t Bytes : {2u, 30u, 62u, 64u, 66u, 126u, 130u, 4098u, 65536u + 36u}) {
        for (const auto& [DestOffset, SourceOffset] :
             {std::pair{0u, 0u}, {4u, 4u}, {34u, 34u}, {2u, 0u}, {6u, 50u}, {62u, 18u}}) {
            if (Kernel == gf::TRegionKernel::GfComplete && DestOffset % 16 != SourceOffset % 16)
                continue;
            parvane::TAlignedBuffer Source(Bytes + SourceOffset + 2), Dest(Bytes + DestOffset + 2),
                Plain(Bytes + DestOffset + 2);
            unsigned char* S = Source.Data() + SourceOffset;
            unsigned char* D = Dest.Data() + DestOffset;
            unsigned char* P = Plain.Data() + DestOffset;
            for (const std::uint16_t Factor :
                 {std::uint16_t{1}, std::uint16_t{2}, std::uint16_t{0x8000}, std::uint16_t{0xFFFF},
                  static_cast<std::uint16_t>(Random() | 1)}) {
                std::vector<std::uint16_t> Expected(Bytes / 2);
                for (std::size_t W = 0; W < Bytes / 2; ++W) {
                    const auto SourceWord = static_cast<std::uint16_t>(Random());
                    const auto DestWord = static_cast<std::uint16_t>(Random());
                    // Words are little-endian in the data, whatever the machine.
                    S[2 * W] = static_cast<unsigned char>(SourceWord);
                    S[2 * W + 1] = static_cast<unsigned char>(SourceWord >> 8);
                    P[2 * W] = D[2 * W] = static_cast<unsigned char>(DestWord);
                    P[2 * W + 1] = D[2 * W + 1] = static_cast<unsigned char>(DestWord >> 8);
                    Expected[W] =
                        static_cast<std::uint16_t>(DestWord ^ SlowMultiply(SourceWord, Factor));
                }
                // The bytes just past the region stay as they are.
                D[Bytes] = 0xA5;
                gf::UseKernel(gf::TRegionKernel::Tables);
                gf::MultiplyAdd(P, S, Factor, Bytes);
                gf::UseKernel(Kernel);
                gf::MultiplyAdd(D, S, Factor, Bytes);
                for (std::size_t W = 0; W < Bytes / 2; ++W) {
                    ASSERT_EQ(Expected[W], P[2 * W] | (P[2 * W + 1] << 8))
                        << "the plain kernel, word " << W;
                    ASSERT_EQ(Expected[W], D[2 * W] | (D[2 * W + 1] << 8))
                        << "word " << W << " of " << Bytes << " bytes, offsets " << DestOffset << " and "
                        << SourceOffset << ", factor " << Factor;
                }
                ASSERT_EQ(0xA5, D[Bytes]);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, Galois16Kernel,
                         testing::Values(gf::TRegionKernel::Tables, gf::TRegionKernel::GfComplete,
                                         gf::TRegionKernel::Avx2, gf::TRegionKernel::Avx512Gfni),
                         [](const testing::TestParamInfo<gf::TRegionKernel>& Info) {
                             std::string Name = gf::KernelName(Info.param);
                             for (char& C : Name)
                                 if (C == '-')
                                     C = '_';
                             return Name;
                         });

} // namespace
