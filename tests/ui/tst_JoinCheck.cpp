// SPDX-License-Identifier: GPL-3.0-or-later
// Checking and repairing the listed set from the Join page, without joining it.

#include <algorithm>
#include <cstdlib>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

#include "FileSplitter.h"
#include "OperationRunner.h"
#include "StatusLine.h"
#include "Utils.h"
#include "WindowTest.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 PieceSize = 100'000;
constexpr int PieceCount = 6;
const QString DamagedPiece = u"data.bin.003"_s;

} // namespace

enum class TFault { None, Damaged, Missing };
Q_DECLARE_METATYPE(TFault)
// What the set was split with besides its pieces.
enum class TSetData { ChecksumsAndRecovery, RecoveryOnly, ChecksumsOnly };
Q_DECLARE_METATYPE(TSetData)

class TestJoinCheck : public TWindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void checkThenRepair_data();
    void checkThenRepair();
    void withoutRecoveryData();
    void tooLittleRecoveryData();
    void cancelledCheck_data();
    void cancelledCheck();
    void titleFollowsTheBars_data();
    void titleFollowsTheBars();

private:
    QTreeWidget* List() const { return Find<QTreeWidget>("lvJoinFiles"); }
    QString Status() const { return Find<QLabel>("lblStatus")->text(); }
    // Splits data.bin into PieceCount pieces with Data beside them, lists the set on the Join
    // page, then does Fault to its third piece.
    void ListSet(TSetData Data, TFault Fault);
    // The tip of each row: what the last check found of it.
    QStringList Marks() const;
    void Click(const char* Button) { QTest::mouseClick(Find<QPushButton>(Button), Qt::LeftButton); }
};

void TestJoinCheck::cleanup()
{
    TOperationRunner::ProgressFrameMs = 200;
    TWindowTest::cleanup();
}

void TestJoinCheck::ListSet(TSetData Data, TFault Fault)
{
    const QString Original = MakeFile(u"data.bin"_s, PieceCount * PieceSize);
    TFileSplitter Splitter;
    Splitter.FileName = Original.toStdString();
    Splitter.PieceSize = PieceSize;
    Splitter.WriteChecksums = Data != TSetData::RecoveryOnly;
    Splitter.RecoveryPieces = Data == TSetData::ChecksumsOnly ? 0 : 1;
    Splitter.Split();
    QVERIFY(QFile::remove(Original));
    AddJoinFiles({ScratchPath(u"data.bin.001"_s)});
    QCOMPARE(List()->topLevelItemCount(), PieceCount);
    QCOMPARE(MessageTexts(), QStringList());
    const QString Piece = ScratchPath(DamagedPiece);
    if (Fault == TFault::Missing) {
        QVERIFY(QFile::remove(Piece));
    } else if (Fault == TFault::Damaged) {
        QFile File(Piece);
        QVERIFY(File.open(QIODevice::ReadWrite));
        QVERIFY(File.seek(PieceSize / 2));
        QVERIFY(File.write("\xff\x00", 2) == 2);
    }
    // Check and Repair follow the list once it has settled.
    QTRY_VERIFY(Find<QPushButton>("btnCheckJoin")->isEnabled());
}

QStringList TestJoinCheck::Marks() const
{
    QStringList Tips;
    for (int Row = 0; Row < List()->topLevelItemCount(); ++Row)
        Tips << List()->topLevelItem(Row)->toolTip(0);
    return Tips;
}

void TestJoinCheck::checkThenRepair_data()
{
    QTest::addColumn<TSetData>("Data");
    QTest::addColumn<TFault>("Fault");
    QTest::newRow("damaged, checksum file") << TSetData::ChecksumsAndRecovery << TFault::Damaged;
    QTest::newRow("missing, checksum file") << TSetData::ChecksumsAndRecovery << TFault::Missing;
    QTest::newRow("damaged, recovery data only") << TSetData::RecoveryOnly << TFault::Damaged;
    QTest::newRow("missing, recovery data only") << TSetData::RecoveryOnly << TFault::Missing;
    QTest::newRow("whole") << TSetData::ChecksumsAndRecovery << TFault::None;
}

