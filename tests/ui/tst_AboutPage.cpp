// SPDX-License-Identifier: GPL-3.0-or-later
// The About page on the real window: the heading, the web address as a link, and the help
// handler behind the Help button.

#include <algorithm>
#include <cstdlib>

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>

#include "HelpLocation.h"
#include "HelpWindow.h"
#include "Main.h"
#include "Utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives a real main window with simulated mouse and accessibility events and checks what its
// third tab shows and asks for. Each test function builds its own window through TAboutPage and
// finds the widgets by object name, so renaming one breaks the lookup. What would leave the
// program is caught by process-wide hooks: a URL handler that appends to FOpened, and a message
// box hook that counts. Tests install these as they need them, and cleanup() takes them out after
// each one, even when it failed halfway.
const QString HomePage = QStringLiteral(PARVANE_HOMEPAGE);
const QString BuiltHelpFile = QStringLiteral(PARVANE_HELP_FILE);

// The window as the user finds it on the About page.
struct TAboutPage
{
    // The tab is chosen by position, so inserting or moving a page before it changes what these
    // tests look at.
    TAboutPage()
    {
        Window.show();
        Window.findChild<QTabWidget*>(u"pcMain"_s)->setCurrentIndex(2);
    }

    QLabel* Label(const QString& Name) { return Window.findChild<QLabel*>(Name); }
    QPushButton* HelpButton() { return Window.findChild<QPushButton*>(u"btnHelp"_s); }
    // Returns a list rather than one pointer so that a test can notice a second help window. A
    // closed window still counts while it exists as a child of the main window.
    QList<THelpWindow*> HelpWindows() { return Window.findChildren<THelpWindow*>(u"HelpWindow"_s); }

    TfrmMain Window;
};

// Whether the label draws any of its text in a colour close to Colour.
bool DrawsTextIn(QLabel* Label, const QColor& Colour)
{
    const QImage Image = Label->grab().toImage();
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X) {
            const QColor Pixel = Image.pixelColor(X, Y);
            // Glyph edges blend into the background, so one pixel within 60 per channel is enough.
            // For blue (0, 0, 255), a pixel (40, 40, 255) matches, while white (255, 255, 255) and
            // red (255, 0, 0) do not.
            if (std::abs(Pixel.red() - Colour.red()) < 60 &&
                std::abs(Pixel.green() - Colour.green()) < 60 &&
                std::abs(Pixel.blue() - Colour.blue()) < 60)
                return true;
        }
    return false;
}

bool NoMessageBoxShown()
{
    const QWidgetList All = QApplication::topLevelWidgets();
    // The first condition rules out a modal dialog of whatever class, the second a visible message
    // box that is not modal.
    return !QApplication::activeModalWidget() && std::none_of(All.begin(), All.end(), [](QWidget* W) {
        return qobject_cast<QMessageBox*>(W) && W->isVisible();
    });
}

} // namespace

// Qt Test runs private slots as tests. OpenUrl is a public slot because it must be callable by
// name without being run as one.
class TestAboutPage : public QObject
{
    Q_OBJECT

public slots:
    // Receives what the program asks the desktop to open.
    void OpenUrl(const QUrl& Url) { FOpened << Url; }

private slots:
    void initTestCase();
    void cleanup();
    void showsHeadingAndAddressWhole();
    void addressTurnsRedWithHandWhileHovered();
    void clickOrPressOpensTheAddress();
    void helpButtonShowsTheContentsOfTheHelpFile();
    void missingHelpFileIsShownInTheHelpWindow();

private:
    QList<QUrl> FOpened;
};

void TestAboutPage::initTestCase()
{
    // A failure here keeps the test functions from running, so a help file that was not built is
    // reported once, by its path.
    QVERIFY2(QFile::exists(BuiltHelpFile), qPrintable(BuiltHelpFile));
}

void TestAboutPage::cleanup()
{
    // The hook set by a test may hold references to that test's locals, which are gone by now.
    SetMessageDlgHook({});
    QDesktopServices::unsetUrlHandler(QUrl(HomePage).scheme());
    // One test object serves all the functions, so addresses left here would add to the next
    // test's counts.
    FOpened.clear();
}

void TestAboutPage::showsHeadingAndAddressWhole()
{
    TAboutPage Page;
    QCOMPARE(Page.Label(u"lblProduct"_s)->text(), u"Parvane v1.0.0"_s);
    QCOMPARE(Page.Label(u"lblUrl"_s)->text(), HomePage);
    // Both labels take the size of their text, so nothing of it is cut off.
    for (QLabel* Label : {Page.Label(u"lblProduct"_s), Page.Label(u"lblUrl"_s)}) {
        QCOMPARE(Label->size(), Label->sizeHint());
        // geometry() is in the parent's coordinates, hence the comparison with the parent's own
        // rectangle.
        QVERIFY2(Label->parentWidget()->rect().contains(Label->geometry()),
                 qPrintable(Label->objectName()));
    }
}

