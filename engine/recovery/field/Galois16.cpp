// SPDX-License-Identifier: GPL-3.0-or-later
#include "Galois16.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <stdexcept>
#include <vector>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <immintrin.h>
#endif

extern "C" {
#include <gf_complete.h>
}

namespace parvane::gf16 {

namespace {

constexpr std::uint32_t Polynomial = 0x1100B;
constexpr std::uint32_t Order = 65535;

// Logarithms and powers of the generator 2, for single words.
struct TTables
{
    std::vector<std::uint16_t> Log = std::vector<std::uint16_t>(65536);
    std::vector<std::uint16_t> Exp = std::vector<std::uint16_t>(2 * Order);
    TTables()
    {
        std::uint32_t X = 1;
        for (std::uint32_t I = 0; I < Order; ++I) {
            Exp[I] = Exp[I + Order] = static_cast<std::uint16_t>(X);
            Log[X] = static_cast<std::uint16_t>(I);
            X <<= 1;
            if (X & 0x10000)
                X ^= Polynomial;
        }
    }
};

const TTables& Tables()
{
    static const TTables Instance;
    return Instance;
}

// gf-complete's field for w = 16 by default uses PAR2's polynomial. The test of the engine
// checks every kernel against a multiplication done bit by bit.
struct TRegionField
{
    gf_t Field{};
    TRegionField()
    {
        if (!gf_init_easy(&Field, 16))
            throw std::runtime_error("The Galois field arithmetic could not be set up.");
    }
    ~TRegionField() { gf_free(&Field, 1); }
};

TRegionField& RegionField()
{
    static TRegionField Instance;
    return Instance;
}

// Factor * x^K for K = 0..15: multiplying by Factor is the linear map with these columns.
struct TColumns
{
    std::array<std::uint16_t, 16> Of{};
    explicit TColumns(std::uint16_t Factor)
    {
        std::uint32_t X = Factor;
        for (std::uint16_t& Column : Of) {
            Column = static_cast<std::uint16_t>(X);
            X <<= 1;
            if (X & 0x10000)
                X ^= Polynomial;
        }
    }
    // Factor * Word.
    std::uint16_t Times(std::uint32_t Word) const
    {
        std::uint16_t Product = 0;
        for (int Bit = 0; Word != 0; ++Bit, Word >>= 1)
            if (Word & 1)
                Product ^= Of[static_cast<std::size_t>(Bit)];
        return Product;
    }
};

std::uint16_t LoadWord(const unsigned char* P)
{
    return static_cast<std::uint16_t>(P[0] | (P[1] << 8));
}

void StoreWord(unsigned char* P, std::uint16_t Word)
{
    P[0] = static_cast<unsigned char>(Word);
    P[1] = static_cast<unsigned char>(Word >> 8);
}

// The few words after the vectors.
void MultiplyAddWords(unsigned char* Dest, const unsigned char* Source, const TColumns& Columns,
                      std::size_t Bytes)
{
    for (std::size_t I = 0; I + 1 < Bytes; I += 2)
        StoreWord(Dest + I, LoadWord(Dest + I) ^ Columns.Times(LoadWord(Source + I)));
}

void MultiplyAddTables(unsigned char* Dest, const unsigned char* Source, std::uint16_t Factor,
                       std::size_t Bytes)
{
    const TColumns Columns(Factor);
    // The products of the low and of the high byte's 256 values.
    std::array<std::uint16_t, 256> Low{}, High{};
    for (std::size_t Byte = 1; Byte < 256; ++Byte) {
        const auto Bit = static_cast<std::size_t>(std::countr_zero(Byte));
        Low[Byte] = Low[Byte & (Byte - 1)] ^ Columns.Of[Bit];
        High[Byte] = High[Byte & (Byte - 1)] ^ Columns.Of[Bit + 8];
    }
    for (std::size_t I = 0; I + 1 < Bytes; I += 2)
        StoreWord(Dest + I, LoadWord(Dest + I) ^ Low[Source[I]] ^ High[Source[I + 1]]);
}

void MultiplyAddGfComplete(unsigned char* Dest, const unsigned char* Source, std::uint16_t Factor,
                           std::size_t Bytes)
{
    // gf-complete's own path for 1 reads out of bounds on short unaligned regions.
    if (Factor == 1) {
        for (std::size_t I = 0; I < Bytes; ++I)
            Dest[I] ^= Source[I];
        return;
    }
    gf_t& Field = RegionField().Field;
    Field.multiply_region.w32(&Field, const_cast<unsigned char*>(Source), Dest, Factor,
                              static_cast<int>(Bytes), 1);
}

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define PARVANE_X86_KERNELS 1

// Split tables: the low and the high bytes of the products of each 4-bit part of a word
// (bits 0-3, 4-7, 8-11, 12-15) with Factor, 16 entries each.
struct TNibbleTables
{
    alignas(16) std::uint8_t Low[4][16];
    alignas(16) std::uint8_t High[4][16];
    explicit TNibbleTables(const TColumns& Columns)
    {
        for (int Part = 0; Part < 4; ++Part)
            for (std::uint32_t Value = 0; Value < 16; ++Value) {
                const std::uint16_t Product = Columns.Times(Value << (4 * Part));
                Low[Part][Value] = static_cast<std::uint8_t>(Product);
                High[Part][Value] = static_cast<std::uint8_t>(Product >> 8);
            }
    }
};

__attribute__((target("avx2"))) void MultiplyAddAvx2(unsigned char* Dest,
                                                     const unsigned char* Source,
                                                     std::uint16_t Factor, std::size_t Bytes)
{
    const TColumns Columns(Factor);
    const TNibbleTables Tables(Columns);
    __m256i Low[4], High[4];
    for (int Part = 0; Part < 4; ++Part) {
        Low[Part] = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(Tables.Low[Part])));
        High[Part] = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(Tables.High[Part])));
    }
    const __m256i L0 = Low[0], L1 = Low[1], L2 = Low[2], L3 = Low[3];
    const __m256i H0 = High[0], H1 = High[1], H2 = High[2], H3 = High[3];
    const __m256i Nibble = _mm256_set1_epi8(0x0F);
    // In each 16-byte lane: the 8 low bytes of its words, then the 8 high bytes.
    const __m256i Apart = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15,
                                           0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
    std::size_t I = 0;
    for (; I + 64 <= Bytes; I += 64) {
        const __m256i A = _mm256_shuffle_epi8(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Source + I)), Apart);
        const __m256i B = _mm256_shuffle_epi8(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Source + I + 32)), Apart);
        // The low bytes of 32 words, and their high bytes in the same order.
        const __m256i Lo = _mm256_unpacklo_epi64(A, B);
        const __m256i Hi = _mm256_unpackhi_epi64(A, B);
        const __m256i N0 = _mm256_and_si256(Lo, Nibble);
        const __m256i N1 = _mm256_and_si256(_mm256_srli_epi16(Lo, 4), Nibble);
        const __m256i N2 = _mm256_and_si256(Hi, Nibble);
        const __m256i N3 = _mm256_and_si256(_mm256_srli_epi16(Hi, 4), Nibble);
        const __m256i ProductLo = _mm256_xor_si256(
            _mm256_xor_si256(_mm256_shuffle_epi8(L0, N0), _mm256_shuffle_epi8(L1, N1)),
            _mm256_xor_si256(_mm256_shuffle_epi8(L2, N2), _mm256_shuffle_epi8(L3, N3)));
        const __m256i ProductHi = _mm256_xor_si256(
            _mm256_xor_si256(_mm256_shuffle_epi8(H0, N0), _mm256_shuffle_epi8(H1, N1)),
            _mm256_xor_si256(_mm256_shuffle_epi8(H2, N2), _mm256_shuffle_epi8(H3, N3)));
        // Interleaved again: the first 16 words, then the next 16.
        auto* Out = reinterpret_cast<__m256i*>(Dest + I);
        _mm256_storeu_si256(Out, _mm256_xor_si256(_mm256_loadu_si256(Out),
                                                  _mm256_unpacklo_epi8(ProductLo, ProductHi)));
        _mm256_storeu_si256(Out + 1, _mm256_xor_si256(_mm256_loadu_si256(Out + 1),
                                                      _mm256_unpackhi_epi8(ProductLo, ProductHi)));
    }
    MultiplyAddWords(Dest + I, Source + I, Columns, Bytes - I);
}