// Check marks each listed piece and tells in the status line what it found and that Repair can
// mend it; Repair rebuilds the piece in place with its original bytes, and the list shows it
// whole again with its size. Nothing is joined, and no box comes up.
void TestJoinCheck::checkThenRepair()
{
    QFETCH(TSetData, Data);
    QFETCH(TFault, Fault);
    ListSet(Data, Fault);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(Find<QPushButton>("btnRepairJoin")->isEnabled());
    Click("btnCheckJoin");

    QStringList Expected(PieceCount, u"OK"_s);
    if (Fault != TFault::None)
        Expected[2] = Fault == TFault::Damaged ? u"Damaged"_s : u"Missing"_s;
    QCOMPARE(Marks(), Expected);
    const QString Found = Fault == TFault::None
                              ? u"Check done: No piece of the set is damaged or missing. "_s
                              : u"Check done: 1 of 6 pieces are damaged or missing. Repair can rebuild "
                                u"them from the recovery data. "_s;
    QVERIFY2(Status().startsWith(Found), qPrintable(Status()));
    const QStyle::StandardPixmap Mark = Fault == TFault::None ? QStyle::SP_MessageBoxInformation
                                                              : QStyle::SP_MessageBoxWarning;
    auto* Line = Find<TStatusLine>("lblStatus");
    QCOMPARE(Line->ShownIcon().pixmap(16).toImage(),
             Line->style()->standardIcon(Mark).pixmap(16).toImage());
    VerifyIdle(u"Join"_s);
    QVERIFY(Find<QPushButton>("btnJoin")->isEnabled());

    Click("btnRepairJoin");
    QCOMPARE(MessageTexts(), QStringList());
    QCOMPARE(ReadAll(ScratchPath(DamagedPiece)),
             Pattern(PieceCount * PieceSize).mid(2 * PieceSize, PieceSize));
    const QRegularExpression Repaired(QRegularExpression::anchoredPattern(
        Fault == TFault::None
            ? u"Repair done: No piece of the set is damaged or missing\\. .*"_s
            : u"Repair done: .*\\. Rebuilt piece 'data\\.bin\\.003' from the recovery data\\."_s));
    QVERIFY2(Repaired.match(Status()).hasMatch(), qPrintable(Status()));
    QCOMPARE(Marks(), QStringList(PieceCount, u"OK"_s));
    QCOMPARE(List()->topLevelItem(2)->text(1), FileSizeMBText(ScratchPath(DamagedPiece)));
    QVERIFY(!QFileInfo::exists(ScratchPath(u"data.bin"_s)));
    VerifyIdle(u"Join"_s);
    for (const char* Start : {"btnJoin", "btnCheckJoin", "btnRepairJoin"})
        QVERIFY2(Find<QPushButton>(Start)->isEnabled(), Start);
}

// A set without recovery data: Repair stays off and says why, and a check that finds a damaged
// piece says the same.
void TestJoinCheck::withoutRecoveryData()
{
    ListSet(TSetData::ChecksumsOnly, TFault::Damaged);
    if (QTest::currentTestFailed())
        return;
    const QString Why = u"No recovery data was found: '%1' is missing or holds none."_s.arg(
        ScratchPath(u"data.bin.par2"_s));
    auto* Repair = Find<QPushButton>("btnRepairJoin");
    QVERIFY(!Repair->isEnabled());
    QCOMPARE(Repair->toolTip(), Why);
    Click("btnCheckJoin");
    QCOMPARE(Marks()[2], u"Damaged"_s);
    QVERIFY2(Status().startsWith(u"Check done: 1 of 6 pieces are damaged or missing. "_s + Why),
             qPrintable(Status()));
    QVERIFY(!Repair->isEnabled());
    QVERIFY(Find<QPushButton>("btnCheckJoin")->isEnabled());
}

void TestJoinCheck::cancelledCheck_data()
{
    QTest::addColumn<TSetData>("Data");
    QTest::newRow("checksum file") << TSetData::ChecksumsAndRecovery;
    QTest::newRow("recovery data") << TSetData::RecoveryOnly;
}

// Two missing pieces where the recovery data rebuilds one: Check says so, and Repair fails with
// the engine's reason, changing nothing, its box up only once the title is the window's own.
void TestJoinCheck::tooLittleRecoveryData()
{
    ListSet(TSetData::ChecksumsAndRecovery, TFault::Missing);
    if (QTest::currentTestFailed())
        return;
    const QString Other = ScratchPath(u"data.bin.005"_s);
    QVERIFY(QFile::remove(Other));
    Click("btnCheckJoin");
    const QRegularExpression Refused(
        u"Not enough recovery data to repair the set: \\d+ damaged or missing slices, \\d+ recovery "
        u"slices\\. Nothing was changed\\."_s);
    QVERIFY2(Status().startsWith(u"Check done: 2 of 6 pieces are damaged or missing. "_s) &&
                 Refused.match(Status()).hasMatch(),
             qPrintable(Status()));
    QCOMPARE(Marks()[4], u"Missing"_s);

    QStringList TitlesAtBoxes;
    SetMessageDlgHook([&](const QString& Message, QMessageBox::Icon Kind, QMessageBox::StandardButtons) {
        Messages.append({Message, Kind});
        TitlesAtBoxes << Window->windowTitle();
        return int(QMessageBox::Ok);
    });
    Click("btnRepairJoin");
    QCOMPARE(MessageTexts().size(), 1);
    QVERIFY2(Refused.match(MessageTexts().constFirst()).hasMatch(),
             qPrintable(MessageTexts().constFirst()));
    QCOMPARE(TitlesAtBoxes, QStringList{u"Parvane"_s});
    QVERIFY2(Status().startsWith(u"Repair failed: "_s), qPrintable(Status()));
    QVERIFY(!QFileInfo::exists(ScratchPath(DamagedPiece)) && !QFileInfo::exists(Other));
    VerifyIdle(u"Join"_s);
}

