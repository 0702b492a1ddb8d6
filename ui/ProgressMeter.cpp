// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressMeter.h"

#include "FileSplitter.h"
#include "Utils.h"

// Feeds the splitter's byte counts into a progress model at each event and words the result in the
// locale's number style.
void TProgressMeter::Start()
{
    FModel.Start();
    FNumber = 0;
    FCount = 0;
}

void TProgressMeter::Piece(const TFileSplitter& Sender, std::int32_t Number, std::int32_t Count)
{
    FNumber = Number;
    FCount = Count;
    FModel.Update(Sender.BytesDone(), Sender.BytesTotal());
}

void TProgressMeter::Progress(const TFileSplitter& Sender)
{
    FModel.Update(Sender.BytesDone(), Sender.BytesTotal());
}

QString TProgressMeter::ProgressText() const
{
    // Without the leading ::, this member's own name would hide the free function.
    return QString::fromStdString(::ProgressText(FModel, LocaleNumberStyle()));
}

QString DurationText(qint64 Ms, bool Tenths)
{
    // The third argument selects the std::string overload rather than this function.
    return QString::fromStdString(::DurationText(Ms, Tenths, LocaleNumberStyle()));
}