// The 8x8 bit matrix, as GF2P8AFFINEQB takes it, that gives byte OutPart (0 low, 1 high) of
// the product from byte InPart of the word: row I (output bit I) is byte 7 - I.
std::uint64_t AffineMatrix(const TColumns& Columns, int OutPart, int InPart)
{
    std::uint64_t Matrix = 0;
    for (int Row = 0; Row < 8; ++Row) {
        std::uint64_t Bits = 0;
        for (int Column = 0; Column < 8; ++Column)
            Bits |= static_cast<std::uint64_t>((Columns.Of[static_cast<std::size_t>(8 * InPart + Column)] >>
                                                (8 * OutPart + Row)) & 1)
                    << Column;
        Matrix |= Bits << (8 * (7 - Row));
    }
    return Matrix;
}

__attribute__((target("avx512f,avx512bw,gfni"))) void MultiplyAddAvx512Gfni(
    unsigned char* Dest, const unsigned char* Source, std::uint16_t Factor, std::size_t Bytes)
{
    const TColumns Columns(Factor);
    const __m512i LowFromLow = _mm512_set1_epi64(static_cast<long long>(AffineMatrix(Columns, 0, 0)));
    const __m512i LowFromHigh = _mm512_set1_epi64(static_cast<long long>(AffineMatrix(Columns, 0, 1)));
    const __m512i HighFromLow = _mm512_set1_epi64(static_cast<long long>(AffineMatrix(Columns, 1, 0)));
    const __m512i HighFromHigh = _mm512_set1_epi64(static_cast<long long>(AffineMatrix(Columns, 1, 1)));
    const __mmask64 LowBytes = 0x5555555555555555ULL, HighBytes = ~LowBytes;
    // Each word's two bytes swapped.
    const __m512i Swap = _mm512_set_epi64(0x0E0F0C0D0A0B0809LL, 0x0607040502030001LL, 0x0E0F0C0D0A0B0809LL,
                                          0x0607040502030001LL, 0x0E0F0C0D0A0B0809LL, 0x0607040502030001LL,
                                          0x0E0F0C0D0A0B0809LL, 0x0607040502030001LL);
    std::size_t I = 0;
    for (; I + 64 <= Bytes; I += 64) {
        const __m512i Words = _mm512_loadu_si512(Source + I);
        const __m512i Swapped = _mm512_shuffle_epi8(Words, Swap);
        // Each byte of the product from its own byte, and from the other byte of its word.
        __m512i Own = _mm512_maskz_gf2p8affine_epi64_epi8(LowBytes, Words, LowFromLow, 0);
        Own = _mm512_mask_gf2p8affine_epi64_epi8(Own, HighBytes, Words, HighFromHigh, 0);
        __m512i Other = _mm512_maskz_gf2p8affine_epi64_epi8(LowBytes, Swapped, LowFromHigh, 0);
        Other = _mm512_mask_gf2p8affine_epi64_epi8(Other, HighBytes, Swapped, HighFromLow, 0);
        const __m512i Old = _mm512_loadu_si512(Dest + I);
        _mm512_storeu_si512(Dest + I, _mm512_ternarylogic_epi64(Old, Own, Other, 0x96));
    }
    MultiplyAddWords(Dest + I, Source + I, Columns, Bytes - I);
}

