// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressMeter.h"

#include <cmath>
#include <utility>

#include <QLocale>

#include "Utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Below this much time the speed says more about the start than about the copy.
constexpr qint64 SpeedSettledMs = 250;

} // namespace

void TProgressMeter::Start(std::int64_t Total, TSpanOf SpanOf)
{
    *this = TProgressMeter();
    FTotal = Total;
    FSpanOf = std::move(SpanOf);
    FClock.start();
}

void TProgressMeter::Piece(std::int32_t Number, std::int32_t Count)
{
    FNumber = Number;
    FCount = Count;
    FSpan = FSpanOf ? FSpanOf(Number) : TByteSpan();
    FDone = FSpan.Start;
}

void TProgressMeter::Progress(std::uint16_t Percent)
{
    FDone = FSpan.Start + static_cast<std::int64_t>(static_cast<long double>(FSpan.Length) * Percent / 100);
}

std::int64_t TProgressMeter::Share() const
{
    return FTotal > 0 ? static_cast<std::int64_t>(static_cast<long double>(FDone) * 100 / FTotal) : 0;
}

QString TProgressMeter::ProgressText() const
{
    QString Text = QLocale().toString(Share()) + u'%';
    const qint64 Elapsed = ElapsedMs();
    if (Elapsed < SpeedSettledMs || FDone <= 0)
        return Text;
    const long double BytesPerSecond = static_cast<long double>(FDone) * 1000 / Elapsed;
    const auto LeftMs = static_cast<qint64>(
        std::ceil(static_cast<long double>(FTotal - FDone) / BytesPerSecond) * 1000);
    return Text + u" · "_s + ShortByteSize(static_cast<std::int64_t>(BytesPerSecond), 1) + u"/s · "_s
           + DurationText(LeftMs, false) + u" left"_s;
}

QString DurationText(qint64 Ms, bool Tenths)
{
    const QLocale Locale;
    if (Tenths && Ms < 10'000)
        return Locale.toString(double(Ms) / 1000, 'f', 1) + u" s"_s;
    const qint64 Seconds = (Ms + 500) / 1000;
    if (Seconds < 60)
        return Locale.toString(Seconds) + u" s"_s;
    if (Seconds < 3600)
        return u"%1 min %2 s"_s.arg(Locale.toString(Seconds / 60), Locale.toString(Seconds % 60));
    return u"%1 h %2 min"_s.arg(Locale.toString(Seconds / 3600), Locale.toString(Seconds % 3600 / 60));
}
