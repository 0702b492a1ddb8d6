// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// SHA-256 as FIPS 180-4 defines it: the engine's own, on the processor's SHA instructions where
// it has them and in portable code elsewhere (the Windows cross-build has no Nettle). Internal
// to the engine.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace parvane::detail {

enum class TSha256Kernel { Portable, ShaNi };

// The kernels this processor runs, the portable one first and the fastest last.
std::vector<TSha256Kernel> Sha256Kernels();
TSha256Kernel BestSha256Kernel();
const char* Sha256KernelName(TSha256Kernel Kernel);

class TSha256
{
public:
    // std::invalid_argument for a kernel that Sha256Kernels does not list.
    explicit TSha256(TSha256Kernel Kernel = BestSha256Kernel());
    void Reset();
    void Update(const void* Data, std::size_t Count);
    // The digest of everything given since Reset; the state stays as it is.
    std::array<unsigned char, 32> Digest() const;

    // Gives the same bytes to two states, reading them once: where both stand at the same
    // place in a block (and share a kernel), their blocks are compressed together, which on
    // SHA instructions costs little more than one.
    static void UpdateBoth(TSha256& First, TSha256& Second, const void* Data, std::size_t Count);

private:
    void Compress(const unsigned char* Data, std::size_t Blocks);

    TSha256Kernel FKernel;
    std::array<std::uint32_t, 8> FState;
    std::array<unsigned char, 64> FBlock;
    std::size_t FHeld;     // bytes in FBlock
    std::uint64_t FLength; // bytes given in all
};

} // namespace parvane::detail
