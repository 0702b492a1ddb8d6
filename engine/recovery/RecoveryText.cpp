// SPDX-License-Identifier: GPL-3.0-or-later
// What a plan of recovery data costs and buys, in the words the front ends show.
#include "Recovery.h"

#include <algorithm>

#include "Messages.h"

namespace parvane {

namespace {

constexpr std::int64_t KiB = 1024;
constexpr std::int64_t MiB = 1024 * KiB;
constexpr std::int64_t GiB = 1024 * MiB;

// The share in tenths of a percent, rounded half up: one decimal below 10 %, none above, so
// that a share never reads as more than it is asked to be.
std::string ShareText(std::int64_t Bytes, std::int64_t FileSize, const TNumberStyle& Style)
{
    const auto Tenths = std::max<std::int64_t>(
        1, static_cast<std::int64_t>(static_cast<long double>(Bytes) * 1000 / FileSize + 0.5L));
    return QuotientText(Tenths, 10, Tenths < 100 && Tenths % 10 != 0 ? 1 : 0, Style);
}

// Three figures at most: "214 MB", "50.0 MB", "1.39 MB".
std::string BytesText(std::int64_t Bytes, const TNumberStyle& Style)
{
    std::int64_t Unit = 1;
    for (const std::int64_t Step : {GiB, MiB, KiB})
        if (Bytes > Step) {
            Unit = Step;
            break;
        }
    const int Decimals = Unit == 1 || Bytes >= 100 * Unit ? 0 : Bytes >= 10 * Unit ? 1 : 2;
    return ShortSizeText(Bytes, Decimals, Style);
}

} // namespace

TMessage RecoveryPlanText(const TRecoveryPlan& Plan, bool Written, const TNumberStyle& Style)
{
    return RecoveryWorthMessage(ShareText(Plan.Bytes, std::max<std::int64_t>(Plan.FileSize, 1), Style),
                                BytesText(Plan.Bytes, Style), Plan.WholePieces, Written);
}

} // namespace parvane
