// SPDX-License-Identifier: GPL-3.0-or-later
// The questions before a split: pieces larger than the output folder's drive takes, and a split
// into very many pieces.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "FatImage.h"
#include "FileLayer.h"
#include "WindowTest.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives the Split page through its widgets and checks what the window asks before a split starts.
// Each test prepares a file and a piece size, queues its reply in Answers, presses btnSplit, then
// compares the messages, the pieces on disk and the size fields. The reply has to be queued first,
// because the question comes up while the click is handled. The drive limit comes from an injected
// check in driveLimit() and from a mounted FAT32 image in fat32Drive(); manyPieces() reaches its
// question through the piece count alone.
constexpr int CustomIndex = 9;
// The units are positions in cbByteSize, so they have to follow the order of its items.
constexpr int BytesUnit = 0;
constexpr int MBUnit = 2;
constexpr int GBUnit = 3;
constexpr qint64 MiB = 1'048'576;

} // namespace

// Qt Test finds these slots by name: a _data slot fills the table for the test it is named after,
// and cleanup() runs after every row.
class TestSplitQuestions : public TWindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void driveLimit_data();
    void driveLimit();
    void fat32Drive();
    void manyPieces_data();
    void manyPieces();

private:
    // Starts the split and cancels it at its first piece; returns the count it showed then.
    QString StartAndCancel();
    QStringList PiecesIn(const QString& Dir) const;
};

void TestSplitQuestions::cleanup()
{
    // The injected check is set through a free function and outlives the test that set it. Without
    // this reset, the limit of one row would still apply in later tests.
    parvane::fs::SetLargestFileCheck({});
    TWindowTest::cleanup();
}

QString TestSplitQuestions::StartAndCancel()
{
    QString Count;
    // The callback is registered before btnSplit is pressed, since it has to read the label and
    // cancel while the split runs. It writes to Count by reference, so Count is read only after
    // the window is idle again.
    DuringOperation([&] {
        Count = Find<QLabel>("lblSplitTotal")->text();
        QTest::mouseClick(Find<QPushButton>("btnCancelSplit"), Qt::LeftButton);
    });
    QTest::mouseClick(Find<QPushButton>("btnSplit"), Qt::LeftButton);
    VerifyIdle(u"Split"_s);
    return Count;
}

QStringList TestSplitQuestions::PiecesIn(const QString& Dir) const
{
    // The pattern takes f.bin.001 and f.bin.00001.part but not the input f.bin. It relies on piece
    // numbers that start with a zero, so a piece numbered 100 would not be listed. Sorting by name
    // lets callers compare with an ordered list.
    return QDir(Dir).entryList({u"*.0*"_s}, QDir::Files, QDir::Name);
}

void TestSplitQuestions::driveLimit_data()
{
    QTest::addColumn<qint64>("Limit"); // of the output folder's drive
    QTest::addColumn<int>("Preset");   // index of cbSize
    QTest::addColumn<QMessageBox::StandardButton>("Answer");
    QTest::addColumn<QString>("Question"); // empty: none is asked
    QTest::addColumn<QStringList>("Pieces");
    const QString Fifteen = u"Pieces of 15.00 MB (15,728,640 bytes) do not fit on this drive "
                            u"(at most 1048576 bytes each). Use 1,048,576-byte pieces instead?"_s;
    // The file of 3 MiB + 1 bytes gives three full pieces of 1 MiB and a fourth of a single byte.
    const QStringList FourPieces = {u"f.bin.001"_s, u"f.bin.002"_s, u"f.bin.003"_s, u"f.bin.004"_s};
    // Three pieces come out only if preset 0 lies between 1,048,577 and 1,572,864 bytes, which is
    // below the limit of 2 MiB.
    QTest::newRow("pieces that fit") << 2 * MiB << 0 << QMessageBox::No << QString()
                                     << QStringList({u"f.bin.001"_s, u"f.bin.002"_s, u"f.bin.003"_s});
    QTest::newRow("too large, Yes") << MiB << 1 << QMessageBox::Yes << Fifteen << FourPieces;
    QTest::newRow("too large, No") << MiB << 1 << QMessageBox::No << Fifteen << QStringList();
    // Every piece of a file that the drive takes whole fits; the split itself refuses pieces
    // larger than the file.
    QTest::newRow("file fits whole") << 4 * MiB << 1 << QMessageBox::Yes << QString() << QStringList();
}

