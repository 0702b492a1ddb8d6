// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer on the help file built with the program, and on files that are no help.

#include "HelpWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace Qt::StringLiterals;

namespace {

// The build passes the path in as a macro that must expand to a string literal, because
// QStringLiteral makes the QString at compile time.
const QString BuiltHelpFile = QStringLiteral(PARVANE_HELP_FILE);

// findChild looks through all descendants for this type and object name and gives null when
// nothing matches. The tests use the result unchecked, so renaming the widget in the window
// crashes them instead of failing them.
QTreeWidget* Contents(THelpWindow& W)
{
    return W.findChild<QTreeWidget*>(u"tvContents"_s);
}

QTextBrowser* Page(THelpWindow& W)
{
    return W.findChild<QTextBrowser*>(u"tbTopic"_s);
}

// The tree as indented lines, "  " per level.
QStringList Outline(QTreeWidget* Tree)
{
    QStringList Lines;
    // The iterator walks depth first, a parent before its children, so the lines come in the order
    // a fully expanded tree shows them.
    for (QTreeWidgetItemIterator It(Tree); *It; ++It) {
        int Depth = 0;
        // The depth is the number of ancestors: "Piece sizes" lies under "Splitting a file" under
        // "Parvane", which makes two and so four spaces.
        for (QTreeWidgetItem* P = (*It)->parent(); P; P = P->parent())
            ++Depth;
        Lines << QString(Depth * 2, u' ') + (*It)->text(0);
    }
    return Lines;
}

// Opens the help file built with the program in W, shown on the screen.
bool OpenBuiltHelp(THelpWindow& W)
{
    if (!W.SetHelpFile(BuiltHelpFile))
        return false;
    W.ShowContents();
    // Clicks and cursor positions need a window that is really laid out, so the tests that use the
    // mouse or check visibility start here. The wait gives false if the window is not exposed in
    // time.
    return QTest::qWaitForWindowExposed(&W);
}

// Gives null for an unknown name, so the caller has to check before using the button.
QToolButton* Button(THelpWindow& W, const QString& Name)
{
    return W.findChild<QToolButton*>(Name);
}

QLineEdit* SearchField(THelpWindow& W)
{
    return W.findChild<QLineEdit*>(u"edHelpSearch"_s);
}

QListWidget* Results(THelpWindow& W)
{
    return W.findChild<QListWidget*>(u"lstHelpResults"_s);
}

// Whatever rows the list holds are returned, including the "No topics found" row. A search without
// a hit therefore gives one title and not an empty list.
QStringList ResultTitles(THelpWindow& W)
{
    QStringList Titles;
    for (int Row = 0; Row < Results(W)->count(); ++Row)
        Titles << Results(W)->item(Row)->text();
    return Titles;
}

// Types Words into the search field and presses Enter.
void SearchFor(THelpWindow& W, const QString& Words)
{
    // keyClicks adds to what the field already holds, so an earlier search has to go first.
    SearchField(W)->clear();
    QTest::keyClicks(SearchField(W), Words);
    QTest::keyClick(SearchField(W), Qt::Key_Return);
}

QTreeWidgetItem* Entry(QTreeWidget* Tree, const QString& Name)
{
    // Without MatchRecursive only the top level would be searched, which here is the single entry
    // "Parvane". If a name occurs more than once, the first match is taken.
    const QList<QTreeWidgetItem*> Found = Tree->findItems(Name, Qt::MatchExactly | Qt::MatchRecursive);
    return Found.isEmpty() ? nullptr : Found.first();
}

// Where on the page's viewport the link to Href is, scrolled into view.
QPoint LinkPosition(QTextBrowser* Browser, const QString& Href)
{
    QTextDocument* Doc = Browser->document();
    // A fragment is a run of text with one character format, so a link shows up as a fragment that
    // carries its address. The first one whose address equals Href as written in the page wins;
    // "#order" does not match "joining.html#order".
    for (QTextBlock Block = Doc->begin(); Block.isValid(); Block = Block.next())
        for (auto It = Block.begin(); !It.atEnd(); ++It) {
            const QTextFragment Fragment = It.fragment();
            if (Fragment.charFormat().isAnchor() && Fragment.charFormat().anchorHref() == Href) {
                QTextCursor Cursor(Doc);
                // Aiming at the middle of the link text keeps the click off its borders: a link at
                // position 120 with 10 characters gives position 125.
                Cursor.setPosition(Fragment.position() + Fragment.length() / 2);
                // ensureCursorVisible scrolls to the browser's own cursor, so that has to be set
                // first. The rectangle is taken last because it is in viewport coordinates, which
                // change with scrolling.
                Browser->setTextCursor(Cursor);
                Browser->ensureCursorVisible();
                return Browser->cursorRect(Cursor).center();
            }
        }
    // No point of the viewport has a negative x, so callers test x >= 0 to learn whether the link
    // was found.
    return {-1, -1};
}

bool NoMessageBoxShown()
{
    // Any modal widget counts here, not only a message box, since each of them would block the
    // user.
    if (QApplication::activeModalWidget())
        return false;
    // The list also holds windows that are hidden, hence the visibility test below. This second
    // pass finds message boxes that are not modal.
    const QWidgetList All = QApplication::topLevelWidgets();
    return std::none_of(All.begin(), All.end(),
                        [](QWidget* W) { return qobject_cast<QMessageBox*>(W) && W->isVisible(); });
}

} // namespace

