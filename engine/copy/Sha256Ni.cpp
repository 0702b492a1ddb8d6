// SPDX-License-Identifier: GPL-3.0-or-later
// SHA-256's compression on the processor's SHA instructions (x86-64). Only these functions are
// compiled for them, and the file includes nothing but the intrinsics, so that no inline
// function of the standard library compiled here can stand in for everyone's copy at link time.
// Sha256.cpp calls them only where the processor has the instructions.

#include <immintrin.h>
#include <stddef.h>
#include <stdint.h>

#include "Sha256Kernel.h"

namespace parvane::detail {

namespace {

#define PARVANE_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

// The instructions keep the eight words as two vectors, ABEF and CDGH, highest word first.
struct TPair
{
    __m128i Abef;
    __m128i Cdgh;
};

PARVANE_SHA_TARGET inline TPair Load(const uint32_t* State)
{
    const __m128i Abcd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(State));
    const __m128i Efgh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(State + 4));
    const __m128i Cdab = _mm_shuffle_epi32(Abcd, 0xB1);
    const __m128i Hgfe = _mm_shuffle_epi32(Efgh, 0x1B);
    return {_mm_alignr_epi8(Cdab, Hgfe, 8), _mm_blend_epi16(Hgfe, Cdab, 0xF0)};
}

PARVANE_SHA_TARGET inline void Store(const TPair& Pair, uint32_t* State)
{
    const __m128i Feba = _mm_shuffle_epi32(Pair.Abef, 0x1B);
    const __m128i Dchg = _mm_shuffle_epi32(Pair.Cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(State), _mm_blend_epi16(Feba, Dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(State + 4), _mm_alignr_epi8(Dchg, Feba, 8));
}

// Four rounds, with the four words of the schedule and their constants added.
PARVANE_SHA_TARGET inline void Rounds(TPair& Pair, __m128i WordsAndConstants)
{
    Pair.Cdgh = _mm_sha256rnds2_epu32(Pair.Cdgh, Pair.Abef, WordsAndConstants);
    Pair.Abef = _mm_sha256rnds2_epu32(Pair.Abef, Pair.Cdgh, _mm_shuffle_epi32(WordsAndConstants, 0x0E));
}

// Runs the 64 rounds of every block for States states at once: one message schedule, computed
// once, feeds them all. The rounds of one state wait on each other; those of two states
// interleave, which is why the second costs much less than the first.
template <size_t States>
PARVANE_SHA_TARGET inline void CompressAll(TPair* Pairs, const unsigned char* Data, size_t Blocks)
{
    const __m128i ByteOrder = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    for (; Blocks > 0; --Blocks, Data += 64) {
        TPair Saved[States];
        for (size_t S = 0; S < States; ++S)
            Saved[S] = Pairs[S];
        __m128i W[4];
#pragma GCC unroll 16
        for (int Group = 0; Group < 16; ++Group) {
            __m128i& Words = W[Group & 3];
            if (Group < 4) {
                Words = _mm_shuffle_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + 16 * Group)), ByteOrder);
            } else {
                // W[t] = s1(W[t-2]) + W[t-7] + s0(W[t-15]) + W[t-16], four words at a time.
                const __m128i Previous = W[(Group - 1) & 3];
                const __m128i Sum = _mm_add_epi32(_mm_sha256msg1_epu32(Words, W[(Group - 3) & 3]),
                                                  _mm_alignr_epi8(Previous, W[(Group - 2) & 3], 4));
                Words = _mm_sha256msg2_epu32(Sum, Previous);
            }
            const __m128i Input = _mm_add_epi32(Words, _mm_load_si128(reinterpret_cast<const __m128i*>(
                                                           Sha256RoundConstants + 4 * Group)));
            for (size_t S = 0; S < States; ++S)
                Rounds(Pairs[S], Input);
        }
        for (size_t S = 0; S < States; ++S) {
            Pairs[S].Abef = _mm_add_epi32(Pairs[S].Abef, Saved[S].Abef);
            Pairs[S].Cdgh = _mm_add_epi32(Pairs[S].Cdgh, Saved[S].Cdgh);
        }
    }
}

} // namespace

PARVANE_SHA_TARGET void Sha256NiCompress(uint32_t* State, const unsigned char* Data, size_t Blocks)
{
    TPair Pair = Load(State);
    CompressAll<1>(&Pair, Data, Blocks);
    Store(Pair, State);
}

PARVANE_SHA_TARGET void Sha256NiCompressTwo(uint32_t* First, uint32_t* Second, const unsigned char* Data,
                                            size_t Blocks)
{
    TPair Pairs[2] = {Load(First), Load(Second)};
    CompressAll<2>(Pairs, Data, Blocks);
    Store(Pairs[0], First);
    Store(Pairs[1], Second);
}

} // namespace parvane::detail
