// SPDX-License-Identifier: GPL-3.0-or-later
// The Join page, driven like a user drives it.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "FileSplitter.h"
#include "Utils.h"
#include "WindowTest.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Tests the Join page by clicking, typing and answering dialogs in the real window, then checking
// the list, the fields, the messages and the files on disk. A test makes its input in the scratch
// folder, fills the list with Add or Append, and clicks Join. That click returns only when the
// join is over, so results are checked right after it. Whatever has to happen during the click
// must therefore be set up first: answers go into Answers, a callback goes to DuringOperation.
// Messages then holds what the page showed. The _data methods fill the tables whose rows the test
// of the same name fetches.
constexpr qint64 FloppySize = 1'457'664;
// Compared whole with the text the page shows, so any change of wording there has to be made here
// too.
const QString RemoveSelectedQuestion = u"Are you sure you want to remove the selected item(s)?"_s;
const QString RemoveAllQuestion = u"Are you sure you want to remove all items?"_s;

} // namespace

// The one thing a listRules row does to the list. RemoveRows goes straight to the model, past the
// page's buttons and keys; the others act as the user would.
enum class TListAction {
    MoveUp,
    MoveDown,
    RemoveButton,
    DeleteKey,
    RemoveAllKey,
    SelectAllKey,
    Add,
    RemoveRows
};
// Makes the enum known to Qt's meta types, so that it can be a column of a test table.
Q_DECLARE_METATYPE(TListAction)
enum class TPieceFault { MissingWhenAdded, Missing, Damaged };
// The first two faults differ only in when the piece is deleted: before the set is put in the
// list, or after it.
Q_DECLARE_METATYPE(TPieceFault)
enum class TJoinFault { MissingInput, MissingFirstInput, MissingDir, OutputIsInput, EmptyName };
// EmptyName differs from the other faults: Join is disabled, so no message can appear.
Q_DECLARE_METATYPE(TJoinFault)
// What already has the output's name.
enum class TExisting { File, Link, DanglingLink };
Q_DECLARE_METATYPE(TExisting)

class TestJoinPage : public TWindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void listRules_data();
    void listRules();
    void addDefaults_data();
    void addDefaults();
    void joinsPiecesBackByteForByte_data();
    void joinsPiecesBackByteForByte();
    void cancel();
    void startRefusedWhileJoining();
    void errors_data();
    void errors();
    void replaceQuestion_data();
    void replaceQuestion();
    void questionsDefaultToNo_data();
    void questionsDefaultToNo();
    void defaultsFollowNewFirstFile();
    void replacingAPieceOfASetSaysSo();
    void rebuildFromRecoveryData_data();
    void rebuildFromRecoveryData();

private:
    QTreeWidget* List() const { return Find<QTreeWidget>("lvJoinFiles"); }
    // Puts files in the list as Add would, without the dialog.
    void Append(const QStringList& Paths);
    // With Confirm false the dialog is cancelled and Paths is not used.
    void Add(const QStringList& Paths, bool Confirm = true);
    QString Names() const;
    QList<int> SelectedRows() const;
    QStringList MakePieces(const QString& Name, qint64 Size);
};

// Qt Test calls this before each test function and, where there is a table, before each row. The
// Join tab has to be current because widgets on a hidden tab cannot take focus or show as visible.
void TestJoinPage::init()
{
    TWindowTest::init();
    Find<QTabWidget>("pcMain")->setCurrentIndex(1);
}

void TestJoinPage::Append(const QStringList& Paths)
{
    // Column 0 is the path and column 1 the size text, the layout that listRules checks. Since the
    // Add button is not involved, the output name and folder are not filled in from the files.
    for (const QString& Path : Paths)
        List()->addTopLevelItem(new QTreeWidgetItem({Path, FileSizeMBText(Path)}));
}

void TestJoinPage::Add(const QStringList& Paths, bool Confirm)
{
    // Has to exist before the click, since it answers the dialog that the click opens. An empty
    // list stands for Cancel.
    TFileDialogAnswer Answer(Confirm ? Paths : QStringList());
    QTest::mouseClick(Find<QPushButton>("btnAdd"), Qt::LeftButton);
    // The dialog may be answered only after the click has returned, hence the wait. A check that
    // fails in this helper leaves the helper only: the test is marked as failed, but its next
    // lines still run.
    QTRY_VERIFY(Answer.Answered);
    // ExistingFiles is the mode that lets the user pick several files at once.
    QCOMPARE(Answer.Mode, QFileDialog::ExistingFiles);
    if (Confirm) {
        QStringList Native;
        for (const QString& Path : Answer.Selected)
            Native << QDir::toNativeSeparators(Path);
        // Only the tail of the list is compared, so Add also works on a list that already has
        // files. With A listed and E added, mid(2 - 1) leaves just E. New files are thus required
        // to go to the end, in the order the dialog gave them.
        QCOMPARE(ListItemCaptions(List()).mid(List()->topLevelItemCount() - Native.size()), Native);
    }
}

// The list's file names run together: "ABC".
QString TestJoinPage::Names() const
{
    // Only the file name of each path is used, so the result shows the order of the list without
    // the scratch folder's path.
    QString Text;
    for (const QString& Caption : ListItemCaptions(List()))
        Text += QFileInfo(Caption).fileName();
    return Text;
}

