// SPDX-License-Identifier: GPL-3.0-or-later
// MD5 in eight lanes of AVX-512 VL: as the AVX2 kernel (the same 8x8 transpose of 256-bit
// rows), each round's function one ternary-logic instruction and each rotation one instruction.
// Where no more than eight streams are at hand, it hashes them about a sixth faster than AVX2's
// eight lanes, in less time than a step of AVX-512's sixteen.
#include "Md5Kernels.h"

#ifdef PARVANE_X86_HASH_KERNELS
#include <immintrin.h>

// GCC's AVX-512 intrinsics pass an undefined vector where no mask is, which it then warns of.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace parvane::hash {

namespace {

// Rows[L] holds eight words of lane L; afterwards Rows[W] holds word W of every lane.
__attribute__((target("avx2,avx512f,avx512vl"))) inline void Transpose8(__m256i* Rows)
{
    __m256i T[8], U[8];
    for (int P = 0; P < 4; ++P) {
        T[2 * P] = _mm256_unpacklo_epi32(Rows[2 * P], Rows[2 * P + 1]);
        T[2 * P + 1] = _mm256_unpackhi_epi32(Rows[2 * P], Rows[2 * P + 1]);
    }
    for (int G = 0; G < 2; ++G) {
        // Word J of each 128-bit half, rows 4G..4G+3.
        U[4 * G + 0] = _mm256_unpacklo_epi64(T[4 * G], T[4 * G + 2]);
        U[4 * G + 1] = _mm256_unpackhi_epi64(T[4 * G], T[4 * G + 2]);
        U[4 * G + 2] = _mm256_unpacklo_epi64(T[4 * G + 1], T[4 * G + 3]);
        U[4 * G + 3] = _mm256_unpackhi_epi64(T[4 * G + 1], T[4 * G + 3]);
    }
    for (int J = 0; J < 4; ++J) {
        Rows[J] = _mm256_permute2x128_si256(U[J], U[4 + J], 0x20);
        Rows[4 + J] = _mm256_permute2x128_si256(U[J], U[4 + J], 0x31);
    }
}

} // namespace

// F: X ? Y : Z; G: Z ? X : Y; H: X ^ Y ^ Z; I: Y ^ (X | ~Z).
#define MD5_F(X, Y, Z) _mm256_ternarylogic_epi32(X, Y, Z, 0xCA)
#define MD5_G(X, Y, Z) _mm256_ternarylogic_epi32(Z, X, Y, 0xCA)
#define MD5_H(X, Y, Z) _mm256_ternarylogic_epi32(X, Y, Z, 0x96)
#define MD5_I(X, Y, Z) _mm256_ternarylogic_epi32(X, Y, Z, 0x39)
#define MD5_STEP(Fn, A, B, C, D, Word, Constant, Shift)                                                 \
    do {                                                                                                \
        const __m256i Sum =                                                                             \
            _mm256_add_epi32(_mm256_add_epi32(A, MD5_##Fn(B, C, D)),                                    \
                             _mm256_add_epi32(M[Word], _mm256_set1_epi32(static_cast<int>(Constant)))); \
        A = _mm256_add_epi32(B, _mm256_rol_epi32(Sum, Shift));                                          \
    } while (false)

__attribute__((target("avx2,avx512f,avx512vl"))) void
Md5BlocksAvx512Vl(std::uint32_t* State, const unsigned char* const* Data, std::size_t Blocks)
{
    auto* Words = reinterpret_cast<__m256i*>(State);
    __m256i A = _mm256_loadu_si256(Words), B = _mm256_loadu_si256(Words + 1);
    __m256i C = _mm256_loadu_si256(Words + 2), D = _mm256_loadu_si256(Words + 3);
    for (std::size_t N = 0; N < Blocks; ++N) {
        __m256i M[16];
        for (std::size_t Half = 0; Half < 2; ++Half) {
            for (std::size_t L = 0; L < Avx512VlLanes; ++L)
                M[8 * Half + L] =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Data[L] + 64 * N + 32 * Half));
            Transpose8(M + 8 * Half);
        }
        const __m256i A0 = A, B0 = B, C0 = C, D0 = D;
#include "Md5Steps.inc"
        A = _mm256_add_epi32(A, A0);
        B = _mm256_add_epi32(B, B0);
        C = _mm256_add_epi32(C, C0);
        D = _mm256_add_epi32(D, D0);
    }
    _mm256_storeu_si256(Words, A);
    _mm256_storeu_si256(Words + 1, B);
    _mm256_storeu_si256(Words + 2, C);
    _mm256_storeu_si256(Words + 3, D);
}

} // namespace parvane::hash

#endif
