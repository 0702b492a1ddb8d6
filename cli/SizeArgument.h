// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What a --size (or -b) argument stands for: a piece size in bytes, or why it stands for none.
struct TSizeArgument
{
    std::int64_t Bytes = 0; // positive when the argument is a size
    std::string Error;      // empty when it is
};

// Reads a size as GNU tools write them: a whole number of bytes, or a number, with a fraction
// after '.' if wanted, and a unit in any case, with spaces before it if wanted: B; K, KiB or
// KB; M, MiB or MB; G, GiB or GB; T or TiB (factors of 1024, as on the Split page). A fraction
// of a byte ("1.5", "0.3B") is refused; of a larger unit, whole bytes are taken (rounded down).
TSizeArgument ParseSizeArgument(std::string_view Text);
