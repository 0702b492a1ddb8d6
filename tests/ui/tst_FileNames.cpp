// SPDX-License-Identifier: GPL-3.0-or-later
// What the Split and Join pages do with names that are not plain files: a name that is not
// valid UTF-8 (a Linux name is any bytes) is refused with a message that says so, never reported
// missing; a FIFO or a device typed as the file to split is named as such and never opened.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include "WindowTest.h"

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 FloppySize = 1'457'664;

const QString NonUtf8Message =
    u"The path '%1' holds a name that is not valid UTF-8 text, which Parvane cannot use. "
    u"Rename that file or folder and try again."_s;

enum class TWay { DroppedOnSplit, DroppedOnJoin, HandedToJoin, TypedAsFile, TypedAsFolder };

} // namespace

Q_DECLARE_METATYPE(TWay)

class TestFileNames : public TWindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void nonUtf8Names_data();
    void nonUtf8Names();
    void specialFilesTyped_data();
    void specialFilesTyped();

private:
    void ChooseFile(const QString& Path);
    void DropOn(QWidget* Target, const QUrl& Url);
};

void TestFileNames::ChooseFile(const QString& Path)
{
    TFileDialogAnswer Answer({Path});
    QTest::mouseClick(Find<QPushButton>("btnSelectFile"), Qt::LeftButton);
    QTRY_VERIFY(Answer.Answered);
}

// A drop of Url as a file manager delivers it.
void TestFileNames::DropOn(QWidget* Target, const QUrl& Url)
{
    QMimeData Data;
    Data.setUrls({Url});
    const QPoint Pos = Target->rect().center();
    const Qt::DropActions Actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent Enter(Pos, Actions, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &Enter);
    QVERIFY(Enter.isAccepted());
    QDropEvent Dropped(Pos, Actions, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &Dropped);
    QVERIFY(Dropped.isAccepted());
    QCOMPARE(Dropped.dropAction(), Qt::CopyAction);
}

void TestFileNames::nonUtf8Names_data()
{
    QTest::addColumn<TWay>("Way");
    QTest::addColumn<QMessageBox::Icon>("Kind");
    QTest::addColumn<QString>("Prefix"); // before the message
    QTest::newRow("dropped on the Split page")
        << TWay::DroppedOnSplit << QMessageBox::Warning << QString();
    QTest::newRow("dropped on the Join list")
        << TWay::DroppedOnJoin << QMessageBox::Warning << QString();
    QTest::newRow("handed to the window, then joined")
        << TWay::HandedToJoin << QMessageBox::Critical << u"Error: "_s;
    // Refused on the page itself, with no box.
    QTest::newRow("typed as the file to split")
        << TWay::TypedAsFile << QMessageBox::Critical << QString();
    QTest::newRow("typed as the output folder")
        << TWay::TypedAsFolder << QMessageBox::Warning << QString();
}

