// SPDX-License-Identifier: GPL-3.0-or-later
// Sets of pieces in the window: the Split page's checksum file, gathering a set on the Join
// page, the question about pieces an earlier split left behind, and a damaged piece stopping
// a join.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include "FileSplitter.h"
#include "SizeTables.h"
#include "Utils.h"
#include "WindowTest.h"
#include "XxhsumCheck.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives the Split and Join pages with small sets of pieces and compares the lists, messages,
// status line and files on disk with what is expected. MakeSet() prepares pieces with the engine
// alone for the join tests, while SplitThroughWindow() goes through the page where the split
// itself is under test. AddToJoin() fills the Join list by dialog or by drop, and Listed() reads
// it back for comparison with Paths(). Replies to message boxes are queued in Answers before the
// click that raises the box, and the boxes shown are then read from Messages.
constexpr int CustomIndex = 9;
// A set of SetSize, 3500 bytes, thus has pieces of 1000, 1000, 1000 and 500 bytes.
constexpr qint64 PieceSize = 1000;
// Four pieces: three full ones and a short last one.
constexpr qint64 SetSize = 3 * PieceSize + 500;
const QString Movie = u"holiday.mkv"_s;
const QString ChecksumName = u"holiday.mkv.xxh128"_s;

// The number is padded with zeros to at least three digits: 4 gives holiday.mkv.004, and 1000
// would give holiday.mkv.1000.
QString PieceName(int Number)
{
    return Movie + u".%1"_s.arg(Number, 3, 10, QChar(u'0'));
}

// Both ends are included: 1 and 4 give four names. A First beyond Last gives an empty list.
QStringList PieceNames(int First, int Last)
{
    QStringList Names;
    for (int Number = First; Number <= Last; ++Number)
        Names << PieceName(Number);
    return Names;
}

} // namespace

// The tests share the scratch folder and window of TWindowTest. The _data slots fill the table for
// the test of the same name, which then runs once for each row.
class TestPieceSets : public TWindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void checksumFileSwitch_data();
    void checksumFileSwitch();
    void sha256Switch_data();
    void sha256Switch();
    void joinSaysWhatItChecked_data();
    void joinSaysWhatItChecked();
    void gathersSet_data();
    void gathersSet();
    void gapAddsNothing_data();
    void gapAddsNothing();
    void stalePieces_data();
    void stalePieces();
    void damagedPieceStopsJoin();
    void setFromZero();
    void checksumFileOfAnyName();
    void notASetAsks_data();
    void notASetAsks();

private:
    // Splits a file of Size bytes named Movie into pieces of PieceSize with the engine alone.
    void MakeSet(qint64 Size, bool Checksums);
    // Splits Input through the Split page at PieceSize.
    void SplitThroughWindow(const QString& Input);
    // Adds scratch files on the Join page with Add's dialog, or drops them on the page.
    void AddToJoin(const QStringList& Names, bool Dropped);
    QStringList Listed() const;
    QStringList Paths(const QStringList& Names) const;
};

// The input file stays in the folder beside its pieces, which is why the join tests that use this
// set write to joined.mkv and not to holiday.mkv.
void TestPieceSets::MakeSet(qint64 Size, bool Checksums)
{
    TFileSplitter Splitter;
    Splitter.FileName = MakeFile(Movie, Size).toStdString();
    Splitter.PieceSize = PieceSize;
    Splitter.SetOutputDir(ScratchDir().toStdString());
    Splitter.WriteChecksums = Checksums;
    Splitter.Split();
}

