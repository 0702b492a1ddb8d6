// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The carry-less multiplication kernel of CRC-32. Private to the hashes.

#include <cstddef>
#include <cstdint>

namespace parvane::hash {

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define PARVANE_X86_CRC_KERNELS 1
// The kernel takes runs of at least this many bytes.
inline constexpr std::size_t ClmulMinimum = 64;
// zlib's crc32 of Count >= ClmulMinimum bytes, where the processor has PCLMULQDQ and SSE4.1.
std::uint32_t Crc32Clmul(std::uint32_t Crc, const unsigned char* Data, std::size_t Count);
// The same on 512-bit registers, for runs of at least WideMinimum bytes, where the processor
// has VPCLMULQDQ with AVX-512 F and VL as well.
inline constexpr std::size_t WideMinimum = 256;
std::uint32_t Crc32Vpclmul(std::uint32_t Crc, const unsigned char* Data, std::size_t Count);
#endif

} // namespace parvane::hash