// QTest runs initTestCase first, then calls each test once per row of its _data function, if it
// has one. Each test of the viewer builds its own THelpWindow, so no page, history or search
// carries over from one row to the next. The tests drive the window through SetHelpFile,
// ShowContents and ShowTopic and through real key and mouse events, and read the outcome from the
// child widgets that the helpers above find by object name.
class TestHelpWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listsTheContentsOfTheHelpFile();
    void showsTheTopicOfAnEntry_data();
    void showsTheTopicOfAnEntry();
    void followsLinks_data();
    void followsLinks();
    void loadsStyleSheetAndImagesFromTheFile();
    void saysWhenTheFileIsNoHelp_data();
    void saysWhenTheFileIsNoHelp();
    void showsSomethingForATruncatedFile_data();
    void showsSomethingForATruncatedFile();
    void readsAFileThatAppearedLater();
    void walksTheHistoryBackAndForward();
    void searchesTheTopics_data();
    void searchesTheTopics();
    void opensWithinTheScreen_data();
    void opensWithinTheScreen();
};

void TestHelpWindow::initTestCase()
{
    // A failure in initTestCase makes QTest skip all the other tests, so a missing help file is
    // reported once, with its path.
    QVERIFY2(QFile::exists(BuiltHelpFile), qPrintable(BuiltHelpFile));
}

void TestHelpWindow::listsTheContentsOfTheHelpFile()
{
    THelpWindow W;
    QVERIFY(W.SetHelpFile(BuiltHelpFile));
    QCOMPARE(W.objectName(), u"HelpWindow"_s);
    QCOMPARE(W.windowTitle(), u"Parvane Help"_s);
    // The tree is complete after SetHelpFile, before the window is shown. Names, order and nesting
    // are all compared, so a topic added to the help file, renamed or moved needs the same change
    // here.
    QCOMPARE(Outline(Contents(W)),
             QStringList({u"Parvane"_s, u"  Splitting a file"_s, u"    Piece sizes"_s,
                          u"    Join instructions"_s, u"  Joining pieces"_s, u"    Gathering a set"_s,
                          u"    The order of pieces"_s, u"  Checking pieces"_s,
                          u"    Checking a set by hand"_s, u"  Recovery data"_s,
                          u"  Messages and what to do"_s}));
    // The table of contents opens at the file's default topic.
    W.ShowContents();
    QVERIFY(W.isVisible());
    QCOMPARE(Page(W)->source(), QUrl(u"chm:///index.html"_s));
    QVERIFY(Page(W)->toPlainText().contains(u"Parvane cuts one file into numbered pieces"_s));
    // Both sides are pointers to items of the same tree, so this holds only if the very entry of
    // the page shown is selected.
    QCOMPARE(Contents(W)->currentItem(), Entry(Contents(W), u"Parvane"_s));
}

