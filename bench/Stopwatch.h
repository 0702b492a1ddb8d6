// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>

// Wall time and the process's CPU time (user and system, all threads) since construction, so
// that the drivers report the time of the operation alone, without the program's start-up.
class TStopwatch
{
public:
    TStopwatch();
    // Prints "elapsed WALL_MS CPU_MS" on standard output, the line bench/run.sh reads.
    void Report() const;

private:
    std::chrono::steady_clock::time_point FWallStart;
    std::int64_t FCpuStartNs;
};
