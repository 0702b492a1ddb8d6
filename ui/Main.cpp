// SPDX-License-Identifier: GPL-3.0-or-later
#include "Main.h"

#include <memory>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>

#include "HelpLocation.h"
#include "HelpWindow.h"
#include "JoinPage.h"
#include "OperationRunner.h"
#include "RightToLeft.h"
#include "SplitPage.h"
#include "StatusLine.h"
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

// A path pasted, dropped or set by a screen reader into a path field is taken as PastedPath
// reads it. Typing, a character at a time, is left alone, so that a name may end in a space or
// a quote while it is typed. Connected before the pages' own handlers, which read the field's
// text and so find it cleaned.
void TakePastedPaths(QLineEdit& Edit)
{
    auto Before = std::make_shared<QString>(Edit.text());
    QObject::connect(&Edit, &QLineEdit::textChanged, &Edit, [&Edit, Before](const QString& Text) {
        const bool Typed = Text.size() <= Before->size() + 1;
        *Before = Text;
        if (Typed)
            return;
        const QString Path = PastedPath(Text);
        if (Path == Text)
            return;
        const QSignalBlocker Blocker(Edit);
        Edit.setText(Path);
        *Before = Path;
    });
}

} // namespace

TfrmMain::TfrmMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      FUi(std::make_unique<Ui::TfrmMain>())
{
    KeepNoSettings(); // before the file dialogs of the layout are made
    FUi->setupUi(this);
    ChooseFont();
    // How the last operation ended, in the tab bar's free end, so that no page's layout changes;
    // in the window's regular type, not the tabs' bold.
    FStatus = new TStatusLine(FUi->pcMain);
    FStatus->setObjectName(u"lblStatus"_s);
    FStatus->setAccessibleDescription(tr("Last operation"));
    QFont Regular = font();
    Regular.setBold(false);
    FStatus->setFont(Regular);
    FStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FStatus->setContentsMargins(StatusMargin, 0, StatusMargin, 0);
    // The room beside the tabs, as high as they are: two lines of the window's type.
    FStatus->setMinimumSize(FUi->pcMain->width() - FUi->pcMain->tabBar()->sizeHint().width(),
                            FUi->pcMain->tabBar()->sizeHint().height());
    FUi->pcMain->setCornerWidget(FStatus, Qt::TopRightCorner);
    connect(FUi->pcMain, &QTabWidget::currentChanged, this, &TfrmMain::pcMainCurrentChanged);
    FUi->pcMain->tabBar()->installEventFilter(this);
    for (QLineEdit* Path : {FUi->edtSplitFile, FUi->edtSplitDir, FUi->edtOutputDir})
        TakePastedPaths(*Path);
    FRunner = std::make_unique<TOperationRunner>(*this, *FStatus);
    FSplitPage = std::make_unique<TSplitPage>(*FUi, *FRunner, *this);
    FJoinPage = std::make_unique<TJoinPage>(*FUi, *FRunner, *this);
    SetUpAboutPage();
    SetUpKeys();
    FormCreate();
    MirrorFixedPlaces(*this);
    KeepNamesLeftToRight(*FUi->lvJoinFiles, 0);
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
        if (Metrics.height() > Room.height() || Metrics.horizontalAdvance(Label->text()) > Room.width())
            return false;
    }
    for (const QComboBox* Combo : FUi->pcMain->findChildren<QComboBox*>()) {
        QStyleOptionComboBox Option;
        Option.initFrom(Combo);
        const QRect Field = Combo->style()->subControlRect(QStyle::CC_ComboBox, &Option,
                                                           QStyle::SC_ComboBoxEditField, Combo);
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
    FJoinPage->SizeColumns();
    // 4. The help file, beside the program or where it is installed, for the help handler.
    SetHelpFile(HelpFilePath());
}

