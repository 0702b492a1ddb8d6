// SPDX-License-Identifier: GPL-3.0-or-later
// The AVX2 region kernel: 4-bit split tables looked up with vpshufb, 32 words at a time.
#include "Kernels.h"

#ifdef PARVANE_X86_KERNELS
#include <immintrin.h>

namespace parvane::gf16 {

namespace {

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

} // namespace

__attribute__((target("avx2"))) void MultiplyAddAvx2(unsigned char* Dest, const unsigned char* Source,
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
    const __m256i Apart = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 0, 2, 4,
                                           6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
    std::size_t I = 0;
    for (; I + 64 <= Bytes; I += 64) {
        const __m256i A =
            _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Source + I)), Apart);
        const __m256i B = _mm256_shuffle_epi8(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Source + I + 32)), Apart);
        // The low bytes of 32 words, and their high bytes in the same order.
        const __m256i Lo = _mm256_unpacklo_epi64(A, B);
        const __m256i Hi = _mm256_unpackhi_epi64(A, B);
        const __m256i N0 = _mm256_and_si256(Lo, Nibble);
        const __m256i N1 = _mm256_and_si256(_mm256_srli_epi16(Lo, 4), Nibble);
        const __m256i N2 = _mm256_and_si256(Hi, Nibble);
        const __m256i N3 = _mm256_and_si256(_mm256_srli_epi16(Hi, 4), Nibble);
        const __m256i ProductLo =
            _mm256_xor_si256(_mm256_xor_si256(_mm256_shuffle_epi8(L0, N0), _mm256_shuffle_epi8(L1, N1)),
                             _mm256_xor_si256(_mm256_shuffle_epi8(L2, N2), _mm256_shuffle_epi8(L3, N3)));
        const __m256i ProductHi =
            _mm256_xor_si256(_mm256_xor_si256(_mm256_shuffle_epi8(H0, N0), _mm256_shuffle_epi8(H1, N1)),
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

} // namespace parvane::gf16

#endif
