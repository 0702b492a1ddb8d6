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
#include "PieceSet.h"
#include "SizeTables.h"

namespace parvane {

namespace gf = gf16;
using par2::TId;

static_assert(std::string_view(RecoveryExtension) == par2::Par2Extension,
              "the recovery files' extension is the format's");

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
    Plan.InputSlices =
        static_cast<std::int32_t>((Pieces - 1) * Plan.PieceSlices) + SlicesOf(Last, Plan.SliceSize);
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
        return SetFile.substr(0, SetFile.size() - std::strlen(ChecksumKind.Extension));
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
