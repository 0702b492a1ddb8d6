// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The folder the installed help file is in, relative to the installed executable's folder, as
// the install rules place them ("../share/parvane").
extern const QString InstalledHelpDir;

// Where the program's help file is: beside the executable in ProgramDir (as in the build tree),
// or else in the installed data folder. When neither exists, the path beside the executable, so
// that the help viewer can say what it looked for.
QString HelpFilePath(const QString& ProgramDir);
// The same for the running program (QCoreApplication::applicationDirPath()).
QString HelpFilePath();
