// SPDX-License-Identifier: GPL-3.0-or-later
#include "PieceSet.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The splitting engine is plain C++ and must not see Qt"
#endif

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "FileLayer.h"
#include "FileError.h"
#include "Hasher.h"
#include "KeptParts.h"
#include "Messages.h"
#include "PieceNames.h"
#include "SizeTables.h"
#include "WorkerPool.h"

namespace fs = parvane::fs;
using namespace parvane;

namespace {

// What the check of one listed piece found, until it is heard in its turn.
struct TPieceFound
{
    bool Done = false;
    bool Stopped = false; // the reading was stopped: no result
    TPieceCheck Result = TPieceCheck::Missing;
    std::exception_ptr Error; // raised in the piece's turn, after the results before it
};

// The most pieces a verify reads at once: more than the processors gains nothing, and beyond
// about this many the memory's bandwidth is spent.
constexpr std::size_t MaxPiecesAtOnce = 8;
// How often a verify asks its caller whether to stop while it waits for a piece.
constexpr std::chrono::milliseconds StopPollInterval{20};

// Sets a flag when it goes.
struct TSetOnExit
{
    std::atomic<bool>& Flag;
    ~TSetOnExit() { Flag = true; }
};

// A checksum file is read whole; one this large is not a list of pieces anyone would join.
constexpr std::int64_t MaxChecksumFileBytes = std::int64_t{1} << 28;

// A name the checksum file may list: a plain name in its own folder, never a way out of it.
bool IsPlainName(const std::string& Name)
{
    if (Name.empty() || Name == "." || Name == "..")
        return false;
    return std::none_of(Name.begin(), Name.end(), [](char C) { return fs::IsPathDelimiter(C); });
}

std::string ReadWholeFile(const std::string& Path)
{
    // As a piece that is no regular file, it is never opened (a device may act on an open) and
    // never read (a pipe or a device may never end). Asked again of what was opened, in case
    // something else took the name in between.
    if (fs::FileExists(Path) && !fs::IsRegularFile(Path))
        throw EFileError(NotRegularChecksumFileMessage(Path));
    fs::File Input = fs::File::OpenRead(Path);
    if (!Input.IsStillAt(Path) || !fs::IsRegularFile(Path))
        throw EFileError(NotRegularChecksumFileMessage(Path));
    std::string Text;
    char Buffer[65536];
    for (;;) {
        const std::size_t Got = Input.Read(Buffer, sizeof Buffer);
        if (Got == 0)
            break;
        Text.append(Buffer, Got);
        if (static_cast<std::int64_t>(Text.size()) > MaxChecksumFileBytes)
            throw EFileError(ChecksumFileTooLargeMessage(Path));
    }
    Input.Close();
    return Text;
}

// A piece found in its folder, with what one look at its name told.
struct TFolderPiece
{
    std::string Name;
    fs::TFileFacts Facts;
};

// Where its caller has just looked at the file at Path by its name: its facts, else null.
using TKnownFacts = std::function<const fs::TFileFacts*(const std::string& Path)>;

// The pieces Base.N of the given width among Folder, the names in Dir, by number: the regular
// files. Each is looked at once, unless Known tells of it.
std::map<std::int32_t, TFolderPiece> PiecesInFolder(const std::string& Dir,
                                                    const std::vector<std::string>& Folder,
                                                    const std::string& Base, std::uint8_t Width,
                                                    const TKnownFacts& Known = {})
{
    std::map<std::int32_t, TFolderPiece> Pieces;
    for (const std::string& Name : Folder) {
        const std::optional<TPieceName> Piece = ParsePieceName(Name);
        if (!Piece || Piece->Base != Base || Piece->Width != Width)
            continue;
        const std::string Path = Dir + Name;
        const fs::TFileFacts* Looked = Known ? Known(Path) : nullptr;
        const fs::TFileFacts Facts = Looked ? *Looked : fs::FileFacts(Path);
        if (Facts.Regular)
            Pieces.emplace(Piece->Number, TFolderPiece{Name, Facts});
    }
    return Pieces;
}

bool SameFolder(const std::string& A, const std::string& B)
{
    return A == B || fs::SameFile(A.empty() ? "." : A, B.empty() ? "." : B);
}

// Whether Path is the file Name of the folder Dir, however either is spelled.
bool IsEntry(const std::string& Path, const std::string& Dir, const std::string& Name)
{
    return fs::ExtractFileName(Path) == Name && SameFolder(fs::ExtractFilePath(Path), Dir);
}

bool IsHex(const std::string& Text)
{
    return std::all_of(Text.begin(), Text.end(), [](char C) {
        return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
    });
}

// The characters that the GNU checksum tools write escaped in a name: the line then starts
// with a backslash, and each of these is a backslash and a letter.
constexpr struct
{
    char Plain;
    char Escaped;
} Escapes[] = {{'\\', '\\'}, {'\n', 'n'}, {'\r', 'r'}};

bool NeedsEscapes(const std::string& Name)
{
    return Name.find_first_of("\\\n\r") != std::string::npos;
}

std::string Escape(const std::string& Name)
{
    std::string Text;
    for (const char C : Name) {
        const auto Found = std::find_if(std::begin(Escapes), std::end(Escapes),
                                        [C](const auto& E) { return E.Plain == C; });
        if (Found == std::end(Escapes)) {
            Text += C;
        } else {
            Text += '\\';
            Text += Found->Escaped;
        }
    }
    return Text;
}

// The name an escaped name stands for; nothing when it holds an escape the tools never write.
std::optional<std::string> Unescape(const std::string& Text)
{
    std::string Name;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] != '\\') {
            Name += Text[I];
            continue;
        }
        if (++I == Text.size())
            return std::nullopt;
        const auto Found = std::find_if(std::begin(Escapes), std::end(Escapes),
                                        [&](const auto& E) { return E.Escaped == Text[I]; });
        if (Found == std::end(Escapes))
            return std::nullopt;
        Name += Found->Plain;
    }
    return Name;
}

