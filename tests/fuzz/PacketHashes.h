// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the fuzz targets of recovery data: mutated packets fail their MD5 and are skipped, so
// that the readers past the packet check would see little. The input with each packet's MD5
// made right lets them see what a mutated packet says.

#include <cstddef>
#include <cstdint>
#include <string>

namespace parvane::fuzz {

// Data with the MD5 of each packet found from its start (a header whose length fits in what
// follows; past a header that does not fit, the next one is looked for a byte further) set to
// what its bytes give.
std::string WithPacketHashes(const std::uint8_t* Data, std::size_t Size);

} // namespace parvane::fuzz
