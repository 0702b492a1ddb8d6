// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's worker threads: what they raise reaches the operation, a thread the system
// refuses leaves the work on fewer threads, and the pool is sized from the processors this
// process may run on.
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>
#endif

#include "EngineTestSupport.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "PieceSet.h"
#include "StreamSplitter.h"
#include "WorkerPool.h"

using namespace parvane::test;
namespace fs = parvane::fs;
using parvane::TWorkerPool;

namespace {

constexpr std::int32_t Buffer = 64 << 10;

// Makes every thread the pool starts fail to start, for the life of the object.
struct TNoThreads
{
    TNoThreads()
    {
        parvane::detail::SetThreadStartRefusal([] { return true; });
    }
    ~TNoThreads() { parvane::detail::SetThreadStartRefusal({}); }
    TNoThreads(const TNoThreads&) = delete;
    TNoThreads& operator=(const TNoThreads&) = delete;
};

// Fails the reads at an offset of the file Path that a thread other than the test's makes,
// with EIO, for the life of the object; Hits counts them.
struct TFailTrailingReads
{
    explicit TFailTrailingReads(const std::string& Path)
    {
        const std::thread::id Main = std::this_thread::get_id();
        fs::SetReadAtFault([this, Path, Main](const std::string& Read, std::int64_t) {
            if (std::this_thread::get_id() == Main || !fs::SameFile(Read, Path))
                return 0;
            ++Hits;
            return EIO;
        });
    }
    ~TFailTrailingReads() { fs::SetReadAtFault({}); }
    TFailTrailingReads(const TFailTrailingReads&) = delete;
    TFailTrailingReads& operator=(const TFailTrailingReads&) = delete;
    std::atomic<int> Hits{0};
};

// The first failure of all the parts is the one raised, whatever the others raise after it,
// with its own type; the pool then runs the next job as if nothing had happened.
TEST(WorkerPoolTest, RaisesTheFirstFailureOfItsTasksAndGoesOn)
{
    // A thread for every part, so that the part that fails first is not queued behind the
    // ones that wait for it.
    TWorkerPool Pool(8);
    ASSERT_EQ(Pool.Threads(), 8u);
    std::atomic<int> Ran{0};
    try {
        Pool.Run(8, [&](unsigned Part) {
            ++Ran;
            if (Part == 5)
                throw fs::EReadError("first");
            // The others fail only once the first failure is kept.
            while (!Pool.Failed())
                std::this_thread::yield();
            throw std::runtime_error("later");
        });
        ADD_FAILURE() << "the failures were lost";
    } catch (const fs::EReadError& Error) {
        EXPECT_STREQ(Error.what(), "first");
    }
    EXPECT_EQ(Ran, 8);
    EXPECT_FALSE(Pool.Failed());
    std::vector<int> Done(6, 0);
    Pool.Run(6, [&](unsigned Part) { Done[Part] = 1; });
    EXPECT_EQ(Done, std::vector<int>(6, 1));
}

// A failure kept without waiting wakes whoever waits on a state of its own (OnFailure).
TEST(WorkerPoolTest, AFailureWakesTheOwnerWithoutWaiting)
{
    std::mutex Mutex;
    std::condition_variable Changed;
    TWorkerPool Pool(1, [&] {
        const std::lock_guard Lock(Mutex);
        Changed.notify_all();
    });
    Pool.Submit([] { throw std::runtime_error("the loop failed"); });
    {
        std::unique_lock Lock(Mutex);
        Changed.wait(Lock, [&] { return Pool.Failed(); });
    }
    EXPECT_THROW(Pool.RaiseFailure(), std::runtime_error);
    EXPECT_THROW(Pool.Wait(), std::runtime_error);
}

// A thread the system will not start (std::system_error from std::thread) leaves the pool
// smaller, never ends the process; without any, the tasks run on the caller's thread, and
// their failures still come out of Wait.
TEST(WorkerPoolTest, ThreadsThatCannotStartLeaveTheWorkOnFewer)
{
    for (const int Allowed : {0, 1, 3}) {
        SCOPED_TRACE(Allowed);
        std::atomic<int> Started{0};
        parvane::detail::SetThreadStartRefusal([&] { return Started++ >= Allowed; });
        TWorkerPool Pool(6);
        parvane::detail::SetThreadStartRefusal({});
        EXPECT_EQ(Pool.Threads(), static_cast<unsigned>(Allowed));
        std::mutex Mutex;
        std::multiset<unsigned> Parts;
        std::set<std::thread::id> Threads;
        Pool.Run(7, [&](unsigned Part) {
            const std::lock_guard Lock(Mutex);
            Parts.insert(Part);
            Threads.insert(std::this_thread::get_id());
        });
        EXPECT_EQ(Parts, (std::multiset<unsigned>{0, 1, 2, 3, 4, 5, 6}));
        if (Allowed == 0)
            EXPECT_EQ(Threads, std::set<std::thread::id>{std::this_thread::get_id()});
        else
            EXPECT_EQ(Threads.count(std::this_thread::get_id()), 0u);
        Pool.Start(2, [](unsigned Part) {
            if (Part == 1)
                throw fs::EWriteError("no room");
        });
        EXPECT_THROW(Pool.Wait(), fs::EWriteError);
    }
}

#ifdef __linux__
// The pool takes as many threads as the processors this process may run on ("taskset -c 0,1"
// gives two), however many the machine has.
TEST(WorkerPoolTest, IsSizedFromTheProcessorsTheProcessMayUse)
{
    cpu_set_t Own;
    ASSERT_EQ(::sched_getaffinity(0, sizeof Own, &Own), 0);
    std::vector<std::size_t> Cpus;
    for (std::size_t Cpu = 0; Cpu < CPU_SETSIZE; ++Cpu)
        if (CPU_ISSET(Cpu, &Own))
            Cpus.push_back(Cpu);
    EXPECT_EQ(parvane::MachineThreads(), Cpus.size());
    for (const std::size_t Count : {std::size_t{1}, std::size_t{2}}) {
        if (Cpus.size() < Count)
            continue;
        const std::string Report = RunInChild([&] {
            cpu_set_t Set;
            CPU_ZERO(&Set);
            for (std::size_t I = 0; I < Count; ++I)
                CPU_SET(Cpus[I], &Set);
            if (::sched_setaffinity(0, sizeof Set, &Set) != 0)
                return std::string("sched_setaffinity failed");
            const TWorkerPool Pool;
            return std::to_string(parvane::MachineThreads()) + " " + std::to_string(Pool.Threads());
        });
        EXPECT_EQ(Report, std::to_string(Count) + " " + std::to_string(Count));
    }
}
#endif

// What an operation makes with its threads, and without them, for the table below.
enum class EOperation {
    SplitWithChecksumsAndRecovery,
    CheckedJoin,
    CheckedJoinToStream,
};

struct TThreadCase
{
    const char* Name;
    EOperation Operation;
    bool KernelCopy;
};

void PrintTo(const TThreadCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

constexpr std::int64_t Piece = 3 * Buffer + 11;

// The bytes of every file the operation leaves in Dir, by name.
std::vector<std::pair<std::string, std::string>> Contents(const std::string& Dir)
{
    std::vector<std::pair<std::string, std::string>> Files;
    for (const std::string& Name : ListDir(Dir))
        Files.emplace_back(Name, ReadFile(Dir + "/" + Name));
    return Files;
}

// Runs the case in a fresh folder Dir (with the input in it) and returns what it raised, or
// "(returned normally)".
std::string RunOperation(const TThreadCase& Case, const std::string& Dir)
{
    const std::string Input = Dir + "/in.bin";
    WriteFile(Input, PatternBytes(4 * Piece + 5));
    if (Case.Operation == EOperation::SplitWithChecksumsAndRecovery) {
        return MessageOf([&] {
            TFileSplitter Splitter;
            Splitter.FileName = Input;
            Splitter.PieceSize = Piece;
            Splitter.BufferSize = Buffer;
            Splitter.WriteChecksums = true;
#ifdef PARVANE_HAVE_RECOVERY
            Splitter.RecoveryPercent = 20;
#endif
            Splitter.Split();
        });
    }
    const std::vector<std::string> Pieces = SplitInto(Input, Dir, Piece, Buffer);
    {
        TFileSplitter Splitter;
        Splitter.FileName = Input;
        Splitter.PieceSize = Piece;
        Splitter.WriteChecksums = true;
        Splitter.Split();
    }
    if (Case.Operation == EOperation::CheckedJoin) {
        return MessageOf([&] {
            TFileSplitter Joiner;
            Joiner.BufferSize = Buffer;
            Joiner.VerifyChecksums = true;
            Joiner.Join(Dir + "/joined.bin", Pieces);
        });
    }
    return MessageOf([&] {
        fs::File Output = fs::File::Create(Dir + "/joined.bin");
        fs::Stream Stream = fs::Stream::Of(Output);
        TStreamJoin Join;
        Join.BufferSize = Buffer;
        if (!JoinToStream(Pieces, PlanJoinChecks(Pieces, ""), Stream, Join))
            throw std::runtime_error("cancelled");
        Output.Commit();
    });
}

class OperationThreadsTest : public testing::TestWithParam<TThreadCase>
{
};

// Without a single thread of its own the operation still ends, with the very same files.
TEST_P(OperationThreadsTest, WithoutThreadsMakesTheSameFiles)
{
    const TKernelCopyScope KernelCopy(GetParam().KernelCopy);
    TTempDir WithThreads;
    TTempDir WithoutThreads;
    ASSERT_EQ(RunOperation(GetParam(), WithThreads.Path()), "(returned normally)");
    {
        const TNoThreads NoThreads;
        ASSERT_EQ(RunOperation(GetParam(), WithoutThreads.Path()), "(returned normally)");
    }
    const auto Expected = Contents(WithThreads.Path());
    EXPECT_GT(Expected.size(), 5u);
    EXPECT_EQ(Contents(WithoutThreads.Path()), Expected);
}

// A read that fails on the hashing thread fails the operation with that read's error; the
// operation never reports success, nor another error, in its place.
class HashingThreadReadTest : public testing::TestWithParam<TThreadCase>
{
};

TEST_P(HashingThreadReadTest, AFailingReadFailsTheOperation)
{
    const TKernelCopyScope KernelCopy(GetParam().KernelCopy);
    TTempDir Dir;
    const bool Split = GetParam().Operation == EOperation::SplitWithChecksumsAndRecovery;
    // The split's hashing reads its input; a join's reads its pieces.
    const std::string Read = Split ? Dir / "in.bin" : Dir / "in.bin.003";
    std::string Message;
    int Hits = 0;
    if (Split) {
        const TFailTrailingReads Fail(Read);
        Message = RunOperation(GetParam(), Dir.Path());
        Hits = Fail.Hits;
    } else {
        // The pieces are made first, with working reads.
        WriteFile(Dir / "in.bin", PatternBytes(4 * Piece + 5));
        const std::vector<std::string> Pieces = SplitInto(Dir / "in.bin", Dir.Path(), Piece, Buffer);
        TFileSplitter Splitter;
        Splitter.FileName = Dir / "in.bin";
        Splitter.PieceSize = Piece;
        Splitter.WriteChecksums = true;
        Splitter.Split();
        const TFailTrailingReads Fail(Read);
        Message = MessageOf([&] {
            if (GetParam().Operation == EOperation::CheckedJoin) {
                TFileSplitter Joiner;
                Joiner.BufferSize = Buffer;
                Joiner.VerifyChecksums = true;
                Joiner.Join(Dir / "joined.bin", Pieces);
                return;
            }
            fs::File Output = fs::File::Create(Dir / "joined.bin");
            fs::Stream Stream = fs::Stream::Of(Output);
            TStreamJoin Join;
            Join.BufferSize = Buffer;
            JoinToStream(Pieces, PlanJoinChecks(Pieces, ""), Stream, Join);
            Output.Commit();
        });
        Hits = Fail.Hits;
    }
    if (Hits == 0)
        GTEST_SKIP() << "the system copied nothing inside the kernel here, so nothing was read back";
    EXPECT_TRUE(MessageIs(
        "Cannot read file \"" + Read + "\". " + PARVANE_SYSTEM_REASON("Input/output error"), Message));
    EXPECT_FALSE(Exists(Dir / "joined.bin"));
    if (Split) {
        EXPECT_FALSE(Exists(Dir / "in.bin.xxh128") && FileSize(Dir / "in.bin.xxh128") > 0);
    }
}

std::string CaseName(const testing::TestParamInfo<TThreadCase>& Info)
{
    return Info.param.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OperationThreadsTest,
    testing::Values(TThreadCase{"SplitKernelCopy", EOperation::SplitWithChecksumsAndRecovery, true},
                    TThreadCase{"SplitReadWrite", EOperation::SplitWithChecksumsAndRecovery, false},
                    TThreadCase{"JoinKernelCopy", EOperation::CheckedJoin, true},
                    TThreadCase{"JoinReadWrite", EOperation::CheckedJoin, false},
                    TThreadCase{"StreamJoinKernelCopy", EOperation::CheckedJoinToStream, true}),
    CaseName);

// The hashing thread reads back what the kernel copied (a stream's join reads every checked
// piece back, whatever the copy).
INSTANTIATE_TEST_SUITE_P(
    Table, HashingThreadReadTest,
    testing::Values(TThreadCase{"SplitKernelCopy", EOperation::SplitWithChecksumsAndRecovery, true},
                    TThreadCase{"JoinKernelCopy", EOperation::CheckedJoin, true},
                    TThreadCase{"StreamJoinReadWrite", EOperation::CheckedJoinToStream, false},
                    TThreadCase{"StreamJoinKernelCopy", EOperation::CheckedJoinToStream, true}),
    CaseName);

} // namespace