void TestPieceSets::SplitThroughWindow(const QString& Input)
{
    // The answer has to exist before the click, since the click is what opens the dialog.
    TFileDialogAnswer Answer({Input});
    QTest::mouseClick(Find<QPushButton>("btnSelectFile"), Qt::LeftButton);
    QTRY_VERIFY(Answer.Answered);
    // The custom size in bytes, as the page reads it.
    Find<QComboBox>("cbSize")->setCurrentIndex(CustomIndex);
    // The text is a number of bytes only together with the first entry of the unit box, chosen
    // next.
    Find<QLineEdit>("edtCustomSize")->setText(QString::number(PieceSize));
    Find<QComboBox>("cbByteSize")->setCurrentIndex(0);
    // The page stores the size it has read in the table's custom entry, so this shows that 1000
    // was understood as 1000 bytes before the split relies on it.
    QCOMPARE(PieceSizes[CustomIndex], PieceSize);
    QTest::mouseClick(Find<QPushButton>("btnSplit"), Qt::LeftButton);
    // The button is enabled again when the split is over; until then the pieces may be incomplete.
    QTRY_VERIFY(Find<QPushButton>("btnSplit")->isEnabled());
}

void TestPieceSets::AddToJoin(const QStringList& Names, bool Dropped)
{
    Find<QTabWidget>("pcMain")->setCurrentIndex(1);
    if (!Dropped) {
        // Both ways of adding take the same scratch names, so a row of a table can switch between
        // them with one flag.
        TFileDialogAnswer Answer(Paths(Names));
        QTest::mouseClick(Find<QPushButton>("btnAdd"), Qt::LeftButton);
        QTRY_VERIFY(Answer.Answered);
        return;
    }
    // The events below hold only a pointer to Data, so it has to live until both have been
    // delivered.
    QMimeData Data;
    QList<QUrl> Urls;
    for (const QString& Path : Paths(Names))
        Urls << QUrl::fromLocalFile(Path);
    Data.setUrls(Urls);
    auto* Page = Find<QWidget>("tsJoin");
    const QPoint Pos = Page->rect().center();
    // The events go straight to the page, without a real drag. The enter event comes first, as in
    // a real drag, where a widget that does not accept it gets no drop.
    QDragEnterEvent Enter(Pos, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Page, &Enter);
    QDropEvent Drop(Pos, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Page, &Drop);
    // A drop event starts out ignored, so it is accepted here only if the page took it.
    QVERIFY(Drop.isAccepted());
}

QStringList TestPieceSets::Listed() const
{
    // Captions come in the order of the rows, so comparing this list also checks the order.
    return ListItemCaptions(Find<QTreeWidget>("lvJoinFiles"));
}

QStringList TestPieceSets::Paths(const QStringList& Names) const
{
    QStringList Result;
    for (const QString& Name : Names)
        Result << ScratchPath(Name);
    return Result;
}

void TestPieceSets::checksumFileSwitch_data()
{
    QTest::addColumn<bool>("Checked");
    QTest::newRow("on, as it starts") << true;
    QTest::newRow("turned off") << false;
}

// The checksum file is written unless the user turns it off, and what the window writes checks
// with the xxhsum tool in the pieces' folder.
void TestPieceSets::checksumFileSwitch()
{
    QFETCH(bool, Checked);
    auto* Switch = Find<QCheckBox>("cbChecksum");
    QVERIFY(Switch->isChecked());
    // The caption has to fit into the space the form gives the box, or it would be cut off.
    QVERIFY(Switch->sizeHint().width() <= Switch->width());
    QVERIFY(Switch->sizeHint().height() <= Switch->height());
    if (!Checked) // on the box itself: the rest of the row beyond the caption takes no click
        QTest::mouseClick(Switch, Qt::LeftButton, {}, QPoint(6, Switch->height() / 2));
    QCOMPARE(Switch->isChecked(), Checked);

    SplitThroughWindow(MakeFile(Movie, SetSize));
    QCOMPARE(MessageTexts(), QStringList());
    // The fourth piece is the last one of 3500 bytes at 1000 each, so the split ran to its end.
    QVERIFY(QFileInfo::exists(ScratchPath(PieceName(4))));
    QCOMPARE(QFileInfo::exists(ScratchPath(ChecksumName)), Checked);
    if (Checked) {
        // Whether the file exists has been checked by now; without the xxhsum tool only the check
        // of its contents is skipped.
        if (const std::string Why = parvane::test::XxhsumUnavailable(); !Why.empty())
            QSKIP(Why.c_str());
        QVERIFY(parvane::test::XxhsumChecks(ScratchPath(ChecksumName).toStdString()));
    }
}

