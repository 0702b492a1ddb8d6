// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// SHA-256 as FIPS 180-4 defines it, for builds without Nettle (the Windows cross-build), which
// otherwise provides it. Internal to the engine.

#include <array>
#include <cstddef>
#include <cstdint>

namespace parvane::detail {

class TPortableSha256
{
public:
    TPortableSha256() { Reset(); }
    void Reset();
    void Update(const void* Data, std::size_t Count);
    // The digest of everything given since Reset; the state stays as it is.
    std::array<unsigned char, 32> Digest() const;

private:
    void Compress(const unsigned char* Block);

    std::array<std::uint32_t, 8> FState;
    std::array<unsigned char, 64> FBlock;
    std::size_t FHeld;     // bytes in FBlock
    std::uint64_t FLength; // bytes given in all
};

} // namespace parvane::detail
