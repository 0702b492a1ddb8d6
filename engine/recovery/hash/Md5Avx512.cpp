// SPDX-License-Identifier: GPL-3.0-or-later
// MD5 in sixteen lanes of AVX-512: the blocks of sixteen buffers turned into words of sixteen
// lanes with a 16x16 transpose, then the rounds of RFC 1321 on all sixteen at once, each round's
// function one ternary-logic instruction.
#include "Md5Kernels.h"

#ifdef PARVANE_X86_HASH_KERNELS
#include <immintrin.h>

// GCC's AVX-512 intrinsics pass an undefined vector where no mask is, which it then warns of.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace parvane::hash {

namespace {

// Rows[L] holds the sixteen words of lane L's block; afterwards Rows[W] holds word W of every
// lane.
__attribute__((target("avx512f"))) inline void Transpose16(__m512i* Rows)
{
    __m512i T[16], U[16];
    for (int P = 0; P < 8; ++P) {
        T[2 * P] = _mm512_unpacklo_epi32(Rows[2 * P], Rows[2 * P + 1]);
        T[2 * P + 1] = _mm512_unpackhi_epi32(Rows[2 * P], Rows[2 * P + 1]);
    }
    // U[4G + J]: in its 128-bit part K, word 4K + J of rows 4G..4G+3.
    for (int G = 0; G < 4; ++G) {
        U[4 * G + 0] = _mm512_unpacklo_epi64(T[4 * G], T[4 * G + 2]);
        U[4 * G + 1] = _mm512_unpackhi_epi64(T[4 * G], T[4 * G + 2]);
        U[4 * G + 2] = _mm512_unpacklo_epi64(T[4 * G + 1], T[4 * G + 3]);
        U[4 * G + 3] = _mm512_unpackhi_epi64(T[4 * G + 1], T[4 * G + 3]);
    }
    for (int J = 0; J < 4; ++J) {
        const __m512i Low01 = _mm512_shuffle_i32x4(U[J], U[4 + J], 0x44);
        const __m512i High01 = _mm512_shuffle_i32x4(U[J], U[4 + J], 0xEE);
        const __m512i Low23 = _mm512_shuffle_i32x4(U[8 + J], U[12 + J], 0x44);
        const __m512i High23 = _mm512_shuffle_i32x4(U[8 + J], U[12 + J], 0xEE);
        Rows[J] = _mm512_shuffle_i32x4(Low01, Low23, 0x88);
        Rows[4 + J] = _mm512_shuffle_i32x4(Low01, Low23, 0xDD);
        Rows[8 + J] = _mm512_shuffle_i32x4(High01, High23, 0x88);
        Rows[12 + J] = _mm512_shuffle_i32x4(High01, High23, 0xDD);
    }
}

} // namespace

// F: X ? Y : Z; G: Z ? X : Y; H: X ^ Y ^ Z; I: Y ^ (X | ~Z).
#define MD5_F(X, Y, Z) _mm512_ternarylogic_epi32(X, Y, Z, 0xCA)
#define MD5_G(X, Y, Z) _mm512_ternarylogic_epi32(Z, X, Y, 0xCA)
#define MD5_H(X, Y, Z) _mm512_ternarylogic_epi32(X, Y, Z, 0x96)
#define MD5_I(X, Y, Z) _mm512_ternarylogic_epi32(X, Y, Z, 0x39)
#define MD5_STEP(Fn, A, B, C, D, Word, Constant, Shift)                                                 \
    do {                                                                                                \
        const __m512i Sum =                                                                             \
            _mm512_add_epi32(_mm512_add_epi32(A, MD5_##Fn(B, C, D)),                                    \
                             _mm512_add_epi32(M[Word], _mm512_set1_epi32(static_cast<int>(Constant)))); \
        A = _mm512_add_epi32(B, _mm512_rol_epi32(Sum, Shift));                                          \
    } while (false)

__attribute__((target("avx512f"))) void
Md5BlocksAvx512(std::uint32_t* State, const unsigned char* const* Data, std::size_t Blocks)
{
    __m512i A = _mm512_loadu_si512(State), B = _mm512_loadu_si512(State + 16);
    __m512i C = _mm512_loadu_si512(State + 32), D = _mm512_loadu_si512(State + 48);
    for (std::size_t N = 0; N < Blocks; ++N) {
        __m512i M[16];
        for (std::size_t L = 0; L < Avx512Lanes; ++L)
            M[L] = _mm512_loadu_si512(Data[L] + 64 * N);
        Transpose16(M);
        const __m512i A0 = A, B0 = B, C0 = C, D0 = D;
#include "Md5Steps.inc"
        A = _mm512_add_epi32(A, A0);
        B = _mm512_add_epi32(B, B0);
        C = _mm512_add_epi32(C, C0);
        D = _mm512_add_epi32(D, D0);
    }
    _mm512_storeu_si512(State, A);
    _mm512_storeu_si512(State + 16, B);
    _mm512_storeu_si512(State + 32, C);
    _mm512_storeu_si512(State + 48, D);
}

} // namespace parvane::hash

#endif
