// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelpLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Picks the help file's path by testing two places derived from the executable's folder, opening
// neither.
const QString InstalledHelpDir = QStringLiteral(PARVANE_INSTALLED_HELP_DIR);

QString HelpFilePath(const QString& ProgramDir)
{
    const QDir Dir(ProgramDir);
    const QString Name = QStringLiteral(PARVANE_HELP_FILE_NAME);
    const QString Beside = Dir.absoluteFilePath(Name);
    // Folds the ".." away: with "../share/parvane", a program in /usr/bin gets a path in
    // /usr/share/parvane.
    const QString Installed = QDir::cleanPath(Dir.absoluteFilePath(InstalledHelpDir + u'/' + Name));
    if (QFileInfo(Beside).isFile() || !QFileInfo(Installed).isFile())
        return Beside;
    return Installed;
}

QString HelpFilePath()
{
    // Needs the QCoreApplication object to exist already.
    return HelpFilePath(QCoreApplication::applicationDirPath());
}
