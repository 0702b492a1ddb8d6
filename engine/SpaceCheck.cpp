// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpaceCheck.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The splitting engine is plain C++ and must not see Qt"
#endif

#include <algorithm>
#include <exception>
#include <limits>
#include <map>
#include <span>
#include <utility>

#include "FileLayer.h"
#include "JoinScripts.h"
#include "PieceNames.h"
#include "PieceSet.h"
#include "RecoveryWriter.h"
#include "Resume.h"
#include "SizeTables.h"

namespace fs = parvane::fs;

namespace parvane {

namespace {

constexpr std::int64_t MaxBytes = std::numeric_limits<std::int64_t>::max();

std::int64_t Plus(std::int64_t A, std::int64_t B)
{
    return A > MaxBytes - B ? MaxBytes : A + B;
}

// What Length bytes of a file take on a file system of Block-sized blocks.
std::int64_t InBlocks(std::int64_t Length, std::int64_t Block)
{
    if (Length <= 0)
        return 0;
    const std::int64_t Blocks = CeilDiv(Length, Block);
    return Blocks > MaxBytes / Block ? MaxBytes : Blocks * Block;
}

// The room an operation takes as it goes: at its fullest, Peak.
class TRoom
{
public:
    explicit TRoom(std::int64_t Block) : FBlock(Block) {}
    void Add(std::int64_t Bytes)
    {
        FNow = Plus(FNow, Bytes);
        FPeak = std::max(FPeak, FNow);
    }
    void AddFile(std::int64_t Length) { Add(InBlocks(Length, FBlock)); }
    // Below the start, even: what goes first makes room for what comes later.
    void Free(std::int64_t Bytes) { FNow -= Bytes; }
    std::int64_t Block() const { return FBlock; }
    std::int64_t Peak() const { return FPeak; }

private:
    std::int64_t FBlock;
    std::int64_t FNow = 0;
    std::int64_t FPeak = 0;
};

// Tries on the file system of Folder what the copier tries: whether a new file there takes the
// first bytes of Input as a clone, and how its clones must be aligned. Alignment stays 0 where
// it cannot tell; any failure counts as no.
class TCloneProbe
{
public:
    explicit TCloneProbe(std::string Folder) : FFolder(std::move(Folder)) {}

