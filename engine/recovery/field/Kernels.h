// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The region kernels of the field, one file each, and what they share: the linear map of a
// factor and the words left after a kernel's vectors. Private to the field; Dispatch.cpp picks
// the kernel that MultiplyAdd runs.

#include <array>
#include <cstddef>
#include <cstdint>

namespace parvane::gf16 {

inline constexpr std::uint32_t Polynomial = 0x1100B;

// Factor * x^K for K = 0..15: multiplying by Factor is the linear map with these columns.
struct TColumns
{
    std::array<std::uint16_t, 16> Of{};
    explicit TColumns(std::uint16_t Factor);
    // Factor * Word.
    std::uint16_t Times(std::uint32_t Word) const;
};

// Dest's words get Columns' factor times Source's words added, word by word: the plain
// arithmetic, and the tail after a vector kernel's last whole vector.
void MultiplyAddWords(unsigned char* Dest, const unsigned char* Source, const TColumns& Columns,
                      std::size_t Bytes);

// The kernels: each adds Factor * Source's Bytes bytes into Dest's (Factor != 0, Bytes even).
void MultiplyAddTables(unsigned char* Dest, const unsigned char* Source, std::uint16_t Factor,
                       std::size_t Bytes);
void MultiplyAddGfComplete(unsigned char* Dest, const unsigned char* Source, std::uint16_t Factor,
                           std::size_t Bytes);

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define PARVANE_X86_KERNELS 1
// Only where the processor has AVX2, and AVX-512 F and BW with GFNI.
void MultiplyAddAvx2(unsigned char* Dest, const unsigned char* Source, std::uint16_t Factor,
                     std::size_t Bytes);
void MultiplyAddAvx512Gfni(unsigned char* Dest, const unsigned char* Source, std::uint16_t Factor,
                           std::size_t Bytes);
#endif

} // namespace parvane::gf16
