// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery writer: the slices a split adds up as it cuts, and the .par2 files they end in.
#include "RecoveryWriter.h"
#include "RecoveryCommon.h"
#include "SliceWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <utility>

#include "FileError.h"
#include "Galois16.h"
#include "Hasher.h"
#include "Md5.h"
#include "Messages.h"
#include "PieceSet.h"
#include "SizeTables.h"

namespace parvane {

namespace gf = gf16;
using par2::TId;

namespace {

// The parts: each reads a few pieces side by side, hashes them in its lanes and adds them to
// the recovery slices. Four keep up with a split from the page cache, with processors left to
// the split and the checksum file's hash. On fewer processors the recovery data is most of the
// work: a part for every processor, so that none is idle once the split's own copy is done.
unsigned WriterParts()
{
    return std::min(MachineThreads(), 4u);
}

// A part takes this many pieces at once: each piece's digest and the digest of the slice it is
// in are two streams over the same bytes, and the lanes hold them: eight pieces' streams fill
// the eight lanes of AVX2 in a piece's first slice and the sixteen of AVX-512 after it.
std::size_t FilesAbreast()
{
    return hash::CurrentMd5Kernel() == hash::TMd5Kernel::Avx512 ? 8 : 4;
}
inline constexpr std::size_t ReadChunk = 256 << 10;

} // namespace

TSliceWriter::TSliceWriter(const TRecoveryPlan& Plan, const std::vector<std::string>& Names,
                           const std::vector<std::int64_t>& Lengths, std::int64_t PieceSize,
                           const fs::File& Input, std::int64_t Memory, bool PieceDigests)
    : FPlan(Plan),
      FSlice(static_cast<std::size_t>(Plan.SliceSize)),
      FInput(Input),
      FInputLength(Input.Length()),
      FInputStamp(Input.Stamp()),
      FPieceDigests(PieceDigests),
      FPieceSize(PieceSize),
      FBand(FSlice),
      FZeros(BlockBytes),
      FPool(WriterParts(), [this] { WakeOnFailure(); })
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
    for (TFile& File : FFiles)
        File.Slices.resize(static_cast<std::size_t>(SlicesOf(File.Description.Length, Plan.SliceSize)));
    // The recovery slices take the budget: the same band of each, as wide as fits, the bands
    // of a slice of one width.
    const std::int64_t Budget = MemoryBudget(Memory);
    const std::int64_t Widest = Budget / std::max(Plan.RecoverySlices, 1) / Alignment * Alignment;
    if (Widest < std::min(Plan.SliceSize, MinBand))
        throw EFileError(SplitRecoveryOutOfMemoryMessage(BudgetText(Budget)));
    if (Widest < Plan.SliceSize)
        FBand = static_cast<std::size_t>(
            RoundUp(CeilDiv(Plan.SliceSize, CeilDiv(Plan.SliceSize, Widest)), Alignment));
    FRecovery.reserve(static_cast<std::size_t>(Plan.RecoverySlices));
    for (std::int32_t I = 0; I < Plan.RecoverySlices; ++I)
        FRecovery.emplace_back(FBand);
    FStripes = std::vector<std::mutex>(static_cast<std::size_t>(
        CeilDiv(static_cast<std::int64_t>(FBand), static_cast<std::int64_t>(StripeBytes))));
    FInline = FPool.Threads() == 0;
    FRunning = FInline ? 1 : FPool.Threads();
    if (!FInline)
        for (unsigned Part = 0; Part < FPool.Threads(); ++Part)
            FPool.Submit([this] { Run(); });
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
    FDone.notify_all();
}

void TSliceWriter::RaiseFailure()
{
    if (FPool.Failed())
        FPool.RaiseFailure();
}

void TSliceWriter::BeginPiece(std::int32_t Index)
{
    RaiseFailure();
    {
        const std::lock_guard Lock(FMutex);
        FBegun = Index + 1;
    }
    FChanged.notify_all();
}

// The parts read the bytes themselves (see Run).
void TSliceWriter::AddBytes(const void*, std::size_t)
{
    RaiseFailure();
}

