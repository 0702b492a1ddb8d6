// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one rule of a join that mends its set, for the window and the command line alike: a join
// that meets a damaged or missing piece (EPieceError) of a set with recovery data rebuilds the
// set from it and joins again. Each front end brings its own join (with its own checks and
// questions) and its own way of mending (the window asks first, the command line does not);
// which failures turn to the recovery data, and what becomes of the failed join's output, is
// settled here.

#include <functional>
#include <string>

#include "PieceSet.h"

class TFileSplitter;

namespace parvane {

struct TJoinRepairSteps
{
    // One join, from the front end's checks to TFileSplitter::Join; raises as they do.
    std::function<void()> Join;
    // Mends the set from its recovery data: true when pieces were rebuilt, or when the mending
    // was cancelled and Splitter.Cancelled is set; false when the set stays as it is (no
    // damage found, too little recovery data, or the user declined).
    std::function<bool()> Rebuild;
    // The joined file's path as the failed join had it; empty (or unset) where the join goes
    // to no file. Where the set's folder cannot be written (read-only media or mount, no
    // permission), or RepairInPlace is off, the pieces are rebuilt into scratch files of this
    // file's folder and the join reads them there (TFileSplitter::RebuildInto): the set stays
    // exactly as it was.
    std::function<std::string()> OutputFile = {};
    bool RepairInPlace = true;
};
// Whether a rebuild for a join of the set SetFile into OutputFile goes into scratch files beside
// the output rather than into the set's folder (see TJoinRepairSteps).
bool RebuildsBesideOutput(const std::string& SetFile, const std::string& OutputFile, bool RepairInPlace);
// The pieces that Splitter's join reads from where they were rebuilt (Splitter.RebuildInto, as
// it is when asked), for the checks before a join (GatherPieceSet, CheckJoin).
TStandIns RebuiltStandIns(const TFileSplitter& Splitter);

// Runs Steps.Join with Splitter. When it raises EPieceError, the list is not joined as it is
// (Splitter.JoinAsListed) and the set that SetFile names has recovery data, mends the set with
// Steps.Rebuild; once pieces were rebuilt, removes what the failed join kept and runs Steps.Join
// once more. Every other failure raises as it is, the recovery data unread: a refusal of the
// join itself (an existing output, a list that is not its set, ...) is no damage to mend. When
// the set stays as it is, or the mending is cancelled, the join's failure stands, with
// Splitter.KeptPart what the failed join kept. Splitter.RebuildInto is set for the rebuild as
// the steps ask, and dropped, scratch files and all, as this returns.
void JoinWithRepair(TFileSplitter& Splitter, const std::string& SetFile, const TJoinRepairSteps& Steps);

} // namespace parvane
