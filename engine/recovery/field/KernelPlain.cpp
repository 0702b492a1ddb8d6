// SPDX-License-Identifier: GPL-3.0-or-later
// The plain region kernel, portable: two 256-word tables per factor. Also the factor's linear
// map that every kernel builds its tables from.
#include "Kernels.h"

#include <bit>

namespace parvane::gf16 {

TColumns::TColumns(std::uint16_t Factor)
{
    std::uint32_t X = Factor;
    for (std::uint16_t& Column : Of) {
        Column = static_cast<std::uint16_t>(X);
        X <<= 1;
        if (X & 0x10000)
            X ^= Polynomial;
    }
}

std::uint16_t TColumns::Times(std::uint32_t Word) const
{
    std::uint16_t Product = 0;
    for (int Bit = 0; Word != 0; ++Bit, Word >>= 1)
        if (Word & 1)
            Product ^= Of[static_cast<std::size_t>(Bit)];
    return Product;
}

namespace {

std::uint16_t LoadWord(const unsigned char* P)
{
    return static_cast<std::uint16_t>(P[0] | (P[1] << 8));
}

void StoreWord(unsigned char* P, std::uint16_t Word)
{
    P[0] = static_cast<unsigned char>(Word);
    P[1] = static_cast<unsigned char>(Word >> 8);
}

} // namespace

void MultiplyAddWords(unsigned char* Dest, const unsigned char* Source, const TColumns& Columns,
                      std::size_t Bytes)
{
    for (std::size_t I = 0; I + 1 < Bytes; I += 2)
        StoreWord(Dest + I, LoadWord(Dest + I) ^ Columns.Times(LoadWord(Source + I)));
}

void MultiplyAddTables(unsigned char* Dest, const unsigned char* Source, std::uint16_t Factor,
                       std::size_t Bytes)
{
    const TColumns Columns(Factor);
    // The products of the low and of the high byte's 256 values.
    std::array<std::uint16_t, 256> Low{}, High{};
    for (std::size_t Byte = 1; Byte < 256; ++Byte) {
        const auto Bit = static_cast<std::size_t>(std::countr_zero(Byte));
        Low[Byte] = Low[Byte & (Byte - 1)] ^ Columns.Of[Bit];
        High[Byte] = High[Byte & (Byte - 1)] ^ Columns.Of[Bit + 8];
    }
    for (std::size_t I = 0; I + 1 < Bytes; I += 2)
        StoreWord(Dest + I, LoadWord(Dest + I) ^ Low[Source[I]] ^ High[Source[I + 1]]);
}

} // namespace parvane::gf16