void TestPieceSets::sha256Switch_data()
{
    QTest::addColumn<bool>("Checked");
    QTest::newRow("off, as it starts") << false;
    QTest::newRow("turned on") << true;
}

// NAME.sha256 is written only when the user asks for it, beside NAME.xxh128, and what the
// window writes checks with sha256sum in the pieces' folder, the whole file with them.
void TestPieceSets::sha256Switch()
{
    QFETCH(bool, Checked);
    auto* Switch = Find<QCheckBox>("chkSha256");
    QVERIFY(!Switch->isChecked());
    QVERIFY(Switch->sizeHint().width() <= Switch->width());
    // geometry() is in the parent's coordinates, as is the page's own rect(). The box must lie
    // wholly on the page and leave the other checkbox uncovered.
    QVERIFY(Find<QWidget>("tsSplit")->rect().contains(Switch->geometry()));
    QVERIFY(!Switch->geometry().intersects(Find<QCheckBox>("cbChecksum")->geometry()));
    if (Checked)
        QTest::mouseClick(Switch, Qt::LeftButton, {}, QPoint(6, Switch->height() / 2));
    QCOMPARE(Switch->isChecked(), Checked);

    SplitThroughWindow(MakeFile(Movie, SetSize));
    QCOMPARE(MessageTexts(), QStringList());
    // The XXH128 file is expected in both rows: asking for SHA-256 adds a file and replaces none.
    QVERIFY(QFileInfo::exists(ScratchPath(ChecksumName)));
    const QString Listing = ScratchPath(Movie + u".sha256"_s);
    QCOMPARE(QFileInfo::exists(Listing), Checked);
    if (!Checked)
        return;
    QProcess Tool;
    // The tool looks up the names in the listing relative to its working folder.
    Tool.setWorkingDirectory(ScratchDir());
    Tool.start(u"sha256sum"_s, {u"-c"_s, Movie + u".sha256"_s});
    // A tool that cannot be started skips the rest; one that starts must finish with exit code 0.
    if (!Tool.waitForStarted())
        QSKIP("sha256sum is not installed");
    QVERIFY(Tool.waitForFinished());
    QCOMPARE(Tool.exitCode(), 0);
    // Five lines: the four pieces and the whole file, which still stands beside them.
    QCOMPARE(Tool.readAllStandardOutput().count(": OK\n"), 5);
}

void TestPieceSets::joinSaysWhatItChecked_data()
{
    QTest::addColumn<bool>("WithXxh128");
    QTest::addColumn<bool>("WithSha256");
    QTest::addColumn<QString>("Said"); // how the status line begins
    // With both checksum files there, the status names XXH128; the SHA-256 file is used in the
    // next row, where it is the only one.
    QTest::newRow("by XXH128")
        << true << true
        << u"Join done and checked: 4 pieces against holiday.mkv.xxh128, every one by its XXH128. "_s;
    QTest::newRow("by SHA-256, without an XXH128 file")
        << false << true
        << u"Join done and checked: 4 pieces against holiday.mkv.sha256, every one by its SHA-256. "_s;
    // A set without checksums still joins, but the status must not suggest that it was checked.
    QTest::newRow("without a checksum file")
        << false << false
        << u"Join done, not checked: the set has no checksum file, so no piece was checked. "_s;
}

