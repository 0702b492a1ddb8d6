// SPDX-License-Identifier: GPL-3.0-or-later
// CRC-32 by folding, as Crc32Clmul.cpp, on 512-bit registers: four of them carry the remainder
// of what came before, each 128-bit lane multiplied forward over 2048 bits at a time, four times
// the bytes of a round of the 128-bit kernel for the same multiplications. At the end they are
// folded into one 128-bit register, and the rest goes the 128-bit way.
#include "Crc32.h"
#include "Crc32Kernels.h"

#ifdef PARVANE_X86_CRC_KERNELS
#include <immintrin.h>

// GCC's AVX-512 intrinsics pass an undefined vector where no mask is, which it then warns of.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

namespace parvane::hash {

namespace {

// x^(2048+32) and x^(2048-32) mod P, then x^(512+32), x^(512-32) and x^(128+32), x^(128-32)
// mod P, bit-reflected as in Crc32Clmul.cpp: the multipliers that move 128 bits forward by
// 2048, 512 and 128 bits.
constexpr long long By2048Low = 0x11542778aLL, By2048High = 0x1322d1430LL;
constexpr long long By512Low = 0x154442bd4LL, By512High = 0x1c6e41596LL;
constexpr long long By128Low = 0x1751997d0LL, By128High = 0x0ccaa009eLL;

#define PARVANE_WIDE_CRC_TARGET __attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1")))

PARVANE_WIDE_CRC_TARGET inline __m512i Fold(__m512i X, __m512i By, __m512i Next)
{
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(X, By, 0x00),
                                     _mm512_clmulepi64_epi128(X, By, 0x11), Next, 0x96);
}

PARVANE_WIDE_CRC_TARGET inline __m128i Fold(__m128i X, __m128i By, __m128i Next)
{
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(X, By, 0x00), _mm_clmulepi64_si128(X, By, 0x11)), Next);
}

PARVANE_WIDE_CRC_TARGET inline __m512i Load(const unsigned char* At)
{
    return _mm512_loadu_si512(At);
}

PARVANE_WIDE_CRC_TARGET inline __m512i Lanes(long long High, long long Low)
{
    return _mm512_set_epi64(High, Low, High, Low, High, Low, High, Low);
}

} // namespace

PARVANE_WIDE_CRC_TARGET std::uint32_t Crc32Vpclmul(std::uint32_t Crc, const unsigned char* Data,
                                                   std::size_t Count)
{
    const __m512i By2048 = Lanes(By2048High, By2048Low);
    const __m512i By512 = Lanes(By512High, By512Low);
    const __m128i By128 = _mm_set_epi64x(By128High, By128Low);
    // As in the 128-bit kernel: zlib's register, complemented, added to the first bytes.
    __m512i X0 =
        _mm512_xor_si512(Load(Data), _mm512_castsi128_si512(_mm_cvtsi32_si128(static_cast<int>(~Crc))));
    __m512i X1 = Load(Data + 64), X2 = Load(Data + 128), X3 = Load(Data + 192);
    Data += 256;
    Count -= 256;
    for (; Count >= 256; Data += 256, Count -= 256) {
        X0 = Fold(X0, By2048, Load(Data));
        X1 = Fold(X1, By2048, Load(Data + 64));
        X2 = Fold(X2, By2048, Load(Data + 128));
        X3 = Fold(X3, By2048, Load(Data + 192));
    }
    __m512i X = Fold(X0, By512, X1);
    X = Fold(X, By512, X2);
    X = Fold(X, By512, X3);
    __m128i Y = _mm512_extracti32x4_epi32(X, 0);
    Y = Fold(Y, By128, _mm512_extracti32x4_epi32(X, 1));
    Y = Fold(Y, By128, _mm512_extracti32x4_epi32(X, 2));
    Y = Fold(Y, By128, _mm512_extracti32x4_epi32(X, 3));
    alignas(16) unsigned char Rest[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(Rest), Y);
    // From a register of zero: zlib's value 0xFFFFFFFF; the last bytes the shorter way.
    return Crc32(Crc32Tables(0xFFFFFFFFu, Rest, sizeof Rest), Data, Count);
}

} // namespace parvane::hash

#endif
