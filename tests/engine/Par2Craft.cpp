// SPDX-License-Identifier: GPL-3.0-or-later
#include "Par2Craft.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Galois16.h"
#include "Par2Format.h"

namespace parvane::test {

namespace {

// The explicit 8 keeps the bytes after the embedded NUL; built from the literal alone, the string
// would stop at "PAR2".
const std::string Magic("PAR2\0PKT", 8);

std::string IdText(const TPar2Id& Id)
{
    return std::string(reinterpret_cast<const char*>(Id.data()), Id.size());
}

// Rounds the length up to a multiple of four with NULs: 5 bytes become 8, while 8 stay 8 and an
// empty text stays empty.
std::string PaddedToFour(std::string Text)
{
    Text.resize((Text.size() + 3) / 4 * 4, '\0');
    return Text;
}

struct TDescribed
{
    TPar2Id Id;
    // Points into the vector given to Described, so that vector must outlive the entry and not
    // reallocate.
    const TCraftFile* File;
};

// The set's files by file ID, the order in which its slices are numbered.
std::vector<TDescribed> Described(const std::vector<TCraftFile>& Files)
{
    std::vector<TDescribed> Result;
    for (const TCraftFile& File : Files) {
        const std::string Head = File.Bytes.substr(0, 16384);
        // The name is hashed here without the padding it gets in the description packet. Files
        // that share head, length and name get the same ID even if later bytes differ.
        Result.push_back(
            {Par2Md5(IdText(Par2Md5(Head)) + LittleEndian(File.Bytes.size(), 8) + File.Name), &File});
    }
    // SetId, IndexPackets and RecoveryPackets all depend on this one order, compared from the
    // first ID byte on.
    std::sort(Result.begin(), Result.end(),
              [](const TDescribed& A, const TDescribed& B) { return A.Id < B.Id; });
    return Result;
}

std::string Slice(const std::string& Bytes, std::int64_t SliceSize, std::size_t Index)
{
    // The start is clamped because substr throws beyond the end. With 10 bytes and slices of 4,
    // index 2 takes the last 2 bytes and the resize adds 2 zeros.
    std::string Data = Bytes.substr(std::min(Bytes.size(), Index * static_cast<std::size_t>(SliceSize)),
                                    static_cast<std::size_t>(SliceSize));
    Data.resize(static_cast<std::size_t>(SliceSize), '\0');
    return Data;
}

// Rounds up, so 10 bytes in slices of 4 give 13 / 4 = 3, and an empty file gives none. SliceSize
// must not be zero, as it is the divisor.
std::size_t SlicesOf(const std::string& Bytes, std::int64_t SliceSize)
{
    return (Bytes.size() + static_cast<std::size_t>(SliceSize) - 1) /
           static_cast<std::size_t>(SliceSize);
}

} // namespace

const std::string Par2Main("PAR 2.0\0Main\0\0\0\0", 16);
const std::string Par2FileDesc("PAR 2.0\0FileDesc", 16);
const std::string Par2SliceChecksums("PAR 2.0\0IFSC\0\0\0\0", 16);
const std::string Par2RecoverySlice("PAR 2.0\0RecvSlic", 16);
const std::string Par2Creator("PAR 2.0\0Creator\0", 16);

// Bytes may be at most 8, since a shift by 64 or more is undefined. Higher bits are dropped:
// 0x1234 in 4 bytes gives 34 12 00 00.
std::string LittleEndian(std::uint64_t Value, int Bytes)
{
    std::string Text;
    for (int I = 0; I < Bytes; ++I)
        Text.push_back(static_cast<char>((Value >> (8 * I)) & 0xFF));
    return Text;
}

TPar2Id Par2Md5(const std::string& Bytes)
{
    return par2::Md5Of(Bytes.data(), Bytes.size());
}

std::string Par2Packet(const TPar2Id& SetId, const std::string& Type, const std::string& Body)
{
    // The MD5 covers what follows it in the packet, not the magic or the length.
    const std::string Hashed = IdText(SetId) + Type + Body;
    // The 64 header bytes are magic 8, length 8, MD5 16, set ID 16 and type 16, so Type must be
    // exactly 16 bytes.
    return Magic + LittleEndian(64 + Body.size(), 8) + IdText(Par2Md5(Hashed)) + Hashed;
}

std::string Par2Header(const TPar2Id& SetId, const std::string& Type, std::uint64_t Length)
{
    return Magic + LittleEndian(Length, 8) + std::string(16, '\0') + IdText(SetId) + Type;
}

// Hashes the same bytes that IndexPackets puts in the main packet's body; a change to one layout
// must be made in the other.
TPar2Id TCraftSet::SetId() const
{
    std::string Body =
        LittleEndian(static_cast<std::uint64_t>(SliceSize), 8) + LittleEndian(Files.size(), 4);
    for (const TDescribed& File : Described(Files))
        Body += IdText(File.Id);
    return Par2Md5(Body);
}

std::string TCraftSet::IndexPackets() const
{
    const TPar2Id Set = SetId();
    std::string Main =
        LittleEndian(static_cast<std::uint64_t>(SliceSize), 8) + LittleEndian(Files.size(), 4);
    // Gathered apart because the main packet goes first, yet its body is complete only after the
    // loop.
    std::string Rest;
    for (const TDescribed& File : Described(Files)) {
        Main += IdText(File.Id);
        const std::string& Bytes = File.File->Bytes;
        Rest += Par2Packet(Set, Par2FileDesc,
                           IdText(File.Id) + IdText(Par2Md5(Bytes)) +
                               IdText(Par2Md5(Bytes.substr(0, 16384))) + LittleEndian(Bytes.size(), 8) +
                               PaddedToFour(File.File->Name));
        std::string Checksums = IdText(File.Id);
        for (std::size_t I = 0; I < SlicesOf(Bytes, SliceSize); ++I) {
            if (!Compute) {
                // An MD5 of 16 bytes and a CRC of 4, so the packet keeps its real size.
                Checksums += std::string(20, '\0');
                continue;
            }
            const std::string Data = Slice(Bytes, SliceSize, I);
            Checksums +=
                IdText(Par2Md5(Data)) + LittleEndian(par2::Crc32(0, Data.data(), Data.size()), 4);
        }
        Rest += Par2Packet(Set, Par2SliceChecksums, Checksums);
    }
    return Par2Packet(Set, Par2Main, Main) + Rest +
           Par2Packet(Set, Par2Creator, PaddedToFour("Crafted by a test"));
}

std::string TCraftSet::RecoveryPackets() const
{
    const TPar2Id Set = SetId();
    std::string Packets;
    for (const std::uint32_t Exponent : Exponents) {
        // The sum over the input slices, in the set's order, of constant^Exponent times each.
        std::vector<std::uint16_t> Sum(static_cast<std::size_t>(SliceSize) / 2, 0);
        // Runs on across files and restarts for each exponent, so a slice has the same input
        // constant in every recovery slice.
        std::int32_t Index = 0;
        // Without inputs Sum stays zero but keeps its full length.
        const std::vector<TDescribed> Inputs = Compute ? Described(Files) : std::vector<TDescribed>{};
        for (const TDescribed& File : Inputs)
            for (std::size_t I = 0; I < SlicesOf(File.File->Bytes, SliceSize); ++I, ++Index) {
                const std::string Data = Slice(File.File->Bytes, SliceSize, I);
                const std::uint16_t Factor = gf16::Power(gf16::InputConstant(Index), Exponent);
                // XOR is addition in this field. Words are read low byte first, and the unsigned
                // casts stop bytes from 0x80 up from sign-extending into the other half.
                for (std::size_t W = 0; W < Sum.size(); ++W)
                    Sum[W] ^=
                        gf16::Multiply(Factor, static_cast<std::uint16_t>(
                                                   static_cast<unsigned char>(Data[2 * W]) |
                                                   (static_cast<unsigned char>(Data[2 * W + 1]) << 8)));
            }
        std::string Data;
        for (const std::uint16_t Word : Sum)
            Data += LittleEndian(Word, 2);
        // Runs before Par2Packet, which takes length and MD5 from the altered data, so even a
        // resized slice gets a consistent packet.
        if (AlterRecovery)
            AlterRecovery(Exponent, Data);
        Packets += Par2Packet(Set, Par2RecoverySlice, LittleEndian(Exponent, 4) + Data);
    }
    return Packets;
}

} // namespace parvane::test
