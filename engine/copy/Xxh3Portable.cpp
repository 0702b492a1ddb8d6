// SPDX-License-Identifier: GPL-3.0-or-later
// XXH3 as the library builds it (or, where the target has no library, as the header compiles
// for the target's baseline).
#include "Xxh3Kernel.h"

#include <xxhash.h>

#define PARVANE_XXH3_KERNEL Xxh3Portable
#include "Xxh3Functions.inc"
