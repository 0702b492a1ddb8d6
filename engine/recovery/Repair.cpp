// SPDX-License-Identifier: GPL-3.0-or-later
// Checking a set against its recovery data, and rebuilding its damaged and missing pieces.
#include "RecoveryWriter.h"
#include "RecoveryCommon.h"
#include "SliceWriter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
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
        // A piece of this set that the recovery data is used for: read to check it and to
        // rebuild others, and rebuilt itself where damaged. The slices of every other file the
        // data lists are unknowns of the repair, never read nor written.
        bool Used = true;
        TPieceState State = TPieceState::Good;
        std::vector<bool> Good; // per slice
    };
    std::vector<TFile> Files;        // in the main packet's order
    std::vector<std::size_t> ByName; // the files used, by path
    std::vector<TMessage> NotUsed;   // the messages of those that are not
};

// Whether Name, as a .par2 file lists it, is a piece of the set NAME: NAME.NNN beside it.
bool IsPieceOfSet(const std::string& Name, const std::string& SetName)
{
    return Name.find_first_of("/\\") == std::string::npos && IsPieceName(Name) &&
           DefaultOutputName(Name) == fs::ExtractFileName(SetName);
}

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
    const std::string& First = Set.Par2Files.front();
    // A slice holds bytes of a piece, and a recovery slice is kept in a .par2 file: one larger
    // than every piece of the set on disk and every .par2 file is no layout of this set, and is
    // refused before anything of that size is read, hashed or allocated.
    std::int64_t Largest = 0;
    for (const std::string& Path : Set.Par2Files)
        Largest = std::max(Largest, fs::FileLength(Path));
    std::vector<std::string> Seen;
    std::int64_t Next = 0;
    for (const TId& Id : Set.Data.FileIds) {
        const auto Description = Set.Data.Files.find(Id);
        const auto Slices = Set.Data.Slices.find(Id);
        if (Description == Set.Data.Files.end() || Slices == Set.Data.Slices.end() ||
            Description->second.Length < 0 ||
            static_cast<std::int64_t>(Slices->second.size()) !=
                CeilDiv(Description->second.Length, Set.Data.SliceSize))
            throw EFileError(DamagedRecoveryDataMessage(First));
        const std::string& Name = Description->second.Name;
        TSet::TFile File{&Description->second,
                         &Slices->second,
                         static_cast<std::int32_t>(Next),
                         Set.Dir + Name,
                         true,
                         TPieceState::Good,
                         {}};
        // Only the set's own pieces, each once.
        if (!IsPieceOfSet(Name, Set.Name) || std::find(Seen.begin(), Seen.end(), Name) != Seen.end()) {
            File.Used = false;
            Set.NotUsed.push_back(NotOfSetMessage(Name));
        } else {
            Seen.push_back(Name);
            if (fs::IsRegularFile(File.Path))
                Largest = std::max(Largest, fs::FileLength(File.Path));
        }
        Next += static_cast<std::int64_t>(Slices->second.size());
        if (Next > par2::MaxInputSlices)
            throw EFileError(DamagedRecoveryDataMessage(First));
        Set.Files.push_back(std::move(File));
    }
    if (Set.Data.SliceSize > RoundUp(Largest, Alignment))
        throw EFileError(DamagedRecoveryDataMessage(First));
    for (std::size_t I = 0; I < Set.Files.size(); ++I)
        if (Set.Files[I].Used)
            Set.ByName.push_back(I);
    std::sort(Set.ByName.begin(), Set.ByName.end(),
              [&](std::size_t A, std::size_t B) { return Set.Files[A].Path < Set.Files[B].Path; });
    return Set;
}

// A slice of a piece to be checked against its checksums.
struct TSliceToCheck
{
    const fs::File* Input;
    std::int64_t Length; // of the piece on disk
    std::int64_t Index;
    const par2::TSliceChecksum* Expected;
};

// Whether each of Count slices matches its checksums, the slices read side by side a chunk of
// each at a time (Buffers: one a slice, each of the same size), so that their MD5s share the
// vector lanes and a slice takes no more memory than its buffer; Bytes hears what was read.
void SlicesMatch(const TSliceToCheck* Slices, std::size_t Count, std::int64_t SliceSize,
                 std::vector<std::vector<unsigned char>>& Buffers, char* Good, std::int64_t& Bytes)
{
    std::vector<hash::TMd5Stream> Md5(Count);
    std::vector<std::uint32_t> Crc(Count, 0);
    std::vector<char> Whole(Count, 1);
    std::vector<hash::TMd5Stream*> Streams;
    std::vector<hash::TMd5Input> Inputs;
    const auto Chunk = static_cast<std::int64_t>(Buffers[0].size());
    for (std::int64_t Offset = 0; Offset < SliceSize; Offset += Chunk) {
        const auto Want = static_cast<std::size_t>(std::min(SliceSize - Offset, Chunk));
        Streams.clear();
        Inputs.clear();
        for (std::size_t I = 0; I < Count; ++I) {
            if (!Whole[I])
                continue;
            const TSliceToCheck& Slice = Slices[I];
            const std::int64_t At = Slice.Index * SliceSize + Offset;
            const std::int64_t End = std::min(Slice.Length, (Slice.Index + 1) * SliceSize);
            unsigned char* Data = Buffers[I].data();
            std::size_t Got = 0;
            if (At < End) {
                const std::size_t OnDisk =
                    std::min<std::size_t>(Want, static_cast<std::size_t>(End - At));
                Got = ReadFully(*Slice.Input, Data, OnDisk, At);
                Bytes += static_cast<std::int64_t>(Got);
                if (Got < OnDisk) {
                    Whole[I] = 0; // the piece shrank while it was read
                    continue;
                }
            }
            std::memset(Data + Got, 0, Want - Got);
            Crc[I] = par2::Crc32(Crc[I], Data, Want);
            Streams.push_back(&Md5[I]);
            Inputs.push_back({Data, Want});
        }
        hash::Md5Add(Streams.data(), Inputs.data(), Streams.size());
    }
    for (std::size_t I = 0; I < Count; ++I)
        Good[I] = Whole[I] && Crc[I] == Slices[I].Expected->Crc &&
                  hash::Md5Finish(Md5[I]) == Slices[I].Expected->Md5;
}