// Walks the rows from the top, so the result is in ascending order however the rows came to be
// selected, and can be compared with a plain list.
QList<int> TestJoinPage::SelectedRows() const
{
    QList<int> Rows;
    for (int Row = 0; Row < List()->topLevelItemCount(); ++Row)
        if (List()->topLevelItem(Row)->isSelected())
            Rows << Row;
    return Rows;
}

// Splits a scratch file into pieces of the floppy size with the engine; returns their paths.
QStringList TestJoinPage::MakePieces(const QString& Name, qint64 Size)
{
    // PieceSize is left alone, so the engine's default applies; the tests that use these pieces
    // count on it being FloppySize.
    TFileSplitter Splitter;
    Splitter.FileName = MakeFile(Name, Size).toStdString();
    Splitter.Split();
    QStringList Pieces;
    // The source file stays in the folder, but its bare name does not match ".0*". Sorting by name
    // gives the order of the pieces, because their numbers are padded with zeros: .001, .002,
    // .003.
    for (const QString& Piece :
         QDir(Scratch->path()).entryList({Name + u".0*"_s}, QDir::Files, QDir::Name))
        Pieces << ScratchPath(Piece);
    return Pieces;
}

// Each row is a list, a selection, an action and the state expected after it. Join needs two
// files, so JoinEnabled is false in the rows that end with one file or none.
void TestJoinPage::listRules_data()
{
    QTest::addColumn<QString>("Before"); // one letter a file
    QTest::addColumn<QList<int>>("Selected");
    QTest::addColumn<TListAction>("Action");
    QTest::addColumn<QMessageBox::StandardButton>("Answer");
    QTest::addColumn<QString>("Question");
    QTest::addColumn<QString>("After");
    QTest::addColumn<QList<int>>("SelectedAfter");
    QTest::addColumn<bool>("JoinEnabled");
    using L = QList<int>;
    const auto Yes = QMessageBox::Yes;
    const auto No = QMessageBox::No;
    // An empty question means that the action must show no message at all.
    const QString None;
    const auto Up = TListAction::MoveUp;
    const auto Down = TListAction::MoveDown;
    // B moves from row 1 to row 0 and stays selected, so a second click would move the same file
    // again.
    QTest::newRow("up") << u"ABC"_s << L{1} << Up << No << None << u"BAC"_s << L{0} << true;
    QTest::newRow("up at the top") << u"ABC"_s << L{0} << Up << No << None << u"ABC"_s << L{0} << true;
    QTest::newRow("up, two items") << u"AB"_s << L{1} << Up << No << None << u"BA"_s << L{0} << true;
    QTest::newRow("up, nothing selected")
        << u"ABC"_s << L{} << Up << No << None << u"ABC"_s << L{} << true;
    // Only B, the topmost selected file, moves: ABCD becomes BACD. D keeps row 3, and both files
    // stay selected.
    QTest::newRow("up, several selected: the topmost moves")
        << u"ABCD"_s << L{1, 3} << Up << No << None << u"BACD"_s << L{0, 3} << true;
    QTest::newRow("down") << u"ABC"_s << L{1} << Down << No << None << u"ACB"_s << L{2} << true;
    QTest::newRow("down at the bottom")
        << u"ABC"_s << L{2} << Down << No << None << u"ABC"_s << L{2} << true;
    // A goes from row 0 to row 1 and trades places with B. C, the other selected file, stays in
    // row 2.
    QTest::newRow("down, several selected: the topmost moves")
        << u"ABCD"_s << L{0, 2} << Down << No << None << u"BACD"_s << L{1, 2} << true;

    const auto Remove = TListAction::RemoveButton;
    const auto Delete = TListAction::DeleteKey;
    const QString Asked = RemoveSelectedQuestion;
    // Removing A and C leaves B alone, which turns Join off. Answering No, in the next row, must
    // keep the selection as well as the files.
    QTest::newRow("remove, yes") << u"ABC"_s << L{0, 2} << Remove << Yes << Asked << u"B"_s << L{}
                                 << false;
    QTest::newRow("remove, no") << u"ABC"_s << L{0, 2} << Remove << No << Asked << u"ABC"_s << L{0, 2}
                                << true;
    QTest::newRow("remove one of three")
        << u"ABC"_s << L{1} << Remove << Yes << Asked << u"AC"_s << L{} << true;
    QTest::newRow("remove one of two")
        << u"AB"_s << L{0} << Remove << Yes << Asked << u"B"_s << L{} << false;
    // The question comes even when there is nothing to remove, and Yes then changes nothing.
    QTest::newRow("remove asks with nothing selected")
        << u"AB"_s << L{} << Remove << Yes << Asked << u"AB"_s << L{} << true;
    QTest::newRow("Delete key, yes")
        << u"ABC"_s << L{1} << Delete << Yes << Asked << u"AC"_s << L{} << true;
    QTest::newRow("Delete key asks with nothing selected")
        << u"AB"_s << L{} << Delete << No << Asked << u"AB"_s << L{} << true;
    // Ctrl+D ignores the selection: only B is selected, yet all three files go. It asks its own
    // question.
    QTest::newRow("Ctrl+D, yes") << u"ABC"_s << L{1} << TListAction::RemoveAllKey << Yes
                                 << RemoveAllQuestion << QString() << L{} << false;
    QTest::newRow("Ctrl+D, no") << u"ABC"_s << L{1} << TListAction::RemoveAllKey << No
                                << RemoveAllQuestion << u"ABC"_s << L{1} << true;
    QTest::newRow("Ctrl+A") << u"ABC"_s << L{1} << TListAction::SelectAllKey << No << None << u"ABC"_s
                            << L{0, 1, 2} << true;
    // Rows 0 and 1 go in one step, with no handler of the page asked to do it. Join must still
    // turn off, so its state has to follow the list itself and not just the buttons.
    QTest::newRow("several rows removed at once")
        << u"ABC"_s << L{} << TListAction::RemoveRows << No << None << u"C"_s << L{} << false;
    // E is the file that the Add case in listRules creates.
    QTest::newRow("add to an empty list")
        << QString() << L{} << TListAction::Add << No << None << u"E"_s << L{} << false;
    QTest::newRow("add a second file")
        << u"A"_s << L{} << TListAction::Add << No << None << u"AE"_s << L{} << true;
}