    // Whether Input's Length bytes from its start are cloned rather than copied, as
    // TCopier::Clone asks it with the whole input.
    bool Clones(fs::File& Input, std::int64_t Length)
    {
        if (!fs::KernelCopyEnabled() || Length <= 0 || Alignment() == 0)
            return false;
        try {
            return fs::CloneRange(Input, 0, FScratch, 0, std::min(Length, FAlignment));
        } catch (const std::exception&) {
            return false;
        }
    }
    bool Clones(const std::string& Path, std::int64_t Length)
    {
        try {
            fs::File Input = fs::File::OpenRead(Path);
            return Clones(Input, Length);
        } catch (const std::exception&) {
            return false;
        }
    }
    // Whether two files of Folder may share blocks, so that removing one frees less than it
    // takes: taken as yes unless a clone between two new files there fails.
    bool Shares()
    {
        if (Alignment() == 0)
            return true;
        try {
            fs::File Other = fs::File::CreateScratch(FFolder);
            const std::vector<char> Zeros(static_cast<std::size_t>(FAlignment), '\0');
            FScratch.Seek(0);
            FScratch.Write(Zeros.data(), Zeros.size());
            return fs::CloneRange(FScratch, 0, Other, 0, FAlignment);
        } catch (const std::exception&) {
            return true;
        }
    }
    // The alignment of a new file there, which is made on the first ask; 0 when none can be.
    std::int64_t Alignment()
    {
        if (FAlignment == 0 && !FFailed) {
            try {
                FScratch = fs::File::CreateScratch(FFolder);
                FAlignment = std::max<std::int64_t>(fs::CloneAlignment(FScratch), 1);
            } catch (const std::exception&) {
                FFailed = true;
            }
        }
        return FAlignment;
    }

private:
    std::string FFolder;
    fs::File FScratch;
    std::int64_t FAlignment = 0;
    bool FFailed = false;
};

std::uint8_t DecimalDigits(std::int32_t Number)
{
    std::uint8_t Digits = 1;
    for (; Number >= 10; Number /= 10)
        ++Digits;
    return Digits;
}

// The longest a checksum file's line for Name is: the digest, two spaces, the name (escaped,
// at most twice as long, after a backslash) and the end of the line.
std::int64_t ChecksumLine(std::size_t HexDigits, const std::string& Name)
{
    return static_cast<std::int64_t>(HexDigits + 2 * Name.size() + 4);
}

// How many files the recovery data of Plan makes: the index and its volumes, which double in
// slices up to the most one volume holds (an upper bound of that count).
std::int64_t RecoveryFileCount(const TRecoveryPlan& Plan)
{
    std::int64_t Count = 1;
    std::int64_t Slices = Plan.RecoverySlices;
    const std::int64_t Most = std::max<std::int32_t>(Plan.VolumeSlices, 1);
    for (std::int64_t Size = 1; Slices > 0 && Size < Most; Size *= 2, ++Count)
        Slices -= std::min(Size, Slices);
    return Count + CeilDiv(Slices, Most);
}

} // namespace

TSpaceNeed SplitSpaceNeed(const TFileSplitter& Split)
{
    TSpaceNeed Need;
    Need.Folder = fs::DirectoryExists(Split.OutputDir) ? Split.OutputDir
                                                       : fs::ExtractFilePath(Split.FileName);
    const fs::TFolderSpace Space = fs::FolderSpace(Need.Folder);
    Need.Free = Space.Free;
    const std::int64_t Size = fs::IsRegularFile(Split.FileName) ? fs::FileLength(Split.FileName) : -1;
    if (Split.PieceSize <= 0 || Size <= Split.PieceSize ||
        CeilDiv(Size, Split.PieceSize) > std::numeric_limits<std::int32_t>::max())
        return Need;
    const std::int64_t PieceSize = Split.PieceSize;
    const auto Count = static_cast<std::int32_t>(CeilDiv(Size, PieceSize));
    const std::uint8_t Width = DecimalDigits(Count);
    const std::string SetName = fs::ExtractFileName(Split.FileName);

    TRoom Room(Space.Block);
    TCloneProbe Probe(Need.Folder);
    // The copier clones a piece whose start in the input is aligned, all of the last piece and
    // the aligned bytes of any other, and copies the rest.
    const bool Clones = Probe.Clones(Split.FileName, Size);
    const std::int64_t Alignment = Probe.Alignment();
    // A replaced piece goes only once its successor is whole; where blocks may be shared,
    // what it frees is not counted at all.
    const bool Shares = Clones || Probe.Shares();
    std::vector<std::string> Pieces;
    Pieces.reserve(static_cast<std::size_t>(Count));
    for (std::int32_t Number = 1; Number <= Count; ++Number) {
        const std::int64_t Start = std::int64_t(Number - 1) * PieceSize;
        const std::int64_t Length = Number == Count ? Size - Start : PieceSize;
        std::int64_t Copied = Length;
        if (Clones && Start % Alignment == 0)
            Copied = Number == Count ? 0 : Length % Alignment;
        Room.AddFile(Copied);
        Pieces.push_back(SetName + PieceExtension(Number, Width));
        if (!Shares)
            Room.Free(fs::FreedByRemoving(Need.Folder + Pieces.back()));
    }
    if (!Shares)
        for (const std::string& Stale : StaleRecoveryFiles(Need.Folder, Split.FileName))
            Room.Free(fs::FreedByRemoving(Stale));
    if (Split.RecoveryPercent > 0 || Split.RecoveryPieces > 0) {
        const TRecoveryPlan Plan =
            PlanRecovery(Split.FileName, Size, PieceSize, {Split.RecoveryPercent, Split.RecoveryPieces});
        if (Plan.RecoverySlices > 0)
            Room.Add(Plus(Plan.Bytes, RecoveryFileCount(Plan) * Room.Block()));
    }
    if (Split.WriteJoinScripts) {
        const std::string Digest(Sha256.HexDigits, '0');
        Room.AddFile(static_cast<std::int64_t>(ShellJoinScript(SetName, Pieces, Digest).size()));
        try {
            Room.AddFile(static_cast<std::int64_t>(CmdJoinScript(SetName, Pieces, Digest).size()));
        } catch (const std::exception&) {
            // A name a command file cannot hold: the split refuses it before any piece.
        }
    }
    const auto ChecksumFile = [&](const TChecksumKind& Kind, bool WithWhole) {
        std::int64_t Length = WithWhole ? ChecksumLine(Kind.HexDigits, SetName) : 0;
        for (const std::string& Piece : Pieces)
            Length = Plus(Length, ChecksumLine(Kind.HexDigits, Piece));
        Room.AddFile(Length);
    };
    if (Split.WriteSha256)
        ChecksumFile(Sha256, true);
    if (Split.WriteChecksums)
        ChecksumFile(Xxh128, false);
    Need.Needed = Room.Peak();
    return Need;
}

TSpaceNeed JoinSpaceNeed(const std::string& OutputFile, const std::vector<std::string>& Files,
                         const TRebuiltPieces* Rebuilt, bool Resuming)
{
    TSpaceNeed Need;
    Need.Folder = fs::ExtractFilePath(OutputFile);
    const fs::TFolderSpace Space = fs::FolderSpace(Need.Folder);
    Need.Free = Space.Free;
    const std::int64_t Block = Space.Block;

    TCloneProbe Probe(Need.Folder);
    // The copier tries a clone of an input that starts at an aligned place of the output, and
    // after one that fails copies everything that follows. Whether inputs of one file system
    // clone is tried once.
    bool Cloning = fs::KernelCopyEnabled();
    std::map<std::uint64_t, bool> ClonesFrom;
    std::int64_t At = 0;
    std::int64_t Run = 0;      // the bytes copied since the last clone
    std::int64_t RunStart = 0; // where in the output they begin
    std::int64_t Needed = 0;
    // A run of copied bytes takes its blocks, and one more where it begins in a cloned block.
    const auto EndRun = [&] {
        if (Run > 0)
            Needed = Plus(Needed, Plus(InBlocks(Run, Block), RunStart % Block != 0 ? Block : 0));
        Run = 0;
    };
    const auto LengthOf = [&](const std::string& Name) {
        const fs::File* Scratch = Rebuilt ? Rebuilt->Find(Name) : nullptr;
        return Scratch ? Scratch->Length() : fs::FileLength(Name);
    };
    // The inputs a kept part holds whole are not written again, unless they do not check; then
    // the part is cut back and its room written again, which needs no more.
    std::size_t First = 0;
    if (Resuming)
        if (const std::string Part = KeptJoinPart(OutputFile); !Part.empty())
            for (const std::int64_t Held = fs::FileLength(Part); First < Files.size(); ++First) {
                const std::int64_t Length = LengthOf(Files[First]);
                if (Length < 0 || Length > Held - At)
                    break;
                At += Length;
            }
    for (const std::string& Name : std::span(Files).subspan(First)) {
        const fs::File* Scratch = Rebuilt ? Rebuilt->Find(Name) : nullptr;
        const std::int64_t Length = std::max<std::int64_t>(LengthOf(Name), 0);
        bool Cloned = false;
        if (Cloning && Length > 0 && Probe.Alignment() > 0 && At % Probe.Alignment() == 0) {
            if (Scratch) {
                try {
                    fs::File Input = Scratch->Duplicate();
                    Cloned = Probe.Clones(Input, Length);
                } catch (const std::exception&) {
                    Cloned = false;
                }
            } else {
                const fs::TFileFacts Facts = fs::FileFacts(Name);
                if (Facts.Identified) {
                    const auto Found = ClonesFrom.find(Facts.Device);
                    if (Found != ClonesFrom.end())
                        Cloned = Found->second;
                    else
                        Cloned = ClonesFrom[Facts.Device] = Probe.Clones(Name, Length);
                } else {
                    Cloned = Probe.Clones(Name, Length);
                }
            }
            Cloning = Cloned;
        }
        if (Cloned) {
            EndRun();
        } else {
            if (Run == 0)
                RunStart = At;
            Run = Plus(Run, Length);
        }
        At = Plus(At, Length);
    }
    EndRun();
    Need.Needed = Needed;
    return Need;
}

} // namespace parvane