// Runs Job(Part) for every Part below Parts on Workers while this thread tells Events of the
// bytes the parts count in Read, calls OnTick (when set) and asks Stop; Quit tells the parts to end early.
// Raises what a part raised; false when stopped.
bool RunWatched(TWorkerPool& Workers, unsigned Parts, const std::function<void(unsigned)>& Job,
                std::atomic<std::int64_t>& Read, std::atomic<bool>& Quit, const TRecoveryEvents& Events,
                const std::function<void()>& OnTick = {})
{
    std::mutex Mutex;
    std::condition_variable Ended;
    unsigned Finished = 0;
    Workers.Start(Parts, [&](unsigned Part) {
        struct TCount
        {
            std::mutex& Mutex;
            std::condition_variable& Ended;
            unsigned& Finished;
            ~TCount()
            {
                const std::lock_guard Lock(Mutex);
                ++Finished;
                Ended.notify_all();
            }
        } Count{Mutex, Ended, Finished};
        Job(Part);
    });
    std::int64_t Told = Read.load();
    for (bool Done = false; !Done;) {
        {
            std::unique_lock Lock(Mutex);
            Done =
                Ended.wait_for(Lock, std::chrono::milliseconds(20), [&] { return Finished == Parts; });
        }
        if (OnTick)
            OnTick();
        const std::int64_t Now = Read.load();
        if (Now > Told && Events.OnBytes)
            Events.OnBytes(Now - Told);
        Told = Now;
        if (!Done && (Workers.Failed() || (Events.Stop && Events.Stop())))
            Quit = true;
    }
    Workers.Wait();
    return !Quit;
}

// The pieces whose slices are to be checked against their checksums, gathered a few at a time
// and checked on every processor, a slice a task: the caller hears the bytes read and asks
// Stop while the workers read and hash.
class TSliceScan
{
public:
    TSliceScan(TSet& Set, const TRecoveryEvents& Events)
        : FSet(Set), FEvents(Events), FParts(std::max(1u, FWorkers.Threads()))
    {
    }
    // File (of Set.Files), Length bytes on disk, open in Input: its slices wholly on disk are
    // checked by the next Flush, and the file marked damaged when not all are good.
    void Add(std::size_t File, std::int64_t Length, fs::File Input)
    {
        FPieces.push_back({File, Length, std::make_unique<fs::File>(std::move(Input))});
        TSet::TFile& It = FSet.Files[File];
        const std::int64_t Described = It.Description->Length;
        for (std::size_t Slice = 0; Slice < It.Good.size(); ++Slice)
            // Only slices wholly on disk can be good; the rest need no reading.
            if (std::min(Described, (static_cast<std::int64_t>(Slice) + 1) * FSet.Data.SliceSize) <=
                Length)
                FJobs.push_back({FPieces.size() - 1, Slice});
    }
    // Whether enough slices wait to keep the workers busy.
    bool Full() const { return FJobs.size() >= 4 * static_cast<std::size_t>(FParts); }
    // Checks the slices gathered; false when stopped.
    bool Flush();

private:
    struct TPiece
    {
        std::size_t File;
        std::int64_t Length;
        std::unique_ptr<fs::File> Input;
    };
    struct TJob
    {
        std::size_t Piece;
        std::size_t Slice;
    };
    TSet& FSet;
    const TRecoveryEvents& FEvents;
    std::vector<TPiece> FPieces;
    std::vector<TJob> FJobs;
    TWorkerPool FWorkers;
    unsigned FParts;
};

bool TSliceScan::Flush()
{
    if (FPieces.empty())
        return true;
    if (FEvents.Stop && FEvents.Stop())
        return false;
    std::vector<char> Good(FJobs.size(), 0);
    std::atomic<std::size_t> Next{0};
    std::atomic<std::int64_t> Read{0};
    std::atomic<bool> Quit{false};
    // Each worker checks a few slices at once, as many as let every worker have its share in
    // one go; the chunks are smaller then, so that the buffers stay within a few MiB.
    const std::size_t Lanes = std::clamp<std::size_t>((FJobs.size() + FParts - 1) / FParts, 1, 8);
    const std::size_t Chunk = static_cast<std::size_t>(std::min<std::int64_t>(
        FSet.Data.SliceSize, static_cast<std::int64_t>(Lanes > 1 ? BlockBytes / 4 : BlockBytes)));
    const auto Check = [&](unsigned) {
        std::vector<std::vector<unsigned char>> Buffers(Lanes, std::vector<unsigned char>(Chunk));
        std::vector<TSliceToCheck> Slices;
        for (std::size_t First = Next.fetch_add(Lanes); First < FJobs.size() && !Quit;
             First = Next.fetch_add(Lanes)) {
            Slices.clear();
            for (std::size_t J = First; J < std::min(First + Lanes, FJobs.size()); ++J) {
                const TPiece& Piece = FPieces[FJobs[J].Piece];
                const TSet::TFile& File = FSet.Files[Piece.File];
                Slices.push_back({Piece.Input.get(), Piece.Length,
                                  static_cast<std::int64_t>(FJobs[J].Slice),
                                  &(*File.Slices)[FJobs[J].Slice]});
            }
            std::int64_t Bytes = 0;
            SlicesMatch(Slices.data(), Slices.size(), FSet.Data.SliceSize, Buffers, &Good[First], Bytes);
            Read += Bytes;
        }
    };
    // Raises what a worker raised (a failed read).
    if (!RunWatched(FWorkers, FParts, Check, Read, Quit, FEvents))
        return false;
    for (std::size_t J = 0; J < FJobs.size(); ++J)
        FSet.Files[FPieces[FJobs[J].Piece].File].Good[FJobs[J].Slice] = Good[J] != 0;
    for (const TPiece& Piece : FPieces) {
        TSet::TFile& File = FSet.Files[Piece.File];
        const bool AllGood = std::all_of(File.Good.begin(), File.Good.end(), [](bool G) { return G; });
        if (!AllGood || Piece.Length != File.Description->Length)
            File.State = TPieceState::Damaged;
    }
    FPieces.clear();
    FJobs.clear();
    return true;
}