// Sets up the list and the selection of one row, performs its action, then compares order,
// selection, Join button and messages.
void TestJoinPage::listRules()
{
    QFETCH(QString, Before);
    QFETCH(QList<int>, Selected);
    QFETCH(TListAction, Action);
    QFETCH(QMessageBox::StandardButton, Answer);
    QFETCH(QString, Question);
    QFETCH(QString, After);
    QFETCH(QList<int>, SelectedAfter);
    QFETCH(bool, JoinEnabled);

    QStringList Files;
    for (const QChar Letter : Before)
        Files << MakeFile(Letter, 10);
    Append(Files);
    // An empty output name turns Join off by itself. With a name set, the button depends on the
    // list alone.
    Find<QLineEdit>("edtOutputFile")->setText(u"joined"_s);
    for (const int Row : Selected)
        List()->topLevelItem(Row)->setSelected(true);
    // Queued in every row, even where no question is expected; the check of MessageTexts below
    // tells whether one was asked.
    Answers << Answer;
    // Several rows send keys to the list, so it must really have the focus before they do.
    List()->setFocus();
    QTRY_VERIFY(List()->hasFocus());

    switch (Action) {
    case TListAction::MoveUp:
        QTest::mouseClick(Find<QPushButton>("btnMoveUp"), Qt::LeftButton);
        break;
    case TListAction::MoveDown:
        QTest::mouseClick(Find<QPushButton>("btnMoveDown"), Qt::LeftButton);
        break;
    case TListAction::RemoveButton:
        QTest::mouseClick(Find<QPushButton>("btnRemove"), Qt::LeftButton);
        break;
    case TListAction::DeleteKey:
        QTest::keyClick(List(), Qt::Key_Delete);
        break;
    case TListAction::RemoveAllKey:
        QTest::keyClick(List(), Qt::Key_D, Qt::ControlModifier);
        break;
    case TListAction::SelectAllKey:
        QTest::keyClick(List(), Qt::Key_A, Qt::ControlModifier);
        break;
    case TListAction::Add:
        Add({MakeFile(u"E"_s, 10)});
        break;
    case TListAction::RemoveRows:
        // Returns false if the list has fewer than two rows, which would fail the row here.
        QVERIFY(List()->model()->removeRows(0, 2));
        break;
    }

    QCOMPARE(Names(), After);
    QCOMPARE(SelectedRows(), SelectedAfter);
    QCOMPARE(Find<QPushButton>("btnJoin")->isEnabled(), JoinEnabled);
    // An empty Question is turned into an empty list, not a list with one empty string, which
    // would not be equal to "no messages".
    QCOMPARE(MessageTexts(), Question.isEmpty() ? QStringList() : QStringList{Question});
    for (const TShownMessage& Message : Messages)
        QCOMPARE(Message.Kind, QMessageBox::Question);
    // Sizes travel with their files when they move.
    for (int Row = 0; Row < List()->topLevelItemCount(); ++Row)
        QCOMPARE(List()->topLevelItem(Row)->text(1), FileSizeMBText(List()->topLevelItem(Row)->text(0)));
}

// Defaults tells whether the output name and folder are expected to be taken from the first file
// in the list.
void TestJoinPage::addDefaults_data()
{
    QTest::addColumn<QString>("NamedBefore");
    QTest::addColumn<bool>("ListedBefore");
    QTest::addColumn<bool>("Confirm");
    QTest::addColumn<bool>("Defaults");
    QTest::newRow("empty page") << QString() << false << true << true;
    // A name that is already there keeps the folder too: neither field is touched.
    QTest::newRow("output already named") << u"mine"_s << false << true << false;
    // Cancelling adds nothing, but the files already listed still supply the defaults. With an
    // empty list, as in the next row, there is nothing to take them from.
    QTest::newRow("cancelled, with files listed") << QString() << true << false << true;
    QTest::newRow("cancelled, nothing listed") << QString() << false << false << false;
}

