// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the window knows of a running operation's progress: the engine's byte counts over time,
// and the piece being copied; and the texts it makes of them.

#include <cstdint>

#include <QString>

#include "ProgressModel.h"

class TFileSplitter;

class TProgressMeter
{
public:
    // Starts the clock, with nothing done.
    void Start();
    // The engine's two events.
    void Piece(const TFileSplitter& Sender, std::int32_t Number, std::int32_t Count);
    void Progress(const TFileSplitter& Sender);

    const TProgressModel& Model() const { return FModel; }
    std::int32_t PieceNumber() const { return FNumber; }
    std::int32_t PieceCount() const { return FCount; }

    // "42% · 1.3 GB/s · 3 s left"; only the share while the speed is not known yet.
    QString ProgressText() const;

private:
    TProgressModel FModel;
    std::int32_t FNumber = 0;
    std::int32_t FCount = 0;
};

// A time taken or left, with the separators of QLocale(): "0.4 s" (with Tenths, below ten
// seconds), "42 s", "2 min 5 s", "1 h 2 min".
QString DurationText(qint64 Ms, bool Tenths = true);
