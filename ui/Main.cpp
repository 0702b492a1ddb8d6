// SPDX-License-Identifier: GPL-3.0-or-later
#include "Main.h"

#include <exception>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocale>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>

#include "DesktopNotification.h"
#include "ElidedLabel.h"
#include "FileSplitter.h"
#include "HelpLocation.h"
#include "HelpWindow.h"
#include "Messages.h"
#include "Utils.h"
#include "ui_Main.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The smallest type size the window falls back to when the desktop's font is wide.
constexpr qreal MinimumPointSize = 6.0;
// Between the status line and the tabs, and the window's edge.
constexpr int StatusMargin = 6;

// Input on the tab bar that would change the page: every click, turn of the wheel and key,
// except the keys that move the focus on, so that the keyboard can leave the tab bar.
bool IsPageChangeInput(const QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    case QEvent::KeyPress: {
        const int Key = static_cast<const QKeyEvent*>(Event)->key();
        return Key != Qt::Key_Tab && Key != Qt::Key_Backtab;
    }
    default:
        return false;
    }
}

// The line that tells how the last operation ended: it takes the room beside the page tabs that
// it is given, whatever its text, and shortens a longer text (showing it whole as its tip).
class TStatusLine : public TElidedLabel
{
public:
    using TElidedLabel::TElidedLabel;
    QSize sizeHint() const override { return {minimumWidth(), TElidedLabel::sizeHint().height()}; }
};

// Enter and keypad Enter press the push button that has the focus, as Space does. (Qt does so
// only for the default buttons of dialogs.)
class TEnterPressesButton : public QObject
{
public:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::KeyPress)
            return false;
        const auto& Key = static_cast<const QKeyEvent&>(*Event);
        const bool Enter = Key.key() == Qt::Key_Return || Key.key() == Qt::Key_Enter;
        const bool Plain = (Key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        auto* Button = qobject_cast<QPushButton*>(Watched);
        if (!Enter || !Plain || !Button || !Button->isEnabled())
            return false;
        if (!Key.isAutoRepeat())
            Button->click();
        return true;
    }
};

} // namespace

TfrmMain::TfrmMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      FUi(std::make_unique<Ui::TfrmMain>())
{
    KeepNoSettings(); // before the file dialogs of the layout are made
    FUi->setupUi(this);
    FTitle = windowTitle();
    ChooseFont();
    // How the last operation ended, in the tab bar's free end, so that no page's layout changes;
    // in the window's regular type, not the tabs' bold.
    FStatus = new TStatusLine(FUi->pcMain);
    FStatus->setObjectName(u"lblStatus"_s);
    FStatus->setAccessibleName(u"Last Operation"_s);
    QFont Regular = font();
    Regular.setBold(false);
    FStatus->setFont(Regular);
    FStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FStatus->setContentsMargins(StatusMargin, 0, StatusMargin, 0);
    FStatus->setMinimumWidth(FUi->pcMain->width() - FUi->pcMain->tabBar()->sizeHint().width());
    FUi->pcMain->setCornerWidget(FStatus, Qt::TopRightCorner);
    connect(FUi->pcMain, &QTabWidget::currentChanged, this, &TfrmMain::pcMainCurrentChanged);
    FUi->pcMain->tabBar()->installEventFilter(this);
    SetUpSplitPage();
    SetUpJoinPage();
    SetUpAboutPage();
    SetUpKeys();
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // The children outlive this body and the fields; cut them off first so that nothing they
    // send while QWidget destroys them reaches a half-destroyed window.
    for (QObject* Child : findChildren<QObject*>()) {
        Child->disconnect(this);
        Child->removeEventFilter(this);
    }
}

void TfrmMain::SetUpKeys()
{
    // Escape stands for the running operation's Cancel button.
    FCancelKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    FCancelKey->setEnabled(false);
    connect(FCancelKey, &QShortcut::activated, this, [this] {
        if (FRunningView)
            FRunningView->Cancel->click();
    });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            &TfrmMain::btnHelpClick);
    // Closing by key passes the close guard like any other close.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this), &QShortcut::activated, this,
            &QWidget::close);
    FEnterKeys = std::make_unique<TEnterPressesButton>();
    // The pages' buttons; the file dialogs keep their own ways with Enter.
    for (QPushButton* Button : FUi->pcMain->findChildren<QPushButton*>())
        Button->installEventFilter(FEnterKeys.get());
}

