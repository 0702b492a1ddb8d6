// SPDX-License-Identifier: GPL-3.0-or-later
#include "JoinWithRepair.h"

#include <exception>

#include "FileError.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "Recovery.h"

namespace fs = parvane::fs;

namespace parvane {

void JoinWithRepair(TFileSplitter& Splitter, const std::string& SetFile, const TJoinRepairSteps& Steps)
{
    try {
        Steps.Join();
        return;
    } catch (const EPieceError&) {
        if (Splitter.JoinAsListed || FindRecoveryFiles(SetFile).empty())
            throw;
        const std::exception_ptr JoinError = std::current_exception();
        // What the failed join kept stays its result unless the set is mended; the check and
        // the rebuild clear it as they start.
        struct TKeptGuard
        {
            TFileSplitter& Splitter;
            const std::string Kept;
            ~TKeptGuard() { Splitter.KeptPart = Kept; }
        };
        bool Rebuilt = false;
        {
            const TKeptGuard Guard{Splitter, Splitter.KeptPart};
            Rebuilt = Steps.Rebuild();
        }
        if (!Rebuilt)
            std::rethrow_exception(JoinError);
        if (Splitter.Cancelled)
            return;
        // Of no use once the set is whole again.
        if (!Splitter.KeptPart.empty() && fs::FileExists(Splitter.KeptPart))
            fs::RemoveFile(Splitter.KeptPart);
        Splitter.KeptPart.clear();
    }
    Steps.Join();
}

} // namespace parvane
