// SPDX-License-Identifier: GPL-3.0-or-later
#include "PieceSet.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The splitting engine is plain C++ and must not see Qt"
#endif

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>

#include "FileLayer.h"
#include "FileSplitter.h"
#include "Hasher.h"
#include "Messages.h"
#include "SizeTables.h"

namespace fs = parvane::fs;
using namespace parvane;

namespace {

// A checksum file is read whole; one this large is not a list of pieces anyone would join.
constexpr std::int64_t MaxChecksumFileBytes = std::int64_t{1} << 28;

// False for an empty text. The lambda takes unsigned char because std::isdigit is undefined for
// the negative values that bytes above 127 have where char is signed.
bool AllDigits(const std::string& Text)
{
    return !Text.empty() &&
           std::all_of(Text.begin(), Text.end(), [](unsigned char C) { return std::isdigit(C); });
}

// The size test must come first: for a Text shorter than End the unsigned subtraction would wrap
// round to a huge position, and compare would throw std::out_of_range.
bool EndsWith(const std::string& Text, const std::string& End)
{
    return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}

// A name the checksum file may list: a plain name in its own folder, never a way out of it.
bool IsPlainName(const std::string& Name)
{
    // These three need a test of their own, since none of them contains a delimiter and the scan
    // below would accept them.
    if (Name.empty() || Name == "." || Name == "..")
        return false;
    return std::none_of(Name.begin(), Name.end(), [](char C) { return fs::IsPathDelimiter(C); });
}

std::string ReadWholeFile(const std::string& Path)
{
    fs::File Input = fs::File::OpenRead(Path);
    std::string Text;
    char Buffer[65536];
    for (;;) {
        const std::size_t Got = Input.Read(Buffer, sizeof Buffer);
        if (Got == 0)
            break;
        Text.append(Buffer, Got);
        // Tested after each block, so Text never outgrows the limit by more than one 64 KiB
        // buffer. A file of exactly the limit still passes.
        if (static_cast<std::int64_t>(Text.size()) > MaxChecksumFileBytes)
            throw EFileError("Checksum file '" + Path + "' is too large to be a list of pieces.");
    }
    Input.Close();
    return Text;
}

// The piece number of a piece name's extension and its width; nothing when Name is no piece.
struct TPieceNumber
{
    std::string Base; // the name before the extension's dot
    std::int32_t Number;
    // The digit count with leading zeros, 3 to 10. It keeps "a.001" and "a.0001" apart, which have
    // the same Number.
    std::uint8_t Width;
};

// Splits Name at its last dot: "a.b.012" gives Base "a.b", Number 12 and Width 3. Piece is filled
// only when the answer is true; after false its Number and Width must not be read.
bool ParsePieceName(const std::string& Name, TPieceNumber& Piece)
{
    const auto Dot = Name.rfind('.');
    if (Dot == std::string::npos || Dot == 0)
        return false;
    const std::string Digits = Name.substr(Dot + 1);
    // Ten digits are enough for the highest 32-bit number, and the cap keeps std::stoll from
    // overflowing: 9999999999 fits a long long and is then turned away by the range test.
    if (Digits.size() < 3 || Digits.size() > 10 || !AllDigits(Digits))
        return false;
    // No split makes more pieces than a piece number holds.
    const long long Number = std::stoll(Digits);
    if (Number > std::numeric_limits<std::int32_t>::max())
        return false;
    Piece.Base = Name.substr(0, Dot);
    Piece.Number = static_cast<std::int32_t>(Number);
    Piece.Width = static_cast<std::uint8_t>(Digits.size());
    return true;
}

// The pieces Base.N of the given width in Dir, by number.
std::map<std::int32_t, std::string> PiecesInFolder(const std::string& Dir, const std::string& Base,
                                                   std::uint8_t Width)
{
    // Base, width and number together fix a name, so no two files compete for one key. The map's
    // order gives the callers the pieces by number and the highest one through rbegin.
    std::map<std::int32_t, std::string> Pieces;
    for (const std::string& Name : fs::ListFolder(Dir)) {
        TPieceNumber Piece;
        if (ParsePieceName(Name, Piece) && Piece.Base == Base && Piece.Width == Width &&
            fs::IsRegularFile(Dir + Name))
            Pieces.emplace(Piece.Number, Name);
    }
    return Pieces;
}

// An empty folder part means the current folder, so it is asked about as ".". Equal spellings are
// settled without going to the file system.
bool SameFolder(const std::string& A, const std::string& B)
{
    return A == B || fs::SameFile(A.empty() ? "." : A, B.empty() ? "." : B);
}

} // namespace

