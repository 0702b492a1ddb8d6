// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A set of pieces as a whole: its checksum file, gathering the set from its first piece,
// checking it, and the pieces an earlier split left behind. Plain C++, no Qt.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The one hash the checksum file uses: XXH128, written as 32 lowercase hex digits in the GNU
// format that `xxhsum -H2 -c` reads. Another hash would be a second entry here.
struct TChecksumKind
{
    const char* Extension; // appended to the split file's name: "holiday.mkv.xxh128"
    const char* Name;      // as the messages name it
    std::size_t HexDigits;
};
inline constexpr TChecksumKind Xxh128{".xxh128", "XXH128", 32};
inline constexpr const TChecksumKind& ChecksumKind = Xxh128;

// One line of a checksum file: a piece's digest and its name relative to the file's folder.
struct TChecksumEntry
{
    std::string Digest;
    std::string Name;
};

// The checksum file of a split of FileName into OutputDir: OutputDir + name part + ".xxh128".
std::string ChecksumFileFor(const std::string& OutputDir, const std::string& FileName);

// Reads a checksum file. Raises EFileError naming the file when it cannot be read or a line is
// not "<digest>  <name>"; the platform's open error when it cannot be opened.
std::vector<TChecksumEntry> ReadChecksumFile(const std::string& Path);

// Writes a checksum file: one "<digest>  <name>" line per entry, in order.
void WriteChecksumFile(const std::string& Path, const std::vector<TChecksumEntry>& Entries);

// True when Path's name ends in a piece extension (a dot and three or more digits).
bool IsPieceName(const std::string& Path);
// True when Path's name ends in the checksum file's extension.
bool IsChecksumFileName(const std::string& Path);

// A gathered set: the pieces in order (full paths), and the checksum file that defined it
// (empty when there is none beside the pieces).
struct TPieceSet
{
    std::vector<std::string> Pieces;
    std::string ChecksumFile;
};

// Gathers the set that Path belongs to: Path is a piece (NAME.001, NAME.002, ..., any width) or
// the set's checksum file. When the checksum file NAME.xxh128 is there the set is exactly the
// pieces it lists; without one it is NAME.001 up to the highest number of the same width beside
// Path. Raises EFileError naming the first missing piece when the set has a gap or a listed piece
// is absent ("Piece 'holiday.mkv.003' is missing."), and when Path is neither kind of file.
TPieceSet GatherPieceSet(const std::string& Path);

// The checksum file that belongs to a join of Files: the output's default name (the first
// file's name without its last extension) + ".xxh128", beside the first file. Empty when Files
// is empty or there is no such file.
std::string ChecksumFileForJoin(const std::vector<std::string>& Files);

// What a join of Files checks against the set's checksum file (ChecksumFileForJoin): for each
// file the digest it must have, empty for a file the checksum file does not name. Raises
// EFileError, before anything is created, when the list leaves out a piece of the set or does
// not list its pieces in the set's order. Nothing to check when there is no checksum file.
struct TJoinChecks
{
    std::string ChecksumFile;
    std::vector<std::string> Digests;
};
TJoinChecks PlanJoinChecks(const std::vector<std::string>& Files);

// The window's and the command line's check before a join creates anything: every file exists
// and is a readable regular file. Raises EFileError with "Input file '…' does not exist." for a
// missing one, and the platform's open error or EFileError for one that cannot be read.
void CheckJoinInputs(const std::vector<std::string>& Files);

// Pieces of an earlier split that a split of FileName into OutputDir at PieceSize would leave
// behind: existing NAME.NNN of the same width as the new pieces, numbered beyond the new piece
// count, in number order (full paths). Uses the same output folder as the split would (the
// input's folder when OutputDir does not exist). Empty when there are none or the split would
// be refused anyway.
std::vector<std::string> FindStalePieces(const std::string& FileName, const std::string& OutputDir,
                                         std::int64_t PieceSize);
// Removes the given files; raises the platform's error naming the first that cannot go.
void RemoveFiles(const std::vector<std::string>& Paths);

// The outcome of checking one piece against its checksum file.
enum class TPieceCheck { Ok, Failed, Missing };
struct TPieceCheckResult
{
    std::string Name; // as listed in the checksum file
    TPieceCheck Result;
};
// Checks every piece the checksum file at Path lists, in order; OnChecked, when set, hears each
// result as it is known. A piece that cannot be read raises the platform's read error. Stop,
// when set, is asked after every MiB read; when it answers true the check ends there, with the
// results known so far.
std::vector<TPieceCheckResult>
VerifyChecksumFile(const std::string& Path,
                   const std::function<void(const TPieceCheckResult&)>& OnChecked = {},
                   const std::function<bool()>& Stop = {});