void TestHelpWindow::showsTheTopicOfAnEntry_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<QString>("Text");
    QTest::newRow("splitting") << u"Splitting a file"_s << u"Each piece is named after the file"_s;
    // toPlainText puts neighbouring table cells on separate lines, so the line break in the text
    // ties the name of the preset to its number in the next cell.
    QTest::newRow("preset table") << u"Piece sizes"_s << u"8.5 GB DVD\n8,500,000,000"_s;
    // This entry leads to an anchor inside joining.html, so the part after "#" must not keep the
    // page from being found.
    QTest::newRow("entry with an anchor")
        << u"The order of pieces"_s << u"joins the files exactly as they stand"_s;
    QTest::newRow("error texts") << u"Messages and what to do"_s
                                 << u"Cannot exit while operation is in progress"_s;
}

void TestHelpWindow::showsTheTopicOfAnEntry()
{
    QFETCH(QString, Name);
    QFETCH(QString, Text);
    THelpWindow W;
    QVERIFY(W.SetHelpFile(BuiltHelpFile));
    QTreeWidgetItem* Item = Entry(Contents(W), Name);
    QVERIFY(Item);
    // Changing the current item is enough to load its topic; neither a click nor a visible window
    // is needed.
    Contents(W)->setCurrentItem(Item);
    // On failure the first 400 characters of the page are printed, enough to tell which topic came
    // up instead.
    QVERIFY2(Page(W)->toPlainText().contains(Text), qPrintable(Page(W)->toPlainText().left(400)));
}

void TestHelpWindow::followsLinks_data()
{
    QTest::addColumn<QString>("Topic");
    QTest::addColumn<QString>("Href");
    QTest::addColumn<QString>("Source");
    QTest::addColumn<QString>("Entry");
    QTest::addColumn<bool>("Scrolled");
    QTest::newRow("to another topic") << u"index.html"_s << u"errors.html"_s << u"chm:///errors.html"_s
                                      << u"Messages and what to do"_s << false;
    // The contents have no entry for this anchor, so the entry of the page as a whole is expected
    // to be selected.
    QTest::newRow("to an anchor in another topic")
        << u"sizes.html"_s << u"errors.html#invalid-custom"_s << u"chm:///errors.html#invalid-custom"_s
        << u"Messages and what to do"_s << true;
    // A bare "#order" is resolved against the page shown and becomes joining.html#order. That
    // place has its own entry in the contents, which is preferred to the entry of the whole page,
    // "Joining pieces".
    QTest::newRow("to an anchor in the same topic")
        << u"joining.html"_s << u"#order"_s << u"chm:///joining.html#order"_s << u"The order of pieces"_s
        << true;
}

void TestHelpWindow::followsLinks()
{
    QFETCH(QString, Topic);
    QFETCH(QString, Href);
    QFETCH(QString, Source);
    // This variable hides the helper function Entry for the rest of the test, so the tree is asked
    // for its current item below instead of being searched by name.
    QFETCH(QString, Entry);
    QFETCH(bool, Scrolled);

    THelpWindow W;
    QVERIFY(OpenBuiltHelp(W));
    QVERIFY(W.ShowTopic(Topic));

    QTextBrowser* Browser = Page(W);
    const QPoint At = LinkPosition(Browser, Href);
    QVERIFY2(At.x() >= 0, qPrintable(Href));
    // The click goes to the viewport because At is in its coordinates and it is the viewport that
    // receives the mouse events of a scroll area.
    QTest::mouseClick(Browser->viewport(), Qt::LeftButton, {}, At);

    QCOMPARE(Browser->source(), QUrl(Source));
    QCOMPARE(Contents(W)->currentItem()->text(0), Entry);
    // The scroll position is checked just for links to an anchor; a row with false makes no claim
    // about it.
    if (Scrolled)
        QVERIFY(Browser->verticalScrollBar()->value() > 0);
}