void TestAboutPage::addressTurnsRedWithHandWhileHovered()
{
    TAboutPage Page;
    QLabel* Url = Page.Label(u"lblUrl"_s);
    // A failed check returns from the lambda only; the failure is recorded and the test goes on to
    // its next step.
    auto Check = [Url](const QColor& Colour, Qt::CursorShape Shape) {
        QCOMPARE(Url->palette().color(QPalette::WindowText), Colour);
        QVERIFY(DrawsTextIn(Url, Colour));
        QCOMPARE(Url->cursor().shape(), Shape);
    };
    Check(Qt::blue, Qt::ArrowCursor);

    QVERIFY(QTest::qWaitForWindowExposed(&Page.Window));
    // A point 60 pixels below the Help button, used as a place away from the link. It is in the
    // coordinates of the button's parent, so it fits the moves below as long as the label has the
    // same parent.
    const QPoint Outside = Page.HelpButton()->geometry().bottomLeft() + QPoint(0, 60);
    QTest::mouseMove(Url->parentWidget(), Outside);
    // The second round shows that leaving restores the state fully enough for hovering to work
    // again.
    for (int Round = 0; Round < 2; ++Round) {
        QTest::mouseMove(Url, Url->rect().center());
        Check(Qt::red, Qt::PointingHandCursor);
        QVERIFY(!DrawsTextIn(Url, Qt::blue));

        QTest::mouseMove(Url->parentWidget(), Outside);
        Check(Qt::blue, Qt::ArrowCursor);
        // The shape alone cannot tell an unset cursor from an arrow set explicitly; this attribute
        // can.
        QVERIFY(!Url->testAttribute(Qt::WA_SetCursor)); // the default cursor, not a copy of it
        QVERIFY(!DrawsTextIn(Url, Qt::red));
    }
    // The window may go while the mouse is over the address.
    QTest::mouseMove(Url, Url->rect().center());
}

void TestAboutPage::clickOrPressOpensTheAddress()
{
    // The handler is registered for the address's scheme and called by the slot's name, so the
    // string must match OpenUrl.
    QDesktopServices::setUrlHandler(QUrl(HomePage).scheme(), this, "OpenUrl");
    TAboutPage Page;
    QTest::mouseClick(Page.Label(u"lblUrl"_s), Qt::LeftButton);
    QCOMPARE(FOpened, QList<QUrl>({QUrl(HomePage)}));
    QTest::mouseClick(Page.Label(u"lblUrl"_s), Qt::RightButton);
    QCOMPARE(FOpened.size(), 1);
    // A screen reader's Press on the link opens it too, once its call has returned.
    QAccessibleInterface* Link = QAccessible::queryAccessibleInterface(Page.Label(u"lblUrl"_s));
    QCOMPARE(Link->role(), QAccessible::Link);
    Link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Still 1 straight after the action: the opening waits for the event loop, which the next line
    // runs until the count is 2.
    QCOMPARE(FOpened.size(), 1);
    QTRY_COMPARE(FOpened.size(), 2);
}

void TestAboutPage::helpButtonShowsTheContentsOfTheHelpFile()
{
    TAboutPage Page;
    // At start-up the window looks for the help file beside the program.
    QCOMPARE(Page.Window.HelpFile(), HelpFilePath());
    // Replaces the start-up path, so the comparison above has to come first.
    Page.Window.SetHelpFile(BuiltHelpFile);
    QVERIFY(!Page.HelpButton()->icon().isNull());

    // The second pass presses again after the window was closed, and must find exactly one help
    // window, visible and filled.
    for (int Press = 0; Press < 2; ++Press) {
        QTest::mouseClick(Page.HelpButton(), Qt::LeftButton);
        QCOMPARE(Page.HelpWindows().size(), 1);
        THelpWindow* Help = Page.HelpWindows().constFirst();
        QVERIFY(Help->isVisible());
        // It is a child of the main window, yet must be a top-level window of its own.
        QVERIFY(Help->isWindow());
        auto* Contents = Help->findChild<QTreeWidget*>(u"tvContents"_s);
        QCOMPARE(Contents->topLevelItemCount(), 1);
        QTreeWidgetItem* Top = Contents->topLevelItem(0);
        QCOMPARE(Top->text(0), u"Parvane"_s);
        QStringList Chapters;
        for (int I = 0; I < Top->childCount(); ++I)
            Chapters << Top->child(I)->text(0);
        QCOMPARE(Chapters, QStringList({u"Splitting a file"_s, u"Joining pieces"_s, u"Checking pieces"_s,
                                        u"Recovery data"_s, u"Messages and what to do"_s}));
        QVERIFY(Help->findChild<QTextBrowser*>(u"tbTopic"_s)
                    ->toPlainText()
                    .contains(u"Parvane cuts one file"_s));
        // Closed by the user, it comes back on the next press.
        Help->close();
    }
}

void TestAboutPage::missingHelpFileIsShownInTheHelpWindow()
{
    int Boxes = 0;
    SetMessageDlgHook([&Boxes](const QString&, QMessageBox::Icon, QMessageBox::StandardButtons) {
        ++Boxes;
        // Answering Ok at once keeps a box from waiting for a user; the count then reveals it.
        return int(QMessageBox::Ok);
    });
    QTemporaryDir Empty;
    // A name inside a fresh temporary directory, so the file certainly does not exist.
    const QString Missing = Empty.filePath(u"Parvane.chm"_s);
    TAboutPage Page;
    Page.Window.SetHelpFile(Missing);
    QTest::mouseClick(Page.HelpButton(), Qt::LeftButton);

    QCOMPARE(Page.HelpWindows().size(), 1);
    THelpWindow* Help = Page.HelpWindows().constFirst();
    QVERIFY(Help->isVisible());
    QCOMPARE(Help->findChild<QTreeWidget*>(u"tvContents"_s)->topLevelItemCount(), 0);
    const QString Text = Help->findChild<QTextBrowser*>(u"tbTopic"_s)->toPlainText();
    QVERIFY2(Text.contains(u"The help file cannot be found"_s), qPrintable(Text));
    QVERIFY2(Text.contains(QDir::toNativeSeparators(Missing)), qPrintable(Text));
    QCOMPARE(Boxes, 0);
    // The count covers boxes that go through the hook; this looks for one on screen that did not.
    QVERIFY(NoMessageBoxShown());
}

QTEST_MAIN(TestAboutPage)
#include "tst_AboutPage.moc"
