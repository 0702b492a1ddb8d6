// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSplitter.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The splitting engine is plain C++ and must not see Qt"
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "Copier.h"
#include "FileLayer.h"
#include "Hasher.h"
#include "JoinScripts.h"
#include "KeptParts.h"
#include "Messages.h"
#include "PieceSet.h"
#include "RecoveryWriter.h"
#include "Resume.h"
#include "SizeTables.h"

namespace fs = parvane::fs;
using parvane::ChangedInputMessage;
using parvane::MissingInputMessage;
using parvane::SameFileMessage;
using parvane::TCopier;
using parvane::TTrailingHasher;

namespace {

// round(Done / Expected * 100) with halves going to the even neighbour, which is what
// nearbyint does under the default rounding mode; never past 100.
std::uint16_t Percent(std::int64_t Done, std::int64_t Expected)
{
    if (Done >= Expected)
        return 100;
    const long double Share = static_cast<long double>(Done) / static_cast<long double>(Expected);
    return static_cast<std::uint16_t>(std::nearbyint(Share * 100.0L));
}

std::uint8_t DecimalDigits(std::int32_t Number)
{
    std::uint8_t Digits = 1;
    for (; Number >= 10; Number /= 10)
        ++Digits;
    return Digits;
}

// The name of the next piece: the last extension (the previous number) replaced.
std::string NextPieceName(const std::string& Name, std::int32_t Number, std::uint8_t Width)
{
    return Name.substr(0, Name.rfind('.')) + PieceExtension(Number, Width);
}

// Opens an input of a join. One that is not there (or is a folder) is a missing piece, which
// a set's recovery data may mend; asked only when the open fails, since the open itself finds
// every input that is there.
fs::File OpenInput(const std::string& Name, fs::TFileFacts& Opened)
{
    try {
        return fs::File::OpenRead(Name, Opened);
    } catch (const fs::EFOpenError&) {
        if (!fs::FileExists(Name))
            throw EPieceError(MissingInputMessage(Name));
        throw;
    }
}

// Hands the bytes a split copies to the recovery data beside the copy.
class TRecoverySink final : public parvane::TCopySink
{
public:
    explicit TRecoverySink(parvane::TRecoveryWriter& Writer) : FWriter(Writer) {}
    void Bytes(const void* Data, std::size_t Count) override { FWriter.AddBytes(Data, Count); }
    void Range(const fs::File& Input, std::int64_t Offset, std::int64_t Count) override
    {
        FWriter.AddRange(Input, Offset, Count);
    }

private:
    parvane::TRecoveryWriter& FWriter;
};

// A checksum file left by an earlier split is wrong once a split without one has overwritten
// its pieces.
void RemoveOldChecksumFile(const std::string& Path, const std::string& Input)
{
    if (fs::IsRegularFile(Path) && !fs::SameFile(Path, Input))
        fs::RemoveFile(Path);
}

// The output being written. It takes its name only through Commit, when it is whole (and, for
// a checked join, checked); however the operation ends otherwise, its bytes stay under a visible
// name that says it is incomplete (File::Keep), which Kept hears, and the file it was to replace
// stays as it was.
class TOutput
{
public:
    // Mark goes with the bytes kept (KeptParts.h).
    TOutput(std::string& Kept, std::string Mark) : FKept(Kept), FMark(std::move(Mark)) {}
    ~TOutput() { Stop(); }
    TOutput(const TOutput&) = delete;
    TOutput& operator=(const TOutput&) = delete;

    void Open(const std::string& Path)
    {
        FFile = fs::File::Create(Path);
        FKeepUpTo = -1;
    }
    // Takes an output opened elsewhere (File::ReopenKept) instead.
    void Adopt(fs::File&& Output)
    {
        FFile = std::move(Output);
        FKeepUpTo = -1;
    }
    fs::File& File() { return FFile; }
    // Only the first Length bytes are worth keeping should it stop: what has been checked.
    void KeepUpTo(std::int64_t Length) { FKeepUpTo = Length; }
    void Commit() { FFile.Commit(); }
    // Keeps nothing: the output goes as if it had never been made.
    void Discard() noexcept { FFile.Close(); }
    // Keeps what the output holds, if it has not taken its name.
    void Stop() noexcept
    {
        if (FFile.IsPending()) {
            try {
                if (FKeepUpTo >= 0 && FFile.IsOpen())
                    FFile.Truncate(FKeepUpTo);
            } catch (const std::exception&) {
                // Kept whole, then: a fragment is still better than nothing.
            }
            FKept = FFile.Keep(FMark);
        }
        FFile.Close();
    }

private:
    std::string& FKept;
    std::string FMark;
    fs::File FFile;
    std::int64_t FKeepUpTo = -1;
};

} // namespace

