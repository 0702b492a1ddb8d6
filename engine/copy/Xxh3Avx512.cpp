// SPDX-License-Identifier: GPL-3.0-or-later
// XXH3 compiled for AVX-512: this file alone is built with that instruction set
// (engine/copy/CMakeLists.txt), and Xxh3.cpp runs it only where the processor has it.
#include "Xxh3Kernel.h"

#define XXH_INLINE_ALL
#define XXH_VECTOR XXH_AVX512
#include <xxhash.h>

#define PARVANE_XXH3_KERNEL Xxh3Avx512
#include "Xxh3Functions.inc"
