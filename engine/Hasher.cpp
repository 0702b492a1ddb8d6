// SPDX-License-Identifier: GPL-3.0-or-later
#include "Hasher.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The splitting engine is plain C++ and must not see Qt"
#endif

#include <algorithm>
#include <utility>
#include <vector>

#include <xxhash.h>

namespace parvane {

namespace {

// What a trailing read asks for at a time: large enough to keep the system calls few, small
// enough to keep the memory flat.
constexpr std::size_t TrailingChunk = 1 << 20;

// The canonical form has a fixed byte order, so the text is the same on every machine. The high
// half of a byte comes first: 0xA7 gives "a7".
std::string HexDigest(XXH128_hash_t Hash)
{
    XXH128_canonical_t Canonical;
    XXH128_canonicalFromHash(&Canonical, Hash);
    static constexpr char Digits[] = "0123456789abcdef";
    std::string Text;
    for (const unsigned char Byte : Canonical.digest) {
        Text += Digits[Byte >> 4];
        Text += Digits[Byte & 15];
    }
    return Text;
}

// Threads are used where a read at an offset leaves the file's position alone.
#ifdef _WIN32
constexpr bool TrailOnThread = false;
#else
constexpr bool TrailOnThread = true;
#endif

} // namespace

// Owns the hash state and the read buffer. Process uses both with FMutex released when it runs on
// the thread, so other code may touch them only while no step is queued or running.
struct THashState
{
    XXH3_state_t* State = XXH3_createState();
    std::vector<unsigned char> Buffer;
    ~THashState() { XXH3_freeState(State); }
};

std::string FileDigest(const std::string& Path)
{
    fs::File Input = fs::File::OpenRead(Path);
    THashState State;
    XXH3_128bits_reset(State.State);
    State.Buffer.resize(TrailingChunk);
    for (;;) {
        const std::size_t Got = Input.Read(State.Buffer.data(), State.Buffer.size());
        // A short read is not the end; only zero bytes is. An empty file gets the digest of no
        // bytes.
        if (Got == 0)
            break;
        XXH3_128bits_update(State.State, State.Buffer.data(), Got);
    }
    Input.Close();
    return HexDigest(XXH3_128bits_digest(State.State));
}

TTrailingHasher::TTrailingHasher() : FState(std::make_unique<THashState>())
{
    if (FState->State == nullptr)
        throw std::bad_alloc();
    FState->Buffer.resize(TrailingChunk);
}

TTrailingHasher::~TTrailingHasher()
{
    if (FThread.joinable()) {
        {
            // Set under the lock, so that the thread cannot miss the wake-up between testing FStop
            // and going to sleep. A step in progress is finished before the join returns; steps
            // still queued are dropped.
            const std::lock_guard Lock(FMutex);
            FStop = true;
        }
        FWake.notify_all();
        FThread.join();
    }
}

void TTrailingHasher::Start(const fs::File& Input)
{
    // FCurrent belongs to the caller's side and FInput to Process, so a new input can be named
    // here while ranges of the one before are still being read.
    FCurrent = &Input;
    Queue({TKind::Start, &Input, 0, 0});
}

void TTrailingHasher::AddRange(std::int64_t Offset, std::int64_t Count)
{
    if (Count > 0)
        Queue({TKind::Range, FCurrent, Offset, Count});
}

void TTrailingHasher::AddBytes(const void* Data, std::size_t Count)
{
    std::unique_lock Lock(FMutex);
    // The ranges queued earlier must be hashed first: the digest depends on the order of the
    // bytes, and the thread may still be updating the same state.
    WaitIdle(Lock);
    XXH3_128bits_update(FState->State, Data, Count);
}

void TTrailingHasher::EndPiece()
{
    Queue({TKind::End, FCurrent, 0, 0});
}

std::string TTrailingHasher::TakeDigest()
{
    std::unique_lock Lock(FMutex);
    // Digests come out in the order their pieces ended. Each call needs an EndPiece of its own, or
    // the wait has nothing to end it.
    FIdle.wait(Lock, [this] { return !FDigests.empty(); });
    TDigest Digest = std::move(FDigests.front());
    // Removed before a stored error is raised, so that the next call gets the next piece's result.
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

void TTrailingHasher::Queue(const TStep& Step)
{
    if (!TrailOnThread) {
        Process(Step);
        return;
    }
    {
        const std::lock_guard Lock(FMutex);
        // The thread starts with the first step, so a hasher that is only given AddBytes before
        // any step has none.
        if (!FThread.joinable())
            FThread = std::thread([this] { Run(); });
        FQueue.push_back(Step);
    }
    FWake.notify_one();
}

void TTrailingHasher::Process(const TStep& Step)
{
    switch (Step.Kind) {
    case TKind::Start:
        FInput = Step.Input;
        // Clears the failure of the piece before, so that one failed read does not spoil the
        // digests after it.
        FError = nullptr;
        XXH3_128bits_reset(FState->State);
        break;
    case TKind::Range:
        // A range after a failed read is passed over: the piece's digest is lost anyway.
        if (FError)
            break;
        try {
            for (std::int64_t Done = 0; Done < Step.Count;) {
                // Reads at most one buffer at a time: a range of 2.5 MiB takes requests of 1 MiB,
                // 1 MiB and 0.5 MiB, or more if reads come back short.
                const auto Ask = static_cast<std::size_t>(std::min<std::int64_t>(
                    Step.Count - Done, static_cast<std::int64_t>(TrailingChunk)));
                const std::size_t Got =
                    FInput->ReadAt(FState->Buffer.data(), Ask, Step.Offset + Done);
                if (Got == 0)
                    break; // the input shrank; the copy's own checks report it
                XXH3_128bits_update(FState->State, FState->Buffer.data(), Got);
                Done += static_cast<std::int64_t>(Got);
            }
        } catch (...) {
            // An exception leaving the thread's function would end the program; it is kept here,
            // and the End step hands it to TakeDigest.
            FError = std::current_exception();
        }
        break;
    case TKind::End: {
        TDigest Digest{FError ? std::string() : HexDigest(XXH3_128bits_digest(FState->State)),
                       FError};
        // Process runs without the lock held, so it can take it here. On the thread, Run wakes the
        // waiting TakeDigest after this step returns.
        const std::lock_guard Lock(FMutex);
        FDigests.push_back(std::move(Digest));
        break;
    }
    }
}

void TTrailingHasher::WaitIdle(std::unique_lock<std::mutex>& Lock)
{
    FIdle.wait(Lock, [this] { return FQueue.empty() && !FBusy; });
}

void TTrailingHasher::Run()
{
    std::unique_lock Lock(FMutex);
    for (;;) {
        FWake.wait(Lock, [this] { return FStop || !FQueue.empty(); });
        if (FStop)
            return;
        const TStep Step = FQueue.front();
        FQueue.pop_front();
        // Set before the lock is released: with the last step taken the queue is empty, and
        // without this WaitIdle would return while that step is still hashing.
        FBusy = true;
        Lock.unlock();
        Process(Step);
        Lock.lock();
        FBusy = false;
        FIdle.notify_all();
    }
}

} // namespace parvane
