// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program looks for its help file: beside the executable, as in the build tree, or in
// the data folder the install rules put it in.

#include "HelpLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The macro must expand to a string literal, since QStringLiteral accepts nothing else.
const QString BuiltHelpFile = QStringLiteral(PARVANE_HELP_FILE);

} // namespace

class TestHelpLocation : public QObject
{
    Q_OBJECT

private slots:
    void findsTheHelpFile_data();
    void findsTheHelpFile();
};

void TestHelpLocation::findsTheHelpFile_data()
{
    QTest::addColumn<bool>("Beside");
    QTest::addColumn<bool>("Installed");
    // Tells which folder the returned path must name, not whether a file exists there.
    QTest::addColumn<bool>("FoundInstalled");
    QTest::newRow("beside the program") << true << false << false;
    QTest::newRow("installed data") << false << true << true;
    QTest::newRow("both: beside wins") << true << true << false;
    // With no copy in either folder the path beside the program is still expected, so a returned
    // path may name no file.
    QTest::newRow("neither: named beside") << false << false << false;
}

void TestHelpLocation::findsTheHelpFile()
{
    QFETCH(bool, Beside);
    QFETCH(bool, Installed);
    QFETCH(bool, FoundInstalled);
    QTemporaryDir Root;
    const QString Name = QFileInfo(BuiltHelpFile).fileName();
    const QString ProgramDir = Root.filePath(u"bin"_s);
    // QCOMPARE below compares the paths as text, so the expected folder is cleaned of any ".." or
    // doubled separator.
    const QString DataDir = QDir::cleanPath(ProgramDir + u'/' + InstalledHelpDir);
    // Both folders exist in every row, because QFile::copy creates none; only the file's presence
    // differs between rows.
    QVERIFY(QDir().mkpath(ProgramDir) && QDir().mkpath(DataDir));
    if (Beside)
        QVERIFY(QFile::copy(BuiltHelpFile, ProgramDir + u'/' + Name));
    if (Installed)
        QVERIFY(QFile::copy(BuiltHelpFile, DataDir + u'/' + Name));
    QCOMPARE(HelpFilePath(ProgramDir), (FoundInstalled ? DataDir : ProgramDir) + u'/' + Name);
}

QTEST_MAIN(TestHelpLocation)
#include "tst_HelpLocation.moc"
