// SPDX-License-Identifier: GPL-3.0-or-later
#include "Par2Format.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

#include <nettle/md5.h>

#include "Crc32.h"
#include "Md5.h"
#include "FileError.h"
#include "FileLayer.h"
#include "Messages.h"

namespace parvane::par2 {

namespace {

// Writes and reads PAR2 packets, and names and finds the files that hold them. For writing, the
// body functions lay out each packet's content and Packet puts the header with its MD5 in front; a
// recovery slice gets its header separately, so that its data need not pass through here. For
// reading, ReadRecoverySet takes the packets that ReadFilesPackets collects and gathers those of
// one set. Both directions rely on the same header: magic at byte 0, length at 8, MD5 at 16, set
// id at 32 and type at 48, the MD5 covering everything from byte 32 on.
constexpr char Magic[8] = {'P', 'A', 'R', '2', '\0', 'P', 'K', 'T'};

// The texts contain zero bytes and are 16 bytes long, so callers must pass that length and never
// use strlen. Other has no such text.
const char* TypeText(TPacketType Type)
{
    switch (Type) {
    case TPacketType::Main:
        return "PAR 2.0\0Main\0\0\0\0";
    case TPacketType::FileDescription:
        return "PAR 2.0\0FileDesc";
    case TPacketType::SliceChecksums:
        return "PAR 2.0\0IFSC\0\0\0\0";
    case TPacketType::RecoverySlice:
        return "PAR 2.0\0RecvSlic";
    case TPacketType::Creator:
        return "PAR 2.0\0Creator\0";
    case TPacketType::UnicodeFileName:
        return "PAR 2.0\0UniFileN";
    case TPacketType::Other:
        break;
    }
    return "";
}

// Compares all 16 bytes, zeros included. Other is left out of the list because its text is too
// short to compare; it is the answer when nothing matches.
TPacketType TypeOf(const unsigned char* Text)
{
    for (TPacketType Type :
         {TPacketType::Main, TPacketType::FileDescription, TPacketType::SliceChecksums,
          TPacketType::RecoverySlice, TPacketType::Creator, TPacketType::UnicodeFileName})
        if (std::memcmp(Text, TypeText(Type), 16) == 0)
            return Type;
    return TPacketType::Other;
}

// Writes the lowest byte first whatever the processor's byte order: 0x1234 in 4 bytes becomes 34
// 12 00 00. Bits above the given width are dropped, so the caller must choose one that fits.
void AppendInteger(std::string& Out, std::uint64_t Value, int Bytes)
{
    for (int I = 0; I < Bytes; ++I)
        Out.push_back(static_cast<char>((Value >> (8 * I)) & 0xFF));
}

// The inverse of AppendInteger, for at most 8 bytes. It starts at the last byte, the highest: 34
// 12 gives 0x12, then 0x1234.
std::uint64_t ReadInteger(const unsigned char* At, int Bytes)
{
    std::uint64_t Value = 0;
    for (int I = Bytes - 1; I >= 0; --I)
        Value = (Value << 8) | At[I];
    return Value;
}

void AppendId(std::string& Out, const TId& Id)
{
    Out.append(reinterpret_cast<const char*>(Id.data()), Id.size());
}

TId IdAt(const unsigned char* At)
{
    TId Id;
    std::memcpy(Id.data(), At, Id.size());
    return Id;
}

// Pads by the size of the whole string, not of the part added last: 61 bytes become 64, and 64
// stay as they are. ReadPackets refuses a packet whose length is not a multiple of four.
void PadToFour(std::string& Out)
{
    while (Out.size() % 4 != 0)
        Out.push_back('\0');
}

// Pads with zeros on the left, 7 in width 3 giving "007". A number wider than Width is kept whole.
std::string DecimalWidth(std::uint32_t Value, std::size_t Width)
{
    std::string Text = std::to_string(Value);
    return std::string(Width > Text.size() ? Width - Text.size() : 0, '0') + Text;
}

// "volA+B" with A and B decimal numbers.
bool IsVolumeTag(const std::string& Tag)
{
    if (Tag.rfind("vol", 0) != 0)
        return false;
    const std::size_t Plus = Tag.find('+');
    // An empty range fails, so "vol+4" and "vol3+" are refused. A second plus sign fails too,
    // since it falls into the digits after the first.
    const auto Digits = [&](std::size_t From, std::size_t To) {
        return To > From && std::all_of(Tag.begin() + static_cast<std::ptrdiff_t>(From),
                                        Tag.begin() + static_cast<std::ptrdiff_t>(To),
                                        [](char C) { return C >= '0' && C <= '9'; });
    };
    return Plus != std::string::npos && Digits(3, Plus) && Digits(Plus + 1, Tag.size());
}

// The longest body of each type of packet that a recovery set of at most MaxInputSlices slices
// (and as many files) has; a longer one is not read. The bodies of types the reader does not
// use are hashed and not kept, and a recovery slice's data is hashed as it is read.
std::uint64_t LargestBody(TPacketType Type)
{
    // Twice the slice limit leaves room in the main packet for ids beyond one file per slice.
    constexpr std::uint64_t Files = 2 * static_cast<std::uint64_t>(MaxInputSlices);
    switch (Type) {
    case TPacketType::Main:
        return 12 + 16 * Files;
    case TPacketType::FileDescription:
        return 56 + 65536;
    case TPacketType::SliceChecksums:
        return 16 + 20 * static_cast<std::uint64_t>(MaxInputSlices);
    case TPacketType::UnicodeFileName:
        return 16 + 2 * 65536;
    // No limit is needed here, because the body goes through a fixed buffer and only its first
    // four bytes stay in memory.
    case TPacketType::RecoverySlice:
        return UINT64_MAX;
    case TPacketType::Creator:
    case TPacketType::Other:
        break;
    }
    return 65536;
}

// One packet read from a file, its MD5 checked.
struct TFoundPacket
{
    TId SetId;
    TPacketType Type;
    // Whole for the main, file description, slice checksum and Unicode name packets; the first
    // four bytes, the exponent, for a recovery slice; empty for other types.
    std::string Body;    // left empty for a recovery slice
    std::int64_t BodyAt; // where the body starts in the file
    std::int64_t BodyLength;
};

// A recovery slice packet taken before its MD5 was checked: the bytes its MD5 covers.
struct TDeferredPacket
{
    std::int64_t BodyAt;
    std::int64_t BodyLength;
    // The set id and the type text, which must be hashed before the body.
    unsigned char Hashed[32]; // the header's part the MD5 covers
    TId Expected;
};

// Reads the packets of one file; a packet whose MD5 fails is skipped by looking for the next
// header from the byte after its start. With Deferred, a recovery slice packet whose header
// looks right is taken unchecked and its check left to the caller: the packets then found
// are those found without Deferred where every check it holds passes.
std::vector<TFoundPacket> ReadPackets(const std::string& Path,
                                      std::vector<TDeferredPacket>* Deferred = nullptr)
{
    std::vector<TFoundPacket> Found;
    fs::File Input = fs::File::OpenRead(Path);
    const std::int64_t Length = Input.Length();
    // Serves both for hashing bodies and for searching for the next header, so the memory used
    // does not grow with the packets.
    std::vector<unsigned char> Buffer(1 << 20);
    std::int64_t At = 0;
    while (At + static_cast<std::int64_t>(HeaderSize) <= Length) {
        unsigned char Header[HeaderSize];
        if (Input.ReadAt(Header, HeaderSize, At) < HeaderSize)
            break;
        // The length is the file's claim: checked against what is left of the file before any
        // arithmetic on it.
        const std::uint64_t PacketLength = ReadInteger(Header + 8, 8);
        const TPacketType Type = TypeOf(Header + 48);
        // A length smaller than the header would wrap around in the subtraction; it counts as an
        // empty body and is refused just below.
        const std::uint64_t BodyLength = PacketLength >= HeaderSize ? PacketLength - HeaderSize : 0;
        // Once this holds, the packet lies wholly within the file, so the signed casts of its
        // lengths and the later step past it cannot overflow. The values put into Packet before
        // that are used only if Good is true.
        bool Good = std::memcmp(Header, Magic, 8) == 0 && PacketLength >= HeaderSize &&
                    PacketLength % 4 == 0 && PacketLength <= static_cast<std::uint64_t>(Length - At) &&
                    BodyLength <= LargestBody(Type);
        TFoundPacket Packet{IdAt(Header + 32),
                            Type,
                            {},
                            At + static_cast<std::int64_t>(HeaderSize),
                            static_cast<std::int64_t>(BodyLength)};
        if (Good && Deferred && Packet.Type == TPacketType::RecoverySlice) {
            // Of a recovery slice only its exponent is kept; its data is read when needed.
            unsigned char Exponent[4];
            const std::size_t Got = Input.ReadAt(
                Exponent, static_cast<std::size_t>(std::min<std::int64_t>(4, Packet.BodyLength)),
                Packet.BodyAt);
            Packet.Body.assign(reinterpret_cast<const char*>(Exponent), Got);
            // The expected MD5 is kept beside the packet because the header buffer is overwritten
            // in the next round.
            TDeferredPacket Check{Packet.BodyAt, Packet.BodyLength, {}, IdAt(Header + 16)};
            std::memcpy(Check.Hashed, Header + 32, 32);
            Deferred->push_back(Check);
        } else if (Good) {
            // The MD5 covers the set id and type, 32 bytes of the header, and then the body. The
            // magic, the length and the MD5 itself are not part of it.
            TMd5 Hash;
            Hash.Add(Header + 32, 32);
            const bool Keep = Packet.Type == TPacketType::Main ||
                              Packet.Type == TPacketType::FileDescription ||
                              Packet.Type == TPacketType::SliceChecksums ||
                              Packet.Type == TPacketType::UnicodeFileName;
            for (std::int64_t Done = 0; Done < Packet.BodyLength;) {
                const auto Want = static_cast<std::size_t>(std::min<std::int64_t>(
                    Packet.BodyLength - Done, static_cast<std::int64_t>(Buffer.size())));
                const std::size_t Got = Input.ReadAt(Buffer.data(), Want, Packet.BodyAt + Done);
                // The file may have become shorter since its length was taken. The loop must end
                // then, and the digest of the incomplete body will not match.
                if (Got == 0)
                    break;
                Hash.Add(Buffer.data(), Got);
                // Of a recovery slice only its exponent is kept; its data is read when needed.
                if (Keep || (Packet.Type == TPacketType::RecoverySlice && Done == 0))
                    Packet.Body.append(reinterpret_cast<const char*>(Buffer.data()),
                                       Keep ? Got : std::min<std::size_t>(Got, 4));
                Done += static_cast<std::int64_t>(Got);
            }
            Good = Hash.Finish() == IdAt(Header + 16);
        }
        if (Good) {
            // Steps over the whole packet, so bytes in its body that happen to look like a header
            // are not taken for one.
            At += static_cast<std::int64_t>(PacketLength);
            Found.push_back(std::move(Packet));
            continue;
        }
        // Look for the next header.
        std::int64_t Next = -1;
        // The search starts one byte on and not after the claimed length, since that length may be
        // the damaged part and could lead past good packets.
        for (std::int64_t From = At + 1; Next < 0 && From < Length;) {
            const std::size_t Got = Input.ReadAt(Buffer.data(), Buffer.size(), From);
            if (Got < 8)
                break;
            for (std::size_t I = 0; I + 8 <= Got; ++I)
                if (std::memcmp(Buffer.data() + I, Magic, 8) == 0) {
                    Next = From + static_cast<std::int64_t>(I);
                    break;
                }
            // Steps back seven bytes so that a magic split between two reads is found: after a
            // full read of 1048576 bytes the next begins 1048569 further on. With at least 8 bytes
            // read, the search still moves forward each time.
            From += static_cast<std::int64_t>(Got) - 7;
        }
        if (Next < 0)
            break;
        At = Next;
    }
    return Found;
}

// The code points of UTF-8 Text; nothing when it is not valid UTF-8 (overlong forms,
// surrogates and values past U+10FFFF included).
std::optional<std::vector<char32_t>> DecodeUtf8(const std::string& Text)
{
    std::vector<char32_t> Points;
    for (std::size_t I = 0; I < Text.size();) {
        const auto Lead = static_cast<unsigned char>(Text[I]);
        std::size_t More = 0;
        char32_t Point = 0;
        if (Lead < 0x80) {
            Point = Lead;
        } else if ((Lead & 0xE0) == 0xC0) {
            More = 1;
            Point = Lead & 0x1F;
        } else if ((Lead & 0xF0) == 0xE0) {
            More = 2;
            Point = Lead & 0x0F;
        } else if ((Lead & 0xF8) == 0xF0) {
            More = 3;
            Point = Lead & 0x07;
        } else {
            return std::nullopt;
        }
        // The sequence needs More bytes after the lead byte. With two bytes left, a lead that asks
        // for two more is cut off and refused, before anything past the end is read.
        if (More >= Text.size() - I)
            return std::nullopt;
        for (std::size_t K = 1; K <= More; ++K) {
            const auto Next = static_cast<unsigned char>(Text[I + K]);
            if ((Next & 0xC0) != 0x80)
                return std::nullopt;
            Point = (Point << 6) | (Next & 0x3F);
        }
        // The smallest code point that needs each sequence length, indexed by the number of
        // continuation bytes. C0 80 would decode to 0, below 0x80, and is refused as overlong.
        constexpr char32_t Least[] = {0, 0x80, 0x800, 0x10000};
        if (Point < Least[More] || Point > 0x10FFFF || (Point >= 0xD800 && Point <= 0xDFFF))
            return std::nullopt;
        Points.push_back(Point);
        I += More + 1;
    }
    return Points;
}

// UTF-8 of the UTF-16LE units at At; nothing where a surrogate stands unpaired or a unit is 0.
std::optional<std::string> Utf8OfUtf16Le(const unsigned char* At, std::size_t Units)
{
    std::string Text;
    for (std::size_t I = 0; I < Units; ++I) {
        char32_t Point = static_cast<char32_t>(At[2 * I] | (At[2 * I + 1] << 8));
        if (Point == 0)
            return std::nullopt;
        // A low surrogate is valid only after a high one, and the branch below consumes it there;
        // met here it stands alone.
        if (Point >= 0xDC00 && Point <= 0xDFFF)
            return std::nullopt;
        if (Point >= 0xD800 && Point <= 0xDBFF) {
            // A high surrogate in the last unit has no partner, and reading one would go past the
            // name.
            if (I + 1 == Units)
                return std::nullopt;
            const auto Low = static_cast<char32_t>(At[2 * I + 2] | (At[2 * I + 3] << 8));
            if (Low < 0xDC00 || Low > 0xDFFF)
                return std::nullopt;
            Point = 0x10000 + ((Point - 0xD800) << 10) + (Low - 0xDC00);
            ++I;
        }
        // The highest bits go into the lead byte and six into each byte after it: U+00E9 becomes
        // C3 A9.
        if (Point < 0x80) {
            Text.push_back(static_cast<char>(Point));
        } else if (Point < 0x800) {
            Text.push_back(static_cast<char>(0xC0 | (Point >> 6)));
            Text.push_back(static_cast<char>(0x80 | (Point & 0x3F)));
        } else if (Point < 0x10000) {
            Text.push_back(static_cast<char>(0xE0 | (Point >> 12)));
            Text.push_back(static_cast<char>(0x80 | ((Point >> 6) & 0x3F)));
            Text.push_back(static_cast<char>(0x80 | (Point & 0x3F)));
        } else {
            Text.push_back(static_cast<char>(0xF0 | (Point >> 18)));
            Text.push_back(static_cast<char>(0x80 | ((Point >> 12) & 0x3F)));
            Text.push_back(static_cast<char>(0x80 | ((Point >> 6) & 0x3F)));
            Text.push_back(static_cast<char>(0x80 | (Point & 0x3F)));
        }
    }
    return Text;
}

} // namespace

namespace {
// TMd5 keeps nettle's context in plain bytes. The assertion stops the build if the context should
// need more than 128 bytes or a stricter alignment than 8.
md5_ctx* Md5State(unsigned char* State)
{
    static_assert(sizeof(md5_ctx) <= 128 && alignof(md5_ctx) <= 8);
    return reinterpret_cast<md5_ctx*>(State);
}
} // namespace

TMd5::TMd5()
{
    md5_init(Md5State(FState));
}

void TMd5::Add(const void* Data, std::size_t Count)
{
    md5_update(Md5State(FState), Count, static_cast<const std::uint8_t*>(Data));
}

// Nettle starts the context afresh after giving the digest, so a second call would not return the
// same value.
TId TMd5::Finish()
{
    TId Digest;
    md5_digest(Md5State(FState), Digest.size(), Digest.data());
    return Digest;
}

TId Md5Of(const void* Data, std::size_t Count)
{
    TMd5 Hash;
    Hash.Add(Data, Count);
    return Hash.Finish();
}

std::uint32_t Crc32(std::uint32_t Crc, const void* Data, std::size_t Count)
{
    return hash::Crc32(Crc, Data, Count);
}

// The name goes in without padding and without a terminating zero; hashing the padded name of a
// file description body would give another id.
TId FileIdOf(const TId& Md5Head, std::int64_t Length, const std::string& Name)
{
    std::string Hashed;
    AppendId(Hashed, Md5Head);
    AppendInteger(Hashed, static_cast<std::uint64_t>(Length), 8);
    Hashed += Name;
    return Md5Of(Hashed.data(), Hashed.size());
}

// The ids are written in the order given, so the caller must have sorted them. The count takes
// four bytes and the ids start at byte 12, where ReadRecoverySet looks for them.
std::string MainBody(std::int64_t SliceSize, const std::vector<TId>& SortedFileIds)
{
    std::string Body;
    AppendInteger(Body, static_cast<std::uint64_t>(SliceSize), 8);
    AppendInteger(Body, SortedFileIds.size(), 4);
    for (const TId& Id : SortedFileIds)
        AppendId(Body, Id);
    return Body;
}

// The fixed part takes 56 bytes, three ids or digests of 16 and the length of 8, and the name
// fills the rest. A name of 5 bytes gives 61, padded to 64.
std::string FileDescriptionBody(const TFileDescription& File)
{
    std::string Body;
    AppendId(Body, File.FileId);
    AppendId(Body, File.Md5);
    AppendId(Body, File.Md5Head);
    AppendInteger(Body, static_cast<std::uint64_t>(File.Length), 8);
    Body += File.Name;
    PadToFour(Body);
    return Body;
}

// Each slice takes 20 bytes after the file id's 16, so the body is a multiple of four without
// padding. The slices must be in file order, as no index is stored with them.
std::string SliceChecksumsBody(const TId& FileId, const std::vector<TSliceChecksum>& Slices)
{
    std::string Body;
    AppendId(Body, FileId);
    for (const TSliceChecksum& Slice : Slices) {
        AppendId(Body, Slice.Md5);
        AppendInteger(Body, Slice.Crc, 4);
    }
    return Body;
}

std::string CreatorBody(const std::string& Creator)
{
    std::string Body = Creator;
    PadToFour(Body);
    return Body;
}

// Returns nothing for a plain ASCII name, which the file description already holds exactly, and
// for one that is not valid UTF-8 and so has no UTF-16 form.
std::optional<std::string> UnicodeFileNameBody(const TId& FileId, const std::string& Name)
{
    if (std::all_of(Name.begin(), Name.end(),
                    [](char C) { return static_cast<unsigned char>(C) < 0x80; }))
        return std::nullopt;
    const std::optional<std::vector<char32_t>> Points = DecodeUtf8(Name);
    if (!Points)
        return std::nullopt;
    std::string Body;
    AppendId(Body, FileId);
    for (char32_t Point : *Points) {
        if (Point >= 0x10000) {
            // The reverse of the reader's joining of surrogates: for U+1F600 the remainder 0xF600
            // splits into 0x3D and 0x200, giving D83D and DE00.
            AppendInteger(Body, 0xD800 + ((Point - 0x10000) >> 10), 2);
            AppendInteger(Body, 0xDC00 + ((Point - 0x10000) & 0x3FF), 2);
        } else {
            AppendInteger(Body, Point, 2);
        }
    }
    // An odd number of units leaves two bytes to fill. They read as a zero unit, which
    // ReadRecoverySet strips from the end.
    PadToFour(Body);
    return Body;
}

// The hashed part is built first because its MD5 stands before it in the packet. Body must already
// be padded to a multiple of four, and Type must have a text of 16 bytes, so not Other.
std::string Packet(const TId& SetId, TPacketType Type, const std::string& Body)
{
    std::string Hashed;
    AppendId(Hashed, SetId);
    Hashed.append(TypeText(Type), 16);
    Hashed += Body;
    std::string Result(Magic, 8);
    AppendInteger(Result, HeaderSize + Body.size(), 8);
    AppendId(Result, Md5Of(Hashed.data(), Hashed.size()));
    return Result + Hashed;
}

// The 36 bytes that start a recovery packet's hash: set id, type and exponent. The slice's data
// must be hashed after them to get the MD5 that RecoverySliceHeader takes.
std::string RecoverySliceHashedHead(const TId& SetId, std::uint32_t Exponent)
{
    std::string Hashed;
    AppendId(Hashed, SetId);
    Hashed.append(TypeText(TPacketType::RecoverySlice), 16);
    AppendInteger(Hashed, Exponent, 4);
    return Hashed;
}

// Returns everything that stands before the slice's data, so exactly SliceSize bytes must follow
// it in the file. The length counts the exponent's four bytes, which belong to the body.
std::string RecoverySliceHeader(const TId& SetId, std::uint32_t Exponent, std::int64_t SliceSize,
                                const TId& PacketMd5)
{
    std::string Result(Magic, 8);
    AppendInteger(Result, HeaderSize + 4 + static_cast<std::uint64_t>(SliceSize), 8);
    AppendId(Result, PacketMd5);
    return Result + RecoverySliceHashedHead(SetId, Exponent);
}

std::string IndexFileName(const std::string& Name)
{
    return Name + Par2Extension;
}

// The volumes double in size up to Most, and the last takes what is left: 20 slices with Most 8
// give counts of 1, 2, 4, 8 and 5, starting at 0, 1, 3, 7 and 15. No recovery slices give no
// volumes, and a Most of 0 counts as 1.
std::vector<TVolume> VolumeLayout(const std::string& Name, std::uint32_t RecoverySlices,
                                  std::uint32_t Most)
{
    std::vector<TVolume> Volumes;
    std::uint32_t Largest = 0;
    Most = std::max(Most, 1u);
    // Comparing with half of Most before doubling keeps Size from passing Most or overflowing:
    // with Most 6 the sizes run 1, 2, 4, 6, 6.
    for (std::uint32_t First = 0, Size = 1;
         First<RecoverySlices; First += Size, Size = Size> Most / 2 ? Most : Size * 2) {
        const std::uint32_t Count = std::min(Size, RecoverySlices - First);
        Volumes.push_back({{}, First, Count});
        Largest = std::max(Largest, Count);
    }
    // The names wait until all volumes are known, since the widths depend on the totals. Equal
    // widths make the order by name the order by first slice, as in vol03+4 before vol15+5.
    const std::size_t FirstWidth = std::to_string(RecoverySlices).size();
    const std::size_t CountWidth = std::to_string(Largest).size();
    for (TVolume& Volume : Volumes)
        Volume.Path = Name + ".vol" + DecimalWidth(Volume.First, FirstWidth) + "+" +
                      DecimalWidth(Volume.Count, CountWidth) + Par2Extension;
    return Volumes;
}

std::optional<std::string> SetNameOfPar2File(const std::string& Path)
{
    if (!Path.ends_with(Par2Extension))
        return std::nullopt;
    std::string Name = Path.substr(0, Path.size() - std::strlen(Par2Extension));
    // Only a true volume tag is cut off: without its extension, "film.vol03+4" becomes "film"
    // while "film.mkv" stays whole. A dot in a folder's name does no harm, because the text after
    // it contains a slash and is no tag.
    const std::size_t Dot = Name.rfind('.');
    if (Dot != std::string::npos && IsVolumeTag(Name.substr(Dot + 1)))
        Name.resize(Dot);
    if (fs::ExtractFileName(Name).empty())
        return std::nullopt;
    return Name;
}

std::vector<std::string> FindPar2Files(const std::string& Name)
{
    std::vector<std::string> Found;
    const std::string Index = IndexFileName(Name);
    if (fs::IsRegularFile(Index))
        Found.push_back(Index);
    // The folder is put directly in front of each entry below, so it has to keep its trailing
    // separator. It is empty for a bare name, and then the current folder is listed.
    const std::string Dir = fs::ExtractFilePath(Name);
    const std::string Prefix = fs::ExtractFileName(Name) + ".";
    std::vector<std::string> Volumes;
    for (const std::string& Entry : fs::ListFolder(Dir.empty() ? std::string(".") : Dir)) {
        if (Entry.rfind(Prefix, 0) != 0 || !Entry.ends_with(Par2Extension))
            continue;
        const std::string Tag =
            Entry.substr(Prefix.size(), Entry.size() - Prefix.size() - std::strlen(Par2Extension));
        if (IsVolumeTag(Tag) && fs::IsRegularFile(Dir + Entry))
            Volumes.push_back(Dir + Entry);
    }
    // Sorting makes the result independent of the order in which the folder lists its entries. The
    // index stays in front.
    std::sort(Volumes.begin(), Volumes.end());
    Found.insert(Found.end(), Volumes.begin(), Volumes.end());
    return Found;
}

namespace {

// Whether each packet of Checks matches its MD5 (Good[I], for the packet in the file
// Paths[File[I]]), the packets hashed side by side in the vector lanes, those of all files
// together.
std::vector<bool> DeferredPacketsMatch(const std::vector<std::string>& Paths,
                                       const std::vector<TDeferredPacket>& Checks,
                                       const std::vector<std::size_t>& File)
{
    std::vector<bool> Good(Checks.size(), true);
    constexpr std::size_t Lanes = 16;
    constexpr std::size_t Chunk = 1 << 20;
    // One buffer for each lane, reused by each group, so at most 16 MiB are held however many
    // packets there are.
    std::vector<std::vector<unsigned char>> Buffers(std::min(Lanes, Checks.size()),
                                                    std::vector<unsigned char>(Chunk));
    std::vector<hash::TMd5Stream*> Streams;
    std::vector<hash::TMd5Input> Inputs;
    for (std::size_t First = 0; First < Checks.size(); First += Lanes) {
        const std::size_t Count = std::min(Lanes, Checks.size() - First);
        // A file is opened once for the packets of it in the group.
        std::map<std::size_t, fs::File> Open;
        // These pointers stay valid while more files are opened, because a std::map does not move
        // its elements. Md5 has its full size from the start for the same reason, as Streams
        // points into it.
        std::vector<const fs::File*> Input(Count);
        std::vector<hash::TMd5Stream> Md5(Count);
        std::int64_t Longest = 0;
        for (std::size_t I = 0; I < Count; ++I) {
            auto It = Open.find(File[First + I]);
            if (It == Open.end())
                It = Open.emplace(File[First + I], fs::File::OpenRead(Paths[File[First + I]])).first;
            Input[I] = &It->second;
            hash::Md5Add(Md5[I], Checks[First + I].Hashed, 32);
            Longest = std::max(Longest, Checks[First + I].BodyLength);
        }
        // Each round hashes one chunk of each packet that still has data. With bodies of 3 MiB and
        // 1 MiB, the first round takes both and the next two only the longer one.
        for (std::int64_t Done = 0; Done < Longest; Done += static_cast<std::int64_t>(Chunk)) {
            Streams.clear();
            Inputs.clear();
            for (std::size_t I = 0; I < Count; ++I) {
                const TDeferredPacket& Check = Checks[First + I];
                if (Done >= Check.BodyLength || !Good[First + I])
                    continue;
                const auto Want = static_cast<std::size_t>(
                    std::min<std::int64_t>(Check.BodyLength - Done, static_cast<std::int64_t>(Chunk)));
                std::size_t Got = 0;
                // A read may return less than was asked for, so it is repeated until the chunk is
                // full or nothing more comes.
                while (Got < Want) {
                    const std::size_t Step =
                        Input[I]->ReadAt(Buffers[I].data() + Got, Want - Got,
                                         Check.BodyAt + Done + static_cast<std::int64_t>(Got));
                    if (Step == 0)
                        break;
                    Got += Step;
                }
                // The body ends too early, so the packet fails and is left out of the later
                // rounds; the other lanes go on.
                if (Got < Want) {
                    Good[First + I] = false;
                    continue;
                }
                Streams.push_back(&Md5[I]);
                Inputs.push_back({Buffers[I].data(), Want});
            }
            hash::Md5Add(Streams.data(), Inputs.data(), Streams.size());
        }
        for (std::size_t I = 0; I < Count; ++I)
            if (Good[First + I] && hash::Md5Finish(Md5[I]) != Checks[First + I].Expected)
                Good[First + I] = false;
    }
    return Good;
}

// The packets of the files Paths, a list a file: the recovery slices, most of their bytes,
// hashed side by side; a file where one of them fails is read again a packet after the other,
// so that what is found is what that finds.
std::vector<std::vector<TFoundPacket>> ReadFilesPackets(const std::vector<std::string>& Paths)
{
    std::vector<std::vector<TFoundPacket>> Found;
    std::vector<TDeferredPacket> Deferred;
    std::vector<std::size_t> FileOf;
    for (std::size_t F = 0; F < Paths.size(); ++F) {
        Found.push_back(ReadPackets(Paths[F], &Deferred));
        // Only the entries added by this file are filled with F: three packets from the first file
        // and two from the second give 0, 0, 0, 1, 1.
        FileOf.resize(Deferred.size(), F);
    }
    const std::vector<bool> Good = DeferredPacketsMatch(Paths, Deferred, FileOf);
    std::vector<bool> Again(Paths.size(), false);
    for (std::size_t I = 0; I < Good.size(); ++I)
        if (!Good[I])
            Again[FileOf[I]] = true;
    // Striking out only the failed packet would not do: the first pass stepped over its whole
    // claimed length and may have missed good packets inside it.
    for (std::size_t F = 0; F < Paths.size(); ++F)
        if (Again[F])
            Found[F] = ReadPackets(Paths[F]);
    return Found;
}

} // namespace

// Works in two passes, because a packet can be judged only once the set id and slice size are
// known and the main packet may come after it. The first usable main packet, in the order of
// Paths, decides the set.
TRecoverySet ReadRecoverySet(const std::vector<std::string>& Paths)
{
    TRecoverySet Set;
    bool HaveMain = false;
    std::vector<std::pair<std::string, TFoundPacket>> All;
    std::vector<std::vector<TFoundPacket>> Packets = ReadFilesPackets(Paths);
    for (std::size_t F = 0; F < Paths.size(); ++F)
        for (TFoundPacket& Packet : Packets[F]) {
            const std::string& Path = Paths[F];
            if (!HaveMain && Packet.Type == TPacketType::Main && Packet.Body.size() >= 12) {
                const auto* Body = reinterpret_cast<const unsigned char*>(Packet.Body.data());
                const std::uint64_t Count = ReadInteger(Body + 8, 4);
                const std::uint64_t SliceSize = ReadInteger(Body, 8);
                // Count is the file's claim, so the body must really hold that many ids before
                // they are read. The bound of 2^40 keeps the slice size, and the sums made with
                // it, well within a signed 64-bit number.
                if (Packet.Body.size() >= 12 + 16 * Count && SliceSize > 0 && SliceSize % 4 == 0 &&
                    SliceSize <= (std::uint64_t{1} << 40)) {
                    HaveMain = true;
                    Set.SetId = Packet.SetId;
                    Set.SliceSize = static_cast<std::int64_t>(SliceSize);
                    for (std::uint64_t I = 0; I < Count; ++I)
                        Set.FileIds.push_back(IdAt(Body + 12 + 16 * I));
                }
            }
            // The packet is moved only after the main packet test, which reads its body.
            All.emplace_back(Path, std::move(Packet));
        }
    if (!HaveMain)
        throw EFileError(NoRecoveryDataMessage(Paths.empty() ? std::string() : Paths.front()));
    std::map<TId, std::string> UnicodeNames;
    for (const auto& [Path, Packet] : All) {
        // Packets of another set may stand in the same files; their ids and exponents would mix
        // with those of this one.
        if (Packet.SetId != Set.SetId)
            continue;
        const auto* Body = reinterpret_cast<const unsigned char*>(Packet.Body.data());
        switch (Packet.Type) {
        case TPacketType::FileDescription:
            if (Packet.Body.size() >= 56) {
                // The offsets are those FileDescriptionBody writes: file id, MD5, MD5 of the head,
                // length at 48 and name from 56.
                TFileDescription File{IdAt(Body), IdAt(Body + 16), IdAt(Body + 32),
                                      static_cast<std::int64_t>(ReadInteger(Body + 48, 8)),
                                      Packet.Body.substr(56)};
                // Cuts the name at its first zero byte, which removes the padding.
                File.Name.resize(std::strlen(File.Name.c_str()));
                Set.Files[File.FileId] = File;
            }
            break;
        case TPacketType::SliceChecksums:
            // After the file id only whole entries of 20 bytes are accepted: a body of 76 bytes
            // holds three slices, and one of 16 gives an empty list.
            if (Packet.Body.size() >= 16 && (Packet.Body.size() - 16) % 20 == 0) {
                std::vector<TSliceChecksum> Slices;
                for (std::size_t At = 16; At < Packet.Body.size(); At += 20)
                    Slices.push_back(
                        {IdAt(Body + At), static_cast<std::uint32_t>(ReadInteger(Body + At + 16, 4))});
                Set.Slices[IdAt(Body)] = std::move(Slices);
            }
            break;
        case TPacketType::UnicodeFileName:
            // The name without the padding; a name that does not decode is not used.
            if (Packet.Body.size() >= 18 && Packet.Body.size() % 2 == 0) {
                std::size_t Units = (Packet.Body.size() - 16) / 2;
                while (Units > 0 && Body[16 + 2 * Units - 2] == 0 && Body[16 + 2 * Units - 1] == 0)
                    --Units;
                if (const auto Name = Utf8OfUtf16Le(Body + 16, Units); Name && !Name->empty())
                    UnicodeNames[IdAt(Body)] = *Name;
            }
            break;
        case TPacketType::RecoverySlice:
            // The body must be the exponent and exactly one slice of this set. Only the place of
            // the data is recorded, four bytes into the body, after the exponent.
            if (Packet.BodyLength == 4 + Set.SliceSize && Packet.Body.size() == 4)
                Set.RecoverySlices.emplace(static_cast<std::uint32_t>(ReadInteger(Body, 4)),
                                           TRecoverySliceAt{Path, Packet.BodyAt + 4});
            break;
        default:
            break;
        }
    }
    // The Unicode names are applied last because such a packet may come before its file's
    // description, which would otherwise overwrite the name. A name for an id without a
    // description is dropped.
    for (const auto& [Id, Name] : UnicodeNames)
        if (const auto File = Set.Files.find(Id); File != Set.Files.end())
            File->second.Name = Name;
    return Set;
}

} // namespace parvane::par2