// One line of a checksum file, CR and all removed: "<digest>  <name>", or "<digest> *<name>"
// for a file read in binary mode, either after a backslash when the name is escaped.
std::optional<TChecksumEntry> ParseChecksumLine(const std::string& Line, const TChecksumKind& Kind)
{
    const bool Escaped = !Line.empty() && Line.front() == '\\';
    const std::size_t Start = Escaped ? 1 : 0;
    const std::size_t Digits = Kind.HexDigits;
    if (Line.size() <= Start + Digits + 2 || Line[Start + Digits] != ' ' ||
        (Line[Start + Digits + 1] != ' ' && Line[Start + Digits + 1] != '*'))
        return std::nullopt;
    std::string Digest = Line.substr(Start, Digits);
    if (!IsHex(Digest))
        return std::nullopt;
    // Hex digits only, so the letters' case is one bit.
    std::transform(Digest.begin(), Digest.end(), Digest.begin(),
                   [](char C) { return C >= 'A' && C <= 'F' ? static_cast<char>(C | 0x20) : C; });
    const std::string Rest = Line.substr(Start + Digits + 2);
    const std::optional<std::string> Name = Escaped ? Unescape(Rest) : Rest;
    // A NUL ends a name wherever the system reads it, so a name holding one is no name.
    if (!Name || !IsPlainName(*Name) || Name->find('\0') != std::string::npos)
        return std::nullopt;
    return TChecksumEntry{Digest, *Name};
}

std::int64_t LengthOf(const std::string& Path, const TStandIns& StandIns = {})
{
    if (StandIns)
        if (const std::int64_t Length = StandIns(Path); Length >= 0)
            return Length;
    return fs::File::OpenRead(Path).Length();
}

// What a piece read from elsewhere, Length bytes long, counts as.
fs::TFileFacts StandInFacts(std::int64_t Length)
{
    fs::TFileFacts Facts;
    Facts.Exists = Facts.Regular = true;
    Facts.Length = Length;
    return Facts;
}

// Whether the piece at Path is there: its file, or a stand-in for it.
bool PieceThere(const std::string& Path, const TStandIns& StandIns)
{
    return (StandIns && StandIns(Path) >= 0) || fs::FileExists(Path);
}

// The pieces a checksum file lists, by number, which gives their order whatever order the file
// lists them in. All of them are pieces of one set: Base.NNN of one width.
struct TListedSet
{
    std::string Base;
    std::uint8_t Width = 0;
    std::map<std::int32_t, TChecksumEntry> Entries;
};

// Whether a piece Base.NNN of any width is among Names, the names of a folder.
bool HasPiecesNamed(const std::vector<std::string>& Names, const std::string& Base)
{
    return std::any_of(Names.begin(), Names.end(), [&](const std::string& Name) {
        const std::optional<TPieceName> Piece = ParsePieceName(Name);
        return Piece && Piece->Base == Base;
    });
}

// Reads the checksum file at Path as its set's. NAME.xxh128 is the checksum file of the set
// NAME when pieces of that name lie beside it; one renamed away from its pieces' name stands
// for the set its first line names. A line of another set, or a name that is no piece, makes
// it some other list than this set's, and a piece listed twice makes it no list of a set:
// both raise EFileError naming that line's piece.
// Folder, when given, holds the names in the checksum file's folder, listed just now.
TListedSet ReadListedSet(const std::string& Path, const std::vector<std::string>* Folder = nullptr)
{
    std::vector<TChecksumEntry> Entries = ReadChecksumFile(Path);
    const std::string Dir = fs::ExtractFilePath(Path);
    const std::string FileName = fs::ExtractFileName(Path);
    const std::string Stem = FileName.substr(
        0, FileName.size() - std::char_traits<char>::length(ChecksumKindOf(Path).Extension));
    TListedSet Set;
    const bool NamedAfterItsSet = IsChecksumFileName(Path) &&
                                  HasPiecesNamed(Folder ? *Folder : fs::ListFolder(Dir), Stem);
    if (NamedAfterItsSet)
        Set.Base = Stem;
    // A last line that names the set's own name is the whole file the pieces were cut from
    // (the SHA-256 file lists it, for a recipient's check after the join): no piece of the set.
    std::optional<TChecksumEntry> Whole;
    if (Entries.size() > 1) {
        Whole = std::move(Entries.back());
        Entries.pop_back();
    }
    const auto Add = [&](const TChecksumEntry& Entry) {
        const std::optional<TPieceName> Piece = ParsePieceName(Entry.Name);
        if (Piece && Set.Width == 0 && !NamedAfterItsSet)
            Set.Base = Piece->Base;
        if (!Piece || Piece->Base != Set.Base || (Set.Width != 0 && Piece->Width != Set.Width))
            throw EFileError(
                ForeignChecksumFileMessage(Path, Set.Base.empty() ? Stem : Set.Base, Entry.Name));
        Set.Width = Piece->Width;
        if (!Set.Entries.emplace(Piece->Number, Entry).second)
            throw EFileError(PieceListedTwiceMessage(Entry.Name));
    };
    for (const TChecksumEntry& Entry : Entries)
        Add(Entry);
    if (Whole && Whole->Name != Set.Base)
        Add(*Whole);
    return Set;
}