// The digests of the pieces the checksum file lists (by their number in Set.ByName; empty
// for the others), several pieces hashed at once; false when stopped. The caller hears the
// bytes as each piece is done.
bool ListedDigests(const TSet& Set, const std::map<std::string, std::string>& Digests,
                   const TRecoveryEvents& Events, std::vector<std::string>& Found)
{
    Found.assign(Set.ByName.size(), std::string());
    std::vector<std::size_t> Listed;
    for (std::size_t Number = 0; Number < Set.ByName.size(); ++Number) {
        const TSet::TFile& File = Set.Files[Set.ByName[Number]];
        if (Digests.count(File.Description->Name) && fs::IsRegularFile(File.Path))
            Listed.push_back(Number);
    }
    if (Listed.empty())
        return true;
    TWorkerPool Workers;
    const unsigned Parts =
        std::max(1u, std::min<unsigned>(Workers.Threads(), static_cast<unsigned>(Listed.size())));
    std::atomic<std::size_t> Next{0};
    std::atomic<std::int64_t> Read{0};
    std::atomic<bool> Quit{false};
    const auto Hash = [&](unsigned) {
        for (std::size_t J = Next++; J < Listed.size() && !Quit; J = Next++) {
            const std::string& Path = Set.Files[Set.ByName[Listed[J]]].Path;
            Found[Listed[J]] = FileDigest(Path, [&] { return Quit.load(); });
            Read += fs::FileLength(Path);
        }
    };
    return RunWatched(Workers, Parts, Hash, Read, Quit, Events);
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
    std::vector<std::string> Hashed;
    if (!ListedDigests(Set, Digests, Events, Hashed))
        return false;
    TSliceScan Scan(Set, Events);
    const auto Count = static_cast<std::int32_t>(Set.ByName.size());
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
        const std::int64_t Described = File.Description->Length;
        const std::string PieceName = fs::ExtractFileName(File.Path);
        // The checksum file vouches for a piece whatever the recovery data says of it.
        if (const auto Listed = Digests.find(File.Description->Name); Listed != Digests.end()) {
            std::string& Digest = Hashed[static_cast<std::size_t>(Number)];
            if (Digest.empty()) {
                Digest = FileDigest(File.Path, Events.Stop);
                if (Events.Stop && Events.Stop())
                    return false;
                if (Events.OnBytes)
                    Events.OnBytes(Length);
            }
            if (Digest == Listed->second) {
                if (Length == Described) {
                    File.Good.assign(Slices, true);
                } else {
                    File.Used = false;
                    Set.NotUsed.push_back(OtherLengthMessage(PieceName));
                }
                continue;
            }
        }
        // A piece longer than described would be cut: the description is not used for it. One
        // shorter is a piece cut short, and its slices past its end are missing.
        if (Length > Described) {
            File.Used = false;
            Set.NotUsed.push_back(OtherLengthMessage(PieceName));
            if (Digests.count(File.Description->Name))
                File.State = TPieceState::Damaged;
            continue;
        }
        Scan.Add(Set.ByName[static_cast<std::size_t>(Number)], Length, fs::File::OpenRead(File.Path));
        if (Scan.Full() && !Scan.Flush())
            return false;
    }
    return Scan.Flush();
}

// A matrix over the field, a row of whole 64-byte lines each, its words little-endian as the
// region arithmetic takes them.
class TMatrix
{
public:
    TMatrix(std::size_t Rows, std::size_t Columns)
        : FStride(static_cast<std::size_t>(RoundUp(static_cast<std::int64_t>(2 * Columns), Alignment))),
          FData(Rows * FStride)
    {
    }
    unsigned char* Row(std::size_t R) const { return FData.Data() + R * FStride; }
    std::uint16_t At(std::size_t R, std::size_t C) const
    {
        const unsigned char* P = Row(R) + 2 * C;
        return static_cast<std::uint16_t>(P[0] | (P[1] << 8));
    }
    void Set(std::size_t R, std::size_t C, std::uint16_t Word) const
    {
        unsigned char* P = Row(R) + 2 * C;
        P[0] = static_cast<unsigned char>(Word);
        P[1] = static_cast<unsigned char>(Word >> 8);
    }
    std::size_t Stride() const { return FStride; }

private:
    std::size_t FStride;
    TAlignedBuffer FData;
};

// The most slices a repair solves for at once: what a genuine set of Pieces pieces can need.
// Parvane cuts a piece into at most 64 slices below 4 GiB a piece and into one slice where the
// share holds whole pieces; other PAR2 tools use some thousand slices for a whole set.
std::int64_t SolveLimit(std::int64_t Pieces)
{
    return std::min<std::int64_t>(par2::MaxInputSlices, std::max<std::int64_t>(4096, Pieces * 64));
}

// How the unknown slices follow from the recovery slices: the exponents of the recovery slices
// used, and for unknown J the factors of their sums (row J of the inverse).
struct TSolution
{
    std::vector<std::uint32_t> Exponents;
    std::vector<std::vector<std::uint16_t>> Rows;
};

// Picks, from the recovery slices at hand in the order of their exponents, ones whose rows are
// independent until every unknown is determined, and inverts them (Gauss-Jordan: each row
// taken is reduced by the rows before and clears its column from them). A recovery slice that
// adds nothing is passed over, so a choice that is singular together does not end the repair.
// Nothing when too few are independent; Stopped when Stop said so (asked every few rows).
std::optional<TSolution> Solve(const std::vector<std::int32_t>& Unknown,
                               const std::map<std::uint32_t, par2::TRecoverySliceAt>& Available,
                               const std::function<bool()>& Stop, bool& Stopped)
{
    const std::size_t N = Unknown.size();
    TSolution Solution;
    if (N == 0)
        return Solution;
    std::vector<std::uint16_t> Constants(N);
    for (std::size_t J = 0; J < N; ++J)
        Constants[J] = gf::InputConstant(Unknown[J]);
    // Row K: the unknowns' factors in its first N words, which of the recovery slices taken
    // make it up in the next N.
    TMatrix Rows(N, 2 * N);
    TMatrix Scratch(1, 2 * N);
    std::vector<std::size_t> PivotOf; // the column each row taken clears
    std::vector<std::size_t> RowOfColumn(N, N);
    const std::size_t Width = 4 * N;
    std::size_t Since = 0;
    const auto Stopping = [&] {
        if (++Since < 64)
            return false;
        Since = 0;
        Stopped = Stop && Stop();
        return Stopped;
    };
    for (const auto& [Exponent, At] : Available) {
        if (PivotOf.size() == N)
            break;
        const std::size_t K = PivotOf.size();
        unsigned char* Row = Rows.Row(K);
        std::memset(Row, 0, Rows.Stride());
        for (std::size_t J = 0; J < N; ++J)
            Rows.Set(K, J, gf::Power(Constants[J], Exponent));
        Rows.Set(K, N + K, 1);
        for (std::size_t B = 0; B < K; ++B) {
            if (Stopping())
                return std::nullopt;
            if (const std::uint16_t Factor = Rows.At(K, PivotOf[B]))
                gf::MultiplyAdd(Row, Rows.Row(B), Factor, Width);
        }
        std::size_t Pivot = 0;
        while (Pivot < N && Rows.At(K, Pivot) == 0)
            ++Pivot;
        if (Pivot == N)
            continue; // nothing new in this recovery slice
        std::memset(Scratch.Row(0), 0, Scratch.Stride());
        gf::MultiplyAdd(Scratch.Row(0), Row, gf::Divide(1, Rows.At(K, Pivot)), Width);
        std::memcpy(Row, Scratch.Row(0), Width);
        for (std::size_t B = 0; B < K; ++B) {
            if (Stopping())
                return std::nullopt;
            if (const std::uint16_t Factor = Rows.At(B, Pivot))
                gf::MultiplyAdd(Rows.Row(B), Row, Factor, Width);
        }
        PivotOf.push_back(Pivot);
        RowOfColumn[Pivot] = K;
        Solution.Exponents.push_back(Exponent);
    }
    if (PivotOf.size() < N)
        return std::nullopt;
    Solution.Rows.resize(N);
    for (std::size_t J = 0; J < N; ++J) {
        Solution.Rows[J].resize(N);
        for (std::size_t R = 0; R < N; ++R)
            Solution.Rows[J][R] = Rows.At(RowOfColumn[J], N + R);
    }
    return Solution;
}

