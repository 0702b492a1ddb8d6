// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// One line of progress on standard error for a split or a join: which piece of how many, the
// share of all bytes done, the speed and the time left. It writes only when standard error is a
// terminal, redraws the line in place at most a few times a second, and ends it when destroyed.
class TProgressLine
{
public:
    // PieceText is the window's text for the piece count, such as "Creating piece %1 of %2";
    // Offset(N) gives the bytes before piece N (1-based), and Offset(Count + 1) all the bytes.
    TProgressLine(std::string PieceText, std::function<std::int64_t(std::int32_t)> Offset);
    ~TProgressLine();
    TProgressLine(const TProgressLine&) = delete;
    TProgressLine& operator=(const TProgressLine&) = delete;

    void Piece(std::int32_t Number, std::int32_t Count);
    void Progress(std::uint16_t Percent);

private:
    using TClock = std::chrono::steady_clock;

    void Draw(bool Now);

    bool FShown;
    std::string FPieceText;
    std::function<std::int64_t(std::int32_t)> FOffset;
    TClock::time_point FStarted = TClock::now();
    TClock::time_point FDrawn;
    bool FDrawnOnce = false;
    std::int32_t FNumber = 0;
    std::int32_t FCount = 0;
    std::uint16_t FPercent = 0;
    std::size_t FLength = 0; // of the line drawn last
};
