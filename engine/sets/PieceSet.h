// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A set of pieces as a whole: its checksum file, gathering the set from its first piece,
// checking it, and the pieces an earlier split left behind. Plain C++, no Qt.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FileError.h"
#include "FileLayer.h"
#include "HashKind.h"
#include "PieceNames.h"

// The hashes of a set's checksum files, each in the GNU format of its tool: XXH128 as 32
// lowercase hex digits, which `xxhsum -H2 -c` reads, and SHA-256 as 64, which `sha256sum -c`
// and `shasum -a 256 -c` read. Every split with checksums writes the XXH128 file; the SHA-256
// file is for recipients without Parvane, and its last line names the whole file the pieces
// were cut from.
struct TChecksumKind
{
    const char* Extension; // appended to the split file's name: "holiday.mkv.xxh128"
    const char* Name;      // as the messages name it
    std::size_t HexDigits;
    parvane::THash Hash;
};
inline constexpr TChecksumKind Xxh128{".xxh128", "XXH128", 32, parvane::THash::Xxh128};
inline constexpr TChecksumKind Sha256{".sha256", "SHA-256", 64, parvane::THash::Sha256};
inline constexpr const TChecksumKind& ChecksumKind = Xxh128;
// In the order a set's checksum file is looked for beside its pieces: XXH128 first.
inline constexpr const TChecksumKind* ChecksumKinds[] = {&Xxh128, &Sha256};
// The kind a checksum file's name ends in; XXH128 for a name that ends in neither.
const TChecksumKind& ChecksumKindOf(const std::string& Path);

// One line of a checksum file: a piece's digest and its name relative to the file's folder.
struct TChecksumEntry
{
    std::string Digest;
    std::string Name;
};

// The checksum file of a split of FileName into OutputDir: OutputDir + name part + ".xxh128"
// (or the extension of Kind).
std::string ChecksumFileFor(const std::string& OutputDir, const std::string& FileName,
                            const TChecksumKind& Kind = Xxh128);

// Reads a checksum file. Raises EFileError naming the file when it cannot be read, lists no
// piece, or a line is not "<digest>  <name>" (a '*' may stand for the second space; a line
// that starts with '\' holds a name written escaped, '\\' for a backslash, '\n' for a new
// line and '\r' for a carriage return, as the GNU checksum tools write it), and, before
// opening it, when it is no regular file (a pipe or a device might never end); the platform's
// open error when it cannot be opened. The digests are of the kind Path's name ends in
// (ChecksumKindOf). The lines as they are, of whichever files they name.
std::vector<TChecksumEntry> ReadChecksumFile(const std::string& Path);

// Writes a checksum file: one "<digest>  <name>" line per entry, in order; a name holding a
// backslash, a new line or a carriage return is written escaped.
void WriteChecksumFile(const std::string& Path, const std::vector<TChecksumEntry>& Entries);

// While a split writes its pieces, an empty checksum file under the set's name where nothing
// had that name, whether the split writes a checksum file or not: the pieces of a split that is
// ended outright (killed, or the machine stopped) would otherwise look like a whole set, and an
// empty checksum file refuses to join and to verify, saying that the split did not finish. Once
// a piece has taken its name (Hold), the mark stays however the split ends but whole: a stop
// that lands between pieces leaves no .part to tell of it. A split that completes replaces it
// with the set's checksum file and calls Done(), or, writing none, calls Remove(). A split that
// stops before any piece took its name removes it again.
class TUnfinishedSetMark
{
public:
    explicit TUnfinishedSetMark(const std::string& ChecksumPath);
    ~TUnfinishedSetMark();
    TUnfinishedSetMark(const TUnfinishedSetMark&) = delete;
    TUnfinishedSetMark& operator=(const TUnfinishedSetMark&) = delete;
    // A piece has taken its name: the mark is no longer removed when the split stops.
    void Hold() { FHeld = true; }
    // The checksum file of the whole set has replaced it.
    void Done() { FPath.clear(); }
    // The set is whole, or nothing of it is left: the mark goes, if it is still the empty file
    // this split made. Raises the platform's error when it cannot be removed.
    void Remove();

private:
    std::string FPath; // empty when there is nothing to remove
    bool FHeld = false;
};

// True when Path's name ends in a checksum file's extension (.xxh128 or .sha256).
bool IsChecksumFileName(const std::string& Path);

