// SPDX-License-Identifier: GPL-3.0-or-later
// The fallback region kernel: gf-complete's region code, for processors without the vector
// kernels of this folder.
#include "Kernels.h"

#include <stdexcept>

extern "C" {
#include <gf_complete.h>
}

namespace parvane::gf16 {

namespace {

// gf-complete's field for w = 16 by default uses PAR2's polynomial; the engine's tests check
// every kernel against a multiplication done bit by bit.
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

void MultiplyAddGfComplete(unsigned char* Dest, const unsigned char* Source, std::uint16_t Factor,
                           std::size_t Bytes)
{
    // gf-complete's own path for 1 reads out of bounds on short unaligned regions.
    if (Factor == 1) {
        for (std::size_t I = 0; I < Bytes; ++I)
            Dest[I] ^= Source[I];
        return;
    }
    gf_t& Field = RegionField().Field;
    Field.multiply_region.w32(&Field, const_cast<unsigned char*>(Source), Dest, Factor,
                              static_cast<int>(Bytes), 1);
}

} // namespace parvane::gf16
