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
            const std::lock_guard Lock(FMutex);
            FStop = true;
        }
        FWake.notify_all();
        FThread.join();
    }
}

void TTrailingHasher::Start(const fs::File& Input)
{
    std::unique_lock Lock(FMutex);
    WaitIdle(Lock);
    FInput = &Input;
    FError = nullptr;
    XXH3_128bits_reset(FState->State);
}

void TTrailingHasher::AddRange(std::int64_t Offset, std::int64_t Count)
{
    if (Count <= 0)
        return;
    if (!TrailOnThread) {
        for (std::int64_t Done = 0; Done < Count;) {
            const auto Ask = static_cast<std::size_t>(
                std::min<std::int64_t>(Count - Done, static_cast<std::int64_t>(TrailingChunk)));
            const std::size_t Got = FInput->ReadAt(FState->Buffer.data(), Ask, Offset + Done);
            if (Got == 0)
                break;
            XXH3_128bits_update(FState->State, FState->Buffer.data(), Got);
            Done += static_cast<std::int64_t>(Got);
        }
        return;
    }
    {
        const std::lock_guard Lock(FMutex);
        if (!FThread.joinable())
            FThread = std::thread([this] { Run(); });
        FQueue.push_back({Offset, Count});
    }
    FWake.notify_one();
}

void TTrailingHasher::AddBytes(const void* Data, std::size_t Count)
{
    std::unique_lock Lock(FMutex);
    WaitIdle(Lock);
    XXH3_128bits_update(FState->State, Data, Count);
}

std::string TTrailingHasher::Finish()
{
    std::unique_lock Lock(FMutex);
    WaitIdle(Lock);
    if (FError)
        std::rethrow_exception(std::exchange(FError, nullptr));
    return HexDigest(XXH3_128bits_digest(FState->State));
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
        const TRange Range = FQueue.front();
        FQueue.pop_front();
        FBusy = true;
        // A range after a failed read is dropped: the digest is lost anyway.
        const bool Failed = FError != nullptr;
        Lock.unlock();
        std::exception_ptr Error;
        if (!Failed) {
            try {
                for (std::int64_t Done = 0; Done < Range.Count;) {
                    const auto Ask = static_cast<std::size_t>(std::min<std::int64_t>(
                        Range.Count - Done, static_cast<std::int64_t>(TrailingChunk)));
                    const std::size_t Got =
                        FInput->ReadAt(FState->Buffer.data(), Ask, Range.Offset + Done);
                    if (Got == 0)
                        break; // the input shrank; the copy's own checks report it
                    XXH3_128bits_update(FState->State, FState->Buffer.data(), Got);
                    Done += static_cast<std::int64_t>(Got);
                }
            } catch (...) {
                Error = std::current_exception();
            }
        }
        Lock.lock();
        if (Error)
            FError = Error;
        FBusy = false;
        if (FQueue.empty())
            FIdle.notify_all();
        if (FStop)
            return;
    }
}

} // namespace parvane
