// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkerPool.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The splitting engine is plain C++ and must not see Qt"
#endif

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>

#ifdef __linux__
#include <sched.h>
#endif

namespace parvane {

namespace {

// Runs tasks on a fixed set of threads: Submit queues a task and counts it in FUnfinished, Work
// takes tasks in order, and Execute keeps the first exception for Wait or RaiseFailure. FMutex
// guards the queue, the counter, the quit flag and the kept exception; FFailed mirrors the latter
// for checks without the lock. Without threads, Submit runs the task itself, and a failure still
// surfaces only through the same calls.
std::function<bool()>& ThreadStartRefusal()
{
    static std::function<bool()> Refuse;
    return Refuse;
}

} // namespace

namespace detail {
void SetThreadStartRefusal(std::function<bool()> Refuse)
{
    ThreadStartRefusal() = std::move(Refuse);
}
} // namespace detail

unsigned MachineThreads()
{
#ifdef __linux__
    cpu_set_t Set;
    CPU_ZERO(&Set);
    // The fallback below covers a failed call, and the maximum there an unknown count, which the
    // library reports as 0.
    if (::sched_getaffinity(0, sizeof Set, &Set) == 0)
        if (const int Count = CPU_COUNT(&Set); Count > 0)
            return static_cast<unsigned>(Count);
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

std::size_t PartBegin(std::size_t Bytes, unsigned Part, unsigned Parts, std::size_t Alignment)
{
    if (Part == 0)
        return 0;
    if (Part >= Parts)
        return Bytes;
    // The share is rounded up to Alignment, which must not be 0. For 1000 bytes, 3 parts and 64,
    // 333 becomes 384 and the parts begin at 0, 384 and 768; in small regions the last parts can
    // be empty.
    const std::size_t Share = (Bytes / Parts + Alignment - 1) / Alignment * Alignment;
    return std::min(Bytes, Share * Part);
}

TWorkerPool::TWorkerPool(unsigned Threads, std::function<void()> OnFailure)
    : FOnFailure(std::move(OnFailure))
{
    FThreads.reserve(Threads);
    for (unsigned I = 0; I < Threads; ++I) {
        try {
            if (const auto& Refuse = ThreadStartRefusal(); Refuse && Refuse())
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            FThreads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // The system has no more threads to give: the pool works with those it has.
            break;
        }
    }
}

TWorkerPool::~TWorkerPool()
{
    {
        // Set under the lock, so that no worker can miss it between testing its condition and
        // falling asleep.
        const std::lock_guard Lock(FMutex);
        FQuit = true;
    }
    FWake.notify_all();
    for (std::thread& Thread : FThreads)
        Thread.join();
}

void TWorkerPool::Submit(std::function<void()> Task)
{
    if (FThreads.empty()) {
        // Nobody else waits on the caller's own thread: nothing to wake.
        Execute(Task, false);
        return;
    }
    {
        const std::lock_guard Lock(FMutex);
        FQueue.push_back(std::move(Task));
        // Counted when queued, not when begun, so that Wait cannot return while a task is still in
        // the queue.
        ++FUnfinished;
    }
    FWake.notify_one();
}

void TWorkerPool::Start(unsigned Parts, std::function<void(unsigned Part)> Job)
{
    // One copy of the job, shared by its parts.
    const auto Shared = std::make_shared<const std::function<void(unsigned)>>(std::move(Job));
    for (unsigned Part = 0; Part < Parts; ++Part)
        Submit([Shared, Part] { (*Shared)(Part); });
}

void TWorkerPool::Run(unsigned Parts, std::function<void(unsigned Part)> Job)
{
    Start(Parts, std::move(Job));
    Wait();
}

void TWorkerPool::Wait()
{
    std::unique_lock Lock(FMutex);
    // The count includes running tasks, so a task on a pool thread must not call this: it would
    // wait for itself.
    FIdle.wait(Lock, [this] { return FUnfinished == 0; });
    if (FFailure) {
        FFailed.store(false, std::memory_order_release);
        std::rethrow_exception(std::exchange(FFailure, nullptr));
    }
}

void TWorkerPool::RaiseFailure()
{
    std::exception_ptr Failure;
    {
        const std::lock_guard Lock(FMutex);
        // The failure is copied, not taken, so a later Wait raises it again.
        Failure = FFailure;
    }
    if (Failure)
        std::rethrow_exception(Failure);
}

void TWorkerPool::Execute(const std::function<void()>& Task, bool Wake) noexcept
{
    try {
        Task();
    } catch (...) {
        {
            const std::lock_guard Lock(FMutex);
            if (!FFailure)
                FFailure = std::current_exception();
            FFailed.store(true, std::memory_order_release);
        }
        // Called after FMutex is released, so that the callback may use the pool; an exception
        // from it would end the program, as this function is noexcept.
        if (Wake && FOnFailure)
            FOnFailure();
    }
}

void TWorkerPool::Work() noexcept
{
    std::unique_lock Lock(FMutex);
    for (;;) {
        FWake.wait(Lock, [this] { return FQuit || !FQueue.empty(); });
        // Tested before the queue, which is how tasks not yet begun are dropped.
        if (FQuit)
            return;
        const std::function<void()> Task = std::move(FQueue.front());
        FQueue.pop_front();
        Lock.unlock();
        Execute(Task, true);
        Lock.lock();
        if (--FUnfinished == 0)
            FIdle.notify_all();
    }
}

} // namespace parvane