// The set a list of files is held against: its pieces in order (folder and name), where the
// names come from, and whether a checksum file lists them.
struct TExpectedSet
{
    std::string Dir;
    std::vector<std::string> Names;
    std::vector<std::string> Digests; // each piece's, when a checksum file lists them; empty for
                                      // a piece it does not list
    std::string Source; // the checksum file's name, or the name the pieces are numbered after
    bool Listed = false;
    std::string Incomplete; // a piece of which a stopped write left part (NAME.part)
    std::string Unlisted;   // a piece in the folder, within the set, that the checksum file leaves out
    // Each piece's facts where the set was found by looking at it (a set without a checksum
    // file); empty otherwise.
    std::vector<std::optional<fs::TFileFacts>> Facts;
};

// Whether Dir + PartName(Piece) is what a split of the piece's set kept when it stopped.
bool KeptBySplit(const std::string& Dir, const std::string& Piece)
{
    const std::optional<TPieceName> Name = ParsePieceName(Piece);
    return Name && fs::KeptMark(Dir + PartName(Piece)) ==
                       parvane::KeptPartMark(parvane::TKeptBy::Split, Name->Base);
}

// Why a set is refused that has a .part beside its pieces: a split of it that did not finish,
// when the .part bears that split's mark; else a stopped write of the piece.
parvane::TMessage IncompleteSetMessage(const std::string& Dir, const std::string& Piece)
{
    if (KeptBySplit(Dir, Piece))
        return parvane::UnfinishedSplitMessage(ParsePieceName(Piece)->Base, PartName(Piece));
    return IncompletePieceMessage(Piece, PartName(Piece));
}

// Names: the pieces Base.N of the given width, for every N in Numbers, in number order, and the
// first number from First up to the highest that is not among them (the set's first gap).
// Only the first gap: a set's problem is told by its first, and a hostile number far beyond
// the others must not make a name of every number in between.
std::vector<std::string> NamesWithFirstGap(const std::set<std::int32_t>& Numbers, std::int32_t First,
                                           const std::string& Base, std::uint8_t Width,
                                           std::int32_t& Gap)
{
    Gap = -1;
    std::vector<std::string> Names;
    std::int32_t Next = First;
    for (const std::int32_t Number : Numbers) {
        if (Number < First)
            continue;
        if (Gap < 0 && Number != Next) {
            Gap = Next;
            Names.push_back(Base + PieceExtension(Gap, Width));
        }
        Names.push_back(Base + PieceExtension(Number, Width));
        Next = Number + 1;
    }
    return Names;
}

