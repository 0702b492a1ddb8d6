// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The PAR2 2.0 file format: packets, the hashes they carry, the names of a set's files, and
// reading the packets of a recovery set back. Internal to the engine.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace parvane::par2 {

using TId = std::array<unsigned char, 16>; // an MD5 digest, a file ID or a set ID

// MD5 through Nettle.
class TMd5
{
public:
    TMd5();
    void Add(const void* Data, std::size_t Count);
    TId Finish(); // the digest; the object starts over
private:
    // Nettle's md5_ctx, kept opaque so that this header needs no Nettle.
    alignas(8) unsigned char FState[128];
};
TId Md5Of(const void* Data, std::size_t Count);
// CRC-32 (the one of zlib and PAR2), continuing from Crc.
std::uint32_t Crc32(std::uint32_t Crc, const void* Data, std::size_t Count);

// The bytes of a file the 16 KiB hash covers.
inline constexpr std::int64_t HashedHead = 16384;
inline constexpr std::size_t HeaderSize = 64;
inline constexpr std::int32_t MaxInputSlices = 32768;

// A file of a recovery set as its description packet gives it.
struct TFileDescription
{
    TId FileId{};
    TId Md5{};
    TId Md5Head{}; // of the first 16 KiB
    std::int64_t Length = 0;
    std::string Name; // relative to the folder of the .par2 files, UTF-8
};
// A slice's checksums: the MD5 and the CRC-32 of the slice, zero-padded to the slice size.
struct TSliceChecksum
{
    TId Md5{};
    std::uint32_t Crc = 0;
};

// The file ID: MD5 of the 16 KiB hash, the length and the name.
TId FileIdOf(const TId& Md5Head, std::int64_t Length, const std::string& Name);

// Packet bodies, and a whole packet of a set.
std::string MainBody(std::int64_t SliceSize, const std::vector<TId>& SortedFileIds);
std::string FileDescriptionBody(const TFileDescription& File);
std::string SliceChecksumsBody(const TId& FileId, const std::vector<TSliceChecksum>& Slices);
std::string CreatorBody(const std::string& Creator);
// The Unicode file name packet's body: the file ID and the name in UTF-16LE (not terminated,
// zero-padded to four bytes). The file description packet holds the name's UTF-8 bytes, which
// tools on Windows read in the system's code page; this packet gives them the name itself.
// Nothing for a name that is plain ASCII (it needs none) or is no valid UTF-8.
std::optional<std::string> UnicodeFileNameBody(const TId& FileId, const std::string& Name);
enum class TPacketType {
    Main,
    FileDescription,
    SliceChecksums,
    RecoverySlice,
    Creator,
    UnicodeFileName,
    Other
};
std::string Packet(const TId& SetId, TPacketType Type, const std::string& Body);
// The header of a recovery slice packet whose data (SliceSize bytes) follows it; Md5Data is
// the MD5 of that data's packet part, computed by the caller as MD5 of set ID, type, exponent
// and data.
std::string RecoverySliceHeader(const TId& SetId, std::uint32_t Exponent, std::int64_t SliceSize,
                                const TId& PacketMd5);
// The start of what a packet's MD5 covers for a recovery slice: set ID, type and exponent.
std::string RecoverySliceHashedHead(const TId& SetId, std::uint32_t Exponent);

// The extension of a set's .par2 files (the engine's other components know it as
// RecoveryExtension, which is held to this one).
inline constexpr const char* Par2Extension = ".par2";
// The .par2 files of a set named NAME (a path without ".par2"): the index NAME.par2 and the
// volumes NAME.volA+B.par2 holding slices A to A+B-1, sized 1, 2, 4, ... up to Most each, with
// the rest last.
std::string IndexFileName(const std::string& Name);
struct TVolume
{
    std::string Path;
    std::uint32_t First;
    std::uint32_t Count;
};
std::vector<TVolume> VolumeLayout(const std::string& Name, std::uint32_t RecoverySlices,
                                  std::uint32_t Most = UINT32_MAX);
// NAME for a file of the set: NAME.par2 or NAME.volA+B.par2 give NAME; other names nothing.
std::optional<std::string> SetNameOfPar2File(const std::string& Path);
// The .par2 files of the set NAME that exist (full paths), the index first.
std::vector<std::string> FindPar2Files(const std::string& Name);

// A recovery slice found in a file: where its data lies.
struct TRecoverySliceAt
{
    std::string Path;
    std::int64_t Offset;
};
// What the .par2 files of a set hold, every packet checked against its MD5 (a damaged one is
// left out).
struct TRecoverySet
{
    TId SetId{};
    std::int64_t SliceSize = 0;
    std::vector<TId> FileIds; // the recovery set's files in the main packet's order
    // Each file's name the Unicode file name packet's where one is found and holds a name
    // (the description packet's otherwise).
    std::map<TId, TFileDescription> Files;
    std::map<TId, std::vector<TSliceChecksum>> Slices;
    std::map<std::uint32_t, TRecoverySliceAt> RecoverySlices; // by exponent
};
// Reads the packets of Paths; raises EFileError when no main packet is found in them.
TRecoverySet ReadRecoverySet(const std::vector<std::string>& Paths);

} // namespace parvane::par2
