// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressLine.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr auto RedrawInterval = std::chrono::milliseconds(200);
constexpr double BytesPerMB = 1'048'576.0;

bool StandardErrorIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return ::isatty(STDERR_FILENO) != 0;
#endif
}

std::string Replace(std::string Text, const std::string& Mark, const std::string& By)
{
    const std::size_t At = Text.find(Mark);
    return At == std::string::npos ? Text : Text.replace(At, Mark.size(), By);
}

// 0:07, 12:34 or 1:02:03.
std::string Duration(double Seconds)
{
    const auto Whole = static_cast<long long>(Seconds + 0.5);
    char Text[32];
    if (Whole >= 3600)
        std::snprintf(Text, sizeof Text, "%lld:%02lld:%02lld", Whole / 3600, Whole / 60 % 60, Whole % 60);
    else
        std::snprintf(Text, sizeof Text, "%lld:%02lld", Whole / 60, Whole % 60);
    return Text;
}

} // namespace

TProgressLine::TProgressLine(std::string PieceText, std::function<std::int64_t(std::int32_t)> Offset)
    : FShown(StandardErrorIsTerminal()), FPieceText(std::move(PieceText)), FOffset(std::move(Offset))
{
}

TProgressLine::~TProgressLine()
{
    if (FShown && FDrawnOnce) {
        Draw(true);
        std::fputc('\n', stderr);
    }
}

void TProgressLine::Piece(std::int32_t Number, std::int32_t Count)
{
    FNumber = Number;
    FCount = Count;
    FPercent = 0;
    Draw(false);
}

void TProgressLine::Progress(std::uint16_t Percent)
{
    FPercent = Percent;
    Draw(false);
}

void TProgressLine::Draw(bool Now)
{
    if (!FShown || FCount <= 0)
        return;
    const TClock::time_point Time = TClock::now();
    if (!Now && FDrawnOnce && Time - FDrawn < RedrawInterval)
        return;
    FDrawn = Time;
    FDrawnOnce = true;

    const std::int64_t Before = FOffset(FNumber);
    const std::int64_t PieceBytes = FOffset(FNumber + 1) - Before;
    const std::int64_t Total = FOffset(FCount + 1);
    const double Done = static_cast<double>(Before) + static_cast<double>(PieceBytes) * FPercent / 100.0;
    const double Seconds = std::chrono::duration<double>(Time - FStarted).count();

    std::string Line = Replace(Replace(FPieceText, "%1", std::to_string(FNumber)), "%2",
                               std::to_string(FCount));
    char Text[96];
    std::snprintf(Text, sizeof Text, ": %3.0f%%", Total > 0 ? 100.0 * Done / static_cast<double>(Total) : 100.0);
    Line += Text;
    if (Seconds >= 0.5 && Done > 0) {
        const double Speed = Done / Seconds;
        std::snprintf(Text, sizeof Text, ", %.1f MB/s, %s left", Speed / BytesPerMB,
                      Duration((static_cast<double>(Total) - Done) / Speed).c_str());
        Line += Text;
    }
    // Back to the start of the line, with what an older, longer line showed beyond it blanked.
    const std::size_t Length = Line.size();
    if (Line.size() < FLength)
        Line.append(FLength - Line.size(), ' ');
    FLength = Length;
    std::fprintf(stderr, "\r%s", Line.c_str());
    std::fflush(stderr);
}
