// SPDX-License-Identifier: GPL-3.0-or-later
// Drives Parvane's real window, offscreen, so that bench/run.sh can time a split and a join
// with the window's progress bars and event processing against the engine alone:
//
//   parvane_bench_window split FILE DIR       (pieces of the "100 MB" preset)
//   parvane_bench_window join OUTPUT FILE...
//
// The files are chosen through the window's own file dialog and the outputs named in its
// edits, as a user does; the time printed runs from the press of Split or Join to the page's
// idle look again. Any message box the window raises is printed and fails the run.

#include <cstdio>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "Main.h"
#include "Stopwatch.h"
#include "Utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int JoinPageIndex = 1;

int Usage()
{
    std::fputs("usage: parvane_bench_window split FILE DIR\n"
               "       parvane_bench_window join OUTPUT FILE...\n",
               stderr);
    return 2;
}

// The offscreen platform says on every run that it cannot pass size hints to a window
// system it does not have; every other message goes through as usual.
QtMessageHandler DefaultMessageHandler = nullptr;

void FilterMessages(QtMsgType Type, const QMessageLogContext& Context, const QString& Message)
{
    if (Message != u"This plugin does not support propagateSizeHints()"_s)
        DefaultMessageHandler(Type, Context, Message);
}

bool Fail(const char* What)
{
    std::fprintf(stderr, "parvane_bench_window: %s\n", What);
    return false;
}

template <typename T> T* Find(const QObject& Parent, const char* Name)
{
    T* Child = Parent.findChild<T*>(QString::fromLatin1(Name));
    if (!Child)
        qFatal("no %s found", Name);
    return Child;
}

// Answers the next file dialog the window runs, as a user would: opens the files' folder,
// types their names into the name box and presses Open.
void AnswerFileDialog(const QStringList& Paths)
{
    auto* Poll = new QTimer(qApp);
    Poll->setInterval(5);
    QObject::connect(Poll, &QTimer::timeout, Poll, [Poll, Paths] {
        auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!Dialog)
            return;
        Poll->stop();
        Poll->deleteLater();
        Dialog->setDirectory(QFileInfo(Paths.constFirst()).absolutePath());
        QStringList Names;
        for (const QString& Path : Paths)
            Names << u'"' + QFileInfo(Path).fileName() + u'"';
        Find<QLineEdit>(*Dialog, "fileNameEdit")->setText(Names.join(u' '));
        QMetaObject::invokeMethod(Dialog, &QDialog::accept); // as its Open button does
    });
    Poll->start();
}

// Presses Start and waits for the operation it runs to end; the click returns only then.
bool TimeOperation(const TfrmMain& Window, QPushButton* Start, const char* Operation)
{
    if (!Start->isEnabled())
        return Fail("the start button is disabled");
    const TStopwatch Stopwatch;
    QTest::mouseClick(Start, Qt::LeftButton);
    Stopwatch.Report();
    const QByteArray Bar = "pgs" + QByteArray(Operation) + "Part";
    const QByteArray Label = "lbl" + QByteArray(Operation) + "Part";
    if (!Find<QProgressBar>(Window, Bar.constData())->isHidden() ||
        !Find<QLabel>(Window, Label.constData())->text().isEmpty() || !Start->isEnabled())
        return Fail("the page is not idle after the operation");
    return true;
}

bool Split(TfrmMain& Window, const QString& File, const QString& Dir)
{
    auto* Sizes = Find<QComboBox>(Window, "cbSize");
    Sizes->setCurrentIndex(Sizes->findText(u"100 MB"_s));
    AnswerFileDialog({File});
    QTest::mouseClick(Find<QPushButton>(Window, "btnSelectFile"), Qt::LeftButton);
    // The dialog is answered once it is up; the window hears the file when it closes.
    if (!QTest::qWaitFor([&] {
            return Find<QLineEdit>(Window, "edtSplitFile")->text() == QDir::toNativeSeparators(File);
        }))
        return Fail("the file dialog did not choose the file");
    Find<QLineEdit>(Window, "edtSplitDir")->setText(QDir::toNativeSeparators(Dir));
    return TimeOperation(Window, Find<QPushButton>(Window, "btnSplit"), "Split");
}

bool Join(TfrmMain& Window, const QString& Output, const QStringList& Files)
{
    Find<QTabWidget>(Window, "pcMain")->setCurrentIndex(JoinPageIndex);
    AnswerFileDialog(Files);
    QTest::mouseClick(Find<QPushButton>(Window, "btnAdd"), Qt::LeftButton);
    QStringList Native;
    for (const QString& File : Files)
        Native << QDir::toNativeSeparators(QFileInfo(File).absoluteFilePath());
    if (!QTest::qWaitFor(
            [&] { return ListItemCaptions(Find<QTreeWidget>(Window, "lvJoinFiles")) == Native; }))
        return Fail("the file dialog did not list the files in order");
    const QFileInfo Target(Output);
    Find<QLineEdit>(Window, "edtOutputDir")->setText(QDir::toNativeSeparators(Target.absolutePath()));
    Find<QLineEdit>(Window, "edtOutputFile")->setText(Target.fileName());
    return TimeOperation(Window, Find<QPushButton>(Window, "btnJoin"), "Join");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    DefaultMessageHandler = qInstallMessageHandler(FilterMessages);
    QApplication Application(argc, argv);
    const QStringList Args = QApplication::arguments().mid(1);
    const bool IsSplit = Args.size() == 3 && Args[0] == u"split"_s;
    const bool IsJoin = Args.size() >= 2 && Args[0] == u"join"_s;
    if (!IsSplit && !IsJoin)
        return Usage();

    int Boxes = 0;
    SetMessageDlgHook([&Boxes](const QString& Message, QMessageBox::Icon, QMessageBox::StandardButtons) {
        std::fprintf(stderr, "parvane_bench_window: message box: %s\n", qPrintable(Message));
        ++Boxes;
        return int(QMessageBox::No);
    });

    TfrmMain Window;
    Window.show();
    if (!QTest::qWaitForWindowExposed(&Window)) {
        Fail("the window was not shown");
        return 1;
    }
    const bool Done = IsSplit ? Split(Window, Args[1], Args[2]) : Join(Window, Args[1], Args.mid(2));
    return Done && Boxes == 0 ? 0 : 1;
}
