// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// MD5 (RFC 1321) of several buffers at once: the processor's vector lanes each hash a buffer of
// their own, eight with AVX2 or AVX-512 VL, sixteen with AVX-512, so that many slices are hashed in the time
// a scalar hash takes for a few. Where the processor has neither, each buffer is hashed in turn.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace parvane::hash {

using TDigest = std::array<std::uint8_t, 16>;

struct TMd5Input
{
    const void* Data = nullptr;
    std::size_t Bytes = 0;
};

enum class TMd5Kernel { Scalar, Avx2, Avx512, Avx512Vl };

// Digests[I] = the MD5 of Inputs[I], for every I below Count; the buffers may differ in length.
void Md5Many(const TMd5Input* Inputs, std::size_t Count, TDigest* Digests);
std::vector<TDigest> Md5Many(const std::vector<TMd5Input>& Inputs);

// An MD5 added up a run of bytes at a time, beside others: Md5Add takes the whole 64-byte
// blocks of several streams through the lanes at once, so that streams that come a piece at a
// time (the file and its slices as a split reads them) still fill the lanes.
struct TMd5Stream
{
    std::uint32_t State[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    std::uint64_t Bytes = 0;  // added so far; the last Bytes % 64 of them wait in Tail
    unsigned char Tail[64]{}; // of the block not yet whole
};
// Adds Inputs[I] to *Streams[I] for every I below Count; the streams must be distinct.
void Md5Add(TMd5Stream* const* Streams, const TMd5Input* Inputs, std::size_t Count);
void Md5Add(TMd5Stream& Stream, const void* Data, std::size_t Bytes);
// The digest of the bytes added so far; the stream may go on.
TDigest Md5Finish(const TMd5Stream& Stream);

// For tests and measurements: the kernels this processor runs (the scalar one always), the one
// Md5Many uses, and Md5Many with a chosen one.
std::vector<TMd5Kernel> AvailableMd5Kernels();
TMd5Kernel CurrentMd5Kernel();
const char* Md5KernelName(TMd5Kernel Kernel);
void Md5Many(TMd5Kernel Kernel, const TMd5Input* Inputs, std::size_t Count, TDigest* Digests);
void Md5Add(TMd5Kernel Kernel, TMd5Stream* const* Streams, const TMd5Input* Inputs, std::size_t Count);

} // namespace parvane::hash
