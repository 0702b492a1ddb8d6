// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer on the help file built with the program, and on files that are no help.

#include "HelpWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace Qt::StringLiterals;

namespace {

const QString BuiltHelpFile = QStringLiteral(PARVANE_HELP_FILE);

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
    for (QTreeWidgetItemIterator It(Tree); *It; ++It) {
        int Depth = 0;
        for (QTreeWidgetItem* P = (*It)->parent(); P; P = P->parent())
            ++Depth;
        Lines << QString(Depth * 2, u' ') + (*It)->text(0);
    }
    return Lines;
}

QTreeWidgetItem* Entry(QTreeWidget* Tree, const QString& Name)
{
    const QList<QTreeWidgetItem*> Found = Tree->findItems(Name, Qt::MatchExactly | Qt::MatchRecursive);
    return Found.isEmpty() ? nullptr : Found.first();
}

// Where on the page's viewport the link to Href is, scrolled into view.
QPoint LinkPosition(QTextBrowser* Browser, const QString& Href)
{
    QTextDocument* Doc = Browser->document();
    for (QTextBlock Block = Doc->begin(); Block.isValid(); Block = Block.next())
        for (auto It = Block.begin(); !It.atEnd(); ++It) {
            const QTextFragment Fragment = It.fragment();
            if (Fragment.charFormat().isAnchor() && Fragment.charFormat().anchorHref() == Href) {
                QTextCursor Cursor(Doc);
                Cursor.setPosition(Fragment.position() + Fragment.length() / 2);
                Browser->setTextCursor(Cursor);
                Browser->ensureCursorVisible();
                return Browser->cursorRect(Cursor).center();
            }
        }
    return {-1, -1};
}

bool NoMessageBoxShown()
{
    if (QApplication::activeModalWidget())
        return false;
    const QWidgetList All = QApplication::topLevelWidgets();
    return std::none_of(All.begin(), All.end(),
                        [](QWidget* W) { return qobject_cast<QMessageBox*>(W) && W->isVisible(); });
}

} // namespace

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
};

void TestHelpWindow::initTestCase()
{
    QVERIFY2(QFile::exists(BuiltHelpFile), qPrintable(BuiltHelpFile));
}

void TestHelpWindow::listsTheContentsOfTheHelpFile()
{
    THelpWindow W;
    QVERIFY(W.SetHelpFile(BuiltHelpFile));
    QCOMPARE(W.objectName(), u"HelpWindow"_s);
    QCOMPARE(W.windowTitle(), u"Parvane Help"_s);
    QCOMPARE(Outline(Contents(W)), QStringList({u"Parvane"_s, u"  Splitting a file"_s, u"    Piece sizes"_s,
                                                u"  Joining pieces"_s, u"    Gathering a set"_s,
                                                u"    The order of pieces"_s, u"  Checking pieces"_s,
                                                u"    Checking a set by hand"_s, u"  Recovery data"_s,
                                                u"  Messages and what to do"_s}));
    // The table of contents opens at the file's default topic.
    W.ShowContents();
    QVERIFY(W.isVisible());
    QCOMPARE(Page(W)->source(), QUrl(u"chm:///index.html"_s));
    QVERIFY(Page(W)->toPlainText().contains(u"Parvane cuts one file into numbered pieces"_s));
    QCOMPARE(Contents(W)->currentItem(), Entry(Contents(W), u"Parvane"_s));
}

void TestHelpWindow::showsTheTopicOfAnEntry_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<QString>("Text");
    QTest::newRow("splitting") << u"Splitting a file"_s << u"Each piece is named after the file"_s;
    QTest::newRow("preset table") << u"Piece sizes"_s << u"8.5 GB DVD\n8,500,000,000"_s;
    QTest::newRow("entry with an anchor") << u"The order of pieces"_s << u"joins the files exactly as they stand"_s;
    QTest::newRow("error texts") << u"Messages and what to do"_s << u"Cannot exit while operation is in progress"_s;
}

void TestHelpWindow::showsTheTopicOfAnEntry()
{
    QFETCH(QString, Name);
    QFETCH(QString, Text);
    THelpWindow W;
    QVERIFY(W.SetHelpFile(BuiltHelpFile));
    QTreeWidgetItem* Item = Entry(Contents(W), Name);
    QVERIFY(Item);
    Contents(W)->setCurrentItem(Item);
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
    QTest::newRow("to an anchor in another topic")
        << u"sizes.html"_s << u"errors.html#invalid-custom"_s << u"chm:///errors.html#invalid-custom"_s
        << u"Messages and what to do"_s << true;
    QTest::newRow("to an anchor in the same topic") << u"joining.html"_s << u"#order"_s
                                                    << u"chm:///joining.html#order"_s << u"The order of pieces"_s
                                                    << true;
}