void TSliceWriter::AddRange(const fs::File&, std::int64_t, std::int64_t)
{
    RaiseFailure();
}

void TSliceWriter::EndPiece()
{
    RaiseFailure();
}

void TSliceWriter::Drain()
{
    // Without threads of its own the writer does the parts' work now, reading the input again.
    if (FInline)
        Run();
    std::unique_lock Lock(FMutex);
    FDone.wait(Lock, [this] { return FRunning == 0 || FPool.Failed(); });
    RaiseFailure();
}

// A piece's digest is one stream over its bytes, which no lanes make faster: so each part
// takes a few pieces at once, each read from the input at its own place, and moves them all on
// by a chunk in each round, every piece in a lane. A slice's digest is another stream over the
// same chunks, except the piece's first slice's: that is the piece's stream's digest at the
// slice's end (padded on a copy where the slice is short). The pieces a part takes together
// are alike long, so their chunks lie at the same place in their slices: each stripe of the
// recovery slices gets all of them at once, under its lock. A part reads no more than a few
// pieces ahead of the split, so that a disk is not sent to and fro.
void TSliceWriter::Run()
{
    using TOpen = TOpenPiece;
    const auto SliceSize = static_cast<std::int64_t>(FSlice);
    const std::size_t Abreast = FilesAbreast();
    // Two groups of pieces beyond the one the split is at: enough for the parts to start side
    // by side, and no more places read at once than that.
    const auto Ahead = static_cast<std::int32_t>(2 * Abreast);
    std::vector<TOpen> Open;
    std::vector<TAlignedBuffer> Buffers;
    for (std::size_t I = 0; I < Abreast; ++I)
        Buffers.emplace_back(ReadChunk + Alignment);
    std::vector<std::size_t> Got(Abreast);
    std::vector<std::size_t> SliceAt(Abreast);
    std::vector<std::vector<std::uint16_t>> Factors(Abreast,
                                                    std::vector<std::uint16_t>(FRecovery.size()));
    std::vector<hash::TMd5Stream*> Streams;
    std::vector<hash::TMd5Input> Inputs;
    const auto Padded = [this](hash::TMd5Stream Md5, std::uint32_t& Crc, std::size_t Padding) {
        for (std::size_t Left = Padding; Left > 0;) {
            const std::size_t Step = std::min(Left, BlockBytes);
            hash::Md5Add(Md5, FZeros.Data(), Step);
            Crc = par2::Crc32(Crc, FZeros.Data(), Step);
            Left -= Step;
        }
        return hash::Md5Finish(Md5);
    };
    const auto Pieces = static_cast<std::int32_t>(FFiles.size());
    // Whether this part is among FHolders.
    bool Holder = false;
    const auto Hold = [&] {
        if (Holder == (Open.size() >= 2))
            return;
        Holder = !Holder;
        if (Holder)
            ++FHolders;
        else
            --FHolders;
        // An idle part may now have nothing more to wait for.
        FChanged.notify_all();
    };
    for (;;) {
        {
            std::unique_lock Lock(FMutex);
            for (;;) {
                if (FQuit)
                    return;
                Hold();
                if (!Open.empty()) {
                    // Once every piece is taken, a part that has run out of pieces takes half
                    // of another's, streams and all, so that the last pieces are worked on by
                    // every part to the end.
                    if (FIdle > 0 && FHandOff.empty() && Open.size() >= 2 && FToHash >= Pieces) {
                        const std::size_t Kept = (Open.size() + 1) / 2;
                        FHandOff.assign(Open.begin() + static_cast<std::ptrdiff_t>(Kept), Open.end());
                        Open.resize(Kept);
                        Hold();
                        FChanged.notify_all();
                    }
                    break;
                }
                if (!FHandOff.empty()) {
                    Open.swap(FHandOff);
                    FHandOff.clear();
                    continue;
                }
                if (FToHash >= Pieces) {
                    // Nothing left to take: wait while another part might hand some over.
                    if (FHolders == 0)
                        break;
                    ++FIdle;
                    FChanged.wait(Lock);
                    --FIdle;
                    continue;
                }
                if (FToHash < FBegun + Ahead || FInline) {
                    // The last few pieces in two groups rather than one and a lone piece.
                    const auto Left = FFiles.size() - static_cast<std::size_t>(FToHash);
                    const std::size_t Group = Left > Abreast && Left < 2 * Abreast ? (Left + 1) / 2
                                                                                   : Abreast;
                    while (Open.size() < Group && FToHash < static_cast<std::int32_t>(FFiles.size()) &&
                           (FToHash < FBegun + Ahead || FInline)) {
                        Open.push_back({});
                        Open.back().File = FToHash++;
                        if (FPieceDigests)
                            Open.back().Digest = std::make_shared<TXxh3>();
                    }
                } else {
                    FChanged.wait(Lock);
                }
            }
            if (Open.empty()) {
                --FRunning;
                FDone.notify_all();
                return;
            }
        }
        Streams.clear();
        Inputs.clear();
        for (std::size_t I = 0; I < Open.size(); ++I) {
            TOpen& It = Open[I];
            const TFile& File = FFiles[static_cast<std::size_t>(It.File)];
            const std::int64_t Length = File.Description.Length;
            const std::int64_t Slice = It.At / SliceSize;
            const std::int64_t SliceEnd = std::min(Length, (Slice + 1) * SliceSize);
            const auto Want = static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(ReadChunk), SliceEnd - It.At));
            unsigned char* Data = Buffers[I].Data();
            Got[I] = Want > 0 ? ReadFully(FInput, Data, Want,
                                          static_cast<std::int64_t>(It.File) * FPieceSize + It.At)
                              : 0;
            It.Short = Got[I] < Want;
            if (It.Digest)
                It.Digest->Update(Data, Got[I]);
            // The word an odd last byte begins is completed by the slice's padding.
            Data[Got[I]] = 0;
            SliceAt[I] = static_cast<std::size_t>(It.At - Slice * SliceSize);
            It.Crc = par2::Crc32(It.Crc, Data, Got[I]);
            Streams.push_back(&It.Whole);
            Inputs.push_back({Data, Got[I]});
            if (Slice > 0) {
                Streams.push_back(&It.Slice);
                Inputs.push_back({Data, Got[I]});
            }
            if (Got[I] == 0)
                continue;
            // Recovery slice R gets Constant^R times this slice.
            const std::uint16_t Constant =
                gf::InputConstant(File.FirstSlice + static_cast<std::int32_t>(Slice));
            std::uint16_t Factor = 1;
            for (std::uint16_t& Power : Factors[I]) {
                Power = Factor;
                Factor = gf::Multiply(Factor, Constant);
            }
        }
        hash::Md5Add(Streams.data(), Inputs.data(), Streams.size());
        // Only the first band is added up here; Write adds the others.
        for (std::size_t Stripe = 0; Stripe < FStripes.size(); ++Stripe) {
            const std::size_t From = Stripe * StripeBytes;
            const std::size_t To = std::min(From + StripeBytes, FBand);
            bool Any = false;
            for (std::size_t I = 0; I < Open.size() && !Any; ++I)
                Any = SliceAt[I] < To && SliceAt[I] + Got[I] > From;
            if (!Any)
                continue;
            const std::lock_guard Lock(FStripes[Stripe]);
            for (std::size_t At = From; At < To; At += RegionChunk) {
                const std::size_t End = std::min(At + RegionChunk, To);
                for (std::size_t R = 0; R < FRecovery.size(); ++R)
                    for (std::size_t I = 0; I < Open.size(); ++I) {
                        const std::size_t Even = Got[I] + Got[I] % 2;
                        const std::size_t Begin = std::max(At, SliceAt[I]);
                        const std::size_t Finish = std::min(End, SliceAt[I] + Even);
                        if (Begin < Finish)
                            gf::MultiplyAdd(FRecovery[R].Data() + Begin,
                                            Buffers[I].Data() + (Begin - SliceAt[I]), Factors[I][R],
                                            Finish - Begin);
                    }
            }
        }
        std::size_t Kept = 0;
        for (std::size_t I = 0; I < Open.size(); ++I) {
            TOpen& It = Open[I];
            TFile& File = FFiles[static_cast<std::size_t>(It.File)];
            It.At += static_cast<std::int64_t>(Got[I]);
            const bool Ends = It.At >= File.Description.Length || It.Short;
            if (Got[I] > 0 && (It.At % SliceSize == 0 || Ends)) {
                const auto Index = static_cast<std::size_t>((It.At - 1) / SliceSize);
                const auto Padding =
                    static_cast<std::size_t>(static_cast<std::int64_t>(Index + 1) * SliceSize - It.At);
                if (Index < File.Slices.size()) {
                    File.Slices[Index].Md5 = Padded(Index == 0 ? It.Whole : It.Slice, It.Crc, Padding);
                    File.Slices[Index].Crc = It.Crc;
                }
                It.Slice = hash::TMd5Stream{};
                It.Crc = 0;
            }
            if (Ends) {
                File.Description.Md5 = hash::Md5Finish(It.Whole);
                if (It.Digest) {
                    const auto Digest = It.Digest->Digest();
                    File.Digest = DigestText(Digest.data(), Digest.size());
                }
            } else
                Open[Kept++] = It;
        }
        Open.resize(Kept);
    }
}