// The layout's pixels were drawn for a narrow 8-point face. Keep the desktop's face and
// take the largest size, up to the desktop's own, at which every text fits its room.
void TfrmMain::ChooseFont()
{
    QFont Font = QApplication::font();
    qreal Size = Font.pointSizeF() > 0 ? Font.pointSizeF() : QFontInfo(Font).pointSizeF();
    for (;; Size -= 0.5) {
        Font.setPointSizeF(Size);
        setFont(Font);
        QFont Heading = FUi->lblProduct->font();
        Heading.setPointSizeF(2 * Size);
        FUi->lblProduct->setFont(Heading);
        if (Size - 0.5 < MinimumPointSize || TextsFit())
            break;
    }
}

// True when every caption on the pages fits its label and every item its drop-down list.
bool TfrmMain::TextsFit() const
{
    for (const QLabel* Label : FUi->pcMain->findChildren<QLabel*>()) {
        const QFontMetrics Metrics(Label->font());
        const QRect Room = Label->contentsRect();
        if (Metrics.height() > Room.height() ||
            Metrics.horizontalAdvance(Label->text()) > Room.width())
            return false;
    }
    for (const QComboBox* Combo : FUi->pcMain->findChildren<QComboBox*>()) {
        QStyleOptionComboBox Option;
        Option.initFrom(Combo);
        const QRect Field = Combo->style()->subControlRect(
            QStyle::CC_ComboBox, &Option, QStyle::SC_ComboBoxEditField, Combo);
        const QFontMetrics Metrics(Combo->font());
        for (int I = 0; I < Combo->count(); ++I)
            if (Metrics.horizontalAdvance(Combo->itemText(I)) > Field.width() ||
                Metrics.height() > Field.height())
                return false;
    }
    return true;
}

void TfrmMain::FormCreate()
{
    // 1. The About heading receives the version.
    FUi->lblProduct->setText(FUi->lblProduct->text().replace(u"%s"_s, QStringLiteral(PARVANE_VERSION)));
    FUi->lblProduct->adjustSize();
    // 2. The custom-size controls start disabled.
    DisableCustomSize();
    // 3. The Join list's second column takes the rest of the list's width.
    QTreeWidget* List = FUi->lvJoinFiles;
    List->setColumnWidth(1, List->width() - List->columnWidth(0) -
                                List->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, List) -
                                4);
    // 4. The help file, beside the program or where it is installed, for the help handler.
    SetHelpFile(HelpFilePath());
}

void TfrmMain::FormCloseQuery(bool& CanClose)
{
    CanClose = !(FSplitter && FSplitter->Busy);
    // The refusal comes up while the operation goes on, once however often the user tries.
    if (!CanClose && !FCloseRefusal)
        FCloseRefusal = OpenCenteredMessageDlg(u"Cannot exit while operation is in progress"_s,
                                               QMessageBox::Critical, QMessageBox::Ok, this);
}

void TfrmMain::closeEvent(QCloseEvent* Event)
{
    bool CanClose = true;
    FormCloseQuery(CanClose);
    Event->setAccepted(CanClose);
}

void TfrmMain::TabChanging(bool& AllowChange)
{
    if (FPagesLocked)
        AllowChange = false;
}

// The window's filter of the tab bar stops clicks, keys and the wheel while the pages are
// locked; this undoes whatever else changes the page then, such as a change made by the
// program.
void TfrmMain::pcMainCurrentChanged(int Index)
{
    if (Index == FPageShown)
        return;
    bool AllowChange = true;
    TabChanging(AllowChange);
    if (AllowChange) {
        FPageShown = Index;
        return;
    }
    const QSignalBlocker Blocker(FUi->pcMain);
    FUi->pcMain->setCurrentIndex(FPageShown);
}

