// Parvane's start-up: the application, its one window and the message loop.

#include <QApplication>
#include <QIcon>

#include "Main.h"

int main(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parvane"));
    // The launcher entry the desktop matches the running window to, and the icon it shows.
    QApplication::setDesktopFileName(QStringLiteral(PARVANE_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/parvane.svg")));
    TfrmMain frmMain;
    frmMain.show();
    return QApplication::exec();
}
