// SPDX-License-Identifier: GPL-3.0-or-later
// Checking a set against its recovery data, and rebuilding its damaged and missing pieces.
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

} // namespace parvane