// The end of a join says whether every piece was checked and by what, in the status line.
void TestPieceSets::joinSaysWhatItChecked()
{
    QFETCH(bool, WithXxh128);
    QFETCH(bool, WithSha256);
    QFETCH(QString, Said);
    // The engine is set up here and not through MakeSet(), which has no way to ask for SHA-256.
    TFileSplitter Splitter;
    Splitter.FileName = MakeFile(Movie, SetSize).toStdString();
    Splitter.PieceSize = PieceSize;
    Splitter.SetOutputDir(ScratchDir().toStdString());
    Splitter.WriteChecksums = WithXxh128;
    Splitter.WriteSha256 = WithSha256;
    Splitter.Split();
    // Adding the first piece alone is enough: the page gathers the other three.
    AddToJoin({PieceName(1)}, false);
    QCOMPARE(Listed(), Paths(PieceNames(1, 4)));
    Find<QLineEdit>("edtOutputFile")->setText(u"joined.mkv"_s);
    QTest::mouseClick(Find<QPushButton>("btnJoin"), Qt::LeftButton);
    QTRY_VERIFY(Find<QPushButton>("btnJoin")->isEnabled());
    QCOMPARE(MessageTexts(), QStringList());
    const QString Status = Find<QLabel>("lblStatus")->text();
    // Each expected text ends in a space because the status goes on after it; only the number of
    // files is checked in that part.
    QVERIFY2(Status.startsWith(Said), qPrintable(Status));
    QVERIFY2(Status.contains(u"4 files"_s), qPrintable(Status));
}

void TestPieceSets::gathersSet_data()
{
    QTest::addColumn<bool>("Checksums");
    // Some rows put a whole second set here, such as data.000 to data.002. The four holiday.mkv
    // pieces are made in every row.
    QTest::addColumn<QStringList>("Strays"); // further files beside the set
    QTest::addColumn<QStringList>("Before"); // listed before the add
    QTest::addColumn<QStringList>("Added");
    QTest::addColumn<bool>("Dropped");
    QTest::addColumn<QStringList>("Expected");

    const QStringList Set = PieceNames(1, 4);
    QTest::newRow("first piece") << true << QStringList() << QStringList() << QStringList{PieceName(1)}
                                 << false << Set;
    QTest::newRow("first piece dropped")
        << true << QStringList() << QStringList() << QStringList{PieceName(1)} << true << Set;
    QTest::newRow("checksum file") << true << QStringList() << QStringList() << QStringList{ChecksumName}
                                   << false << Set;
    QTest::newRow("without a checksum file")
        << false << QStringList() << QStringList() << QStringList{PieceName(1)} << false << Set;
    // Pieces 5 and 6 follow on without a gap, yet the checksum file names only four, so the set
    // ends at .004.
    QTest::newRow("leftovers beyond the checksum file's set")
        << true << QStringList{PieceName(5), PieceName(6)} << QStringList() << QStringList{PieceName(1)}
        << false << Set;
    // Piece 3 keeps its place at the top and is not listed again; the others follow below in
    // order: 3, other.bin, 1, 2, 4.
    QTest::newRow("rows already listed stay once")
        << true << QStringList{u"other.bin"_s} << QStringList{PieceName(3), u"other.bin"_s}
        << QStringList{PieceName(1)} << false
        << QStringList{PieceName(3), u"other.bin"_s, PieceName(1), PieceName(2), PieceName(4)};
    QTest::newRow("four-digit numbers")
        << false << QStringList{u"long.bin.0001"_s, u"long.bin.0002"_s, u"long.bin.0003"_s}
        << QStringList() << QStringList{u"long.bin.0001"_s} << false
        << QStringList{u"long.bin.0001"_s, u"long.bin.0002"_s, u"long.bin.0003"_s};
    // Unlike the first piece, a later one added on this page brings nothing else with it.
    QTest::newRow("a later piece alone")
        << true << QStringList() << QStringList() << QStringList{PieceName(2)} << false
        << QStringList{PieceName(2)};
    QTest::newRow("a set from 000") << false << QStringList{u"data.000"_s, u"data.001"_s, u"data.002"_s}
                                    << QStringList() << QStringList{u"data.000"_s} << false
                                    << QStringList{u"data.000"_s, u"data.001"_s, u"data.002"_s};
    // A .001 starts a set only if there is no .000 before it; here there is one, so .001 counts as
    // a later piece.
    QTest::newRow("the 001 of a set from 000 alone")
        << false << QStringList{u"data.000"_s, u"data.001"_s} << QStringList()
        << QStringList{u"data.001"_s} << false << QStringList{u"data.001"_s};
    QTest::newRow("only a 000 piece") << false << QStringList{u"z.000"_s} << QStringList()
                                      << QStringList{u"z.000"_s} << true << QStringList{u"z.000"_s};
    // Two files at once are taken as the user's own choice: no gathering and no sorting, so 3
    // stays before 1.
    QTest::newRow("several files as they come")
        << true << QStringList() << QStringList() << QStringList{PieceName(3), PieceName(1)} << true
        << QStringList{PieceName(3), PieceName(1)};
}

