// SPDX-License-Identifier: GPL-3.0-or-later
// The keys a desktop user expects of the window when no operation runs.

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "WindowTest.h"

using namespace Qt::Literals::StringLiterals;

class tst_Keys : public TWindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void enterPressesButton_data();
    void enterPressesButton();
    void help_data();
    void help();
    void ctrlQCloses();

private:
    bool Activate(QWidget* Target) const;
};

bool tst_Keys::Activate(QWidget* Target) const
{
    Target->activateWindow();
    return QTest::qWaitFor([Target] { return QApplication::activeWindow() == Target; });
}

void tst_Keys::enterPressesButton_data()
{
    QTest::addColumn<int>("Key");
    QTest::addColumn<Qt::KeyboardModifiers>("Modifiers");
    QTest::addColumn<bool>("Pressed");
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << false;
}

// A focused push button is pressed by Enter as by Space: here "..." opens the folder browser.
void tst_Keys::enterPressesButton()
{
    QFETCH(int, Key);
    QFETCH(Qt::KeyboardModifiers, Modifiers);
    QFETCH(bool, Pressed);
    QVERIFY(Activate(Window.get()));
    auto* Button = Find<QPushButton>("btnSelectSplitDir");
    Button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(Button->hasFocus());
    TFileDialogAnswer Answer({});
    QTest::keyClick(Button, Qt::Key(Key), Modifiers);
    if (Pressed) {
        QTRY_VERIFY(Answer.Answered);
        QCOMPARE(Answer.Title, u"Select output directory..."_s);
    } else {
        QVERIFY(!QApplication::activeModalWidget());
    }
}

void tst_Keys::help_data()
{
    QTest::addColumn<int>("CloseKey");
    QTest::addColumn<Qt::KeyboardModifiers>("Modifiers");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers();
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << Qt::KeyboardModifiers(Qt::ControlModifier);
}

// F1 on any page opens the help at its contents, as the Help button does; Escape and Ctrl+W
// close it again, and F1 brings it back.
void tst_Keys::help()
{
    QFETCH(int, CloseKey);
    QFETCH(Qt::KeyboardModifiers, Modifiers);
    QVERIFY(Activate(Window.get()));
    for (int Round = 0; Round < 2; ++Round) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        auto* Help = Find<QWidget>("HelpWindow");
        QVERIFY(Help);
        QTRY_VERIFY(Help->isVisible());
        QCOMPARE(Find<QTabWidget>("pcMain")->currentIndex(), 0);
        QVERIFY(Activate(Help));
        QTest::keyClick(Help, Qt::Key(CloseKey), Modifiers);
        QTRY_VERIFY(!Help->isVisible());
        QVERIFY(Window->isVisible());
        QVERIFY(Activate(Window.get()));
    }
}

// Ctrl+Q closes the window; while an operation runs the close guard refuses it (see
// tst_RunningOperation).
void tst_Keys::ctrlQCloses()
{
    QVERIFY(Activate(Window.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!Window->isVisible());
    QCOMPARE(MessageTexts(), QStringList());
}

QTEST_MAIN(tst_Keys)
#include "tst_Keys.moc"
