// SPDX-License-Identifier: GPL-3.0-or-later
#include "Hasher.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The splitting engine is plain C++ and must not see Qt"
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "Xxh3.h"

#ifdef PARVANE_HAVE_NETTLE
#include <nettle/sha2.h>
#else
#include "Sha256.h"
#endif

namespace parvane {

namespace {

// What a read of a whole file asks for at a time: large enough to keep the system calls few,
// small enough to keep the memory flat.
constexpr std::size_t FileChunk = 1 << 20;
// What a trailing read asks for at a time: small enough that the bytes are still in the
// processor's cache when they are hashed, which halves what the hash costs the memory the
// copy beside it needs.
constexpr std::size_t TrailingChunk = 256 * 1024;
// How far the trailing reads may fall behind the copy. Ranges hold no memory, and a lag of a
// few milliseconds of copying lets the copy go on while the trailing thread waits for a
// processor on a busy machine; copies of bytes are memory, and are held to less.
constexpr std::int64_t MaxLag = 16 << 20;
constexpr std::int64_t MaxCopiedLag = 2 << 20;
// The largest piece hashed where the copy runs. Handing a piece to the trailing thread and
// taking its digest back costs a few wake-ups of a thread, about what hashing this many bytes
// from the page cache costs; a larger piece gains from the hash running beside its copy.
constexpr std::int64_t InlinePieceLimit = 128 * 1024;

template <typename TBytes> std::string HexDigest(const TBytes& Digest)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string Text;
    for (const unsigned char Byte : Digest) {
        Text += Digits[Byte >> 4];
        Text += Digits[Byte & 15];
    }
    return Text;
}

#ifdef PARVANE_HAVE_NETTLE
// Nettle's SHA-256, which uses the processor's SHA instructions where it has them.
class TSha256
{
public:
    TSha256() { Reset(); }
    void Reset() { sha256_init(&FContext); }
    void Update(const void* Data, std::size_t Count)
    {
        sha256_update(&FContext, Count, static_cast<const std::uint8_t*>(Data));
    }
    std::array<unsigned char, SHA256_DIGEST_SIZE> Digest() const
    {
        // Taking a digest resets Nettle's state, so it is taken of a copy.
        sha256_ctx Last = FContext;
        std::array<unsigned char, SHA256_DIGEST_SIZE> Digest;
        sha256_digest(&Last, Digest.size(), Digest.data());
        return Digest;
    }

private:
    sha256_ctx FContext;
};
#else
using TSha256 = detail::TPortableSha256;
#endif

// A thread is used where a read at an offset leaves the file's position alone.
#ifdef _WIN32
constexpr bool TrailOnThread = false;
#else
constexpr bool TrailOnThread = true;
#endif

} // namespace

// The state of one digest, XXH128 or SHA-256, freed however its owner ends.
class THashState
{
public:
    explicit THashState(THash Kind)
    {
        if (Kind == THash::Xxh128)
            FXxh3.emplace();
        Reset();
    }

    void Reset()
    {
        if (FXxh3)
            FXxh3->Reset();
        else
            FSha256.Reset();
    }
    void Update(const void* Data, std::size_t Count)
    {
        if (FXxh3)
            FXxh3->Update(Data, Count);
        else
            FSha256.Update(Data, Count);
    }
    std::string Digest() const
    {
        return FXxh3 ? HexDigest(FXxh3->Digest()) : HexDigest(FSha256.Digest());
    }

private:
    std::optional<TXxh3> FXxh3; // empty for SHA-256
    TSha256 FSha256;
};

std::string FileDigest(const std::string& Path, const std::function<bool()>& Stop)
{
    return FileDigest(Path, THash::Xxh128, Stop);
}

std::string FileDigest(const std::string& Path, THash Kind, const std::function<bool()>& Stop)
{
    fs::File Input = fs::File::OpenRead(Path);
    THashState State(Kind);
    std::vector<unsigned char> Buffer(FileChunk);
    for (;;) {
        const std::size_t Got = Input.Read(Buffer.data(), Buffer.size());
        if (Got == 0)
            break;
        State.Update(Buffer.data(), Got);
        if (Stop && Stop())
            return {};
    }
    return State.Digest();
}

TTrailingHasher::TTrailingHasher(THash Kind)
    : FState(std::make_unique<THashState>(Kind)),
      FBytesOnThread(Kind == THash::Sha256),
      FBuffer(TrailingChunk),
      FPool(TrailOnThread ? 1 : 0, [this] { WakeOnFailure(); })
{
    // Without a thread (none could be started) every step runs where the copy runs.
    if (FPool.Threads() > 0)
        FPool.Submit([this] { Run(); });
}

TTrailingHasher::~TTrailingHasher()
{
    {
        const std::lock_guard Lock(FMutex);
        // Also ends a long trailing read at its next chunk.
        FStop = true;
    }
    FWake.notify_all();
}

void TTrailingHasher::WakeOnFailure()
{
    const std::lock_guard Lock(FMutex);
    FIdle.notify_all();
}

void TTrailingHasher::Start(const fs::File& Input, std::int64_t Length)
{
    FInline = nullptr;
    if (FPool.Threads() > 0 && Length >= 0 && Length <= InlinePieceLimit) {
        {
            // After the pieces handed on before it, whose digests come first; the trailing
            // thread then waits and leaves the state to this one.
            std::unique_lock Lock(FMutex);
            WaitIdle(Lock);
        }
        FCurrent.reset();
        Process({TKind::Start, nullptr, 0, 0, nullptr});
        FInline = &Input;
        return;
    }
    FCurrent = std::make_shared<const fs::File>(Input.Duplicate());
    Queue({TKind::Start, FCurrent, 0, 0, nullptr});
}

