// SPDX-License-Identifier: GPL-3.0-or-later
#include "SplitQuestions.h"

#include <QMessageBox>
#include <QString>

#include "FileLayer.h"
#include "Messages.h"
#include "SizeTables.h"
#include "SplitChecks.h"
#include "Translations.h"
#include "Utils.h"

// Asks up to two questions in a fixed order, carrying the piece size from the first into the
// second; refusing either one ends it with an empty result.
std::optional<std::int64_t> AskBeforeSplit(const std::string& FileName, const std::string& Dir,
                                           std::int64_t PieceSize)
{
    const std::int64_t Length = parvane::fs::FileLength(FileName);
    // Also keeps a zero size from reaching CeilDiv below as the divisor.
    if (PieceSize <= 0 || !parvane::fs::IsRegularFile(FileName) || Length < 0)
        return PieceSize;
    const TNumberStyle Numbers = LocaleNumberStyle();
    if (const std::optional<std::int64_t> Limit = parvane::PieceSizeLimit(Dir, Length, PieceSize)) {
        const parvane::TMessage Question = parvane::UseFittingPiecesQuestion(
            FormatByteSize(PieceSize).toStdString(), *Limit, Numbers.Whole(*Limit, true));
        if (!ConfirmDlg(EngineText(Question), QMessageBox::Yes))
            return std::nullopt;
        PieceSize = *Limit;
    }
    // Counts with the size the first question left: taking a smaller limit makes more pieces, so
    // it can bring up this question too. Exactly ManyPieces pieces ask nothing.
    if (const std::int64_t Count = CeilDiv(Length, PieceSize); Count > parvane::ManyPieces) {
        const parvane::TMessage Question = parvane::ManyPiecesQuestion(Numbers.Whole(Count, true));
        if (!ConfirmDlg(EngineText(Question), QMessageBox::No))
            return std::nullopt;
    }
    return PieceSize;
}
