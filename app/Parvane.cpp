// SPDX-License-Identifier: GPL-3.0-or-later
// Parvane's start-up: a command of the command line, or the application with its one window
// and the message loop.

#include <csignal>
#include <cstdio>

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>

#include "CommandLine.h"
#include "Main.h"
#include "StartUp.h"
#include "Translations.h"

int main(int argc, char* argv[])
{
#ifdef SIGXFSZ
    // A piece that would pass the user's file-size limit must fail as a write error the window
    // reports ("File too large"), not end the program in the middle of an operation.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // The commands need no display and create no window.
    if (IsCommand(argc, argv)) {
        const QCoreApplication Application(argc, argv);
        InstallTranslators();
        return RunCommand(ProgramArguments(argc, argv));
    }
    // Without a display the toolkit would end the program in its platform plugin.
    if (!HasDisplay(argc, argv)) {
        std::fprintf(stderr, "parvane: %s\n", NoDisplayMessage);
        return ExitFailure;
    }
    QApplication Application(argc, argv);
    // The desktop's language; Persian turns the layout right to left (Qt reads that from the
    // translation).
    InstallTranslators();
    if (HasOption(argc, argv))
        return RunCommand(ProgramArguments(argc, argv));
    QApplication::setApplicationName(QStringLiteral("Parvane"));
    // The launcher entry the desktop matches the running window to, and the icon it shows.
    QApplication::setDesktopFileName(QStringLiteral(PARVANE_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/parvane.svg")));
    TfrmMain frmMain;
    frmMain.OpenFiles(WindowFiles(argc, argv));
    frmMain.show();
    return QApplication::exec();
}