// A single file that starts a set lists the set in order, leaving out what is listed already;
// anything else is listed as it comes.
void TestPieceSets::gathersSet()
{
    QFETCH(bool, Checksums);
    QFETCH(QStringList, Strays);
    QFETCH(QStringList, Before);
    QFETCH(QStringList, Added);
    QFETCH(bool, Dropped);
    QFETCH(QStringList, Expected);
    MakeSet(SetSize, Checksums);
    for (const QString& Stray : Strays)
        MakeFile(Stray, 10);
    // The row that fills Before has two files in it, so they are listed as they are, without their
    // set.
    if (!Before.isEmpty())
        AddToJoin(Before, true);
    // Checking here as well keeps a wrong start from being mistaken for a wrong gathering below.
    QCOMPARE(Listed(), Paths(Before));

    AddToJoin(Added, Dropped);
    QCOMPARE(MessageTexts(), QStringList());
    QCOMPARE(Listed(), Paths(Expected));
}

void TestPieceSets::gapAddsNothing_data()
{
    QTest::addColumn<bool>("Checksums");
    QTest::addColumn<QString>("Removed");
    QTest::addColumn<QString>("Added");
    // Piece 4 is still there, so the numbers run 1, 2, 4, and the missing one can be noticed
    // without a checksum file.
    QTest::newRow("a gap in the numbers") << false << PieceName(3) << PieceName(1);
    // Without the checksum file, the set would simply end at .003.
    QTest::newRow("the checksum file's last piece") << true << PieceName(4) << ChecksumName;
}

void TestPieceSets::gapAddsNothing()
{
    QFETCH(bool, Checksums);
    QFETCH(QString, Removed);
    QFETCH(QString, Added);
    MakeSet(SetSize, Checksums);
    QVERIFY(QFile::remove(ScratchPath(Removed)));

    AddToJoin({Added}, false);
    // One message for the whole set, and it names the missing piece.
    QCOMPARE(Messages.size(), 1);
    QCOMPARE(Messages.constFirst().Text, u"Piece '%1' is missing."_s.arg(Removed));
    QCOMPARE(Messages.constFirst().Kind, QMessageBox::Warning);
    // All or nothing: the pieces that do exist are not listed either, and with an empty list there
    // is nothing to join.
    QCOMPARE(Listed(), QStringList());
    QVERIFY(!Find<QPushButton>("btnJoin")->isEnabled());
}

