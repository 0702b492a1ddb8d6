// SPDX-License-Identifier: GPL-3.0-or-later
// Pieces rebuilt into scratch files, for a join that may not write into its set's folder.
#include "Recovery.h"

#include <utility>

#include "FileLayer.h"

namespace parvane {

TRebuiltPieces::TRebuiltPieces(std::string Folder) : FFolder(std::move(Folder))
{
}

TRebuiltPieces::~TRebuiltPieces() = default;

const fs::File* TRebuiltPieces::Find(const std::string& Path) const
{
    for (const auto& [Name, Bytes] : FPieces)
        if (Name == Path)
            return Bytes.get();
    return nullptr;
}

void TRebuiltPieces::Add(const std::string& Path, fs::File&& Bytes)
{
    for (auto& [Name, Held] : FPieces)
        if (Name == Path) {
            *Held = std::move(Bytes);
            return;
        }
    FPieces.emplace_back(Path, std::make_unique<fs::File>(std::move(Bytes)));
}

} // namespace parvane