// Clears the flags as a split, a check or a repair ends, however it ends.
struct TFileSplitter::TEndGuard
{
    TFileSplitter& Owner;
    ~TEndGuard()
    {
        Owner.FWasCancelled = Owner.Cancelled;
        Owner.Cancelled = false;
        Owner.Busy = false;
    }
};

TFileSplitter::TFileSplitter()
    : PieceSize(PieceSizes[0]), BufferSize(524'288), Cancelled(false), Busy(false)
{
}

void TFileSplitter::SetOutputDir(const std::string& Dir)
{
    if (!Dir.empty())
        OutputDir = fs::IncludeTrailingPathDelimiter(Dir);
}

void TFileSplitter::BeginCounting(std::int64_t Total)
{
    FBytesDone = 0;
    FBytesTotal = Total;
    FWasCancelled = false;
}

void TFileSplitter::Split()
{
    Busy = true;
    BeginCounting(0);
    KeptPart.clear();
    if (!fs::FileExists(FileName))
        throw EFileError(MissingInputMessage(FileName));
    if (!fs::IsRegularFile(FileName))
        throw EFileError(parvane::NotSplittableMessage(FileName));

    // Declared first so that it runs last: the piece, the hashing, the buffer and the input are
    // released (in that order, by the destructors below) before the flags are cleared.
    const TEndGuard FlagsGuard{*this};

    TCopier::RequirePositiveBufferSize(BufferSize);
    fs::File Input = fs::File::OpenRead(FileName);
    // An input written to while it is split (grown, shrunk or rewritten in place, also while
    // the system copies it) changes its stamp: its pieces would not join back into either file.
    const fs::TFileStamp InputStamp = Input.Stamp();
    std::optional<TTrailingHasher> Hasher;
    if (WriteChecksums)
        Hasher.emplace();
    // SHA-256 is slower than the copy. The whole file's digest is for the last line of the
    // .sha256 file and for the join instructions. Where the processor hashes the same bytes into
    // two states for about the cost of one, the pieces' hasher takes it too, from the same
    // reads; elsewhere each takes a thread of its own.
    const bool ShaTogether = WriteSha256 && TTrailingHasher::HashesTwoShaAtOnce();
    std::optional<TTrailingHasher> ShaPieces;
    std::optional<TTrailingHasher> ShaWhole;
    if (WriteSha256)
        ShaPieces.emplace(parvane::THash::Sha256, ShaTogether);
    if ((WriteSha256 || WriteJoinScripts) && !ShaTogether)
        ShaWhole.emplace(parvane::THash::Sha256);
    TCopier Copier(BufferSize);
    // SHA-256 hashes slower than the system copies: its threads then take the bytes from the
    // copy's own reads rather than read every byte back once more after the kernel moved it.
    if (ShaPieces || ShaWhole)
        Copier.ThroughBuffer();
    const std::string SetName = fs::ExtractFileName(FileName);
    TOutput Piece(KeptPart, parvane::KeptPartMark(parvane::TKeptBy::Split, SetName));

    const std::int64_t Size = Input.Length();
    FBytesTotal = Size;
    if (PieceSize < 0)
        throw EFileError(parvane::InvalidPieceSizeMessage(PieceSize));
    const std::int64_t PieceCount = CeilDiv(Size, PieceSize);
    if (PieceCount > std::numeric_limits<std::int32_t>::max())
        throw EFileError(parvane::TooManyPiecesMessage(FileName, PieceCount,
                                                       std::numeric_limits<std::int32_t>::max()));
    const auto Count = static_cast<std::int32_t>(PieceCount);
    const std::int64_t Last = Size % PieceSize;

    if (!fs::DirectoryExists(OutputDir))
        OutputDir = fs::ExtractFilePath(FileName);
    const std::uint8_t Width = DecimalDigits(Count);
    std::string PieceName = OutputDir + fs::ExtractFileName(FileName) + PieceExtension(1, Width);

    if (Size <= PieceSize)
        throw EFileError(parvane::SmallerThanPieceMessage(FileName));
    // Join instructions that cannot name the set are refused before any piece is made.
    if (WriteJoinScripts)
        parvane::RequireCmdQuotableNames(SetName, {});

    fs::RemoveAbandonedTemporaries(OutputDir);
    // An earlier split's checksum file stays until this split is complete: remains of a split
    // that stops refuse to join against it. Where there is none, the mark stands in its place,
    // with or without a checksum file to come.
    const std::string ChecksumPath = ChecksumFileFor(OutputDir, FileName);
    std::vector<TChecksumEntry> Checksums;
    const std::string Sha256Path = ChecksumFileFor(OutputDir, FileName, Sha256);
    std::vector<TChecksumEntry> Sha256Sums;
    // Only a set that an earlier split left unfinished is gone on with: asked before this split
    // puts its own mark there.
    const bool Resuming = Resume && parvane::SplitLeftUnfinished(ChecksumPath);
    TUnfinishedSetMark Unfinished(ChecksumPath);
    const auto InputChanged = [&] {
        return Input.Length() != Size || Input.Stamp() != InputStamp || !Input.IsStillAt(FileName);
    };

    // The recovery data accumulates as the pieces are written.
    RecoveryPlan = parvane::PlanRecovery(FileName, Size, PieceSize, {RecoveryPercent, RecoveryPieces});
    std::optional<parvane::TRecoveryWriter> Recovery;
    bool DigestsFromRecovery = false;
    if (RecoveryPlan.RecoverySlices > 0) {
        std::vector<std::string> Names;
        std::vector<std::int64_t> Lengths;
        std::string Name = PieceName;
        for (std::int32_t Number = 1; Number <= Count; ++Number) {
            Names.push_back(fs::ExtractFileName(Name));
            Lengths.push_back(Number == Count && Last != 0 ? Last : PieceSize);
            Name = NextPieceName(Name, Number + 1, Width);
        }
        // The recovery data's parts read every piece from the input anyway: they take the
        // checksum file's digests from those reads, and the input is not read back once more
        // for them.
        DigestsFromRecovery = Hasher.has_value();
        Recovery.emplace(RecoveryPlan, Names, Lengths, PieceSize, Input, RecoveryMemory,
                         DigestsFromRecovery);
        if (DigestsFromRecovery)
            Hasher.reset();
    }
    std::optional<TRecoverySink> RecoverySink;
    if (Recovery)
        RecoverySink.emplace(*Recovery);
    Copier.Beside(Hasher ? &*Hasher : nullptr, RecoverySink ? &*RecoverySink : nullptr,
                  ShaPieces ? &*ShaPieces : nullptr, ShaWhole ? &*ShaWhole : nullptr);
    if (ShaWhole)
        ShaWhole->Start(Input);
    std::vector<std::string> PieceNames;
    // A piece that a resumed split keeps is not copied, but all that hears the copy hears its
    // bytes, read back from the input, in the steps a copy would take.
    const auto HearKeptPiece = [&](std::int64_t PieceStart, std::int64_t Expected) {
        parvane::TCopySink* const Sinks[] = {Hasher ? &*Hasher : nullptr,
                                             RecoverySink ? &*RecoverySink : nullptr,
                                             ShaPieces ? &*ShaPieces : nullptr,
                                             ShaWhole ? &*ShaWhole : nullptr};
        std::int64_t Done = 0;
        while (Done < Expected && !Cancelled) {
            const std::int64_t Step = std::min<std::int64_t>(Expected - Done, BufferSize);
            for (parvane::TCopySink* Sink : Sinks)
                if (Sink)
                    Sink->Range(Input, PieceStart + Done, Step);
            Done += Step;
            FBytesDone = PieceStart + Done;
            if (OnProgress)
                OnProgress(*this, Percent(Done, Expected));
        }
        return Done;
    };

    for (std::int32_t Number = 1; Number <= Count; ++Number) {
        if (OnPiece)
            OnPiece(*this, Number, Count, PieceName);
        if (fs::SameFile(PieceName, FileName))
            throw EFileError(SameFileMessage(PieceName, FileName));

        const std::int64_t PieceStart = (Number - 1) * PieceSize;
        const std::int64_t Expected = Number == Count && Last != 0 ? Last : PieceSize;
        // A whole piece that the stopped split left stays only when its bytes are the input's.
        bool KeptWhole = false;
        if (Resuming) {
            const parvane::TChecked Checked =
                parvane::ComparePiece(Input, PieceStart, Expected, PieceName,
                                      static_cast<std::size_t>(BufferSize), [&](std::int64_t Done) {
                                          FBytesDone = PieceStart + Done;
                                          if (OnProgress)
                                              OnProgress(*this, Percent(Done, Expected));
                                          return !Cancelled;
                                      });
            if (Checked == parvane::TChecked::Stopped)
                return;
            KeptWhole = Checked == parvane::TChecked::Same;
            // The copy reads the input from where it stands.
            Input.Seek(PieceStart);
        }
        if (!KeptWhole) {
            Piece.Open(PieceName);
            Copier.From(Input, PieceStart);
            Copier.To(Piece.File(), 0);
        }
        if (Hasher)
            Hasher->Start(Input);
        if (ShaPieces)
            ShaPieces->Start(Input);
        if (Recovery)
            Recovery->BeginPiece(Number - 1);
        std::int64_t Written = 0;
        if (KeptWhole) {
            Written = HearKeptPiece(PieceStart, Expected);
        } else {
            Copier.Clone(Expected, Number == Count);
            Written = Copier
                          .Copy(Expected,
                                [&](std::int64_t, std::int64_t Done) {
                                    FBytesDone = PieceStart + Done;
                                    if (OnProgress)
                                        OnProgress(*this, Percent(Done, Expected));
                                    return !Cancelled;
                                })
                          .Done;
        }
        // The piece being written when the stop was heard keeps its bytes under its name and
        // ".part", even when they are all there: a split that stops leaves no set that looks
        // complete.
        if (Cancelled) {
            if (!KeptWhole)
                Piece.Stop();
            return;
        }
        const std::string Digest = Hasher ? Hasher->Finish() : std::string();
        const std::string ShaDigest = ShaPieces ? ShaPieces->Finish() : std::string();
        // An input that grew, shrank, was replaced or holds less than it claims would make
        // pieces that do not join back into it.
        if (Written < Expected || InputChanged())
            throw EFileError(ChangedInputMessage(FileName, "split"));
        if (Recovery)
            Recovery->EndPiece();
        if (!KeptWhole)
            Piece.Commit();
        // From here on only a split that completes takes the mark away.
        Unfinished.Hold();
        Checksums.push_back({Digest, fs::ExtractFileName(PieceName)});
        PieceNames.push_back(fs::ExtractFileName(PieceName));
        if (ShaPieces)
            Sha256Sums.push_back({ShaDigest, fs::ExtractFileName(PieceName)});

        // The name after the last piece would never be used.
        if (Number < Count)
            PieceName = NextPieceName(PieceName, Number + 1, Width);
    }
    RemoveFiles(parvane::StaleRecoveryFiles(OutputDir, FileName));
    if (Recovery) {
        const std::string Index = parvane::RecoveryFileFor(OutputDir, FileName);
        if (!Recovery->Write(
                Index.substr(0, Index.size() - std::strlen(parvane::RecoveryExtension)),
                [this] { return Cancelled; }, KeptPart))
            return;
        // The recovery data read the input once more.
        if (InputChanged())
            throw EFileError(ChangedInputMessage(FileName, "split"));
        if (DigestsFromRecovery) {
            const std::vector<std::string> Digests = Recovery->PieceDigests();
            if (Digests.size() != Checksums.size())
                throw std::logic_error("the recovery data's writer lost count of the pieces");
            for (std::size_t I = 0; I < Digests.size(); ++I) {
                if (Digests[I].empty())
                    throw std::logic_error("the recovery data's writer missed a piece's digest");
                Checksums[I].Digest = Digests[I];
            }
        }
    }
    const std::string WholeSha = ShaWhole      ? ShaWhole->Finish()
                                 : ShaTogether ? ShaPieces->WholeDigest()
                                               : std::string();
    if (WriteJoinScripts)
        parvane::WriteJoinScripts(OutputDir, SetName, PieceNames, WholeSha);
    if (WriteSha256) {
        Sha256Sums.push_back({WholeSha, fs::ExtractFileName(FileName)});
        WriteChecksumFile(Sha256Path, Sha256Sums);
    } else
        RemoveOldChecksumFile(Sha256Path, FileName);
    // The set is whole only now, with all that the split writes: the mark gives way last.
    if (WriteChecksums) {
        WriteChecksumFile(ChecksumPath, Checksums);
        Unfinished.Done();
    } else {
        Unfinished.Remove();
        RemoveOldChecksumFile(ChecksumPath, FileName);
    }
    // The set is whole: the pieces an earlier split of it kept when it stopped are no use now.
    parvane::RemoveOwnKeptParts(OutputDir, parvane::TKeptBy::Split, SetName);
}

namespace {

// Runs a check or a repair with the operation's events, counts and flags.
template <typename TRun> auto RunOnSet(TFileSplitter& Owner, std::int64_t& Done, const TRun& Run)
{
    struct TPiece
    {
        std::int64_t Start = 0;
        std::int64_t Length = 1;
    };
    auto Piece = std::make_shared<TPiece>();
    parvane::TRecoveryEvents Events;
    Events.OnPiece = [&Owner, &Done, Piece](std::int32_t Number, std::int32_t Count,
                                            const std::string& Path) {
        Piece->Start = Done;
        Piece->Length = std::max<std::int64_t>(fs::FileLength(Path), 1);
        if (Owner.OnPiece)
            Owner.OnPiece(Owner, Number, Count, Path);
    };
    Events.OnBytes = [&Owner, &Done, Piece](std::int64_t Bytes) {
        Done += Bytes;
        if (Owner.OnProgress)
            Owner.OnProgress(Owner, Percent(Done - Piece->Start, Piece->Length));
    };
    Events.Stop = [&Owner] { return Owner.Cancelled; };
    return Run(Events);
}

} // namespace

parvane::TRecoveryStatus TFileSplitter::CheckRecovery(const std::string& SetFile)
{
    Busy = true;
    BeginCounting(0);
    KeptPart.clear();
    const TEndGuard FlagsGuard{*this};
    return RunOnSet(*this, FBytesDone, [&](const parvane::TRecoveryEvents& Events) {
        return parvane::CheckRecoverySet(SetFile, Events);
    });
}

std::vector<std::string> TFileSplitter::Repair(const std::string& SetFile)
{
    Busy = true;
    BeginCounting(0);
    KeptPart.clear();
    const TEndGuard FlagsGuard{*this};
    return RunOnSet(*this, FBytesDone, [&](const parvane::TRecoveryEvents& Events) {
        return parvane::RepairRecoverySet(SetFile, Events, RecoveryMemory, RebuildInto.get());
    });
}

void TFileSplitter::Join(const std::string& OutputFile, const std::vector<std::string>& Files)
{
    Busy = true;
    // A piece that Repair rebuilt outside the set is read from its scratch file.
    const auto RebuiltPiece = [&](const std::string& Name) -> const fs::File* {
        return RebuildInto ? RebuildInto->Find(Name) : nullptr;
    };
    // One look at each input by its name, its caller's where it gave them, serves the count,
    // the refusal of the output as an input and the set's check.
    std::optional<TJoinCheck> Checked = std::exchange(JoinCheck, std::nullopt);
    // A check of another list is no check of this one.
    if (Checked && Checked->Facts.size() != Files.size())
        Checked.reset();
    std::vector<fs::TFileFacts> Facts;
    Facts.reserve(Files.size());
    std::int64_t Total = 0;
    for (std::size_t Index = 0; Index < Files.size(); ++Index) {
        const std::string& Name = Files[Index];
        const fs::File* Rebuilt = RebuiltPiece(Name);
        Facts.push_back(Rebuilt   ? Rebuilt->Facts()
                        : Checked ? Checked->Facts[Index]
                                  : fs::FileFacts(Name));
        Total = std::min(std::numeric_limits<std::int64_t>::max() - Total,
                         std::max<std::int64_t>(Facts.back().Length, 0)) +
                Total;
    }
    BeginCounting(Total);
    KeptPart.clear();
    // Declared first so that it runs last, after the buffer and the output are released.
    struct TBusyGuard
    {
        TFileSplitter& Owner;
        ~TBusyGuard()
        {
            Owner.FWasCancelled = Owner.Cancelled;
            Owner.Busy = false;
        }
    } BusyGuard{*this};

    const fs::TFileFacts OutputFacts = fs::FileFacts(OutputFile);
    for (std::size_t Index = 0; Index < Files.size(); ++Index)
        if (fs::SameFile(OutputFile, OutputFacts, Files[Index], Facts[Index]))
            throw EFileError(SameFileMessage(OutputFile, Files[Index]));
    TCopier::RequirePositiveBufferSize(BufferSize);
    // The set's checksum file, when there is one, is read and the list checked against the set
    // before anything is created.
    if (VerifyChecksums && !JoinAsListed)
        if (const auto Problem = Checked
                                     ? Checked->SetProblem
                                     : FindSetProblem(Files, ChecksumFile, Facts,
                                                      [&](const std::string& Name) -> std::int64_t {
                                                          const fs::File* Rebuilt = RebuiltPiece(Name);
                                                          return Rebuilt ? Rebuilt->Length() : -1;
                                                      }))
            throw EFileError(Problem->Message);
    JoinChecks = {};
    // An input is still held while the next one is opened (for its digest), so the same file
    // twice in a row cannot be read; a join as listed says why before anything is created.
    for (std::size_t Index = 1; Index < Files.size(); ++Index)
        if (fs::SameFile(Files[Index], Facts[Index], Files[Index - 1], Facts[Index - 1]))
            throw EFileError(parvane::PieceListedTwiceMessage(Files[Index]));
    const TJoinChecks Checks = !VerifyChecksums             ? TJoinChecks{}
                               : Checked && Checked->Checks ? *Checked->Checks
                                                            : PlanJoinChecks(Files, ChecksumFile);
    // The inputs copied whose checks are not settled yet. A checked input's digest is taken
    // after the next input has been copied, so that the copy does not wait for it.
    struct THeld
    {
        const std::string& Name;
        const std::string& Expected; // its digest in the checksum file; empty when it is not checked
        std::int64_t End;            // where it ends in the output
    };
    const std::string NotChecked;
    std::deque<THeld> Held;
    std::optional<TTrailingHasher> Hasher;
    if (!Checks.ChecksumFile.empty())
        Hasher.emplace(Checks.Hash());

    fs::RemoveAbandonedTemporaries(fs::ExtractFilePath(OutputFile));
    const auto Count = static_cast<std::int32_t>(Files.size());
    // A resumed join writes on in the .part it kept, after the inputs whose bytes check there;
    // nothing is changed while they are checked, and a stop leaves that part as it was.
    parvane::TKeptJoin Kept;
    if (Resume) {
        std::vector<std::int64_t> Lengths;
        Lengths.reserve(Facts.size());
        for (const fs::TFileFacts& Fact : Facts)
            Lengths.push_back(Fact.Regular ? Fact.Length : -1);
        std::int64_t Checking = 1;
        Kept = parvane::CheckKeptJoin(
            OutputFile, Files, Lengths, Checks, static_cast<std::size_t>(BufferSize),
            [&](std::int32_t Index) {
                Checking = std::max<std::int64_t>(Lengths[static_cast<std::size_t>(Index)], 1);
                if (OnPiece)
                    OnPiece(*this, Index + 1, Count, Files[static_cast<std::size_t>(Index)]);
            },
            [&](std::int64_t Done) {
                if (OnProgress)
                    OnProgress(*this, Percent(Done, Checking));
                return !Cancelled;
            });
        if (Kept.Stopped) {
            KeptPart = Kept.Path;
            return;
        }
    }
    const std::string OutputName = fs::ExtractFileName(OutputFile);
    TOutput Output(KeptPart, parvane::KeptPartMark(parvane::TKeptBy::Join, OutputName));
    // A checked join keeps, should it stop, only the inputs that checked: in a resumed one,
    // those the part held already at least.
    const std::int32_t First = Kept.File.IsOpen() ? Kept.Pieces : 0;
    if (Kept.File.IsOpen()) {
        Output.Adopt(std::move(Kept.File));
        if (Hasher)
            Output.KeepUpTo(Kept.Bytes);
        // What the part holds past them is written again.
        Output.File().Truncate(Kept.Bytes);
        Output.File().Seek(Kept.Bytes);
        FBytesDone = Kept.Bytes;
    } else {
        Output.Open(OutputFile);
        if (Hasher)
            Output.KeepUpTo(0);
    }
    const auto SettleOldest = [&] {
        const THeld Oldest = Held.front();
        Held.pop_front();
        if (!Oldest.Expected.empty() && Hasher->TakeDigest() != Oldest.Expected)
            throw EPieceError(parvane::DamagedPieceMessage(fs::ExtractFileName(Oldest.Name),
                                                           fs::ExtractFileName(Checks.ChecksumFile)));
        if (Hasher)
            Output.KeepUpTo(Oldest.End);
    };
    TCopier Copier(BufferSize);
    Copier.To(Output.File(), Kept.Bytes);

    for (std::int32_t Index = First; Index < Count; ++Index) {
        const std::string& Name = Files[static_cast<std::size_t>(Index)];
        if (OnPiece)
            OnPiece(*this, Index + 1, Count, Name);
        const fs::File* Rebuilt = RebuiltPiece(Name);
        std::optional<fs::File> Open;
        fs::TFileFacts Opened;
        try {
            if (Rebuilt)
                Open.emplace(Rebuilt->Duplicate());
            else
                Open.emplace(OpenInput(Name, Opened));
        } catch (const fs::EFOpenError&) {
            // The check before left the open to the join: refused as it would have refused it.
            if (Checked)
                Output.Discard();
            throw;
        }
        fs::File& Input = *Open;
        // A second handle shares the position, which the rebuild left at the end.
        if (Rebuilt)
            Input.Seek(0);
        const std::string& Expected = Hasher ? Checks.Digests[static_cast<std::size_t>(Index)]
                                             : NotChecked;
        const bool Check = !Expected.empty();
        if (Rebuilt)
            Opened = Input.Facts();
        const std::int64_t Length = Opened.Length;
        Copier.From(Input, 0);
        Copier.Beside(Check ? &*Hasher : nullptr);
        if (Check)
            Hasher->Start(Input, Length);
        Copier.Clone(Length, true);

        const std::int64_t Copied = Copier
                                        .Copy(Length,
                                              [&](std::int64_t Got, std::int64_t Done) {
                                                  FBytesDone += Got;
                                                  if (OnProgress)
                                                      OnProgress(*this, Percent(Done, Length));
                                                  return !Cancelled;
                                              })
                                        .Done;
        // The output being written when the stop was heard keeps its bytes under its name and
        // ".part" (a checked join's only as far as they checked).
        if (Cancelled) {
            Output.Stop();
            return;
        }
        // Grown, shrunk, replaced or removed while it was copied.
        if (Copied < Length || (Rebuilt ? Input.Length() != Length : !Input.IsStillAt(Name, Opened)))
            throw EFileError(ChangedInputMessage(Name, "joined"));
        if (Check)
            Hasher->EndPiece();
        Held.push_back({Name, Expected, Copier.OutputAt()});
        // The checked inputs before this one were hashed while it was copied.
        while (Held.size() > 1 || (!Held.empty() && Held.front().Expected.empty()))
            SettleOldest();
    }
    while (!Held.empty())
        SettleOldest();
    Output.Commit();
    JoinChecks = Checks;
    // What an earlier join to this name kept when it stopped is no use now.
    parvane::RemoveOwnKeptParts(fs::ExtractFilePath(OutputFile), parvane::TKeptBy::Join, OutputName);
}
