// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Arithmetic in GF(2^16) with the polynomial x^16 + x^12 + x^3 + x + 1 (0x1100B), the field of
// PAR2 recovery data, on 16-bit words stored little-endian. Internal to the engine.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace parvane::gf16 {

std::uint16_t Multiply(std::uint16_t A, std::uint16_t B);
// A / B; B must not be 0.
std::uint16_t Divide(std::uint16_t A, std::uint16_t B);
std::uint16_t Power(std::uint16_t Base, std::uint32_t Exponent);

// The constant of the Index-th input slice of a recovery set (0-based): 2^n for the Index-th
// n that is divisible by none of 3, 5, 17 and 257. Index < 32768.
std::uint16_t InputConstant(std::int32_t Index);

// The words Dest holds get Factor * Source's words added (XOR): Bytes is even, and Dest and
// Source lie at the same offset from a 16-byte boundary (gf-complete's code needs both aligned
// alike). Safe on several threads at once.
void MultiplyAdd(void* Dest, const void* Source, std::uint16_t Factor, std::size_t Bytes);

// The alignment the engine gives the buffers it passes to MultiplyAdd.
inline constexpr std::size_t RegionAlignment = 64;

// The code that does MultiplyAdd, one file each (Kernel*.cpp): the fastest this processor runs
// is chosen at the start (Dispatch.cpp).
enum class TRegionKernel {
    Tables,     // portable: two 256-word tables per factor
    GfComplete, // gf-complete's region code
    Avx2,       // 4-bit split tables with vpshufb
    Avx512Gfni, // affine transformations of bytes (GFNI) on 64-byte vectors
};
// The kernels this processor runs, in the order above.
std::vector<TRegionKernel> AvailableKernels();
const char* KernelName(TRegionKernel Kernel);
TRegionKernel CurrentKernel();
// KernelName of the kernel MultiplyAdd runs now.
const char* ActiveKernel();
// Makes Kernel (one of AvailableKernels) do MultiplyAdd from now on, for tests and benchmarks.
void UseKernel(TRegionKernel Kernel);

} // namespace parvane::gf16
