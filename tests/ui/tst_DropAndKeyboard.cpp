// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a desktop program: files dropped on its pages, the keyboard's way through its
// controls, and the names screen readers give them.

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "WindowTest.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 FloppySize = 1'457'664;
constexpr qint64 MiB = 1'048'576;
const QString WebAddress = u"https://example.org/movie.avi"_s;

} // namespace

class TestDropAndKeyboard : public TWindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void drops_data();
    void drops();
    void dropWhileRunning_data();
    void dropWhileRunning();
    void tabOrder_data();
    void tabOrder();
    void accessibleNames_data();
    void accessibleNames();
    void splitThroughAccessibility();

private:
    QWidget* ShowPageOf(const QString& Name) const;
    bool Drop(const QString& Over, const QStringList& Entries,
              Qt::DropActions Actions = Qt::CopyAction | Qt::MoveAction);
    QString Shown(const QString& Name) const;
    QStringList ScratchListing() const;
};

// Shows the page that holds the control Name, and returns the control.
QWidget* TestDropAndKeyboard::ShowPageOf(const QString& Name) const
{
    auto* Control = Window->findChild<QWidget*>(Name);
    auto* Pages = Find<QTabWidget>("pcMain");
    for (QWidget* Page = Control; Page; Page = Page->parentWidget())
        if (Pages->indexOf(Page) >= 0)
            Pages->setCurrentWidget(Page);
    return Control;
}

// Drags Entries over the middle of the control Over and drops them there, delivered as the
// window delivers a drag: to the widget under the pointer or the nearest parent of it that
// takes drops. An entry is a name in the scratch directory, an absolute path or an address.
// Returns whether the window took the drop, as a copy.
bool TestDropAndKeyboard::Drop(const QString& Over, const QStringList& Entries, Qt::DropActions Actions)
{
    QWidget* Control = ShowPageOf(Over);
    if (auto* View = qobject_cast<QAbstractScrollArea*>(Control))
        Control = View->viewport();
    QWidget* Target = Control;
    while (!Target->acceptDrops() && !Target->isWindow())
        Target = Target->parentWidget();
    if (!Target->acceptDrops())
        return false;

    QList<QUrl> Urls;
    for (const QString& Entry : Entries)
        Urls << (Entry.contains(u"://"_s)      ? QUrl(Entry)
                 : QDir::isAbsolutePath(Entry) ? QUrl::fromLocalFile(Entry)
                                               : QUrl::fromLocalFile(Scratch->filePath(Entry)));
    // File managers offer the addresses as plain text too, which an edit would take as typed.
    QMimeData Data;
    Data.setUrls(Urls);
    QStringList Text;
    for (const QUrl& Url : Urls)
        Text << Url.toString();
    Data.setText(Text.join(u'\n'));
    const QPoint Pos = Control->mapTo(Target, Control->rect().center());
    QDragEnterEvent Enter(Pos, Actions, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &Enter);
    if (!Enter.isAccepted())
        return false;
    QDragMoveEvent Move(Pos, Actions, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &Move);
    if (!Move.isAccepted())
        return false;
    QDropEvent Dropped(Pos, Actions, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &Dropped);
    return Dropped.isAccepted() && Dropped.dropAction() == Qt::CopyAction;
}

// What the control Name shows: an edit's or a label's text, whether a button is on, the rows
// of a list as "path size".
QString TestDropAndKeyboard::Shown(const QString& Name) const
{
    auto* Control = Window->findChild<QWidget*>(Name);
    if (auto* Edit = qobject_cast<QLineEdit*>(Control))
        return Edit->text();
    if (auto* Label = qobject_cast<QLabel*>(Control))
        return Label->text();
    if (auto* Button = qobject_cast<QPushButton*>(Control))
        return Button->isEnabled() ? u"on"_s : u"off"_s;
    QStringList Rows;
    auto* List = qobject_cast<QTreeWidget*>(Control);
    for (int Row = 0; Row < List->topLevelItemCount(); ++Row)
        Rows << List->topLevelItem(Row)->text(0) + u' ' + List->topLevelItem(Row)->text(1);
    return Rows.join(u"; "_s);
}

QStringList TestDropAndKeyboard::ScratchListing() const
{
    QStringList Listing;
    const QFileInfoList Entries =
        QDir(Scratch->path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& Entry : Entries)
        Listing << Entry.fileName() + u' ' + QString::number(Entry.isDir() ? -1 : Entry.size());
    return Listing;
}

