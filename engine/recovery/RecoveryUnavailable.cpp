// SPDX-License-Identifier: GPL-3.0-or-later
// The engine without recovery data, where its libraries are missing: asking for it raises
// EFileError with RecoveryUnavailableMessage, and no set has any.
#include "RecoveryWriter.h"

#include <algorithm>

#include "FileError.h"
#include "Messages.h"

namespace parvane {

namespace {
// Being noreturn, it lets the functions below that return a value end in this call without a
// return statement.
[[noreturn]] void Unavailable()
{
    throw EFileError(RecoveryUnavailableMessage());
}
} // namespace

// Nothing to hold: no writer is ever made.
class TSliceWriter
{
};

bool RecoveryAvailable()
{
    return false;
}

std::int64_t DefaultRecoveryMemory()
{
    // A size of zero or less counts as unknown and gives 1 GiB. A machine of 2 GiB gives 512 MiB;
    // from 4 GiB up the result stays 1 GiB.
    const std::int64_t Machine = fs::MachineMemory();
    return Machine > 0 ? std::min<std::int64_t>(std::int64_t{1} << 30, Machine / 4)
                       : std::int64_t{1} << 30;
}

TRecoveryPlan PlanRecovery(const std::string&, std::int64_t, std::int64_t, TRecoveryAsk Ask)
{
    // An ask for nothing must pass: it gets a plan with RecoverySlices 0, so a split without
    // recovery data still works.
    if (Ask.Percent > 0 || Ask.Pieces > 0)
        Unavailable();
    return {};
}

std::string RecoveryFileFor(const std::string& OutputDir, const std::string& FileName)
{
    // OutputDir is joined as it stands, so it must end in a separator or be empty: "out/" and
    // "in/a.bin" give "out/a.bin.par2".
    return OutputDir + fs::ExtractFileName(FileName) + RecoveryExtension;
}

std::vector<std::string> FindRecoveryFiles(const std::string&)
{
    return {};
}
std::vector<std::string> RecoveryPieces(const std::string&)
{
    return {};
}
bool TRecoveryStatus::Damaged() const
{
    return false;
}
bool TRecoveryStatus::Repairable() const
{
    return false;
}
std::vector<std::string> TRecoveryStatus::DamagedPieces() const
{
    return {};
}

// Since this raises every time, no object comes to exist and the members below never run.
TRecoveryWriter::TRecoveryWriter(const TRecoveryPlan&, const std::vector<std::string>&,
                                 const std::vector<std::int64_t>&, std::int64_t, const fs::File&,
                                 std::int64_t, bool)
{
    Unavailable();
}
// Defaulted here, where TSliceWriter is complete, as the unique_ptr holding it needs.
TRecoveryWriter::~TRecoveryWriter() = default;
void TRecoveryWriter::BeginPiece(std::int32_t)
{
}
void TRecoveryWriter::AddBytes(const void*, std::size_t)
{
}
void TRecoveryWriter::AddRange(const fs::File&, std::int64_t, std::int64_t)
{
}
void TRecoveryWriter::EndPiece()
{
}
bool TRecoveryWriter::Write(const std::string&, const std::function<bool()>&, std::string&)
{
    Unavailable();
}
std::vector<std::string> TRecoveryWriter::PieceDigests() const
{
    return {};
}

std::vector<std::string> StaleRecoveryFiles(const std::string&, const std::string&)
{
    return {};
}
TRecoveryStatus CheckRecoverySet(const std::string&, const TRecoveryEvents&)
{
    // Raises because an empty status would read as a stopped check.
    Unavailable();
}
std::vector<std::string> RepairRecoverySet(const std::string&, const TRecoveryEvents&, std::int64_t,
                                           TRebuiltPieces*)
{
    Unavailable();
}

} // namespace parvane
