// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The vector kernels of the MD5 of several buffers, one file each. Private to the hashes.

#include <cstddef>
#include <cstdint>

namespace parvane::hash {

// The chaining values RFC 1321 begins with.
inline constexpr std::uint32_t Md5Start[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define PARVANE_X86_HASH_KERNELS 1
// Each advances its lanes' chaining values by Blocks 64-byte blocks: State[Word * Lanes + Lane]
// is word Word of lane Lane's value, Data[Lane] its next Blocks blocks (readable, any
// alignment). Only where the processor has AVX2, AVX-512 F, or AVX-512 F and VL.
inline constexpr std::size_t Avx2Lanes = 8;
inline constexpr std::size_t Avx512Lanes = 16;
inline constexpr std::size_t Avx512VlLanes = 8;
void Md5BlocksAvx2(std::uint32_t* State, const unsigned char* const* Data, std::size_t Blocks);
void Md5BlocksAvx512(std::uint32_t* State, const unsigned char* const* Data, std::size_t Blocks);
void Md5BlocksAvx512Vl(std::uint32_t* State, const unsigned char* const* Data, std::size_t Blocks);
#endif

} // namespace parvane::hash
