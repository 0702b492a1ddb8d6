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

namespace {

// The blocks of the ring a file takes.
std::uint64_t FileBlocks(const TRecoveryPlan& Plan, std::int64_t PieceSize)
{
    const std::int64_t Longest = std::max<std::int64_t>(std::min(PieceSize, Plan.SliceSize), 1);
    return static_cast<std::uint64_t>(CeilDiv(Longest, std::int64_t{BlockBytes}));
}

// As many parts as there are hashes of files that the ring lets run side by side (see Take:
// one a file where a file is one slice, else two), within the processors this process has:
// a part more only wakes for every block and waits.
unsigned WriterParts(const TRecoveryPlan& Plan, std::int64_t PieceSize)
{
    const std::uint64_t Abreast = 1 + MaxLagBlocks / FileBlocks(Plan, PieceSize);
    const std::uint64_t Wanted = PieceSize <= Plan.SliceSize ? Abreast + 1 : 2 * Abreast;
    return static_cast<unsigned>(
        std::clamp<std::uint64_t>(std::min<std::uint64_t>(MachineThreads(), Wanted), 2, MaxParts));
}

} // namespace

TSliceWriter::TSliceWriter(const TRecoveryPlan& Plan, const std::vector<std::string>& Names,
                           const std::vector<std::int64_t>& Lengths, std::int64_t PieceSize,
                           const fs::File& Input, std::int64_t Memory)
    : FPlan(Plan),
      FSlice(static_cast<std::size_t>(Plan.SliceSize)),
      FInput(Input),
      FPieceSize(PieceSize),
      FBand(FSlice),
      FZeros(BlockBytes),
      FPool(WriterParts(Plan, PieceSize), [this] { WakeOnFailure(); })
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
    FInline = FPool.Threads() < 2;
    const unsigned Parts = FInline ? 2 : FPool.Threads();
    FParts.resize(Parts);
    // A file's hashes are the work of one or two parts (see Take), so that files are hashed
    // side by side only where the ring holds the files between the part hashing the first
    // and the one hashing the last: up to a file (or slice, where files are one slice) less
    // than hash at once, within MaxLagBlocks. That lag takes at most a quarter of the budget,
    // the recovery slices what is left: the same band of each, as wide as fits, the bands of a
    // slice of one width.
    const std::uint64_t Abreast = AllOneSlice ? Parts : Parts / 2;
    const std::int64_t Budget = MemoryBudget(Memory);
    const std::uint64_t LagBlocks = std::min({FileBlocks(Plan, PieceSize) * (Abreast - 1), MaxLagBlocks,
                                              static_cast<std::uint64_t>(Budget / 4) / BlockBytes});
    const std::int64_t Widest = (Budget - static_cast<std::int64_t>(LagBlocks * BlockBytes)) /
                                std::max(Plan.RecoverySlices, 1) / Alignment * Alignment;
    if (Widest < std::min(Plan.SliceSize, MinBand))
        throw EFileError(SplitRecoveryOutOfMemoryMessage(BudgetText(Budget)));
    if (Widest < Plan.SliceSize)
        FBand = static_cast<std::size_t>(
            RoundUp(CeilDiv(Plan.SliceSize, CeilDiv(Plan.SliceSize, Widest)), Alignment));
    FRecovery.reserve(static_cast<std::size_t>(Plan.RecoverySlices));
    for (std::int32_t I = 0; I < Plan.RecoverySlices; ++I)
        FRecovery.emplace_back(FBand);
    FRing.resize(RingBlocks + LagBlocks);
    for (TBlock& Block : FRing) {
        Block.Buffer = std::make_unique<TAlignedBuffer>(BlockBytes);
        Block.Factors.resize(FRecovery.size());
    }
    if (!FInline)
        for (unsigned Part = 0; Part < Parts; ++Part)
            FPool.Submit([this, Part] { Run(static_cast<int>(Part)); });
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
    FFreed.notify_all();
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
        for (std::size_t Part = 0; Part < FParts.size(); ++Part)
            Take(static_cast<int>(Part), Block);
        ++FSubmitted;
        for (TPart& Part : FParts)
            Part.Taken = FSubmitted;
        return;
    }
    std::unique_lock Lock(FMutex);
    ++FSubmitted;
    FChanged.notify_all();
    FFreed.wait(Lock, [this] { return FSubmitted - TakenByAll() < FRing.size() || FPool.Failed(); });
    if (FPool.Failed())
        FPool.RaiseFailure();
}

