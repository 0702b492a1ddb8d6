// SPDX-License-Identifier: GPL-3.0-or-later
// Renders Parvane's window in a few states to PNG files, for the README's screenshots:
//   parvane_window_shots OUTDIR
// Run it on a real or virtual display (xvfb-run -a) to see what a user sees.

#include <cstdio>
#include <functional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "FileSplitter.h"
#include "Main.h"
#include "Utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void MakeFile(const QString& Path, qint64 Size)
{
    QFile File(Path);
    if (File.open(QIODevice::WriteOnly))
        File.resize(Size);
}

template <typename T> T* Widget(QWidget& Window, const QString& Name)
{
    return Window.findChild<T*>(Name);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const QDir Out(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir Scratch(QDir::tempPath() + u"/Videos-XXXXXX"_s);
    const QString Movie = Scratch.filePath(u"holiday.mkv"_s);
    MakeFile(Movie, 48'000'000);

    TfrmMain Window;
    Window.show();
    auto Save = [&](const QString& Name) {
        QCoreApplication::sendPostedEvents(); // lay out what the last changes asked for
        Window.grab().save(Out.filePath(Name));
    };

    // The Split page with a file chosen, idle and during a split.
    Widget<QLineEdit>(Window, u"edtSplitFile"_s)->setText(QDir::toNativeSeparators(Movie));
    Widget<QLineEdit>(Window, u"edtSplitDir"_s)
        ->setText(JoinPath(QString(), QDir::toNativeSeparators(Scratch.path())));
    Window.UpdateFileInfo(QDir::toNativeSeparators(Movie));
    Widget<QPushButton>(Window, u"btnSplit"_s)->setEnabled(true);
    Save(u"split-page.png"_s);
    // Grabbed from inside the split's events, once a few pieces are done.
    bool Grabbed = false;
    auto* Total = Widget<QProgressBar>(Window, u"pgsSplitTotal"_s);
    std::function<void()> GrabLater = [&] {
        if (Total->value() < 12) {
            QMetaObject::invokeMethod(&Window, GrabLater, Qt::QueuedConnection);
            return;
        }
        Save(u"split-running.png"_s);
        Grabbed = true;
        Window.btnCancelSplitClick();
    };
    QMetaObject::invokeMethod(&Window, GrabLater, Qt::QueuedConnection);
    Window.btnSplitClick();

    // The Join page with the pieces listed.
    auto* List = Widget<QTreeWidget>(Window, u"lvJoinFiles"_s);
    for (const QString& Piece : QDir(Scratch.path()).entryList({u"*.0*"_s}, QDir::Files, QDir::Name)) {
        const QString Path = QDir::toNativeSeparators(Scratch.filePath(Piece));
        List->addTopLevelItem(new QTreeWidgetItem({Path, FileSizeMBText(Path)}));
    }
    Widget<QLineEdit>(Window, u"edtOutputFile"_s)->setText(u"holiday.mkv"_s);
    Widget<QLineEdit>(Window, u"edtOutputDir"_s)
        ->setText(JoinPath(QString(), QDir::toNativeSeparators(Scratch.path())));
    List->topLevelItem(1)->setSelected(true);
    Widget<QTabWidget>(Window, u"pcMain"_s)->setCurrentIndex(1);
    Save(u"join-page.png"_s);

    return Grabbed ? 0 : 1;
}
