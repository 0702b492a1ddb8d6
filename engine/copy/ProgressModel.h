// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How far a split or a join has got, in bytes over time: the share done, the speed and the time
// left, and the one text the window's title and the command line's progress line make of them;
// and the meter both front ends keep of a running operation.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "SizeTexts.h"

class TProgressModel
{
public:
    using TClock = std::chrono::steady_clock;
    // Where the time comes from; tests give their own clock.
    using TNow = std::function<TClock::time_point()>;

    // Below this much time the speed says more about the start than about the copy.
    static constexpr std::chrono::milliseconds SpeedSettles{250};

    explicit TProgressModel(TNow Now = TClock::now);

    // Starts the clock, with nothing done.
    void Start();
    // The bytes done so far and in all; Done is taken as at most Total.
    void Update(std::int64_t Done, std::int64_t Total);

    std::int64_t Done() const { return FDone; }
    std::int64_t Total() const { return FTotal; }
    std::chrono::milliseconds Elapsed() const;
    // The whole percent of the bytes done, rounded down (0 while there are no bytes in all).
    std::int32_t Percent() const;
    // Bytes per second so far; nothing while no byte is done or the time is too short to say.
    std::optional<double> BytesPerSecond() const;
    // The bytes left at the speed so far, in whole seconds rounded up; nothing while the speed
    // is not known.
    std::optional<std::int64_t> SecondsLeft() const;

private:
    TNow FNow;
    TClock::time_point FStarted;
    std::int64_t FDone = 0;
    std::int64_t FTotal = 0;
};

// "42% · 1.3 GB/s · 3 s left"; only the share ("42%") while the speed is not known yet.
std::string ProgressText(const TProgressModel& Model, const TNumberStyle& Style);

// What the window and the command line follow of a running operation: its bytes over time (the
// model) and the piece (split) or input (join) it is at, from the engine's two events.
class TProgressMeter
{
public:
    explicit TProgressMeter(TProgressModel::TNow Now = TProgressModel::TClock::now);

    // Starts the clock, with nothing done and no piece yet.
    void Start();
    // OnPiece and OnProgress, with the operation's byte counts at the time (TFileSplitter's
    // BytesDone and BytesTotal).
    void Piece(std::int32_t Number, std::int32_t Count, std::int64_t Done, std::int64_t Total);
    void Progress(std::int64_t Done, std::int64_t Total);

    const TProgressModel& Model() const { return FModel; }
    // The piece being worked on, 1-based, of how many; 0 of 0 before the first.
    std::int32_t PieceNumber() const { return FNumber; }
    std::int32_t PieceCount() const { return FCount; }

private:
    TProgressModel FModel;
    std::int32_t FNumber = 0;
    std::int32_t FCount = 0;
};