void TestHelpWindow::loadsStyleSheetAndImagesFromTheFile()
{
    THelpWindow W;
    QVERIFY(W.SetHelpFile(BuiltHelpFile));
    QTextBrowser* Browser = Page(W);

    // The style sheet colours the heading; without it the heading has the text's colour.
    const QTextBlock Heading = Browser->document()->begin();
    // Makes sure that the first block is the heading, as the colour test below would otherwise
    // look at some other text.
    QCOMPARE(Heading.text(), u"Parvane"_s);
    QCOMPARE(Heading.charFormat().foreground().color(), QColor(u"#1f4e79"_s));

    // The page's picture, named relative to the page.
    const QImage Picture = QImage::fromData(
        Browser->loadResource(QTextDocument::ImageResource, QUrl(u"pieces.png"_s)).toByteArray());
    QVERIFY(!Picture.isNull());
    QVERIFY(Picture.width() >= 460);
}

void TestHelpWindow::saysWhenTheFileIsNoHelp_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<QByteArray>("Bytes"); // null: no such file; "<dir>": a folder of that name
    QTest::addColumn<QString>("Heading");

    // The intact file is read once and the damaged rows below are cut or altered from it.
    QFile Built(BuiltHelpFile);
    QVERIFY(Built.open(QIODevice::ReadOnly));
    const QByteArray Help = Built.readAll();

    QTest::newRow("missing") << u"Parvane.chm"_s << QByteArray() << u"The help file cannot be found"_s;
    QTest::newRow("folder") << u"Parvane.chm"_s << QByteArray("<dir>")
                            << u"The help file cannot be found"_s;
    QTest::newRow("text") << u"Parvane.chm"_s << QByteArray("<html>not compiled</html>\n")
                          << u"This is not a help file"_s;
    // An empty literal gives a byte array that is empty but not null, so the test does create a
    // file, of zero bytes. The default-constructed array of the "missing" row is null and creates
    // none.
    QTest::newRow("empty") << u"Parvane.chm"_s << QByteArray("") << u"This is not a help file"_s;
    // A file that is not the one built with the program never reaches the help library, which
    // crashes or hangs on many damaged files.
    const QString Damaged = u"The help file is damaged"_s;
    QTest::newRow("only the first bytes") << u"Parvane.chm"_s << Help.left(200) << Damaged;
    QTest::newRow("the last byte missing") << u"Parvane.chm"_s << Help.chopped(1) << Damaged;
    // An early byte, the middle and the very last byte are tried, so a check that covers just the
    // start of the file, or stops short of its end, does not pass.
    for (const qsizetype At : {qsizetype(0x40), Help.size() / 2, Help.size() - 1}) {
        QByteArray Flipped = Help;
        // XOR with 0x10 changes exactly one bit, for example 0x41 to 0x51, and leaves the size as
        // it was, so comparing sizes cannot find this damage. Writing to Flipped detaches it from
        // Help, which stays intact for the next round.
        Flipped[At] = char(Flipped[At] ^ 0x10);
        QTest::addRow("one bit flipped at %lld", qlonglong(At))
            << u"Parvane.chm"_s << Flipped << Damaged;
    }
}

void TestHelpWindow::saysWhenTheFileIsNoHelp()
{
    QFETCH(QString, Name);
    QFETCH(QByteArray, Bytes);
    QFETCH(QString, Heading);

    QTemporaryDir Dir;
    QVERIFY(Dir.isValid());
    const QString Path = Dir.filePath(Name);
    if (Bytes == "<dir>") {
        QVERIFY(QDir(Dir.path()).mkdir(Name));
    } else if (!Bytes.isNull()) {
        // File lives only in this block. Its destructor flushes and closes it, so all the bytes
        // are on disk before SetHelpFile reads them.
        QFile File(Path);
        QVERIFY(File.open(QIODevice::WriteOnly));
        QCOMPARE(File.write(Bytes), Bytes.size());
    }

    THelpWindow W;
    QVERIFY(!W.SetHelpFile(Path));
    // The window has to open even though SetHelpFile gave false: the message takes the place of
    // the topic, and the tree stays empty.
    W.ShowContents();
    QVERIFY(W.isVisible());
    QCOMPARE(Contents(W)->topLevelItemCount(), 0);
    const QString Text = Page(W)->toPlainText();
    QVERIFY2(Text.startsWith(Heading), qPrintable(Text));
    // The message names the file in the spelling of the platform, with backslashes on Windows, so
    // the path is converted before it is compared.
    QVERIFY2(Text.contains(QDir::toNativeSeparators(Path)), qPrintable(Text));
    QVERIFY(NoMessageBoxShown());
}

