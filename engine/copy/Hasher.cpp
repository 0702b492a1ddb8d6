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

#include "Sha256.h"

#ifdef PARVANE_HAVE_NETTLE
#include <nettle/sha2.h>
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
// How much of its input's ranges the copy hands on before it wakes a trailing thread that
// sleeps: a quarter of the lag, so that the copy seldom waits for it. Before the copy waits, it
// wakes the thread anyway.
constexpr std::int64_t WakeBatch = MaxLag / 4;
// The largest piece hashed where the copy runs. Handing a piece to the trailing thread and
// taking its digest back costs a few wake-ups of a thread, about what hashing this many bytes
// from the page cache costs; a larger piece gains from the hash running beside its copy.
constexpr std::int64_t InlinePieceLimit = 128 * 1024;

template <typename TBytes> std::string HexDigest(const TBytes& Digest)
{
    return DigestText(Digest.data(), Digest.size());
}

// SHA-256: the engine's own on the processor's SHA instructions, which also hashes the same
// bytes into two states for about the cost of one; elsewhere Nettle's, where the build has it.
class TSha256
{
public:
    TSha256()
    {
#ifdef PARVANE_HAVE_NETTLE
        if (!HasOwnKernel()) {
            FNettle.emplace();
            sha256_init(&*FNettle);
            return;
        }
#endif
        FOwn.emplace();
    }
    static bool HasOwnKernel()
    {
#ifdef PARVANE_HAVE_NETTLE
        return detail::BestSha256Kernel() != detail::TSha256Kernel::Portable;
#else
        return true;
#endif
    }
    void Reset()
    {
        if (FOwn)
            FOwn->Reset();
#ifdef PARVANE_HAVE_NETTLE
        else
            sha256_init(&*FNettle);
#endif
    }
    void Update(const void* Data, std::size_t Count)
    {
        if (FOwn)
            FOwn->Update(Data, Count);
#ifdef PARVANE_HAVE_NETTLE
        else
            sha256_update(&*FNettle, Count, static_cast<const std::uint8_t*>(Data));
#endif
    }
    static void UpdateBoth(TSha256& First, TSha256& Second, const void* Data, std::size_t Count)
    {
        if (First.FOwn && Second.FOwn) {
            detail::TSha256::UpdateBoth(*First.FOwn, *Second.FOwn, Data, Count);
            return;
        }
        First.Update(Data, Count);
        Second.Update(Data, Count);
    }
    std::array<unsigned char, 32> Digest() const
    {
        if (FOwn)
            return FOwn->Digest();
        std::array<unsigned char, 32> Digest{};
#ifdef PARVANE_HAVE_NETTLE
        // Taking a digest resets Nettle's state, so it is taken of a copy.
        sha256_ctx Last = *FNettle;
        sha256_digest(&Last, Digest.size(), Digest.data());
#endif
        return Digest;
    }

private:
    std::optional<detail::TSha256> FOwn;
#ifdef PARVANE_HAVE_NETTLE
    std::optional<sha256_ctx> FNettle;
#endif
};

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
    // The same bytes into two states of one kind, read once.
    static void UpdateBoth(THashState& First, THashState& Second, const void* Data, std::size_t Count)
    {
        if (First.FXxh3 || Second.FXxh3) {
            First.Update(Data, Count);
            Second.Update(Data, Count);
        } else
            TSha256::UpdateBoth(First.FSha256, Second.FSha256, Data, Count);
    }
    std::string Digest() const
    {
        return FXxh3 ? HexDigest(FXxh3->Digest()) : HexDigest(FSha256.Digest());
    }

private:
    std::optional<TXxh3> FXxh3; // empty for SHA-256
    TSha256 FSha256;
};

std::string DigestText(const unsigned char* Bytes, std::size_t Count)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string Text;
    Text.reserve(2 * Count);
    for (std::size_t I = 0; I < Count; ++I) {
        Text += Digits[Bytes[I] >> 4];
        Text += Digits[Bytes[I] & 15];
    }
    return Text;
}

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

bool TTrailingHasher::HashesTwoShaAtOnce()
{
    return detail::BestSha256Kernel() != detail::TSha256Kernel::Portable;
}

TTrailingHasher::TTrailingHasher(THash Kind, bool AlsoWhole)
    : FState(std::make_unique<THashState>(Kind)),
      FWhole(AlsoWhole ? std::make_unique<THashState>(Kind) : nullptr),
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
        Hash(Data, Count);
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
    Hash(Data, Count);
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
    WakeTrailing(Lock);
    FIdle.wait(Lock, [this] { return !FDigests.empty() || FPool.Failed(); });
    if (FDigests.empty())
        FPool.RaiseFailure();
    TDigest Digest = std::move(FDigests.front());
    FDigests.pop_front();
    if (Digest.Error)
        std::rethrow_exception(Digest.Error);
    return Digest.Text;
}

std::string TTrailingHasher::WholeDigest()
{
    std::unique_lock Lock(FMutex);
    WaitIdle(Lock);
    return FWhole ? FWhole->Digest() : std::string();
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
    bool Wake = true;
    {
        std::unique_lock Lock(FMutex);
        // The copy waits while the trailing reads are more than MaxLag behind it.
        const auto InReach = [this] {
            return (FQueuedBytes <= MaxLag && FQueuedCopies <= MaxCopiedLag) || FPool.Failed();
        };
        if (!InReach()) {
            WakeTrailing(Lock);
            FIdle.wait(Lock, InReach);
        }
        if (FPool.Failed())
            FPool.RaiseFailure();
        if (Step.Kind == TKind::Range || Step.Kind == TKind::Bytes) {
            FQueuedBytes += Step.Count;
            FUnwoken += Step.Count;
            // Bytes a sleeping trailing thread has not been told of yet: waking it costs the
            // copy a system call and, on a virtual machine, more, so it is woken for a batch.
            // Copies of bytes hold memory, and are handed on at once.
            Wake = Step.Kind == TKind::Bytes || FUnwoken >= WakeBatch;
        }
        if (Step.Kind == TKind::Bytes)
            FQueuedCopies += Step.Count;
        FQueue.push_back(std::move(Step));
        if (Wake)
            FUnwoken = 0;
    }
    if (Wake)
        FWake.notify_one();
}

void TTrailingHasher::WakeTrailing(std::unique_lock<std::mutex>&)
{
    if (FUnwoken == 0)
        return;
    FUnwoken = 0;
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
        Hash(Step.Data->data(), Step.Data->size());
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

void TTrailingHasher::Hash(const void* Data, std::size_t Count)
{
    if (FWhole)
        THashState::UpdateBoth(*FState, *FWhole, Data, Count);
    else
        FState->Update(Data, Count);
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
            Hash(FBuffer.data(), Got);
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
    WakeTrailing(Lock);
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
