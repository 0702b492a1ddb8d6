#include "PieceSet.h"

#include "FileSplitter.h"

namespace {
[[noreturn]] void NotYet()
{
    throw EFileError("Not built yet.");
}
} // namespace

std::string ChecksumFileFor(const std::string&, const std::string&) { NotYet(); }
std::vector<TChecksumEntry> ReadChecksumFile(const std::string&) { NotYet(); }
bool IsPieceName(const std::string&) { return false; }
bool IsChecksumFileName(const std::string&) { return false; }
TPieceSet GatherPieceSet(const std::string&) { NotYet(); }
std::string ChecksumFileForJoin(const std::vector<std::string>&) { return {}; }
void CheckJoinInputs(const std::vector<std::string>&) {}
std::vector<std::string> FindStalePieces(const std::string&, const std::string&, std::int64_t)
{
    return {};
}
void RemoveFiles(const std::vector<std::string>&) { NotYet(); }
std::vector<TPieceCheckResult> VerifyChecksumFile(const std::string&,
                                                  const std::function<void(const TPieceCheckResult&)>&)
{
    NotYet();
}
