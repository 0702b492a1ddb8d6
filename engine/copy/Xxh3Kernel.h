// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What each of XXH3's kernels gives the dispatch in Xxh3.cpp. A kernel's file is compiled for
// its instruction set, so it includes nothing but this and xxhash.h: an inline function of the
// standard library compiled there could stand in for everyone's copy at link time and run
// instructions the processor lacks.

#include <stddef.h>

namespace parvane {

struct TXxh3Functions
{
    void* (*Create)();
    void (*Free)(void* State);
    void (*Reset)(void* State);
    void (*Update)(void* State, const void* Data, size_t Count);
    // Canonical (big-endian) bytes.
    void (*Digest)(const void* State, unsigned char* Digest16);
};

extern const TXxh3Functions Xxh3Portable;
#ifdef PARVANE_XXH3_DISPATCH
extern const TXxh3Functions Xxh3Sse2;
extern const TXxh3Functions Xxh3Avx2;
extern const TXxh3Functions Xxh3Avx512;
#endif

} // namespace parvane
