// Parvane's start-up: the application, its one window and the message loop.

#include <cstdio>

#include <QApplication>

#include "Main.h"

int main(int argc, char* argv[])
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Say so plainly instead of letting the toolkit abort without a display.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "No display to show Parvane's window on; run it under a virtual one: "
                             "xvfb-run -a %s\n",
                     argv[0]);
        return 1;
    }
#endif
    QApplication Application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parvane"));
    TfrmMain frmMain;
    frmMain.show();
    return QApplication::exec();
}