void TestPieceSets::stalePieces_data()
{
    QTest::addColumn<QList<int>>("Stale"); // numbers of the earlier split's pieces left over
    QTest::addColumn<QMessageBox::StandardButton>("Answer");
    QTest::addColumn<QString>("Question");

    // The new split makes pieces 1 to 4, so 5, 6 and 7 are the three left over, and the question
    // names the first and last of them.
    const QString Several = u"3 pieces of an earlier split are in the output folder beyond the new 4 "
                            u"pieces (holiday.mkv.005 to holiday.mkv.007). Remove them?"_s;
    QTest::newRow("Yes removes them") << QList<int>{5, 6, 7} << QMessageBox::Yes << Several;
    QTest::newRow("No keeps them") << QList<int>{5, 6, 7} << QMessageBox::No << Several;
    // Piece 5 does not exist, so the search for leftovers must not stop at the first free number.
    // One piece alone is named without a range and in the singular.
    QTest::newRow("one, after a gap")
        << QList<int>{6} << QMessageBox::Yes
        << u"1 piece of an earlier split is in the output folder beyond the new 4 pieces "
           u"(holiday.mkv.006). Remove it?"_s;
    // An empty question stands for no message at all; the answer is then not asked for.
    QTest::newRow("none") << QList<int>() << QMessageBox::Yes << QString();
}

void TestPieceSets::stalePieces()
{
    QFETCH(QList<int>, Stale);
    QFETCH(QMessageBox::StandardButton, Answer);
    QFETCH(QString, Question);
    // The leftovers have to be in the folder before the split starts, as from an earlier one with
    // more pieces.
    for (const int Number : Stale)
        MakeFile(PieceName(Number), 10);
    Answers << Answer;

    const QString Input = MakeFile(Movie, SetSize);
    SplitThroughWindow(Input);
    if (Question.isEmpty()) {
        QCOMPARE(MessageTexts(), QStringList());
    } else {
        QCOMPARE(MessageTexts(), QStringList{Question});
        QCOMPARE(Messages.constFirst().Kind, QMessageBox::Question);
    }
    // The split went on either way.
    const QByteArray Whole = Pattern(SetSize);
    // Piece 1 is bytes 0 to 999 of the input and piece 4 starts at 3000, where mid() finds only
    // the 500 bytes that are left.
    for (int Number = 1; Number <= 4; ++Number)
        QCOMPARE(ReadAll(ScratchPath(PieceName(Number))),
                 Whole.mid((Number - 1) * PieceSize, PieceSize));
    // The leftovers are there afterwards exactly when the answer was No. With no leftovers the
    // loop checks nothing.
    for (const int Number : Stale)
        QCOMPARE(QFileInfo::exists(ScratchPath(PieceName(Number))), Answer == QMessageBox::No);
}

// The join stops at the damaged piece and says which it is, and where the pieces before it
// were kept.
void TestPieceSets::damagedPieceStopsJoin()
{
    MakeSet(SetSize, true);
    {
        QFile Piece(ScratchPath(PieceName(2)));
        QVERIFY(Piece.open(QIODevice::ReadWrite));
        QVERIFY(Piece.seek(PieceSize / 2));
        char Byte = 0;
        // Reading the byte moves the position on by one, hence the second seek before writing.
        // Flipping one bit is sure to change the byte and keeps the piece's size, so only the
        // checksum can tell. The block closes the file, and so writes the change out, before the
        // join reads it.
        QVERIFY(Piece.getChar(&Byte));
        QVERIFY(Piece.seek(PieceSize / 2));
        QVERIFY(Piece.putChar(char(Byte ^ 0x01)));
    }
    AddToJoin({PieceName(1)}, false);
    QCOMPARE(Listed(), Paths(PieceNames(1, 4)));
    Find<QLineEdit>("edtOutputFile")->setText(u"joined.mkv"_s);

    QTest::mouseClick(Find<QPushButton>("btnJoin"), Qt::LeftButton);
    QTRY_VERIFY(Find<QPushButton>("btnJoin")->isEnabled());
    QCOMPARE(Messages.size(), 1);
    QCOMPARE(Messages.constFirst().Text,
             u"Error: Piece 'holiday.mkv.002' is damaged: its checksum does not match "
             u"'holiday.mkv.xxh128'.\nThe incomplete file was kept as '%1'."_s.arg(
                 ScratchPath(u"joined.mkv.part"_s)));
    QCOMPARE(Messages.constFirst().Kind, QMessageBox::Critical);
    // The output's own name must not appear for a join that failed.
    QVERIFY(!QFileInfo::exists(ScratchPath(u"joined.mkv"_s)));
    // 1000 bytes are piece 1 alone: nothing of the damaged piece 2 is left in the kept file.
    QCOMPARE(QFileInfo(ScratchPath(u"joined.mkv.part"_s)).size(), PieceSize);
}

