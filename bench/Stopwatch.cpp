#include "Stopwatch.h"

#include <cstdio>
#include <ctime>

namespace {

std::int64_t ProcessCpuNs()
{
    timespec Now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
    return std::int64_t(Now.tv_sec) * 1'000'000'000 + Now.tv_nsec;
}

} // namespace

TStopwatch::TStopwatch() : FWallStart(std::chrono::steady_clock::now()), FCpuStartNs(ProcessCpuNs()) {}

void TStopwatch::Report() const
{
    const auto WallMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - FWallStart)
                            .count();
    const std::int64_t CpuMs = (ProcessCpuNs() - FCpuStartNs) / 1'000'000;
    std::printf("elapsed %lld %lld\n", static_cast<long long>(WallMs), static_cast<long long>(CpuMs));
    std::fflush(stdout);
}