// What a repair of the set does: the pieces it rebuilds, the unknown slices (theirs and those
// of every file the recovery data is not used for), and how they follow from the recovery
// slices; or why it refuses.
struct TRepairPlan
{
    std::vector<std::size_t> Targets; // files, in the main packet's order
    std::vector<std::int32_t> Unknown;
    std::optional<TSolution> Solution;
    std::optional<TMessage> Refusal;
    bool Stopped = false;
    // The refusal, if any, is the recovery slices' verdict: more of them could change it.
    bool BySlices = false;
};

// Whether the recovery slices Available determine the unknown slices of a set of Pieces pieces,
// as a repair decides it: nothing where they do (Solution then says how), else why not.
std::optional<TMessage> SlicesVerdict(const std::vector<std::int32_t>& Unknown,
                                      const std::map<std::uint32_t, par2::TRecoverySliceAt>& Available,
                                      std::int64_t Pieces, const std::function<bool()>& Stop,
                                      bool& Stopped, std::optional<TSolution>& Solution)
{
    const auto Count = static_cast<std::int64_t>(Unknown.size());
    const auto Held = static_cast<std::int64_t>(Available.size());
    if (Count > Held)
        return NotEnoughRecoveryMessage(Count, Held);
    if (Count > SolveLimit(Pieces))
        return TooManySlicesToSolveMessage(Count, Pieces, SolveLimit(Pieces));
    Solution = Solve(Unknown, Available, Stop, Stopped);
    if (!Solution && !Stopped)
        return NotEnoughRecoveryMessage(Count, Held);
    return std::nullopt;
}

TRepairPlan PlanRepair(const TSet& Set, const TRecoveryEvents& Events)
{
    TRepairPlan Plan;
    for (std::size_t I = 0; I < Set.Files.size(); ++I) {
        const TSet::TFile& File = Set.Files[I];
        if (!File.Used) {
            if (File.State != TPieceState::Good && !Plan.Refusal)
                Plan.Refusal = CannotRebuildPieceMessage(fs::ExtractFileName(File.Path));
            for (std::size_t Slice = 0; Slice < File.Slices->size(); ++Slice)
                Plan.Unknown.push_back(File.FirstSlice + static_cast<std::int32_t>(Slice));
            continue;
        }
        if (File.State != TPieceState::Good)
            Plan.Targets.push_back(I);
        for (std::size_t Slice = 0; Slice < File.Good.size(); ++Slice)
            if (!File.Good[Slice])
                Plan.Unknown.push_back(File.FirstSlice + static_cast<std::int32_t>(Slice));
    }
    std::sort(Plan.Unknown.begin(), Plan.Unknown.end());
    if (Plan.Refusal || Plan.Targets.empty())
        return Plan;
    Plan.Refusal = SlicesVerdict(Plan.Unknown, Set.Data.RecoverySlices,
                                 static_cast<std::int64_t>(Set.ByName.size()), Events.Stop, Plan.Stopped,
                                 Plan.Solution);
    Plan.BySlices = Plan.Refusal.has_value();
    return Plan;
}

// A volume of the set's recovery data that is not whole here, and the exponents of its recovery
// slices that are not at hand.
struct TVolumeWanted
{
    std::string Path;
    std::vector<std::uint32_t> Exponents;
};

// First and count of a volume of the set SetName by its name SetName.volA+B.par2, and the
// digits of both as written; nothing for another name or numbers out of range.
std::optional<std::pair<std::uint32_t, std::uint32_t>> VolumeRange(const std::string& Path,
                                                                   const std::string& SetName,
                                                                   std::string& FirstDigits,
                                                                   std::string& CountDigits)
{
    const std::string Prefix = SetName + ".vol";
    if (!Path.starts_with(Prefix) || !Path.ends_with(par2::Par2Extension))
        return std::nullopt;
    const std::string Tag =
        Path.substr(Prefix.size(), Path.size() - Prefix.size() - std::strlen(par2::Par2Extension));
    const std::size_t Plus = Tag.find('+');
    if (Plus == std::string::npos)
        return std::nullopt;
    FirstDigits = Tag.substr(0, Plus);
    CountDigits = Tag.substr(Plus + 1);
    const auto Number = [](const std::string& Digits) -> std::optional<std::uint32_t> {
        if (Digits.empty() || Digits.size() > 9 ||
            !std::all_of(Digits.begin(), Digits.end(), [](char C) { return C >= '0' && C <= '9'; }))
            return std::nullopt;
        return static_cast<std::uint32_t>(std::stoul(Digits));
    };
    const auto First = Number(FirstDigits);
    const auto Count = Number(CountDigits);
    if (!First || !Count || *Count == 0 || *First + *Count > MaxRecoverySlices)
        return std::nullopt;
    return std::pair{*First, *Count};
}

