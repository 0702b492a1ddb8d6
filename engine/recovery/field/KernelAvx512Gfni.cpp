// SPDX-License-Identifier: GPL-3.0-or-later
// The AVX-512 region kernel: the product's bytes as affine transformations of the word's bytes
// (GFNI), 32 words at a time.
#include "Kernels.h"

#ifdef PARVANE_X86_KERNELS
#include <immintrin.h>

namespace parvane::gf16 {

namespace {

// The 8x8 bit matrix, as GF2P8AFFINEQB takes it, that gives byte OutPart (0 low, 1 high) of
// the product from byte InPart of the word: row I (output bit I) is byte 7 - I.
std::uint64_t AffineMatrix(const TColumns& Columns, int OutPart, int InPart)
{
    std::uint64_t Matrix = 0;
    for (int Row = 0; Row < 8; ++Row) {
        std::uint64_t Bits = 0;
        for (int Column = 0; Column < 8; ++Column)
            Bits |=
                static_cast<std::uint64_t>(
                    (Columns.Of[static_cast<std::size_t>(8 * InPart + Column)] >> (8 * OutPart + Row)) &
                    1)
                << Column;
        Matrix |= Bits << (8 * (7 - Row));
    }
    return Matrix;
}

} // namespace

__attribute__((target("avx512f,avx512bw,gfni"))) void MultiplyAddAvx512Gfni(unsigned char* Dest,
                                                                            const unsigned char* Source,
                                                                            std::uint16_t Factor,
                                                                            std::size_t Bytes)
{
    const TColumns Columns(Factor);
    const __m512i LowFromLow = _mm512_set1_epi64(static_cast<long long>(AffineMatrix(Columns, 0, 0)));
    const __m512i LowFromHigh = _mm512_set1_epi64(static_cast<long long>(AffineMatrix(Columns, 0, 1)));
    const __m512i HighFromLow = _mm512_set1_epi64(static_cast<long long>(AffineMatrix(Columns, 1, 0)));
    const __m512i HighFromHigh = _mm512_set1_epi64(static_cast<long long>(AffineMatrix(Columns, 1, 1)));
    const __mmask64 LowBytes = 0x5555555555555555ULL, HighBytes = ~LowBytes;
    // Each word's two bytes swapped.
    const __m512i Swap = _mm512_set_epi64(0x0E0F0C0D0A0B0809LL, 0x0607040502030001LL,
                                          0x0E0F0C0D0A0B0809LL, 0x0607040502030001LL,
                                          0x0E0F0C0D0A0B0809LL, 0x0607040502030001LL,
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

} // namespace parvane::gf16

#endif