// The set of ChecksumFile or, without one, of the first numbered piece in Files: every piece
// of its name and width in its folder, from its first number to its highest (a missing number
// stays in as a name that is not there). Nothing when there is neither. The folder is listed
// once; of its files only the pieces of a set without a checksum file are looked at, each
// once, and not those that Known tells of.
std::optional<TExpectedSet> ExpectedSet(const std::vector<std::string>& Files,
                                        const std::string& ChecksumFile, const TKnownFacts& Known = {})
{
    TExpectedSet Set;
    std::int32_t Gap = -1;
    // Whether a stopped write left part of the piece Name: only a name among the folder's can be.
    std::unordered_set<std::string> Parts;
    const auto ListParts = [&](const std::vector<std::string>& Folder) {
        for (const std::string& Name : Folder)
            if (Name.ends_with(PartName({})))
                Parts.insert(Name);
    };
    const auto PartBeside = [&](const std::string& Name) { return Parts.count(PartName(Name)) != 0; };
    if (!ChecksumFile.empty()) {
        Set.Dir = fs::ExtractFilePath(ChecksumFile);
        Set.Source = fs::ExtractFileName(ChecksumFile);
        Set.Listed = true;
        // Only two numbers of the folder's pieces matter here, so only their names are looked
        // at, not every piece: whether each is among the folder's names, and a regular file.
        const std::vector<std::string> Folder = fs::ListFolder(Set.Dir);
        ListParts(Folder);
        const TListedSet Listed = ReadListedSet(ChecksumFile, &Folder);
        const auto Beside = [&](std::int32_t Number) {
            const std::string Name = Listed.Base + PieceExtension(Number, Listed.Width);
            return std::find(Folder.begin(), Folder.end(), Name) != Folder.end() &&
                   fs::IsRegularFile(Set.Dir + Name);
        };
        std::set<std::int32_t> Numbers;
        for (const auto& [Number, Entry] : Listed.Entries)
            Numbers.insert(Number);
        const std::int32_t First = Numbers.count(0) != 0 || Beside(0) ? 0 : 1;
        Set.Names = NamesWithFirstGap(Numbers, First, Listed.Base, Listed.Width, Gap);
        for (const std::string& Name : Set.Names) {
            const std::optional<TPieceName> Piece = ParsePieceName(Name);
            const auto Entry = Listed.Entries.find(Piece->Number);
            Set.Digests.push_back(Entry == Listed.Entries.end() ? std::string() : Entry->second.Digest);
        }
        if (Gap >= 0 && Beside(Gap))
            Set.Unlisted = Listed.Base + PieceExtension(Gap, Listed.Width);
        // The checksum file tells a damaged piece by itself, but a split that stopped over its
        // set says better what happened.
        for (const std::string& Name : Set.Names)
            if (Set.Incomplete.empty() && PartBeside(Name) && KeptBySplit(Set.Dir, Name))
                Set.Incomplete = Name;
        return Set;
    }
    const auto Numbered = std::find_if(Files.begin(), Files.end(),
                                       [](const std::string& File) { return IsPieceName(File); });
    if (Numbered == Files.end())
        return std::nullopt;
    const TPieceName Piece = *ParsePieceName(*Numbered);
    Set.Dir = fs::ExtractFilePath(*Numbered);
    Set.Source = Piece.Base;
    const std::vector<std::string> Folder = fs::ListFolder(Set.Dir);
    ListParts(Folder);
    const std::map<std::int32_t, TFolderPiece> Found =
        PiecesInFolder(Set.Dir, Folder, Piece.Base, Piece.Width, Known);
    std::set<std::int32_t> Numbers{Piece.Number};
    for (const auto& Entry : Found)
        Numbers.insert(Entry.first);
    for (const std::string& File : Files) {
        const std::optional<TPieceName> Other = ParsePieceName(File);
        if (Other && Other->Base == Piece.Base && Other->Width == Piece.Width &&
            SameFolder(fs::ExtractFilePath(File), Set.Dir))
            Numbers.insert(Other->Number);
    }
    Set.Names =
        NamesWithFirstGap(Numbers, FirstPieceNumber(Set.Dir, Piece), Piece.Base, Piece.Width, Gap);
    for (const std::string& Name : Set.Names) {
        const auto Looked = Found.find(ParsePieceName(Name)->Number);
        Set.Facts.push_back(Looked == Found.end() ? std::nullopt
                                                  : std::optional<fs::TFileFacts>(Looked->second.Facts));
        // A split that stopped over an older set leaves whole older pieces under this number's
        // name beside what it wrote of its own.
        if (Set.Incomplete.empty() && PartBeside(Name) && fs::FileExists(Set.Dir + PartName(Name)))
            Set.Incomplete = Name;
    }
    const std::int32_t Highest = *Numbers.rbegin();
    if (Set.Incomplete.empty() && Highest < std::numeric_limits<std::int32_t>::max()) {
        const std::string Next = Piece.Base + PieceExtension(Highest + 1, Piece.Width);
        if (PartBeside(Next) && fs::FileExists(Set.Dir + PartName(Next)))
            Set.Incomplete = Next;
    }
    return Set;
}

} // namespace

const TChecksumKind& ChecksumKindOf(const std::string& Path)
{
    for (const TChecksumKind* Kind : ChecksumKinds) {
        const std::string Name = fs::ExtractFileName(Path);
        if (Name.size() > std::char_traits<char>::length(Kind->Extension) &&
            Name.ends_with(Kind->Extension))
            return *Kind;
    }
    return Xxh128;
}

std::string ChecksumFileFor(const std::string& OutputDir, const std::string& FileName,
                            const TChecksumKind& Kind)
{
    const std::string Dir = OutputDir.empty() ? fs::ExtractFilePath(FileName)
                                              : fs::IncludeTrailingPathDelimiter(OutputDir);
    return Dir + fs::ExtractFileName(FileName) + Kind.Extension;
}

std::vector<TChecksumEntry> ReadChecksumFile(const std::string& Path)
{
    const std::string Text = ReadWholeFile(Path);
    const TChecksumKind& Kind = ChecksumKindOf(Path);
    // An empty file at the checksum file's name is the mark a split leaves while it writes
    // (TUnfinishedSetMark): the pieces beside it are not a whole set.
    if (Text.empty() && IsChecksumFileName(Path)) {
        const std::string Name = fs::ExtractFileName(Path);
        throw EFileError(UnfinishedSplitMessage(
            Name.substr(0, Name.size() - std::char_traits<char>::length(Kind.Extension))));
    }
    std::vector<TChecksumEntry> Entries;
    std::size_t LineNumber = 0;
    for (std::size_t Start = 0; Start < Text.size();) {
        auto End = Text.find('\n', Start);
        if (End == std::string::npos)
            End = Text.size();
        std::string Line = Text.substr(Start, End - Start);
        Start = End + 1;
        ++LineNumber;
        if (!Line.empty() && Line.back() == '\r')
            Line.pop_back();
        if (Line.empty())
            continue;
        const std::optional<TChecksumEntry> Entry = ParseChecksumLine(Line, Kind);
        if (!Entry)
            throw EFileError(DamagedChecksumFileMessage(Path, LineNumber));
        Entries.push_back(*Entry);
    }
    if (Entries.empty())
        throw EFileError(EmptyChecksumFileMessage(Path));
    return Entries;
}

