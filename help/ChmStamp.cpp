// SPDX-License-Identifier: GPL-3.0-or-later
// Sets the time a compiled help file says it was made, so that the same pages always compile to
// the same bytes:
//   parvane_chm_stamp FILE SECONDS
// chmcmd writes the time of day it ran, in milliseconds, twice: into the file's ITSF header
// (big-endian, at offset 0x10) and into entry 10 of the /#SYSTEM file (little-endian). Both get
// the time of day of SECONDS since the epoch (SOURCE_DATE_EPOCH's form), in UTC.

#include <chm_lib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<unsigned char>;

constexpr std::size_t HeaderStampAt = 0x10;
constexpr std::size_t ContentOffsetAt = 0x58; // of section 0, in a version 3 header
constexpr std::uint16_t SystemStampCode = 10;

[[noreturn]] void Fail(const std::string& File, const std::string& Why)
{
    std::fprintf(stderr, "parvane_chm_stamp: %s: %s\n", File.c_str(), Why.c_str());
    std::exit(1);
}

std::uint64_t ReadLittleEndian(const TBytes& Bytes, std::size_t At, int Size)
{
    std::uint64_t Value = 0;
    for (int I = Size - 1; I >= 0; --I)
        Value = (Value << 8) | Bytes[At + static_cast<std::size_t>(I)];
    return Value;
}

void WriteStamp(TBytes& Bytes, std::size_t At, std::uint32_t Value, bool BigEndian)
{
    for (std::size_t I = 0; I < 4; ++I) {
        const std::size_t Shift = 8 * (BigEndian ? 3 - I : I);
        Bytes[At + I] = static_cast<unsigned char>(Value >> Shift);
    }
}

// Where the /#SYSTEM file starts in the file, and its length; it is stored uncompressed.
void FindSystemFile(const std::string& File, std::uint64_t& Start, std::uint64_t& Length)
{
    chmFile* Help = chm_open(File.c_str());
    if (!Help)
        Fail(File, "not a compiled help file");
    chmUnitInfo Unit{};
    const bool Found = chm_resolve_object(Help, "/#SYSTEM", &Unit) == CHM_RESOLVE_SUCCESS;
    chm_close(Help);
    if (!Found || Unit.space != CHM_UNCOMPRESSED)
        Fail(File, "no uncompressed /#SYSTEM file");
    Start = Unit.start;
    Length = Unit.length;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: parvane_chm_stamp FILE SECONDS\n");
        return 2;
    }
    const std::string File = argv[1];
    char* End = nullptr;
    const unsigned long long Seconds = std::strtoull(argv[2], &End, 10);
    if (End == argv[2] || *End != '\0')
        Fail(File, std::string("not a time in seconds: ") + argv[2]);
    const auto Stamp = static_cast<std::uint32_t>(Seconds % 86400 * 1000);

    std::ifstream In(File, std::ios::binary | std::ios::ate);
    TBytes Bytes(In ? static_cast<std::size_t>(In.tellg()) : 0);
    if (!In || !In.seekg(0) ||
        !In.read(reinterpret_cast<char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size())))
        Fail(File, "cannot be read");
    In.close();
    if (Bytes.size() < ContentOffsetAt + 8 || std::string(Bytes.begin(), Bytes.begin() + 4) != "ITSF" ||
        ReadLittleEndian(Bytes, 4, 4) != 3)
        Fail(File, "not an ITSF file of version 3");
    WriteStamp(Bytes, HeaderStampAt, Stamp, true);

    std::uint64_t Start = 0;
    std::uint64_t Length = 0;
    FindSystemFile(File, Start, Length);
    const std::uint64_t Begin = ReadLittleEndian(Bytes, ContentOffsetAt, 8) + Start;
    if (Begin + Length > Bytes.size())
        Fail(File, "/#SYSTEM lies past the end of the file");
    // A version number, then entries of a 16-bit code, a 16-bit length and the data.
    bool Stamped = false;
    for (std::uint64_t At = Begin + 4; At + 4 <= Begin + Length;) {
        const auto Code = static_cast<std::uint16_t>(ReadLittleEndian(Bytes, At, 2));
        const std::uint64_t Size = ReadLittleEndian(Bytes, At + 2, 2);
        if (At + 4 + Size > Begin + Length)
            break;
        if (Code == SystemStampCode && Size == 4) {
            WriteStamp(Bytes, At + 4, Stamp, false);
            Stamped = true;
        }
        At += 4 + Size;
    }
    if (!Stamped)
        Fail(File, "no time stamp in /#SYSTEM");

    std::ofstream Out(File, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    Out.close();
    if (!Out)
        Fail(File, "cannot be written");
    return 0;
}