void TestFileNames::nonUtf8Names()
{
#ifndef Q_OS_LINUX
    QSKIP("Only Linux names are bytes that need not be UTF-8");
#else
    QFETCH(TWay, Way);
    QFETCH(QMessageBox::Icon, Kind);
    QFETCH(QString, Prefix);
    // "café" in Latin-1, as an old archive or disk spells it.
    const QByteArray Dir = QFile::encodeName(Scratch->path()) + '/';
    const QByteArray File = Dir + "caf\xE9.bin";
    const QByteArray Folder = Dir + "caf\xE9";
    // Qt skips names that are not UTF-8, so the scratch folder's removal would leave them.
    const auto Remove = qScopeGuard([&] {
        ::unlink(File.constData());
        ::rmdir(Folder.constData());
    });
    const int Fd = ::open(File.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(Fd >= 0);
    QCOMPARE(::write(Fd, "0123456789", 10), ssize_t(10));
    QCOMPARE(::close(Fd), 0);
    QCOMPARE(::mkdir(Folder.constData(), 0755), 0);
    // How the name reads once Qt has decoded it.
    const QString Shown =
        ScratchDir() + (Way == TWay::TypedAsFolder ? u"caf\uFFFD"_s : u"caf\uFFFD.bin"_s);
    const QString Input = MakeFile(u"input.bin"_s, 2 * FloppySize + 1);
    auto* Pages = Find<QTabWidget>("pcMain");
    QStringList Expected{Prefix + NonUtf8Message.arg(Shown)};

    switch (Way) {
    case TWay::DroppedOnSplit:
        DropOn(Find<QWidget>("tsSplit"), QUrl::fromEncoded("file://" + File.toPercentEncoding("/")));
        QCOMPARE(Find<QLineEdit>("edtSplitFile")->text(), QString());
        break;
    case TWay::DroppedOnJoin:
        Pages->setCurrentWidget(Find<QWidget>("tsJoin"));
        DropOn(Find<QTreeWidget>("lvJoinFiles")->viewport(),
               QUrl::fromEncoded("file://" + File.toPercentEncoding("/")));
        QCOMPARE(Find<QTreeWidget>("lvJoinFiles")->topLevelItemCount(), 0);
        break;
    case TWay::HandedToJoin:
        // Names given at start-up reach the list as Qt decoded them; Join refuses them.
        Window->OpenFiles({Shown, Input});
        QCOMPARE(Find<QTreeWidget>("lvJoinFiles")->topLevelItemCount(), 2);
        QTest::mouseClick(Find<QPushButton>("btnJoin"), Qt::LeftButton);
        break;
    case TWay::TypedAsFile:
        ChooseFile(Input);
        // Pasted, as from a listing that shows the name so; no keyboard types U+FFFD.
        Find<QLineEdit>("edtSplitFile")->clear();
        QApplication::clipboard()->setText(Shown);
        QTest::keyClick(Find<QLineEdit>("edtSplitFile"), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Find<QLineEdit>("edtSplitFile")->text(), Shown);
        QCOMPARE(Find<QLabel>("lblFileSize")->text(), NonUtf8Message.arg(Shown));
        // The page has said why; Split stays off, and a press asks nothing.
        QVERIFY(!Find<QPushButton>("btnSplit")->isEnabled());
        QTest::mouseClick(Find<QPushButton>("btnSplit"), Qt::LeftButton);
        Expected.clear();
        break;
    case TWay::TypedAsFolder:
        ChooseFile(Input);
        Find<QLineEdit>("edtSplitDir")->setText(Shown);
        QTest::mouseClick(Find<QPushButton>("btnSplit"), Qt::LeftButton);
        break;
    }

    QTRY_COMPARE(MessageTexts(), Expected);
    if (!Expected.isEmpty())
        QCOMPARE(Messages.constFirst().Kind, Kind);
    for (const QByteArray& Piece :
         QByteArrayList{File + ".001", Dir + "input.bin.001", Folder + "/input.bin.001"})
        QVERIFY2(::access(Piece.constData(), F_OK) != 0, Piece.constData());
#endif
}

void TestFileNames::specialFilesTyped_data()
{
    QTest::addColumn<QString>("Path"); // empty: a FIFO in the scratch directory
    QTest::newRow("FIFO") << QString();
    QTest::newRow("device") << u"/dev/null"_s;
}

// Typing shows what the file's status says and never opens it: opening a FIFO would take its data
// from the program writing to it, which dies when the reader goes.
void TestFileNames::specialFilesTyped()
{
#ifndef Q_OS_LINUX
    QSKIP("FIFOs and their watching are Linux's here");
#else
    QFETCH(QString, Path);
    int Fifo = -1;
    int Watch = -1;
    if (Path.isEmpty()) {
        Path = ScratchPath(u"fifo"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(Path).constData(), 0600), 0);
        // Held open for writing, so that an open for reading would not block the test; the watch
        // is set afterwards and so sees only the window's opens.
        Fifo = ::open(QFile::encodeName(Path).constData(), O_RDWR | O_NONBLOCK);
        QVERIFY(Fifo >= 0);
        Watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(Watch >= 0);
        QVERIFY(::inotify_add_watch(Watch, QFile::encodeName(Path).constData(), IN_OPEN) >= 0);
    }

    QTest::keyClicks(Find<QLineEdit>("edtSplitFile"), Path);
    QCOMPARE(Find<QLabel>("lblFileSize")->text(),
             u"Input file '%1' is not a regular file, so it cannot be split."_s.arg(Path));
    QCOMPARE(Find<QLabel>("lblNumPieces")->text(), QString());
    QVERIFY(!Find<QPushButton>("btnSplit")->isEnabled());

    if (Watch >= 0) {
        char Events[4096];
        const ssize_t Got = ::read(Watch, Events, sizeof Events);
        QCOMPARE(Got, ssize_t(-1)); // nothing to read: no open since the watch was set
        QCOMPARE(errno, EAGAIN);
        ::close(Watch);
        ::close(Fifo);
    }
#endif
}

QTEST_MAIN(TestFileNames)
#include "tst_FileNames.moc"