bool TfrmMain::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FUi->pcMain->tabBar() && IsPageChangeInput(Event)) {
        bool AllowChange = true;
        TabChanging(AllowChange);
        return !AllowChange;
    }
    if (Event->type() == QEvent::KeyRelease) {
        const auto& Key = static_cast<const QKeyEvent&>(*Event);
        if (Watched == FUi->edtSplitFile)
            edtSplitFileKeyUp(Key);
        else if (Watched == FUi->edtCustomSize)
            edtCustomSizeKeyUp(Key);
        else if (Watched == FUi->lvJoinFiles)
            lvJoinFilesKeyUp(Key);
    } else if (Event->type() == QEvent::KeyPress && Watched == FUi->edtCustomSize) {
        // Only keys that type a character are filtered; editing keys and shortcuts such as
        // Ctrl+V pass, and what they change is checked like typed text.
        const auto& Key = static_cast<const QKeyEvent&>(*Event);
        const QString Text = Key.text();
        const bool Shortcut = Key.modifiers().testAnyFlags(Qt::ControlModifier | Qt::MetaModifier);
        if (!Shortcut && Text.size() == 1 && (Text[0].isPrint() || Text[0] == u'\b')) {
            QChar Typed = Text[0];
            edtCustomSizeKeyPress(Typed);
            return Typed.isNull();
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TfrmMain::RunOperation(const TOperationView& View, const QString& OutputDir,
                            const std::function<bool()>& MayStart,
                            const std::function<void(TFileSplitter&)>& Operation)
{
    // One operation at a time: a start from inside a running one is refused.
    if (FSplitter)
        return;
    if (!QFileInfo(OutputDir).isDir()) {
        const QString Missing =
            QString::fromStdString(parvane::MissingDirectoryMessage(OutputDir.toStdString()));
        CenteredMessageDlg(NonUtf8Name(OutputDir) ? NonUtf8NameText(OutputDir) : Missing,
                           QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    if (MayStart && !MayStart())
        return;
    FPagesLocked = true;
    FStatus->clear();
    View.Start->setEnabled(false);
    View.Cancel->setEnabled(true);
    // The keyboard stays with the operation: Cancel has the focus, Escape presses it.
    View.Cancel->setFocus(Qt::OtherFocusReason);
    FRunningView = &View;
    FCancelKey->setEnabled(true);
    for (QProgressBar* Bar : {View.PartBar, View.TotalBar}) {
        Bar->setValue(0);
        Bar->show();
    }

    FProgressDrawn.invalidate();
    FMeter = TProgressMeter();
    FSplitter = std::make_unique<TFileSplitter>();
    TOutcome Outcome = TOutcome::Done;
    QString Failure;
    bool UserAway = false;
    // Where an operation that stopped kept its output's bytes, as a sentence; else empty.
    const auto KeptText = [this] {
        return FSplitter->KeptPart.empty()
                   ? QString()
                   : QString::fromUtf8(parvane::KeptPartMessage(FSplitter->KeptPart));
    };
    QString Kept;
    try {
        Operation(*FSplitter);
        UserAway = !isActiveWindow();
        if (FSplitter->WasCancelled())
            Outcome = TOutcome::Cancelled;
        Kept = KeptText();
    } catch (const std::exception& Error) {
        UserAway = !isActiveWindow();
        Outcome = TOutcome::Failed;
        Failure = QString::fromUtf8(Error.what());
        Kept = KeptText();
        CenteredMessageDlg(u"Error: "_s + Failure + (Kept.isEmpty() ? QString() : u"\n"_s + Kept),
                           QMessageBox::Critical, QMessageBox::Ok);
    }
    FSplitter.reset();

    FCancelKey->setEnabled(false);
    FRunningView = nullptr;
    View.TotalLabel->clear();
    View.PartLabel->clear();
    SetProgressUpdates(View, true);
    View.PartBar->hide();
    View.TotalBar->hide();
    const bool CancelHadFocus = View.Cancel->hasFocus();
    View.Start->setEnabled(View.CanStart());
    View.Cancel->setEnabled(false);
    if (CancelHadFocus && View.Start->isEnabled())
        View.Start->setFocus(Qt::OtherFocusReason);
    FPagesLocked = false;
    setWindowTitle(FTitle);
    ShowOutcome(View, Outcome, Failure, Kept, UserAway);
}

void TfrmMain::ShowOutcome(const TOperationView& View, TOutcome Outcome, const QString& Failure,
                           const QString& Kept, bool UserAway)
{
    const QLocale Locale;
    QString Headline;
    QString Details;
    switch (Outcome) {
    case TOutcome::Done:
        Headline = View.Name + u" done"_s;
        Details = View.DoneText.arg(Locale.toString(FMeter.PieceCount()),
                                    ShortByteSize(FMeter.Model().Total()),
                                    DurationText(FMeter.Model().Elapsed().count()));
        break;
    case TOutcome::Cancelled:
        Headline = View.Name + u" cancelled"_s;
        Details = View.StoppedText.arg(Locale.toString(FMeter.PieceNumber()),
                                       Locale.toString(FMeter.PieceCount()),
                                       Locale.toString(FMeter.Model().Percent()));
        break;
    case TOutcome::Failed:
        Headline = View.Name + u" failed"_s;
        Details = Failure;
        break;
    }
    if (!Kept.isEmpty())
        Details += (Details.endsWith(u'.') ? u" "_s : u". "_s) + Kept;
    FStatus->setText(Headline + u": "_s + Details);
    if (UserAway)
        NotifyDesktop(Headline, Details);
}

void TfrmMain::ShowPiece(const TOperationView& View, std::int32_t PieceNumber,
                         std::int32_t PieceCount, const std::string& FileName)
{
    FMeter.Piece(*FSplitter, PieceNumber, PieceCount);
    PaceDrawing(View);
    View.TotalBar->setMaximum(PieceCount);
    View.TotalBar->setValue(PieceNumber - 1);
    View.PartBar->setValue(0);
    View.PartLabel->setText(View.PieceText + QFileInfo(QString::fromStdString(FileName)).fileName());
    View.TotalLabel->setText(View.CountText.arg(PieceNumber).arg(PieceCount));
    QCoreApplication::processEvents();
}

void TfrmMain::ShowProgress(const TOperationView& View, std::uint16_t Percent)
{
    FMeter.Progress(*FSplitter);
    PaceDrawing(View);
    View.PartBar->setValue(Percent);
    QCoreApplication::processEvents();
}

// The bars and labels take every value as it comes, but drawing them after every buffer costs
// more than copying the buffer inside the kernel: while an operation runs, they are drawn at
// most every ProgressFrameMs, showing the values they hold by then.
void TfrmMain::PaceDrawing(const TOperationView& View)
{
    const bool Due = !FProgressDrawn.isValid() || FProgressDrawn.hasExpired(ProgressFrameMs);
    SetProgressUpdates(View, Due);
    if (Due) {
        FProgressDrawn.start();
        ShowTitleProgress();
    }
}

// The title shows the progress where the window itself cannot be seen, as in the task bar.
void TfrmMain::ShowTitleProgress()
{
    setWindowTitle(FMeter.ProgressText() + u" — "_s + FTitle);
}

void TfrmMain::SetProgressUpdates(const TOperationView& View, bool Enabled)
{
    // Enabling updates again schedules a draw of each control.
    for (QWidget* Control : {static_cast<QWidget*>(View.PartLabel), static_cast<QWidget*>(View.PartBar),
                             static_cast<QWidget*>(View.TotalLabel), static_cast<QWidget*>(View.TotalBar)})
        Control->setUpdatesEnabled(Enabled);
}

void TfrmMain::ShowModal(QDialog& Dialog)
{
    Dialog.setWindowModality(Qt::ApplicationModal);
    Dialog.show();
}

// The folder browser of both pages. Shown without waiting for it, so that a running operation
// goes on behind it.
void TfrmMain::BrowseForFolder(std::function<void(const QString& Dir)> OnChosen)
{
    auto* Dialog = new QFileDialog(this, u"Select output directory..."_s);
    Dialog->setAttribute(Qt::WA_DeleteOnClose);
    Dialog->setFileMode(QFileDialog::Directory);
    Dialog->setOption(QFileDialog::ShowDirsOnly);
    connect(Dialog, &QDialog::accepted, this, [Dialog, OnChosen = std::move(OnChosen)] {
        const QStringList Chosen = Dialog->selectedFiles();
        if (!Chosen.isEmpty() && !Chosen.constFirst().isEmpty())
            OnChosen(JoinPath(QString(), QDir::toNativeSeparators(Chosen.constFirst())));
    });
    ShowModal(*Dialog);
}
