// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery writer: the slices a split adds up as it cuts, and the .par2 files they end in.
#include "RecoveryWriter.h"
#include "RecoveryCommon.h"
#include "SliceWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <utility>

#include "FileError.h"
#include "Galois16.h"
#include "Hasher.h"
#include "Messages.h"
#include "PieceSet.h"
#include "SizeTables.h"

namespace parvane {

namespace gf = gf16;
using par2::TId;

TSliceWriter::TSliceWriter(const TRecoveryPlan& Plan, const std::vector<std::string>& Names,
                           const std::vector<std::int64_t>& Lengths, std::int64_t PieceSize,
                           const fs::File& Input)
    : FPlan(Plan),
      FSlice(static_cast<std::size_t>(Plan.SliceSize)),
      FZeros(BlockBytes),
      FPool(2, [this] { WakeOnFailure(); })
{
    std::vector<unsigned char> Head(static_cast<std::size_t>(par2::HashedHead));
    for (std::size_t I = 0; I < Names.size(); ++I) {
        TFile File;
        File.Description.Length = Lengths[I];
        File.Description.Name = Names[I];
        const auto Want = static_cast<std::size_t>(std::min(par2::HashedHead, Lengths[I]));
        // Fewer where the input shrank; the split's own checks report that.
        const std::size_t Got =
            ReadFully(Input, Head.data(), Want, static_cast<std::int64_t>(I) * PieceSize);
        File.Description.Md5Head = par2::Md5Of(Head.data(), Got);
        File.Description.FileId =
            par2::FileIdOf(File.Description.Md5Head, File.Description.Length, Names[I]);
        FFiles.push_back(std::move(File));
    }
    // The set's slices are numbered in the order of the sorted file IDs.
    std::vector<std::size_t> Order(FFiles.size());
    for (std::size_t I = 0; I < Order.size(); ++I)
        Order[I] = I;
    std::sort(Order.begin(), Order.end(), [&](std::size_t A, std::size_t B) {
        return FFiles[A].Description.FileId < FFiles[B].Description.FileId;
    });
    std::int32_t Next = 0;
    for (std::size_t I : Order) {
        FSortedIds.push_back(FFiles[I].Description.FileId);
        FFiles[I].FirstSlice = Next;
        Next += SlicesOf(FFiles[I].Description.Length, Plan.SliceSize);
    }
    bool AllOneSlice = true;
    for (TFile& File : FFiles) {
        File.OneSlice = File.Description.Length > 0 && File.Description.Length <= Plan.SliceSize;
        if (File.OneSlice)
            File.Slices.resize(1);
        AllOneSlice = AllOneSlice && File.OneSlice;
    }
    FRecovery.reserve(static_cast<std::size_t>(Plan.RecoverySlices));
    for (std::int32_t I = 0; I < Plan.RecoverySlices; ++I)
        FRecovery.emplace_back(FSlice);
    const auto Lag = static_cast<std::uint64_t>(CeilDiv(Plan.SliceSize, std::int64_t{BlockBytes}));
    FRing.resize(RingBlocks + (AllOneSlice ? std::min(Lag, MaxLagBlocks) : 0));
    for (TBlock& Block : FRing) {
        Block.Buffer = std::make_unique<TAlignedBuffer>(BlockBytes);
        Block.Factors.resize(FRecovery.size());
    }
    FInline = FPool.Threads() < 2;
    if (!FInline)
        for (int Part = 0; Part < 2; ++Part)
            FPool.Submit([this, Part] { Run(Part); });
}

TSliceWriter::~TSliceWriter()
{
    {
        std::lock_guard Lock(FMutex);
        FQuit = true;
    }
    FChanged.notify_all();
}

void TSliceWriter::WakeOnFailure()
{
    const std::lock_guard Lock(FMutex);
    FChanged.notify_all();
}

void TSliceWriter::BeginPiece(std::int32_t Index)
{
    FCurrent = Index;
    FSliceOfFile = 0;
    FSliceAt = 0;
    FFilled = 0;
}

unsigned char* TSliceWriter::FillPoint() const
{
    return FRing[FSubmitted % FRing.size()].Buffer->Data() + FFilled;
}

std::size_t TSliceWriter::Room() const
{
    return std::min(BlockBytes - FFilled, FSlice - FSliceAt - FFilled);
}

void TSliceWriter::AddBytes(const void* Data, std::size_t Count)
{
    const auto* Bytes = static_cast<const unsigned char*>(Data);
    while (Count > 0) {
        const std::size_t Step = std::min(Count, Room());
        std::memcpy(FillPoint(), Bytes, Step);
        FFilled += Step;
        Bytes += Step;
        Count -= Step;
        if (Room() == 0)
            Submit(false);
    }
}

void TSliceWriter::AddRange(const fs::File& Input, std::int64_t Offset, std::int64_t Count)
{
    while (Count > 0) {
        const auto Want =
            static_cast<std::size_t>(std::min<std::int64_t>(Count, static_cast<std::int64_t>(Room())));
        const std::size_t Got = Input.ReadAt(FillPoint(), Want, Offset);
        if (Got == 0)
            return; // the input shrank; the split's own checks report it
        FFilled += Got;
        Offset += static_cast<std::int64_t>(Got);
        Count -= static_cast<std::int64_t>(Got);
        if (Room() == 0)
            Submit(false);
    }
}

void TSliceWriter::EndPiece()
{
    Submit(true);
}

// Hands the block filled to the two threads and waits for the next one to be free. Blocks
// are whole, so that each begins on a whole word, except the last of a slice.
void TSliceWriter::Submit(bool EndsFile)
{
    TBlock& Block = FRing[FSubmitted % FRing.size()];
    const std::size_t End = FSliceAt + FFilled;
    Block.Bytes = FFilled;
    Block.SliceAt = FSliceAt;
    Block.EndsSlice = End == FSlice || (EndsFile && End > 0);
    Block.Padding = FSlice - End;
    Block.File = FCurrent;
    Block.EndsFile = EndsFile;
    // The word the slice's last odd byte begins is completed by its padding.
    if (FFilled % 2 != 0)
        Block.Buffer->Data()[FFilled] = 0;
    // Recovery slice R gets Constant^R times this slice.
    const std::uint16_t Constant =
        gf::InputConstant(FFiles[static_cast<std::size_t>(FCurrent)].FirstSlice + FSliceOfFile);
    std::uint16_t Factor = 1;
    for (std::uint16_t& Power : Block.Factors) {
        Power = Factor;
        Factor = gf::Multiply(Factor, Constant);
    }
    FSliceAt = Block.EndsSlice ? 0 : End;
    FSliceOfFile += Block.EndsSlice ? 1 : 0;
    FFilled = 0;
    if (FInline) {
        Take(0, Block);
        Take(1, Block);
        ++FSubmitted;
        FTaken[0] = FTaken[1] = FSubmitted;
        return;
    }
    std::unique_lock Lock(FMutex);
    ++FSubmitted;
    FChanged.notify_all();
    FChanged.wait(Lock, [this] {
        return FSubmitted - std::min(FTaken[0], FTaken[1]) < FRing.size() || FPool.Failed();
    });
    if (FPool.Failed())
        FPool.RaiseFailure();
}

void TSliceWriter::Drain()
{
    std::unique_lock Lock(FMutex);
    FChanged.wait(Lock, [this] {
        return (FTaken[0] == FSubmitted && FTaken[1] == FSubmitted) || FPool.Failed();
    });
    if (FPool.Failed())
        FPool.RaiseFailure();
}

// Takes the blocks in order. A file that is one slice is hashed once, by the threads in turn
// file by file, for both its digest and its slice's (the padding added to a copy at its end),
// while the other thread adds up its CRC-32; in a file of several slices the first thread
// hashes the file, the second the slices. Each thread adds its own stripes of the slices to
// the recovery slices, so that no two threads touch the same bytes.
void TSliceWriter::Run(int Part)
{
    for (;;) {
        std::uint64_t Number = 0;
        {
            std::unique_lock Lock(FMutex);
            FChanged.wait(Lock, [&] { return FQuit || FTaken[Part] < FSubmitted; });
            if (FQuit)
                return;
            Number = FTaken[Part];
        }
        Take(Part, FRing[Number % FRing.size()]);
        {
            std::lock_guard Lock(FMutex);
            ++FTaken[Part];
        }
        FChanged.notify_all();
    }
}

void TSliceWriter::Take(int Part, const TBlock& Block)
{
    const auto Pad = [this](par2::TMd5* Hash, std::uint32_t* Crc, std::size_t Padding) {
        for (std::size_t Left = Padding; Left > 0;) {
            const std::size_t Step = std::min(Left, BlockBytes);
            if (Hash)
                Hash->Add(FZeros.Data(), Step);
            if (Crc)
                *Crc = par2::Crc32(*Crc, FZeros.Data(), Step);
            Left -= Step;
        }
    };
    const unsigned char* Data = Block.Buffer->Data();
    TFile& File = FFiles[static_cast<std::size_t>(Block.File)];
    par2::TMd5& Hash = FHash[Part];
    std::uint32_t& Crc = FCrc[Part];
    if (File.OneSlice && Part == Block.File % 2) {
        Hash.Add(Data, Block.Bytes);
        if (Block.EndsSlice) {
            par2::TMd5 Slice = Hash;
            Pad(&Slice, nullptr, Block.Padding);
            File.Slices[0].Md5 = Slice.Finish();
        }
        if (Block.EndsFile)
            File.Description.Md5 = Hash.Finish();
    } else if (File.OneSlice) {
        Crc = par2::Crc32(Crc, Data, Block.Bytes);
        if (Block.EndsSlice) {
            Pad(nullptr, &Crc, Block.Padding);
            File.Slices[0].Crc = std::exchange(Crc, 0);
        }
    } else if (Part == 0) {
        Hash.Add(Data, Block.Bytes);
        if (Block.EndsFile)
            File.Description.Md5 = Hash.Finish();
    } else {
        Hash.Add(Data, Block.Bytes);
        Crc = par2::Crc32(Crc, Data, Block.Bytes);
        if (Block.EndsSlice) {
            Pad(&Hash, &Crc, Block.Padding);
            const std::uint32_t SliceCrc = std::exchange(Crc, 0);
            File.Slices.push_back({Hash.Finish(), SliceCrc});
        }
    }
    const std::size_t Bytes = Block.Bytes + Block.Bytes % 2;
    for (std::size_t Done = 0; Done < Bytes;) {
        const std::size_t At = Block.SliceAt + Done;
        const std::size_t Stripe = At / StripeBytes;
        const std::size_t Step = std::min(Bytes - Done, (Stripe + 1) * StripeBytes - At);
        if (Stripe % 2 == static_cast<std::size_t>(Part))
            MultiplyAddEach(FRecovery, At, Data + Done, Step, Block.Factors);
        Done += Step;
    }
}

bool TSliceWriter::Write(const std::string& Name, const std::function<bool()>& Stop, std::string& Kept)
{
    Drain();
    const std::string Main = par2::MainBody(FPlan.SliceSize, FSortedIds);
    const TId SetId = par2::Md5Of(Main.data(), Main.size());
    std::string Critical = par2::Packet(SetId, par2::TPacketType::Main, Main);
    // In the order of the main packet, as other tools write them.
    std::vector<const TFile*> Sorted;
    for (const TFile& File : FFiles)
        Sorted.push_back(&File);
    std::sort(Sorted.begin(), Sorted.end(), [](const TFile* A, const TFile* B) {
        return A->Description.FileId < B->Description.FileId;
    });
    for (const TFile* File : Sorted) {
        Critical += par2::Packet(SetId, par2::TPacketType::FileDescription,
                                 par2::FileDescriptionBody(File->Description));
        // Beside it, where the name is not plain ASCII, the name in Unicode.
        if (const auto Unicode =
                par2::UnicodeFileNameBody(File->Description.FileId, File->Description.Name))
            Critical += par2::Packet(SetId, par2::TPacketType::UnicodeFileName, *Unicode);
        Critical += par2::Packet(SetId, par2::TPacketType::SliceChecksums,
                                 par2::SliceChecksumsBody(File->Description.FileId, File->Slices));
    }
    Critical += par2::Packet(SetId, par2::TPacketType::Creator, par2::CreatorBody(Creator));

    const auto WriteFile = [&](const std::string& Path, const auto& Body) {
        fs::File Output = fs::File::Create(Path);
        try {
            if (!Body(Output))
                return false;
            WriteString(Output, Critical);
            Output.Commit();
        } catch (...) {
            Kept = Output.Keep();
            throw;
        }
        return true;
    };
    if (!WriteFile(par2::IndexFileName(Name), [](fs::File&) { return true; }))
        return false;
    // The recovery slice packets' hashes, the slices taken in turn by the pool's threads.
    std::vector<TId> PacketMd5(FRecovery.size());
    {
        TWorkerPool Workers;
        const unsigned Parts = std::max(1u, Workers.Threads());
        Workers.Run(Parts, [&](unsigned Part) {
            for (std::size_t Exponent = Part; Exponent < FRecovery.size(); Exponent += Parts) {
                par2::TMd5 Hash;
                const std::string Head =
                    par2::RecoverySliceHashedHead(SetId, static_cast<std::uint32_t>(Exponent));
                Hash.Add(Head.data(), Head.size());
                Hash.Add(FRecovery[Exponent].Data(), FSlice);
                PacketMd5[Exponent] = Hash.Finish();
            }
        });
    }
    // Each volume holds as many slices as keep it within a piece (the plan's VolumeSlices; a
    // plan without it, as many as come).
    const std::uint32_t MostPerVolume =
        FPlan.VolumeSlices > 0 ? static_cast<std::uint32_t>(FPlan.VolumeSlices) : UINT32_MAX;
    for (const par2::TVolume& Volume :
         par2::VolumeLayout(Name, static_cast<std::uint32_t>(FRecovery.size()), MostPerVolume)) {
        const bool Whole = WriteFile(Volume.Path, [&](fs::File& Output) {
            for (std::uint32_t Exponent = Volume.First; Exponent < Volume.First + Volume.Count;
                 ++Exponent) {
                if (Stop && Stop())
                    return false;
                WriteString(Output, par2::RecoverySliceHeader(SetId, Exponent, FPlan.SliceSize,
                                                              PacketMd5[Exponent]));
                Output.Write(FRecovery[Exponent].Data(), FSlice);
            }
            return true;
        });
        if (!Whole)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Checking and repairing

TRecoveryWriter::TRecoveryWriter(const TRecoveryPlan& Plan, const std::vector<std::string>& Names,
                                 const std::vector<std::int64_t>& Lengths, std::int64_t PieceSize,
                                 const fs::File& Input)
{
    // The recovery slices are held in memory while the split runs: too many or too large for
    // this machine is the share's or the piece size's doing.
    try {
        FSlices = std::make_unique<TSliceWriter>(Plan, Names, Lengths, PieceSize, Input);
    } catch (const std::bad_alloc&) {
        throw EFileError(TMessage(SplitRecoveryOutOfMemoryText));
    }
}
TRecoveryWriter::~TRecoveryWriter() = default;
void TRecoveryWriter::BeginPiece(std::int32_t Index)
{
    FSlices->BeginPiece(Index);
}
void TRecoveryWriter::AddBytes(const void* Data, std::size_t Count)
{
    FSlices->AddBytes(Data, Count);
}
void TRecoveryWriter::AddRange(const fs::File& Input, std::int64_t Offset, std::int64_t Count)
{
    FSlices->AddRange(Input, Offset, Count);
}
void TRecoveryWriter::EndPiece()
{
    FSlices->EndPiece();
}
bool TRecoveryWriter::Write(const std::string& Name, const std::function<bool()>& Stop,
                            std::string& Kept)
{
    return FSlices->Write(Name, Stop, Kept);
}

std::vector<std::string> StaleRecoveryFiles(const std::string& OutputDir, const std::string& FileName)
{
    const std::vector<std::string> Found = FindRecoveryFiles(RecoveryFileFor(OutputDir, FileName));
    if (Found.empty())
        return {};
    const std::string Base = fs::ExtractFileName(FileName);
    try {
        const par2::TRecoverySet Set = par2::ReadRecoverySet(Found);
        for (const auto& [Id, File] : Set.Files)
            if (const auto Piece = ParsePieceName(File.Name); Piece && Piece->Base == Base)
                return Found;
    } catch (const EFileError&) {
        // Nothing readable: not ours to remove.
    }
    return {};
}

} // namespace parvane
