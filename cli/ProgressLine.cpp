// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressLine.h"

#include <cstdio>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "CliText.h"
#include "FileSplitter.h"
#include "Text.h"

namespace {

// Feeds the engine's piece and byte counts into FMeter on both events, then has Draw turn the
// meter's state into one line. Draw drops a redraw that comes within 200 ms of the last, so the
// destructor forces a final one to show the state reached at the end. Without a terminal the meter
// is still fed, but nothing is written.
constexpr auto RedrawInterval = std::chrono::milliseconds(200);

bool StandardErrorIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return ::isatty(STDERR_FILENO) != 0;
#endif
}

} // namespace

TProgressLine::TProgressLine(std::string CountText)
    : FShown(StandardErrorIsTerminal()), FCountText(std::move(CountText))
{
}

TProgressLine::~TProgressLine()
{
    // A line never drawn needs no line break to end it.
    if (FShown && FDrawnOnce) {
        Draw(true);
        std::fputc('\n', stderr);
    }
}

void TProgressLine::Piece(const TFileSplitter& Sender, std::int32_t Number, std::int32_t Count)
{
    FMeter.Piece(Number, Count, Sender.BytesDone(), Sender.BytesTotal());
    Draw(false);
}

void TProgressLine::Progress(const TFileSplitter& Sender)
{
    FMeter.Progress(Sender.BytesDone(), Sender.BytesTotal());
    Draw(false);
}

void TProgressLine::Draw(bool Now)
{
    if (!FShown || FMeter.PieceCount() <= 0)
        return;
    const TClock::time_point Time = TClock::now();
    // FDrawn holds no usable time until the first draw, hence the test of FDrawnOnce.
    if (!Now && FDrawnOnce && Time - FDrawn < RedrawInterval)
        return;
    FDrawn = Time;
    FDrawnOnce = true;

    std::string Line = parvane::FormatText(FCountText, {std::to_string(FMeter.PieceNumber()),
                                                        std::to_string(FMeter.PieceCount())}) +
                       ": " + ProgressText(FMeter.Model(), CliNumberStyle());
    // Back to the start of the line, with what an older, longer line showed beyond it blanked.
    const std::size_t Length = Line.size();
    // After a line of 40 bytes, one of 35 gets 5 spaces; FLength then keeps 35, without the
    // padding.
    if (Line.size() < FLength)
        Line.append(FLength - Line.size(), ' ');
    FLength = Length;
    std::fprintf(stderr, "\r%s", Line.c_str());
    std::fflush(stderr);
}