// The name keeps its own extension: "holiday.mkv" gives "holiday.mkv.xxh128". ChecksumFileForJoin
// finds the same name from "holiday.mkv.001" by dropping the piece extension first.
std::string ChecksumFileFor(const std::string& OutputDir, const std::string& FileName)
{
    const std::string Dir =
        OutputDir.empty() ? fs::ExtractFilePath(FileName) : fs::IncludeTrailingPathDelimiter(OutputDir);
    return Dir + fs::ExtractFileName(FileName) + ChecksumKind.Extension;
}

// One bad line rejects the whole file, so callers never work with part of a list. Entries keep the
// order of the lines, on which PlanJoinChecks relies; an empty file gives an empty list.
std::vector<TChecksumEntry> ReadChecksumFile(const std::string& Path)
{
    const std::string Text = ReadWholeFile(Path);
    std::vector<TChecksumEntry> Entries;
    std::size_t LineNumber = 0;
    for (std::size_t Start = 0; Start < Text.size();) {
        auto End = Text.find('\n', Start);
        // The last line may lack its newline. End is then the text's size and Start moves one
        // beyond it, which ends the loop.
        if (End == std::string::npos)
            End = Text.size();
        std::string Line = Text.substr(Start, End - Start);
        Start = End + 1;
        // Counted before blank lines are skipped, so the number in the error message is the one an
        // editor shows.
        ++LineNumber;
        if (!Line.empty() && Line.back() == '\r')
            Line.pop_back();
        if (Line.empty())
            continue;
        // With 32 digits the separators sit at positions 32 and 33 and the name starts at 34.
        // Asking for more than 34 characters guarantees a name of at least one and keeps the two
        // index reads inside the line.
        const std::size_t Digits = ChecksumKind.HexDigits;
        // "<digest>  <name>", or "<digest> *<name>" for a file read in binary mode.
        const bool Fits = Line.size() > Digits + 2 && Line[Digits] == ' ' &&
                          (Line[Digits + 1] == ' ' || Line[Digits + 1] == '*');
        std::string Digest = Fits ? Line.substr(0, Digits) : std::string();
        // Uppercase digests are accepted, but stored in lowercase because the later comparisons
        // are plain string equality.
        std::transform(Digest.begin(), Digest.end(), Digest.begin(),
                       [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
        const std::string Name = Fits ? Line.substr(Digits + 2) : std::string();
        // Fits has to be tested by itself: a line that does not fit leaves Digest empty, and
        // all_of is true for an empty range.
        if (!Fits || !std::all_of(Digest.begin(), Digest.end(),
                                  [](unsigned char C) { return std::isxdigit(C); }) ||
            !IsPlainName(Name))
            throw EFileError("Checksum file '" + Path + "' is damaged: line " +
                             std::to_string(LineNumber) + " is not a checksum and a piece name.");
        Entries.push_back({Digest, Name});
    }
    return Entries;
}

void WriteChecksumFile(const std::string& Path, const std::vector<TChecksumEntry>& Entries)
{
    std::string Text;
    for (const TChecksumEntry& Entry : Entries)
        Text += Entry.Digest + "  " + Entry.Name + "\n";
    fs::File Output = fs::File::Create(Path);
    Output.Write(Text.data(), Text.size());
    Output.Commit();
}

bool IsPieceName(const std::string& Path)
{
    TPieceNumber Piece;
    return ParsePieceName(fs::ExtractFileName(Path), Piece);
}

bool IsChecksumFileName(const std::string& Path)
{
    const std::string Name = fs::ExtractFileName(Path);
    // Strictly longer, so a file called just ".xxh128" does not count: it names no split file.
    return Name.size() > std::char_traits<char>::length(ChecksumKind.Extension) &&
           EndsWith(Name, ChecksumKind.Extension);
}

// Piece is filled only on the branch for a piece name. The numbered search further down may read
// it because a Path that is a checksum file has already returned from the listed branch.
TPieceSet GatherPieceSet(const std::string& Path)
{
    const std::string Dir = fs::ExtractFilePath(Path);
    const std::string Name = fs::ExtractFileName(Path);
    TPieceSet Set;
    TPieceNumber Piece;
    if (IsChecksumFileName(Path)) {
        Set.ChecksumFile = Path;
    } else if (ParsePieceName(Name, Piece)) {
        const std::string Listed = Dir + Piece.Base + ChecksumKind.Extension;
        if (fs::FileExists(Listed))
            Set.ChecksumFile = Listed;
    } else {
        throw EFileError("File '" + Path + "' is neither a piece nor a checksum file.");
    }

    if (!Set.ChecksumFile.empty()) {
        // The pieces come out in the order of the lines, not sorted by number.
        for (const TChecksumEntry& Entry : ReadChecksumFile(Set.ChecksumFile)) {
            if (!fs::FileExists(Dir + Entry.Name))
                throw EFileError(MissingPieceMessage(Entry.Name));
            Set.Pieces.push_back(Dir + Entry.Name);
        }
        return Set;
    }

    const auto Pieces = PiecesInFolder(Dir, Piece.Base, Piece.Width);
    // With no piece found the loop still has to look at number 1, so that the caller hears which
    // piece is missing.
    const std::int32_t Highest = Pieces.empty() ? 1 : Pieces.rbegin()->first;
    // Counts through the numbers, not the map's entries, so a gap shows up as a number without an
    // entry. It goes one beyond the highest piece: with 001 to 003 whole, a "004.part" shows that
    // the split stopped in its fourth piece.
    for (std::int32_t Number = 1; Number <= Highest + 1; ++Number) {
        const std::string Numbered = Piece.Base + PieceExtension(Number, Piece.Width);
        // The remains of a split that stopped: whatever pieces are whole, they are not a set.
        if (fs::FileExists(Dir + Numbered + ".part"))
            throw EFileError(IncompletePieceMessage(Numbered));
        if (Number > Highest)
            break;
        // Comes after the test for ".part", so a piece that is only partly written is reported as
        // incomplete and not as missing.
        const auto Found = Pieces.find(Number);
        if (Found == Pieces.end())
            throw EFileError(MissingPieceMessage(Numbered));
        Set.Pieces.push_back(Dir + Found->second);
    }
    return Set;
}

std::string ChecksumFileForJoin(const std::vector<std::string>& Files)
{
    if (Files.empty())
        return {};
    const std::string Name = fs::ExtractFileName(Files.front());
    const auto Dot = Name.rfind('.');
    // Without a dot, or with only a leading one, no name is left to build on, and the join goes
    // without a checksum file.
    if (Dot == std::string::npos || Dot == 0)
        return {};
    const std::string Path =
        fs::ExtractFilePath(Files.front()) + Name.substr(0, Dot) + ChecksumKind.Extension;
    return fs::FileExists(Path) ? Path : std::string();
}

// Gives each name its line number in the checksum file, then walks Files and demands that those
// numbers rise. Lines still unmarked at the end are pieces the list leaves out. Files that the
// checksum file does not name may stand anywhere between the pieces.
TJoinChecks PlanJoinChecks(const std::vector<std::string>& Files)
{
    TJoinChecks Checks;
    Checks.ChecksumFile = ChecksumFileForJoin(Files);
    if (Checks.ChecksumFile.empty())
        return Checks;
    const std::vector<TChecksumEntry> Entries = ReadChecksumFile(Checks.ChecksumFile);
    const std::string Dir = fs::ExtractFilePath(Checks.ChecksumFile);
    const std::string ListName = fs::ExtractFileName(Checks.ChecksumFile);
    std::map<std::string, std::size_t> Index;
    for (std::size_t I = 0; I < Entries.size(); ++I)
        Index.emplace(Entries[I].Name, I);

    // One slot for each file, at the same index. A file that is skipped below keeps its empty
    // string, which means no digest to check.
    Checks.Digests.resize(Files.size());
    std::vector<bool> Listed(Entries.size(), false);
    const TChecksumEntry* Previous = nullptr;
    std::size_t PreviousIndex = 0;
    for (std::size_t File = 0; File < Files.size(); ++File) {
        const auto Found = Index.find(fs::ExtractFileName(Files[File]));
        // The name alone is not enough: a file of the same name in another folder is not the set's
        // piece.
        if (Found == Index.end() || !SameFolder(fs::ExtractFilePath(Files[File]), Dir))
            continue;
        const TChecksumEntry& Entry = Entries[Found->second];
        // The order test below would miss a piece given twice in a row, as its index equals
        // PreviousIndex and is not smaller.
        if (Listed[Found->second])
            throw EFileError("Piece '" + Entry.Name + "' is listed twice.");
        // Only a step back is refused here. The order 001, 003, 002 fails at 002, while 001, 003
        // passes and the loop after this one reports 002.
        if (Previous != nullptr && Found->second < PreviousIndex)
            throw EFileError("Piece '" + Entry.Name + "' is listed after piece '" + Previous->Name +
                             "'; '" + ListName + "' gives the pieces' order.");
        Listed[Found->second] = true;
        Checks.Digests[File] = Entry.Digest;
        Previous = &Entry;
        PreviousIndex = Found->second;
    }
    for (std::size_t I = 0; I < Entries.size(); ++I)
        if (!Listed[I])
            throw EFileError("Piece '" + Entries[I].Name + "' of '" + ListName +
                             "' is not in the list of files to join.");
    return Checks;
}

void CheckJoinInputs(const std::vector<std::string>& Files)
{
    for (const std::string& Name : Files) {
        // Existence is tested first so that a missing file gets its own message, not the one for
        // folders and devices.
        if (!fs::FileExists(Name))
            throw EFileError(MissingInputMessage(Name));
        if (!fs::IsRegularFile(Name))
            throw EFileError("Input file '" + Name + "' is not a regular file.");
        // Opening it is what the join will do; a file that cannot be read says so now.
        fs::File Input = fs::File::OpenRead(Name);
        Input.Close();
    }
}

// A file of 1000 bytes at a PieceSize of 400 makes 3 pieces, so existing pieces 004 and 005 of the
// same width are returned and 001 to 003 are not.
std::vector<std::string> FindStalePieces(const std::string& FileName, const std::string& OutputDir,
                                         std::int64_t PieceSize)
{
    if (!fs::IsRegularFile(FileName) || PieceSize <= 0)
        return {};
    std::int64_t Size = 0;
    try {
        fs::File Input = fs::File::OpenRead(FileName);
        Size = Input.Length();
    } catch (const std::exception&) {
        return {};
    }
    if (Size <= PieceSize)
        return {};
    const std::int64_t Count = CeilDiv(Size, PieceSize);
    // Beyond this the cast to a 32-bit piece number below would lose digits.
    if (Count > std::numeric_limits<std::int32_t>::max())
        return {};
    const std::string Dir = fs::DirectoryExists(OutputDir) ? fs::IncludeTrailingPathDelimiter(OutputDir)
                                                           : fs::ExtractFilePath(FileName);
    // The width is the length of the highest piece's extension without its dot: five characters,
    // as in ".1200", give 4.
    const auto Width =
        static_cast<std::uint8_t>(PieceExtension(static_cast<std::int32_t>(Count), 0).size() - 1);
    std::vector<std::string> Stale;
    for (const auto& [Number, Name] : PiecesInFolder(Dir, fs::ExtractFileName(FileName), Width))
        if (Number > Count)
            Stale.push_back(Dir + Name);
    return Stale;
}

// Goes in order and stops at the first error, so the files before it are already gone and those
// after it remain.
void RemoveFiles(const std::vector<std::string>& Paths)
{
    for (const std::string& Path : Paths)
        fs::RemoveFile(Path);
}

std::vector<TPieceCheckResult>
VerifyChecksumFile(const std::string& Path,
                   const std::function<void(const TPieceCheckResult&)>& OnChecked,
                   const std::function<bool()>& Stop)
{
    const std::string Dir = fs::ExtractFilePath(Path);
    std::vector<TPieceCheckResult> Results;
    // The whole list is read and checked before the first piece is hashed, so a damaged line
    // raises before OnChecked hears anything.
    for (const TChecksumEntry& Entry : ReadChecksumFile(Path)) {
        // Missing is the starting value and stays when the file is not there; an absent piece does
        // not end the check.
        TPieceCheckResult Result{Entry.Name, TPieceCheck::Missing};
        if (fs::FileExists(Dir + Entry.Name)) {
            const std::string Digest = FileDigest(Dir + Entry.Name, Stop);
            // An empty digest is taken as a stop. Leaving before OnChecked keeps the half-read
            // piece out of the results, which are then shorter than the list.
            if (Digest.empty())
                break;
            Result.Result = Digest == Entry.Digest ? TPieceCheck::Ok : TPieceCheck::Failed;
        }
        if (OnChecked)
            OnChecked(Result);
        Results.push_back(Result);
    }
    return Results;
}
