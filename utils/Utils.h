#pragma once

#include <cstdint>
#include <functional>

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include "SizeTables.h"

class QTreeWidget;

// "1.39 MB (1,457,664 bytes)" and the like, with the separators of QLocale().
QString FormatByteSize(std::int64_t Size);
// The file's size in MB with one decimal and " MB", or "Unknown" when the file is not found.
// A directory found by that name reads "0.0 MB".
QString FileSizeMBText(const QString& Path);

// The program's only way to show a message: a modal box centred over the active window (over the
// program's window while the program is in the background; on the screen when it has none).
// Returns the QMessageBox::StandardButton pressed, as an int.
int CenteredMessageDlg(const QString& Message, QMessageBox::Icon Kind,
                       QMessageBox::StandardButtons Buttons, int HelpContext = 0);
// A Yes/No question through CenteredMessageDlg; true exactly when Yes was pressed.
bool ConfirmDlg(const QString& Message);

// Dir with the native separator appended unless it ends with one, then FileName.
QString JoinPath(const QString& FileName, const QString& Dir);
// The caption of every item of View, top to bottom.
QStringList ListItemCaptions(const QTreeWidget* View);

// Test seam: while a hook is set, CenteredMessageDlg shows no box and returns what the hook
// returns for the message it would have shown. Pass an empty function to show boxes again.
using MessageDlgHook =
    std::function<int(const QString& Message, QMessageBox::Icon Kind,
                      QMessageBox::StandardButtons Buttons)>;
void SetMessageDlgHook(MessageDlgHook Hook);
