// SPDX-License-Identifier: GPL-3.0-or-later
// The question before a split or a join that an earlier run of the same stopped: Yes, the
// default, goes on where it stopped and ends as an uninterrupted run; No starts over.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <sys/xattr.h>

#include "FileSplitter.h"
#include "Utils.h"
#include "WindowTest.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 MiB = 1'048'576;
constexpr qint64 InputSize = 4 * MiB + MiB / 2; // five pieces of 1 MiB, the last one of half
constexpr int BytesUnit = 0;

ino_t Inode(const QString& Path)
{
    struct stat Status
    {
    };
    return ::stat(QFile::encodeName(Path).constData(), &Status) == 0 ? Status.st_ino : 0;
}

} // namespace

class TestResumeQuestion : public TWindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void goesOnOrStartsOver_data();
    void goesOnOrStartsOver();

private:
    // Sets the page of Operation up to write into Folder and presses its start button; Cancel
    // presses Cancel as the third piece begins.
    void Run(const QString& Operation, const QString& Folder, bool Cancel);
    QStringList JoinPieces() const;
};

void TestResumeQuestion::Run(const QString& Operation, const QString& Folder, bool Cancel)
{
    const bool IsSplit = Operation == u"Split"_s;
    Find<QLineEdit>(IsSplit ? "edtSplitDir" : "edtOutputDir")->setText(Folder);
    QMetaObject::Connection Stop;
    if (Cancel)
        Stop = connect(Find<QProgressBar>(IsSplit ? "pgsSplitTotal" : "pgsJoinTotal"),
                       &QProgressBar::valueChanged, this, [this, IsSplit](int Value) {
                           if (Value == 2)
                               QTest::mouseClick(Find<QPushButton>(IsSplit ? "btnCancelSplit"
                                                                           : "btnCancelJoin"),
                                                 Qt::LeftButton);
                       });
    QTest::mouseClick(Find<QPushButton>(IsSplit ? "btnSplit" : "btnJoin"), Qt::LeftButton);
    disconnect(Stop);
    VerifyIdle(Operation);
}

QStringList TestResumeQuestion::JoinPieces() const
{
    QStringList Pieces;
    for (int Number = 1; Number <= 5; ++Number)
        Pieces << ScratchPath(u"big.bin.00%1"_s.arg(Number));
    return Pieces;
}

void TestResumeQuestion::goesOnOrStartsOver_data()
{
    QTest::addColumn<QString>("Operation"); // "Split" or "Join"
    QTest::addColumn<QMessageBox::StandardButton>("Answer");
    QTest::addColumn<int>("Piece"); // where it goes on, in the question
    QTest::newRow("split, Yes") << u"Split"_s << QMessageBox::Yes << 3;
    QTest::newRow("split, No") << u"Split"_s << QMessageBox::No << 3;
    QTest::newRow("join, Yes") << u"Join"_s << QMessageBox::Yes << 3;
    QTest::newRow("join, No") << u"Join"_s << QMessageBox::No << 3;
}

void TestResumeQuestion::goesOnOrStartsOver()
{
    QFETCH(QString, Operation);
    QFETCH(QMessageBox::StandardButton, Answer);
    QFETCH(int, Piece);
    const QString Probe = MakeFile(u"probe"_s, 1);
    if (::setxattr(QFile::encodeName(Probe).constData(), "user.parvane.probe", "1", 1, 0) != 0)
        QSKIP("the temporary folder's file system keeps no extended attributes");
    const bool IsSplit = Operation == u"Split"_s;
    const QString Input = MakeFile(u"big.bin"_s, InputSize);
    const QString Reference = ScratchPath(u"ref"_s);
    const QString Out = ScratchPath(u"out"_s);
    QVERIFY(QDir().mkpath(Reference) && QDir().mkpath(Out));
    // What is there when the question comes: the first piece of the split, the join's kept part.
    QString Kept;
    if (IsSplit) {
        ChooseSplitFile(Input);
        ChooseCustomSize(QString::number(MiB), BytesUnit);
        Run(Operation, Reference, false);
        Run(Operation, Out, true);
        Kept = Out + u"/big.bin.001"_s;
    } else {
        TFileSplitter Splitter;
        Splitter.FileName = Input.toStdString();
        Splitter.PieceSize = MiB;
        Splitter.Split();
        Find<QTabWidget>("pcMain")->setCurrentIndex(1);
        AddJoinFiles(JoinPieces());
        Run(Operation, Out, true);
        Kept = Out + u"/big.bin.part"_s;
    }
    QVERIFY(QFileInfo::exists(Kept));
    const ino_t KeptInode = Inode(Kept);
    QCOMPARE(MessageTexts().filter(u"Continue"_s), QStringList());

    // The real box, to see its default button.
    SetMessageDlgHook({});
    QStringList Asked;
    bool YesIsDefault = false;
    QTimer Answering;
    Answering.callOnTimeout([&] {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!Box)
            return;
        Asked << Box->text();
        YesIsDefault = Box->defaultButton() == Box->button(QMessageBox::Yes);
        if (QAbstractButton* Button = Box->button(Answer))
            Button->click();
        else
            Box->close();
    });
    Answering.start(5);
    Run(Operation, Out, false);
    Answering.stop();

    QCOMPARE(Asked, QStringList{u"Continue where it stopped (piece %1 of 5)?"_s.arg(Piece)});
    QVERIFY(YesIsDefault);
    const QString Result = IsSplit ? Out + u"/big.bin.001"_s : Out + u"/big.bin"_s;
    // Going on keeps the file it found (the join's part takes the output's name); starting over
    // makes a new one.
    QCOMPARE(Inode(Result) == KeptInode, Answer == QMessageBox::Yes);
    const QStringList Names =
        QDir(Out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (IsSplit) {
        QCOMPARE(Names,
                 QDir(Reference).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        for (const QString& Name : Names)
            QVERIFY2(ReadAll(Out + u'/' + Name) == ReadAll(Reference + u'/' + Name), qPrintable(Name));
    } else {
        QCOMPARE(Names, QStringList{u"big.bin"_s});
        QVERIFY(ReadAll(Result) == ReadAll(Input));
    }
}

QTEST_MAIN(TestResumeQuestion)
#include "tst_ResumeQuestion.moc"