void TestDropAndKeyboard::drops_data()
{
    QTest::addColumn<QString>("Over");
    QTest::addColumn<QStringList>("Entries");
    QTest::addColumn<Qt::DropActions>("Actions");
    QTest::addColumn<bool>("Taken");
    // What the page shows afterwards, as control=text; %1 is the scratch directory.
    QTest::addColumn<QStringList>("State");

    const Qt::DropActions Usual = Qt::CopyAction | Qt::MoveAction;
    const QStringList Chosen = {u"edtSplitFile=%1movie.avi"_s, u"edtSplitDir=%1"_s,
                                u"lblFileSize=2.78 MB (2,915,329 bytes)"_s, u"lblNumPieces=3"_s,
                                u"btnSplit=on"_s};
    const QStringList SplitUntouched = {u"edtSplitFile="_s, u"edtSplitDir="_s, u"lblFileSize="_s,
                                        u"btnSplit=off"_s};
    const QStringList JoinUntouched = {u"lvJoinFiles="_s, u"edtOutputFile="_s, u"edtOutputDir="_s,
                                       u"btnJoin=off"_s};

    QTest::newRow("a file on the Split page")
        << u"lblFileSize"_s << QStringList{u"movie.avi"_s} << Usual << true << Chosen;
    QTest::newRow("a file on the file edit")
        << u"edtSplitFile"_s << QStringList{u"movie.avi"_s} << Usual << true << Chosen;
    QTest::newRow("the first file of several")
        << u"edtSplitDir"_s << QStringList{u"folder"_s, WebAddress, u"movie.avi.001"_s, u"movie.avi"_s}
        << Usual << true
        << QStringList{u"edtSplitFile=%1movie.avi.001"_s, u"edtSplitDir=%1"_s,
                       u"lblFileSize=1,024.00 KB (1,048,576 bytes)"_s, u"lblNumPieces=1"_s,
                       u"btnSplit=on"_s};
    QTest::newRow("a directory on the Split page")
        << u"cbSize"_s << QStringList{u"folder"_s} << Usual << false << SplitUntouched;
    QTest::newRow("a web address on the Split page")
        << u"edtSplitFile"_s << QStringList{WebAddress} << Usual << false << SplitUntouched;
    QTest::newRow("a device on the Split page")
        << u"lblFileSize"_s << QStringList{u"/dev/null"_s} << Usual << false << SplitUntouched;
    QTest::newRow("a file that may only be moved")
        << u"lblFileSize"_s << QStringList{u"movie.avi"_s} << Qt::DropActions(Qt::MoveAction) << false
        << SplitUntouched;

    QTest::newRow("files on the Join list, in order")
        << u"lvJoinFiles"_s
        << QStringList{u"movie.avi.003"_s, u"folder"_s, u"movie.avi.001"_s, WebAddress} << Usual << true
        << QStringList{u"lvJoinFiles=%1movie.avi.003 0.5 MB; %1movie.avi.001 1.0 MB"_s,
                       u"edtOutputFile=movie.avi"_s, u"edtOutputDir=%1"_s, u"btnJoin=on"_s};
    QTest::newRow("one file on the Join page")
        << u"edtOutputFile"_s << QStringList{u"movie.avi.002"_s} << Usual << true
        << QStringList{u"lvJoinFiles=%1movie.avi.002 1.0 MB"_s, u"edtOutputFile=movie.avi"_s,
                       u"edtOutputDir=%1"_s, u"btnJoin=off"_s};
    QTest::newRow("a file with a name in Cyrillic")
        << u"lvJoinFiles"_s << QStringList{u"фильм ü.avi.001"_s} << Usual << true
        << QStringList{u"lvJoinFiles=%1фильм ü.avi.001 1.0 MB"_s, u"edtOutputFile=фильм ü.avi"_s,
                       u"edtOutputDir=%1"_s, u"btnJoin=off"_s};
    QTest::newRow("a directory on the Join list")
        << u"lvJoinFiles"_s << QStringList{u"folder"_s} << Usual << false << JoinUntouched;
    QTest::newRow("a web address on the Join page")
        << u"lblJoinPart"_s << QStringList{WebAddress} << Usual << false << JoinUntouched;
}

