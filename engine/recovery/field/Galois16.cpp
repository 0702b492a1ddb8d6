// SPDX-License-Identifier: GPL-3.0-or-later
// The field's arithmetic on single words. Regions go through the kernels (Dispatch.cpp).
#include "Galois16.h"

#include <stdexcept>
#include <vector>

#include "Kernels.h"

namespace parvane::gf16 {

namespace {

// The count of nonzero elements: powers of 2 repeat after this many steps, so exponents count
// modulo 65535.
constexpr std::uint32_t Order = 65535;

// Logarithms and powers of the generator 2, for single words.
struct TTables
{
    // Log[0] stays 0, the same as Log[1], so zero operands must be handled before any lookup.
    std::vector<std::uint16_t> Log = std::vector<std::uint16_t>(65536);
    // Two periods long, so that a sum of two logarithms, at most 131068, needs no modulo.
    std::vector<std::uint16_t> Exp = std::vector<std::uint16_t>(2 * Order);
    TTables()
    {
        std::uint32_t X = 1;
        for (std::uint32_t I = 0; I < Order; ++I) {
            Exp[I] = Exp[I + Order] = static_cast<std::uint16_t>(X);
            Log[X] = static_cast<std::uint16_t>(I);
            X <<= 1;
            // Bit 16 has left the word: 0x8000 doubles to 0x10000 and is reduced to 0x100B.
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

} // namespace

std::uint16_t Multiply(std::uint16_t A, std::uint16_t B)
{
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
    // Adding Order keeps the index positive: 1 / 2 looks up 0 + 65535 - 1 = 65534.
    return T.Exp[std::uint32_t{T.Log[A]} + Order - T.Log[B]];
}

std::uint16_t Power(std::uint16_t Base, std::uint32_t Exponent)
{
    // Tested before Base, so 0 to the power 0 gives 1.
    if (Exponent == 0)
        return 1;
    if (Base == 0)
        return 0;
    const TTables& T = Tables();
    // The product can exceed 32 bits, hence the 64-bit step before the modulo.
    return T.Exp[static_cast<std::uint32_t>((std::uint64_t{T.Log[Base]} * Exponent) % Order)];
}

std::uint16_t InputConstant(std::int32_t Index)
{
    static const std::vector<std::uint16_t> Constants = [] {
        std::vector<std::uint16_t> Result;
        // N runs 1, 2, 4, 7, 8 and so on; exactly 32768 values below 65535 pass, so Exp is never
        // overrun.
        for (std::uint32_t N = 0; Result.size() < 32768; ++N)
            if (N % 3 != 0 && N % 5 != 0 && N % 17 != 0 && N % 257 != 0)
                Result.push_back(Tables().Exp[N]);
        return Result;
    }();
    // An index out of range, negative ones included, raises std::out_of_range.
    return Constants.at(static_cast<std::size_t>(Index));
}

} // namespace parvane::gf16
