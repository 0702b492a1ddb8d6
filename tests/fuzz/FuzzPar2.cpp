// SPDX-License-Identifier: GPL-3.0-or-later
// The .par2 reader over any bytes: the input is a set's only .par2 file, read once as it is and
// once with its packets' MD5 made right, so that what a mutated packet says is read too.
// Reading either gives what its intact packets say or raises EFileError; nothing else may
// happen, and what it gives must hold together as the readers above it trust it to.
#include <cstdint>
#include <cstdlib>

#include "FileError.h"
#include "FileLayer.h"
#include "FuzzSupport.h"
#include "PacketHashes.h"
#include "Par2Format.h"

using namespace parvane;

namespace {

void Require(bool Holds)
{
    if (!Holds)
        std::abort();
}

void ReadAsPar2(const std::uint8_t* Data, std::size_t Size)
{
    static const std::string Path = fuzz::WorkFolder() + "set.par2";
    fuzz::WriteInput(Path, Data, Size);
    try {
        const par2::TRecoverySet Set = par2::ReadRecoverySet({Path});
        Require(Set.SliceSize > 0 && Set.SliceSize % 4 == 0);
        for (const auto& [Id, File] : Set.Files)
            Require(Id == File.FileId);
        for (const auto& [Exponent, Slice] : Set.RecoverySlices)
            Require(Slice.Path == Path && Slice.Offset >= 0 &&
                    Slice.Offset + Set.SliceSize <= static_cast<std::int64_t>(Size));
    } catch (const EFileError&) {
    } catch (const fs::EStreamError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    ReadAsPar2(Data, Size);
    const std::string Hashed = fuzz::WithPacketHashes(Data, Size);
    ReadAsPar2(reinterpret_cast<const std::uint8_t*>(Hashed.data()), Hashed.size());
    return 0;
}
