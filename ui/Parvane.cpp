// Parvane's start-up: the application, its one window and the message loop.

#include <QApplication>

#include "Main.h"

int main(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parvane"));
    TfrmMain frmMain;
    frmMain.show();
    return QApplication::exec();
}
