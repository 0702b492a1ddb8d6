// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the window knows of a running operation's progress in bytes and time, and the texts it
// makes of it.

#include <cstdint>
#include <functional>

#include <QElapsedTimer>
#include <QString>

// Where one piece (split) or one input file (join) lies in the operation's bytes.
struct TByteSpan
{
    std::int64_t Start = 0;
    std::int64_t Length = 0;
};

class TProgressMeter
{
public:
    // The span of piece or input Number, counted from 1.
    using TSpanOf = std::function<TByteSpan(std::int32_t Number)>;

    // Starts the clock on an operation of Total bytes.
    void Start(std::int64_t Total, TSpanOf SpanOf);
    // The engine's two events.
    void Piece(std::int32_t Number, std::int32_t Count);
    void Progress(std::uint16_t Percent);

    std::int64_t Done() const { return FDone; }
    std::int64_t Total() const { return FTotal; }
    std::int32_t PieceNumber() const { return FNumber; }
    std::int32_t PieceCount() const { return FCount; }
    qint64 ElapsedMs() const { return FClock.isValid() ? FClock.elapsed() : 0; }
    // The whole percent of the bytes done.
    std::int64_t Share() const;

    // "42% · 1.3 GB/s · 3 s left"; only the share while the speed is not known yet.
    QString ProgressText() const;

private:
    std::int64_t FTotal = 0;
    std::int64_t FDone = 0;
    std::int32_t FNumber = 0;
    std::int32_t FCount = 0;
    TByteSpan FSpan;
    TSpanOf FSpanOf;
    QElapsedTimer FClock;
};

// A time taken or left: "0.4 s" (with Tenths, below ten seconds), "42 s", "2 min 5 s",
// "1 h 2 min".
QString DurationText(qint64 Ms, bool Tenths = true);