// A drop does what the page's button does with the same files, and never starts anything.
void TestDropAndKeyboard::drops()
{
    QFETCH(QString, Over);
    QFETCH(QStringList, Entries);
    QFETCH(Qt::DropActions, Actions);
    QFETCH(bool, Taken);
    QFETCH(QStringList, State);
    MakeFile(u"movie.avi"_s, 2 * FloppySize + 1);
    MakeFile(u"movie.avi.001"_s, MiB);
    MakeFile(u"movie.avi.002"_s, MiB, 1);
    MakeFile(u"movie.avi.003"_s, MiB / 2, 2);
    MakeFile(u"фильм ü.avi.001"_s, MiB);
    QVERIFY(QDir(Scratch->path()).mkdir(u"folder"_s));
    const QStringList Before = ScratchListing();

    QCOMPARE(Drop(Over, Entries, Actions), Taken);

    for (const QString& Pair : State) {
        const qsizetype Equals = Pair.indexOf(u'=');
        QCOMPARE(Shown(Pair.left(Equals)), Pair.mid(Equals + 1).replace(u"%1"_s, ScratchDir()));
    }
    QCOMPARE(ScratchListing(), Before);
    QCOMPARE(MessageTexts(), QStringList());
    // The list's own dragging would reorder it behind the Move buttons' back.
    QCOMPARE(Find<QTreeWidget>("lvJoinFiles")->dragDropMode(), QAbstractItemView::NoDragDrop);
}

void TestDropAndKeyboard::dropWhileRunning_data()
{
    QTest::addColumn<QString>("Operation");
    QTest::addColumn<QString>("Over");
    QTest::addColumn<QStringList>("Inputs");
    // The scratch directory afterwards, as "name size".
    QTest::addColumn<QStringList>("Listing");

    QTest::newRow("Split") << u"Split"_s << u"lblFileSize"_s << QStringList{u"a.bin"_s}
                           << QStringList{u"a.bin 1457665"_s, u"a.bin.001 1457664"_s, u"a.bin.002 1"_s,
                                          u"a.bin.xxh128 88"_s, u"c.bin 1000"_s};
    QTest::newRow("Join") << u"Join"_s << u"lvJoinFiles"_s << QStringList{u"a.bin"_s, u"b.bin"_s}
                          << QStringList{u"a 2915330"_s, u"a.bin 1457665"_s, u"b.bin 1457665"_s,
                                         u"c.bin 1000"_s};
}

// A file dropped while an operation runs fills the page for the next one; the start button stays
// off until the running operation, which goes on with what it started with, is over.
void TestDropAndKeyboard::dropWhileRunning()
{
    QFETCH(QString, Operation);
    QFETCH(QString, Over);
    QFETCH(QStringList, Inputs);
    QFETCH(QStringList, Listing);
    for (const QString& Input : Inputs)
        MakeFile(Input, FloppySize + 1, int(Inputs.indexOf(Input)));
    MakeFile(u"c.bin"_s, 1000);
    QVERIFY(Drop(Over, Inputs));
    auto* Start = Window->findChild<QPushButton*>(u"btn"_s + Operation);
    QVERIFY(Start->isEnabled());

    bool DropTaken = false;
    bool StartOn = true;
    DuringOperation([&] {
        DropTaken = Drop(Over, {u"c.bin"_s});
        StartOn = Start->isEnabled();
    });
    QTest::mouseClick(Start, Qt::LeftButton);

    QVERIFY(DropTaken);
    QVERIFY(!StartOn);
    QCOMPARE(MessageTexts(), QStringList());
    QCOMPARE(ScratchListing(), Listing);
    QVERIFY(Start->isEnabled());
}

void TestDropAndKeyboard::tabOrder_data()
{
    QTest::addColumn<QStringList>("Chain");
    const QString Tabs = u"qt_tabwidget_tabbar"_s;
    QTest::newRow("Split") << QStringList{u"edtSplitFile"_s,   u"btnSelectFile"_s,
                                          u"edtSplitDir"_s,    u"btnSelectSplitDir"_s,
                                          u"cbSize"_s,         u"btnSplit"_s,
                                          u"btnCancelSplit"_s, u"edtCustomSize"_s,
                                          u"cbByteSize"_s,     u"cbChecksum"_s,
                                          u"chkSha256"_s,      u"seRecovery"_s,
                                          u"chkJoinHelpers"_s, Tabs};
    QTest::newRow("Join") << QStringList{u"lvJoinFiles"_s,
                                         u"btnJoin"_s,
                                         u"btnCheckJoin"_s,
                                         u"btnRepairJoin"_s,
                                         u"btnCancelJoin"_s,
                                         u"btnMoveUp"_s,
                                         u"btnMoveDown"_s,
                                         u"edtOutputFile"_s,
                                         u"edtOutputDir"_s,
                                         u"btnSelectOuputDir"_s,
                                         u"btnAdd"_s,
                                         u"btnRemove"_s,
                                         Tabs};
    QTest::newRow("About") << QStringList{u"btnHelp"_s, Tabs};
}