void TestHelpWindow::followsLinks()
{
    QFETCH(QString, Topic);
    QFETCH(QString, Href);
    QFETCH(QString, Source);
    QFETCH(QString, Entry);
    QFETCH(bool, Scrolled);

    THelpWindow W;
    QVERIFY(W.SetHelpFile(BuiltHelpFile));
    W.ShowContents();
    QVERIFY(QTest::qWaitForWindowExposed(&W));
    QVERIFY(W.ShowTopic(Topic));

    QTextBrowser* Browser = Page(W);
    const QPoint At = LinkPosition(Browser, Href);
    QVERIFY2(At.x() >= 0, qPrintable(Href));
    QTest::mouseClick(Browser->viewport(), Qt::LeftButton, {}, At);

    QCOMPARE(Browser->source(), QUrl(Source));
    QCOMPARE(Contents(W)->currentItem()->text(0), Entry);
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
    QCOMPARE(Heading.text(), u"Parvane"_s);
    QCOMPARE(Heading.charFormat().foreground().color(), QColor(u"#1f4e79"_s));

    // The page's picture, named relative to the page.
    const QImage Picture = QImage::fromData(Browser->loadResource(QTextDocument::ImageResource, QUrl(u"pieces.png"_s)).toByteArray());
    QVERIFY(!Picture.isNull());
    QVERIFY(Picture.width() >= 460);
}

void TestHelpWindow::saysWhenTheFileIsNoHelp_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<QByteArray>("Bytes"); // null: no such file; "<dir>": a folder of that name
    QTest::addColumn<QString>("Heading");

    QFile Built(BuiltHelpFile);
    QVERIFY(Built.open(QIODevice::ReadOnly));
    const QByteArray Help = Built.readAll();

    QTest::newRow("missing") << u"Parvane.chm"_s << QByteArray() << u"The help file cannot be found"_s;
    QTest::newRow("folder") << u"Parvane.chm"_s << QByteArray("<dir>") << u"The help file cannot be found"_s;
    QTest::newRow("text") << u"Parvane.chm"_s << QByteArray("<html>not compiled</html>\n")
                          << u"This is not a help file"_s;
    QTest::newRow("empty") << u"Parvane.chm"_s << QByteArray("") << u"This is not a help file"_s;
    // A file that is not the one built with the program never reaches the help library, which
    // crashes or hangs on many damaged files.
    const QString Damaged = u"The help file is damaged"_s;
    QTest::newRow("only the first bytes") << u"Parvane.chm"_s << Help.left(200) << Damaged;
    QTest::newRow("the last byte missing") << u"Parvane.chm"_s << Help.chopped(1) << Damaged;
    for (const qsizetype At : {qsizetype(0x40), Help.size() / 2, Help.size() - 1}) {
        QByteArray Flipped = Help;
        Flipped[At] = char(Flipped[At] ^ 0x10);
        QTest::addRow("one bit flipped at %lld", qlonglong(At)) << u"Parvane.chm"_s << Flipped << Damaged;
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
        QFile File(Path);
        QVERIFY(File.open(QIODevice::WriteOnly));
        QCOMPARE(File.write(Bytes), Bytes.size());
    }

    THelpWindow W;
    QVERIFY(!W.SetHelpFile(Path));
    W.ShowContents();
    QVERIFY(W.isVisible());
    QCOMPARE(Contents(W)->topLevelItemCount(), 0);
    const QString Text = Page(W)->toPlainText();
    QVERIFY2(Text.startsWith(Heading), qPrintable(Text));
    QVERIFY2(Text.contains(QDir::toNativeSeparators(Path)), qPrintable(Text));
    QVERIFY(NoMessageBoxShown());
}

void TestHelpWindow::showsSomethingForATruncatedFile_data()
{
    QTest::addColumn<int>("Eighths");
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
    File.write(Help.left(Help.size() * Eighths / 8));
    File.close();

    THelpWindow W;
    W.SetHelpFile(Path);
    W.ShowContents();
    static const QRegularExpression Word(u"[A-Za-z]{3}"_s);
    QVERIFY2(Page(W)->toPlainText().contains(Word), Page(W)->toPlainText().left(40).toUtf8().toHex().constData());
    QVERIFY(NoMessageBoxShown());
}

void TestHelpWindow::readsAFileThatAppearedLater()
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(u"Parvane.chm"_s);
    THelpWindow W;
    QVERIFY(!W.SetHelpFile(Path));
    QVERIFY(QFile::copy(BuiltHelpFile, Path));
    W.ShowContents();
    QCOMPARE(Contents(W)->topLevelItemCount(), 1);
    QVERIFY(Page(W)->toPlainText().contains(u"Parvane cuts one file"_s));
}

QTEST_MAIN(TestHelpWindow)
#include "tst_HelpWindow.moc"
