// SPDX-License-Identifier: GPL-3.0-or-later
// The files the window is started with, as `parvane FILE...` and a file manager hand them over.

#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "Utils.h"
#include "WindowTest.h"

using namespace Qt::Literals::StringLiterals;

// Hands lists of files to the window's OpenFiles() and checks which page comes to the front, what
// the Join list holds and which fields are filled in. Each row of the table gives names in the
// scratch folder, where a whole file, its two pieces and a checksum file stand every time, so the
// result depends on the names handed over and not on what exists. The names become full paths
// before the call, and the Join list is compared with full paths as well.
class tst_OpenFiles : public TWindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void opensThePageForTheFiles_data();
    void opensThePageForTheFiles();
};

void tst_OpenFiles::opensThePageForTheFiles_data()
{
    QTest::addColumn<QStringList>("Names");
    QTest::addColumn<QString>("Page");
    QTest::addColumn<QStringList>("Listed"); // the Join list afterwards

    const QStringList Set{u"movie.avi.001"_s, u"movie.avi.002"_s};
    QTest::newRow("a file to split") << QStringList{u"movie.avi"_s} << u"tsSplit"_s << QStringList();
    QTest::newRow("the first piece of a set") << QStringList{u"movie.avi.001"_s} << u"tsJoin"_s << Set;
    QTest::newRow("a checksum file") << QStringList{u"movie.avi.xxh128"_s} << u"tsJoin"_s << Set;
    // A later piece brings in the set from its first piece here, so .002 alone lists .001 and
    // .002.
    QTest::newRow("a later piece of a set") << QStringList{u"movie.avi.002"_s} << u"tsJoin"_s << Set;
    QTest::newRow("several files, in their order")
        << QStringList{u"movie.avi.002"_s, u"movie.avi"_s} << u"tsJoin"_s
        << QStringList{u"movie.avi.002"_s, u"movie.avi"_s};
}

void tst_OpenFiles::opensThePageForTheFiles()
{
    QFETCH(QStringList, Names);
    QFETCH(QString, Page);
    QFETCH(QStringList, Listed);

    for (const QString& Name : {u"movie.avi"_s, u"movie.avi.001"_s, u"movie.avi.002"_s})
        MakeFile(Name, 3000);
    // Gathering reads the names; the digests are checked only when the set is joined.
    QFile Checksums(ScratchPath(u"movie.avi.xxh128"_s));
    QVERIFY(Checksums.open(QIODevice::WriteOnly));
    // A line is 32 hexadecimal digits, the length of a 128-bit digest, then two spaces and the
    // piece's name.
    for (const char* Piece : {"movie.avi.001", "movie.avi.002"})
        Checksums.write(QByteArray(32, '0') + "  " + Piece + "\n");
    // QFile buffers what is written, so the file is closed before the window reads it.
    Checksums.close();
    // Started on the other page, so that the change of page shows.
    Find<QTabWidget>("pcMain")->setCurrentIndex(Page == u"tsSplit"_s ? 1 : 0);
    QStringList Files;
    for (const QString& Name : Names)
        Files << ScratchPath(Name);
    QStringList Paths;
    for (const QString& Name : Listed)
        Paths << ScratchPath(Name);

    Window->OpenFiles(Files);

    QCOMPARE(Find<QTabWidget>("pcMain")->currentWidget()->objectName(), Page);
    QVERIFY(Messages.isEmpty());
    QCOMPARE(ListItemCaptions(Find<QTreeWidget>("lvJoinFiles")), Paths);
    // A file to split fills the Split page's field with its full path. Otherwise that field stays
    // empty and the output name is the first listed piece's name without its number: movie.avi.002
    // gives movie.avi.
    if (Page == u"tsSplit"_s) {
        QCOMPARE(Find<QLineEdit>("edtSplitFile")->text(), Files.constFirst());
    } else {
        QVERIFY(Find<QLineEdit>("edtSplitFile")->text().isEmpty());
        QCOMPARE(Find<QLineEdit>("edtOutputFile")->text(), u"movie.avi"_s);
    }
}

QTEST_MAIN(tst_OpenFiles)
#include "tst_OpenFiles.moc"