#endif

TRegionKernel BestKernel()
{
    return AvailableKernels().back();
}

std::atomic<TRegionKernel>& Selected()
{
    static std::atomic<TRegionKernel> Current{BestKernel()};
    return Current;
}

} // namespace

std::uint16_t Multiply(std::uint16_t A, std::uint16_t B)
{
    if (A == 0 || B == 0)
        return 0;
    const TTables& T = Tables();
    return T.Exp[std::uint32_t{T.Log[A]} + T.Log[B]];
}

std::uint16_t Divide(std::uint16_t A, std::uint16_t B)
{
    if (B == 0)
        throw std::invalid_argument("Division by zero in GF(2^16)");
    if (A == 0)
        return 0;
    const TTables& T = Tables();
    return T.Exp[std::uint32_t{T.Log[A]} + Order - T.Log[B]];
}

std::uint16_t Power(std::uint16_t Base, std::uint32_t Exponent)
{
    if (Exponent == 0)
        return 1;
    if (Base == 0)
        return 0;
    const TTables& T = Tables();
    return T.Exp[static_cast<std::uint32_t>((std::uint64_t{T.Log[Base]} * Exponent) % Order)];
}

std::uint16_t InputConstant(std::int32_t Index)
{
    static const std::vector<std::uint16_t> Constants = [] {
        std::vector<std::uint16_t> Result;
        for (std::uint32_t N = 0; Result.size() < 32768; ++N)
            if (N % 3 != 0 && N % 5 != 0 && N % 17 != 0 && N % 257 != 0)
                Result.push_back(Tables().Exp[N]);
        return Result;
    }();
    return Constants.at(static_cast<std::size_t>(Index));
}

