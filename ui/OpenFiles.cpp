// SPDX-License-Identifier: GPL-3.0-or-later
// The files the window is started with.

#include "Main.h"
#include "JoinPage.h"
#include "SplitPage.h"
#include "PieceSet.h"
#include "ui_Main.h"

void TfrmMain::OpenFiles(const QStringList& Files)
{
    if (Files.isEmpty())
        return;
    if (Files.size() == 1) {
        const std::string Name = Files.constFirst().toStdString();
        if (!IsPieceName(Name) && !IsChecksumFileName(Name)) {
            FUi->pcMain->setCurrentWidget(FUi->tsSplit);
            FSplitPage->ChooseSplitFile(Files.constFirst());
            return;
        }
    }
    // A single piece, whichever it is, or a checksum file brings its whole set.
    FUi->pcMain->setCurrentWidget(FUi->tsJoin);
    FJoinPage->AddJoinFiles(Files, true);
}
