// SPDX-License-Identifier: GPL-3.0-or-later
// The question before a split or a join whose output's drive has too little room: a tmpfs of a
// few MB. No starts nothing; Yes starts the operation.

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "FileSplitter.h"
#include "SmallDrive.h"
#include "WindowTest.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Checks that starting a split or a join towards a drive that is too small brings up the question
// about free space, and that its answer decides whether the operation starts. The data rows pair
// both operations with both answers and the exact wording expected. The test prepares a 3 MiB
// input on the page concerned, points the output at a 2 MiB tmpfs, queues the answer and clicks
// the start button. The answer and the hook into the running operation must be in place before
// that click, because the results are read straight after it.
constexpr qint64 MiB = 1'048'576;
constexpr int MBUnit = 2;

} // namespace

class TestSpaceQuestions : public TWindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void tooLittleRoom_data();
    void tooLittleRoom();
};

void TestSpaceQuestions::tooLittleRoom_data()
{
    QTest::addColumn<QString>("Operation"); // "Split" or "Join"
    QTest::addColumn<QMessageBox::StandardButton>("Answer");
    QTest::addColumn<QString>("Question");
    // Both operations handle 3 x 1,048,576 = 3,145,728 bytes, but the split is expected to ask for
    // 4,096 more: 3,149,824. Both round to 3.00 MB, so the needed sizes differ in the bytes in
    // brackets alone.
    const QString Split = u"Not enough free space in '{drive}/': this needs 3.00 MB (3,149,824 bytes), "
                          u"and 2.00 MB (2,097,152 bytes) is free. Start anyway?"_s;
    const QString Join = u"Not enough free space in '{drive}/': this needs 3.00 MB (3,145,728 bytes), "
                         u"and 2.00 MB (2,097,152 bytes) is free. Start anyway?"_s;
    QTest::newRow("split, No") << u"Split"_s << QMessageBox::No << Split;
    QTest::newRow("split, Yes") << u"Split"_s << QMessageBox::Yes << Split;
    QTest::newRow("join, No") << u"Join"_s << QMessageBox::No << Join;
    QTest::newRow("join, Yes") << u"Join"_s << QMessageBox::Yes << Join;
}

void TestSpaceQuestions::tooLittleRoom()
{
    QFETCH(QString, Operation);
    QFETCH(QMessageBox::StandardButton, Answer);
    QFETCH(QString, Question);
    const parvane::test::TSmallDrive Drive(Scratch->path().toStdString(),
                                           parvane::test::TDriveKind::Tmpfs, 2 * MiB);
    if (!Drive.Unavailable().empty())
        QSKIP(Drive.Unavailable().c_str());
    const QString Mount = QString::fromStdString(Drive.MountPoint());
    const QString Input = MakeFile(u"f.bin"_s, 3 * MiB);
    const bool IsSplit = Operation == u"Split"_s;
    if (IsSplit) {
        ChooseSplitFile(Input);
        Find<QLineEdit>("edtSplitDir")->setText(Mount);
        ChooseCustomSize(u"1"_s, MBUnit);
    } else {
        // A join needs finished pieces, so the splitter class makes them directly, beside the
        // input and not on the small drive: 3 MiB in pieces of 1 MiB gives .001 to .003.
        TFileSplitter Splitter;
        Splitter.FileName = Input.toStdString();
        Splitter.PieceSize = MiB;
        Splitter.Split();
        Find<QTabWidget>("pcMain")->setCurrentIndex(1);
        AddJoinFiles({Input + u".001"_s, Input + u".002"_s, Input + u".003"_s});
        Find<QLineEdit>("edtOutputDir")->setText(Mount);
    }
    Answers << Answer;
    // Heard only once an operation runs: the question was answered Yes.
    bool Started = false;
    if (Answer == QMessageBox::Yes)
        DuringOperation([&] {
            Started = true;
            QTest::mouseClick(Find<QPushButton>(IsSplit ? "btnCancelSplit" : "btnCancelJoin"),
                              Qt::LeftButton);
        });
    QTest::mouseClick(Find<QPushButton>(IsSplit ? "btnSplit" : "btnJoin"), Qt::LeftButton);

    // With no message at all, value(0) yields an empty string, so the comparison fails instead of
    // reading past the end of the list.
    QCOMPARE(MessageTexts().value(0), QString(Question).replace(u"{drive}"_s, Mount));
    QCOMPARE(Started, Answer == QMessageBox::Yes);
    // Hidden entries are listed too, so a dot file left on the drive after a No would also fail
    // the test.
    if (Answer == QMessageBox::No)
        QCOMPARE(QDir(Mount).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    VerifyIdle(Operation);
}

QTEST_MAIN(TestSpaceQuestions)
#include "tst_SpaceQuestions.moc"