void TestHelpWindow::showsSomethingForATruncatedFile_data()
{
    QTest::addColumn<int>("Eighths");
    // The rows run from 1/8 to 7/8; the whole file is left out because it is not truncated.
    for (int Eighths = 1; Eighths < 8; ++Eighths)
        QTest::addRow("%d/8", Eighths) << Eighths;
}

// However much of the file is missing, the window says something or shows what it could read.
void TestHelpWindow::showsSomethingForATruncatedFile()
{
    QFETCH(int, Eighths);
    QFile Built(BuiltHelpFile);
    QVERIFY(Built.open(QIODevice::ReadOnly));
    const QByteArray Help = Built.readAll();

    QTemporaryDir Dir;
    const QString Path = Dir.filePath(u"Parvane.chm"_s);
    QFile File(Path);
    QVERIFY(File.open(QIODevice::WriteOnly));
    // Multiplying before dividing loses less to rounding: 1,007 bytes at 7/8 give 881, while
    // dividing first would give 875.
    File.write(Help.left(Help.size() * Eighths / 8));
    // File stays in scope to the end of the test, so it has to be closed here for the buffered
    // bytes to reach the disk before the window reads them.
    File.close();

    THelpWindow W;
    // The result is not checked, because this test is about what the user sees either way.
    W.SetHelpFile(Path);
    W.ShowContents();
    // Three letters in a row stand for readable text; a blank page or one of stray symbols fails.
    // Being static, the expression is built once for all rows.
    static const QRegularExpression Word(u"[A-Za-z]{3}"_s);
    // The start of the page is printed as hex, so that blanks and unprintable characters can be
    // told apart in the log.
    QVERIFY2(Page(W)->toPlainText().contains(Word),
             Page(W)->toPlainText().left(40).toUtf8().toHex().constData());
    QVERIFY(NoMessageBoxShown());
}

void TestHelpWindow::readsAFileThatAppearedLater()
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(u"Parvane.chm"_s);
    THelpWindow W;
    QVERIFY(!W.SetHelpFile(Path));
    // copy refuses to overwrite, so this also shows that the failed attempt left no file at the
    // path.
    QVERIFY(QFile::copy(BuiltHelpFile, Path));
    // ShowContents has to try the file again after the earlier failure; keeping the old result
    // would leave the message on the page.
    W.ShowContents();
    QCOMPARE(Contents(W)->topLevelItemCount(), 1);
    QVERIFY(Page(W)->toPlainText().contains(u"Parvane cuts one file"_s));
}