void TestJoinPage::addDefaults()
{
    QFETCH(QString, NamedBefore);
    QFETCH(bool, ListedBefore);
    QFETCH(bool, Confirm);
    QFETCH(bool, Defaults);
    // Three pieces: two of 1,457,664 bytes and one of a single byte. The first is listed as "1.4
    // MB", as 1,457,664 / 1,048,576 is about 1.39.
    const QStringList Pieces = MakePieces(u"movie.avi"_s, 2 * FloppySize + 1);
    if (ListedBefore)
        Append(Pieces);
    Find<QLineEdit>("edtOutputFile")->setText(NamedBefore);
    // A folder that no default could produce, so the test can tell a field left alone from one
    // filled in.
    Find<QLineEdit>("edtOutputDir")->setText(u"before"_s);
    // The row with files listed beforehand is also one that cancels, so the single piece named
    // here never reaches the list.
    Add(ListedBefore ? QStringList{Pieces.constFirst()} : Pieces, Confirm);

    QCOMPARE(Find<QLineEdit>("edtOutputFile")->text(), Defaults ? u"movie.avi"_s : NamedBefore);
    QCOMPARE(Find<QLineEdit>("edtOutputDir")->text(), Defaults ? ScratchDir() : u"before"_s);
    QCOMPARE(Find<QPushButton>("btnJoin")->isEnabled(), ListedBefore || Confirm);
    if (Confirm && !ListedBefore)
        QCOMPARE(List()->topLevelItem(0)->text(1), u"1.4 MB"_s);
}

void TestJoinPage::joinsPiecesBackByteForByte_data()
{
    FileNameRows();
}

// Splits a file of 2,915,329 bytes, joins the pieces in another folder and compares every byte.
// The last piece holds one byte, so the join has to cope with a short end.
void TestJoinPage::joinsPiecesBackByteForByte()
{
    QFETCH(QString, Name);
    const QStringList Pieces = MakePieces(Name, 2 * FloppySize + 1);
    QCOMPARE(Pieces.size(), 3);
    Add(Pieces);
    // The source file still has its own name in the scratch folder, which is also the default
    // output folder. Joining there would bring up the replace question.
    QVERIFY(QDir(Scratch->path()).mkdir(u"out"_s));
    Find<QLineEdit>("edtOutputDir")->setText(ScratchPath(u"out"_s));

    // Filled only inside the callback. If the callback never ran, the comparison after the click
    // would fail on an empty list.
    QStringList Seen;
    DuringOperation([&] {
        Seen << Find<QLabel>("lblJoinPart")->text() << Find<QLabel>("lblJoinTotal")->text();
        QVERIFY(Find<QProgressBar>("pgsJoinPart")->isVisible());
        QVERIFY(Find<QProgressBar>("pgsJoinTotal")->isVisible());
        // A second join must not be startable from the button while this one runs; Cancel is
        // enabled instead.
        QVERIFY(!Find<QPushButton>("btnJoin")->isEnabled());
        QVERIFY(Find<QPushButton>("btnCancelJoin")->isEnabled());
    });
    QTest::mouseClick(Find<QPushButton>("btnJoin"), Qt::LeftButton);

    QCOMPARE(Seen, QStringList({u"Processing file "_s + Name + u".001"_s, u"Joining piece 1 of 3"_s}));
    QCOMPARE(MessageTexts(), QStringList());
    // Nothing typed this name: it is the default Add took from the first piece, without its
    // ".001".
    QCOMPARE(Find<QLineEdit>("edtOutputFile")->text(), Name);
    QCOMPARE(ReadAll(ScratchPath(u"out/"_s + Name)), Pattern(2 * FloppySize + 1));
    VerifyIdle(u"Join"_s);
    QVERIFY(Find<QPushButton>("btnJoin")->isEnabled());
}