std::uint64_t TSliceWriter::TakenByAll() const
{
    std::uint64_t Least = FSubmitted;
    for (const TPart& Part : FParts)
        Least = std::min(Least, Part.Taken);
    return Least;
}

void TSliceWriter::Drain()
{
    std::unique_lock Lock(FMutex);
    FFreed.wait(Lock, [this] { return TakenByAll() == FSubmitted || FPool.Failed(); });
    if (FPool.Failed())
        FPool.RaiseFailure();
}

// Takes the blocks in order. A file that is one slice is hashed once, by the parts in turn
// file by file, for both its digest and its slice's (the padding added to a copy at its end),
// while the next part adds up its CRC-32; in a file of several slices one part hashes the file
// and the next the slices, the next file going to the two after. So the hashes of as many
// files as the ring holds run side by side. Each part adds its own stripes of the slices to
// the recovery slices, so that no two parts touch the same bytes.
void TSliceWriter::Run(int Part)
{
    for (;;) {
        std::uint64_t Number = 0;
        {
            std::unique_lock Lock(FMutex);
            FChanged.wait(Lock, [&] {
                return FQuit || FParts[static_cast<std::size_t>(Part)].Taken < FSubmitted;
            });
            if (FQuit)
                return;
            Number = FParts[static_cast<std::size_t>(Part)].Taken;
        }
        Take(Part, FRing[Number % FRing.size()]);
        bool Frees = false;
        {
            std::lock_guard Lock(FMutex);
            // Only the last part to take a block frees it for the split.
            Frees = FParts[static_cast<std::size_t>(Part)].Taken == TakenByAll();
            ++FParts[static_cast<std::size_t>(Part)].Taken;
        }
        if (Frees)
            FFreed.notify_all();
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
    par2::TMd5& Hash = FParts[static_cast<std::size_t>(Part)].Hash;
    std::uint32_t& Crc = FParts[static_cast<std::size_t>(Part)].Crc;
    const auto Parts = static_cast<std::int32_t>(FParts.size());
    // The part that hashes the file, and the one that hashes its slices or adds their CRC-32.
    const std::int32_t Whole = File.OneSlice ? Block.File % Parts : 2 * Block.File % Parts;
    const std::int32_t Slices = (Whole + 1) % Parts;
    if (File.OneSlice && Part == Whole) {
        Hash.Add(Data, Block.Bytes);
        if (Block.EndsSlice) {
            par2::TMd5 Slice = Hash;
            Pad(&Slice, nullptr, Block.Padding);
            File.Slices[0].Md5 = Slice.Finish();
        }
        if (Block.EndsFile)
            File.Description.Md5 = Hash.Finish();
    } else if (File.OneSlice && Part == Slices) {
        Crc = par2::Crc32(Crc, Data, Block.Bytes);
        if (Block.EndsSlice) {
            Pad(nullptr, &Crc, Block.Padding);
            File.Slices[0].Crc = std::exchange(Crc, 0);
        }
    } else if (!File.OneSlice && Part == Whole) {
        Hash.Add(Data, Block.Bytes);
        if (Block.EndsFile)
            File.Description.Md5 = Hash.Finish();
    } else if (!File.OneSlice && Part == Slices) {
        Hash.Add(Data, Block.Bytes);
        Crc = par2::Crc32(Crc, Data, Block.Bytes);
        if (Block.EndsSlice) {
            Pad(&Hash, &Crc, Block.Padding);
            const std::uint32_t SliceCrc = std::exchange(Crc, 0);
            File.Slices.push_back({Hash.Finish(), SliceCrc});
        }
    }
    // Only the first band is added up here; Write adds the others.
    const std::size_t Bytes =
        std::min(Block.Bytes + Block.Bytes % 2, FBand > Block.SliceAt ? FBand - Block.SliceAt : 0);
    for (std::size_t Done = 0; Done < Bytes;) {
        const std::size_t At = Block.SliceAt + Done;
        const std::size_t Stripe = At / StripeBytes;
        const std::size_t Step = std::min(Bytes - Done, (Stripe + 1) * StripeBytes - At);
        if (Stripe % FParts.size() == static_cast<std::size_t>(Part))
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
    if (FBand < FSlice)
        return WriteBands(Name, SetId, Critical, Stop);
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

bool TSliceWriter::WriteBands(const std::string& Name, const TId& SetId, const std::string& Critical,
                              const std::function<bool()>& Stop)
{
    // The ring is done with; the passes read into buffers of their own.
    for (TBlock& Block : FRing)
        Block.Buffer.reset();
    const auto Count = static_cast<std::uint32_t>(FRecovery.size());
    const std::size_t HeaderBytes = par2::RecoverySliceHeader(SetId, 0, FPlan.SliceSize, TId{}).size();
    // Where each recovery slice's packet begins, in which volume.
    struct TPlace
    {
        std::size_t Volume = 0;
        std::int64_t At = 0;
    };
    std::vector<TPlace> Places(Count);
    std::vector<fs::File> Outputs;
    std::vector<std::int64_t> Ends;
    // The volumes laid out as a split in one pass lays them out (Write).
    const std::uint32_t MostPerVolume =
        FPlan.VolumeSlices > 0 ? static_cast<std::uint32_t>(FPlan.VolumeSlices) : UINT32_MAX;
    for (const par2::TVolume& Volume : par2::VolumeLayout(Name, Count, MostPerVolume)) {
        std::int64_t At = 0;
        for (std::uint32_t Exponent = Volume.First; Exponent < Volume.First + Volume.Count; ++Exponent) {
            Places[Exponent] = {Outputs.size(), At};
            At += static_cast<std::int64_t>(HeaderBytes + FSlice);
        }
        Outputs.push_back(fs::File::Create(Volume.Path));
        Ends.push_back(At);
    }
    // The packets' hashes, a band after the other.
    std::vector<par2::TMd5> Hashes(Count);
    for (std::uint32_t Exponent = 0; Exponent < Count; ++Exponent) {
        const std::string Head = par2::RecoverySliceHashedHead(SetId, Exponent);
        Hashes[Exponent].Add(Head.data(), Head.size());
    }
    TWorkerPool Workers;
    const unsigned Parts = std::max(1u, Workers.Threads());
    for (std::size_t From = 0; From < FSlice; From += FBand) {
        const std::size_t Bytes = std::min(FBand, FSlice - From);
        if (From > 0 && !AddBand(From, Bytes, Stop, Workers))
            return false;
        Workers.Run(Parts, [&](unsigned Part) {
            for (std::uint32_t Exponent = Part; Exponent < Count; Exponent += Parts)
                Hashes[Exponent].Add(FRecovery[Exponent].Data(), Bytes);
        });
        for (std::uint32_t Exponent = 0; Exponent < Count; ++Exponent) {
            if (Stop && Stop())
                return false;
            fs::File& Output = Outputs[Places[Exponent].Volume];
            Output.Seek(Places[Exponent].At + static_cast<std::int64_t>(HeaderBytes + From));
            Output.Write(FRecovery[Exponent].Data(), Bytes);
        }
    }
    for (std::uint32_t Exponent = 0; Exponent < Count; ++Exponent) {
        fs::File& Output = Outputs[Places[Exponent].Volume];
        Output.Seek(Places[Exponent].At);
        WriteString(Output, par2::RecoverySliceHeader(SetId, Exponent, FPlan.SliceSize,
                                                      Hashes[Exponent].Finish()));
    }
    for (std::size_t Volume = 0; Volume < Outputs.size(); ++Volume) {
        Outputs[Volume].Seek(Ends[Volume]);
        WriteString(Outputs[Volume], Critical);
    }
    for (fs::File& Output : Outputs)
        Output.Commit();
    return true;
}

bool TSliceWriter::AddBand(std::size_t From, std::size_t Bytes, const std::function<bool()>& Stop,
                           TWorkerPool& Workers)
{
    for (TAlignedBuffer& Slice : FRecovery)
        std::memset(Slice.Data(), 0, Bytes);
    const unsigned Parts = std::max(1u, Workers.Threads());
    // Read into one buffer while the workers add up the other.
    TAlignedBuffer Buffers[2] = {TAlignedBuffer(PassChunk), TAlignedBuffer(PassChunk)};
    std::vector<std::uint16_t> Factors[2];
    int Turn = 0;
    const std::int64_t SliceSize = FPlan.SliceSize;
    for (std::size_t I = 0; I < FFiles.size(); ++I) {
        const TFile& File = FFiles[I];
        const std::int64_t Length = File.Description.Length;
        for (std::int32_t Slice = 0; Slice < SlicesOf(Length, SliceSize); ++Slice) {
            if (Stop && Stop()) {
                Workers.Wait();
                return false;
            }
            // The slice's bytes in the file; its padding adds nothing.
            const std::int64_t Start = std::int64_t{Slice} * SliceSize;
            const auto Held = static_cast<std::size_t>(std::min(SliceSize, Length - Start));
            if (Held <= From)
                continue;
            const std::size_t End = std::min(From + Bytes, Held);
            const std::uint16_t Constant = gf::InputConstant(File.FirstSlice + Slice);
            for (std::size_t At = From; At < End; At += PassChunk) {
                const std::size_t Want = std::min(PassChunk, End - At);
                unsigned char* Data = Buffers[Turn].Data();
                const std::size_t Got = ReadFully(FInput, Data, Want,
                                                  static_cast<std::int64_t>(I) * FPieceSize + Start +
                                                      static_cast<std::int64_t>(At));
                // Zeros where the input shrank, and after an odd last byte; the split's own
                // checks report a changed input.
                std::memset(Data + Got, 0, Want - Got + Want % 2);
                const std::size_t Even = Want + Want % 2;
                std::vector<std::uint16_t>& Powers = Factors[Turn];
                Powers.resize(FRecovery.size());
                std::uint16_t Factor = 1;
                for (std::uint16_t& Power : Powers) {
                    Power = Factor;
                    Factor = gf::Multiply(Factor, Constant);
                }
                Workers.Wait();
                Workers.Start(Parts, [this, Data, &Powers, Offset = At - From, Even,
                                      Parts](unsigned Part) {
                    const std::size_t Begin =
                        PartBegin(Even, Part, Parts, static_cast<std::size_t>(Alignment));
                    const std::size_t Finish =
                        PartBegin(Even, Part + 1, Parts, static_cast<std::size_t>(Alignment));
                    if (Finish > Begin)
                        MultiplyAddEach(FRecovery, Offset + Begin, Data + Begin, Finish - Begin, Powers);
                });
                Turn ^= 1;
            }
        }
    }
    Workers.Wait();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Checking and repairing

TRecoveryWriter::TRecoveryWriter(const TRecoveryPlan& Plan, const std::vector<std::string>& Names,
                                 const std::vector<std::int64_t>& Lengths, std::int64_t PieceSize,
                                 const fs::File& Input, std::int64_t Memory)
    : FMemory(MemoryBudget(Memory))
{
    // The recovery slices are held within the budget while the split runs; a machine that
    // has not even that to give is told as the budget's doing.
    try {
        FSlices = std::make_unique<TSliceWriter>(Plan, Names, Lengths, PieceSize, Input, FMemory);
    } catch (const std::bad_alloc&) {
        throw EFileError(SplitRecoveryOutOfMemoryMessage(BudgetText(FMemory)));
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
    try {
        return FSlices->Write(Name, Stop, Kept);
    } catch (const std::bad_alloc&) {
        throw EFileError(SplitRecoveryOutOfMemoryMessage(BudgetText(FMemory)));
    }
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
