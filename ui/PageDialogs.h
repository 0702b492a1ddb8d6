// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The dialogs of the pages, shown without waiting for them: what they do happens when they
// close, while a running operation goes on behind them.

#include <functional>

#include <QString>

class QDialog;
class QWidget;

// Shows a dialog modal to the whole program. However it closes, nothing of it stays on screen
// and the focus goes back to the control that had it (the one that opened the dialog).
void ShowModal(QDialog& Dialog);
// Shows the folder browser over Parent; OnChosen hears the chosen directory, ending in the
// separator.
void BrowseForFolder(QWidget& Parent, std::function<void(const QString& Dir)> OnChosen);
