// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CRC-32 with zlib's polynomial (PAR2's slice checksums): by carry-less multiplication where the
// processor has it, by zlib's tables where not. The same value as zlib's crc32 either way.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace parvane::hash {

// The CRC-32 of what Crc stands for followed by Count bytes of Data (zlib's crc32: begin with 0).
std::uint32_t Crc32(std::uint32_t Crc, const void* Data, std::size_t Count);

// For tests: zlib's own, and whether Crc32 multiplies.
std::uint32_t Crc32Tables(std::uint32_t Crc, const void* Data, std::size_t Count);
bool Crc32Multiplies();

// For tests and measurements: the ways this processor runs (zlib's tables always; carry-less
// multiplication on 128-bit registers; on 512-bit ones, which Crc32 takes for long runs where
// the processor has it), and Crc32 held to one of them.
enum class TCrc32Kernel { Tables, Clmul, Vpclmul };
std::vector<TCrc32Kernel> AvailableCrc32Kernels();
const char* Crc32KernelName(TCrc32Kernel Kernel);
std::uint32_t Crc32(TCrc32Kernel Kernel, std::uint32_t Crc, const void* Data, std::size_t Count);

} // namespace parvane::hash
