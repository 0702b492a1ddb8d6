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

namespace {

constexpr auto RedrawInterval = std::chrono::milliseconds(200);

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

} // namespace

TProgressLine::TProgressLine(std::string CountText)
    : FShown(StandardErrorIsTerminal()), FCountText(std::move(CountText))
{
}

TProgressLine::~TProgressLine()
{
    if (FShown && FDrawnOnce) {
        Draw(true);
        std::fputc('\n', stderr);
    }
}

void TProgressLine::Piece(const TFileSplitter& Sender, std::int32_t Number, std::int32_t Count)
{
    FNumber = Number;
    FCount = Count;
    FModel.Update(Sender.BytesDone(), Sender.BytesTotal());
    Draw(false);
}

void TProgressLine::Progress(const TFileSplitter& Sender)
{
    FModel.Update(Sender.BytesDone(), Sender.BytesTotal());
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

    std::string Line = Replace(Replace(FCountText, "%1", std::to_string(FNumber)), "%2",
                               std::to_string(FCount)) +
                       ": " + ProgressText(FModel, CliNumberStyle());
    // Back to the start of the line, with what an older, longer line showed beyond it blanked.
    const std::size_t Length = Line.size();
    if (Line.size() < FLength)
        Line.append(FLength - Line.size(), ' ');
    FLength = Length;
    std::fprintf(stderr, "\r%s", Line.c_str());
    std::fflush(stderr);
}
