// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery data's aligned buffers and the two threads its writer and repair run on.
#include "RecoveryWriter.h"
#include "RecoveryCommon.h"
#include "SliceWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <utility>

#include "FileError.h"
#include "Galois16.h"
#include "Hasher.h"
#include "Messages.h"
#include "PieceSet.h"
#include "SizeTables.h"

namespace parvane {

namespace gf = gf16;
using par2::TId;

// ---------------------------------------------------------------------------------------------
// Buffers and threads

TAlignedBuffer::TAlignedBuffer(std::size_t Bytes)
{
    const std::size_t Size = static_cast<std::size_t>(
        RoundUp(static_cast<std::int64_t>(std::max<std::size_t>(Bytes, 1)), Alignment));
    auto* P = static_cast<unsigned char*>(std::aligned_alloc(gf16::RegionAlignment, Size));
    if (!P)
        throw std::bad_alloc();
    std::memset(P, 0, Size);
    FData.reset(P);
}

void TAlignedBuffer::TFree::operator()(unsigned char* P) const
{
    std::free(P);
}

TTwoWorkers::TTwoWorkers()
{
    for (int Part = 0; Part < 2; ++Part)
        FThreads[Part] = std::thread([this, Part] { Run(Part); });
}

TTwoWorkers::~TTwoWorkers()
{
    {
        std::lock_guard Lock(FMutex);
        FQuit = true;
    }
    FWake.notify_all();
    for (std::thread& Thread : FThreads)
        Thread.join();
}

void TTwoWorkers::Start(std::function<void(int Part)> Job)
{
    Wait();
    {
        std::lock_guard Lock(FMutex);
        FJob = std::move(Job);
        FRunning = 2;
        ++FGeneration;
    }
    FWake.notify_all();
}

void TTwoWorkers::Wait()
{
    std::unique_lock Lock(FMutex);
    FDone.wait(Lock, [this] { return FRunning == 0; });
    if (FError)
        std::rethrow_exception(std::exchange(FError, nullptr));
}

std::size_t TTwoWorkers::Split(std::size_t Bytes, int Part)
{
    if (Part <= 0)
        return 0;
    if (Part >= 2)
        return Bytes;
    return std::min(Bytes, static_cast<std::size_t>(RoundUp(static_cast<std::int64_t>(Bytes / 2), Alignment)));
}

void TTwoWorkers::Run(int Part) noexcept
{
    std::uint64_t Seen = 0;
    for (;;) {
        std::function<void(int)> Job;
        {
            std::unique_lock Lock(FMutex);
            FWake.wait(Lock, [&] { return FQuit || FGeneration != Seen; });
            if (FQuit)
                return;
            Seen = FGeneration;
            Job = FJob;
        }
        std::exception_ptr Error;
        try {
            Job(Part);
        } catch (...) {
            Error = std::current_exception();
        }
        {
            std::lock_guard Lock(FMutex);
            if (Error && !FError)
                FError = Error;
            --FRunning;
        }
        FDone.notify_all();
    }
}

// ---------------------------------------------------------------------------------------------
// The plan and the status

} // namespace parvane