void WriteChecksumFile(const std::string& Path, const std::vector<TChecksumEntry>& Entries)
{
    std::string Text;
    for (const TChecksumEntry& Entry : Entries)
        Text += NeedsEscapes(Entry.Name) ? "\\" + Entry.Digest + "  " + Escape(Entry.Name) + "\n"
                                         : Entry.Digest + "  " + Entry.Name + "\n";
    fs::File Output = fs::File::Create(Path);
    Output.Write(Text.data(), Text.size());
    Output.Commit();
}

TUnfinishedSetMark::TUnfinishedSetMark(const std::string& ChecksumPath)
{
    if (fs::NameExists(ChecksumPath))
        return;
    fs::File Mark = fs::File::Create(ChecksumPath);
    Mark.Commit();
    FPath = ChecksumPath;
}

TUnfinishedSetMark::~TUnfinishedSetMark()
{
    if (FHeld)
        return;
    try {
        Remove();
    } catch (const std::exception&) {
        // Best effort: an empty checksum file refuses the set, which is still true of it.
    }
}

void TUnfinishedSetMark::Remove()
{
    // Only while it is still the empty file this split made.
    if (!FPath.empty() && fs::IsRegularFile(FPath) && fs::FileLength(FPath) == 0)
        fs::RemoveFile(FPath);
    FPath.clear();
}

bool IsChecksumFileName(const std::string& Path)
{
    const std::string Name = fs::ExtractFileName(Path);
    return std::any_of(std::begin(ChecksumKinds), std::end(ChecksumKinds),
                       [&](const TChecksumKind* Kind) {
                           return Name.size() > std::char_traits<char>::length(Kind->Extension) &&
                                  Name.ends_with(Kind->Extension);
                       });
}

namespace {

// The checksum file of the set Base in Dir that Parvane checks by: the first kind there.
std::string ChecksumFileOfSet(const std::string& Dir, const std::string& Base)
{
    for (const TChecksumKind* Kind : ChecksumKinds)
        if (fs::FileExists(Dir + Base + Kind->Extension))
            return Dir + Base + Kind->Extension;
    return {};
}

} // namespace

TPieceSet GatherPieceSet(const std::string& Path, const TStandIns& StandIns)
{
    const std::string Dir = fs::ExtractFilePath(Path);
    const std::string Name = fs::ExtractFileName(Path);
    TPieceSet Set;
    const std::optional<TPieceName> Piece = ParsePieceName(Name);
    if (IsChecksumFileName(Path)) {
        Set.ChecksumFile = Path;
    } else if (Piece) {
        Set.ChecksumFile = ChecksumFileOfSet(Dir, Piece->Base);
    } else {
        throw EFileError(NeitherPieceNorChecksumMessage(Path));
    }

    const std::optional<TExpectedSet> Expected = ExpectedSet({Path}, Set.ChecksumFile);
    Set.Pieces.reserve(Expected->Names.size());
    Set.Facts.reserve(Expected->Names.size());
    for (std::size_t I = 0; I < Expected->Names.size(); ++I) {
        const std::string& Member = Expected->Names[I];
        if (Member == Expected->Unlisted)
            throw EFileError(NotInSetMessage(Dir + Member, Expected->Source, true));
        // The one look at the piece for the whole join, unless the set's search made it.
        const std::string MemberPath = Dir + Member;
        const std::int64_t StandIn = StandIns ? StandIns(MemberPath) : -1;
        const fs::TFileFacts Facts = StandIn >= 0 ? StandInFacts(StandIn)
                                     : I < Expected->Facts.size() && Expected->Facts[I]
                                         ? *Expected->Facts[I]
                                         : fs::FileFacts(MemberPath);
        if (!Facts.Exists)
            throw EPieceError(MissingPieceMessage(Member));
        Set.Pieces.push_back(MemberPath);
        Set.Facts.push_back(Facts);
    }
    Set.Checks =
        TJoinChecks{Set.ChecksumFile, Expected->Listed ? Expected->Digests : std::vector<std::string>()};
    if (!Expected->Incomplete.empty())
        throw EFileError(IncompleteSetMessage(Dir, Expected->Incomplete));
    return Set;
}

std::string ChecksumFileForJoin(const std::vector<std::string>& Files)
{
    const auto Numbered = std::find_if(Files.begin(), Files.end(),
                                       [](const std::string& File) { return IsPieceName(File); });
    if (Numbered == Files.end())
        return {};
    return ChecksumFileOfSet(fs::ExtractFilePath(*Numbered), DefaultOutputName(*Numbered));
}

