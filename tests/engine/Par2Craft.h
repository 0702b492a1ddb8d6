// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Crafted PAR2 2.0 files for the recovery data's tests: packets laid out as the published format
// describes them, each with a correct MD5, so that a reader takes them as genuine. What they say
// is up to the test: other lengths, other names, slice sizes no set has.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace parvane::test {

using TPar2Id = std::array<unsigned char, 16>;

// The packet types, as their 16 bytes.
extern const std::string Par2Main, Par2FileDesc, Par2SliceChecksums, Par2RecoverySlice, Par2Creator;

std::string LittleEndian(std::uint64_t Value, int Bytes);
TPar2Id Par2Md5(const std::string& Bytes);
// A whole packet: header (magic, length, packet MD5, set ID, type) and Body.
std::string Par2Packet(const TPar2Id& SetId, const std::string& Type, const std::string& Body);
// Only the header of a packet whose declared length is Length, with a zero MD5.
std::string Par2Header(const TPar2Id& SetId, const std::string& Type, std::uint64_t Length);

// A file as a recovery set describes it: its name and the bytes it is said to hold.
struct TCraftFile
{
    std::string Name;
    std::string Bytes;
};

// A recovery set over Files, in slices of SliceSize, with the recovery slices of Exponents.
struct TCraftSet
{
    std::int64_t SliceSize = 0;
    std::vector<TCraftFile> Files;
    std::vector<std::uint32_t> Exponents;
    // Sees each recovery slice's data (by exponent) before its packet's MD5 is taken.
    std::function<void(std::uint32_t Exponent, std::string& Data)> AlterRecovery;
    // False: the slice checksums and the recovery slices are zeros instead of what the files
    // give, for sets too large to work out.
    bool Compute = true;

    TPar2Id SetId() const;
    // The main packet, the file descriptions, the slice checksums and the creator.
    std::string IndexPackets() const;
    // The recovery slice packets of Exponents.
    std::string RecoveryPackets() const;
    // Both: a .par2 file that holds the whole set.
    std::string WholeFile() const { return IndexPackets() + RecoveryPackets(); }
};

} // namespace parvane::test