// While a check runs the window refuses to close; Cancel stops it, and only the pieces checked
// before the stop are marked.
void TestJoinCheck::cancelledCheck()
{
    QFETCH(TSetData, Data);
    ListSet(Data, TFault::None);
    if (QTest::currentTestFailed())
        return;
    bool Closed = true;
    DuringOperation([&] {
        Closed = Window->close();
        Click("btnCancelJoin");
    });
    Click("btnCheckJoin");
    QVERIFY(!Closed);
    QCOMPARE(MessageTexts(), QStringList{u"Cannot exit while operation is in progress"_s});
    // The recovery data's check tells the pieces ahead of reading them, a few at a time.
    const QRegularExpression Stopped(u"^Check cancelled: file \\d of 6, \\d+% done"_s);
    QVERIFY2(Stopped.match(Status()).hasMatch(), qPrintable(Status()));
    // Only pieces checked before the stop are marked, each OK (the set is whole), and the rest
    // carry no mark. Small pieces read on several threads may all be checked by the time the
    // stop is heard.
    const QStringList Seen = Marks();
    const auto Checked = std::count(Seen.begin(), Seen.end(), u"OK"_s);
    QCOMPARE(Seen.mid(0, Checked), QStringList(Checked, u"OK"_s));
    QCOMPARE(Seen.mid(Checked), QStringList(PieceCount - Checked, QString()));
    VerifyIdle(u"Join"_s);
}

void TestJoinCheck::titleFollowsTheBars_data()
{
    QTest::addColumn<TSetData>("Data");
    QTest::addColumn<QByteArray>("Button");
    QTest::newRow("check, checksum file") << TSetData::ChecksumsAndRecovery << "btnCheckJoin"_ba;
    QTest::newRow("check, recovery data") << TSetData::RecoveryOnly << "btnCheckJoin"_ba;
    QTest::newRow("rebuild") << TSetData::ChecksumsAndRecovery << "btnRepairJoin"_ba;
    QTest::newRow("join that rebuilds") << TSetData::ChecksumsAndRecovery << "btnJoin"_ba;
}

// The title shows the share of a check and of a rebuild that the bars show, piece by piece, as
// it does a join's, and the window's own title once it is over.
void TestJoinCheck::titleFollowsTheBars()
{
    QFETCH(TSetData, Data);
    QFETCH(QByteArray, Button);
    ListSet(Data, TFault::Damaged);
    if (QTest::currentTestFailed())
        return;
    // Every event drawn, so that the title is seen at each piece.
    TOperationRunner::ProgressFrameMs = 0;
    auto* Total = Find<QProgressBar>("pgsJoinTotal");
    QList<std::pair<int, QString>> Seen; // the bars' share at the start of a piece, the title then
    connect(Total, &QProgressBar::valueChanged, this, [&](int Value) {
        Seen.append({Value * 100 / Total->maximum(), Window->windowTitle()});
    });
    Answers << QMessageBox::Yes; // the join's question before it rebuilds
    Click(Button.constData());

    QVERIFY(Seen.size() >= PieceCount - 1);
    const QRegularExpression Share(u"^(\\d{1,3})%.* — Parvane$"_s);
    for (const auto& [Bars, Title] : Seen) {
        const QRegularExpressionMatch Match = Share.match(Title);
        QVERIFY2(Match.hasMatch(), qPrintable(Title));
        // The title's share is that of the bytes, the bars' that of the pieces; they agree to
        // within the rounding of each.
        QVERIFY2(std::abs(Match.captured(1).toInt() - Bars) <= 1, qPrintable(Title));
    }
    QCOMPARE(Window->windowTitle(), u"Parvane"_s);
    if (Button == "btnJoin")
        QCOMPARE(ReadAll(ScratchPath(u"data.bin"_s)), Pattern(PieceCount * PieceSize));
}

QTEST_MAIN(TestJoinCheck)
#include "tst_JoinCheck.moc"
