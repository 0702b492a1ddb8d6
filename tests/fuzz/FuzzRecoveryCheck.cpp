// SPDX-License-Identifier: GPL-3.0-or-later
// A check of a small set against recovery data from anyone: the input, its packets' MD5 made
// right (a mutated packet would be skipped otherwise), is the set's .par2 file, beside two pieces, the first as the seeds' recovery data describes it and the second
// damaged. The check either gives a status that holds together or raises EFileError (or the
// file layer's error for a piece it cannot read); it is stopped after a bounded amount of work,
// as a user would stop it, whatever sizes the input claims.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FileError.h"
#include "FileLayer.h"
#include "FuzzSupport.h"
#include "PacketHashes.h"
#include "RecoveryWriter.h"

using namespace parvane;

namespace {

void Require(bool Holds)
{
    if (!Holds)
        std::abort();
}

// The set's pieces: the seeds in corpus/recovery_check were made from these bytes by
// `par2 create -s8 -r50 set.bin.par2 set.bin.001 set.bin.002` (see make-seeds.sh).
std::string PieceBytes(int Number, int Length)
{
    std::string Bytes;
    for (int I = 0; I < Length; ++I)
        Bytes += static_cast<char>('a' + (I * 7 + Number * 3) % 26);
    return Bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    static const std::string Folder = fuzz::WorkFolder();
    static const std::string First = Folder + "set.bin.001";
    static const bool Pieces = [] {
        const std::string One = PieceBytes(1, 40);
        std::string Two = PieceBytes(2, 24);
        Two[5] ^= 0x20;
        fuzz::WriteInput(First, reinterpret_cast<const std::uint8_t*>(One.data()), One.size());
        fuzz::WriteInput(Folder + "set.bin.002", reinterpret_cast<const std::uint8_t*>(Two.data()),
                         Two.size());
        return true;
    }();
    (void)Pieces;
    const std::string Hashed = fuzz::WithPacketHashes(Data, Size);
    fuzz::WriteInput(Folder + "set.bin.par2", reinterpret_cast<const std::uint8_t*>(Hashed.data()),
                     Hashed.size());

    int Asked = 0;
    TRecoveryEvents Events;
    Events.Stop = [&Asked] { return ++Asked > 64; };
    try {
        const TRecoveryStatus Status = CheckRecoverySet(First, Events);
        Require(Status.MissingSlices >= 0 && Status.RecoverySlices >= 0);
        for (const TRecoveryPiece& Piece : Status.Pieces)
            Require(fs::ExtractFilePath(Piece.Path) == Folder);
        (void)Status.Repairable();
    } catch (const EFileError&) {
    } catch (const fs::EStreamError&) {
    }
    return 0;
}
