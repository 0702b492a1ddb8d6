// SPDX-License-Identifier: GPL-3.0-or-later
// A split or a join while it runs: the keyboard stays with it, nothing the user opens holds it
// up, its progress shows in the title, and afterwards the window tells how it ended.

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "StatusLine.h"
#include "Utils.h"
#include "WindowTest.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 MiB = 1'048'576;
constexpr qint64 Buffer = 524'288;
constexpr int CustomIndex = 9;
const QString Refusal = u"Cannot exit while operation is in progress"_s;

} // namespace

class tst_RunningOperation : public TWindowTest
{
    Q_OBJECT

public Q_SLOTS:
    // Stands for the desktop's handler of file URLs.
    void OpenUrl(const QUrl& Url) { OpenedUrls << Url; }

private Q_SLOTS:
    void keys_data();
    void keys();
    void nothingOpenedHoldsItUp_data();
    void nothingOpenedHoldsItUp();
    void closeRefusal();
    void outcome_data();
    void outcome();
    void titleShowsProgress();
    void wholeMessage_data();
    void wholeMessage();

private:
    // Readies Operation ("Split" or "Join") on 4 MiB and 1 byte in 1 MiB pieces, and returns
    // the page's start button; the split's pieces or the join's output go to ScratchDir().
    QPushButton* Ready(const QString& Operation);
    // What the operation wrote: the first piece, or the joined file.
    QString Written(const QString& Operation) const;
    // Where a cancelled operation keeps what it wrote.
    QString Kept(const QString& Operation) const;
    QString Focused() const;

    QList<QUrl> OpenedUrls; // what "Open folder" asked the desktop to open
};

QPushButton* tst_RunningOperation::Ready(const QString& Operation)
{
    if (Operation == u"Split"_s) {
        ChooseSplitFile(MakeFile(u"big.bin"_s, 4 * MiB + 1));
        Find<QComboBox>("cbSize")->setCurrentIndex(CustomIndex);
        auto* Edit = Find<QLineEdit>("edtCustomSize");
        Edit->clear();
        QTest::keyClicks(Edit, u"1"_s);
    } else {
        Find<QTabWidget>("pcMain")->setCurrentIndex(1);
        AddJoinFiles({MakeFile(u"a.bin"_s, 2 * MiB), MakeFile(u"b.bin"_s, 2 * MiB + 1, 1)});
        Find<QLineEdit>("edtOutputFile")->setText(u"joined"_s);
    }
    auto* Start = Window->findChild<QPushButton*>(u"btn"_s + Operation);
    Window->activateWindow();
    if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == Window.get(); }) ||
        !Start->isEnabled())
        return nullptr;
    return Start;
}

QString tst_RunningOperation::Written(const QString& Operation) const
{
    return ScratchPath(Operation == u"Split"_s ? u"big.bin.001"_s : u"joined"_s);
}

QString tst_RunningOperation::Kept(const QString& Operation) const
{
    return Written(Operation) + u".part"_s;
}

QString tst_RunningOperation::Focused() const
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

void tst_RunningOperation::keys_data()
{
    QTest::addColumn<QString>("Operation");
    // Where the focus is put first (nowhere: it stays where the start put it), and the keys
    // pressed, in order, where the focus is, before Escape.
    QTest::addColumn<QString>("FocusOn");
    QTest::addColumn<QList<int>>("Keys"); // QKeyCombination::toCombined()
    using Keys = QList<int>;
    const Keys None;
    Keys PageKeys;
    for (const QKeyCombination Key :
         {QKeyCombination(Qt::Key_Right), QKeyCombination(Qt::Key_Left), QKeyCombination(Qt::Key_End),
          QKeyCombination(Qt::Key_Home), Qt::CTRL | Qt::Key_Tab, Qt::CTRL | Qt::Key_PageDown,
          QKeyCombination(Qt::Key_Space)})
        PageKeys << Key.toCombined();
    const Keys Round(16, QKeyCombination(Qt::Key_Tab).toCombined());
    const Keys BackRound(16, (Qt::SHIFT | Qt::Key_Backtab).toCombined());
    const QString Tabs = u"qt_tabwidget_tabbar"_s;
    for (const QString& Operation : {u"Split"_s, u"Join"_s}) {
        const QByteArray Name = Operation.toUtf8();
        const QString Edit = Operation == u"Split"_s ? u"edtSplitFile"_s : u"edtOutputFile"_s;
        QTest::addRow("%s: Escape at once", Name.constData()) << Operation << QString() << None;
        QTest::addRow("%s: Tab round the page", Name.constData()) << Operation << QString() << Round;
        QTest::addRow("%s: Shift+Tab round the page", Name.constData())
            << Operation << QString() << BackRound;
        QTest::addRow("%s: page keys on the tabs", Name.constData()) << Operation << Tabs << PageKeys;
        QTest::addRow("%s: page keys on Cancel", Name.constData()) << Operation << QString() << PageKeys;
        QTest::addRow("%s: Escape in an edit", Name.constData()) << Operation << Edit << None;
    }
}

