// SPDX-License-Identifier: GPL-3.0-or-later
#include "Stopwatch.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

namespace {

// Only the difference of two readings is used. On Windows a failed reading counts as 0.
std::int64_t ProcessCpuNs()
{
#ifdef _WIN32
    FILETIME Creation, Exit, Kernel, User;
    if (!::GetProcessTimes(::GetCurrentProcess(), &Creation, &Exit, &Kernel, &User))
        return 0;
    // The time comes as two 32-bit halves; the high one is widened before the shift so that its
    // bits are kept.
    const auto Ticks = [](const FILETIME& Time) {
        return (std::int64_t(Time.dwHighDateTime) << 32) | Time.dwLowDateTime;
    };
    return (Ticks(Kernel) + Ticks(User)) * 100; // in units of 100 ns
#else
    timespec Now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
    // The seconds are widened to 64 bits before the multiplication: 2 s and 500,000,000 ns give
    // 2,500,000,000.
    return std::int64_t(Now.tv_sec) * 1'000'000'000 + Now.tv_nsec;
#endif
}

} // namespace

TStopwatch::TStopwatch() : FWallStart(std::chrono::steady_clock::now()), FCpuStartNs(ProcessCpuNs())
{
}

void TStopwatch::Report() const
{
    const auto WallMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - FWallStart)
                            .count();
    // Subtracting before dividing rounds down once, not twice.
    const std::int64_t CpuMs = (ProcessCpuNs() - FCpuStartNs) / 1'000'000;
    std::printf("elapsed %lld %lld\n", static_cast<long long>(WallMs), static_cast<long long>(CpuMs));
    std::fflush(stdout);
}
