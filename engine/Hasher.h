// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Hashing of what the engine copies, for the checksum file of a set of pieces. Internal to the
// engine.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "FileLayer.h"

namespace parvane {

// The digest of everything a file holds, as the checksum file writes it (32 lowercase hex
// digits). Reads the file through Parvane's own open, without sharing.
std::string FileDigest(const std::string& Path);

// Hashes the bytes of one input in order while they are copied. Bytes that pass through the
// program's buffer are hashed where they are; ranges that the system moved (an in-kernel copy
// or a clone) are read back from the input's page cache by a second thread that trails the
// copy, so the copy does not wait for the hash.
struct THashState;

class TTrailingHasher
{
public:
    TTrailingHasher();
    ~TTrailingHasher();
    TTrailingHasher(const TTrailingHasher&) = delete;
    TTrailingHasher& operator=(const TTrailingHasher&) = delete;

    // Begins a new digest of bytes of Input (which must stay open until Finish).
    void Start(const fs::File& Input);
    // Count bytes at Offset of the input, already in place in the output.
    void AddRange(std::int64_t Offset, std::int64_t Count);
    // Bytes that passed through the program.
    void AddBytes(const void* Data, std::size_t Count);
    // Waits for the trailing reads and returns the digest; raises what a trailing read raised.
    std::string Finish();

private:
    struct TRange
    {
        std::int64_t Offset;
        std::int64_t Count;
    };
    void Run();
    void WaitIdle(std::unique_lock<std::mutex>& Lock);

    std::unique_ptr<THashState> FState;
    const fs::File* FInput = nullptr;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FIdle;
    std::deque<TRange> FQueue;
    bool FBusy = false;
    bool FStop = false;
    std::exception_ptr FError;
    std::thread FThread;
};

} // namespace parvane
