// SPDX-License-Identifier: GPL-3.0-or-later
// The checksum file reader over any bytes. Reading either gives the listed pieces or raises
// EFileError. What it gives, written back, reads back the same; and gathering the set from it
// raises or names only pieces of its own folder.
#include <cstdint>
#include <cstdlib>

#include "FileError.h"
#include "FileLayer.h"
#include "FuzzSupport.h"
#include "PieceSet.h"

using namespace parvane;

namespace {

void Require(bool Holds)
{
    if (!Holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    static const std::string Folder = fuzz::WorkFolder();
    static const std::string Path = Folder + "set.bin.xxh128";
    static const std::string Copy = Folder + "copy.bin.xxh128";
    // Pieces that a listed name may find.
    static const bool Pieces = [] {
        for (const char* Name : {"set.bin.001", "set.bin.002", "set.bin.003"})
            fuzz::WriteInput(Folder + Name, reinterpret_cast<const std::uint8_t*>(Name), 11);
        return true;
    }();
    (void)Pieces;
    fuzz::WriteInput(Path, Data, Size);
    std::vector<TChecksumEntry> Entries;
    try {
        Entries = ReadChecksumFile(Path);
    } catch (const EFileError&) {
        return 0;
    }
    Require(!Entries.empty());

    // Written to a free name, as a split writes it.
    WriteChecksumFile(Copy, Entries);
    const std::vector<TChecksumEntry> Again = ReadChecksumFile(Copy);
    fs::RemoveFile(Copy);
    Require(Again.size() == Entries.size());
    for (std::size_t I = 0; I < Entries.size(); ++I)
        Require(Again[I].Digest == Entries[I].Digest && Again[I].Name == Entries[I].Name);

    try {
        const TPieceSet Set = GatherPieceSet(Path);
        Require(Set.Pieces.size() == Entries.size());
        for (const std::string& Piece : Set.Pieces)
            Require(fs::ExtractFilePath(Piece) == Folder);
    } catch (const EFileError&) {
    }
    return 0;
}
