// SPDX-License-Identifier: GPL-3.0-or-later
#include "PacketHashes.h"

#include <cstring>

#include "Par2Format.h"

namespace parvane::fuzz {

// Walks a copy of the input from packet to packet and overwrites only their MD5 fields, so the
// size stays the same.
std::string WithPacketHashes(const std::uint8_t* Data, std::size_t Size)
{
    std::string Text(reinterpret_cast<const char*>(Data), Size);
    static const char Magic[8] = {'P', 'A', 'R', '2', '\0', 'P', 'K', 'T'};
    std::size_t At = 0;
    while (At + par2::HeaderSize <= Size) {
        if (std::memcmp(Text.data() + At, Magic, sizeof Magic) != 0) {
            ++At;
            continue;
        }
        std::uint64_t Length = 0;
        // Little-endian: bytes 0x44, 0x01 and six zeros give 0x144, or 324.
        for (int I = 7; I >= 0; --I)
            Length = Length << 8 |
                     static_cast<unsigned char>(Text[At + 8 + static_cast<std::size_t>(I)]);
        // Subtracting avoids the wrap that At + Length could have with a huge claimed length.
        if (Length < par2::HeaderSize || Length % 4 != 0 || Length > Size - At) {
            ++At;
            continue;
        }
        const par2::TId Md5 = par2::Md5Of(Text.data() + At + 32, static_cast<std::size_t>(Length) - 32);
        std::memcpy(Text.data() + At + 16, Md5.data(), Md5.size());
        // Stepping over the whole packet keeps a magic inside its body from being patched, which
        // would spoil the MD5 just set.
        At += static_cast<std::size_t>(Length);
    }
    return Text;
}

} // namespace parvane::fuzz
