// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <limits>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "Utils.h"

namespace {

// What a real message box showed, recorded while it was up.
struct TShownBox
{
    // Goes null by itself once the box is destroyed, which is how the test learns that the dialog
    // call left no box behind. The other fields are copies for the same reason: they must stay
    // readable after the box is gone.
    QPointer<QMessageBox> Box;
    QString Title;
    QString Text;
    QString InformativeText;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    // Sorted after collection, so a comparison does not depend on the order in which the platform
    // lays out its buttons.
    QStringList Captions;
    Qt::WindowModality Modality = Qt::NonModal;
    // Includes the title bar and borders, in screen coordinates, so it can be compared with the
    // frame of the main window.
    QRect Frame;
    // Counts every modal widget that was met, even one that is not a message box. The timer stops
    // at the first, so one call of AnswerNextModal adds at most 1.
    int Seen = 0;
};

// Sees the next modal widget, records it and answers it with Action: a button's caption to click,
// "Escape" to press that key, or "Close" to close the box as its title bar button would.
void AnswerNextModal(QObject* Context, TShownBox& Shown, const QString& Action)
{
    // The dialog call blocks its caller in an event loop of its own, so the answer has to come
    // from a timer that was started beforehand and fires inside that loop. Shown is held by
    // reference and must live until the timer has done its work; Action is copied.
    auto* Poll = new QTimer(Context);
    Poll->setInterval(10);
    QObject::connect(Poll, &QTimer::timeout, Context, [Poll, &Shown, Action] {
        QWidget* Modal = QApplication::activeModalWidget();
        // A widget can be modal before it is on screen. Waiting for the next tick ensures that the
        // recorded frame is that of a shown box.
        if (!Modal || !Modal->isVisible())
            return;
        // Stopped before the answer, so that events handled while the box closes cannot start a
        // second round. The timer is deleted later because this lambda belongs to its connection
        // and is still running.
        Poll->stop();
        Poll->deleteLater();
        ++Shown.Seen;
        auto* Box = qobject_cast<QMessageBox*>(Modal);
        // Some other modal widget is closed as well, or the blocked call would not return. The
        // fields then keep their defaults, apart from Seen.
        if (!Box) {
            Modal->close();
            return;
        }
        Shown.Box = Box;
        Shown.Title = Box->windowTitle();
        Shown.Text = Box->text();
        Shown.InformativeText = Box->informativeText();
        Shown.Icon = Box->icon();
        Shown.Modality = Box->windowModality();
        Shown.Frame = Box->frameGeometry();
        QAbstractButton* Target = nullptr;
        const QList<QAbstractButton*> Buttons = Box->buttons();
        // The whole caption has to match, including the mnemonic mark: "&Yes" finds the button,
        // "Yes" does not. The loop runs to the end even after a match, because every caption is
        // recorded.
        for (QAbstractButton* Button : Buttons) {
            Shown.Captions.append(Button->text());
            if (Button->text() == Action)
                Target = Button;
        }
        Shown.Captions.sort();
        // An action that is neither a caption found here nor "Escape" ends in close(), so a
        // misspelt caption makes a comparison fail instead of leaving the test hanging.
        if (Target)
            Target->click();
        else if (Action == QLatin1String("Escape"))
            QTest::keyClick(Box, Qt::Key_Escape);
        else
            Box->close();
    });
    Poll->start();
}

// Reads the literal as UTF-8. On Windows "/out/a.avi" becomes "\out\a.avi"; elsewhere it stays as
// it is, so one row serves all platforms.
QString Native(const char* Path)
{
    return QDir::toNativeSeparators(QString::fromUtf8(Path));
}

} // namespace

// Qt Test runs the private slots by name: a slot ending in _data fills a table, and the slot
// without that ending runs once for each row, fetching the columns by name. A column's name and
// type must therefore agree in both. The rows share process-wide state, the default locale and the
// message hook, which cleanup() resets.
class TUtilsTest : public QObject
{
    Q_OBJECT

private slots:
    // A name known to Qt Test, which calls it after each row, also after one that failed. It must
    // keep this name.
    void cleanup();

    void FormatByteSizeTexts_data();
    void FormatByteSizeTexts();
    void FileSizeMBTexts_data();
    void FileSizeMBTexts();
    void JoinPathTexts_data();
    void JoinPathTexts();
    void ListItemCaptionsInDisplayOrder_data();
    void ListItemCaptionsInDisplayOrder();
    void HookAnswersInsteadOfTheBox_data();
    void HookAnswersInsteadOfTheBox();
    void RealBoxIsShownCentredAndAnswered_data();
    void RealBoxIsShownCentredAndAnswered();
};

