// SPDX-License-Identifier: GPL-3.0-or-later
// CRC-32 by folding: four 128-bit registers carry the remainder of what came before, multiplied
// forward (carry-less) over 512 bits at a time and added to the next bytes; then folded into
// one register. That register, as 16 bytes, leaves the same remainder as everything before it,
// so zlib's tables finish it with the last bytes.
#include "Crc32Kernels.h"
#include "Crc32.h"

#ifdef PARVANE_X86_CRC_KERNELS
#include <immintrin.h>

namespace parvane::hash {

namespace {

// x^(4*128+32) and x^(4*128-32) mod P, and x^(128+32), x^(128-32) mod P, bit-reflected (P is
// zlib's polynomial, reflected 0xEDB88320): the multipliers that move 128 bits forward by 512
// and by 128 bits.
constexpr long long By512Low = 0x154442bd4LL, By512High = 0x1c6e41596LL;
constexpr long long By128Low = 0x1751997d0LL, By128High = 0x0ccaa009eLL;

__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i X, __m128i By, __m128i Next)
{
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(X, By, 0x00), _mm_clmulepi64_si128(X, By, 0x11)), Next);
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i Load(const unsigned char* At)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(At));
}

} // namespace

__attribute__((target("pclmul,sse4.1"))) std::uint32_t
Crc32Clmul(std::uint32_t Crc, const unsigned char* Data, std::size_t Count)
{
    const __m128i By512 = _mm_set_epi64x(By512High, By512Low);
    const __m128i By128 = _mm_set_epi64x(By128High, By128Low);
    // zlib's register is the complement of its value; added to the first bytes, it is as if
    // the register began at zero.
    __m128i X0 = _mm_xor_si128(Load(Data), _mm_cvtsi32_si128(static_cast<int>(~Crc)));
    __m128i X1 = Load(Data + 16), X2 = Load(Data + 32), X3 = Load(Data + 48);
    Data += 64;
    Count -= 64;
    for (; Count >= 64; Data += 64, Count -= 64) {
        X0 = Fold(X0, By512, Load(Data));
        X1 = Fold(X1, By512, Load(Data + 16));
        X2 = Fold(X2, By512, Load(Data + 32));
        X3 = Fold(X3, By512, Load(Data + 48));
    }
    __m128i X = Fold(X0, By128, X1);
    X = Fold(X, By128, X2);
    X = Fold(X, By128, X3);
    for (; Count >= 16; Data += 16, Count -= 16)
        X = Fold(X, By128, Load(Data));
    alignas(16) unsigned char Rest[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(Rest), X);
    // From a register of zero: zlib's value 0xFFFFFFFF.
    return Crc32Tables(Crc32Tables(0xFFFFFFFFu, Rest, sizeof Rest), Data, Count);
}

} // namespace parvane::hash

#endif