TJoinChecks PlanJoinChecks(const std::vector<std::string>& Files, const std::string& ChecksumFile)
{
    TJoinChecks Checks;
    Checks.ChecksumFile = ChecksumFile.empty() ? ChecksumFileForJoin(Files) : ChecksumFile;
    if (Checks.ChecksumFile.empty())
        return Checks;
    const std::string Dir = fs::ExtractFilePath(Checks.ChecksumFile);
    std::unordered_map<std::string, std::string> Digests;
    for (const auto& [Number, Entry] : ReadListedSet(Checks.ChecksumFile).Entries)
        Digests.emplace(Entry.Name, Entry.Digest);
    Checks.Digests.resize(Files.size());
    for (std::size_t File = 0; File < Files.size(); ++File) {
        const auto Listed = Digests.find(fs::ExtractFileName(Files[File]));
        if (Listed != Digests.end() && SameFolder(fs::ExtractFilePath(Files[File]), Dir))
            Checks.Digests[File] = Listed->second;
    }
    return Checks;
}

parvane::TMessage JoinEndMessage(const TJoinChecks& Checks)
{
    const auto Checked = static_cast<std::size_t>(
        std::count_if(Checks.Digests.begin(), Checks.Digests.end(),
                      [](const std::string& Digest) { return !Digest.empty(); }));
    return parvane::JoinEndMessage(Checked, Checks.Digests.size(),
                                   fs::ExtractFileName(Checks.ChecksumFile),
                                   ChecksumKindOf(Checks.ChecksumFile).Name);
}

std::optional<TSetProblem> FindSetProblem(const std::vector<std::string>& Files,
                                          const std::string& ChecksumFile, const TStandIns& StandIns)
{
    return FindSetProblem(Files, ChecksumFile, std::vector<fs::TFileFacts>(), StandIns);
}

namespace {

// A piece of a set without a checksum file, among Files, that is shorter than the first
// anywhere but at the end, or the first when a piece is longer than it: by their lengths in
// Facts, where given, else as asked now.
std::optional<TSetProblem> ShortPieceProblem(const std::vector<std::string>& Files,
                                             const std::vector<fs::TFileFacts>& Facts,
                                             const TStandIns& StandIns)
{
    if (Files.size() < 2)
        return std::nullopt;
    const auto LengthAt = [&](std::size_t I) {
        return I < Facts.size() ? Facts[I].Length : LengthOf(Files[I], StandIns);
    };
    const std::int64_t Full = LengthAt(0);
    for (std::size_t I = 1; I < Files.size(); ++I) {
        const std::int64_t Length = LengthAt(I);
        if (Length < Full && I + 1 < Files.size())
            return TSetProblem{Files[I], ShortPieceMessage(fs::ExtractFileName(Files[I]),
                                                           fs::ExtractFileName(Files.front()))};
        // No piece of a split is longer than its first: then the first is the short one.
        if (Length > Full)
            return TSetProblem{Files.front(), ShortPieceMessage(fs::ExtractFileName(Files.front()),
                                                                fs::ExtractFileName(Files[I]))};
    }
    return std::nullopt;
}

// FindSetProblem, and where it finds none, what a join of Files checks (PlanJoinChecks) into
// Plan, from the checksum file as it read it for the set.
std::optional<TSetProblem> FindSetProblemAndPlan(const std::vector<std::string>& Files,
                                                 const std::string& ChecksumFile,
                                                 const std::vector<fs::TFileFacts>& Facts,
                                                 const TStandIns& StandIns,
                                                 std::optional<TJoinChecks>* Plan)
{
    // Whether the I-th file is there: as its caller found it just now, or asked here.
    const auto IsThere = [&](std::size_t I) {
        return I < Facts.size() ? Facts[I].Exists : PieceThere(Files[I], StandIns);
    };
    // The files that the caller looked at by their names, for the set's search.
    std::unordered_map<std::string, std::size_t> Looked;
    if (Facts.size() == Files.size())
        for (std::size_t I = 0; I < Files.size(); ++I)
            if (Facts[I].Identified && !(StandIns && StandIns(Files[I]) >= 0))
                Looked.emplace(Files[I], I);
    const auto Known = [&](const std::string& Path) -> const fs::TFileFacts* {
        const auto Found = Looked.find(Path);
        return Found == Looked.end() ? nullptr : &Facts[Found->second];
    };
    const std::string SetChecksumFile = ChecksumFile.empty() ? ChecksumFileForJoin(Files) : ChecksumFile;
    const std::optional<TExpectedSet> Set = ExpectedSet(Files, SetChecksumFile, Known);
    // The list is its set: a piece is checked by its checksum where the checksum file lists it.
    const auto Planned = [&] {
        if (Plan)
            *Plan = TJoinChecks{SetChecksumFile,
                                Set && Set->Listed ? Set->Digests : std::vector<std::string>()};
        return std::nullopt;
    };
    if (!Set)
        return Planned();
    const auto Problem = [](const std::string& File, TMessage Message) {
        return TSetProblem{File, std::move(Message)};
    };
    const auto Position = [&](const std::string& Name, std::size_t From) {
        std::size_t At = From;
        while (At < Files.size() && !IsEntry(Files[At], Set->Dir, Name))
            ++At;
        return At;
    };
    for (std::size_t I = 0; I < std::max(Files.size(), Set->Names.size()); ++I) {
        if (I < Set->Names.size() && Set->Names[I] == Set->Unlisted)
            return Problem(Set->Dir + Set->Unlisted,
                           NotInSetMessage(Set->Dir + Set->Unlisted, Set->Source, true));
        if (I < Files.size() && I < Set->Names.size() && IsEntry(Files[I], Set->Dir, Set->Names[I]) &&
            IsThere(I))
            continue;
        if (I < Files.size()) {
            // Something other than the piece whose turn it is: another file, a piece listed
            // again, or one ahead of its turn (and every piece is matched before the set ends,
            // so past it only the first two can be).
            const std::string& Listed = Files[I];
            const std::string Name = fs::ExtractFileName(Listed);
            if (!SameFolder(fs::ExtractFilePath(Listed), Set->Dir) ||
                std::find(Set->Names.begin(), Set->Names.end(), Name) == Set->Names.end())
                return Problem(Listed, NotInSetMessage(Listed, Set->Source, Set->Listed));
            if (Position(Name, 0) < I)
                return Problem(Listed, PieceListedTwiceMessage(Name));
        }
        const std::string& Wanted = Set->Names[I];
        if (!PieceThere(Set->Dir + Wanted, StandIns))
            return Problem(Set->Dir + Wanted, MissingPieceMessage(Wanted));
        const std::size_t Later = Position(Wanted, I);
        if (Later < Files.size())
            return Problem(Files[Later],
                           PieceOutOfOrderMessage(Wanted, fs::ExtractFileName(Files[Later - 1]),
                                                  Set->Listed ? Set->Source : std::string()));
        return Problem(Set->Dir + Wanted, PieceLeftOutMessage(Wanted, Set->Source));
    }
    if (!Set->Incomplete.empty())
        return Problem(Set->Dir + PartName(Set->Incomplete),
                       IncompleteSetMessage(Set->Dir, Set->Incomplete));
    // A checksum file tells a short piece by its checksum; without one only its length can.
    if (Set->Listed || Files.size() < 2)
        return Planned();
    if (auto Short = ShortPieceProblem(Files, Facts, StandIns))
        return Short;
    return Planned();
}

} // namespace

