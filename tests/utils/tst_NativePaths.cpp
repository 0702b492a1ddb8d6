// SPDX-License-Identifier: GPL-3.0-or-later
// File names between the system's bytes and the window's text: a name that is not valid UTF-8 is
// recognised wherever it stands in a path, and only where such a file exists.

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "Utils.h"

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

// Checks three conversions between file names as bytes or pasted text and the paths the window
// works with. PathFromNative() and PastedPath() are tested on values alone, from tables.
// NonUtf8Name() depends on what is on disk, so its test builds a scratch folder with names that
// are not UTF-8 and asks about each path twice, absolute and relative to the working folder. That
// test changes the working folder of the process for a moment and has to put it back.
class TestNativePaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pathFromNative_data();
    void pathFromNative();
    void pastedPath_data();
    void pastedPath();
    void nonUtf8Name_data();
    void nonUtf8Name();
};

void TestNativePaths::pathFromNative_data()
{
    QTest::addColumn<QByteArray>("Native");
    QTest::addColumn<bool>("Read");
    QTest::addColumn<QString>("Text");
    QTest::newRow("ASCII") << QByteArray("/tmp/movie.avi") << true << u"/tmp/movie.avi"_s;
    QTest::newRow("UTF-8") << QByteArray("/tmp/caf\xC3\xA9.bin") << true << u"/tmp/caf\u00E9.bin"_s;
    // Empty input counts as read: the optional holds an empty string, which differs from the
    // missing value that invalid bytes give.
    QTest::newRow("empty") << QByteArray("") << true << QString();
    // In UTF-8 the byte E9 opens a sequence of three, and the full stop after it cannot continue
    // one.
    QTest::newRow("Latin-1") << QByteArray("/tmp/caf\xE9.bin") << false << QString();
    QTest::newRow("a lone continuation byte") << QByteArray("\x80") << false << QString();
}

void TestNativePaths::pathFromNative()
{
    QFETCH(QByteArray, Native);
    QFETCH(bool, Read);
    QFETCH(QString, Text);
    const std::optional<QString> Got = PathFromNative(Native);
    QCOMPARE(Got.has_value(), Read);
    // Rows that cannot be read have no text to compare, and dereferencing an empty optional is
    // undefined.
    if (Got)
        QCOMPARE(*Got, Text);
}

void TestNativePaths::pastedPath_data()
{
    QTest::addColumn<QString>("Pasted");
    QTest::addColumn<QString>("Path");
    QTest::newRow("plain") << u"/home/me/movie.avi"_s << u"/home/me/movie.avi"_s;
    QTest::newRow("spaces inside kept") << u"/home/me/my movie.avi"_s << u"/home/me/my movie.avi"_s;
    QTest::newRow("new line after") << u"/home/me/movie.avi\n"_s << u"/home/me/movie.avi"_s;
    QTest::newRow("white space around") << u" \t/home/me/movie.avi \r\n"_s << u"/home/me/movie.avi"_s;
    QTest::newRow("double quotes") << u"\"/home/me/my movie.avi\""_s << u"/home/me/my movie.avi"_s;
    QTest::newRow("single quotes, new line")
        << u"'/home/me/my movie.avi'\n"_s << u"/home/me/my movie.avi"_s;
    // Quotes are removed only as a matching pair; otherwise they are taken as part of the name.
    QTest::newRow("quotes that do not pair") << u"\"/home/me/movie.avi'"_s << u"\"/home/me/movie.avi'"_s;
    QTest::newRow("quote inside") << u"/home/me/it's.avi"_s << u"/home/me/it's.avi"_s;
    QTest::newRow("file URI") << u"file:///home/me/my%20movie%C3%BC.avi"_s
                              << u"/home/me/my movieü.avi"_s;
    QTest::newRow("file URI of localhost") << u"file://localhost/tmp/a.bin"_s << u"/tmp/a.bin"_s;
    // This row fixes the order: white space goes first, then the quotes, then the URI is decoded.
    // The quote that %27 turns into is part of the name and stays.
    QTest::newRow("file URI quoted, new line") << u"'file:///tmp/a%27b.bin'\n"_s << u"/tmp/a'b.bin"_s;
    QTest::newRow("file URI of a folder") << u"file:///tmp/out/"_s << u"/tmp/out/"_s;
    // Only an empty host or localhost means a local file, so this text comes back unchanged.
    QTest::newRow("file URI of another host")
        << u"file://server/share/a.bin"_s << u"file://server/share/a.bin"_s;
    QTest::newRow("web address") << u"https://example.org/a.bin"_s << u"https://example.org/a.bin"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("quotes alone") << u"\"\""_s << QString();
}