void TfrmMain::FormCloseQuery(bool& CanClose)
{
    CanClose = !FRunner->Busy();
    // The refusal comes up while the operation goes on, once however often the user tries.
    if (!CanClose && !FCloseRefusal)
        FCloseRefusal = OpenCenteredMessageDlg(tr("Cannot exit while operation is in progress"),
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
    if (FRunner->Running())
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
    return QWidget::eventFilter(Watched, Event);
}

// The handlers of the Split and Join pages, and the engine's events, are the pages' own.

void TfrmMain::DisableCustomSize()
{
    FSplitPage->DisableCustomSize();
}
void TfrmMain::EnableCustomSize()
{
    FSplitPage->EnableCustomSize();
}
void TfrmMain::UpdateFileInfo(const QString& Path)
{
    FSplitPage->UpdateFileInfo(Path);
}

void TfrmMain::SplitPiece(TFileSplitter& Sender, std::int32_t PieceNumber, std::int32_t PieceCount,
                          const std::string& FileName)
{
    FSplitPage->SplitPiece(Sender, PieceNumber, PieceCount, FileName);
}

void TfrmMain::SplitProgress(TFileSplitter& Sender, std::uint16_t Percent)
{
    FSplitPage->SplitProgress(Sender, Percent);
}

void TfrmMain::JoinPiece(TFileSplitter& Sender, std::int32_t PieceNumber, std::int32_t PieceCount,
                         const std::string& FileName)
{
    FJoinPage->JoinPiece(Sender, PieceNumber, PieceCount, FileName);
}

void TfrmMain::JoinProgress(TFileSplitter& Sender, std::uint16_t Percent)
{
    FJoinPage->JoinProgress(Sender, Percent);
}

void TfrmMain::edtSplitFileKeyUp(const QKeyEvent& Event)
{
    FSplitPage->edtSplitFileKeyUp(Event);
}
void TfrmMain::edtCustomSizeKeyPress(QChar& Key)
{
    FSplitPage->edtCustomSizeKeyPress(Key);
}
void TfrmMain::edtCustomSizeKeyUp(const QKeyEvent& Event)
{
    FSplitPage->edtCustomSizeKeyUp(Event);
}
void TfrmMain::lvJoinFilesKeyUp(const QKeyEvent& Event)
{
    FJoinPage->lvJoinFilesKeyUp(Event);
}

void TfrmMain::btnSelectFileClick()
{
    FSplitPage->btnSelectFileClick();
}
void TfrmMain::btnSelectSplitDirClick()
{
    FSplitPage->btnSelectSplitDirClick();
}
void TfrmMain::cbSizeChange()
{
    FSplitPage->cbSizeChange();
}
void TfrmMain::cbByteSizeChange()
{
    FSplitPage->cbByteSizeChange();
}
void TfrmMain::btnSplitClick()
{
    FSplitPage->btnSplitClick();
}
void TfrmMain::btnCancelSplitClick()
{
    FSplitPage->btnCancelSplitClick();
}

void TfrmMain::btnAddClick()
{
    FJoinPage->btnAddClick();
}
void TfrmMain::btnRemoveClick()
{
    FJoinPage->btnRemoveClick();
}
void TfrmMain::miSelectAllClick()
{
    FJoinPage->miSelectAllClick();
}
void TfrmMain::miRemoveAllClick()
{
    FJoinPage->miRemoveAllClick();
}
void TfrmMain::btnMoveUpClick()
{
    FJoinPage->btnMoveUpClick();
}
void TfrmMain::btnMoveDownClick()
{
    FJoinPage->btnMoveDownClick();
}
void TfrmMain::btnSelectOuputDirClick()
{
    FJoinPage->btnSelectOuputDirClick();
}
void TfrmMain::btnJoinClick()
{
    FJoinPage->btnJoinClick();
}
void TfrmMain::btnCancelJoinClick()
{
    FJoinPage->btnCancelJoinClick();
}

void TfrmMain::lvJoinFilesInsert(const QModelIndex& Parent, int First, int Last)
{
    FJoinPage->lvJoinFilesInsert(Parent, First, Last);
}

void TfrmMain::lvJoinFilesDeletion(const QModelIndex& Parent, int First, int Last)
{
    FJoinPage->lvJoinFilesDeletion(Parent, First, Last);
}
