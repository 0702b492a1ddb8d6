// SPDX-License-Identifier: GPL-3.0-or-later
#include "JoinWithRepair.h"

#include <exception>
#include <memory>

#include "FileError.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "Recovery.h"

namespace fs = parvane::fs;

namespace parvane {

bool RebuildsBesideOutput(const std::string& SetFile, const std::string& OutputFile, bool RepairInPlace)
{
    return !OutputFile.empty() && (!RepairInPlace || !fs::FolderWritable(fs::ExtractFilePath(SetFile)));
}

TStandIns RebuiltStandIns(const TFileSplitter& Splitter)
{
    return [&Splitter](const std::string& Path) -> std::int64_t {
        const fs::File* Rebuilt = Splitter.RebuildInto ? Splitter.RebuildInto->Find(Path) : nullptr;
        return Rebuilt ? Rebuilt->Length() : -1;
    };
}

void JoinWithRepair(TFileSplitter& Splitter, const std::string& SetFile, const TJoinRepairSteps& Steps)
{
    // The rebuilt pieces held for the join go when it is done, however it ends.
    struct TRebuiltGuard
    {
        TFileSplitter& Splitter;
        ~TRebuiltGuard() { Splitter.RebuildInto.reset(); }
    } const RebuiltGuard{Splitter};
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
        const std::string Output = Steps.OutputFile ? Steps.OutputFile() : std::string();
        if (RebuildsBesideOutput(SetFile, Output, Steps.RepairInPlace))
            Splitter.RebuildInto = std::make_shared<TRebuiltPieces>(fs::ExtractFilePath(Output));
        bool Rebuilt = false;
        {
            const TKeptGuard Guard{Splitter, Splitter.KeptPart};
            Rebuilt = Steps.Rebuild();
        }
        if (!Rebuilt)
            std::rethrow_exception(JoinError);
        if (Splitter.Cancelled)
            return;
        // Of no use once the set is whole again, unless the join is to go on in it.
        if (!Splitter.Resume && !Splitter.KeptPart.empty() && fs::FileExists(Splitter.KeptPart))
            fs::RemoveFile(Splitter.KeptPart);
        Splitter.KeptPart.clear();
    }
    Steps.Join();
}

} // namespace parvane
