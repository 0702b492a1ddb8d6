// SPDX-License-Identifier: GPL-3.0-or-later
// CRC-32: which way Crc32 goes, and zlib's tables for short runs and for processors without
// carry-less multiplication.
#include "Crc32.h"
#include "Crc32Kernels.h"

#include <algorithm>
#include <climits>

#include <zlib.h>

namespace parvane::hash {

std::uint32_t Crc32Tables(std::uint32_t Crc, const void* Data, std::size_t Count)
{
    const auto* Bytes = static_cast<const Bytef*>(Data);
    while (Count > 0) {
        const auto Step = static_cast<uInt>(std::min<std::size_t>(Count, UINT_MAX / 2));
        Crc = static_cast<std::uint32_t>(crc32(Crc, Bytes, Step));
        Bytes += Step;
        Count -= Step;
    }
    return Crc;
}

bool Crc32Multiplies()
{
#ifdef PARVANE_X86_CRC_KERNELS
    static const bool Has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    }();
    return Has;
#else
    return false;
#endif
}

std::uint32_t Crc32(std::uint32_t Crc, const void* Data, std::size_t Count)
{
#ifdef PARVANE_X86_CRC_KERNELS
    if (Count >= ClmulMinimum && Crc32Multiplies())
        return Crc32Clmul(Crc, static_cast<const unsigned char*>(Data), Count);
#endif
    return Crc32Tables(Crc, Data, Count);
}

} // namespace parvane::hash