// A set from 000 joins whole under its name without the number.
void TestPieceSets::setFromZero()
{
    const QStringList Names{u"data.000"_s, u"data.001"_s, u"data.002"_s};
    QByteArray Whole;
    // The sizes are 700, 700 and 300 bytes, with only the last piece shorter, as a set needs.
    // MakeFile() and Pattern() must get the same size and I, since Whole is what the joined file
    // is compared with.
    for (int I = 0; I < Names.size(); ++I) {
        MakeFile(Names[I], I < 2 ? 700 : 300, I);
        Whole += Pattern(I < 2 ? 700 : 300, I);
    }
    AddToJoin({Names.constFirst()}, false);
    QCOMPARE(Listed(), Paths(Names));
    // The suggested name is that of the first piece without .000, and the join below uses it
    // unchanged.
    QCOMPARE(Find<QLineEdit>("edtOutputFile")->text(), u"data"_s);
    QTest::mouseClick(Find<QPushButton>("btnJoin"), Qt::LeftButton);
    QTRY_VERIFY(Find<QPushButton>("btnJoin")->isEnabled());
    QCOMPARE(MessageTexts(), QStringList());
    QCOMPARE(ReadAll(ScratchPath(u"data"_s)), Whole);
}

// A set gathered from a checksum file of another name is checked against that file.
void TestPieceSets::checksumFileOfAnyName()
{
    MakeSet(SetSize, true);
    // No holiday.mkv.xxh128 is left after this, so a check can only come from the renamed file.
    QVERIFY(QFile::rename(ScratchPath(ChecksumName), ScratchPath(u"CHECKSUMS.xxh128"_s)));
    {
        // The write replaces one byte and leaves the piece's size as it was, so the size gives no
        // hint of the damage.
        QFile Piece(ScratchPath(PieceName(3)));
        QVERIFY(Piece.open(QIODevice::ReadWrite));
        QVERIFY(Piece.seek(10));
        QVERIFY(Piece.putChar('\xff'));
    }
    // The set is added by its checksum file here, and the pieces' names come from the lines in it.
    AddToJoin({u"CHECKSUMS.xxh128"_s}, false);
    QCOMPARE(Listed(), Paths(PieceNames(1, 4)));
    Find<QLineEdit>("edtOutputFile")->setText(u"joined.mkv"_s);
    QTest::mouseClick(Find<QPushButton>("btnJoin"), Qt::LeftButton);
    QTRY_VERIFY(Find<QPushButton>("btnJoin")->isEnabled());
    // What checked before the damaged piece is kept, under a name that says it is incomplete.
    QCOMPARE(MessageTexts(), QStringList{u"Error: Piece 'holiday.mkv.003' is damaged: its checksum "
                                         u"does not match 'CHECKSUMS.xxh128'.\nThe incomplete file "
                                         u"was kept as '"_s +
                                         ScratchPath(u"joined.mkv.part"_s) + u"'."_s});
}

// The three ways a list can fail to be a set. The table carries the kind as an int, and
// notASetAsks() turns it back.
enum class TNotASet { StrayFile, Gap, ShortMiddlePiece };