void TUtilsTest::cleanup()
{
    // HookAnswersInsteadOfTheBox installs a hook that refers to its own local variables, and the
    // tests with real boxes need no hook at all.
    SetMessageDlgHook({});
    QLocale::setDefault(QLocale::c());
}

void TUtilsTest::FormatByteSizeTexts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("expected");

    // Turns plain literals into the column types, in the order the columns were added. The
    // expected text is read as UTF-8.
    const auto Row = [](const char* Name, const char* Locale, qint64 Size, const char* Text) {
        QTest::newRow(Name) << QString::fromLatin1(Locale) << Size << QString::fromUtf8(Text);
    };
    Row("zero", "C", 0, "0 Bytes");
    Row("negative", "C", -1, "-1 Bytes");
    // This row and the next fix the limit: a unit is left only above 1,024 of it. 1,024 stays in
    // bytes, while 1,025 / 1,024 = 1.00098 shows as 1.00 KB.
    Row("1024 is still bytes", "C", 1'024, "1024 Bytes");
    Row("first KB value", "C", 1'025, "1.00 KB (1,025 bytes)");
    // 1,152 / 1,024 is exactly 1.125, a true tie at two decimals. It has to go up to 1.13;
    // rounding to even would give 1.12.
    Row("half up", "C", 1'152, "1.13 KB (1,152 bytes)");
    Row("half a MiB", "C", 524'288, "512.00 KB (524,288 bytes)");
    // 1,048,571 / 1,024 = 1,023.995, which rounds to 1,024.00. The unit follows from the size and
    // not from the rounded number, so it stays KB.
    Row("rounds up into the next thousand", "C", 1'048'571, "1,024.00 KB (1,048,571 bytes)");
    Row("one MiB is still KB", "C", 1'048'576, "1,024.00 KB (1,048,576 bytes)");
    Row("floppy", "C", 1'457'664, "1.39 MB (1,457,664 bytes)");
    Row("one GiB is still MB", "C", 1'073'741'824, "1,024.00 MB (1,073,741,824 bytes)");
    Row("DVD", "C", 4'700'000'000, "4.38 GB (4,700,000,000 bytes)");
    // 2^63 - 1 bytes divided by 2^30 is just under 2^33 and rounds up to it. GB is the last unit,
    // so the number grows instead, while the byte count must keep all its 19 digits.
    Row("largest", "C", std::numeric_limits<qint64>::max(),
        "8,589,934,592.00 GB (9,223,372,036,854,775,807 bytes)");
    Row("largest less one GiB", "C", std::numeric_limits<qint64>::max() - 1'073'741'824,
        "8,589,934,591.00 GB (9,223,372,035,781,033,983 bytes)");
    Row("English floppy", "en_US", 1'457'664, "1.39 MB (1,457,664 bytes)");
    // 1,325,598,706,975 / 2^30 = 1,234.56. The German locale swaps the two marks, in both numbers;
    // the word "bytes" does not change with the locale.
    Row("German", "de_DE", 1'325'598'706'975, "1.234,56 GB (1.325.598.706.975 bytes)");
}

void TUtilsTest::FormatByteSizeTexts()
{
    QFETCH(QString, locale);
    QFETCH(qint64, size);
    QFETCH(QString, expected);
    // FormatByteSize is given only the size, so the default locale is the way to choose the marks
    // it writes.
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(FormatByteSize(size), expected);
}

void TUtilsTest::FileSizeMBTexts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size"); // -1: nothing of that name, -2: a directory
    QTest::addColumn<QString>("expected");

    const auto Row = [](const char* Name, const char* Locale, const char* File, qint64 Size,
                        const char* Text) {
        QTest::newRow(Name) << QString::fromLatin1(Locale) << QString::fromUtf8(File) << Size
                            << QString::fromUtf8(Text);
    };
    Row("empty file", "C", "empty.bin", 0, "0.0 MB");
    // 1,024 / 1,048,576 is about 0.001, so a small file that is not empty reads the same as an
    // empty one.
    Row("one KiB", "C", "kib.bin", 1'024, "0.0 MB");
    Row("fifteen MiB", "C", "fifteen.bin", 15'728'640, "15.0 MB");
    Row("half up", "C", "half.bin", 104'858, "0.1 MB");
    // 5,000,000,000 / 1,048,576 = 4,768.37, shown with one decimal as 4,768.4. The size is also
    // beyond 32 bits.
    Row("thousands", "C", "large.bin", 5'000'000'000, "4,768.4 MB");
    Row("German thousands", "de_DE", "large.bin", 5'000'000'000, "4.768,4 MB");
    Row("non-ASCII name", "C", "фильм ü 映画.bin", 1'572'864, "1.5 MB");
    // Only a path with nothing behind it gives "Unknown"; the directory in the next row still gets
    // a size text.
    Row("missing", "C", "missing.bin", -1, "Unknown");
    Row("directory", "C", "folder", -2, "0.0 MB");
}

void TUtilsTest::FileSizeMBTexts()
{
    QFETCH(QString, locale);
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(QString, expected);

    // Each row has a fresh directory, removed with its contents at the end of the function, so two
    // rows can both use "large.bin".
    QTemporaryDir Dir;
    QVERIFY(Dir.isValid());
    const QString Path = Dir.filePath(name);
    // A size of -1 matches neither branch, so nothing is created and the path stays missing. In
    // the other branch File closes at the end of its block, before the size is asked for.
    if (size == -2) {
        QVERIFY(QDir(Dir.path()).mkdir(name));
    } else if (size >= 0) {
        QFile File(Path);
        QVERIFY(File.open(QIODevice::WriteOnly));
        QVERIFY(File.resize(size)); // sparse: no real disk space for the large ones
    }
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(FileSizeMBText(QDir::toNativeSeparators(Path)), expected);
}

void TUtilsTest::JoinPathTexts_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("expected");

    QTest::newRow("separator appended") << u"a.avi"_qs << Native("/out") << Native("/out/a.avi");
    QTest::newRow("separator kept") << u"a.avi"_qs << Native("/out/") << Native("/out/a.avi");
    // An empty file name still leaves the separator at the end, and in the next row an empty
    // directory still puts one in front: "a.avi" becomes "/a.avi", not a relative name.
    QTest::newRow("no file name") << QString() << Native("/out") << Native("/out/");
    QTest::newRow("no directory") << u"a.avi"_qs << QString() << Native("/a.avi");
    QTest::newRow("non-ASCII") << u"映画.mkv"_qs << Native("/données/фильм")
                               << Native("/données/фильм/映画.mkv");
#ifdef Q_OS_WIN
    // On Windows a trailing forward slash counts as a separator too: no backslash is added after
    // it, and the slashes already there are not converted.
    QTest::newRow("slash kept") << u"a.avi"_qs << u"C:/out/"_qs << u"C:/out/a.avi"_qs;
    QTest::newRow("drive") << u"a.avi"_qs << u"C:\\out"_qs << u"C:\\out\\a.avi"_qs;
#endif
}

void TUtilsTest::JoinPathTexts()
{
    QFETCH(QString, fileName);
    QFETCH(QString, dir);
    QFETCH(QString, expected);
    QCOMPARE(JoinPath(fileName, dir), expected);
}

void TUtilsTest::ListItemCaptionsInDisplayOrder_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty") << QStringList() << false << QStringList();
    // "b.001" comes before "a.002" and occurs twice, so a result that was sorted or stripped of
    // duplicates would not match.
    QTest::newRow("order added, duplicates kept")
        << QStringList{u"/dl/b.001"_qs, u"/dl/a.002"_qs, u"/dl/b.001"_qs} << false
        << QStringList{u"/dl/b.001"_qs, u"/dl/a.002"_qs, u"/dl/b.001"_qs};
    QTest::newRow("sorted view") << QStringList{u"/dl/c"_qs, u"/dl/a"_qs, u"/dl/b"_qs} << true
                                 << QStringList{u"/dl/a"_qs, u"/dl/b"_qs, u"/dl/c"_qs};
}

void TUtilsTest::ListItemCaptionsInDisplayOrder()
{
    QFETCH(QStringList, added);
    QFETCH(bool, sorted);
    QFETCH(QStringList, expected);

    QTreeWidget View;
    View.setColumnCount(2);
    // Constructing an item with the view as its parent appends it and hands it over to the view,
    // which deletes it.
    for (const QString& Caption : added)
        new QTreeWidgetItem(&View, QStringList{Caption, u"1.0 MB"_qs}); // size column not copied
    if (sorted)
        View.sortItems(0, Qt::AscendingOrder);
    QCOMPARE(ListItemCaptions(&View), expected);
}

void TUtilsTest::HookAnswersInsteadOfTheBox_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("confirmed");

    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("no") << int(QMessageBox::No) << false;
    // NoButton stands for a box that went away without a choice. ConfirmDlg must treat it like No:
    // only Yes confirms.
    QTest::newRow("closed") << int(QMessageBox::NoButton) << false;
}

void TUtilsTest::HookAnswersInsteadOfTheBox()
{
    QFETCH(int, answer);
    QFETCH(bool, confirmed);

    QStringList Messages;
    QList<QMessageBox::Icon> Kinds;
    QList<QMessageBox::StandardButtons> ButtonSets;
    // Records each request and gives the row's answer in place of a user. It captures the lists by
    // reference, so it is of use only while this function runs.
    SetMessageDlgHook(
        [&](const QString& Message, QMessageBox::Icon Kind, QMessageBox::StandardButtons Buttons) {
            Messages.append(Message);
            Kinds.append(Kind);
            ButtonSets.append(Buttons);
            return answer;
        });

    QCOMPARE(ConfirmDlg(u"Are you sure you want to remove all items?"_qs), confirmed);
    // The answer has to come back unchanged, even Yes or NoButton, though the only button offered
    // is OK.
    QCOMPARE(CenteredMessageDlg(u"Error: disk full"_qs, QMessageBox::Critical, QMessageBox::Ok), answer);

    QCOMPARE(Messages,
             (QStringList{u"Are you sure you want to remove all items?"_qs, u"Error: disk full"_qs}));
    // ConfirmDlg is given only a text, so the first entry here and in the next check shows what it
    // adds itself: the Question icon with Yes and No.
    QCOMPARE(Kinds, (QList<QMessageBox::Icon>{QMessageBox::Question, QMessageBox::Critical}));
    QCOMPARE(ButtonSets,
             (QList<QMessageBox::StandardButtons>{QMessageBox::Yes | QMessageBox::No, QMessageBox::Ok}));
    QVERIFY(!QApplication::activeModalWidget());
}

void TUtilsTest::RealBoxIsShownCentredAndAnswered_data()
{
    QTest::addColumn<QRect>("window"); // null: the program shows no window
    QTest::addColumn<bool>("active");  // false: the program is in the background
    QTest::addColumn<bool>("confirm"); // through ConfirmDlg, else CenteredMessageDlg
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("expected");

    const QRect Main(100, 100, 545, 310);
    const QStringList Ok{u"OK"_qs};
    // In the sorted order of TShownBox::Captions, with the mnemonic marks that the buttons carry.
    const QStringList YesNo{u"&No"_qs, u"&Yes"_qs};
    const int OkButton = QMessageBox::Ok;
    const int YesNoButtons = int(QMessageBox::Yes | QMessageBox::No);

    QTest::newRow("warning") << Main << true << false << int(QMessageBox::Warning) << OkButton
                             << u"Output directory '/nowhere' does not exist"_qs << u"OK"_qs
                             << u"Warning"_qs << Ok << OkButton;
    // The angle brackets and the ampersand must come back from the box as they were passed in.
    // Escape on a box with a single button counts as that button, hence the expected OK.
    QTest::newRow("error with markup characters")
        << Main << true << false << int(QMessageBox::Critical) << OkButton
        << u"Error: Cannot open file \"/tmp/<b>a&b</b>\". Permission denied"_qs << u"Escape"_qs
        << u"Error"_qs << Ok << OkButton;
    QTest::newRow("information") << Main << true << false << int(QMessageBox::Information) << OkButton
                                 << u"Done"_qs << u"OK"_qs << u"Information"_qs << Ok << OkButton;
    QTest::newRow("confirm yes") << Main << true << true << int(QMessageBox::Question) << YesNoButtons
                                 << u"Are you sure you want to remove the selected item(s)?"_qs
                                 << u"&Yes"_qs << u"Confirm"_qs << YesNo << int(QMessageBox::Yes);
    QTest::newRow("confirm no") << Main << true << true << int(QMessageBox::Question) << YesNoButtons
                                << u"Remove?"_qs << u"&No"_qs << u"Confirm"_qs << YesNo
                                << int(QMessageBox::No);
    // Neither Escape here nor closing the box in the next row may confirm anything; both have to
    // end as No.
    QTest::newRow("confirm escape") << Main << true << true << int(QMessageBox::Question) << YesNoButtons
                                    << u"Remove?"_qs << u"Escape"_qs << u"Confirm"_qs << YesNo
                                    << int(QMessageBox::No);
    QTest::newRow("confirm closed") << Main << true << true << int(QMessageBox::Question) << YesNoButtons
                                    << u"Remove?"_qs << u"Close"_qs << u"Confirm"_qs << YesNo
                                    << int(QMessageBox::No);
    // Of the 545 by 310 window only the right 145 and the lower 110 pixels have positive
    // coordinates. Centring on it would push the box off a screen that starts at 0,0, so the test
    // asks only that the box is wholly visible.
    QTest::newRow("window partly off screen")
        << QRect(-400, -200, 545, 310) << true << false << int(QMessageBox::Critical) << OkButton
        << u"Cannot exit while operation is in progress"_qs << u"OK"_qs << u"Error"_qs << Ok << OkButton;
    QTest::newRow("program in the background")
        << Main << false << false << int(QMessageBox::Critical) << OkButton
        << u"Error: Cannot write to file \"/media/stick/a.bin.003\". No space left on device"_qs
        << u"OK"_qs << u"Error"_qs << Ok << OkButton;
    QTest::newRow("no window") << QRect() << false << false << int(QMessageBox::Critical) << OkButton
                               << u"Cannot exit while operation is in progress"_qs << u"OK"_qs
                               << u"Error"_qs << Ok << OkButton;
}

void TUtilsTest::RealBoxIsShownCentredAndAnswered()
{
    QFETCH(QRect, window);
    QFETCH(bool, active);
    QFETCH(bool, confirm);
    QFETCH(int, kind);
    QFETCH(int, buttons);
    QFETCH(QString, message);
    QFETCH(QString, action);
    QFETCH(QString, title);
    QFETCH(QStringList, captions);
    QFETCH(int, expected);

    QWidget Window;
    // For a null rectangle Window is never shown, so the program has no visible window when the
    // box comes up.
    if (!window.isNull()) {
        Window.setWindowTitle(u"Parvane"_qs);
        Window.move(window.topLeft());
        Window.resize(window.size());
        if (active) {
            Window.show();
            Window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&Window));
        } else {
            // Another window takes the activation and then goes, as when the user switches away.
            Window.show();
            QWidget Other;
            Other.show();
            Other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&Other));
            Other.hide();
            // The window system reports the loss of activation with a delay, so the check is
            // repeated until it holds or times out.
            QTRY_VERIFY(!QApplication::activeWindow());
        }
    }

    TShownBox Shown;
    // Has to come before the dialog call below, which does not return until the box has been
    // answered.
    AnswerNextModal(this, Shown, action);
    // ConfirmDlg returns a bool; turning it into Yes or No lets one expected column serve both
    // functions. On this path the row's kind is only compared afterwards and its buttons are not
    // used.
    const int Result = confirm ? (ConfirmDlg(message) ? int(QMessageBox::Yes) : int(QMessageBox::No))
                               : CenteredMessageDlg(message, QMessageBox::Icon(kind),
                                                    QMessageBox::StandardButtons(buttons));

    // Checked first, because the other fields mean nothing if no box was met.
    QCOMPARE(Shown.Seen, 1);
    QCOMPARE(Result, expected);
    QVERIFY2(!Shown.Box, "the box outlives the call");
    QCOMPARE(Shown.Title, title);
    QCOMPARE(Shown.Text, message);
    QCOMPARE(Shown.InformativeText, QString());
    QCOMPARE(int(Shown.Icon), kind);
    QCOMPARE(Shown.Captions, captions);
    QCOMPARE(Shown.Modality, Qt::ApplicationModal);

    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Exact centring is expected only when the whole window fits in the available area, which
    // leaves out panels and task bars.
    if (!window.isNull() && Screen.contains(window)) {
        const QRect Outer = Window.frameGeometry();
        // Each half is rounded down separately. With an outer frame at 100,100 of 545 by 310 and a
        // box of 200 by 100, left is 100 + 272 - 100 = 272 and top is 100 + 155 - 50 = 205.
        const QPoint Centred(Outer.left() + Outer.width() / 2 - Shown.Frame.width() / 2,
                             Outer.top() + Outer.height() / 2 - Shown.Frame.height() / 2);
        QCOMPARE(Shown.Frame.topLeft(), Centred);
    } else {
        QVERIFY2(Screen.contains(Shown.Frame), "the box is not wholly on the screen");
    }
}

// Supplies main() with a QApplication, which the widgets in these tests need.
QTEST_MAIN(TUtilsTest)
#include "tst_Utils.moc"