// Paths as people paste them from a file manager, a terminal or a chat: what they meant.
void TestNativePaths::pastedPath()
{
    QFETCH(QString, Pasted);
    QFETCH(QString, Path);
    QCOMPARE(PastedPath(Pasted), Path);
    // A path that is already cleaned must pass through unchanged, so applying the function twice
    // does no harm.
    QCOMPARE(PastedPath(PastedPath(Pasted)), Path);
}

void TestNativePaths::nonUtf8Name_data()
{
    QTest::addColumn<QString>("Path"); // inside the scratch folder, as the window reads it
    QTest::addColumn<bool>("Expected");
    // The scratch folder holds "caf\xE9.bin", "caf\xE9/movie.avi" and "\uFFFD.txt" (U+FFFD itself).
    QTest::newRow("the last name") << u"caf\uFFFD.bin"_s << true;
    QTest::newRow("a folder on the way") << u"caf\uFFFD/movie.avi"_s << true;
    QTest::newRow("the folder itself, with a separator after it") << u"caf\uFFFD/"_s << true;
    QTest::newRow("no such file in that folder") << u"caf\uFFFD/other.avi"_s << false;
    QTest::newRow("no such name") << u"tea\uFFFD.bin"_s << false;
    // Here the character is really in the name, as the valid bytes EF BF BD, so finding U+FFFD in
    // a path is not enough for a yes.
    QTest::newRow("a name that holds U+FFFD itself") << u"\uFFFD.txt"_s << false;
    QTest::newRow("no U+FFFD") << u"cafe.bin"_s << false;
}

void TestNativePaths::nonUtf8Name()
{
#ifndef Q_OS_LINUX
    QSKIP("Only Linux names are bytes that need not be UTF-8");
#else
    QFETCH(QString, Path);
    QFETCH(bool, Expected);
    const QTemporaryDir Scratch;
    QVERIFY(Scratch.isValid());
    const QByteArray Dir = QFile::encodeName(Scratch.path()) + '/';
    // Qt skips names that are not UTF-8, so QTemporaryDir cannot remove them; this does.
    const QByteArrayList Files = {Dir + "caf\xE9.bin", Dir + "caf\xE9/movie.avi",
                                  Dir + "\xEF\xBF\xBD.txt"};
    const QByteArray Folder = Dir + "caf\xE9";
    // The guard is set before anything is created, so it also runs when a check below fails and
    // returns early. The files go before their folder, as rmdir() takes only an empty one. Being
    // declared after Scratch, the guard runs before the destructor of QTemporaryDir, which then
    // finds these names gone.
    const auto Remove = qScopeGuard([&] {
        for (const QByteArray& File : Files)
            ::unlink(File.constData());
        ::rmdir(Folder.constData());
    });
    // The folder has to exist before the loop, because movie.avi is created inside it.
    QCOMPARE(::mkdir(Folder.constData(), 0755), 0);
    for (const QByteArray& File : Files) {
        // O_EXCL makes the call fail if the name already exists, so each file is known to be new.
        const int Fd = ::open(File.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(Fd >= 0);
        ::close(Fd);
    }
    QCOMPARE(NonUtf8Name(Scratch.filePath(Path)), Expected);
    // Relative to the working folder alike.
    const QString Previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Scratch.path()));
    // The result is kept and compared only after the working folder is restored. A failed QCOMPARE
    // returns at once and would leave the process inside a folder about to be removed.
    const bool Relative = NonUtf8Name(Path);
    QVERIFY(QDir::setCurrent(Previous));
    QCOMPARE(Relative, Expected);
#endif
}

// These tests need no application object, so none is created.
QTEST_APPLESS_MAIN(TestNativePaths)
#include "tst_NativePaths.moc"