// Tab walks a page's controls in their order, then the page tabs, and back to the start;
// Shift+Tab walks the same way back.
void TestDropAndKeyboard::tabOrder()
{
    QFETCH(QStringList, Chain);
    // A file chosen, so that the page's own rules keep Split on as the walk passes its edits.
    MakeFile(u"movie.avi"_s, 2 * FloppySize + 1);
    QVERIFY(Drop(u"edtSplitFile"_s, {u"movie.avi"_s}));
    QWidget* First = ShowPageOf(Chain.constFirst());
    // Every control on, so that the walk meets those that start off as well.
    for (QWidget* Control : First->parentWidget()->findChildren<QWidget*>())
        Control->setEnabled(true);
    Window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Window.get()));
    First->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), First);

    const auto Walk = [&](Qt::Key Key) {
        QStringList Seen;
        for (qsizetype Step = 0; Step < Chain.size(); ++Step) {
            QTest::keyClick(QApplication::focusWidget(), Key);
            Seen << QApplication::focusWidget()->objectName();
        }
        return Seen;
    };
    QCOMPARE(Walk(Qt::Key_Tab), Chain.mid(1) << Chain.constFirst());
    QCOMPARE(Walk(Qt::Key_Backtab), QStringList(Chain.crbegin(), Chain.crend()));
}

void TestDropAndKeyboard::accessibleNames_data()
{
    QTest::addColumn<QString>("Control");
    QTest::addColumn<QAccessible::Role>("Role");
    QTest::addColumn<QString>("Name");
    const auto Row = [](const QString& Control, QAccessible::Role Role, const QString& Name) {
        QTest::newRow(qPrintable(Control)) << Control << Role << Name;
    };
    // The pages, as their tabs name them.
    Row(u"tsSplit"_s, QAccessible::Client, u"Split"_s);
    Row(u"tsJoin"_s, QAccessible::Client, u"Join"_s);
    Row(u"tsAbout"_s, QAccessible::Client, u"About"_s);
    // The Split page.
    Row(u"edtSplitFile"_s, QAccessible::EditableText, u"File to split"_s);
    Row(u"btnSelectFile"_s, QAccessible::Button, u"Choose file to split"_s);
    Row(u"edtSplitDir"_s, QAccessible::EditableText, u"Output directory"_s);
    Row(u"btnSelectSplitDir"_s, QAccessible::Button, u"Choose output directory"_s);
    Row(u"cbSize"_s, QAccessible::ComboBox, u"Piece size"_s);
    Row(u"edtCustomSize"_s, QAccessible::EditableText, u"Custom size"_s);
    Row(u"cbByteSize"_s, QAccessible::ComboBox, u"Custom size unit"_s);
    Row(u"cbChecksum"_s, QAccessible::CheckBox, u"Write checksum file"_s);
    Row(u"chkSha256"_s, QAccessible::CheckBox, u"Also write SHA-256 file"_s);
    Row(u"seRecovery"_s, QAccessible::ComboBox, u"Recovery data"_s);
    Row(u"chkJoinHelpers"_s, QAccessible::CheckBox, u"Write join instructions"_s);
    Row(u"pgsSplitPart"_s, QAccessible::ProgressBar, u"Piece progress"_s);
    Row(u"pgsSplitTotal"_s, QAccessible::ProgressBar, u"Total progress"_s);
    Row(u"btnCancelSplit"_s, QAccessible::Button, u"Cancel"_s);
    Row(u"btnSplit"_s, QAccessible::Button, u"Split"_s);
    // The Join page; its glyph buttons by their hints.
    Row(u"lvJoinFiles"_s, QAccessible::Tree, u"Files to join"_s);
    Row(u"btnMoveUp"_s, QAccessible::Button, u"Move Up"_s);
    Row(u"btnAdd"_s, QAccessible::Button, u"Add File"_s);
    Row(u"btnRemove"_s, QAccessible::Button, u"Remove File"_s);
    Row(u"btnMoveDown"_s, QAccessible::Button, u"Move Down"_s);
    Row(u"edtOutputDir"_s, QAccessible::EditableText, u"Output directory"_s);
    Row(u"btnSelectOuputDir"_s, QAccessible::Button, u"Choose output directory"_s);
    Row(u"edtOutputFile"_s, QAccessible::EditableText, u"Output file name"_s);
    Row(u"pgsJoinPart"_s, QAccessible::ProgressBar, u"Piece progress"_s);
    Row(u"pgsJoinTotal"_s, QAccessible::ProgressBar, u"Total progress"_s);
    Row(u"btnCancelJoin"_s, QAccessible::Button, u"Cancel"_s);
    Row(u"btnJoin"_s, QAccessible::Button, u"Join"_s);
    Row(u"btnCheckJoin"_s, QAccessible::Button, u"Check"_s);
    Row(u"btnRepairJoin"_s, QAccessible::Button, u"Repair"_s);
    // The About page.
    Row(u"lblUrl"_s, QAccessible::Link, QStringLiteral(PARVANE_HOMEPAGE));
    Row(u"btnHelp"_s, QAccessible::Button, u"Help"_s);
}

