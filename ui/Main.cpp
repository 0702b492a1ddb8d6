#include "Main.h"

#include <exception>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>

#include "FileDrops.h"
#include "FileSplitter.h"
#include "HelpLocation.h"
#include "HelpWindow.h"
#include "Utils.h"
#include "ui_Main.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The smallest type size the window falls back to when the desktop's font is wide.
constexpr qreal MinimumPointSize = 6.0;
// The Join list's first column; the second takes the rest.
constexpr int FilenameColumnWidth = 375;

// Input on the tab bar that would change the page.
bool IsPageChangeInput(const QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        return true;
    default:
        return false;
    }
}

} // namespace

TfrmMain::TfrmMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      FUi(std::make_unique<Ui::TfrmMain>())
{
    FUi->setupUi(this);
    FSplitView = {FUi->btnSplit,      FUi->btnCancelSplit, FUi->lblSplitPart,
                  FUi->pgsSplitPart,  FUi->lblSplitTotal,  FUi->pgsSplitTotal,
                  u"Creating file "_s, u"Creating piece %1 of %2"_s,
                  [] { return true; }};
    FJoinView = {FUi->btnJoin,      FUi->btnCancelJoin, FUi->lblJoinPart,
                 FUi->pgsJoinPart,  FUi->lblJoinTotal,  FUi->pgsJoinTotal,
                 u"Processing file "_s, u"Joining piece %1 of %2"_s,
                 [this] { return FUi->lvJoinFiles->topLevelItemCount() > 1; }};
    FUi->lvJoinFiles->header()->setSectionsClickable(false);
    FUi->lvJoinFiles->setColumnWidth(0, FilenameColumnWidth);
    ChooseFont();
    ConnectEvents();
    SetUpAboutPage();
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

void TfrmMain::ConnectEvents()
{
    const Ui::TfrmMain& U = *FUi;
    connect(U.pcMain, &QTabWidget::currentChanged, this, &TfrmMain::pcMainCurrentChanged);

    connect(U.btnSelectFile, &QPushButton::clicked, this, &TfrmMain::btnSelectFileClick);
    connect(U.btnSelectSplitDir, &QPushButton::clicked, this, &TfrmMain::btnSelectSplitDirClick);
    connect(U.cbSize, &QComboBox::currentIndexChanged, this, &TfrmMain::cbSizeChange);
    connect(U.cbByteSize, &QComboBox::currentIndexChanged, this, &TfrmMain::cbByteSizeChange);
    // Pasted text is checked like typed text; text set by the program is not an edit.
    connect(U.edtCustomSize, &QLineEdit::textEdited, this, &TfrmMain::cbByteSizeChange);
    connect(U.btnSplit, &QPushButton::clicked, this, &TfrmMain::btnSplitClick);
    connect(U.btnCancelSplit, &QPushButton::clicked, this, &TfrmMain::btnCancelSplitClick);
    U.edtSplitFile->installEventFilter(this);
    U.edtCustomSize->installEventFilter(this);

    connect(U.btnAdd, &QPushButton::clicked, this, &TfrmMain::btnAddClick);
    connect(U.btnRemove, &QPushButton::clicked, this, &TfrmMain::btnRemoveClick);
    connect(U.btnMoveUp, &QPushButton::clicked, this, &TfrmMain::btnMoveUpClick);
    connect(U.btnMoveDown, &QPushButton::clicked, this, &TfrmMain::btnMoveDownClick);
    connect(U.miSelectAll, &QAction::triggered, this, &TfrmMain::miSelectAllClick);
    connect(U.miRemoveAll, &QAction::triggered, this, &TfrmMain::miRemoveAllClick);
    connect(U.btnSelectOuputDir, &QPushButton::clicked, this, &TfrmMain::btnSelectOuputDirClick);
    connect(U.btnJoin, &QPushButton::clicked, this, &TfrmMain::btnJoinClick);
    connect(U.btnCancelJoin, &QPushButton::clicked, this, &TfrmMain::btnCancelJoinClick);
    connect(U.lvJoinFiles->model(), &QAbstractItemModel::rowsInserted, this,
            &TfrmMain::lvJoinFilesInsert);
    connect(U.lvJoinFiles->model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &TfrmMain::lvJoinFilesDeletion);
    connect(U.lvJoinFiles, &QWidget::customContextMenuRequested, this, [this](QPoint Pos) {
        FUi->pmJoinFiles->popup(FUi->lvJoinFiles->viewport()->mapToGlobal(Pos));
    });
    U.lvJoinFiles->installEventFilter(this);

    // Files dropped on a page. Only the first file is split when several are dropped, as the
    // file dialog takes one. The list's own dragging stays off: its order changes only by the
    // Move buttons.
    new TFileDropArea(*U.tsSplit, [this](const QStringList& Files) {
        ChooseSplitFile(Files.constFirst());
    });
    new TFileDropArea(*U.tsJoin, [this](const QStringList& Files) { AddJoinFiles(Files); });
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
    if (!CanClose)
        CenteredMessageDlg(u"Cannot exit while operation is in progress"_s, QMessageBox::Critical,
                           QMessageBox::Ok, 0);
}

void TfrmMain::closeEvent(QCloseEvent* Event)
{
    bool CanClose = true;
    FormCloseQuery(CanClose);
    Event->setAccepted(CanClose);
}

void TfrmMain::TabChanging(bool& AllowChange)
{
    AllowChange = false;
}

void TfrmMain::AttachPageLock()
{
    FOnTabChanging = [this](bool& AllowChange) { TabChanging(AllowChange); };
    FUi->pcMain->tabBar()->installEventFilter(this);
}

void TfrmMain::DetachPageLock()
{
    FOnTabChanging = nullptr;
    FUi->pcMain->tabBar()->removeEventFilter(this);
}

bool TfrmMain::PageChangeAllowed()
{
    bool AllowChange = true;
    if (FOnTabChanging)
        FOnTabChanging(AllowChange);
    return AllowChange;
}

// The tab bar's filter stops clicks, keys and the wheel while the pages are locked; this
// undoes whatever else changes the page then, such as a change made by the program.
void TfrmMain::pcMainCurrentChanged(int Index)
{
    if (Index == FPageShown)
        return;
    if (PageChangeAllowed()) {
        FPageShown = Index;
        return;
    }
    const QSignalBlocker Blocker(FUi->pcMain);
    FUi->pcMain->setCurrentIndex(FPageShown);
}

bool TfrmMain::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FUi->pcMain->tabBar())
        return IsPageChangeInput(Event) && !PageChangeAllowed();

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
                            const std::function<void(TFileSplitter&)>& Operation)
{
    // One operation at a time: a start from inside a running one is refused.
    if (FSplitter)
        return;
    if (!QFileInfo(OutputDir).isDir()) {
        CenteredMessageDlg(u"Output directory '"_s + OutputDir + u"' does not exist"_s,
                           QMessageBox::Warning, QMessageBox::Ok, 0);
        return;
    }
    AttachPageLock();
    View.Start->setEnabled(false);
    View.Cancel->setEnabled(true);
    for (QProgressBar* Bar : {View.PartBar, View.TotalBar}) {
        Bar->setValue(0);
        Bar->show();
    }

    FProgressDrawn.invalidate();
    FSplitter = std::make_unique<TFileSplitter>();
    try {
        Operation(*FSplitter);
    } catch (const std::exception& Error) {
        CenteredMessageDlg(u"Error: "_s + QString::fromUtf8(Error.what()), QMessageBox::Critical,
                           QMessageBox::Ok, 0);
    }
    FSplitter.reset();

    View.TotalLabel->clear();
    View.PartLabel->clear();
    SetProgressUpdates(View, true);
    View.PartBar->hide();
    View.TotalBar->hide();
    View.Start->setEnabled(View.CanStart());
    View.Cancel->setEnabled(false);
    DetachPageLock();
}

void TfrmMain::ShowPiece(const TOperationView& View, std::int32_t PieceNumber,
                         std::int32_t PieceCount, const std::string& FileName)
{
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
    if (Due)
        FProgressDrawn.start();
}

void TfrmMain::SetProgressUpdates(const TOperationView& View, bool Enabled)
{
    // Enabling updates again schedules a draw of each control.
    for (QWidget* Control : {static_cast<QWidget*>(View.PartLabel), static_cast<QWidget*>(View.PartBar),
                             static_cast<QWidget*>(View.TotalLabel), static_cast<QWidget*>(View.TotalBar)})
        Control->setUpdatesEnabled(Enabled);
}

// The folder browser of both pages: the chosen directory, ending in the separator, or
// empty text when the user cancels.
QString TfrmMain::BrowseForFolder()
{
    QFileDialog Dialog(this, u"Select output directory..."_s);
    Dialog.setFileMode(QFileDialog::Directory);
    Dialog.setOption(QFileDialog::ShowDirsOnly);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return {};
    const QString Dir = Dialog.selectedFiles().constFirst();
    return Dir.isEmpty() ? Dir : JoinPath(QString(), QDir::toNativeSeparators(Dir));
}