// The history holds every topic shown, however it was reached; Back and Forward (buttons or
// Alt+arrow) walk it and are disabled at its ends, and showing a new topic drops what lay ahead.
void TestHelpWindow::walksTheHistoryBackAndForward()
{
    THelpWindow W;
    QVERIFY(OpenBuiltHelp(W));
    QToolButton* Back = Button(W, u"btnHelpBack"_s);
    QToolButton* Forward = Button(W, u"btnHelpForward"_s);
    QVERIFY(Back && Forward);
    for (QToolButton* B : {Back, Forward}) {
        QCOMPARE(B->toolTip(), B == Back ? u"Back"_s : u"Forward"_s);
        // The buttons are checked for an icon, so the accessible name is what tells a screen
        // reader which one it is.
        QCOMPARE(B->accessibleName(), B->toolTip());
        QVERIFY(!B->icon().isNull());
    }

    struct TStep
    {
        QString Action; // what the user does, "how:what"
        QString Source; // the page shown after it
        bool BackEnabled;
        bool ForwardEnabled;
    };
    // The steps build on each other, so none can be moved or dropped alone. After the search the
    // history is index, splitting, sizes, errors, checksums; four steps back reach index, and a
    // fifth changes nothing. Later the contents entry "Joining pieces" is chosen while on sizes,
    // which drops errors and checksums and disables Forward. The jump to "#order" is an entry of
    // its own, although the page stays the same.
    const TStep Steps[] = {
        {u"start"_s, u"index.html"_s, false, false},
        {u"contents:Splitting a file"_s, u"splitting.html"_s, true, false},
        {u"link:sizes.html"_s, u"sizes.html"_s, true, false},
        {u"topic:errors.html"_s, u"errors.html"_s, true, false},
        {u"search:gather xxhsum"_s, u"checksums.html"_s, true, false},
        {u"button:back"_s, u"errors.html"_s, true, true},
        {u"key:back"_s, u"sizes.html"_s, true, true},
        {u"key:back"_s, u"splitting.html"_s, true, true},
        {u"button:back"_s, u"index.html"_s, false, true},
        {u"key:back"_s, u"index.html"_s, false, true},
        {u"key:forward"_s, u"splitting.html"_s, true, true},
        {u"button:forward"_s, u"sizes.html"_s, true, true},
        {u"key:forward"_s, u"errors.html"_s, true, true},
        {u"button:forward"_s, u"checksums.html"_s, true, false},
        {u"key:forward"_s, u"checksums.html"_s, true, false},
        {u"key:back"_s, u"errors.html"_s, true, true},
        {u"key:back"_s, u"sizes.html"_s, true, true},
        {u"contents:Joining pieces"_s, u"joining.html"_s, true, false},
        {u"link:#order"_s, u"joining.html#order"_s, true, false},
        {u"topic:errors.html"_s, u"errors.html"_s, true, false},
        {u"button:back"_s, u"joining.html#order"_s, true, true},
        {u"key:back"_s, u"joining.html"_s, true, true},
        {u"key:back"_s, u"sizes.html"_s, true, true},
    };
    for (const TStep& Step : Steps) {
        const QString How = Step.Action.section(u':', 0, 0);
        // Takes everything after the first colon: "link:sizes.html" gives "link" and "sizes.html".
        // "start" has no colon, so What is empty, no branch below runs and the state after opening
        // is checked as it is.
        const QString What = Step.Action.section(u':', 1);
        if (How == u"contents") {
            Contents(W)->setCurrentItem(Entry(Contents(W), What));
        } else if (How == u"link") {
            const QPoint At = LinkPosition(Page(W), What);
            QVERIFY2(At.x() >= 0, qPrintable(What));
            QTest::mouseClick(Page(W)->viewport(), Qt::LeftButton, {}, At);
        } else if (How == u"topic") {
            QVERIFY(W.ShowTopic(What));
        } else if (How == u"search") {
            SearchFor(W, What);
        } else if (How == u"button") {
            QTest::mouseClick(What == u"back" ? Back : Forward, Qt::LeftButton);
        } else if (How == u"key") {
            // The keys work for the whole window, not only where the page has the focus.
            QWidget* Focus = What == u"back" ? static_cast<QWidget*>(Contents(W)) : SearchField(W);
            QTest::keyClick(Focus, What == u"back" ? Qt::Key_Left : Qt::Key_Right, Qt::AltModifier);
        }
        const QString Shown = Page(W)->source().toString().mid(u"chm:///"_s.size());
        // All steps share these lines, so the message names the action that went wrong.
        QVERIFY2(Shown == Step.Source, qPrintable(Step.Action + u" showed "_s + Shown));
        QVERIFY2(Back->isEnabled() == Step.BackEnabled, qPrintable(Step.Action));
        QVERIFY2(Forward->isEnabled() == Step.ForwardEnabled, qPrintable(Step.Action));
    }
}

