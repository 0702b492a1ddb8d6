// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "ProgressModel.h"

class TFileSplitter;

// One line of progress on standard error for a split or a join: which piece of how many, then
// the share of all bytes done, the speed and the time left as the window's title shows them
// ("Creating piece 3 of 7: 42% · 1.3 GB/s · 3 s left"). It writes only when standard error is a
// terminal, redraws the line in place at most a few times a second, and ends it when destroyed.
class TProgressLine
{
public:
    // CountText is the window's text for the piece count, such as "Creating piece %1 of %2".
    explicit TProgressLine(std::string CountText);
    ~TProgressLine();
    TProgressLine(const TProgressLine&) = delete;
    TProgressLine& operator=(const TProgressLine&) = delete;

    // The engine's two events.
    void Piece(const TFileSplitter& Sender, std::int32_t Number, std::int32_t Count);
    void Progress(const TFileSplitter& Sender);

private:
    using TClock = TProgressModel::TClock;

    void Draw(bool Now);

    bool FShown;
    std::string FCountText;
    TProgressMeter FMeter;
    TClock::time_point FDrawn;
    bool FDrawnOnce = false;
    std::size_t FLength = 0; // of the line drawn last
};