// Cancel is heard at the join's first event; the join stops after one buffer, which the output
// keeps under its name and ".part"; the status line says so.
void TestJoinPage::cancel()
{
    // The third argument gives the second file other contents than the first, so bytes from the
    // wrong file would show up.
    Add({MakeFile(u"a.bin"_s, 1'048'576), MakeFile(u"b.bin"_s, 1'048'576, 1)});
    Find<QLineEdit>("edtOutputFile")->setText(u"joined"_s);
    DuringOperation([&] { QTest::mouseClick(Find<QPushButton>("btnCancelJoin"), Qt::LeftButton); });
    QTest::mouseClick(Find<QPushButton>("btnJoin"), Qt::LeftButton);

    QVERIFY(!QFileInfo::exists(ScratchPath(u"joined"_s)));
    // One buffer is 524,288 bytes, half of a.bin, so the kept part comes from the first file only.
    QCOMPARE(ReadAll(ScratchPath(u"joined.part"_s)), Pattern(1'048'576).left(524'288));
    QCOMPARE(MessageTexts(), QStringList());
    // Only the end of the status is compared; what stands before it is left open here.
    QVERIFY2(
        Find<QLabel>("lblStatus")
            ->text()
            .endsWith(u" The incomplete file was kept as '%1'."_s.arg(ScratchPath(u"joined.part"_s))),
        qPrintable(Find<QLabel>("lblStatus")->text()));
    VerifyIdle(u"Join"_s);
    QVERIFY(Find<QPushButton>("btnJoin")->isEnabled());
}

// Adding files while a join runs must not arm Join for a second join inside the first; once
// the join is over, Join follows the list again.
void TestJoinPage::startRefusedWhileJoining()
{
    const QString A = MakeFile(u"a.bin"_s, 1000);
    const QString B = MakeFile(u"b.bin"_s, 1000, 1);
    Add({A, B});
    Find<QLineEdit>("edtOutputFile")->setText(u"joined"_s);
    // Starts as true so that the test fails if the callback never runs.
    bool JoinEnabledDuringJoin = true;
    DuringOperation([&] {
        // With three files and an output name, Join would be enabled if no join were running.
        Add({MakeFile(u"c.bin"_s, 1000, 2)});
        JoinEnabledDuringJoin = Find<QPushButton>("btnJoin")->isEnabled();
        // A disabled button ignores clicks, so the slot is called directly to show that it refuses
        // by itself.
        Window->btnJoinClick();
        // Down to one file before the join ends.
        List()->topLevelItem(0)->setSelected(true);
        // Rows 0 and 1 are a.bin and b.bin, the very files being joined; c.bin is left.
        List()->topLevelItem(1)->setSelected(true);
        Answers << QMessageBox::Yes;
        QTest::mouseClick(Find<QPushButton>("btnRemove"), Qt::LeftButton);
    });
    QTest::mouseClick(Find<QPushButton>("btnJoin"), Qt::LeftButton);

    QVERIFY(!JoinEnabledDuringJoin);
    // The join keeps to the files it started with: c.bin, added on the way, is not in the output,
    // and removing the other two from the list takes nothing away.
    QCOMPARE(ReadAll(ScratchPath(u"joined"_s)), ReadAll(A) + ReadAll(B));
    QCOMPARE(MessageTexts(), QStringList{RemoveSelectedQuestion});
    QCOMPARE(Names(), u"c.bin"_s);
    // Only c.bin is left, so the end of the join must not simply switch the button on again.
    QVERIFY(!Find<QPushButton>("btnJoin")->isEnabled());
    VerifyIdle(u"Join"_s);
}

void TestJoinPage::errors_data()
{
    QTest::addColumn<TJoinFault>("Fault");
    QTest::addColumn<QString>("Message"); // how it starts; %1 is the second file, %2 the output
    QTest::addColumn<QMessageBox::Icon>("Kind");
    QTest::newRow("listed file missing")
        << TJoinFault::MissingInput << u"Error: Input file '%1' does not exist."_s
        << QMessageBox::Critical;
    // %3 is the first file.
    QTest::newRow("first listed file missing")
        << TJoinFault::MissingFirstInput << u"Error: Input file '%3' does not exist."_s
        << QMessageBox::Critical;
    QTest::newRow("output directory missing")
        << TJoinFault::MissingDir << u"Output directory '%2' does not exist"_s << QMessageBox::Warning;
    // Only the start is fixed here; errors() checks separately that the message names the input
    // file.
    QTest::newRow("output is one of the inputs")
        << TJoinFault::OutputIsInput << u"Error: "_s << QMessageBox::Critical;
    // The icon is a filler, since errors() returns for this fault before it looks at any message.
    QTest::newRow("output name empty: Join is off")
        << TJoinFault::EmptyName << QString() << QMessageBox::NoIcon;
}

// Brings about one fault, clicks Join and expects exactly one message. Apart from the empty name,
// the page must afterwards be idle with Join enabled, so the user can correct the fault and try
// again.
void TestJoinPage::errors()
{
    QFETCH(TJoinFault, Fault);
    QFETCH(QString, Message);
    QFETCH(QMessageBox::Icon, Kind);
    const QString First = MakeFile(u"a.bin"_s, 1000);
    const QString Second = MakeFile(u"b.bin"_s, 1000, 1);
    // Also sets the output folder to the scratch folder, which most of the faults below rely on.
    Add({First, Second});
    QString Output = ScratchPath(u"joined"_s); // the path the message names
    switch (Fault) {
    case TJoinFault::MissingInput:
        QVERIFY(QFile::remove(Second));
        break;
    case TJoinFault::MissingFirstInput:
        QVERIFY(QFile::remove(First));
        break;
    case TJoinFault::MissingDir:
        // Here Output is the folder, because that is what the message names. Its last part also
        // serves as the output's file name further down.
        Output = ScratchPath(u"nowhere"_s);
        Find<QLineEdit>("edtOutputDir")->setText(Output);
        break;
    case TJoinFault::OutputIsInput:
        // The output becomes b.bin in the default folder, which is the second input itself.
        Output = Second;
        break;
    case TJoinFault::EmptyName:
        Output = ScratchDir();
        break;
    }
    Find<QLineEdit>("edtOutputFile")
        ->setText(Fault == TJoinFault::EmptyName ? QString() : QFileInfo(Output).fileName());
    QCOMPARE(Find<QPushButton>("btnJoin")->isEnabled(), Fault != TJoinFault::EmptyName);
    QTest::mouseClick(Find<QPushButton>("btnJoin"), Qt::LeftButton);

    if (Fault == TJoinFault::EmptyName) {
        QCOMPARE(MessageTexts(), QStringList());
        // Just the two inputs, so the click created nothing.
        QCOMPARE(QDir(Scratch->path()).entryList(QDir::Files).size(), 2);
        return;
    }
    // For an output that is also an input this means the error comes instead of the replace
    // question, although that file exists.
    QCOMPARE(Messages.size(), 1);
    const QString Shown = Messages.constFirst().Text;
    // Replaced by name because arg() fills the lowest marker it finds: in a text holding only %2,
    // the first argument would land there.
    const QString Expected =
        QString(Message).replace(u"%1"_s, Second).replace(u"%2"_s, Output).replace(u"%3"_s, First);
    QVERIFY2(Shown.startsWith(Expected), qPrintable(Shown));
    QCOMPARE(Messages.constFirst().Kind, Kind);
    switch (Fault) {
    case TJoinFault::MissingInput: // found before anything is created
    case TJoinFault::MissingFirstInput:
        QVERIFY(!QFileInfo::exists(Output));
        break;
    case TJoinFault::OutputIsInput: // refused, and nothing truncated
        QVERIFY2(Shown.contains(Second), qPrintable(Shown));
        QCOMPARE(ReadAll(Second), Pattern(1000, 1));
        break;
    case TJoinFault::MissingDir:
    // This fault has already returned above; it is listed so that the switch names every value.
    case TJoinFault::EmptyName:
        QVERIFY(!QFileInfo::exists(ScratchPath(u"joined"_s)));
        break;
    }
    VerifyIdle(u"Join"_s);
    QVERIFY(Find<QPushButton>("btnJoin")->isEnabled());
}

void TestJoinPage::replaceQuestion_data()
{
    QTest::addColumn<TExisting>("Existing");
    QTest::addColumn<QMessageBox::StandardButton>("Answer");
    QTest::addColumn<bool>("Replaced");
    QTest::newRow("yes") << TExisting::File << QMessageBox::Yes << true;
    QTest::newRow("no") << TExisting::File << QMessageBox::No << false;
    QTest::newRow("a link, yes") << TExisting::Link << QMessageBox::Yes << true;
    QTest::newRow("a link, no") << TExisting::Link << QMessageBox::No << false;
    // QFileInfo::exists() follows links and is false for this one, so a check by that call alone
    // would miss that the name is taken.
    QTest::newRow("a link that leads nowhere, no")
        << TExisting::DanglingLink << QMessageBox::No << false;
}

// An existing output, whatever has its name, is replaced only after the user says so; No
// starts nothing. A link is replaced itself, never written through.
void TestJoinPage::replaceQuestion()
{
    QFETCH(TExisting, Existing);
    QFETCH(QMessageBox::StandardButton, Answer);
    QFETCH(bool, Replaced);
    const QString A = MakeFile(u"a.bin"_s, 1000);
    const QString B = MakeFile(u"b.bin"_s, 1000, 1);
    const QString Output = ScratchPath(u"joined"_s);
    // Where the old bytes lie: in the output itself, or in the file the link leads to.
    const QString Target = Existing == TExisting::File ? Output : ScratchPath(u"target"_s);
    // For the dangling link no target is made. The contents differ from both inputs, so old and
    // new bytes cannot be confused.
    if (Existing != TExisting::DanglingLink)
        MakeFile(QFileInfo(Target).fileName(), 100, 7);
    if (Existing != TExisting::File)
        QVERIFY(QFile::link(Target, Output));
    Add({A, B});
    Find<QLineEdit>("edtOutputFile")->setText(u"joined"_s);
    Answers << Answer;
    QTest::mouseClick(Find<QPushButton>("btnJoin"), Qt::LeftButton);

    QCOMPARE(MessageTexts(), QStringList{u"File \""_s + Output + u"\" already exists. Replace it?"_s});
    QCOMPARE(Messages.constFirst().Kind, QMessageBox::Question);
    // After No the link must still be a link; after Yes an ordinary file has taken its place.
    QCOMPARE(QFileInfo(Output).isSymLink(), Existing != TExisting::File && !Replaced);
    if (Replaced)
        QCOMPARE(ReadAll(Output), ReadAll(A) + ReadAll(B));
    // For "a link, yes" the output holds the 2,000 joined bytes while the target keeps its old
    // 100. For a plain file the target is the output, so it changes with it.
    if (Existing != TExisting::DanglingLink)
        QCOMPARE(ReadAll(Target),
                 Replaced && Existing == TExisting::File ? ReadAll(A) + ReadAll(B) : Pattern(100, 7));
    // After No the status must not claim that a join was done.
    QCOMPARE(Find<QLabel>("lblStatus")->text().startsWith(u"Join done"_s), Replaced);
    VerifyIdle(u"Join"_s);
    QVERIFY(Find<QPushButton>("btnJoin")->isEnabled());
}

void TestJoinPage::questionsDefaultToNo_data()
{
    QTest::addColumn<bool>("NotASet");
    QTest::newRow("an existing output") << false;
    QTest::newRow("a list that is not its set") << true;
}

// The questions before a join: real boxes whose Enter key answers No.
void TestJoinPage::questionsDefaultToNo()
{
    QFETCH(bool, NotASet);
    // Without the hook the page shows real message boxes, so Answers and Messages play no part in
    // this test.
    SetMessageDlgHook({});
    // Each row brings up just one question. For the set question the output must not exist yet;
    // for the replace question it must.
    const QString Output = NotASet ? ScratchPath(u"joined"_s) : MakeFile(u"joined"_s, 100, 7);
    // With a.001 first, the list is taken for the set 'a', to which b.bin does not belong. With
    // a.bin first there is no set to compare with.
    const QString First = MakeFile(NotASet ? u"a.001"_s : u"a.bin"_s, 1000);
    Add({First, MakeFile(u"b.bin"_s, 1000, 1)});
    Find<QLineEdit>("edtOutputFile")->setText(u"joined"_s);
    QString Asked;
    bool NoIsDefault = false;
    // The box keeps the click from returning, so it has to be answered from inside: the timer
    // still fires while the box is open. It must be started before the click.
    QTimer Poll;
    Poll.callOnTimeout([&] {
        if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped before the key is sent, so the timer cannot fire again while the box is
            // closing.
            Poll.stop();
            Asked = Box->text();
            NoIsDefault = Box->defaultButton() == Box->button(QMessageBox::No);
            QTest::keyClick(Box, Qt::Key_Return);
        }
    });
    Poll.start(5);
    QTest::mouseClick(Find<QPushButton>("btnJoin"), Qt::LeftButton);
    QCOMPARE(Asked,
             NotASet ? u"File '"_s + ScratchPath(u"b.bin"_s) + u"' is not a piece of 'a'. Join anyway?"_s
                     : u"File \""_s + Output + u"\" already exists. Replace it?"_s);
    QVERIFY(NoIsDefault);
    QCOMPARE(ReadAll(Output), NotASet ? QByteArray() : Pattern(100, 7));
    // ReadAll gives no bytes for a missing file as well as for an empty one; this tells the two
    // apart and shows that No created nothing.
    QCOMPARE(QFileInfo::exists(Output), !NotASet);
}

// After the list is emptied, the output is named after the new first file, as for a set added
// first: a name the user typed for the set before does not stay to be replaced in another folder.
void TestJoinPage::defaultsFollowNewFirstFile()
{
    const QStringList Movie = MakePieces(u"movie.avi"_s, 2 * FloppySize + 1);
    QVERIFY(QDir(Scratch->path()).mkdir(u"other"_s));
    // A set in another folder, so a change of folder shows as well as a change of name.
    const QString Other = MakeFile(u"other/show.mkv.001"_s, 10);
    Add(Movie);
    QCOMPARE(Find<QLineEdit>("edtOutputFile")->text(), u"movie.avi"_s);
    Answers << QMessageBox::Yes;
    Find<QAction>("miRemoveAll")->trigger();
    QCOMPARE(List()->topLevelItemCount(), 0);
    Add({Other});
    QCOMPARE(Find<QLineEdit>("edtOutputFile")->text(), u"show.mkv"_s);
    QCOMPARE(Find<QLineEdit>("edtOutputDir")->text(), ScratchPath(u"other"_s) + QDir::separator());

    // A name typed for one set goes with it, by Remove All or by removing its last file.
    for (const bool All : {true, false}) {
        // Both rounds begin with only show.mkv.001 listed and replace its default name with a
        // typed one.
        Find<QLineEdit>("edtOutputFile")->setText(u"mine"_s);
        Answers << QMessageBox::Yes;
        if (All) {
            Find<QAction>("miRemoveAll")->trigger();
        } else {
            // Selecting everything and pressing Delete empties the list by the other route, which
            // must clear the typed name in the same way.
            List()->selectAll();
            QTest::keyClick(List(), Qt::Key_Delete);
        }
        QTRY_COMPARE(List()->topLevelItemCount(), 0);
        QCOMPARE(Find<QLineEdit>("edtOutputFile")->text(), QString());
        Add(Movie);
        QCOMPARE(Find<QLineEdit>("edtOutputFile")->text(), u"movie.avi"_s);
        QCOMPARE(Find<QLineEdit>("edtOutputDir")->text(),
                 QDir::toNativeSeparators(Scratch->path()) + QDir::separator());
        Answers << QMessageBox::Yes;
        Find<QAction>("miRemoveAll")->trigger();
        // Puts the list back as the next round, and the code after the loop, expects it.
        Add({Other});
    }
    // A name typed into the emptied list, before any file, stays.
    Answers << QMessageBox::Yes;
    Find<QAction>("miRemoveAll")->trigger();
    // The same name as in the loop, but typed after the list was emptied, so no removal follows
    // that could clear it.
    Find<QLineEdit>("edtOutputFile")->setText(u"mine"_s);
    Add(Movie);
    QCOMPARE(Find<QLineEdit>("edtOutputFile")->text(), u"mine"_s);
}

// An output name that is a piece of a set lying beside it is named as such in the replace
// question (No, the answer here, leaves it as it was); a file that only looks like a piece is
// asked about as any existing file.
void TestJoinPage::replacingAPieceOfASetSaysSo()
{
    // Leaves clip.mkv.001 to .003 in the scratch folder; they are never put in the list.
    MakePieces(u"clip.mkv"_s, 2 * FloppySize + 1);
    // Has the name of a second piece, but no lone.bin.001 lies beside it.
    MakeFile(u"lone.bin.002"_s, 10, 3);
    const QStringList Show = MakePieces(u"show.mkv"_s, 2 * FloppySize + 1);
    const std::pair<QString, QString> Rows[] = {
        {u"clip.mkv.002"_s, u"\" is piece 2 of the set 'clip.mkv'. Replace it?"_s},
        {u"lone.bin.002"_s, u"\" already exists. Replace it?"_s}};
    for (const auto& [Name, Question] : Rows) {
        const QByteArray Before = ReadAll(ScratchPath(Name));
        // Sets the output folder to the scratch folder, where both names in Rows already exist.
        Add(Show);
        Find<QLineEdit>("edtOutputFile")->setText(Name);
        // Drops the remove question of the round before, so that only the replace question is
        // compared.
        Messages.clear();
        QTest::mouseClick(Find<QPushButton>("btnJoin"), Qt::LeftButton);
        QCOMPARE(MessageTexts(), QStringList{u"File \""_s + ScratchPath(Name) + Question});
        QCOMPARE(ReadAll(ScratchPath(Name)), Before);
        Answers << QMessageBox::Yes;
        // Empties the list, so the next round's Add again starts from nothing.
        Find<QAction>("miRemoveAll")->trigger();
    }
}

// The class is declared in this source file, so its moc output has to be included here. The
// methods below can still follow, as the class already declares them.
QTEST_MAIN(TestJoinPage)
#include "tst_JoinPage.moc"

void TestJoinPage::rebuildFromRecoveryData_data()
{
    QTest::addColumn<TPieceFault>("Fault");
    QTest::addColumn<QMessageBox::StandardButton>("Answer");
    QTest::newRow("missing when added, rebuilt") << TPieceFault::MissingWhenAdded << QMessageBox::Yes;
    QTest::newRow("missing, rebuilt") << TPieceFault::Missing << QMessageBox::Yes;
    QTest::newRow("missing, not rebuilt") << TPieceFault::Missing << QMessageBox::No;
    QTest::newRow("damaged, rebuilt") << TPieceFault::Damaged << QMessageBox::Yes;
    QTest::newRow("damaged, not rebuilt") << TPieceFault::Damaged << QMessageBox::No;
}

// A set with recovery data whose piece is missing (the recovery data lists the set whole; the
// check before the join finds the gap) or is damaged (the join finds it): the page offers to
// rebuild it; Yes
// rebuilds it and joins the original bytes, No leaves the failure and nothing under the
// joined file's name.
void TestJoinPage::rebuildFromRecoveryData()
{
    // Splits 1,000,000 bytes into ten pieces plus one recovery piece, then spoils the third piece
    // in the way the row asks for.
    QFETCH(TPieceFault, Fault);
    QFETCH(QMessageBox::StandardButton, Answer);
    constexpr qint64 PieceSize = 100'000;
    const QString Output = MakeFile(u"data.bin"_s, 10 * PieceSize);
    TFileSplitter Splitter;
    Splitter.FileName = Output.toStdString();
    Splitter.PieceSize = PieceSize;
    // The damage below leaves the piece's length as it was, so only its contents can give it away.
    Splitter.WriteChecksums = true;
    Splitter.RecoveryPieces = 1;
    Splitter.Split();
    // The joined file will get this same name. Removing the source avoids the replace question and
    // makes sure that the bytes compared at the end come from the join.
    QVERIFY(QFile::remove(Output));
    const QString Piece = ScratchPath(u"data.bin.003"_s);
    if (Fault == TPieceFault::MissingWhenAdded)
        QVERIFY(QFile::remove(Piece));
    AddJoinFiles({ScratchPath(u"data.bin.001"_s)});
    // Naming the first piece lists all ten, even when the third is already gone. The recovery
    // piece gets no row.
    QCOMPARE(List()->topLevelItemCount(), 10);
    QCOMPARE(MessageTexts(), QStringList());

    if (Fault == TPieceFault::Missing) {
        // Deleted only now, so the list was built while the set was still whole.
        QVERIFY(QFile::remove(Piece));
    } else if (Fault == TPieceFault::Damaged) {
        // Closed at the end of this block, so the changed bytes are written out before the join
        // reads them.
        QFile File(Piece);
        QVERIFY(File.open(QIODevice::ReadWrite));
        QVERIFY(File.seek(PieceSize / 2));
        // The length is given because the data contains a zero byte, at which write() would
        // otherwise stop.
        QVERIFY(File.write("\xff\x00", 2) == 2);
    }
    Answers << Answer;
    QTest::mouseClick(Find<QPushButton>("btnJoin"), Qt::LeftButton);

    // The question says where the rebuilt bytes go: the set's folder here may be written.
    const QString Question =
        u"Piece 'data.bin.003' is %1. Rebuild it from the recovery data and join?"_s.arg(
            Fault == TPieceFault::Damaged ? u"damaged"_s : u"missing"_s) +
        u"\n\nThe rebuilt pieces are written into the set's folder."_s;
    // constFirst() must not be called on an empty list, so a missing question has to fail here.
    QVERIFY(!MessageTexts().isEmpty());
    QCOMPARE(MessageTexts().constFirst(), Question);
    const QString Status = Find<QLabel>("lblStatus")->text();
    if (Answer == QMessageBox::Yes) {
        // After Yes the question is the only message: a successful rebuild is reported in the
        // status line, not in a box.
        QCOMPARE(MessageTexts(), QStringList{Question});
        QCOMPARE(ReadAll(Output), Pattern(10 * PieceSize));
        QVERIFY2(Status.startsWith(u"Join done"_s) &&
                     Status.endsWith(u"Rebuilt piece 'data.bin.003' from the recovery data."_s),
                 qPrintable(Status));
        // The rebuilt piece is listed with its size, not as "Unknown".
        QCOMPARE(List()->topLevelItem(2)->text(1), FileSizeMBText(Piece));
        // The check above compares two size texts, which would also agree if both were "Unknown";
        // this rules that out. Row 2 is data.bin.003, as rows count from 0.
        QVERIFY(List()->topLevelItem(2)->text(1) != u"Unknown"_s);
    } else {
        // The question first, then the error that No leaves standing.
        QCOMPARE(MessageTexts().size(), 2);
        QVERIFY2(MessageTexts().constLast().startsWith(u"Error: "_s),
                 qPrintable(MessageTexts().constLast()));
        QVERIFY2(Status.startsWith(u"Join failed"_s), qPrintable(Status));
        QVERIFY(!QFileInfo::exists(Output));
    }
    // Holds for both answers: the page must be idle again after a failed join too.
    VerifyIdle(u"Join"_s);
}
