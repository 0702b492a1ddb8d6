// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The user's language for the window and the command line alike. Texts reach the translators
// in these contexts: each class of the window by its name (tr()), the window's layout as
// "TfrmMain", the command line as "CommandLine", the message boxes as "Utils", the help viewer
// as "THelpWindow", the engine's messages (engine/messages/Messages.h) as "Engine" and the texts of sizes
// and times (sizes/SizeTexts.cpp) as "Sizes". Qt Core only.

#include <exception>

#include <QString>
#include <QStringList>

#include "Message.h"

// Installs on the application Parvane's translator and Qt's own (qtbase_*.qm, for the standard
// buttons and dialogs) for the first language of QLocale::system().uiLanguages() (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG) that Parvane has a translation for; none when an English one
// comes first. PARVANE_TRANSLATION, for tests, names a .qm file to use instead. Returns the
// language chosen ("de", "fa"), empty for English. Needs the application object.
QString InstallTranslators();

// True when InstallTranslators chose a translation.
bool Translated();

// Text between U+2068 FIRST STRONG ISOLATE and U+2069 POP DIRECTIONAL ISOLATE when a
// translation is shown, so that a path or a file name inside a sentence keeps its own
// direction; unchanged in English.
QString Isolated(const QString& Text);

// A message of the engine in the user's language: its template (engine/Messages.h) translated
// and filled with its arguments, each translated in turn where it is itself a message (the name
// of a standard stream, a reason of the file layer) and isolated where it is plain text (a
// path, a number, the system's reason), which is never translated.
QString EngineText(const parvane::TMessage& Message);
// One argument as it shows inside a message: a message translated, plain text isolated.
QString EngineText(const parvane::TMessageArg& Argument);
// An error in the user's language: the message it carries, else its what() as it is (the front
// ends' own errors are made in the user's language already).
QString EngineText(const std::exception& Error);

// Template with %1 … %9 replaced by Args, in one pass: parvane::FillPlaces on UTF-8.
QString FillText(const QString& Template, const QStringList& Args);