// What a join checks against a checksum file (PlanJoinChecks, below): the checksum file, and
// for each file the digest it must have, empty for a file the checksum file does not name.
struct TJoinChecks
{
    std::string ChecksumFile;
    std::vector<std::string> Digests;
    // The hash of ChecksumFile's digests.
    parvane::THash Hash() const { return ChecksumKindOf(ChecksumFile).Hash; }
};

// A gathered set: the pieces in order (full paths), and the checksum file that defined it
// (empty when there is none beside the pieces). Facts, for a set that GatherPieceSet found,
// tells of each piece as it looked at it (Facts[I] of Pieces[I], a stand-in's as it stands in),
// for the checks and the join that follow, which then need not look again.
struct TPieceSet
{
    std::vector<std::string> Pieces;
    std::string ChecksumFile;
    std::vector<parvane::fs::TFileFacts> Facts;
    // For a set that GatherPieceSet found: what a join of it checks (PlanJoinChecks), from the
    // checksum file as the gathering read it.
    std::optional<TJoinChecks> Checks;
};

// Gathers the set that Path belongs to: Path is a piece (NAME.001, NAME.002, ..., any width) or
// the set's checksum file. When the checksum file NAME.xxh128 (or, without it, NAME.sha256) is
// there the set is the pieces it lists, in the order of their numbers; without one it is NAME.000 (or NAME.001 when there is no
// NAME.000) up to the highest number of the same width beside Path. Raises EPieceError naming the
// first missing piece when the set has a gap or a listed piece is absent ("Piece
// 'holiday.mkv.003' is missing."), naming the piece when the checksum file leaves out one that
// lies beside the others within the set, and when Path is neither kind of file.
//
// Wherever a checksum file gives a set (here, in a join's checks and in verify), it must be that
// set's: every line a piece of one name and width, none listed twice, and, when pieces of its
// own name NAME lie beside it, that name's; only its last line may name the whole file the
// pieces were cut from (NAME itself), which no piece's check needs. Otherwise EFileError says
// whose it is not.
//
// StandIns, where given, tell of pieces that a join reads from elsewhere (rebuilt beside its
// output, the set's folder left as it was): for a piece's path its length, or -1 where the file
// at that path is the piece. Such a piece counts as there, with that length.
using TStandIns = std::function<std::int64_t(const std::string& Path)>;
TPieceSet GatherPieceSet(const std::string& Path, const TStandIns& StandIns = {});

// The checksum file that belongs to a join of Files: the default output name of the list's
// first numbered piece + ".xxh128", beside that piece, or + ".sha256" when there is no
// ".xxh128". Empty when there is neither.
std::string ChecksumFileForJoin(const std::vector<std::string>& Files);

// What a join of Files checks against a checksum file (ChecksumFile, or ChecksumFileForJoin
// when it is empty): for each file the digest it must have, empty for a file the checksum file
// does not name. Nothing to check when there is no checksum file. Takes time in proportion to
// the files and the lines.
TJoinChecks PlanJoinChecks(const std::vector<std::string>& Files, const std::string& ChecksumFile);
// What the end of a join says it checked: every file against the checksum file, some of them,
// or none (no checksum file, or none of the files in it).
parvane::TMessage JoinEndMessage(const TJoinChecks& Checks);

// Why a list of files is not the set of pieces it holds, naming the file at fault.
struct TSetProblem
{
    std::string File;          // the path of the file at fault, as listed or as the set names it
    parvane::TMessage Message; // a sentence that names it
};

// The rule of a set for a join. A list that holds numbered pieces must be exactly their set, in
// order: the pieces ChecksumFile lists (or, when it is empty, the checksum file
// ChecksumFileForJoin finds), otherwise every piece of the first
// numbered file's name and width in its folder, from 000 (or 001 when there is no 000) to the
// highest. A gap, a piece left out, listed twice or out of its turn, another file among them
// (a second set's piece included), and the remains of a stopped write of the piece after the
// last are problems. Without a checksum file, a piece shorter than the first anywhere but at
// the end is one too (and a piece longer than the first makes the first the short one). The
// first problem in the list's order, or nothing when the list is its set or holds no piece.
std::optional<TSetProblem> FindSetProblem(const std::vector<std::string>& Files,
                                          const std::string& ChecksumFile,
                                          const TStandIns& StandIns = {});
// The same, with the facts of each file as its caller has just looked at them (Facts[I] of
// Files[I], a stand-in's as it stands in), so that the files are not asked again whether they
// are there.
std::optional<TSetProblem> FindSetProblem(const std::vector<std::string>& Files,
                                          const std::string& ChecksumFile,
                                          const std::vector<parvane::fs::TFileFacts>& Facts,
                                          const TStandIns& StandIns = {});