// While an operation runs, Cancel has the focus, Tab and Shift+Tab walk the controls that
// still work and come back to it, no key changes the page, and Escape cancels like Cancel.
void tst_RunningOperation::keys()
{
    QFETCH(QString, Operation);
    QFETCH(QString, FocusOn);
    QFETCH(QList<int>, Keys);
    QPushButton* Start = Ready(Operation);
    QVERIFY(Start);
    const QString Cancel = u"btnCancel"_s + Operation;
    auto* Pages = Find<QTabWidget>("pcMain");
    const int Page = Pages->currentIndex();

    QString FocusAtStart;
    QStringList Walked;
    QList<int> PagesSeen;
    DuringOperation([&] {
        FocusAtStart = Focused();
        if (!FocusOn.isEmpty())
            Window->findChild<QWidget*>(FocusOn)->setFocus(Qt::TabFocusReason);
        for (const int Combined : Keys) {
            const QKeyCombination Key = QKeyCombination::fromCombined(Combined);
            QTest::keyClick(QApplication::focusWidget(), Key.key(), Key.keyboardModifiers());
            Walked << Focused();
            PagesSeen << Pages->currentIndex();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QTest::mouseClick(Start, Qt::LeftButton);

    QCOMPARE(FocusAtStart, Cancel);
    QCOMPARE(PagesSeen, QList<int>(Keys.size(), Page));
    if (Keys.size() > 1 && Keys.constFirst() != int(Qt::Key_Right)) {
        // Round and back to Cancel, past the tabs, never on the disabled start button.
        QVERIFY2(Walked.contains(Cancel), qPrintable(Walked.join(u' ')));
        QVERIFY2(Walked.contains(u"qt_tabwidget_tabbar"_s), qPrintable(Walked.join(u' ')));
        QVERIFY(!Walked.contains(Start->objectName()));
    }
    QVERIFY(!QFileInfo::exists(Written(Operation)));
    QCOMPARE(QFileInfo(Kept(Operation)).size(), Buffer);
    QCOMPARE(MessageTexts(), QStringList());
    QVERIFY(Find<QLabel>("lblStatus")->text().startsWith(Operation + u" cancelled"_s));
    VerifyIdle(Operation);
    if (Keys.isEmpty() && FocusOn.isEmpty()) // from Cancel back to the start button
        QCOMPARE(Focused(), Start->objectName());
}

void tst_RunningOperation::nothingOpenedHoldsItUp_data()
{
    QTest::addColumn<QString>("Operation");
    QTest::addColumn<QString>("Control"); // pressed at the operation's first event
    QTest::addColumn<QString>("Opened");  // the class of what comes up
    QTest::newRow("Split: the file dialog") << u"Split"_s << u"btnSelectFile"_s << u"QFileDialog"_s;
    QTest::newRow("Split: the folder browser")
        << u"Split"_s << u"btnSelectSplitDir"_s << u"QFileDialog"_s;
    QTest::newRow("Join: the file dialog") << u"Join"_s << u"btnAdd"_s << u"QFileDialog"_s;
    QTest::newRow("Join: the folder browser") << u"Join"_s << u"btnSelectOuputDir"_s << u"QFileDialog"_s;
    QTest::newRow("Join: the question of Remove") << u"Join"_s << u"btnRemove"_s << u"QMessageBox"_s;
}

// A dialog or box opened while an operation runs comes up and the operation runs on to its end
// behind it; the dialog is there to be answered afterwards.
void tst_RunningOperation::nothingOpenedHoldsItUp()
{
    QFETCH(QString, Operation);
    QFETCH(QString, Control);
    QFETCH(QString, Opened);
    SetMessageDlgHook({});
    QPushButton* Start = Ready(Operation);
    QVERIFY(Start);

    // Were the press to wait for its dialog, this closes the dialog and says so.
    bool Pressing = false;
    bool Waited = false;
    QTimer Watch;
    Watch.callOnTimeout([&] {
        if (QWidget* Modal = QApplication::activeModalWidget(); Modal && Pressing) {
            Waited = true;
            Modal->close();
        }
    });
    QString Up;
    DuringOperation([&] {
        Watch.start(5);
        Pressing = true;
        QTest::mouseClick(Window->findChild<QPushButton*>(Control), Qt::LeftButton);
        Pressing = false;
        if (QWidget* Modal = QApplication::activeModalWidget())
            Up = QString::fromLatin1(Modal->metaObject()->className());
    });
    QTest::mouseClick(Start, Qt::LeftButton);

    QVERIFY(!Waited);
    QCOMPARE(Up, Opened);
    QCOMPARE(QFileInfo(Written(Operation)).size(), Operation == u"Split"_s ? MiB : 4 * MiB + 1);
    QVERIFY(Find<QLabel>("lblStatus")->text().startsWith(Operation + u" done"_s));
    QWidget* Modal = QApplication::activeModalWidget();
    QVERIFY(Modal && Modal->inherits(Opened.toLatin1().constData()));
    Modal->close();
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

// The refusal to close (Ctrl+Q, then the window's close button) comes up once, centred on the
// window, and the split goes on under it.
void tst_RunningOperation::closeRefusal()
{
    SetMessageDlgHook({});
    QPushButton* Start = Ready(u"Split"_s);
    QVERIFY(Start);
    QMessageBox* Box = nullptr;
    qint64 PiecesUnderBox = 0;
    connect(Find<QProgressBar>("pgsSplitTotal"), &QProgressBar::valueChanged, this, [&] {
        if (Box && Box->isVisible())
            ++PiecesUnderBox;
    });
    bool Closed = true;
    DuringOperation([&] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
        Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        Closed = !Window->isVisible() || Window->close(); // a second try brings no second box
    });
    QTest::mouseClick(Start, Qt::LeftButton);

    QVERIFY(!Closed);
    QVERIFY(Box);
    QCOMPARE(Box->text(), Refusal);
    QCOMPARE(Box->icon(), QMessageBox::Critical);
    QCOMPARE(PiecesUnderBox, 4); // every piece after the first began while the box was up
    QCOMPARE(QFileInfo(ScratchPath(u"big.bin.005"_s)).size(), 1);
    QCOMPARE(Window->findChildren<QMessageBox*>().size(), 1);
    const QPoint Offset = Box->frameGeometry().center() - Window->frameGeometry().center();
    QVERIFY2(Offset.manhattanLength() <= 2, qPrintable(u"%1,%2"_s.arg(Offset.x()).arg(Offset.y())));
    QTest::keyClick(Box, Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(Window->isVisible());
}

enum class TEnding { Done, Cancelled, Failed };
Q_DECLARE_METATYPE(TEnding)

// The pattern of the sentence that tells where an operation that stopped kept its output.
static QString KeptAs(const QString& Name)
{
    return u"The incomplete file was kept as '.*/"_s + Name + u"'\\."_s;
}

void tst_RunningOperation::outcome_data()
{
    QTest::addColumn<QString>("Operation");
    QTest::addColumn<TEnding>("Ending");
    QTest::addColumn<QString>("Status"); // a pattern of the whole text
    QTest::addColumn<QString>("Left");   // the file "Open folder" shows; empty: not offered
    QTest::newRow("split done") << u"Split"_s << TEnding::Done
                                << u"Split done: 5 pieces, 4.00 MB in \\d+\\.\\d s"_s
                                << u"big.bin.001"_s;
    QTest::newRow("split cancelled")
        << u"Split"_s << TEnding::Cancelled
        << u"Split cancelled: piece 1 of 5, 12% done\\. "_s + KeptAs(u"big\\.bin\\.001\\.part"_s)
        << u"big.bin.001.part"_s;
    QTest::newRow("split failed")
        << u"Split"_s << TEnding::Failed
        << u"Split failed: Cannot create file \".*big\\.bin\\.002\"\\. Is a directory"_s << QString();
    QTest::newRow("join done") << u"Join"_s << TEnding::Done
                               << u"Join done, not checked: the set has no checksum file, so no piece "
                                  u"was "
                                  u"checked\\. 2 files, 4\\.00 MB in \\d+\\.\\d s"_s
                               << u"joined"_s;
    QTest::newRow("join cancelled") << u"Join"_s << TEnding::Cancelled
                                    << u"Join cancelled: file 1 of 2, 12% done\\. "_s +
                                           KeptAs(u"joined\\.part"_s)
                                    << u"joined.part"_s;
    QTest::newRow("join failed") << u"Join"_s << TEnding::Failed
                                 << u"Join failed: Input file '.*b\\.bin' does not exist\\. "_s +
                                        KeptAs(u"joined\\.part"_s)
                                 << u"joined.part"_s;
}

// After an operation the page looks as it always does when idle, the title is the window's
// own again, and a line beside the tabs tells how the operation ended until the next starts.
void tst_RunningOperation::outcome()
{
    QFETCH(QString, Operation);
    QFETCH(TEnding, Ending);
    QFETCH(QString, Status);
    QFETCH(QString, Left);
    QPushButton* Start = Ready(Operation);
    QVERIFY(Start);
    auto* Line = Find<QLabel>("lblStatus");
    DuringOperation([&] {
        if (Ending == TEnding::Cancelled)
            QTest::mouseClick(Window->findChild<QPushButton*>(u"btnCancel"_s + Operation),
                              Qt::LeftButton);
        else if (Ending == TEnding::Failed && Operation == u"Split"_s)
            QVERIFY(QDir().mkdir(ScratchPath(u"big.bin.002"_s)));
        else if (Ending == TEnding::Failed)
            QVERIFY(QFile::remove(ScratchPath(u"b.bin"_s)));
    });
    // The title no longer shows the progress once the error box is up.
    QStringList TitlesAtBoxes;
    SetMessageDlgHook([&](const QString& Message, QMessageBox::Icon Kind, QMessageBox::StandardButtons) {
        Messages.append({Message, Kind});
        TitlesAtBoxes << Window->windowTitle();
        return int(QMessageBox::Ok);
    });
    QTest::mouseClick(Start, Qt::LeftButton);

    QVERIFY2(
        QRegularExpression(QRegularExpression::anchoredPattern(Status)).match(Line->text()).hasMatch(),
        qPrintable(Line->text()));
    QCOMPARE(TitlesAtBoxes, Ending == TEnding::Failed ? QStringList{u"Parvane"_s} : QStringList());
    // Each ending with its own mark, and a failure in the colour for errors.
    auto* Marked = Find<TStatusLine>("lblStatus");
    const QStyle::StandardPixmap Mark = Ending == TEnding::Done        ? QStyle::SP_MessageBoxInformation
                                        : Ending == TEnding::Cancelled ? QStyle::SP_MessageBoxWarning
                                                                       : QStyle::SP_MessageBoxCritical;
    QCOMPARE(Marked->ShownIcon().pixmap(16).toImage(),
             Marked->style()->standardIcon(Mark).pixmap(16).toImage());
    QCOMPARE(Marked->TextColour() != Marked->palette().color(QPalette::Link), Ending == TEnding::Failed);
    QCOMPARE(Messages.size(), Ending == TEnding::Failed ? 1 : 0);
    if (Ending == TEnding::Failed)
        QVERIFY(Line->text().endsWith(
            Messages.constFirst().Text.mid(QStringLiteral("Error: ").size()).replace(u'\n', u' ')));
    VerifyIdle(Operation);
    QCOMPARE(Window->windowTitle(), u"Parvane"_s);
    // The whole line fits beside the tabs, or shows its whole text as its tip.
    QVERIFY(Line->isVisible());
    QVERIFY(Window->rect().contains(QRect(Line->mapTo(Window.get(), QPoint()), Line->size())));

    // "Open folder" is offered where something was left on disk, whole inside the line, and
    // opens the folder that holds it. The test's bus has no file manager to select the file.
    auto* OpenFolder = Find<QToolButton>("btnOpenFolder");
    QCOMPARE(OpenFolder->isVisible(), !Left.isEmpty());
    if (!Left.isEmpty()) {
        QVERIFY(QFileInfo::exists(ScratchPath(Left)));
        QCOMPARE(OpenFolder->toolTip(), ScratchPath(Left));
        QVERIFY(Line->rect().contains(OpenFolder->geometry()));
        OpenedUrls.clear();
        QDesktopServices::setUrlHandler(u"file"_s, this, "OpenUrl");
        QTest::mouseClick(OpenFolder, Qt::LeftButton);
        QDesktopServices::unsetUrlHandler(u"file"_s);
        QCOMPARE(OpenedUrls,
                 QList<QUrl>{QUrl::fromLocalFile(QFileInfo(ScratchPath(Left)).absolutePath())});
    }

    // The next operation starts with a clean line.
    if (Ending == TEnding::Failed)
        return;
    QString LineDuringNext = u"unread"_s;
    // A join that was done made its output, which the next one would ask to replace.
    if (Operation == u"Join"_s && Ending == TEnding::Done)
        QVERIFY(QFile::remove(Written(Operation)));
    bool OfferDuringNext = true;
    DuringOperation([&] {
        LineDuringNext = Line->text();
        OfferDuringNext = OpenFolder->isVisible();
    });
    QTest::mouseClick(Start, Qt::LeftButton);
    QCOMPARE(LineDuringNext, QString());
    QVERIFY(!OfferDuringNext);
}

// The title shows the share done, and once it is known the speed and the time left.
void tst_RunningOperation::titleShowsProgress()
{
    QPushButton* Start = Ready(u"Split"_s);
    QVERIFY(Start);
    QStringList Titles;
    connect(Window.get(), &QWidget::windowTitleChanged, this,
            [&](const QString& Title) { Titles << Title; });
    QTest::mouseClick(Start, Qt::LeftButton);

    QVERIFY(Titles.size() >= 2);
    const QRegularExpression Progress(QRegularExpression::anchoredPattern(
        u"\\d{1,3}%( · [\\d,]+(\\.\\d)? (Bytes|KB|MB|GB)/s · (\\d+ s|\\d+ min \\d+ s|\\d+ h \\d+ min) left)? — Parvane"_s));
    for (const QString& Title : Titles.mid(0, Titles.size() - 1))
        QVERIFY2(Progress.match(Title).hasMatch(), qPrintable(Title));
    QVERIFY(Titles.constFirst().startsWith(u"0%"_s));
    QCOMPARE(Titles.constLast(), u"Parvane"_s);
}

void tst_RunningOperation::wholeMessage_data()
{
    QTest::addColumn<QString>("Message");
    QTest::addColumn<QMessageBox::Icon>("Kind");
    QTest::addColumn<QStringList>("Shown"); // parts that stay in sight
    const QString Deep = u"/home/someone/Downloads/archive of the family/holidays 2024/seaside/"_s;
    QTest::newRow("short, on one line")
        << u"Split done: 3 pieces, 2.78 MB in 0.4 s"_s << QMessageBox::Information
        << QStringList{u"Split done: 3 pieces, 2.78 MB in 0.4 s"_s};
    QTest::newRow("damaged piece")
        << u"Join failed: Piece '%1big.bin.002' is damaged: its checksum does not match "
           u"'%1big.bin.xxh128'. The incomplete file was kept as '%1big.bin.part'."_s.arg(Deep)
        << QMessageBox::Critical << QStringList{u"Join failed: Piece '"_s, u"big.bin.002' is damaged"_s};
    QTest::newRow("kept part of a long name")
        << u"Join failed: Input file '%1big.bin.005' does not exist. The incomplete file was kept "
           u"as '%1big.bin.006.part'."_s.arg(Deep)
        << QMessageBox::Critical
        << QStringList{u"Join failed: Input file '"_s, u"big.bin.005'"_s, u"big.bin.006.part'"_s};
    QTest::newRow("piece not created")
        << u"Split failed: Cannot create file \"%1holiday video.mkv.002\". File too large"_s.arg(Deep)
        << QMessageBox::Critical
        << QStringList{u"Split failed: Cannot create file \""_s, u"holiday video.mkv.002\"."_s,
                       u"File too large"_s};
}

// However long the message, the line beside the tabs shows its beginning, the names of the files
// in it and what happened to them, shortening the folders first; a click shows it whole.
void tst_RunningOperation::wholeMessage()
{
    QFETCH(QString, Message);
    QFETCH(QMessageBox::Icon, Kind);
    QFETCH(QStringList, Shown);
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    auto* Line = Find<TStatusLine>("lblStatus");
    QVERIFY(Line);
    Line->ShowMessage(Message, Kind);
    QCOMPARE(Line->text(), Message);

    const QStringList Lines = Line->ShownLines();
    const QString Seen = Lines.join(u' ');
    for (const QString& Part : Shown)
        QVERIFY2(Seen.contains(Part), qPrintable(Seen));
    QVERIFY2(Seen.startsWith(Shown.constFirst()), qPrintable(Seen));
    const QFontMetrics Metrics(Line->font());
    QVERIFY(Lines.size() * Metrics.lineSpacing() <= Line->contentsRect().height() || Lines.size() == 1);
    for (const QString& Text : Lines)
        QVERIFY2(Metrics.horizontalAdvance(Text) <= Line->contentsRect().width(), qPrintable(Text));
    QVERIFY(Window->rect().contains(QRect(Line->mapTo(Window.get(), QPoint()), Line->size())));
    QCOMPARE(Window->size(), QSize(537, 282));

    QTest::mouseClick(Line, Qt::LeftButton);
    QCOMPARE(MessageTexts(), QStringList{Message});
    QCOMPARE(Messages.constFirst().Kind, Kind);
}

QTEST_MAIN(tst_RunningOperation)
#include "tst_RunningOperation.moc"