// The role and name a screen reader gives each control.
void TestDropAndKeyboard::accessibleNames()
{
    QFETCH(QString, Control);
    QFETCH(QAccessible::Role, Role);
    QFETCH(QString, Name);
    auto* Widget = Window->findChild<QWidget*>(Control);
    QVERIFY(Widget);
    QAccessibleInterface* Face = QAccessible::queryAccessibleInterface(Widget);
    QVERIFY(Face);
    QCOMPARE(Face->role(), Role);
    // On Linux Qt names a drop-down list by its value; its own name is the widget's.
    QCOMPARE(Role == QAccessible::ComboBox ? Widget->accessibleName() : Face->text(QAccessible::Name),
             Name);
    // A glyph button's name is its hint.
    if (auto* Button = qobject_cast<QPushButton*>(Widget);
        Button && (Button->text().isEmpty() || Button->text() == u"..."_s))
        QCOMPARE(Button->toolTip(), Name);
}

// A split as a screen reader makes it, through the controls' accessible interfaces alone: the
// file's path set as the edit's text, Split pressed by its action. What it reads then: the
// progress bars' values, and the status line as a status bar named by its whole message. (The
// events that announce changes go to the desktop's accessibility bus, which the offscreen
// platform has not; the test through that bus hears them.)
void TestDropAndKeyboard::splitThroughAccessibility()
{
    const QString File = MakeFile(u"movie.avi"_s, 2 * FloppySize);
    QAccessibleInterface* Edit = QAccessible::queryAccessibleInterface(Find<QLineEdit>("edtSplitFile"));
    Edit->editableTextInterface()->replaceText(0, Edit->textInterface()->characterCount(), File);
    QCOMPARE(Find<QLineEdit>("edtSplitDir")->text(), ScratchDir());
    auto* Split = Find<QPushButton>("btnSplit");
    QVERIFY(Split->isEnabled());
    QAccessible::queryAccessibleInterface(Split)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    auto* Line = Find<QLabel>("lblStatus");
    QTRY_VERIFY(Line->text().startsWith(u"Split done"_s));
    QVERIFY(QFileInfo::exists(File + u".002"_s));

    auto* Total = Find<QProgressBar>("pgsSplitTotal");
    QAccessibleValueInterface* Value = QAccessible::queryAccessibleInterface(Total)->valueInterface();
    QVERIFY(Value);
    QCOMPARE(Value->currentValue().toInt(), Total->value());
    QCOMPARE(Value->maximumValue().toInt(), 2);

    QAccessibleInterface* Face = QAccessible::queryAccessibleInterface(Line);
    QCOMPARE(Face->role(), QAccessible::StatusBar);
    QCOMPARE(Face->text(QAccessible::Name), Line->text());
    QCOMPARE(Face->text(QAccessible::Description), u"Last operation"_s);
}

QTEST_MAIN(TestDropAndKeyboard)
#include "tst_DropAndKeyboard.moc"
