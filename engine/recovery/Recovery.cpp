// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecoveryWriter.h"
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

constexpr const char* Creator = "Created by Parvane";
constexpr std::int64_t Alignment = static_cast<std::int64_t>(gf16::RegionAlignment);
// Where the share holds no whole piece, a piece is cut into at least this many slices, so that
// bytes damaged here and there in several pieces can still be rebuilt; and into slices of at
// most MaxSlice bytes, so that the buffers stay moderate.
constexpr std::int64_t MinPieceSlices = 4;
constexpr std::int64_t MaxSlice = 64 << 20;
// Recovery slice exponents are 16-bit words; 0xFFFF is left out.
constexpr std::int64_t MaxRecoverySlices = 65535;

std::int64_t RoundUp(std::int64_t Value, std::int64_t Step)
{
    return (Value + Step - 1) / Step * Step;
}

std::int32_t SlicesOf(std::int64_t Length, std::int64_t SliceSize)
{
    return static_cast<std::int32_t>(CeilDiv(Length, SliceSize));
}

void WriteString(fs::File& Output, const std::string& Bytes)
{
    Output.Write(Bytes.data(), Bytes.size());
}

// The bytes of a region the field's code takes at once: the source's chunk stays in the
// first-level cache while it goes into every destination.
constexpr std::size_t RegionChunk = 16 << 10;
// The split hands its bytes to the threads that hash them and add them to the recovery slices
// in blocks of a ring; each thread adds every other stripe of a slice.
constexpr std::size_t BlockBytes = 1 << 20;
constexpr std::uint64_t RingBlocks = 8;
// Where every file is one slice, the ring also holds up to a slice more, at most this many
// blocks, so that one thread can hash a piece while the other still hashes the one before.
constexpr std::uint64_t MaxLagBlocks = 256;
constexpr std::size_t StripeBytes = 64 << 10;