void TestPieceSets::notASetAsks_data()
{
    QTest::addColumn<int>("Kind");
    QTest::addColumn<QMessageBox::StandardButton>("Answer");
    QTest::addColumn<QString>("Question"); // %1 for the scratch folder
    // The path is put in where %1 stands, directly before other.bin, so the folder's name has to
    // end in a separator.
    const QString Stray = u"File '%1other.bin' is not listed in 'holiday.mkv.xxh128'. Join anyway?"_s;
    const QString Gap = u"Piece 'holiday.mkv.003' is missing. Join anyway?"_s;
    const QString Short = u"Piece 'holiday.mkv.002' is shorter than piece 'holiday.mkv.001'; only the "
                          u"last piece of a set may be. Join anyway?"_s;
    // Each of the three kinds is run with both answers, which gives six rows.
    for (const QMessageBox::StandardButton Answer : {QMessageBox::Yes, QMessageBox::No}) {
        const char* Said = Answer == QMessageBox::Yes ? "yes" : "no";
        QTest::addRow("a stray file among the pieces, %s", Said)
            << int(TNotASet::StrayFile) << Answer << Stray;
        QTest::addRow("a gap, %s", Said) << int(TNotASet::Gap) << Answer << Gap;
        QTest::addRow("a short middle piece, %s", Said)
            << int(TNotASet::ShortMiddlePiece) << Answer << Short;
    }
}

// A list that is not its set asks before anything is created; Yes joins it as listed.
void TestPieceSets::notASetAsks()
{
    QFETCH(int, Kind);
    QFETCH(QMessageBox::StandardButton, Answer);
    QFETCH(QString, Question);
    const auto Problem = TNotASet(Kind);
    // A stray file is recognised by its absence from the checksum file, so only that kind gets
    // one; the other two are found without it, by the numbers and the sizes.
    MakeSet(SetSize, Problem == TNotASet::StrayFile);
    QStringList Names = PieceNames(1, 4);
    if (Problem == TNotASet::StrayFile)
        Names.insert(2, u"other.bin"_s);
    MakeFile(u"other.bin"_s, 10, 3);
    AddToJoin(Names, false);
    // The gap is made after the pieces are added. Index 2 is piece 3, and it goes from the
    // expected names, from the disk and from the window's list; deleting a tree item also takes it
    // out of its tree.
    if (Problem == TNotASet::Gap) {
        Names.removeAt(2);
        QVERIFY(QFile::remove(ScratchPath(PieceName(3))));
        delete Find<QTreeWidget>("lvJoinFiles")->topLevelItem(2);
    }
    if (Problem == TNotASet::ShortMiddlePiece) {
        // Piece 2 shrinks from 1000 to 100 bytes while it is already listed, so the question shows
        // that the sizes are looked at when Join is clicked.
        QFile Piece(ScratchPath(PieceName(2)));
        QVERIFY(Piece.resize(100));
    }
    QCOMPARE(Listed(), Paths(Names));
    Find<QLineEdit>("edtOutputFile")->setText(u"joined.mkv"_s);
    // The reply has to be queued before the click that brings up the question.
    Answers << Answer;
    QTest::mouseClick(Find<QPushButton>("btnJoin"), Qt::LeftButton);
    QTRY_VERIFY(Find<QPushButton>("btnJoin")->isEnabled());

    // Only the stray file's question has a %1; arg() leaves the other two texts as they are.
    QCOMPARE(MessageTexts(), QStringList{Question.arg(ScratchDir())});
    QCOMPARE(Messages.constFirst().Kind, QMessageBox::Question);
    // The expected output is the listed files one after the other, stray or short ones included:
    // 3510 bytes with the stray file, 2500 with the gap and 2600 with the short piece.
    QByteArray Listed;
    for (const QString& Name : Names)
        Listed += ReadAll(ScratchPath(Name));
    const QString Output = ScratchPath(u"joined.mkv"_s);
    // With No, the output file is not there at all.
    QCOMPARE(QFileInfo::exists(Output), Answer == QMessageBox::Yes);
    if (Answer == QMessageBox::Yes)
        QCOMPARE(ReadAll(Output), Listed);
}

QTEST_MAIN(TestPieceSets)
#include "tst_PieceSets.moc"
