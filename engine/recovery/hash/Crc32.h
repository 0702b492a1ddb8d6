// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CRC-32 with zlib's polynomial (PAR2's slice checksums): by carry-less multiplication where the
// processor has it, by zlib's tables where not. The same value as zlib's crc32 either way.

#include <cstddef>
#include <cstdint>

namespace parvane::hash {

// The CRC-32 of what Crc stands for followed by Count bytes of Data (zlib's crc32: begin with 0).
std::uint32_t Crc32(std::uint32_t Crc, const void* Data, std::size_t Count);

// For tests: zlib's own, and whether Crc32 multiplies.
std::uint32_t Crc32Tables(std::uint32_t Crc, const void* Data, std::size_t Count);
bool Crc32Multiplies();

} // namespace parvane::hash