// Injected limits on an ordinary folder: Yes splits at the largest size that fits and the page
// shows it as the custom size; No starts nothing and changes nothing.
void TestSplitQuestions::driveLimit()
{
    QFETCH(qint64, Limit);
    QFETCH(int, Preset);
    QFETCH(QMessageBox::StandardButton, Answer);
    QFETCH(QString, Question);
    QFETCH(QStringList, Pieces);
    // The path is ignored, so the limit holds for whatever folder the window asks about.
    parvane::fs::SetLargestFileCheck([Limit](const std::string&) { return Limit; });
    const qint64 Size = 3 * MiB + 1;
    const QString Input = MakeFile(u"f.bin"_s, Size);
    ChooseSplitFile(Input);
    Find<QComboBox>("cbSize")->setCurrentIndex(Preset);
    Answers << Answer;
    QTest::mouseClick(Find<QPushButton>("btnSplit"), Qt::LeftButton);

    const QStringList Shown = MessageTexts();
    // A row without a question may still bring up another kind of message, such as the split's
    // refusal of pieces larger than the file. Only a first message that is a question fails here.
    if (Question.isEmpty()) {
        QVERIFY(Shown.isEmpty() || Messages.constFirst().Kind != QMessageBox::Question);
    } else {
        // value(0) gives an empty string when nothing was shown, so a missing question fails as a
        // comparison and not as an access out of range.
        QCOMPARE(Shown.value(0), Question);
        QCOMPARE(Shown.size(), 1);
    }
    QCOMPARE(PiecesIn(Scratch->path()), Pieces);
    const bool TookFitting = !Question.isEmpty() && Answer == QMessageBox::Yes;
    QCOMPARE(Find<QComboBox>("cbSize")->currentIndex(), TookFitting ? CustomIndex : Preset);
    if (TookFitting) {
        // The field holds plain digits, 1048576, while the question writes the same number with
        // separators.
        QCOMPARE(Find<QLineEdit>("edtCustomSize")->text(), QString::number(Limit));
        QCOMPARE(Find<QComboBox>("cbByteSize")->currentIndex(), BytesUnit);
        QVERIFY(Find<QLineEdit>("edtCustomSize")->isEnabled());
        QCOMPARE(Find<QLabel>("lblNumPieces")->text(), u"4"_s);
        const QByteArray Whole = Pattern(Size);
        // mid() stops at the end of the data: for I = 3 it starts at 3,145,728 and returns the one
        // byte left.
        for (qsizetype I = 0; I < Pieces.size(); ++I)
            QCOMPARE(ReadAll(ScratchPath(Pieces[I])), Whole.mid(I * Limit, Limit));
    }
}