std::vector<std::string> TSliceWriter::PieceDigests() const
{
    std::vector<std::string> Digests;
    for (const TFile& File : FFiles)
        Digests.push_back(File.Digest);
    return Digests;
}

bool TSliceWriter::Write(const std::string& Name, const std::function<bool()>& Stop, std::string& Kept)
{
    Drain();
    // The threads may read a piece after the split has checked the input for the last time: an
    // input that changed meanwhile would give recovery data of other bytes than the pieces'.
    if (FInput.Length() != FInputLength || FInput.Stamp() != FInputStamp)
        throw EFileError(ChangedInputMessage(FInput.Path(), "split"));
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
    // The recovery slice packets' hashes, the slices taken in turn by the pool's threads, each
    // thread's side by side in its lanes; meanwhile the slices are written, each behind the
    // room its header takes, and the headers go in once their volume's hashes are done.
    const auto Count = static_cast<std::uint32_t>(FRecovery.size());
    std::vector<TId> PacketMd5(Count);
    std::vector<bool> Hashed(Count);
    std::mutex HashedMutex;
    std::condition_variable HashedChanged;
    // Last, so that its threads end before what they use goes.
    TWorkerPool Workers(MachineThreads(), [&] {
        const std::lock_guard Lock(HashedMutex);
        HashedChanged.notify_all();
    });
    // A thread for every eight slices: fewer streams leave most of a thread's lanes idle, and
    // the processor it would take is the one that writes the volumes meanwhile.
    const unsigned Parts = std::clamp((Count + 7) / 8, 1u, std::max(1u, Workers.Threads()));
    Workers.Start(Parts, [&](unsigned Part) {
        std::vector<hash::TMd5Stream> Hashes;
        std::vector<hash::TMd5Input> Inputs;
        for (std::uint32_t Exponent = Part; Exponent < Count; Exponent += Parts) {
            const std::string Head = par2::RecoverySliceHashedHead(SetId, Exponent);
            Hashes.emplace_back();
            hash::Md5Add(Hashes.back(), Head.data(), Head.size());
            Inputs.push_back({FRecovery[Exponent].Data(), FSlice});
        }
        std::vector<hash::TMd5Stream*> Streams;
        for (hash::TMd5Stream& Hash : Hashes)
            Streams.push_back(&Hash);
        hash::Md5Add(Streams.data(), Inputs.data(), Streams.size());
        const std::lock_guard Lock(HashedMutex);
        for (std::size_t I = 0; I < Hashes.size(); ++I) {
            PacketMd5[Part + I * Parts] = hash::Md5Finish(Hashes[I]);
            Hashed[Part + I * Parts] = true;
        }
        HashedChanged.notify_all();
    });
    const auto HeaderBytes =
        static_cast<std::int64_t>(par2::RecoverySliceHeader(SetId, 0, FPlan.SliceSize, TId{}).size());
    // Each volume holds as many slices as keep it within a piece (the plan's VolumeSlices; a
    // plan without it, as many as come). A volume whose hashes are not done yet waits with its
    // slices written while the next ones are written; each is finished, in turn, once they are.
    const std::uint32_t MostPerVolume =
        FPlan.VolumeSlices > 0 ? static_cast<std::uint32_t>(FPlan.VolumeSlices) : UINT32_MAX;
    const std::vector<par2::TVolume> Volumes = par2::VolumeLayout(Name, Count, MostPerVolume);
    struct TWaiting
    {
        fs::File Output;
        const par2::TVolume* Volume;
        std::int64_t End;
    };
    std::deque<TWaiting> Waiting;
    const auto Hashes = [&](const par2::TVolume& Volume) {
        return std::all_of(Hashed.begin() + Volume.First, Hashed.begin() + Volume.First + Volume.Count,
                           [](bool Done) { return Done; });
    };
    // Finishes the first waiting volume once its hashes are done (Wait: waits for them).
    const auto Finish = [&](bool Wait) {
        {
            std::unique_lock Lock(HashedMutex);
            if (Wait)
                HashedChanged.wait(Lock,
                                   [&] { return Workers.Failed() || Hashes(*Waiting.front().Volume); });
            else if (!Workers.Failed() && !Hashes(*Waiting.front().Volume))
                return false;
        }
        Workers.RaiseFailure();
        TWaiting& It = Waiting.front();
        try {
            std::int64_t Header = 0;
            for (std::uint32_t Exponent = It.Volume->First;
                 Exponent < It.Volume->First + It.Volume->Count; ++Exponent) {
                It.Output.Seek(Header);
                WriteString(It.Output, par2::RecoverySliceHeader(SetId, Exponent, FPlan.SliceSize,
                                                                 PacketMd5[Exponent]));
                Header += HeaderBytes + static_cast<std::int64_t>(FSlice);
            }
            It.Output.Seek(It.End);
            WriteString(It.Output, Critical);
            It.Output.Commit();
        } catch (...) {
            Kept = It.Output.Keep();
            throw;
        }
        Waiting.pop_front();
        return true;
    };
    for (const par2::TVolume& Volume : Volumes) {
        fs::File Output = fs::File::Create(Volume.Path);
        std::int64_t At = 0;
        try {
            for (std::uint32_t Exponent = Volume.First; Exponent < Volume.First + Volume.Count;
                 ++Exponent) {
                if (Stop && Stop())
                    return false;
                Output.Seek(At + HeaderBytes);
                Output.Write(FRecovery[Exponent].Data(), FSlice);
                At += HeaderBytes + static_cast<std::int64_t>(FSlice);
            }
        } catch (...) {
            Kept = Output.Keep();
            throw;
        }
        Waiting.push_back({std::move(Output), &Volume, At});
        while (!Waiting.empty() && Finish(false)) {
        }
    }
    while (!Waiting.empty())
        Finish(true);
    Workers.Wait();
    return true;
}

bool TSliceWriter::WriteBands(const std::string& Name, const TId& SetId, const std::string& Critical,
                              const std::function<bool()>& Stop)
{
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
                                 const fs::File& Input, std::int64_t Memory, bool PieceDigests)
    : FMemory(MemoryBudget(Memory))
{
    // The recovery slices are held within the budget while the split runs; a machine that
    // has not even that to give is told as the budget's doing.
    try {
        FSlices = std::make_unique<TSliceWriter>(Plan, Names, Lengths, PieceSize, Input, FMemory,
                                                 PieceDigests);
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

std::vector<std::string> TRecoveryWriter::PieceDigests() const
{
    return FSlices->PieceDigests();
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
