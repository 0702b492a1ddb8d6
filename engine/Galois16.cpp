// SPDX-License-Identifier: GPL-3.0-or-later
#include "Galois16.h"

#include <array>
#include <stdexcept>
#include <vector>

extern "C" {
#include <gf_complete.h>
}

namespace parvane::gf16 {

namespace {

// Arithmetic in the field of 65536 elements, where addition is XOR and products are reduced by
// x^16 + x^12 + x^3 + x + 1. Single words go through tables built on first use, so a product
// becomes a sum of exponents modulo 65535; whole buffers go through gf-complete. Both paths must
// keep to the same polynomial, or their results would not fit together.
constexpr std::uint32_t Polynomial = 0x1100B;
constexpr std::uint32_t Order = 65535;

// Logarithms and powers of the generator 2, for single words.
struct TTables
{
    std::vector<std::uint16_t> Log = std::vector<std::uint16_t>(65536);
    // Two periods long, so that a sum of two logarithms, at most 65534 + 65534 = 131068, is an
    // index without a modulo.
    std::vector<std::uint16_t> Exp = std::vector<std::uint16_t>(2 * Order);
    TTables()
    {
        std::uint32_t X = 1;
        for (std::uint32_t I = 0; I < Order; ++I) {
            Exp[I] = Exp[I + Order] = static_cast<std::uint16_t>(X);
            Log[X] = static_cast<std::uint16_t>(I);
            X <<= 1;
            // Brings X back to 16 bits: 0x8000 doubles to 0x10000, which becomes 0x100B.
            if (X & 0x10000)
                X ^= Polynomial;
        }
    }
};

const TTables& Tables()
{
    static const TTables Instance;
    return Instance;
}

// gf-complete's field for w = 16 by default uses PAR2's polynomial; its vector tables do the
// regions. The test of the engine checks both against a multiplication done bit by bit.
struct TRegionField
{
    gf_t Field{};
    TRegionField()
    {
        if (!gf_init_easy(&Field, 16))
            throw std::runtime_error("The Galois field arithmetic could not be set up.");
    }
    ~TRegionField() { gf_free(&Field, 1); }
};

TRegionField& RegionField()
{
    static TRegionField Instance;
    return Instance;
}

} // namespace

std::uint16_t Multiply(std::uint16_t A, std::uint16_t B)
{
    // Zero has no logarithm; Log[0] is 0 like Log[1], so without this zero would multiply as one.
    if (A == 0 || B == 0)
        return 0;
    const TTables& T = Tables();
    return T.Exp[std::uint32_t{T.Log[A]} + T.Log[B]];
}

std::uint16_t Divide(std::uint16_t A, std::uint16_t B)
{
    if (B == 0)
        throw std::invalid_argument("Division by zero in GF(2^16)");
    if (A == 0)
        return 0;
    const TTables& T = Tables();
    // Order keeps the index from going negative: 2 / 4 looks up 1 + 65535 - 2 = 65534.
    return T.Exp[std::uint32_t{T.Log[A]} + Order - T.Log[B]];
}

std::uint16_t Power(std::uint16_t Base, std::uint32_t Exponent)
{
    if (Exponent == 0)
        return 1;
    if (Base == 0)
        return 0;
    const TTables& T = Tables();
    // The product can exceed 32 bits, so it is formed in 64 before the modulo.
    return T.Exp[static_cast<std::uint32_t>((std::uint64_t{T.Log[Base]} * Exponent) % Order)];
}

std::uint16_t InputConstant(std::int32_t Index)
{
    // Powers of 2 whose exponent shares no factor with 65535 = 3 * 5 * 17 * 257; exactly 32768
    // exponents below 65535 qualify. Exponents 1, 2, 4, 7 and 8 come first, so index 0 gives 2 and
    // index 3 gives 128.
    static const std::vector<std::uint16_t> Constants = [] {
        std::vector<std::uint16_t> Result;
        for (std::uint32_t N = 0; Result.size() < 32768; ++N)
            if (N % 3 != 0 && N % 5 != 0 && N % 17 != 0 && N % 257 != 0)
                Result.push_back(Tables().Exp[N]);
        return Result;
    }();
    // A negative Index turns into a huge one, so at() raises std::out_of_range for it too.
    return Constants.at(static_cast<std::size_t>(Index));
}

void MultiplyAdd(void* Dest, const void* Source, std::uint16_t Factor, std::size_t Bytes)
{
    if (Factor == 0 || Bytes == 0)
        return;
    gf_t& Field = RegionField().Field;
    // The last argument makes gf-complete XOR the product into Dest instead of overwriting it.
    Field.multiply_region.w32(&Field, const_cast<void*>(Source), Dest, Factor,
                              static_cast<int>(Bytes), 1);
}

} // namespace parvane::gf16
