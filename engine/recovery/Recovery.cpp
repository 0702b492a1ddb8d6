// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of a split's recovery data, where a set's recovery files are, and what they say.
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
#include <string_view>
#include <utility>

#include "FileError.h"
#include "Galois16.h"
#include "Hasher.h"
#include "Messages.h"
#include "PieceNames.h"
#include "PieceSet.h"
#include "SizeTables.h"
#include "SizeTexts.h"

namespace parvane {

namespace gf = gf16;
using par2::TId;

static_assert(std::string_view(RecoveryExtension) == par2::Par2Extension,
              "the recovery files' extension is the format's");

bool RecoveryAvailable()
{
    return true;
}

std::int64_t DefaultRecoveryMemory()
{
    const std::int64_t Machine = fs::MachineMemory();
    return Machine > 0 ? std::min<std::int64_t>(std::int64_t{1} << 30, Machine / 4)
                       : std::int64_t{1} << 30;
}

std::int64_t MemoryBudget(std::int64_t Memory)
{
    return Memory > 0 ? Memory : DefaultRecoveryMemory();
}

std::string BudgetText(std::int64_t Budget)
{
    // A budget is mostly given in whole units: "512 MB", "1 GB".
    for (const auto& [Unit, Name] :
         {std::pair{std::int64_t{1} << 30, " GB"}, std::pair{std::int64_t{1} << 20, " MB"},
          std::pair{std::int64_t{1} << 10, " KB"}})
        if (Budget >= Unit && Budget % Unit == 0)
            return std::to_string(Budget / Unit) + Name;
    return ShortSizeText(Budget, 2, PlainNumberStyle());
}

namespace {

// The layout that a number of slices per piece gives a set, and what it costs.
struct TLayout
{
    std::int64_t SliceSize = 0;
    std::int32_t PieceSlices = 0;
    std::int64_t InputSlices = 0;
    std::int64_t Described = 0; // the packets every file holds: main, descriptions, checksums, creator
    std::int64_t VolumeSlices = 0; // the most recovery slices a volume of a piece's size holds
};

struct TSet
{
    std::int64_t FileSize;
    std::int64_t PieceSize;
    std::int64_t Pieces;
    std::int64_t NameBytes; // of one piece's name; they are all as long
    // Of the Unicode name packet's body of one piece (0 for a name in plain ASCII, which has
    // none); as long for every piece, whose names differ in digits alone.
    std::int64_t UnicodeBytes;
};

std::int64_t PacketBytes(std::int64_t Body)
{
    return static_cast<std::int64_t>(par2::HeaderSize) + Body;
}

// The bytes of the packets that describe the set, as the writer lays them out (Writer.cpp).
std::int64_t DescribedBytes(const TSet& Set, std::int64_t InputSlices)
{
    const std::int64_t Creator = RoundUp(static_cast<std::int64_t>(std::strlen(parvane::Creator)), 4);
    return PacketBytes(12 + 16 * Set.Pieces) +
           Set.Pieces * (PacketBytes(56 + RoundUp(Set.NameBytes, 4)) + PacketBytes(16) +
                         (Set.UnicodeBytes > 0 ? PacketBytes(Set.UnicodeBytes) : 0)) +
           20 * InputSlices + PacketBytes(Creator);
}

std::int64_t RecoveryPacketBytes(std::int64_t SliceSize)
{
    return PacketBytes(4 + SliceSize);
}

TLayout LayoutFor(const TSet& Set, std::int64_t PerPiece)
{
    TLayout Layout;
    Layout.SliceSize = RoundUp(CeilDiv(Set.PieceSize, PerPiece), Alignment);
    Layout.PieceSlices = SlicesOf(Set.PieceSize, Layout.SliceSize);
    const std::int64_t Last = Set.FileSize - (Set.Pieces - 1) * Set.PieceSize;
    Layout.InputSlices = (Set.Pieces - 1) * Layout.PieceSlices + SlicesOf(Last, Layout.SliceSize);
    Layout.Described = DescribedBytes(Set, Layout.InputSlices);
    if (Layout.Described < Set.PieceSize)
        Layout.VolumeSlices = (Set.PieceSize - Layout.Described) / RecoveryPacketBytes(Layout.SliceSize);
    return Layout;
}

// The volumes that Slices recovery slices take, as par2::VolumeLayout lays them out.
std::int64_t VolumeCount(std::int64_t Slices, std::int64_t Most)
{
    std::int64_t Count = 0;
    std::int64_t Size = 1;
    while (Slices > 0 && Size < Most) {
        Slices -= std::min(Size, Slices);
        Size *= 2;
        ++Count;
    }
    return Count + CeilDiv(Slices, Most);
}

std::int64_t CostOf(const TLayout& Layout, std::int64_t Slices)
{
    return Layout.Described * (1 + VolumeCount(Slices, Layout.VolumeSlices)) +
           Slices * RecoveryPacketBytes(Layout.SliceSize);
}

// The most recovery slices of Layout that Budget bytes hold, up to Most.
std::int64_t SlicesWithin(const TLayout& Layout, std::int64_t Budget, std::int64_t Most)
{
    std::int64_t Low = 0;
    std::int64_t High = Most;
    while (Low < High) {
        const std::int64_t Mid = Low + (High - Low + 1) / 2;
        if (CostOf(Layout, Mid) <= Budget)
            Low = Mid;
        else
            High = Mid - 1;
    }
    return Low;
}

bool Usable(const TLayout& Layout)
{
    return Layout.VolumeSlices >= 1 && Layout.InputSlices <= par2::MaxInputSlices;
}

std::int64_t MostSlices(const TLayout& Layout)
{
    return std::min<std::int64_t>(Layout.InputSlices, MaxRecoverySlices);
}

} // namespace

TRecoveryPlan PlanRecovery(const std::string& FileName, std::int64_t FileSize, std::int64_t PieceSize,
                           TRecoveryAsk Ask)
{
    TRecoveryPlan Plan;
    if ((Ask.Percent <= 0 && Ask.Pieces <= 0) || FileSize <= 0 || PieceSize <= 0)
        return Plan;
    const std::int64_t Pieces = CeilDiv(FileSize, PieceSize);
    if (Pieces > par2::MaxInputSlices)
        throw EFileError(TooManyPiecesForRecoveryMessage(Pieces, par2::MaxInputSlices));
    std::uint8_t Digits = 1;
    for (std::int64_t Count = Pieces; Count >= 10; Count /= 10)
        ++Digits;
    const auto Count = static_cast<std::int32_t>(Pieces);
    const std::string PieceName = fs::ExtractFileName(FileName) + PieceExtension(Count, Digits);
    const std::optional<std::string> Unicode = par2::UnicodeFileNameBody(par2::TId{}, PieceName);
    const TSet Set{FileSize, PieceSize, Pieces, static_cast<std::int64_t>(PieceName.size()),
                   Unicode ? static_cast<std::int64_t>(Unicode->size()) : 0};
    // A piece is cut into at least two slices: a volume as long as a piece holds one of them
    // beside the set's description. More slices a piece let a volume hold more of them, at the
    // cost of more work per byte; each volume still holds the description.
    const std::int64_t MostPerPiece = std::max<std::int64_t>(2, par2::MaxInputSlices / Pieces);
    std::vector<TLayout> Layouts;
    for (std::int64_t PerPiece = 2; PerPiece <= MostPerPiece; ++PerPiece) {
        const TLayout Layout = LayoutFor(Set, PerPiece);
        if (Usable(Layout) && (Layouts.empty() || Layout.SliceSize != Layouts.back().SliceSize))
            Layouts.push_back(Layout);
    }
    if (Layouts.empty()) {
        throw EFileError(RecoveryDoesNotFitMessage(PieceSize, Pieces, LayoutFor(Set, 2).Described));
    }
    const auto Rebuilds = [&](const TLayout& Layout, std::int64_t Slices) {
        return Slices >= Layout.InputSlices ? Pieces : Slices / Layout.PieceSlices;
    };
    const TLayout* Chosen = nullptr;
    std::int64_t Slices = 0;
    if (Ask.Pieces > 0) {
        // The least bytes that rebuild any Ask.Pieces pieces; the fewest slices among equals.
        std::int64_t Least = 0;
        for (const TLayout& Layout : Layouts) {
            const std::int64_t Want = std::min(
                std::min<std::int64_t>(Ask.Pieces, Pieces) * Layout.PieceSlices, Layout.InputSlices);
            if (Want > MaxRecoverySlices)
                continue;
            const std::int64_t Cost = CostOf(Layout, Want);
            if (!Chosen || Cost < Least) {
                Chosen = &Layout;
                Slices = Want;
                Least = Cost;
            }
        }
        if (!Chosen)
            throw EFileError(TooManyPiecesForRecoveryMessage(Pieces, par2::MaxInputSlices));
    } else {
        // The most whole pieces the share holds, with the fewest slices a piece that do.
        const std::int64_t Budget =
            static_cast<std::int64_t>(static_cast<long double>(FileSize) * Ask.Percent / 100);
        std::int64_t Best = 0;
        for (const TLayout& Layout : Layouts) {
            const std::int64_t Within = SlicesWithin(Layout, Budget, MostSlices(Layout));
            if (Rebuilds(Layout, Within) > Best) {
                Best = Rebuilds(Layout, Within);
                Chosen = &Layout;
                Slices = Within;
            }
        }
        if (!Chosen) {
            // No whole piece: slices small enough to mend damage here and there in several
            // pieces, as many as the share holds.
            const std::int64_t Preferred = std::clamp<std::int64_t>(
                std::max(MinPieceSlices, CeilDiv(PieceSize, MaxSlice)), 2, MostPerPiece);
            for (const bool Fine : {true, false})
                for (const TLayout& Layout : Layouts) {
                    if (Chosen || (Fine && Layout.PieceSlices < Preferred))
                        continue;
                    Slices = SlicesWithin(Layout, Budget, MostSlices(Layout));
                    if (Slices > 0)
                        Chosen = &Layout;
                }
        }
        if (!Chosen) {
            std::int64_t Least = CostOf(Layouts.front(), 1);
            for (const TLayout& Layout : Layouts)
                Least = std::min(Least, CostOf(Layout, 1));
            throw EFileError(RecoveryShareTooSmallMessage(Ask.Percent, Budget, Least));
        }
    }
    Plan.SliceSize = Chosen->SliceSize;
    Plan.PieceSlices = Chosen->PieceSlices;
    Plan.InputSlices = static_cast<std::int32_t>(Chosen->InputSlices);
    Plan.RecoverySlices = static_cast<std::int32_t>(Slices);
    Plan.WholePieces = static_cast<std::int32_t>(Rebuilds(*Chosen, Slices));
    Plan.VolumeSlices = static_cast<std::int32_t>(std::min(Chosen->VolumeSlices, Slices));
    Plan.Bytes = CostOf(*Chosen, Slices);
    Plan.FileSize = FileSize;
    return Plan;
}

std::string RecoveryFileFor(const std::string& OutputDir, const std::string& FileName)
{
    return par2::IndexFileName(OutputDir + fs::ExtractFileName(FileName));
}

std::size_t ReadFully(const fs::File& Input, void* Buffer, std::size_t Count, std::int64_t Offset)
{
    auto* Bytes = static_cast<unsigned char*>(Buffer);
    std::size_t Got = 0;
    while (Got < Count) {
        const std::size_t Step =
            Input.ReadAt(Bytes + Got, Count - Got, Offset + static_cast<std::int64_t>(Got));
        if (Step == 0)
            break;
        Got += Step;
    }
    return Got;
}

std::string SetNameFor(const std::string& SetFile)
{
    if (const auto Name = par2::SetNameOfPar2File(SetFile))
        return *Name;
    const std::string Dir = fs::ExtractFilePath(SetFile);
    if (IsChecksumFileName(SetFile))
        return SetFile.substr(0, SetFile.size() - std::strlen(ChecksumKindOf(SetFile).Extension));
    if (IsPieceName(SetFile)) {
        const std::string Output = DefaultOutputName(fs::ExtractFileName(SetFile));
        if (!Output.empty())
            return Dir + Output;
    }
    return SetFile;
}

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
    return Damaged() && !Refusal;
}

std::vector<std::string> TRecoveryStatus::DamagedPieces() const
{
    std::vector<std::string> Paths;
    for (const TRecoveryPiece& Piece : Pieces)
        if (Piece.State != TPieceState::Good)
            Paths.push_back(Piece.Path);
    return Paths;
}

} // namespace parvane
