// SPDX-License-Identifier: GPL-3.0-or-later
// MD5 in eight lanes of AVX2: the blocks of eight buffers turned into words of eight lanes with
// an 8x8 transpose, then the rounds of RFC 1321 on all eight at once.
#include "Md5Kernels.h"

#ifdef PARVANE_X86_HASH_KERNELS
#include <immintrin.h>

namespace parvane::hash {

namespace {

// Rows[L] holds eight words of lane L; afterwards Rows[W] holds word W of every lane.
__attribute__((target("avx2"))) inline void Transpose8(__m256i* Rows)
{
    // With lanes a to h, T[0] becomes a0 b0 a1 b1 | a4 b4 a5 b5 and T[1] becomes a2 b2 a3 b3 | a6
    // b6 a7 b7. AVX2's unpacks work within each 128-bit half, which is why words 4 to 7 stay in
    // the upper half until the last step.
    __m256i T[8], U[8];
    for (int P = 0; P < 4; ++P) {
        T[2 * P] = _mm256_unpacklo_epi32(Rows[2 * P], Rows[2 * P + 1]);
        T[2 * P + 1] = _mm256_unpackhi_epi32(Rows[2 * P], Rows[2 * P + 1]);
    }
    // G = 0 joins lanes a to d and G = 1 lanes e to h: U[0] is a0 b0 c0 d0 | a4 b4 c4 d4, and U[4]
    // is the same for e to h.
    for (int G = 0; G < 2; ++G) {
        // Word J of each 128-bit half, rows 4G..4G+3.
        U[4 * G + 0] = _mm256_unpacklo_epi64(T[4 * G], T[4 * G + 2]);
        U[4 * G + 1] = _mm256_unpackhi_epi64(T[4 * G], T[4 * G + 2]);
        U[4 * G + 2] = _mm256_unpacklo_epi64(T[4 * G + 1], T[4 * G + 3]);
        U[4 * G + 3] = _mm256_unpackhi_epi64(T[4 * G + 1], T[4 * G + 3]);
    }
    for (int J = 0; J < 4; ++J) {
        // 0x20 pairs the two low halves, giving word J of all eight lanes; 0x31 pairs the high
        // halves, giving word 4 + J. Rows can be overwritten here because everything is read from
        // U.
        Rows[J] = _mm256_permute2x128_si256(U[J], U[4 + J], 0x20);
        Rows[4 + J] = _mm256_permute2x128_si256(U[J], U[4 + J], 0x31);
    }
}

} // namespace

// Takes Y's bit where X is set and Z's bit elsewhere, in three operations and without a
// complement.
#define MD5_F(X, Y, Z) _mm256_xor_si256(Z, _mm256_and_si256(X, _mm256_xor_si256(Y, Z)))
// The same selection with Z choosing: X's bit where Z is set, Y's elsewhere.
#define MD5_G(X, Y, Z) _mm256_xor_si256(Y, _mm256_and_si256(Z, _mm256_xor_si256(X, Y)))
#define MD5_H(X, Y, Z) _mm256_xor_si256(_mm256_xor_si256(X, Y), Z)
// AVX2 has no plain NOT, so Z is complemented by XOR with Ones, which must be in scope where the
// macro is used.
#define MD5_I(X, Y, Z) _mm256_xor_si256(Y, _mm256_or_si256(X, _mm256_xor_si256(Z, Ones)))
// One step in all lanes: only A changes, and the array M must be in scope. Additions wrap modulo
// 2^32 per lane as MD5 requires. AVX2 has no rotate, so two shifts are ORed together, which needs
// a Shift between 1 and 31.
#define MD5_STEP(Fn, A, B, C, D, Word, Constant, Shift)                                                 \
    do {                                                                                                \
        const __m256i Sum =                                                                             \
            _mm256_add_epi32(_mm256_add_epi32(A, MD5_##Fn(B, C, D)),                                    \
                             _mm256_add_epi32(M[Word], _mm256_set1_epi32(static_cast<int>(Constant)))); \
        A = _mm256_add_epi32(B, _mm256_or_si256(_mm256_slli_epi32(Sum, Shift),                          \
                                                _mm256_srli_epi32(Sum, 32 - (Shift))));                 \
    } while (false)

// State holds word W of lane L at State[8 * W + L], the layout RunLanes fills. All eight Data
// pointers must be readable for 64 * Blocks bytes, since no lane is skipped; that is why RunLanes
// points an idle lane at a busy one's blocks. Zero blocks leave State as it was.
__attribute__((target("avx2"))) void Md5BlocksAvx2(std::uint32_t* State,
                                                   const unsigned char* const* Data, std::size_t Blocks)
{
    auto* Words = reinterpret_cast<__m256i*>(State);
    __m256i A = _mm256_loadu_si256(Words), B = _mm256_loadu_si256(Words + 1);
    __m256i C = _mm256_loadu_si256(Words + 2), D = _mm256_loadu_si256(Words + 3);
    const __m256i Ones = _mm256_set1_epi32(-1);
    for (std::size_t N = 0; N < Blocks; ++N) {
        __m256i M[16];
        for (std::size_t Half = 0; Half < 2; ++Half) {
            // A 64-byte block is sixteen words, two registers per lane, so each half is loaded and
            // transposed by itself. For N = 3, Half = 1, L = 2 the load is from Data[2] + 224 into
            // M[10], which after the transpose holds word 10 of every lane. x86 is little-endian
            // like MD5's words, so no byte swap is needed.
            for (std::size_t L = 0; L < Avx2Lanes; ++L)
                M[8 * Half + L] =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Data[L] + 64 * N + 32 * Half));
            Transpose8(M + 8 * Half);
        }
        // The state before this block, added back after the 64 steps.
        const __m256i A0 = A, B0 = B, C0 = C, D0 = D;
        MD5_STEP(F, A, B, C, D, 0, 0xd76aa478u, 7);
        // The registers are not moved between steps; the arguments rotate instead, and the roles
        // come round again every four steps. Each step reads what the one before it wrote, so
        // their order is fixed.
        MD5_STEP(F, D, A, B, C, 1, 0xe8c7b756u, 12);
        MD5_STEP(F, C, D, A, B, 2, 0x242070dbu, 17);
        MD5_STEP(F, B, C, D, A, 3, 0xc1bdceeeu, 22);
        MD5_STEP(F, A, B, C, D, 4, 0xf57c0fafu, 7);
        MD5_STEP(F, D, A, B, C, 5, 0x4787c62au, 12);
        MD5_STEP(F, C, D, A, B, 6, 0xa8304613u, 17);
        MD5_STEP(F, B, C, D, A, 7, 0xfd469501u, 22);
        MD5_STEP(F, A, B, C, D, 8, 0x698098d8u, 7);
        MD5_STEP(F, D, A, B, C, 9, 0x8b44f7afu, 12);
        MD5_STEP(F, C, D, A, B, 10, 0xffff5bb1u, 17);
        MD5_STEP(F, B, C, D, A, 11, 0x895cd7beu, 22);
        MD5_STEP(F, A, B, C, D, 12, 0x6b901122u, 7);
        MD5_STEP(F, D, A, B, C, 13, 0xfd987193u, 12);
        MD5_STEP(F, C, D, A, B, 14, 0xa679438eu, 17);
        MD5_STEP(F, B, C, D, A, 15, 0x49b40821u, 22);
        // From here the word index goes up by 5 modulo 16, starting at 1: 1, 6, 11, 0.
        MD5_STEP(G, A, B, C, D, 1, 0xf61e2562u, 5);
        MD5_STEP(G, D, A, B, C, 6, 0xc040b340u, 9);
        MD5_STEP(G, C, D, A, B, 11, 0x265e5a51u, 14);
        MD5_STEP(G, B, C, D, A, 0, 0xe9b6c7aau, 20);
        MD5_STEP(G, A, B, C, D, 5, 0xd62f105du, 5);
        MD5_STEP(G, D, A, B, C, 10, 0x02441453u, 9);
        MD5_STEP(G, C, D, A, B, 15, 0xd8a1e681u, 14);
        MD5_STEP(G, B, C, D, A, 4, 0xe7d3fbc8u, 20);
        MD5_STEP(G, A, B, C, D, 9, 0x21e1cde6u, 5);
        MD5_STEP(G, D, A, B, C, 14, 0xc33707d6u, 9);
        MD5_STEP(G, C, D, A, B, 3, 0xf4d50d87u, 14);
        MD5_STEP(G, B, C, D, A, 8, 0x455a14edu, 20);
        MD5_STEP(G, A, B, C, D, 13, 0xa9e3e905u, 5);
        MD5_STEP(G, D, A, B, C, 2, 0xfcefa3f8u, 9);
        MD5_STEP(G, C, D, A, B, 7, 0x676f02d9u, 14);
        MD5_STEP(G, B, C, D, A, 12, 0x8d2a4c8au, 20);
        // The index now goes up by 3 from 5, so 14 is followed by 17 mod 16 = 1.
        MD5_STEP(H, A, B, C, D, 5, 0xfffa3942u, 4);
        MD5_STEP(H, D, A, B, C, 8, 0x8771f681u, 11);
        MD5_STEP(H, C, D, A, B, 11, 0x6d9d6122u, 16);
        MD5_STEP(H, B, C, D, A, 14, 0xfde5380cu, 23);
        MD5_STEP(H, A, B, C, D, 1, 0xa4beea44u, 4);
        MD5_STEP(H, D, A, B, C, 4, 0x4bdecfa9u, 11);
        MD5_STEP(H, C, D, A, B, 7, 0xf6bb4b60u, 16);
        MD5_STEP(H, B, C, D, A, 10, 0xbebfbc70u, 23);
        MD5_STEP(H, A, B, C, D, 13, 0x289b7ec6u, 4);
        MD5_STEP(H, D, A, B, C, 0, 0xeaa127fau, 11);
        MD5_STEP(H, C, D, A, B, 3, 0xd4ef3085u, 16);
        MD5_STEP(H, B, C, D, A, 6, 0x04881d05u, 23);
        MD5_STEP(H, A, B, C, D, 9, 0xd9d4d039u, 4);
        MD5_STEP(H, D, A, B, C, 12, 0xe6db99e5u, 11);
        MD5_STEP(H, C, D, A, B, 15, 0x1fa27cf8u, 16);
        MD5_STEP(H, B, C, D, A, 2, 0xc4ac5665u, 23);
        // The last sixteen steps go up by 7 from 0: 0, 7, 14, then 21 mod 16 = 5.
        MD5_STEP(I, A, B, C, D, 0, 0xf4292244u, 6);
        MD5_STEP(I, D, A, B, C, 7, 0x432aff97u, 10);
        MD5_STEP(I, C, D, A, B, 14, 0xab9423a7u, 15);
        MD5_STEP(I, B, C, D, A, 5, 0xfc93a039u, 21);
        MD5_STEP(I, A, B, C, D, 12, 0x655b59c3u, 6);
        MD5_STEP(I, D, A, B, C, 3, 0x8f0ccc92u, 10);
        MD5_STEP(I, C, D, A, B, 10, 0xffeff47du, 15);
        MD5_STEP(I, B, C, D, A, 1, 0x85845dd1u, 21);
        MD5_STEP(I, A, B, C, D, 8, 0x6fa87e4fu, 6);
        MD5_STEP(I, D, A, B, C, 15, 0xfe2ce6e0u, 10);
        MD5_STEP(I, C, D, A, B, 6, 0xa3014314u, 15);
        MD5_STEP(I, B, C, D, A, 13, 0x4e0811a1u, 21);
        MD5_STEP(I, A, B, C, D, 4, 0xf7537e82u, 6);
        MD5_STEP(I, D, A, B, C, 11, 0xbd3af235u, 10);
        MD5_STEP(I, C, D, A, B, 2, 0x2ad7d2bbu, 15);
        MD5_STEP(I, B, C, D, A, 9, 0xeb86d391u, 21);
        // The sums are both this block's result and the next block's starting state, so the blocks
        // of a lane cannot be reordered.
        A = _mm256_add_epi32(A, A0);
        B = _mm256_add_epi32(B, B0);
        C = _mm256_add_epi32(C, C0);
        D = _mm256_add_epi32(D, D0);
    }
    // Stored once, after the last block, in the layout it was loaded from, so RunLanes can take
    // out a finished lane and go on with the others.
    _mm256_storeu_si256(Words, A);
    _mm256_storeu_si256(Words + 1, B);
    _mm256_storeu_si256(Words + 2, C);
    _mm256_storeu_si256(Words + 3, D);
}

} // namespace parvane::hash

#endif