// What the window and the command line settle before a join creates anything.
struct TJoinCheck
{
    // Something already has the output's name: a file, a device, or a link, even one that leads
    // nowhere. The window asks before it is replaced; the command line wants --force.
    bool OutputExists = false;
    // Why the list is not its set (FindSetProblem). The window asks whether to join anyway; the command line wants
    // --concat.
    std::optional<TSetProblem> SetProblem;
    // Each input as the check found it (a stand-in's as it stands in).
    std::vector<parvane::fs::TFileFacts> Facts;
    // Where the list is its set: what a join of it checks (PlanJoinChecks), from the checksum
    // file as the check read it.
    std::optional<TJoinChecks> Checks;
};
// How CheckJoin makes sure that every input can be read: by opening it, or by leaving that to
// the join that follows at once with the check (TFileSplitter::JoinCheck), which refuses an
// input that cannot be opened as the check would, keeping nothing of its output.
enum class TInputOpens { Now, ByJoin };
// Raises, before anything is created, EPieceError for an input that is missing ("Input file
// '…' does not exist."); EFileError for one that is no regular file, and for an output that is
// one of the inputs (by name or as the same file through another name); the platform's open
// error for an input that cannot be read.
// Facts, where given for every file, are the files as the caller has just looked at them
// (TPieceSet::Facts), which are then not looked at again.
TJoinCheck CheckJoin(const std::string& OutputFile, const std::vector<std::string>& Files,
                     const std::string& ChecksumFile = {}, const TStandIns& StandIns = {},
                     const std::vector<parvane::fs::TFileFacts>& Facts = {},
                     TInputOpens Opens = TInputOpens::Now);
// The same for a set that GatherPieceSet has just found, whose pieces are their set by the way
// they were found: of the rule of a set only the lengths are asked (where there is no checksum
// file), and each piece is not looked at again. Any other set as the list of its pieces.
TJoinCheck CheckJoin(const std::string& OutputFile, const TPieceSet& Set, const TStandIns& StandIns,
                     TInputOpens Opens);

// Pieces of an earlier split that a split of FileName into OutputDir at PieceSize would leave
// behind: existing NAME.NNN of the same width as the new pieces, numbered beyond the new piece
// count, in number order (full paths). Uses the same output folder as the split would (the
// input's folder when OutputDir does not exist). Empty when there are none or the split would
// be refused anyway.
std::vector<std::string> FindStalePieces(const std::string& FileName, const std::string& OutputDir,
                                         std::int64_t PieceSize);
// The pieces NAME.NNN in Dir (ending with the separator, or empty) of the width a set of Count
// pieces has, numbered beyond Count, in number order (full paths): what a split into Count
// pieces leaves of an earlier one.
std::vector<std::string> PiecesBeyond(const std::string& Dir, const std::string& Name,
                                      std::int32_t Count);

// Removes the given files; raises the platform's error naming the first that cannot go.
void RemoveFiles(const std::vector<std::string>& Paths);

// The outcome of checking one piece against its checksum file.
// NotRegular: a directory, a device or a pipe has the piece's name; it is never read.
enum class TPieceCheck { Ok, Failed, Missing, NotRegular };
struct TPieceCheckResult
{
    std::string Name; // as listed in the checksum file
    TPieceCheck Result;
};
// Checks every piece the checksum file at Path lists, in the order of their numbers; OnChecked,
// when set, hears each result as it is known. Raises EFileError, before reading any piece, for a
// set that the checksum file does not cover whole: a number it skips (naming the piece, as
// missing or as not listed when it lies beside the others). A piece that cannot be read raises
// the platform's read error, in that piece's turn. Several pieces are read at once where there
// are processors for them; OnChecked and Stop are called on the caller's thread. Stop, when
// set, is asked while the pieces are read, after every MiB or every few hundredths of a
// second; when it answers true the check ends there, with the results known so far.
std::vector<TPieceCheckResult>
VerifyChecksumFile(const std::string& Path,
                   const std::function<void(const TPieceCheckResult&)>& OnChecked = {},
                   const std::function<bool()>& Stop = {});

// Name as a line of `xxhsum -c` shows it: a name holding a backslash, a new line or a carriage
// return starts with a backslash and holds each of them escaped, as in the checksum file, so
// that no name shows as a line of its own. Other names as they are.
std::string EscapedListName(const std::string& Name);