std::optional<TSetProblem> FindSetProblem(const std::vector<std::string>& Files,
                                          const std::string& ChecksumFile,
                                          const std::vector<fs::TFileFacts>& Facts,
                                          const TStandIns& StandIns)
{
    return FindSetProblemAndPlan(Files, ChecksumFile, Facts, StandIns, nullptr);
}

namespace {

// CheckJoin's refusals of the inputs and the output, and each input's facts into Check.
void CheckInputs(const std::string& OutputFile, const std::vector<std::string>& Files,
                 const TStandIns& StandIns, const std::vector<fs::TFileFacts>& Looked, TInputOpens Opens,
                 TJoinCheck& Check)
{
    // One look at each input answers all that is asked of it by name.
    const fs::TFileFacts Output = fs::FileFacts(OutputFile);
    std::vector<fs::TFileFacts>& Facts = Check.Facts;
    Facts.reserve(Files.size());
    const bool LookedAtAll = Looked.size() == Files.size();
    for (std::size_t I = 0; I < Files.size(); ++I) {
        const std::string& Name = Files[I];
        if (const std::int64_t StandIn = StandIns ? StandIns(Name) : -1; StandIn >= 0) {
            // Read from elsewhere, checked as it was made.
            Facts.push_back(StandInFacts(StandIn));
            continue;
        }
        const fs::TFileFacts Input = LookedAtAll ? Looked[I] : fs::FileFacts(Name);
        if (!Input.Exists)
            throw EPieceError(MissingInputMessage(Name));
        if (!Input.Regular)
            throw EFileError(NotRegularInputMessage(Name));
        // Opening it is what the join will do; a file that cannot be read says so now, unless
        // the join that follows says so as this would.
        if (Opens == TInputOpens::Now)
            fs::File::OpenRead(Name).Close();
        if (fs::SameFile(OutputFile, Output, Name, Input))
            throw EFileError(SameFileMessage(OutputFile, Name));
        Facts.push_back(Input);
    }
    Check.OutputExists = fs::NameExists(OutputFile) && !fs::DirectoryExists(OutputFile);
}

} // namespace

TJoinCheck CheckJoin(const std::string& OutputFile, const std::vector<std::string>& Files,
                     const std::string& ChecksumFile, const TStandIns& StandIns,
                     const std::vector<fs::TFileFacts>& Looked, TInputOpens Opens)
{
    TJoinCheck Check;
    CheckInputs(OutputFile, Files, StandIns, Looked, Opens, Check);
    Check.SetProblem = FindSetProblemAndPlan(Files, ChecksumFile, Check.Facts, StandIns, &Check.Checks);
    return Check;
}

