// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What each of SHA-256's compressions gives the dispatch in Sha256.cpp: Blocks blocks of 64
// bytes into the state's eight words (a to h); the second form compresses the same blocks into
// two states. A kernel's file is compiled for its instruction set, so it includes nothing but
// this and the intrinsics.

#include <stddef.h>
#include <stdint.h>

namespace parvane::detail {

#ifdef PARVANE_SHA256_NI
void Sha256NiCompress(uint32_t* State, const unsigned char* Data, size_t Blocks);
void Sha256NiCompressTwo(uint32_t* First, uint32_t* Second, const unsigned char* Data, size_t Blocks);
#endif

} // namespace parvane::detail