void TestHelpWindow::searchesTheTopics_data()
{
    QTest::addColumn<QString>("Words");
    QTest::addColumn<QStringList>("Titles"); // in the order of the contents
    QTest::addColumn<QString>("Shown");      // the page after the search; empty: the one before

    // Both topics hold the word; the page shown is the first of them in the order of the contents,
    // not the one with the most hits.
    QTest::newRow("one word, any case")
        << u"XXHSUM"_s << QStringList{u"Parvane"_s, u"Checking pieces"_s} << u"index.html"_s;
    QTest::newRow("two words") << u"gather xxhsum"_s << QStringList{u"Checking pieces"_s}
                               << u"checksums.html"_s;
    QTest::newRow("two words, spaces around")
        << u"  Cancel   dvd "_s << QStringList{u"Messages and what to do"_s} << u"errors.html"_s;
    // A word of the search may match inside a longer word of the page.
    QTest::newRow("part of a word") << u"fat3"_s << QStringList{u"Messages and what to do"_s}
                                    << u"errors.html"_s;
    QTest::newRow("one of two words nowhere")
        << u"dvd zebra"_s << QStringList{u"No topics found"_s} << QString();
    // The search goes over the text that a reader sees, so names from the tags of a page must not
    // be found.
    QTest::newRow("a word only in the markup")
        << u"stylesheet"_s << QStringList{u"No topics found"_s} << QString();
}

// A search lists the topics that hold all its words, shows the first and marks every place the
// page holds one of the words; clearing the field brings the contents back.
void TestHelpWindow::searchesTheTopics()
{
    QFETCH(QString, Words);
    QFETCH(QStringList, Titles);
    QFETCH(QString, Shown);

    THelpWindow W;
    QVERIFY(OpenBuiltHelp(W));
    QCOMPARE(SearchField(W)->placeholderText(), u"Search"_s);
    QCOMPARE(SearchField(W)->accessibleName(), u"Search help"_s);
    // sizes.html is the first result of no row, so a search that finds nothing and leaves the page
    // alone can be told from one that shows a topic.
    QVERIFY(W.ShowTopic(u"sizes.html"_s));
    QVERIFY(!Results(W)->isVisible());

    SearchFor(W, Words);
    QVERIFY(Results(W)->isVisible());
    QVERIFY(!Contents(W)->isVisible());
    QCOMPARE(ResultTitles(W), Titles);
    QCOMPARE(Page(W)->source(), QUrl(u"chm:///"_s + (Shown.isEmpty() ? u"sizes.html"_s : Shown)));

    const QString Text = Page(W)->toPlainText();
    // Dropping the empty parts turns "  Cancel   dvd " into the two words "Cancel" and "dvd", the
    // same as the search has to do.
    const QStringList Each = Words.split(u' ', Qt::SkipEmptyParts);
    qsizetype Places = 0;
    for (const QString& Word : Each)
        Places += Shown.isEmpty() ? 0 : Text.count(Word, Qt::CaseInsensitive);
    const QList<QTextEdit::ExtraSelection> Marks = Page(W)->extraSelections();
    if (!Shown.isEmpty()) {
        QCOMPARE(Marks.size(), Places);
        // The right number of marks could still lie in the wrong places, so the text under each of
        // them has to be one of the words.
        for (const QTextEdit::ExtraSelection& Mark : Marks)
            QVERIFY2(Each.contains(Mark.cursor.selectedText(), Qt::CaseInsensitive),
                     qPrintable(Mark.cursor.selectedText()));
    }

    // Another result is shown marked too; a result that is no topic shows nothing.
    if (Results(W)->count() > 1) {
        // Only the row "XXHSUM" has a second result, and that is checksums.html. A new row with
        // several results must have the same page second, or this check has to take its page from
        // the data.
        Results(W)->setCurrentRow(1);
        QCOMPARE(Page(W)->source().path(), u"/checksums.html"_s);
        QVERIFY(!Page(W)->extraSelections().isEmpty());
    }
    if (Shown.isEmpty()) {
        // Without flags the row can be neither selected nor clicked, so the message cannot be
        // taken for a topic.
        QCOMPARE(Results(W)->item(0)->flags(), Qt::NoItemFlags);
        QCOMPARE(Marks.size(), 0);
    }

    // Clearing the field must be enough by itself: no Enter is sent before the contents are
    // expected back and the marks gone.
    SearchField(W)->clear();
    QVERIFY(Contents(W)->isVisible());
    QVERIFY(!Results(W)->isVisible());
    QVERIFY(Page(W)->extraSelections().isEmpty());
}

