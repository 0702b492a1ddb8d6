// SPDX-License-Identifier: GPL-3.0-or-later
// CRC-32: which way Crc32 goes, and zlib's tables for short runs and for processors without
// carry-less multiplication.
#include "Crc32.h"
#include "Crc32Kernels.h"

#include <algorithm>
#include <climits>

#include <zlib.h>

namespace parvane::hash {

// Chooses a CRC-32 kernel by run length and processor, or holds to the one a caller names. Crc32
// tries the 512-bit kernel, then the 128-bit one, then Crc32Tables, which takes runs of any
// length. Both multiplying kernels load their first 256 or 64 bytes unconditionally, so the length
// is tested before either is entered. They pass their last bytes back to the functions here, and
// the value one call returns can be given to the next as Crc.
std::uint32_t Crc32Tables(std::uint32_t Crc, const void* Data, std::size_t Count)
{
    const auto* Bytes = static_cast<const Bytef*>(Data);
    while (Count > 0) {
        // zlib counts in uInt, which may be narrower than size_t, so long runs go in pieces. With
        // a 32-bit uInt, 5,000,000,000 bytes take two steps of 2,147,483,647 and one of
        // 705,032,706.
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

bool Crc32MultipliesWide()
{
#ifdef PARVANE_X86_CRC_KERNELS
    static const bool Has = [] {
        __builtin_cpu_init();
        // The wide kernel ends on 128-bit folds, so it needs PCLMULQDQ and SSE4.1 too.
        return Crc32Multiplies() && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("vpclmulqdq");
    }();
    return Has;
#else
    return false;
#endif
}

std::uint32_t Crc32(std::uint32_t Crc, const void* Data, std::size_t Count)
{
#ifdef PARVANE_X86_CRC_KERNELS
    // With 300 bytes the wide kernel folds 256 and calls back here with 44, which are too few for
    // either kernel and go to the tables.
    if (Count >= WideMinimum && Crc32MultipliesWide())
        return Crc32Vpclmul(Crc, static_cast<const unsigned char*>(Data), Count);
    if (Count >= ClmulMinimum && Crc32Multiplies())
        return Crc32Clmul(Crc, static_cast<const unsigned char*>(Data), Count);
#endif
    return Crc32Tables(Crc, Data, Count);
}

std::vector<TCrc32Kernel> AvailableCrc32Kernels()
{
    std::vector<TCrc32Kernel> Kernels{TCrc32Kernel::Tables};
    if (Crc32Multiplies())
        Kernels.push_back(TCrc32Kernel::Clmul);
    if (Crc32MultipliesWide())
        Kernels.push_back(TCrc32Kernel::Vpclmul);
    return Kernels;
}

const char* Crc32KernelName(TCrc32Kernel Kernel)
{
    switch (Kernel) {
    case TCrc32Kernel::Tables:
        return "tables";
    case TCrc32Kernel::Clmul:
        return "clmul";
    case TCrc32Kernel::Vpclmul:
        return "vpclmul";
    }
    return "?";
}

std::uint32_t Crc32(TCrc32Kernel Kernel, std::uint32_t Crc, const void* Data, std::size_t Count)
{
    const auto* Bytes = static_cast<const unsigned char*>(Data);
#ifdef PARVANE_X86_CRC_KERNELS
    // The wide kernel leaves its last bytes to Crc32, which may take the 128-bit kernel.
    if (Kernel == TCrc32Kernel::Vpclmul && Count >= WideMinimum && Crc32MultipliesWide())
        return Crc32Vpclmul(Crc, Bytes, Count);
    // A Vpclmul request that is too short or unsupported also lands here, and then in the tables,
    // rather than failing.
    if (Kernel != TCrc32Kernel::Tables && Count >= ClmulMinimum && Crc32Multiplies())
        return Crc32Clmul(Crc, Bytes, Count);
#endif
    return Crc32Tables(Crc, Bytes, Count);
}

} // namespace parvane::hash