// A real FAT32 drive: a "4 GB" custom size is one byte more than it takes.
void TestSplitQuestions::fat32Drive()
{
    const parvane::test::TFatImage Fat(Scratch->path().toStdString());
    if (!Fat.Unavailable().empty())
        QSKIP(Fat.Unavailable().c_str());
    const QString Drive = QString::fromStdString(Fat.MountPoint());
    // Just over 4 GiB, and sparse: it takes no room.
    const QString Input = ScratchPath(u"big.bin"_s);
    QFile Big(Input);
    // The cast comes before the shift because 4 << 30 overflows a 32-bit int. The result,
    // 4,294,967,297 bytes, is one more than a 4 GB piece, so the file does not fit the drive whole
    // and the question is due.
    QVERIFY(Big.open(QIODevice::WriteOnly) && Big.resize((qint64(4) << 30) + 1));
    Big.close();
    ChooseSplitFile(Input);
    Find<QLineEdit>("edtSplitDir")->setText(Drive);
    ChooseCustomSize(u"4"_s, GBUnit);
    Answers << QMessageBox::Yes;

    // With pieces of 4,294,967,295 bytes the second one holds the last 2 bytes. Cancelling at the
    // first piece avoids writing 4 GiB.
    QCOMPARE(StartAndCancel(), u"Creating piece 1 of 2"_s);
    QCOMPARE(
        MessageTexts(),
        QStringList({u"Pieces of 4.00 GB (4,294,967,296 bytes) do not fit on this drive "
                     u"(at most 4 GiB \u2212 1 byte each). Use 4,294,967,295-byte pieces instead?"_s}));
    QCOMPARE(Find<QLineEdit>("edtCustomSize")->text(), u"4294967295"_s);
    QCOMPARE(Find<QComboBox>("cbByteSize")->currentIndex(), BytesUnit);
    QCOMPARE(PiecesIn(Drive), QStringList({u"big.bin.001.part"_s}));
}

void TestSplitQuestions::manyPieces_data()
{
    QTest::addColumn<qint64>("Size"); // of the file, split into pieces of 1 byte
    QTest::addColumn<QString>("Locale");
    QTest::addColumn<QMessageBox::StandardButton>("Answer");
    QTest::addColumn<QString>("Question"); // empty: none is asked
    // 10,000 is the largest count that raises no question; the next rows go one above it.
    QTest::newRow("10,000 pieces") << qint64(10'000) << u"C"_s << QMessageBox::No << QString();
    QTest::newRow("10,001 pieces, Yes")
        << qint64(10'001) << u"C"_s << QMessageBox::Yes << u"This makes 10,001 pieces. Split anyway?"_s;
    QTest::newRow("10,001 pieces, No")
        << qint64(10'001) << u"C"_s << QMessageBox::No << u"This makes 10,001 pieces. Split anyway?"_s;
    QTest::newRow("German separator") << qint64(26'214'400) << u"de_DE"_s << QMessageBox::No
                                      << u"This makes 26.214.400 pieces. Split anyway?"_s;
}

void TestSplitQuestions::manyPieces()
{
    QFETCH(qint64, Size);
    QFETCH(QString, Locale);
    QFETCH(QMessageBox::StandardButton, Answer);
    QFETCH(QString, Question);
    // The question groups its digits by the default locale, so this is set before the split is
    // started.
    QLocale::setDefault(QLocale(Locale));
    const QString Input = ScratchPath(u"f.bin"_s);
    QFile File(Input);
    QVERIFY(File.open(QIODevice::WriteOnly) && File.resize(Size));
    File.close();
    ChooseSplitFile(Input);
    ChooseCustomSize(u"1"_s, BytesUnit);
    Answers << Answer;

    // Rows in which the split really starts are cancelled at the first piece, so thousands of
    // one-byte files are never written.
    if (Question.isEmpty() || Answer == QMessageBox::Yes) {
        // %1 inserts the number without separators: the label reads 10001 where the question reads
        // 10,001. Piece names have five digits at these counts.
        QCOMPARE(StartAndCancel(), u"Creating piece 1 of %1"_s.arg(Size));
        QCOMPARE(PiecesIn(Scratch->path()), QStringList({u"f.bin.00001.part"_s}));
    } else {
        QTest::mouseClick(Find<QPushButton>("btnSplit"), Qt::LeftButton);
        QCOMPARE(PiecesIn(Scratch->path()), QStringList());
        VerifyIdle(u"Split"_s);
    }
    // The whole list is compared, so cancelling must not add a message of its own.
    QCOMPARE(MessageTexts(), Question.isEmpty() ? QStringList() : QStringList({Question}));
    QCOMPARE(Find<QLineEdit>("edtCustomSize")->text(), u"1"_s);
}

QTEST_MAIN(TestSplitQuestions)
#include "tst_SplitQuestions.moc"