TJoinCheck CheckJoin(const std::string& OutputFile, const TPieceSet& Set, const TStandIns& StandIns,
                     TInputOpens Opens)
{
    if (!Set.Checks || Set.Facts.size() != Set.Pieces.size())
        return CheckJoin(OutputFile, Set.Pieces, Set.ChecksumFile, StandIns, Set.Facts, Opens);
    TJoinCheck Check;
    CheckInputs(OutputFile, Set.Pieces, StandIns, Set.Facts, Opens, Check);
    // The gathering found the set by the rule the list is held to; only the lengths are left.
    if (Set.ChecksumFile.empty())
        Check.SetProblem = ShortPieceProblem(Set.Pieces, Check.Facts, StandIns);
    if (!Check.SetProblem)
        Check.Checks = Set.Checks;
    return Check;
}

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
    if (Count > std::numeric_limits<std::int32_t>::max())
        return {};
    const std::string Dir = fs::DirectoryExists(OutputDir) ? fs::IncludeTrailingPathDelimiter(OutputDir)
                                                           : fs::ExtractFilePath(FileName);
    return PiecesBeyond(Dir, fs::ExtractFileName(FileName), static_cast<std::int32_t>(Count));
}

std::vector<std::string> PiecesBeyond(const std::string& Dir, const std::string& Name,
                                      std::int32_t Count)
{
    const auto Width = static_cast<std::uint8_t>(PieceExtension(Count, 0).size() - 1);
    std::vector<std::string> Stale;
    for (const auto& [Number, Piece] : PiecesInFolder(Dir, fs::ListFolder(Dir), Name, Width))
        if (Number > Count)
            Stale.push_back(Dir + Piece.Name);
    return Stale;
}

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
    const TExpectedSet Set = *ExpectedSet({}, Path);
    // A set with a piece the checksum file leaves out is not what the checksum file checks:
    // every listed piece may be OK while the set is not.
    for (std::size_t I = 0; I < Set.Names.size(); ++I) {
        if (Set.Names[I] == Set.Unlisted)
            throw EFileError(NotInSetMessage(Set.Dir + Set.Unlisted, Set.Source, true));
        if (Set.Digests[I].empty())
            throw EFileError(MissingPieceMessage(Set.Names[I]));
    }
    const THash Kind = ChecksumKindOf(Path).Hash;
    const auto CheckPiece = [&](std::size_t I, const std::function<bool()>& StopHashing) {
        TPieceFound Found;
        try {
            const std::string Piece = Set.Dir + Set.Names[I];
            // A device or a pipe is never read: it may never end, or take what another reader
            // waits for.
            if (fs::IsRegularFile(Piece)) {
                const std::string Digest = FileDigest(Piece, Kind, StopHashing);
                Found.Stopped = Digest.empty();
                Found.Result = Digest == Set.Digests[I] ? TPieceCheck::Ok : TPieceCheck::Failed;
            } else if (fs::FileExists(Piece) || fs::DirectoryExists(Piece)) {
                Found.Result = TPieceCheck::NotRegular;
            }
        } catch (...) {
            Found.Error = std::current_exception();
        }
        Found.Done = true;
        return Found;
    };

    // Several pieces are hashed at once, each on a thread of the pool, while this thread hears
    // their results in the pieces' order and asks Stop.
    std::vector<TPieceFound> Found(Set.Names.size());
    std::mutex Mutex;
    std::condition_variable Ready;
    std::atomic<bool> Stopped{false};
    const auto Threads = static_cast<unsigned>(
        std::min<std::size_t>({MachineThreads(), MaxPiecesAtOnce, Set.Names.size()}));
    TWorkerPool Pool(Threads > 1 ? Threads : 0);
    // Declared after the pool, so that a check that ends early (a failed piece, a stop, a
    // listener that raises) ends the reads still running before the pool waits for them.
    const TSetOnExit StopReads{Stopped};
    if (Pool.Threads() > 0) {
        for (std::size_t I = 0; I < Found.size(); ++I)
            Pool.Submit([&, I] {
                TPieceFound Piece = CheckPiece(I, [&Stopped] { return Stopped.load(); });
                {
                    const std::lock_guard Lock(Mutex);
                    Found[I] = std::move(Piece);
                }
                Ready.notify_all();
            });
    }
    std::vector<TPieceCheckResult> Results;
    for (std::size_t I = 0; I < Found.size(); ++I) {
        TPieceFound Piece;
        if (Pool.Threads() == 0) {
            Piece = CheckPiece(I, Stop);
        } else {
            std::unique_lock Lock(Mutex);
            while (!Found[I].Done) {
                if (Pool.Failed())
                    Pool.RaiseFailure();
                Ready.wait_for(Lock, StopPollInterval);
                if (Stop && !Stopped) {
                    Lock.unlock();
                    if (Stop())
                        Stopped = true;
                    Lock.lock();
                }
            }
            Piece = std::move(Found[I]);
        }
        if (Piece.Error)
            std::rethrow_exception(Piece.Error);
        if (Piece.Stopped)
            break;
        const TPieceCheckResult Result{Set.Names[I], Piece.Result};
        if (OnChecked)
            OnChecked(Result);
        Results.push_back(Result);
    }
    return Results;
}

std::string EscapedListName(const std::string& Name)
{
    return NeedsEscapes(Name) ? "\\" + Escape(Name) : Name;
}