void TTrailingHasher::Start()
{
    FCurrent.reset();
    Queue({TKind::Start, nullptr, 0, 0, nullptr});
}

void TTrailingHasher::AddRange(std::int64_t Offset, std::int64_t Count)
{
    if (Count <= 0)
        return;
    if (FInline)
        HashRange(*FInline, Offset, Count, false);
    else
        Queue({TKind::Range, FCurrent, Offset, Count, nullptr});
}

void TTrailingHasher::AddBytes(const void* Data, std::size_t Count)
{
    if (Count == 0)
        return;
    if (FInline) {
        FState->Update(Data, Count);
        return;
    }
    if (FBytesOnThread && FPool.Threads() > 0) {
        const auto* Bytes = static_cast<const unsigned char*>(Data);
        Queue({TKind::Bytes, FCurrent, 0, static_cast<std::int64_t>(Count),
               std::make_shared<const std::vector<unsigned char>>(Bytes, Bytes + Count)});
        return;
    }
    std::unique_lock Lock(FMutex);
    WaitIdle(Lock);
    FState->Update(Data, Count);
}

void TTrailingHasher::EndPiece()
{
    if (FInline) {
        Process({TKind::End, nullptr, 0, 0, nullptr});
        FInline = nullptr;
        return;
    }
    Queue({TKind::End, FCurrent, 0, 0, nullptr});
}

std::string TTrailingHasher::TakeDigest()
{
    std::unique_lock Lock(FMutex);
    FIdle.wait(Lock, [this] { return !FDigests.empty() || FPool.Failed(); });
    if (FDigests.empty())
        FPool.RaiseFailure();
    TDigest Digest = std::move(FDigests.front());
    FDigests.pop_front();
    if (Digest.Error)
        std::rethrow_exception(Digest.Error);
    return Digest.Text;
}

std::string TTrailingHasher::Finish()
{
    EndPiece();
    return TakeDigest();
}

void TTrailingHasher::Queue(TStep Step)
{
    if (FPool.Threads() == 0) {
        Process(Step);
        return;
    }
    {
        std::unique_lock Lock(FMutex);
        // The copy waits while the trailing reads are more than MaxLag behind it.
        FIdle.wait(Lock, [this] {
            return (FQueuedBytes <= MaxLag && FQueuedCopies <= MaxCopiedLag) || FPool.Failed();
        });
        if (FPool.Failed())
            FPool.RaiseFailure();
        if (Step.Kind == TKind::Range || Step.Kind == TKind::Bytes)
            FQueuedBytes += Step.Count;
        if (Step.Kind == TKind::Bytes)
            FQueuedCopies += Step.Count;
        FQueue.push_back(std::move(Step));
    }
    FWake.notify_one();
}

void TTrailingHasher::Process(const TStep& Step)
{
    switch (Step.Kind) {
    case TKind::Start:
        FInput = Step.Input;
        FError = nullptr;
        FState->Reset();
        break;
    case TKind::Range:
        HashRange(*Step.Input, Step.Offset, Step.Count, FPool.Threads() > 0);
        break;
    case TKind::Bytes:
        FState->Update(Step.Data->data(), Step.Data->size());
        {
            const std::lock_guard Lock(FMutex);
            FQueuedBytes -= Step.Count;
            FQueuedCopies -= Step.Count;
        }
        FIdle.notify_all();
        break;
    case TKind::End: {
        TDigest Digest{FError ? std::string() : FState->Digest(), FError};
        FInput.reset();
        const std::lock_guard Lock(FMutex);
        FDigests.push_back(std::move(Digest));
        break;
    }
    }
}

void TTrailingHasher::HashRange(const fs::File& Input, std::int64_t Offset, std::int64_t Count,
                                bool Trailing)
{
    std::int64_t Done = 0;
    // What of the range has been dealt with is no longer behind the copy.
    const auto Account = [this, Trailing](std::int64_t Bytes) {
        if (!Trailing || Bytes <= 0)
            return;
        {
            const std::lock_guard Lock(FMutex);
            FQueuedBytes -= Bytes;
        }
        FIdle.notify_all();
    };
    // A range after a failed read is passed over: the piece's digest is lost anyway.
    try {
        while (!FError && !FStop && Done < Count) {
            const auto Ask = static_cast<std::size_t>(
                std::min<std::int64_t>(Count - Done, static_cast<std::int64_t>(FBuffer.size())));
            const std::size_t Got = Input.ReadAt(FBuffer.data(), Ask, Offset + Done);
            if (Got == 0)
                break; // the input shrank; the copy's own checks report it
            FState->Update(FBuffer.data(), Got);
            Done += static_cast<std::int64_t>(Got);
            Account(static_cast<std::int64_t>(Got));
        }
    } catch (...) {
        FError = std::current_exception();
    }
    Account(Count - Done);
}

void TTrailingHasher::WaitIdle(std::unique_lock<std::mutex>& Lock)
{
    FIdle.wait(Lock, [this] { return (FQueue.empty() && !FBusy) || FPool.Failed(); });
    if (FPool.Failed())
        FPool.RaiseFailure();
}

void TTrailingHasher::Run()
{
    std::unique_lock Lock(FMutex);
    // Whatever fails here, a lack of memory included, reaches the copy as its error, through
    // the pool.
    for (;;) {
        FWake.wait(Lock, [this] { return FStop || !FQueue.empty(); });
        if (FStop)
            return;
        const TStep Step = std::move(FQueue.front());
        FQueue.pop_front();
        FBusy = true;
        Lock.unlock();
        Process(Step);
        Lock.lock();
        FBusy = false;
        FIdle.notify_all();
    }
}

} // namespace parvane
