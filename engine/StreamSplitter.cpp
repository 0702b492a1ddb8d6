// SPDX-License-Identifier: GPL-3.0-or-later
#include "StreamSplitter.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The splitting engine is plain C++ and must not see Qt"
#endif

#include <algorithm>
#include <limits>
#include <optional>

#include "Copier.h"
#include "FileLayer.h"
#include "Hasher.h"
#include "JoinScripts.h"
#include "KeptParts.h"
#include "Messages.h"

namespace fs = parvane::fs;
using parvane::TCopier;
using parvane::TTrailingHasher;

namespace {

bool Asked(const std::function<bool()>& Cancelled)
{
    return Cancelled && Cancelled();
}

} // namespace

TStreamSplitResult SplitStream(fs::Stream& Input, const TStreamSplit& Options)
{
    if (Options.PieceSize <= 0)
        throw EFileError(parvane::InvalidPieceSizeMessage(Options.PieceSize));
    // Join instructions that cannot name the set are refused before anything is made.
    if (Options.WriteJoinScripts)
        parvane::RequireCmdQuotableNames(Options.Name, {});
    TCopier Copier(Options.BufferSize);
    const std::string ChecksumPath = ChecksumFileFor(Options.OutputDir, Options.Name);
    fs::RemoveAbandonedTemporaries(Options.OutputDir);

    // A regular file has a length and a stamp to hold it to: one written to while it is read
    // (grown, shrunk or rewritten in place) makes pieces of neither the old file nor the new.
    const fs::TFileStamp InputStamp = Input.Stamp();
    const std::int64_t Expected = InputStamp.Length >= 0 ? Input.RegularLength() : -1;

    std::optional<TTrailingHasher> Hasher;
    if (Options.WriteChecksums)
        Hasher.emplace();
    // Stands for the set until it is whole, with or without a checksum file to come.
    TUnfinishedSetMark Unfinished(ChecksumPath);
    // SHA-256 is slower than the copy; the pieces' and the whole stream's each take a thread.
    // The whole stream's is the last line of the .sha256 file and the join instructions' check.
    const std::string Sha256Path = ChecksumFileFor(Options.OutputDir, Options.Name, Sha256);
    std::optional<TTrailingHasher> ShaPieces;
    std::optional<TTrailingHasher> ShaWhole;
    if (Options.WriteSha256)
        ShaPieces.emplace(parvane::THash::Sha256);
    if (Options.WriteSha256 || Options.WriteJoinScripts)
        ShaWhole.emplace(parvane::THash::Sha256);
    // Without hashing, the bytes need not pass through the program: a pipe's are moved into
    // the piece inside the system where it can. Each piece still begins with a read, so that
    // no piece is made before a byte for it has come.
    Copier.From(Input);
    Copier.Beside(Hasher ? &*Hasher : nullptr, ShaPieces ? &*ShaPieces : nullptr,
                  ShaWhole ? &*ShaWhole : nullptr);
    Copier.StopWhen(Options.Cancelled);
    std::vector<std::string> Made;
    std::vector<TChecksumEntry> Entries;
    std::vector<TChecksumEntry> Sha256Sums;
    fs::File Piece;
    // However the split stops, the piece being written keeps what it holds under a name that
    // says it is incomplete (NAME.005.part), as a split of a file keeps it.
    struct TKeepGuard
    {
        fs::File& Piece;
        const TStreamSplit& Options;
        ~TKeepGuard()
        {
            if (!Piece.IsPending())
                return;
            const std::string Kept =
                Piece.Keep(parvane::KeptPartMark(parvane::TKeptBy::Split, Options.Name));
            if (!Kept.empty() && Options.OnKept) {
                try {
                    Options.OnKept(Kept);
                } catch (...) {
                    // Only telling of it failed; the bytes are kept all the same.
                }
            }
        }
    } KeepGuard{Piece, Options};
    TStreamSplitResult Result;

    const auto BeginPiece = [&] {
        if (Result.Count == std::numeric_limits<std::int32_t>::max())
            throw EFileError(parvane::StreamTooManyPiecesMessage(Input.NameArgument(), Result.Count));
        const std::int32_t Number = Result.Count + 1;
        if (Options.OnPiece) {
            try {
                Options.OnPiece(Number);
            } catch (...) {
                // A refused split leaves nothing: the stream is read no further, so what was
                // made of it is no set.
                for (const std::string& Name : Made)
                    fs::RemoveFile(Name);
                try {
                    Unfinished.Remove();
                } catch (...) {
                    // It stays, and refuses what is no set anyway.
                }
                throw;
            }
        }
        const std::string Name = Options.OutputDir + Options.Name + PieceExtension(Number, 0);
        if (Input.IsFile(Name))
            throw EFileError(parvane::SameFileMessage(Name, Input.NameArgument()));
        Piece = fs::File::Create(Name);
        if (Hasher)
            Hasher->Start(Piece);
        if (ShaPieces)
            ShaPieces->Start(Piece);
        // Bytes of a stream always pass through the program: the whole stream's digest holds
        // no piece open (Windows would refuse the piece its name).
        if (ShaWhole && Number == 1)
            ShaWhole->Start();
        Made.push_back(Name);
        Result.Count = Number;
    };
    const auto EndPiece = [&] {
        std::string Digest;
        if (Hasher)
            Digest = Hasher->Finish();
        const std::string ShaDigest = ShaPieces ? ShaPieces->Finish() : std::string();
        Piece.Commit();
        // From here on only a split that completes takes the mark away.
        Unfinished.Hold();
        Entries.push_back({Digest, fs::ExtractFileName(Made.back())});
        Sha256Sums.push_back({ShaDigest, fs::ExtractFileName(Made.back())});
    };

    for (;;) {
        if (Asked(Options.Cancelled) || !Copier.AwaitInput()) {
            Result.Cancelled = true;
            break;
        }
        if (Copier.Fill(static_cast<std::size_t>(
                std::min<std::int64_t>(Options.BufferSize, Options.PieceSize))) == 0)
            break;
        BeginPiece();
        Copier.To(Piece, 0);
        const parvane::TCopied Copied =
            Copier.Copy(Options.PieceSize, [&](std::int64_t Got, std::int64_t Done) {
                Result.Bytes += Got;
                // A piece that is whole is ended before the stop is asked.
                return Got == 0 || Done == Options.PieceSize || !Asked(Options.Cancelled);
            });
        if (Copied.Stopped) {
            Result.Cancelled = true;
            break;
        }
        if (Copied.Done < Options.PieceSize)
            break;
        EndPiece();
    }
    // An interrupt that also ended the writer (Ctrl+C stops a whole pipeline) makes an end
    // that is none.
    if (Result.Cancelled || Asked(Options.Cancelled)) {
        Result.Cancelled = true;
        return Result;
    }
    if (Piece.IsOpen())
        EndPiece();
    if (Expected >= 0 && (Result.Bytes != Expected || Input.Stamp() != InputStamp))
        throw EFileError(parvane::ChangedInputMessage(Input.NameArgument(), "split"));
    if (Result.Count == 0)
        throw EFileError(parvane::NothingToSplitMessage(Input.NameArgument()));
    // Every piece takes the width of the count, as a split of a file names them.
    const auto Width = static_cast<std::uint8_t>(PieceExtension(Result.Count, 0).size() - 1);
    for (std::int32_t Number = 1; Number <= Result.Count; ++Number) {
        const std::string& From = Made[static_cast<std::size_t>(Number - 1)];
        const std::string To = Options.OutputDir + Options.Name + PieceExtension(Number, Width);
        if (From != To) {
            fs::RenameFile(From, To);
            Entries[static_cast<std::size_t>(Number - 1)].Name = fs::ExtractFileName(To);
            Sha256Sums[static_cast<std::size_t>(Number - 1)].Name = fs::ExtractFileName(To);
        }
    }
    const std::string WholeSha = ShaWhole ? ShaWhole->Finish() : std::string();
    if (Options.WriteJoinScripts) {
        std::vector<std::string> Names;
        for (const TChecksumEntry& Entry : Entries)
            Names.push_back(Entry.Name);
        parvane::WriteJoinScripts(Options.OutputDir, Options.Name, Names, WholeSha);
    }
    if (Options.WriteSha256) {
        Sha256Sums.push_back({WholeSha, Options.Name});
        WriteChecksumFile(Sha256Path, Sha256Sums);
    } else if (fs::IsRegularFile(Sha256Path) && !Input.IsFile(Sha256Path))
        fs::RemoveFile(Sha256Path);
    // An earlier split's checksum file stays until now, so that the remains of a split that
    // stops (its new pieces beside the older ones) refuse to join against it.
    if (Options.WriteChecksums) {
        WriteChecksumFile(ChecksumPath, Entries);
        Unfinished.Done();
    } else {
        Unfinished.Remove();
        if (fs::IsRegularFile(ChecksumPath) && !Input.IsFile(ChecksumPath))
            fs::RemoveFile(ChecksumPath);
    }
    // The set is whole: the pieces an earlier split of it kept when it stopped are no use now.
    parvane::RemoveOwnKeptParts(Options.OutputDir, parvane::TKeptBy::Split, Options.Name);
    return Result;
}

