// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

TProgressModel::TProgressModel(TNow Now) : FNow(std::move(Now)), FStarted(FNow())
{
}

void TProgressModel::Start()
{
    FStarted = FNow();
    FDone = 0;
    FTotal = 0;
}

void TProgressModel::Update(std::int64_t Done, std::int64_t Total)
{
    FTotal = std::max<std::int64_t>(Total, 0);
    FDone = std::clamp<std::int64_t>(Done, 0, FTotal);
}

std::chrono::milliseconds TProgressModel::Elapsed() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(FNow() - FStarted);
}

std::int32_t TProgressModel::Percent() const
{
    if (FTotal <= 0)
        return 0;
    // floor(100 × Done ÷ Total) by repeated addition: exact for every size, where 100 × Done
    // overflows 64 bits above 92 PB and a floating product rounds. Sum stays below 2 × Total.
    const auto Total = static_cast<std::uint64_t>(FTotal);
    const auto Done = static_cast<std::uint64_t>(FDone);
    if (Done >= Total)
        return 100;
    std::int32_t Whole = 0;
    std::uint64_t Sum = 0;
    for (int I = 0; I < 100; ++I) {
        Sum += Done;
        if (Sum >= Total) {
            Sum -= Total;
            ++Whole;
        }
    }
    return Whole;
}

std::optional<double> TProgressModel::BytesPerSecond() const
{
    const std::chrono::milliseconds Time = Elapsed();
    if (Time < SpeedSettles || FDone <= 0)
        return std::nullopt;
    return static_cast<double>(FDone) * 1000.0 / static_cast<double>(Time.count());
}

std::optional<std::int64_t> TProgressModel::SecondsLeft() const
{
    const std::optional<double> Speed = BytesPerSecond();
    if (!Speed)
        return std::nullopt;
    const double Seconds = std::ceil(static_cast<double>(FTotal - FDone) / *Speed);
    // A speed of a few bytes an hour on exabytes left is beyond any clock: such a time is held
    // at what still counts in milliseconds. (The double nearest that bound is above it.)
    constexpr std::int64_t Longest = std::numeric_limits<std::int64_t>::max() / 1000;
    if (Seconds >= static_cast<double>(Longest))
        return Longest;
    return static_cast<std::int64_t>(Seconds);
}

std::string ProgressText(const TProgressModel& Model, const TNumberStyle& Style)
{
    std::string Text =
        Worded(Style, PARVANE_TEXT("Sizes", "%1%"), {Style.Whole(Model.Percent(), false)});
    const std::optional<double> Speed = Model.BytesPerSecond();
    const std::optional<std::int64_t> Left = Model.SecondsLeft();
    if (!Speed || !Left)
        return Text;
    // Some exabytes a second at most, however short the time.
    const double Largest = static_cast<double>(std::numeric_limits<std::int64_t>::max() / 2);
    return Worded(Style, PARVANE_TEXT("Sizes", "%1 · %2/s · %3 left"),
                  {Text, ShortSizeText(static_cast<std::int64_t>(std::min(*Speed, Largest)), 1, Style),
                   DurationText(*Left * 1000, false, Style)});
}

TProgressMeter::TProgressMeter(TProgressModel::TNow Now) : FModel(std::move(Now))
{
}

void TProgressMeter::Start()
{
    FModel.Start();
    FNumber = 0;
    FCount = 0;
}

void TProgressMeter::Piece(std::int32_t Number, std::int32_t Count, std::int64_t Done,
                           std::int64_t Total)
{
    FNumber = Number;
    FCount = Count;
    FModel.Update(Done, Total);
}

void TProgressMeter::Progress(std::int64_t Done, std::int64_t Total)
{
    FModel.Update(Done, Total);
}