void TestHelpWindow::opensWithinTheScreen_data()
{
    QTest::addColumn<QPoint>(
        "Corner"); // where the main window's top left is, against the screen's available centre
    QTest::addColumn<QSize>("HelpSize");
    QTest::addColumn<Qt::Edges>(
        "Touches"); // the edges of the available area the help window lies against

    const Qt::Edges Centred;
    // With a main window of 537 by 282 its centre lies about 118 to the right of the screen's
    // centre and 41 below it. A help window of 400 by 300 then reaches 318 and 191 from the
    // centre, so the screen needs at least about 640 by 390, plus the frame, for this row to touch
    // no edge.
    QTest::newRow("main window in the middle") << QPoint(-150, -100) << QSize(400, 300) << Centred;
    QTest::newRow("at the top left, partly off")
        << QPoint(-2000, -2000) << QSize(400, 300) << (Qt::TopEdge | Qt::LeftEdge);
    QTest::newRow("at the bottom right, partly off")
        << QPoint(2000, 2000) << QSize(400, 300) << (Qt::BottomEdge | Qt::RightEdge);
    // Only the horizontal axis is corrected here; the vertical one has room and must stay centred
    // on the main window.
    QTest::newRow("at the right edge")
        << QPoint(1000, -100) << QSize(400, 300) << Qt::Edges(Qt::RightEdge);
    // A window larger than the screen is shrunk to fill the available area, so it lies against all
    // four edges.
    QTest::newRow("help larger than the screen")
        << QPoint(-150, -100) << QSize(5000, 4000)
        << (Qt::TopEdge | Qt::LeftEdge | Qt::BottomEdge | Qt::RightEdge);
}

// The help window opens centred on the main window, moved or made smaller only as far as it
// takes for all of it, frame included, to lie on the screen's available area.
void TestHelpWindow::opensWithinTheScreen()
{
    QFETCH(QPoint, Corner);
    QFETCH(QSize, HelpSize);
    QFETCH(Qt::Edges, Touches);

    QWidget Main;
    Main.resize(537, 282);
    Main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Main));
    const QRect Available = Main.screen()->availableGeometry();
    Main.move(Available.center() + Corner);
    // The window system may carry out a move later, so the position is polled until it is right.
    // The help window is placed by where the main window is, so this must be settled before it
    // opens.
    QTRY_COMPARE(Main.pos(), Available.center() + Corner);

    auto* W = new THelpWindow(&Main);
    // The size is set before the window is shown, since the placement on opening has to start from
    // it.
    W->resize(HelpSize);
    QVERIFY(OpenBuiltHelp(*W));
    QVERIFY2(Available.contains(W->frameGeometry()),
             qPrintable(u"%1,%2 %3x%4"_s.arg(W->frameGeometry().x())
                            .arg(W->frameGeometry().y())
                            .arg(W->frameGeometry().width())
                            .arg(W->frameGeometry().height())));
    // Along each axis it is against an edge, or centred on the main window.
    const QRect Frame = W->frameGeometry();
    const QPoint Off = Frame.center() - Main.frameGeometry().center();
    // Each edge is checked both ways: lying against an edge that the row does not name fails just
    // like missing one that it does.
    QCOMPARE(Frame.left() == Available.left(), bool(Touches & Qt::LeftEdge));
    QCOMPARE(Frame.top() == Available.top(), bool(Touches & Qt::TopEdge));
    QCOMPARE(Frame.right() == Available.right(), bool(Touches & Qt::RightEdge));
    QCOMPARE(Frame.bottom() == Available.bottom(), bool(Touches & Qt::BottomEdge));
    // An axis with an edge touched was moved and is no longer centred, so only the free axes are
    // compared. One pixel is allowed for rounding: centring 400 on 537 would need an offset of
    // 68.5.
    if (!(Touches & (Qt::LeftEdge | Qt::RightEdge)))
        QVERIFY2(std::abs(Off.x()) <= 1, qPrintable(QString::number(Off.x())));
    if (!(Touches & (Qt::TopEdge | Qt::BottomEdge)))
        QVERIFY2(std::abs(Off.y()) <= 1, qPrintable(QString::number(Off.y())));
}

// Creates the QApplication that the widgets need before the tests run.
QTEST_MAIN(TestHelpWindow)
#include "tst_HelpWindow.moc"
