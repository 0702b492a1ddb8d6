// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// XXH3-128, the hash of the set's checksum file, on the fastest vector code the processor
// has. Internal to the engine.

#include <array>
#include <cstddef>
#include <vector>

namespace parvane {

struct TXxh3Functions;

// The code that runs XXH3's inner loop. Portable is the library's own build, which every
// target has; the others are the same code compiled for one x86-64 instruction set each, in
// a build for x86-64 that can choose at run time.
enum class TXxh3Kernel { Portable, Sse2, Avx2, Avx512 };

// The kernels this build has and the processor can run, from the slowest to the fastest.
std::vector<TXxh3Kernel> Xxh3Kernels();
// The last of them: the one a digest uses unless told otherwise.
TXxh3Kernel BestXxh3Kernel();
const char* Xxh3KernelName(TXxh3Kernel Kernel);

// One streaming XXH3-128 digest. Raises std::bad_alloc when its state cannot be had, and
// std::invalid_argument for a kernel that Xxh3Kernels does not list.
class TXxh3
{
public:
    explicit TXxh3(TXxh3Kernel Kernel = BestXxh3Kernel());
    ~TXxh3();
    TXxh3(const TXxh3&) = delete;
    TXxh3& operator=(const TXxh3&) = delete;

    void Reset();
    void Update(const void* Data, std::size_t Count);
    // The digest of everything since the last Reset, in the canonical (big-endian) order the
    // checksum file writes; the state goes on unchanged.
    std::array<unsigned char, 16> Digest() const;

private:
    const TXxh3Functions* FFunctions;
    void* FState;
};

} // namespace parvane
