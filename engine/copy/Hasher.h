// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Hashing of what the engine copies, for the checksum file of a set of pieces. Internal to the
// engine.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Copier.h"
#include "FileLayer.h"
#include "HashKind.h"
#include "WorkerPool.h"

namespace parvane {

// A digest's bytes as the checksum file writes them: lowercase hex digits.
std::string DigestText(const unsigned char* Bytes, std::size_t Count);

// The digest of everything a file holds, as the checksum file writes it (lowercase hex digits:
// 32 for XXH128, 64 for SHA-256). Reads the file through Parvane's own open, without sharing.
// Stop, when set, is asked after every read of about a MiB; when it answers true the reading
// ends and the result is empty.
std::string FileDigest(const std::string& Path, const std::function<bool()>& Stop = {});
std::string FileDigest(const std::string& Path, THash Kind, const std::function<bool()>& Stop = {});

class THashState;

// Hashes the bytes of inputs in order while they are copied, one digest per piece. Bytes that
// pass through the program's buffer are hashed where they are; ranges that the system moved
// inside the kernel are read back from the input's page cache by a second thread that trails
// the copy, so the copy does not wait for the hash. The trailing thread stays at most some
// MiB behind, so that a digest is never long in coming. A piece's digest can be taken after
// the next piece has begun, so the copy need not wait at every piece's end either. A hash
// slower than the copy (SHA-256) also takes the bytes that passed through the program on its
// thread, from a copy of them, so that the copy waits for it only when it falls that far
// behind. A small piece is hashed where the copy runs instead: waking the trailing thread would
// cost more than its hash. With AlsoWhole, the same bytes also feed a digest of everything the
// hasher is given, across its pieces, from the same read.
class TTrailingHasher final : public TCopySink
{
public:
    explicit TTrailingHasher(THash Kind = THash::Xxh128, bool AlsoWhole = false);
    // Whether this processor hashes the same bytes into two SHA-256 states for about the cost
    // of one, so that a piece's and the whole input's digests are best taken by one hasher.
    static bool HashesTwoShaAtOnce();
    ~TTrailingHasher();
    TTrailingHasher(const TTrailingHasher&) = delete;
    TTrailingHasher& operator=(const TTrailingHasher&) = delete;

    // Begins the digest of a piece of Input, which the hasher reads through a handle of its own;
    // or, when Length says the piece is small, where the copy runs, through Input itself, which
    // then stays open until EndPiece.
    void Start(const fs::File& Input, std::int64_t Length = -1);
    // Begins a digest of bytes that all pass through the program (a stream's): no input is held,
    // and no range may follow.
    void Start();
    // Count bytes at Offset of the input, already in place in the output.
    void AddRange(std::int64_t Offset, std::int64_t Count);
    // Bytes that passed through the program.
    void AddBytes(const void* Data, std::size_t Count);
    // As a copy's sink: ranges are of the piece's input, begun by Start.
    void Bytes(const void* Data, std::size_t Count) override { AddBytes(Data, Count); }
    void Range(const fs::File&, std::int64_t Offset, std::int64_t Count) override
    {
        AddRange(Offset, Count);
    }
    // Ends the piece begun last; its digest is taken, in order, by TakeDigest.
    void EndPiece();
    // Waits for the oldest ended piece's digest; raises what a trailing read of it raised, or
    // what made the trailing thread fail.
    std::string TakeDigest();
    // EndPiece and TakeDigest at once.
    std::string Finish();
    // After the last piece's digest: the digest of all the pieces' bytes, with AlsoWhole.
    std::string WholeDigest();

private:
    enum class TKind { Start, Range, Bytes, End };
    struct TStep
    {
        TKind Kind;
        std::shared_ptr<const fs::File> Input; // the hasher's own handle on the piece's input
        std::int64_t Offset;
        std::int64_t Count;
        std::shared_ptr<const std::vector<unsigned char>> Data; // a copy of a Bytes step's bytes
    };
    struct TDigest
    {
        std::string Text;
        std::exception_ptr Error;
    };
    void Queue(TStep Step);
    // Runs one step; on the trailing thread, or where the copy runs when there is none.
    void Process(const TStep& Step);
    // Count bytes into the piece's digest, and the whole one's with AlsoWhole.
    void Hash(const void* Data, std::size_t Count);
    // Count bytes of Input at Offset; Trailing when the trailing thread reads them.
    void HashRange(const fs::File& Input, std::int64_t Offset, std::int64_t Count, bool Trailing);
    // The trailing thread's loop, a task of the pool: what it raises, the pool keeps.
    void Run();
    // Waits until the trailing thread has done everything queued; raises its failure.
    void WaitIdle(std::unique_lock<std::mutex>& Lock);
    // Wakes the trailing thread for what was queued without waking it; under FMutex.
    void WakeTrailing(std::unique_lock<std::mutex>& Lock);
    // Wakes whoever waits for the trailing thread when it has failed.
    void WakeOnFailure();

    std::unique_ptr<THashState> FState;
    std::unique_ptr<THashState> FWhole; // with AlsoWhole; never reset
    bool FBytesOnThread;
    std::vector<unsigned char> FBuffer;
    std::shared_ptr<const fs::File> FInput; // the input of the piece being hashed
    std::exception_ptr FError;              // a failed read of that piece
    std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FIdle;
    std::deque<TStep> FQueue;
    std::deque<TDigest> FDigests;
    std::int64_t FQueuedBytes = 0;            // queued and not yet hashed
    std::int64_t FQueuedCopies = 0;           // of them, copies of bytes
    std::int64_t FUnwoken = 0;                // of them, queued since the trailing thread was last woken
    std::shared_ptr<const fs::File> FCurrent; // the input of the piece begun last, for AddRange
    const fs::File* FInline = nullptr;        // the input of a piece hashed where the copy runs
    bool FBusy = false;
    std::atomic<bool> FStop{false};
    // The trailing thread; last, so that it ends before everything it uses goes.
    TWorkerPool FPool;
};

} // namespace parvane