// The volumes the set's .par2 files name that are not whole here: those beside the index with
// a slice that did not read intact, and, where their names follow the layout a split writes
// (par2::VolumeLayout), those it leaves out between them, named in the same digits.
std::vector<TVolumeWanted> VolumesNotWhole(const TSet& Set)
{
    std::vector<TVolumeWanted> Wanted;
    std::map<std::uint32_t, std::uint32_t> Seen; // first, count
    std::uint32_t End = 0;
    std::uint32_t Most = 0;
    std::string FirstDigits;
    std::string CountDigits;
    std::size_t FirstWidth = 0;
    std::size_t CountWidth = 0;
    const auto Missing = [&](std::uint32_t First, std::uint32_t Count) {
        std::vector<std::uint32_t> Exponents;
        for (std::uint32_t E = First; E < First + Count; ++E)
            if (Set.Data.RecoverySlices.count(E) == 0)
                Exponents.push_back(E);
        return Exponents;
    };
    for (const std::string& Path : Set.Par2Files) {
        const auto Range = VolumeRange(Path, Set.Name, FirstDigits, CountDigits);
        if (!Range)
            continue;
        if (Seen.empty()) {
            FirstWidth = FirstDigits.size();
            CountWidth = CountDigits.size();
        }
        Seen.emplace(Range->first, Range->second);
        End = std::max(End, Range->first + Range->second);
        Most = std::max(Most, Range->second);
        if (std::vector<std::uint32_t> Exponents = Missing(Range->first, Range->second);
            !Exponents.empty())
            Wanted.push_back({Path, std::move(Exponents)});
    }
    if (Seen.empty())
        return Wanted;
    const std::vector<par2::TVolume> Layout = par2::VolumeLayout(Set.Name, End, Most);
    const bool Follows = std::all_of(Seen.begin(), Seen.end(), [&](const auto& Volume) {
        return std::any_of(Layout.begin(), Layout.end(), [&](const par2::TVolume& Laid) {
            return Laid.First == Volume.first && Laid.Count == Volume.second;
        });
    });
    if (!Follows)
        return Wanted;
    const auto Digits = [](std::uint32_t Number, std::size_t Width) {
        std::string Text = std::to_string(Number);
        return std::string(Text.size() < Width ? Width - Text.size() : 0, '0') + Text;
    };
    for (const par2::TVolume& Laid : Layout)
        if (std::vector<std::uint32_t> Exponents = Missing(Laid.First, Laid.Count);
            Seen.count(Laid.First) == 0 && !Exponents.empty())
            Wanted.push_back({Set.Name + ".vol" + Digits(Laid.First, FirstWidth) + "+" +
                                  Digits(Laid.Count, CountWidth) + par2::Par2Extension,
                              std::move(Exponents)});
    std::sort(Wanted.begin(), Wanted.end(),
              [](const TVolumeWanted& A, const TVolumeWanted& B) { return A.Exponents < B.Exponents; });
    return Wanted;
}

// Which of the volumes not whole here would make the repair that Plan refuses possible, any
// Enough of them: the fewest for which every choice of that many passes the repair's own
// verdict, where the choices are few enough to try each; else the fewest in order, largest
// first, that pass together. Stopped when Stop said so.
void FindVolumesWanted(const TSet& Set, const TRepairPlan& Plan, const std::function<bool()>& Stop,
                       bool& Stopped, TRecoveryStatus& Status)
{
    if (!Plan.BySlices)
        return;
    std::vector<TVolumeWanted> Volumes = VolumesNotWhole(Set);
    const auto Pieces = static_cast<std::int64_t>(Set.ByName.size());
    const auto Passes = [&](const std::vector<std::size_t>& Chosen) {
        std::map<std::uint32_t, par2::TRecoverySliceAt> Available = Set.Data.RecoverySlices;
        for (const std::size_t V : Chosen)
            for (const std::uint32_t E : Volumes[V].Exponents)
                Available.emplace(E, par2::TRecoverySliceAt{Volumes[V].Path, 0});
        std::optional<TSolution> Solution;
        return !SlicesVerdict(Plan.Unknown, Available, Pieces, Stop, Stopped, Solution) && !Stopped;
    };
    std::vector<std::size_t> All(Volumes.size());
    for (std::size_t V = 0; V < All.size(); ++V)
        All[V] = V;
    if (Volumes.empty() || !Passes(All))
        return;
    // A choice is tried with one inversion of as many rows as unknowns: the budget bounds that
    // work, so that a verify of a large set does not try choices for minutes.
    const double Unknowns = static_cast<double>(Plan.Unknown.size());
    const double Tries = std::max(1.0, std::min(256.0, 2.0e9 / (Unknowns * Unknowns * Unknowns + 1)));
    for (std::size_t Enough = 1; Enough <= Volumes.size(); ++Enough) {
        double Choices = 1;
        for (std::size_t K = 0; K < Enough; ++K)
            Choices = Choices * static_cast<double>(Volumes.size() - K) / static_cast<double>(K + 1);
        if (Choices > Tries)
            break;
        // Every choice of Enough volumes, in order.
        std::vector<std::size_t> Chosen(All.begin(), All.begin() + static_cast<std::ptrdiff_t>(Enough));
        bool Every = true;
        for (;;) {
            if (!Passes(Chosen)) {
                Every = false;
                break;
            }
            std::size_t K = Enough;
            while (K > 0 && Chosen[K - 1] == Volumes.size() - Enough + K - 1)
                --K;
            if (K == 0)
                break;
            ++Chosen[K - 1];
            for (std::size_t J = K; J < Enough; ++J)
                Chosen[J] = Chosen[J - 1] + 1;
        }
        if (Stopped)
            return;
        if (Every) {
            for (const TVolumeWanted& Volume : Volumes)
                Status.VolumesWanted.push_back(Volume.Path);
            Status.VolumesEnough = Enough;
            return;
        }
    }
    std::vector<std::size_t> BySize = All;
    std::stable_sort(BySize.begin(), BySize.end(), [&](std::size_t A, std::size_t B) {
        return Volumes[A].Exponents.size() > Volumes[B].Exponents.size();
    });
    std::vector<std::size_t> Chosen;
    for (const std::size_t V : BySize) {
        Chosen.push_back(V);
        if (Passes(Chosen))
            break;
        if (Stopped)
            return;
    }
    std::sort(Chosen.begin(), Chosen.end());
    for (const std::size_t V : Chosen)
        Status.VolumesWanted.push_back(Volumes[V].Path);
    Status.VolumesEnough = Chosen.size();
}

TRecoveryStatus StatusOf(const TSet& Set, const TRepairPlan& Plan)
{
    TRecoveryStatus Status;
    Status.RecoveryFile = Set.Par2Files.front();
    for (std::size_t I : Set.ByName) {
        const TSet::TFile& File = Set.Files[I];
        Status.Pieces.push_back({File.Path, File.State});
    }
    for (const TSet::TFile& File : Set.Files)
        if (!File.Used && File.State != TPieceState::Good)
            Status.Pieces.push_back({File.Path, File.State});
    Status.MissingSlices = static_cast<std::int64_t>(Plan.Unknown.size());
    Status.RecoverySlices = static_cast<std::int64_t>(Set.Data.RecoverySlices.size());
    Status.NotUsed = Set.NotUsed;
    Status.Refusal = Plan.Refusal;
    return Status;
}