bool JoinToStream(const std::vector<std::string>& Files, const TJoinChecks& Checks, fs::Stream& Output,
                  const TStreamJoin& Options)
{
    for (const std::string& Name : Files)
        if (Output.IsFile(Name))
            throw EFileError(parvane::SameFileMessage(Output.NameArgument(), Name));
    // A file is still open while the next one is opened, so the same file twice in a row
    // cannot be read: say why before anything goes out.
    for (std::size_t Index = 1; Index < Files.size(); ++Index)
        if (fs::SameFile(Files[Index], Files[Index - 1]))
            throw EFileError(parvane::PieceListedTwiceMessage(Files[Index]));
    TCopier Copier(Options.BufferSize);
    Copier.To(Output);
    std::optional<TTrailingHasher> Hasher;
    if (!Checks.ChecksumFile.empty())
        Hasher.emplace(Checks.Hash());

    // A pipe cannot take bytes back, so a piece is checked whole before it goes out. The next
    // piece is hashed on the hasher's thread while this one is copied, so that the checks cost
    // little more than the copy.
    struct TOpened
    {
        std::size_t Index;
        fs::File Input;
        std::int64_t Length;
        bool Checked;
    };
    const auto Open = [&](std::size_t Index) {
        const std::string& Name = Files[Index];
        if (!fs::FileExists(Name))
            throw EFileError(parvane::MissingInputMessage(Name));
        TOpened Opened{Index, fs::File::OpenRead(Name), 0, Hasher && !Checks.Digests[Index].empty()};
        Opened.Length = Opened.Input.Length();
        if (Opened.Checked) {
            Hasher->Start(Opened.Input);
            Hasher->AddRange(0, Opened.Length);
        }
        return Opened;
    };
    const auto Check = [&](const TOpened& Opened) {
        if (Opened.Checked && Hasher->Finish() != Checks.Digests[Opened.Index])
            throw EFileError(parvane::DamagedPieceMessage(fs::ExtractFileName(Files[Opened.Index]),
                                                          fs::ExtractFileName(Checks.ChecksumFile)));
    };

    if (Files.empty())
        return true;
    TOpened Current = Open(0);
    Check(Current);
    for (std::size_t Index = 0; Index < Files.size(); ++Index) {
        std::optional<TOpened> Next;
        if (Index + 1 < Files.size())
            Next = Open(Index + 1);
        fs::File& Input = Current.Input;
        const std::int64_t Length = Current.Length;
        Copier.From(Input, 0);
        const parvane::TCopied Copied = Copier.Copy(Length, [&](std::int64_t Got, std::int64_t) {
            return Got == 0 || !Asked(Options.Cancelled);
        });
        if (Copied.Stopped)
            return false;
        // A piece that changed after its check, or holds less than it claimed, is not the set.
        const std::string& Name = Files[Index];
        if (Copied.Done < Length || Input.Length() != Length || !Input.IsStillAt(Name))
            throw EFileError(parvane::ChangedInputMessage(Name, "joined"));
        if (Next) {
            Check(*Next);
            Current = std::move(*Next);
        }
    }
    return true;
}
