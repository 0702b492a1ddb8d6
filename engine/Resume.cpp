// SPDX-License-Identifier: GPL-3.0-or-later
#include "Resume.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The splitting engine is plain C++ and must not see Qt"
#endif

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <utility>

#include "Hasher.h"
#include "KeptParts.h"
#include "PieceNames.h"
#include "SizeTables.h"

namespace parvane {

namespace {

// Counts the divisions by ten: 1200 goes to 120, 12 and 1, which makes 4 digits. Zero has one
// digit.
std::uint8_t DecimalDigits(std::int64_t Number)
{
    std::uint8_t Digits = 1;
    for (; Number >= 10; Number /= 10)
        ++Digits;
    return Digits;
}

// Reads exactly Count bytes of File at Offset; false when it holds fewer.
bool ReadExactly(const fs::File& File, char* Buffer, std::size_t Count, std::int64_t Offset)
{
    // ReadAt may deliver less than asked for, so one short read is not yet the end; only a read of
    // 0 bytes is.
    while (Count > 0) {
        const std::size_t Got = File.ReadAt(Buffer, Count, Offset);
        if (Got == 0)
            return false;
        Buffer += Got;
        Count -= Got;
        Offset += static_cast<std::int64_t>(Got);
    }
    return true;
}

// Whether Kept holds at Offset the Length bytes that Source holds from its start; Hash, when
// set, takes the kept bytes instead and the caller compares its digest.
TChecked CompareRange(const fs::File& Kept, std::int64_t Offset, const fs::File* Source,
                      std::int64_t Length, TTrailingHasher* Hash, std::size_t BufferSize,
                      const TCheckStep& Step)
{
    // The lower bound of 1 keeps the buffer from being empty when Length is 0, and the upper one
    // spares a short piece the full buffer. std::clamp needs its bounds in order, so BufferSize
    // must be at least 1.
    const std::size_t Size = static_cast<std::size_t>(
        std::clamp<std::int64_t>(Length, 1, static_cast<std::int64_t>(BufferSize)));
    const auto KeptBytes = std::make_unique<char[]>(Size);
    const auto SourceBytes = std::make_unique<char[]>(Source ? Size : 0);
    // A Length of 0 never enters the loop: the result is Same and Step is not called.
    for (std::int64_t Done = 0; Done < Length;) {
        const auto Count = static_cast<std::size_t>(
            std::min<std::int64_t>(Length - Done, static_cast<std::int64_t>(Size)));
        if (!ReadExactly(Kept, KeptBytes.get(), Count, Offset + Done))
            return TChecked::Differs;
        // With Hash set, Same means only that all bytes could be read. Without it Source must not
        // be null.
        if (Hash)
            Hash->AddBytes(KeptBytes.get(), Count);
        else if (!ReadExactly(*Source, SourceBytes.get(), Count, Done) ||
                 std::memcmp(KeptBytes.get(), SourceBytes.get(), Count) != 0)
            return TChecked::Differs;
        Done += static_cast<std::int64_t>(Count);
        // Done counts from the start of this range, not of the whole file. A false answer gives
        // Stopped even after the last block.
        if (Step && !Step(Done))
            return TChecked::Stopped;
    }
    return TChecked::Same;
}

} // namespace

// A checksum file of zero length is the mark of a split under way; one with content, or none at
// all, gives false.
bool SplitLeftUnfinished(const std::string& ChecksumPath)
{
    return fs::IsRegularFile(ChecksumPath) && fs::FileLength(ChecksumPath) == 0;
}

// Goes by the pieces' lengths alone and reads none of their bytes; ComparePiece does that. With
// 1000 bytes in pieces of 400 and only 001 and 002 whole, the result is piece 3 of 3.
std::optional<TResumePoint> SplitResumePoint(const std::string& FileName, const std::string& Dir,
                                             std::int64_t PieceSize)
{
    const std::string Folder = Dir.empty() || !fs::DirectoryExists(Dir)
                                   ? fs::ExtractFilePath(FileName)
                                   : fs::IncludeTrailingPathDelimiter(Dir);
    // The -1 for anything but a regular file falls under Size <= PieceSize below, so it needs no
    // test of its own.
    const std::int64_t Size = fs::IsRegularFile(FileName) ? fs::FileLength(FileName) : -1;
    if (PieceSize <= 0 || Size <= PieceSize || !SplitLeftUnfinished(ChecksumFileFor(Folder, FileName)))
        return std::nullopt;
    const std::int64_t Count = CeilDiv(Size, PieceSize);
    if (Count > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    const std::uint8_t Width = DecimalDigits(Count);
    const std::string Base = Folder + fs::ExtractFileName(FileName);
    std::int64_t Whole = 0;
    while (Whole < Count) {
        // The last piece holds the remainder: 1000 - 2 * 400 = 200.
        const std::int64_t Expected = Whole + 1 == Count ? Size - Whole * PieceSize : PieceSize;
        if (fs::FileLength(Base + PieceExtension(static_cast<std::int32_t>(Whole + 1), Width)) !=
            Expected)
            break;
        ++Whole;
    }
    if (Whole == 0)
        return std::nullopt;
    // When all pieces are whole the result stays at the last one, 3 of 3, and does not run on to
    // 4.
    return TResumePoint{static_cast<std::int32_t>(std::min(Whole + 1, Count)),
                        static_cast<std::int32_t>(Count)};
}

// CompareRange reads its Source from the start, so the piece takes that place and the input, where
// the bytes lie at Offset, takes the kept file's. A stream error on either file counts as Differs
// and does not reach the caller.
TChecked ComparePiece(const fs::File& Input, std::int64_t Offset, std::int64_t Length,
                      const std::string& Path, std::size_t BufferSize, const TCheckStep& Step)
{
    try {
        const fs::File Piece = fs::File::OpenRead(Path);
        if (Piece.Length() != Length)
            return TChecked::Differs;
        // The piece is compared as a kept range of the input's bytes.
        return CompareRange(Input, Offset, &Piece, Length, nullptr, BufferSize, Step);
    } catch (const fs::EStreamError&) {
        return TChecked::Differs;
    }
}

std::string KeptJoinPart(const std::string& OutputFile)
{
    std::string Longest;
    // Starting below zero lets an empty part be chosen too. Of several parts of the same length
    // the first one listed wins.
    std::int64_t Length = -1;
    for (const std::string& Path :
         OwnKeptParts(fs::ExtractFilePath(OutputFile), TKeptBy::Join, fs::ExtractFileName(OutputFile))) {
        const std::int64_t Its = fs::FileLength(Path);
        if (Its > Length) {
            Longest = Path;
            Length = Its;
        }
    }
    return Longest;
}

// An estimate from lengths alone: a kept part of 900 bytes and three files of 400 give two whole
// files, so piece 3 of 3. CheckKeptJoin reads the bytes and may accept fewer.
std::optional<TResumePoint> JoinResumePoint(const std::string& OutputFile,
                                            const std::vector<std::string>& Files)
{
    const std::string Kept = KeptJoinPart(OutputFile);
    if (Kept.empty() || Files.empty() ||
        Files.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    const std::int64_t Length = fs::FileLength(Kept);
    const auto Count = static_cast<std::int32_t>(Files.size());
    std::int64_t End = 0;
    std::int32_t Whole = 0;
    for (; Whole < Count; ++Whole) {
        const std::int64_t Its = fs::FileLength(Files[static_cast<std::size_t>(Whole)]);
        if (Its < 0 || End + Its > Length)
            break;
        End += Its;
    }
    if (Whole == 0)
        return std::nullopt;
    return TResumePoint{std::min(Whole + 1, Count), Count};
}

// Checks the kept part from its start, file by file, and ends at the first one that does not
// match. Kept.Bytes is the end of the matching stretch and Kept.Pieces the number of files in it.
// Lengths is indexed without a test, so it needs an entry for every file.
TKeptJoin CheckKeptJoin(const std::string& OutputFile, const std::vector<std::string>& Files,
                        const std::vector<std::int64_t>& Lengths, const TJoinChecks& Checks,
                        std::size_t BufferSize, const std::function<void(std::int32_t)>& OnPiece,
                        const TCheckStep& Step)
{
    TKeptJoin Kept;
    Kept.Path = KeptJoinPart(OutputFile);
    if (Kept.Path.empty())
        return Kept;
    try {
        Kept.File = fs::File::ReopenKept(Kept.Path, OutputFile);
    } catch (const fs::EStreamError&) {
        // Not to be written on (or the output not to be made at all, which the join then says):
        // the join starts over.
        Kept.Path.clear();
        return Kept;
    }
    const std::int64_t KeptLength = Kept.File.Length();
    const std::size_t Count = std::min<std::size_t>(
        Files.size(), static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()));
    // Made at the first piece that has a digest and used again for later ones; a join without
    // digests never creates it.
    std::optional<TTrailingHasher> Hash;
    for (std::size_t Index = 0; Index < Count; ++Index) {
        const std::int64_t Length = Lengths[Index];
        // Kept.Bytes grows only by lengths that passed this test, so the difference cannot become
        // negative, and no sum can overflow.
        if (Length < 0 || Length > KeptLength - Kept.Bytes)
            break;
        if (OnPiece)
            OnPiece(static_cast<std::int32_t>(Index));
        const std::string Digest = Index < Checks.Digests.size() ? Checks.Digests[Index] : std::string();
        TChecked Result = TChecked::Differs;
        try {
            // With a digest only the kept bytes are read; without one the input file has to be
            // read and compared as well.
            if (!Digest.empty()) {
                if (!Hash)
                    Hash.emplace(Checks.Hash());
                Hash->Start();
                Result = CompareRange(Kept.File, Kept.Bytes, nullptr, Length, &*Hash, BufferSize, Step);
                const std::string Got = Hash->Finish();
                // The digest counts only after a full read, so Stopped is not turned into Differs.
                if (Result == TChecked::Same && Got != Digest)
                    Result = TChecked::Differs;
            } else {
                const fs::File Input = fs::File::OpenRead(Files[Index]);
                // An input whose length is no longer the one in Lengths keeps the initial Differs.
                if (Input.Length() == Length)
                    Result =
                        CompareRange(Kept.File, Kept.Bytes, &Input, Length, nullptr, BufferSize, Step);
            }
        } catch (const fs::EStreamError&) {
            // An input or a kept byte that cannot be read is not checked: written again.
            Result = TChecked::Differs;
        }
        // Stopped also fails the next test and ends the loop; the flag lets the caller tell it
        // from a difference. The piece in progress is not added to Kept.Bytes.
        if (Result == TChecked::Stopped)
            Kept.Stopped = true;
        if (Result != TChecked::Same)
            break;
        Kept.Bytes += Length;
        ++Kept.Pieces;
    }
    return Kept;
}

} // namespace parvane
