// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The engine's worker threads: one mechanism that starts them, stops them and carries what
// they raise to the operation that runs them. Internal to the engine.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace parvane {

// The processors this process may run on (its affinity, so that "taskset -c 0,1" gives 2),
// at least 1.
unsigned MachineThreads();

// Where part Part of Parts of a region of Bytes begins: equal shares, each but the last a
// multiple of Alignment bytes. Part Parts gives Bytes.
std::size_t PartBegin(std::size_t Bytes, unsigned Part, unsigned Parts, std::size_t Alignment);

// A few threads that run the tasks handed to them in order, owned by one user and stopped
// with it. Whatever a task raises is kept, the first failure of all, and raised to the owner
// by Wait (or asked of Failed and RaiseFailure without waiting). A thread the system refuses
// to start leaves the pool smaller; a pool without threads runs each task at once on the
// caller's thread, so that a lack of threads never stops an operation.
class TWorkerPool
{
public:
    // Starts up to Threads threads. OnFailure, when set, is called on the failing thread once
    // a task's failure is kept, so that an owner waiting on a state of its own can wake.
    explicit TWorkerPool(unsigned Threads = MachineThreads(), std::function<void()> OnFailure = {});
    // Lets the running tasks end (their owner tells its own loops to end first), drops the
    // ones not begun, and joins the threads.
    ~TWorkerPool();
    TWorkerPool(const TWorkerPool&) = delete;
    TWorkerPool& operator=(const TWorkerPool&) = delete;

    // The threads that were started.
    unsigned Threads() const { return static_cast<unsigned>(FThreads.size()); }
    // Hands Task to the next free thread; runs it here and now when there is none.
    void Submit(std::function<void()> Task);
    // Job(Part) for every Part below Parts, as tasks of their own.
    void Start(unsigned Parts, std::function<void(unsigned Part)> Job);
    // Start and Wait.
    void Run(unsigned Parts, std::function<void(unsigned Part)> Job);
    // Waits until every task handed over has ended; raises the first failure, and forgets it.
    void Wait();
    // Whether a task has failed, and its failure raised, without waiting.
    bool Failed() const { return FFailed.load(std::memory_order_acquire); }
    void RaiseFailure();

private:
    void Work() noexcept;
    // Runs Task and keeps its failure; Wake: tell the owner through OnFailure.
    void Execute(const std::function<void()>& Task, bool Wake) noexcept;

    std::function<void()> FOnFailure;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FIdle;
    std::deque<std::function<void()>> FQueue;
    std::size_t FUnfinished = 0; // tasks queued or running
    bool FQuit = false;
    std::exception_ptr FFailure;
    std::atomic<bool> FFailed{false};
    std::vector<std::thread> FThreads;
};

namespace detail {
// Seam for tests: asked before every thread the pool starts; true makes the start fail as the
// system's would (std::system_error). An empty function restores the system's own answers.
void SetThreadStartRefusal(std::function<bool()> Refuse);
} // namespace detail

} // namespace parvane