// Adds Factors[R] * Source's Bytes bytes to Dests[R]'s bytes from At on, for every R.
void MultiplyAddEach(std::vector<TAlignedBuffer>& Dests, std::size_t At, const unsigned char* Source,
                     std::size_t Bytes, const std::vector<std::uint16_t>& Factors)
{
    for (std::size_t Done = 0; Done < Bytes; Done += RegionChunk) {
        const std::size_t Step = std::min(RegionChunk, Bytes - Done);
        for (std::size_t R = 0; R < Dests.size(); ++R)
            gf16::MultiplyAdd(Dests[R].Data() + At + Done, Source + Done, Factors[R], Step);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Buffers and threads

TAlignedBuffer::TAlignedBuffer(std::size_t Bytes)
{
    const std::size_t Size = static_cast<std::size_t>(
        RoundUp(static_cast<std::int64_t>(std::max<std::size_t>(Bytes, 1)), Alignment));
    auto* P = static_cast<unsigned char*>(std::aligned_alloc(gf16::RegionAlignment, Size));
    if (!P)
        throw std::bad_alloc();
    std::memset(P, 0, Size);
    FData.reset(P);
}

void TAlignedBuffer::TFree::operator()(unsigned char* P) const
{
    std::free(P);
}

TTwoWorkers::TTwoWorkers()
{
    for (int Part = 0; Part < 2; ++Part)
        FThreads[Part] = std::thread([this, Part] { Run(Part); });
}

TTwoWorkers::~TTwoWorkers()
{
    {
        std::lock_guard Lock(FMutex);
        FQuit = true;
    }
    FWake.notify_all();
    for (std::thread& Thread : FThreads)
        Thread.join();
}

void TTwoWorkers::Start(std::function<void(int Part)> Job)
{
    Wait();
    {
        std::lock_guard Lock(FMutex);
        FJob = std::move(Job);
        FRunning = 2;
        ++FGeneration;
    }
    FWake.notify_all();
}

void TTwoWorkers::Wait()
{
    std::unique_lock Lock(FMutex);
    FDone.wait(Lock, [this] { return FRunning == 0; });
    if (FError)
        std::rethrow_exception(std::exchange(FError, nullptr));
}

std::size_t TTwoWorkers::Split(std::size_t Bytes, int Part)
{
    if (Part <= 0)
        return 0;
    if (Part >= 2)
        return Bytes;
    return std::min(Bytes, static_cast<std::size_t>(RoundUp(static_cast<std::int64_t>(Bytes / 2), Alignment)));
}

void TTwoWorkers::Run(int Part) noexcept
{
    std::uint64_t Seen = 0;
    for (;;) {
        std::function<void(int)> Job;
        {
            std::unique_lock Lock(FMutex);
            FWake.wait(Lock, [&] { return FQuit || FGeneration != Seen; });
            if (FQuit)
                return;
            Seen = FGeneration;
            Job = FJob;
        }
        std::exception_ptr Error;
        try {
            Job(Part);
        } catch (...) {
            Error = std::current_exception();
        }
        {
            std::lock_guard Lock(FMutex);
            if (Error && !FError)
                FError = Error;
            --FRunning;
        }
        FDone.notify_all();
    }
}

// ---------------------------------------------------------------------------------------------
// The plan and the status

bool RecoveryAvailable()
{
    return true;
}

TRecoveryPlan PlanRecovery(std::int64_t FileSize, std::int64_t PieceSize, int Percent)
{
    TRecoveryPlan Plan;
    if (Percent <= 0 || FileSize <= 0 || PieceSize <= 0)
        return Plan;
    const std::int64_t Pieces = CeilDiv(FileSize, PieceSize);
    if (Pieces > par2::MaxInputSlices)
        throw EFileError(TooManyPiecesForRecoveryMessage(Pieces, par2::MaxInputSlices));
    if (Pieces * Percent >= 100) {
        // The share holds a whole piece: each piece is one slice, hashed in one pass with it.
        Plan.SliceSize = RoundUp(PieceSize, 4);
    } else {
        const std::int64_t PerPiece = std::clamp<std::int64_t>(
            std::max(MinPieceSlices, CeilDiv(PieceSize, MaxSlice)), 1, par2::MaxInputSlices / Pieces);
        Plan.SliceSize = RoundUp(CeilDiv(PieceSize, PerPiece), Alignment);
    }
    Plan.PieceSlices = SlicesOf(PieceSize, Plan.SliceSize);
    const std::int64_t Last = FileSize - (Pieces - 1) * PieceSize;
    Plan.InputSlices = static_cast<std::int32_t>((Pieces - 1) * Plan.PieceSlices) +
                       SlicesOf(Last, Plan.SliceSize);
    Plan.RecoverySlices = static_cast<std::int32_t>(std::min<std::int64_t>(
        CeilDiv(std::int64_t{Plan.InputSlices} * Percent, 100), MaxRecoverySlices));
    Plan.WholePieces = static_cast<std::int32_t>(
        std::min<std::int64_t>(Plan.RecoverySlices / Plan.PieceSlices, Pieces));
    return Plan;
}

std::string RecoveryFileFor(const std::string& OutputDir, const std::string& FileName)
{
    return par2::IndexFileName(OutputDir + fs::ExtractFileName(FileName));
}

namespace {

// NAME (a path without ".par2") of the set SetFile names.
std::string SetNameFor(const std::string& SetFile)
{
    if (const auto Name = par2::SetNameOfPar2File(SetFile))
        return *Name;
    const std::string Dir = fs::ExtractFilePath(SetFile);
    if (IsChecksumFileName(SetFile))
        return SetFile.substr(0, SetFile.size() - std::strlen(ChecksumKind.Extension));
    if (IsPieceName(SetFile)) {
        const std::string Output = DefaultOutputName(fs::ExtractFileName(SetFile));
        if (!Output.empty())
            return Dir + Output;
    }
    return SetFile;
}

} // namespace

std::vector<std::string> FindRecoveryFiles(const std::string& SetFile)
{
    return par2::FindPar2Files(SetNameFor(SetFile));
}

std::vector<std::string> RecoveryPieces(const std::string& SetFile)
{
    const std::string Name = SetNameFor(SetFile);
    const std::string Index = par2::IndexFileName(Name);
    if (!fs::FileExists(Index))
        return {};
    std::vector<std::string> Pieces;
    try {
        const par2::TRecoverySet Set = par2::ReadRecoverySet({Index});
        // Only names of pieces beside the index: a name that leads elsewhere is no piece.
        for (const TId& Id : Set.FileIds)
            if (const auto File = Set.Files.find(Id);
                File != Set.Files.end() && IsPieceName(File->second.Name) &&
                File->second.Name.find_first_of("/\\") == std::string::npos)
                Pieces.push_back(fs::ExtractFilePath(Name) + File->second.Name);
    } catch (const EFileError&) {
        return {};
    }
    std::sort(Pieces.begin(), Pieces.end());
    return Pieces;
}

bool TRecoveryStatus::Damaged() const
{
    return std::any_of(Pieces.begin(), Pieces.end(),
                       [](const TRecoveryPiece& Piece) { return Piece.State != TPieceState::Good; });
}

bool TRecoveryStatus::Repairable() const
{
    return Damaged() && MissingSlices <= RecoverySlices;
}

std::vector<std::string> TRecoveryStatus::DamagedPieces() const
{
    std::vector<std::string> Paths;
    for (const TRecoveryPiece& Piece : Pieces)
        if (Piece.State != TPieceState::Good)
            Paths.push_back(Piece.Path);
    return Paths;
}

// ---------------------------------------------------------------------------------------------
// Writing

TSliceWriter::TSliceWriter(const TRecoveryPlan& Plan, const std::vector<std::string>& Names,
                                 const std::vector<std::int64_t>& Lengths, std::int64_t PieceSize,
                                 const fs::File& Input)
    : FPlan(Plan), FSlice(static_cast<std::size_t>(Plan.SliceSize)), FZeros(BlockBytes)
{
    std::vector<unsigned char> Head(static_cast<std::size_t>(par2::HashedHead));
    for (std::size_t I = 0; I < Names.size(); ++I) {
        TFile File;
        File.Description.Length = Lengths[I];
        File.Description.Name = Names[I];
        const auto Want = static_cast<std::size_t>(std::min(par2::HashedHead, Lengths[I]));
        std::size_t Got = 0;
        while (Got < Want) {
            const std::size_t Step = Input.ReadAt(Head.data() + Got, Want - Got,
                                                  static_cast<std::int64_t>(I) * PieceSize +
                                                      static_cast<std::int64_t>(Got));
            if (Step == 0)
                break; // the input shrank; the split's own checks report it
            Got += Step;
        }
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
    for (int Part = 0; Part < 2; ++Part)
        FThreads[Part] = std::thread([this, Part] { Run(Part); });
}

TSliceWriter::~TSliceWriter()
{
    {
        std::lock_guard Lock(FMutex);
        FQuit = true;
    }
    FChanged.notify_all();
    for (std::thread& Thread : FThreads)
        Thread.join();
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
        const auto Want = static_cast<std::size_t>(
            std::min<std::int64_t>(Count, static_cast<std::int64_t>(Room())));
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
    std::unique_lock Lock(FMutex);
    ++FSubmitted;
    FChanged.notify_all();
    FChanged.wait(Lock, [this] { return FSubmitted - std::min(FTaken[0], FTaken[1]) < FRing.size(); });
}

void TSliceWriter::Drain()
{
    std::unique_lock Lock(FMutex);
    FChanged.wait(Lock, [this] { return FTaken[0] == FSubmitted && FTaken[1] == FSubmitted; });
    if (FError)
        std::rethrow_exception(std::exchange(FError, nullptr));
}

// Takes the blocks in order. A file that is one slice is hashed once, by the threads in turn
// file by file, for both its digest and its slice's (the padding added to a copy at its end),
// while the other thread adds up its CRC-32; in a file of several slices the first thread
// hashes the file, the second the slices. Each thread adds its own stripes of the slices to
// the recovery slices, so that no two threads touch the same bytes.
void TSliceWriter::Run(int Part) noexcept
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
    for (;;) {
        std::uint64_t Number = 0;
        {
            std::unique_lock Lock(FMutex);
            FChanged.wait(Lock, [&] { return FQuit || FTaken[Part] < FSubmitted; });
            if (FQuit)
                return;
            Number = FTaken[Part];
        }
        const TBlock& Block = FRing[Number % FRing.size()];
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
        {
            std::lock_guard Lock(FMutex);
            ++FTaken[Part];
        }
        FChanged.notify_all();
    }
}

bool TSliceWriter::Write(const std::string& Name, const std::function<bool()>& Stop,
                            std::string& Kept)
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
    // The recovery slice packets' hashes, the slices taken in turn by two threads.
    std::vector<TId> PacketMd5(FRecovery.size());
    {
        TTwoWorkers Workers;
        Workers.Start([&](int Part) {
            for (std::size_t Exponent = static_cast<std::size_t>(Part); Exponent < FRecovery.size(); Exponent += 2) {
                par2::TMd5 Hash;
                const std::string Head = par2::RecoverySliceHashedHead(SetId, static_cast<std::uint32_t>(Exponent));
                Hash.Add(Head.data(), Head.size());
                Hash.Add(FRecovery[Exponent].Data(), FSlice);
                PacketMd5[Exponent] = Hash.Finish();
            }
        });
        Workers.Wait();
    }
    for (const par2::TVolume& Volume : par2::VolumeLayout(Name, static_cast<std::uint32_t>(FRecovery.size()))) {
        const bool Whole = WriteFile(Volume.Path, [&](fs::File& Output) {
            for (std::uint32_t Exponent = Volume.First; Exponent < Volume.First + Volume.Count; ++Exponent) {
                if (Stop && Stop())
                    return false;
                WriteString(Output, par2::RecoverySliceHeader(SetId, Exponent, FPlan.SliceSize, PacketMd5[Exponent]));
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

namespace {

// A set's recovery data read, and its pieces as it describes them.
struct TSet
{
    std::string Dir;
    std::string Name;
    std::vector<std::string> Par2Files;
    par2::TRecoverySet Data;
    struct TFile
    {
        const par2::TFileDescription* Description;
        const std::vector<par2::TSliceChecksum>* Slices;
        std::int32_t FirstSlice;
        std::string Path;
        TPieceState State = TPieceState::Good;
        std::vector<bool> Good; // per slice
    };
    std::vector<TFile> Files; // in the main packet's order
    std::vector<std::size_t> ByName;
};

TSet LoadSet(const std::string& SetFile)
{
    if (!RecoveryAvailable())
        throw EFileError(RecoveryUnavailableMessage());
    TSet Set;
    Set.Name = SetNameFor(SetFile);
    Set.Dir = fs::ExtractFilePath(Set.Name);
    Set.Par2Files = par2::FindPar2Files(Set.Name);
    if (Set.Par2Files.empty())
        throw EFileError(NoRecoveryDataMessage(par2::IndexFileName(Set.Name)));
    Set.Data = par2::ReadRecoverySet(Set.Par2Files);
    std::int64_t Next = 0;
    for (const TId& Id : Set.Data.FileIds) {
        const auto Description = Set.Data.Files.find(Id);
        const auto Slices = Set.Data.Slices.find(Id);
        if (Description == Set.Data.Files.end() || Slices == Set.Data.Slices.end() ||
            static_cast<std::int64_t>(Slices->second.size()) !=
                CeilDiv(Description->second.Length, Set.Data.SliceSize) ||
            Description->second.Name.find('/') != std::string::npos ||
            Description->second.Name.find('\\') != std::string::npos)
            throw EFileError(DamagedRecoveryDataMessage(Set.Par2Files.front()));
        Set.Files.push_back({&Description->second, &Slices->second, static_cast<std::int32_t>(Next),
                             Set.Dir + Description->second.Name, TPieceState::Good, {}});
        Next += static_cast<std::int64_t>(Slices->second.size());
    }
    if (Next > par2::MaxInputSlices)
        throw EFileError(DamagedRecoveryDataMessage(Set.Par2Files.front()));
    for (std::size_t I = 0; I < Set.Files.size(); ++I)
        Set.ByName.push_back(I);
    std::sort(Set.ByName.begin(), Set.ByName.end(), [&](std::size_t A, std::size_t B) {
        return Set.Files[A].Path < Set.Files[B].Path;
    });
    return Set;
}

// Reads slice Index of File into Buffer, zero-padded; returns the bytes read.
std::size_t ReadSlice(const fs::File& Input, std::int64_t SliceSize, std::int64_t Index,
                      unsigned char* Buffer)
{
    const auto Size = static_cast<std::size_t>(SliceSize);
    std::size_t Got = 0;
    while (Got < Size) {
        const std::size_t Step = Input.ReadAt(Buffer + Got, Size - Got,
                                              Index * SliceSize + static_cast<std::int64_t>(Got));
        if (Step == 0)
            break;
        Got += Step;
    }
    std::memset(Buffer + Got, 0, Size - Got);
    return Got;
}

// Checks every piece; false when stopped.
bool ScanSet(TSet& Set, const TRecoveryEvents& Events)
{
    const std::string ChecksumPath = Set.Name + ChecksumKind.Extension;
    std::map<std::string, std::string> Digests;
    if (fs::IsRegularFile(ChecksumPath))
        try {
            for (const TChecksumEntry& Entry : ReadChecksumFile(ChecksumPath))
                Digests[Entry.Name] = Entry.Digest;
        } catch (const std::exception&) {
            // A damaged checksum file: the slice checksums tell instead.
        }
    TAlignedBuffer Buffer(static_cast<std::size_t>(Set.Data.SliceSize));
    const auto Count = static_cast<std::int32_t>(Set.Files.size());
    for (std::int32_t Number = 0; Number < Count; ++Number) {
        TSet::TFile& File = Set.Files[Set.ByName[static_cast<std::size_t>(Number)]];
        if (Events.OnPiece)
            Events.OnPiece(Number + 1, Count, File.Path);
        const std::size_t Slices = File.Slices->size();
        File.Good.assign(Slices, false);
        if (!fs::IsRegularFile(File.Path)) {
            File.State = TPieceState::Missing;
            continue;
        }
        const std::int64_t Length = fs::FileLength(File.Path);
        const auto Listed = Digests.find(File.Description->Name);
        if (Listed != Digests.end() && Length == File.Description->Length) {
            const std::string Digest = FileDigest(File.Path, Events.Stop);
            if (Events.Stop && Events.Stop())
                return false;
            if (Events.OnBytes)
                Events.OnBytes(Length);
            if (Digest == Listed->second) {
                File.Good.assign(Slices, true);
                continue;
            }
        }
        fs::File Input = fs::File::OpenRead(File.Path);
        bool AllGood = true;
        for (std::size_t Slice = 0; Slice < Slices; ++Slice) {
            if (Events.Stop && Events.Stop())
                return false;
            const std::size_t Got = ReadSlice(Input, Set.Data.SliceSize, static_cast<std::int64_t>(Slice), Buffer.Data());
            const auto Size = static_cast<std::size_t>(Set.Data.SliceSize);
            const par2::TSliceChecksum& Expected = (*File.Slices)[Slice];
            File.Good[Slice] = par2::Crc32(0, Buffer.Data(), Size) == Expected.Crc &&
                               par2::Md5Of(Buffer.Data(), Size) == Expected.Md5;
            AllGood = AllGood && File.Good[Slice];
            if (Events.OnBytes)
                Events.OnBytes(static_cast<std::int64_t>(Got));
        }
        if (!AllGood || Length != File.Description->Length)
            File.State = TPieceState::Damaged;
    }
    return true;
}

TRecoveryStatus StatusOf(const TSet& Set)
{
    TRecoveryStatus Status;
    Status.RecoveryFile = Set.Par2Files.front();
    for (std::size_t I : Set.ByName) {
        const TSet::TFile& File = Set.Files[I];
        Status.Pieces.push_back({File.Path, File.State});
        Status.MissingSlices += std::count(File.Good.begin(), File.Good.end(), false);
    }
    Status.RecoverySlices = static_cast<std::int64_t>(Set.Data.RecoverySlices.size());
    return Status;
}

// The inverse of the square matrix M (row-major, N × N) over the field; nothing when it has
// none.
std::optional<std::vector<std::uint16_t>> Invert(std::vector<std::uint16_t> M, std::size_t N)
{
    std::vector<std::uint16_t> Inverse(N * N, 0);
    for (std::size_t I = 0; I < N; ++I)
        Inverse[I * N + I] = 1;
    for (std::size_t Column = 0; Column < N; ++Column) {
        std::size_t Pivot = Column;
        while (Pivot < N && M[Pivot * N + Column] == 0)
            ++Pivot;
        if (Pivot == N)
            return std::nullopt;
        for (std::size_t K = 0; K < N; ++K) {
            std::swap(M[Pivot * N + K], M[Column * N + K]);
            std::swap(Inverse[Pivot * N + K], Inverse[Column * N + K]);
        }
        const std::uint16_t Scale = gf::Divide(1, M[Column * N + Column]);
        for (std::size_t K = 0; K < N; ++K) {
            M[Column * N + K] = gf::Multiply(M[Column * N + K], Scale);
            Inverse[Column * N + K] = gf::Multiply(Inverse[Column * N + K], Scale);
        }
        for (std::size_t Row = 0; Row < N; ++Row) {
            const std::uint16_t Factor = M[Row * N + Column];
            if (Row == Column || Factor == 0)
                continue;
            for (std::size_t K = 0; K < N; ++K) {
                M[Row * N + K] ^= gf::Multiply(Factor, M[Column * N + K]);
                Inverse[Row * N + K] ^= gf::Multiply(Factor, Inverse[Column * N + K]);
            }
        }
    }
    return Inverse;
}

} // namespace

TRecoveryStatus CheckRecoverySet(const std::string& SetFile, const TRecoveryEvents& Events)
{
    TSet Set = LoadSet(SetFile);
    if (!ScanSet(Set, Events))
        return {};
    return StatusOf(Set);
}

std::vector<std::string> RepairRecoverySet(const std::string& SetFile, const TRecoveryEvents& Events)
{
    TSet Set = LoadSet(SetFile);
    if (!ScanSet(Set, Events))
        return {};
    const TRecoveryStatus Status = StatusOf(Set);
    if (!Status.Damaged())
        return {};
    if (Status.MissingSlices > Status.RecoverySlices)
        throw EFileError(NotEnoughRecoveryMessage(Status.MissingSlices, Status.RecoverySlices));

    const std::int64_t SliceSize = Set.Data.SliceSize;
    const auto Size = static_cast<std::size_t>(SliceSize);
    // The slices to rebuild, and the recovery slices that rebuild them.
    std::vector<std::int32_t> Missing;
    for (const TSet::TFile& File : Set.Files)
        for (std::size_t Slice = 0; Slice < File.Good.size(); ++Slice)
            if (!File.Good[Slice])
                Missing.push_back(File.FirstSlice + static_cast<std::int32_t>(Slice));
    const std::size_t N = Missing.size();
    std::vector<std::uint32_t> Exponents;
    for (const auto& [Exponent, At] : Set.Data.RecoverySlices)
        if (Exponents.size() < N)
            Exponents.push_back(Exponent);
    std::vector<std::uint16_t> Matrix(N * N);
    for (std::size_t Row = 0; Row < N; ++Row)
        for (std::size_t Column = 0; Column < N; ++Column)
            Matrix[Row * N + Column] = gf::Power(gf::InputConstant(Missing[Column]), Exponents[Row]);
    const auto Inverse = Invert(Matrix, N);
    if (!Inverse)
        throw EFileError(NotEnoughRecoveryMessage(Status.MissingSlices, Status.RecoverySlices));

    // Each recovery slice less what the slices at hand put into it leaves what the missing
    // ones put in.
    std::vector<TAlignedBuffer> Sums;
    for (std::uint32_t Exponent : Exponents) {
        Sums.emplace_back(Size);
        const par2::TRecoverySliceAt& At = Set.Data.RecoverySlices.at(Exponent);
        fs::File Input = fs::File::OpenRead(At.Path);
        std::size_t Got = 0;
        while (Got < Size) {
            const std::size_t Step = Input.ReadAt(Sums.back().Data() + Got, Size - Got, At.Offset + static_cast<std::int64_t>(Got));
            if (Step == 0)
                throw EFileError(DamagedRecoveryDataMessage(At.Path));
            Got += Step;
        }
    }
    // The bytes of the damaged pieces that are still good, kept for their rebuilding.
    std::map<std::size_t, std::vector<unsigned char>> Rebuilt;
    for (std::size_t I = 0; I < Set.Files.size(); ++I)
        if (Set.Files[I].State != TPieceState::Good)
            Rebuilt[I].assign(static_cast<std::size_t>(Set.Files[I].Description->Length), 0);

    TTwoWorkers Workers;
    TAlignedBuffer Reading(Size);
    TAlignedBuffer Working(Size);
    std::vector<std::uint16_t> Factors(N);
    for (std::size_t Number = 0; Number < Set.ByName.size(); ++Number) {
        const std::size_t I = Set.ByName[Number];
        const TSet::TFile& File = Set.Files[I];
        if (Events.OnPiece)
            Events.OnPiece(static_cast<std::int32_t>(Number + 1),
                           static_cast<std::int32_t>(Set.ByName.size()), File.Path);
        if (File.State == TPieceState::Missing)
            continue;
        fs::File Input = fs::File::OpenRead(File.Path);
        for (std::size_t Slice = 0; Slice < File.Good.size(); ++Slice) {
            if (!File.Good[Slice])
                continue;
            if (Events.Stop && Events.Stop())
                return {};
            const std::size_t Got = ReadSlice(Input, SliceSize, static_cast<std::int64_t>(Slice), Reading.Data());
            if (const auto Kept = Rebuilt.find(I); Kept != Rebuilt.end()) {
                const std::size_t From = Slice * Size;
                std::memcpy(Kept->second.data() + From, Reading.Data(),
                            std::min(Size, Kept->second.size() - From));
            }
            std::swap(Reading, Working);
            const std::uint16_t Constant = gf::InputConstant(File.FirstSlice + static_cast<std::int32_t>(Slice));
            const unsigned char* Data = Working.Data();
            Workers.Wait();
            for (std::size_t Row = 0; Row < N; ++Row)
                Factors[Row] = gf::Power(Constant, Exponents[Row]);
            Workers.Start([&, Data](int Part) {
                const std::size_t From = TTwoWorkers::Split(Size, Part);
                MultiplyAddEach(Sums, From, Data + From, TTwoWorkers::Split(Size, Part + 1) - From,
                                Factors);
            });
            if (Events.OnBytes)
                Events.OnBytes(static_cast<std::int64_t>(Got));
        }
        Workers.Wait();
    }
    Workers.Wait();
    // The missing slices: the inverse applied to those sums.
    std::vector<TAlignedBuffer> Slices;
    for (std::size_t Row = 0; Row < N; ++Row) {
        Slices.emplace_back(Size);
        unsigned char* Target = Slices.back().Data();
        Workers.Start([&, Row, Target](int Part) {
            const std::size_t To = TTwoWorkers::Split(Size, Part + 1);
            // A chunk of the target stays in the cache while every sum goes into it.
            for (std::size_t At = TTwoWorkers::Split(Size, Part); At < To; At += RegionChunk)
                for (std::size_t Column = 0; Column < N; ++Column)
                    gf::MultiplyAdd(Target + At, Sums[Column].Data() + At, (*Inverse)[Row * N + Column],
                                    std::min(RegionChunk, To - At));
        });
        Workers.Wait();
    }
    std::size_t Next = 0;
    for (auto& [I, Bytes] : Rebuilt) {
        const TSet::TFile& File = Set.Files[I];
        for (std::size_t Slice = 0; Slice < File.Good.size(); ++Slice)
            if (!File.Good[Slice]) {
                const std::size_t From = Slice * Size;
                std::memcpy(Bytes.data() + From, Slices[Next++].Data(), std::min(Size, Bytes.size() - From));
            }
        if (par2::Md5Of(Bytes.data(), Bytes.size()) != File.Description->Md5)
            throw EFileError(RebuildFailedMessage(File.Path));
    }
    // Every rebuilt piece has checked: each is written whole and then takes its name.
    std::vector<std::string> Paths;
    for (auto& [I, Bytes] : Rebuilt) {
        if (Events.Stop && Events.Stop())
            return Paths;
        const TSet::TFile& File = Set.Files[I];
        fs::File Output = fs::File::Create(File.Path);
        Output.Write(Bytes.data(), Bytes.size());
        Output.Commit();
        if (Events.OnBytes)
            Events.OnBytes(static_cast<std::int64_t>(Bytes.size()));
        Paths.push_back(File.Path);
    }
    std::sort(Paths.begin(), Paths.end());
    return Paths;
}

TRecoveryWriter::TRecoveryWriter(const TRecoveryPlan& Plan, const std::vector<std::string>& Names,
                                 const std::vector<std::int64_t>& Lengths, std::int64_t PieceSize,
                                 const fs::File& Input)
    : FSlices(std::make_unique<TSliceWriter>(Plan, Names, Lengths, PieceSize, Input))
{
}
TRecoveryWriter::~TRecoveryWriter() = default;
void TRecoveryWriter::BeginPiece(std::int32_t Index) { FSlices->BeginPiece(Index); }
void TRecoveryWriter::AddBytes(const void* Data, std::size_t Count) { FSlices->AddBytes(Data, Count); }
void TRecoveryWriter::AddRange(const fs::File& Input, std::int64_t Offset, std::int64_t Count)
{
    FSlices->AddRange(Input, Offset, Count);
}
void TRecoveryWriter::EndPiece() { FSlices->EndPiece(); }
bool TRecoveryWriter::Write(const std::string& Name, const std::function<bool()>& Stop, std::string& Kept)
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
