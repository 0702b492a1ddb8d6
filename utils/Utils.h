// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include <QByteArray>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include "PastedPath.h"
#include "SizeTables.h"
#include "SizeTexts.h"

class QTreeWidget;
class QWidget;

// "1.39 MB (1,457,664 bytes)" and the like, with the separators of QLocale().
QString FormatByteSize(std::int64_t Size);
// The short form of the same: "1.39 MB" with Decimals decimals, "1000 Bytes".
QString ShortByteSize(std::int64_t Size, int Decimals = 2);
// Numbers as QLocale() (the default locale) writes them, for the texts of SizeTexts.h.
TNumberStyle LocaleNumberStyle();
// The file's size in MB with one decimal and " MB", or "Unknown" when the file is not found.
// A directory found by that name reads "0.0 MB".
QString FileSizeMBText(const QString& Path);

// The program's only way to show a message: a modal box centred over the active window (over the
// program's window while the program is in the background; on the screen when it has none).
// Returns the QMessageBox::StandardButton pressed, as an int. HelpContext is always 0: the boxes
// have no help of their own; it stays for callers written against the full signature.
int CenteredMessageDlg(const QString& Message, QMessageBox::Icon Kind,
                       QMessageBox::StandardButtons Buttons, int HelpContext = 0);
// A Yes/No question through CenteredMessageDlg; true exactly when Yes was pressed. Default is
// the button that Enter presses; NoButton leaves the choice to the box.
bool ConfirmDlg(const QString& Message, QMessageBox::StandardButton Default = QMessageBox::NoButton);

// The same box as CenteredMessageDlg, centred over Over (or over what CenteredMessageDlg would
// choose when Over is null), without waiting for it: it returns at once, and OnClosed, when
// set, hears the button pressed when the box closes. For whatever may be asked while an
// operation runs, which must not stand still until the box is answered. Returns the box, or
// null when the seam answered (at once) instead.
QMessageBox* OpenCenteredMessageDlg(const QString& Message, QMessageBox::Icon Kind,
                                    QMessageBox::StandardButtons Buttons, QWidget* Over = nullptr,
                                    std::function<void(int Button)> OnClosed = {});
// A Yes/No question through OpenCenteredMessageDlg; OnYes runs when Yes is pressed.
void OpenConfirmDlg(const QString& Message, std::function<void()> OnYes);

// Dir with the native separator appended unless it ends with one, then FileName.
QString JoinPath(const QString& FileName, const QString& Dir);
// The caption of every item of View, top to bottom.
QStringList ListItemCaptions(const QTreeWidget* View);

// File names. The engine takes a path as the system's own bytes (UTF-8 on Windows); the window
// holds it as a QString, which Qt reads from UTF-8. A Linux name is any bytes, and one that is not
// valid UTF-8 (the Latin-1 "caf\xE9.bin") does not survive the trip: Qt's file dialogs leave it
// out, and a dropped or pasted one comes with U+FFFD for each stray byte and names no file. Such a
// name is refused with NonUtf8NameText, never reported missing.

// Raised by NativePath for a path that stands for a name that is not valid UTF-8.
class ENonUtf8Name : public std::runtime_error
{
    using std::runtime_error::runtime_error;
};
// Path as the engine takes it. Raises ENonUtf8Name, with NonUtf8NameText, when Path names no file
// but stands for one whose name is not valid UTF-8 (see NonUtf8Name).
std::string NativePath(const QString& Path);
// A path the system gave as bytes (a command-line argument, a dropped address) as text; nothing
// when the bytes are not valid UTF-8, as no QString would give them back.
std::optional<QString> PathFromNative(const QByteArray& Native);
// "The path '…' holds a name that is not valid UTF-8 text, ...", the path shown as far as it reads.
QString NonUtf8NameText(const QString& Shown);
// Whether Path names no file as it is written but, read with each U+FFFD standing for bytes that
// are not UTF-8, names an existing file or folder on disk. Looks only at paths that hold U+FFFD.
bool NonUtf8Name(const QString& Path);

// Parvane keeps no settings, but Qt's file dialogs save their history and layout into the user's
// settings (QtProject.conf) when they are destroyed. Points the user's settings where nothing can
// be created, so that nothing is written there; call before any file dialog is made.
void KeepNoSettings();

// Test seam: while a hook is set, CenteredMessageDlg shows no box and returns what the hook
// returns for the message it would have shown. Pass an empty function to show boxes again.
using MessageDlgHook = std::function<int(const QString& Message, QMessageBox::Icon Kind,
                                         QMessageBox::StandardButtons Buttons)>;
void SetMessageDlgHook(MessageDlgHook Hook);