void MultiplyAdd(void* Dest, const void* Source, std::uint16_t Factor, std::size_t Bytes)
{
    if (Factor == 0 || Bytes == 0)
        return;
    auto* To = static_cast<unsigned char*>(Dest);
    const auto* From = static_cast<const unsigned char*>(Source);
    switch (Selected().load(std::memory_order_relaxed)) {
    case TRegionKernel::Tables: MultiplyAddTables(To, From, Factor, Bytes); return;
    case TRegionKernel::GfComplete: MultiplyAddGfComplete(To, From, Factor, Bytes); return;
#ifdef PARVANE_X86_KERNELS
    case TRegionKernel::Avx2: MultiplyAddAvx2(To, From, Factor, Bytes); return;
    case TRegionKernel::Avx512Gfni: MultiplyAddAvx512Gfni(To, From, Factor, Bytes); return;
#else
    default: break;
#endif
    }
    MultiplyAddTables(To, From, Factor, Bytes);
}

std::vector<TRegionKernel> AvailableKernels()
{
    std::vector<TRegionKernel> Kernels{TRegionKernel::Tables};
    // gf-complete works on the machine's own words; PAR2's are little-endian.
    if constexpr (std::endian::native == std::endian::little)
        Kernels.push_back(TRegionKernel::GfComplete);
#ifdef PARVANE_X86_KERNELS
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        Kernels.push_back(TRegionKernel::Avx2);
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("gfni"))
        Kernels.push_back(TRegionKernel::Avx512Gfni);
#endif
    return Kernels;
}

const char* KernelName(TRegionKernel Kernel)
{
    switch (Kernel) {
    case TRegionKernel::Tables: return "tables";
    case TRegionKernel::GfComplete: return "gf-complete";
    case TRegionKernel::Avx2: return "avx2";
    case TRegionKernel::Avx512Gfni: return "avx512-gfni";
    }
    return "?";
}

TRegionKernel CurrentKernel()
{
    return Selected().load();
}

void UseKernel(TRegionKernel Kernel)
{
    const std::vector<TRegionKernel> Kernels = AvailableKernels();
    if (std::find(Kernels.begin(), Kernels.end(), Kernel) == Kernels.end())
        throw std::invalid_argument("This processor cannot run that kernel.");
    Selected().store(Kernel);
}

} // namespace parvane::gf16