// Runs Operation with the allocator's failure as the engine's message.
template <typename TOperation> auto WithMemoryMessage(TOperation Operation)
{
    try {
        return Operation();
    } catch (const std::bad_alloc&) {
        throw EFileError(TMessage(RecoveryOutOfMemoryText));
    } catch (const std::length_error&) {
        throw EFileError(TMessage(RecoveryOutOfMemoryText));
    }
}

// A piece being rebuilt: its new file, written where nobody sees it until every piece has
// checked, and its slices' digests, each worked a band after the other as the bytes go out.
struct TRebuilt
{
    std::size_t File = 0;
    fs::File Output;
    // The damaged piece it replaces, whose good slices are read through the new file's hold on
    // it (nothing else may open it now); closed where it was missing.
    fs::File Old;
    std::vector<hash::TMd5Stream> Hashes; // per slice
    std::vector<std::uint32_t> Crcs;
};

std::vector<std::string> Repair(const std::string& SetFile, const TRecoveryEvents& Events,
                                std::int64_t Budget, TRebuiltPieces* Into)
{
    TSet Set = LoadSet(SetFile);
    if (!ScanSet(Set, Events))
        return {};
    const TRepairPlan Plan = PlanRepair(Set, Events);
    if (Plan.Stopped)
        return {};
    if (Plan.Targets.empty())
        return {};
    if (Plan.Refusal)
        throw EFileError(*Plan.Refusal);

    const std::int64_t SliceSize = Set.Data.SliceSize;
    const auto Size = static_cast<std::size_t>(SliceSize);
    const std::vector<std::uint32_t>& Exponents = Plan.Solution->Exponents;
    const std::size_t N = Plan.Unknown.size();
    // Only the unknowns of the pieces rebuilt are worked out: unknown J is slice Slice of the
    // rebuilt piece Piece.
    struct TWanted
    {
        std::size_t Row;
        std::size_t Piece;
        std::size_t Slice;
    };
    std::vector<TWanted> Wanted;
    for (std::size_t J = 0; J < N; ++J)
        for (std::size_t T = 0; T < Plan.Targets.size(); ++T) {
            const TSet::TFile& File = Set.Files[Plan.Targets[T]];
            if (Plan.Unknown[J] >= File.FirstSlice &&
                Plan.Unknown[J] < File.FirstSlice + static_cast<std::int32_t>(File.Good.size()))
                Wanted.push_back({J, T, static_cast<std::size_t>(Plan.Unknown[J] - File.FirstSlice)});
        }

    // The sums of the recovery slices used and the slices being worked out share the budget: the
    // same band of each, as wide as fits, the bands of a slice of one width.
    const std::int64_t Widest = Budget / static_cast<std::int64_t>(N + 1) / Alignment * Alignment;
    if (Widest < std::min(SliceSize, MinBand))
        throw EFileError(RepairOutOfMemoryMessage(BudgetText(Budget)));
    const std::size_t Band =
        Widest >= SliceSize ? Size
                            : static_cast<std::size_t>(
                                  RoundUp(CeilDiv(SliceSize, CeilDiv(SliceSize, Widest)), Alignment));

    std::vector<TAlignedBuffer> Sums;
    for (std::size_t Row = 0; Row < N; ++Row)
        Sums.emplace_back(Band);
    // The slices worked out go a chunk of a few at a time, together no larger than a band, so
    // that their digests share the vector lanes.
    const std::size_t Group = std::max<std::size_t>(1, std::min<std::size_t>(Wanted.size(), 16));
    const std::size_t TargetChunk =
        std::max<std::size_t>(static_cast<std::size_t>(Alignment),
                              std::min(BlockBytes, Band / Group / static_cast<std::size_t>(Alignment) *
                                                       static_cast<std::size_t>(Alignment)));
    std::vector<TAlignedBuffer> Targets;
    for (std::size_t W = 0; W < Group; ++W)
        Targets.emplace_back(TargetChunk);
    // Every worker reads its own share of the band's bytes, a chunk at a time; the chunks of all
    // together take some MiB, however many processors there are.
    TWorkerPool Workers;
    const unsigned Parts = std::max(1u, Workers.Threads());
    const std::size_t ReadChunk =
        std::min({Band, BlockBytes / 2,
                  std::max<std::size_t>(64 << 10, (std::size_t{8} << 20) / Parts /
                                                      static_cast<std::size_t>(Alignment) *
                                                      static_cast<std::size_t>(Alignment))});
    std::vector<TAlignedBuffer> Reading;
    for (unsigned Part = 0; Part < Parts; ++Part)
        Reading.emplace_back(ReadChunk + static_cast<std::size_t>(Alignment));
    TAlignedBuffer Zeros(std::min<std::size_t>(Band, BlockBytes));
    std::memset(Zeros.Data(), 0, std::min<std::size_t>(Band, BlockBytes));
    std::vector<TRebuilt> Rebuilt;
    std::map<std::size_t, std::size_t> RebuiltOf; // file, its place in Rebuilt
    for (const std::size_t I : Plan.Targets) {
        const std::size_t Slices = Set.Files[I].Good.size();
        RebuiltOf[I] = Rebuilt.size();
        // Into the joined file's folder where the set's is not to be written; the damaged piece
        // is then read as it lies.
        fs::File Output = Into ? fs::File::CreateScratch(Into->Folder())
                               : fs::File::Create(Set.Files[I].Path);
        fs::File Old = Into ? fs::File() : Output.Replaced();
        Rebuilt.push_back({I, std::move(Output), std::move(Old), std::vector<hash::TMd5Stream>(Slices),
                           std::vector<std::uint32_t>(Slices, 0)});
    }
    const auto AddZeros = [&](TRebuilt& Piece, std::size_t Slice, std::size_t Count) {
        for (std::size_t Left = Count; Left > 0;) {
            const std::size_t Step = std::min(Left, BlockBytes);
            hash::Md5Add(Piece.Hashes[Slice], Zeros.Data(), Step);
            Piece.Crcs[Slice] = par2::Crc32(Piece.Crcs[Slice], Zeros.Data(), Step);
            Left -= Step;
        }
    };
    // The piece a slice at hand is read from: the damaged piece through the new file's hold on
    // it, else the piece as it lies.
    const auto OpenInput = [&](std::size_t I, fs::File& Opened) -> const fs::File& {
        const auto Kept = RebuiltOf.find(I);
        if (Kept != RebuiltOf.end() && Rebuilt[Kept->second].Old.IsOpen())
            return Rebuilt[Kept->second].Old;
        Opened = fs::File::OpenRead(Set.Files[I].Path);
        return Opened;
    };
    const auto HasGood = [](const TSet::TFile& File) {
        return File.Used && File.State != TPieceState::Missing &&
               std::any_of(File.Good.begin(), File.Good.end(), [](bool G) { return G; });
    };
    const auto Pieces = static_cast<std::int32_t>(Set.ByName.size());
    // The recovery slices used, by the file that holds them.
    std::vector<std::vector<std::size_t>> RowsByFile;
    {
        std::map<std::string, std::size_t> FileOf;
        for (std::size_t Row = 0; Row < N; ++Row) {
            const std::string& Path = Set.Data.RecoverySlices.at(Exponents[Row]).Path;
            const auto [It, New] = FileOf.emplace(Path, RowsByFile.size());
            if (New)
                RowsByFile.emplace_back();
            RowsByFile[It->second].push_back(Row);
        }
    }
    const auto Readers =
        static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(Parts, RowsByFile.size())));
    std::atomic<std::int64_t> Read{0};
    std::atomic<bool> Quit{false};

    for (std::size_t From = 0; From < Size; From += Band) {
        const std::size_t Bytes = std::min(Band, Size - From);
        // Each recovery slice less what the slices at hand put into it leaves what the missing
        // ones put in.
        // A .par2 file is opened by one worker at a time: each reads the rows of a few files.
        Workers.Run(Readers, [&](unsigned Part) {
            for (std::size_t Holder = Part; Holder < RowsByFile.size(); Holder += Readers) {
                const fs::File Input = fs::File::OpenRead(
                    Set.Data.RecoverySlices.at(Exponents[RowsByFile[Holder].front()]).Path);
                for (const std::size_t Row : RowsByFile[Holder]) {
                    const par2::TRecoverySliceAt& At = Set.Data.RecoverySlices.at(Exponents[Row]);
                    if (ReadFully(Input, Sums[Row].Data(), Bytes,
                                  At.Offset + static_cast<std::int64_t>(From)) < Bytes)
                        throw EFileError(DamagedRecoveryDataMessage(At.Path));
                }
            }
        });
        // The band's bytes are shared out among the workers, a run of whole 64-byte lines each:
        // a worker reads its run of every good slice and adds it to its run of every sum, so
        // that the slices are read side by side and no byte of a sum has two writers. The
        // pieces go in order, and the caller hears of each once every worker is past it.
        std::vector<std::atomic<std::int32_t>> Reached(Parts);
        std::int32_t Told = 0;
        const auto TellPieces = [&] {
            std::int32_t Behind = Pieces;
            for (const std::atomic<std::int32_t>& Part : Reached)
                Behind = std::min(Behind, Part.load());
            for (; Told < Behind; ++Told)
                if (Events.OnPiece)
                    Events.OnPiece(Told + 1, Pieces,
                                   Set.Files[Set.ByName[static_cast<std::size_t>(Told)]].Path);
        };
        // A piece is opened once, its hold shared by the workers: a few pieces at a time.
        constexpr std::int32_t OpenAtOnce = 64;
        for (std::int32_t FirstPiece = 0; FirstPiece < Pieces; FirstPiece += OpenAtOnce) {
            const std::int32_t LastPiece = std::min(Pieces, FirstPiece + OpenAtOnce);
            std::vector<fs::File> Opened(static_cast<std::size_t>(LastPiece - FirstPiece));
            std::vector<const fs::File*> Inputs(Opened.size(), nullptr);
            for (std::int32_t Number = FirstPiece; Number < LastPiece; ++Number) {
                const std::size_t I = Set.ByName[static_cast<std::size_t>(Number)];
                const auto K = static_cast<std::size_t>(Number - FirstPiece);
                if (HasGood(Set.Files[I]))
                    Inputs[K] = &OpenInput(I, Opened[K]);
            }
            const bool Whole = RunWatched(
                Workers, Parts,
                [&](unsigned Part) {
                    const std::size_t Begin = From + PartBegin(Bytes, Part, Parts, Alignment);
                    const std::size_t Stop = From + PartBegin(Bytes, Part + 1, Parts, Alignment);
                    unsigned char* Buffer = Reading[Part].Data();
                    std::vector<std::uint16_t> Factors(N);
                    for (std::int32_t Number = FirstPiece; Number < LastPiece && !Quit && Begin < Stop;
                         Reached[Part] = ++Number) {
                        const fs::File* Input = Inputs[static_cast<std::size_t>(Number - FirstPiece)];
                        if (!Input)
                            continue;
                        const TSet::TFile& File =
                            Set.Files[Set.ByName[static_cast<std::size_t>(Number)]];
                        for (std::size_t Slice = 0; Slice < File.Good.size() && !Quit; ++Slice) {
                            if (!File.Good[Slice])
                                continue;
                            // The slice's bytes in the run; its padding adds nothing.
                            const std::int64_t Start = static_cast<std::int64_t>(Slice) * SliceSize;
                            const auto Held = static_cast<std::size_t>(
                                std::min(SliceSize, File.Description->Length - Start));
                            const std::size_t End = std::min(Stop, std::max(Held, Begin));
                            if (Begin >= End)
                                continue;
                            const std::uint16_t Constant =
                                gf::InputConstant(File.FirstSlice + static_cast<std::int32_t>(Slice));
                            for (std::size_t Row = 0; Row < N; ++Row)
                                Factors[Row] = gf::Power(Constant, Exponents[Row]);
                            for (std::size_t At = Begin; At < End && !Quit; At += ReadChunk) {
                                const std::size_t Want = std::min(ReadChunk, End - At);
                                const std::size_t Got = ReadFully(*Input, Buffer, Want,
                                                                  Start + static_cast<std::int64_t>(At));
                                // Zeros where the piece shrank since it was checked (the slices'
                                // digests then refuse what is rebuilt), and after an odd last byte.
                                std::memset(Buffer + Got, 0, Want - Got + Want % 2);
                                MultiplyAddEach(Sums, At - From, Buffer, Want + Want % 2, Factors);
                                Read += static_cast<std::int64_t>(Want);
                            }
                        }
                    }
                    Reached[Part] = LastPiece;
                },
                Read, Quit, Events, TellPieces);
            if (!Whole)
                return {};
        }
        TellPieces();
        // The good slices of a damaged piece go into its new file as they are, and into their
        // digests in order.
        for (TRebuilt& Piece : Rebuilt) {
            const TSet::TFile& File = Set.Files[Piece.File];
            if (!HasGood(File))
                continue;
            fs::File Opened;
            const fs::File& Input = OpenInput(Piece.File, Opened);
            unsigned char* Buffer = Reading[0].Data();
            for (std::size_t Slice = 0; Slice < File.Good.size(); ++Slice) {
                if (!File.Good[Slice])
                    continue;
                if (Events.Stop && Events.Stop())
                    return {};
                const std::int64_t Start = static_cast<std::int64_t>(Slice) * SliceSize;
                const auto Held =
                    static_cast<std::size_t>(std::min(SliceSize, File.Description->Length - Start));
                const std::size_t End = std::min(From + Bytes, std::max(Held, From));
                for (std::size_t At = From; At < End; At += ReadChunk) {
                    const std::size_t Want = std::min(ReadChunk, End - At);
                    const std::size_t Got =
                        ReadFully(Input, Buffer, Want, Start + static_cast<std::int64_t>(At));
                    std::memset(Buffer + Got, 0, Want - Got);
                    Piece.Output.Seek(Start + static_cast<std::int64_t>(At));
                    Piece.Output.Write(Buffer, Want);
                    hash::Md5Add(Piece.Hashes[Slice], Buffer, Want);
                    Piece.Crcs[Slice] = par2::Crc32(Piece.Crcs[Slice], Buffer, Want);
                }
                AddZeros(Piece, Slice, From + Bytes - std::max(End, From));
            }
        }
        // The band of each missing slice: the inverse applied to those sums, a chunk of a group
        // of slices at a time, its bytes shared out among the workers.
        std::vector<hash::TMd5Stream*> Streams;
        std::vector<hash::TMd5Input> Inputs;
        for (std::size_t First = 0; First < Wanted.size(); First += Group) {
            const std::size_t Count = std::min(Group, Wanted.size() - First);
            for (std::size_t At = 0; At < Bytes; At += TargetChunk) {
                if (Events.Stop && Events.Stop())
                    return {};
                const std::size_t Step = std::min(TargetChunk, Bytes - At);
                Workers.Run(Parts, [&](unsigned Part) {
                    const std::size_t Begin = PartBegin(Step, Part, Parts, Alignment);
                    const std::size_t To = PartBegin(Step, Part + 1, Parts, Alignment);
                    if (Begin >= To)
                        return;
                    for (std::size_t W = 0; W < Count; ++W) {
                        unsigned char* Target = Targets[W].Data();
                        const std::vector<std::uint16_t>& Inverse =
                            Plan.Solution->Rows[Wanted[First + W].Row];
                        std::memset(Target + Begin, 0, To - Begin);
                        // A chunk of the target stays in the cache while every sum goes into it.
                        for (std::size_t Sub = Begin; Sub < To; Sub += RegionChunk)
                            for (std::size_t Column = 0; Column < N; ++Column)
                                gf::MultiplyAdd(Target + Sub, Sums[Column].Data() + At + Sub,
                                                Inverse[Column], std::min(RegionChunk, To - Sub));
                    }
                });
                Streams.clear();
                Inputs.clear();
                for (std::size_t W = 0; W < Count; ++W) {
                    const TWanted& Slice = Wanted[First + W];
                    TRebuilt& Piece = Rebuilt[Slice.Piece];
                    const std::int64_t Start = static_cast<std::int64_t>(Slice.Slice) * SliceSize;
                    const std::int64_t Held =
                        std::min(SliceSize, Set.Files[Piece.File].Description->Length - Start);
                    const auto Position = static_cast<std::int64_t>(From + At);
                    if (Position < Held) {
                        Piece.Output.Seek(Start + Position);
                        Piece.Output.Write(
                            Targets[W].Data(),
                            std::min<std::size_t>(Step, static_cast<std::size_t>(Held - Position)));
                    }
                    // The padding too: worked out wrong, it shows in the slice's digest.
                    Piece.Crcs[Slice.Slice] =
                        par2::Crc32(Piece.Crcs[Slice.Slice], Targets[W].Data(), Step);
                    Streams.push_back(&Piece.Hashes[Slice.Slice]);
                    Inputs.push_back({Targets[W].Data(), Step});
                }
                hash::Md5Add(Streams.data(), Inputs.data(), Count);
            }
        }
    }
    // Every slice of every rebuilt piece must match its checksums before any piece takes its
    // name; the whole piece is then what the recovery data describes.
    for (TRebuilt& Piece : Rebuilt) {
        const TSet::TFile& File = Set.Files[Piece.File];
        for (std::size_t Slice = 0; Slice < File.Good.size(); ++Slice)
            if (hash::Md5Finish(Piece.Hashes[Slice]) != (*File.Slices)[Slice].Md5 ||
                Piece.Crcs[Slice] != (*File.Slices)[Slice].Crc)
                throw EFileError(RebuildFailedMessage(File.Path));
    }
    std::vector<std::string> Paths;
    for (TRebuilt& Piece : Rebuilt) {
        if (Events.Stop && Events.Stop())
            return Paths;
        const TSet::TFile& File = Set.Files[Piece.File];
        if (Into)
            Into->Add(File.Path, std::move(Piece.Output));
        else
            Piece.Output.Commit();
        if (Events.OnBytes)
            Events.OnBytes(File.Description->Length);
        Paths.push_back(File.Path);
    }
    std::sort(Paths.begin(), Paths.end());
    return Paths;
}

} // namespace

TRecoveryStatus CheckRecoverySet(const std::string& SetFile, const TRecoveryEvents& Events)
{
    return WithMemoryMessage([&] {
        TSet Set = LoadSet(SetFile);
        if (!ScanSet(Set, Events))
            return TRecoveryStatus{};
        const TRepairPlan Plan = PlanRepair(Set, Events);
        if (Plan.Stopped)
            return TRecoveryStatus{};
        TRecoveryStatus Status = StatusOf(Set, Plan);
        bool Stopped = false;
        FindVolumesWanted(Set, Plan, Events.Stop, Stopped, Status);
        return Stopped ? TRecoveryStatus{} : Status;
    });
}

std::vector<std::string> RepairRecoverySet(const std::string& SetFile, const TRecoveryEvents& Events,
                                           std::int64_t Memory, TRebuiltPieces* Into)
{
    const std::int64_t Budget = MemoryBudget(Memory);
    try {
        return Repair(SetFile, Events, Budget, Into);
    } catch (const std::bad_alloc&) {
        throw EFileError(RepairOutOfMemoryMessage(BudgetText(Budget)));
    } catch (const std::length_error&) {
        throw EFileError(RepairOutOfMemoryMessage(BudgetText(Budget)));
    }
}

} // namespace parvane
