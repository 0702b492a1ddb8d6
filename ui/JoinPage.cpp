// SPDX-License-Identifier: GPL-3.0-or-later
// The Join page of the main window.

#include "JoinPage.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>
#include <QTimer>

#include "FileDrops.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "JoinWithRepair.h"
#include "PieceNames.h"
#include "Messages.h"
#include "PageDialogs.h"
#include "PieceSet.h"
#include "Recovery.h"
#include "SpaceCheck.h"
#include "Resume.h"
#include "Translations.h"
#include "Utils.h"
#include "ui_Main.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The name of the set whose piece Path is, when other pieces of that set or its checksum file lie
// beside it: a file that only looks like a piece is not called one.
std::optional<QString> SetOfPieceBeside(const QString& Path)
{
    const std::string Native = Path.toStdString();
    const std::optional<TPieceName> Piece = ParsePieceName(Native);
    if (!Piece)
        return std::nullopt;
    const std::string Dir = parvane::fs::ExtractFilePath(Native);
    bool Beside = parvane::fs::FileExists(ChecksumFileFor(Dir, Piece->Base));
    for (const std::int32_t Number : {Piece->Number - 1, Piece->Number + 1})
        Beside = Beside ||
                 (Number >= 0 &&
                  parvane::fs::FileExists(Dir + Piece->Base + PieceExtension(Number, Piece->Width)));
    if (!Beside)
        return std::nullopt;
    return QString::fromStdString(Piece->Base);
}

// The list's first column; the second takes the rest.
constexpr int FilenameColumnWidth = 375;

// Holds a widget's repainting back for a scope, so a batch of list changes shows at once.
class TRepaintSuspended
{
public:
    explicit TRepaintSuspended(QWidget* Widget) : FWidget(Widget) { Widget->setUpdatesEnabled(false); }
    ~TRepaintSuspended() { FWidget->setUpdatesEnabled(true); }
    TRepaintSuspended(const TRepaintSuspended&) = delete;
    TRepaintSuspended& operator=(const TRepaintSuspended&) = delete;

private:
    QWidget* FWidget;
};

int FirstSelectedRow(const QTreeWidget* List)
{
    for (int Row = 0; Row < List->topLevelItemCount(); ++Row)
        if (List->topLevelItem(Row)->isSelected())
            return Row;
    return -1;
}

// Whether Path is a file a set of pieces can be gathered from: the set's first piece or its
// checksum file.
bool StartsPieceSet(const QString& Path)
{
    const std::string Name = Path.toStdString();
    return IsChecksumFileName(Name) || IsFirstPiece(Name);
}

// The pieces of the set that Path starts, in order, and its checksum file; nothing when the
// set cannot be gathered, after telling the user why (a piece missing from the run, most often).
// A set whose recovery data names its pieces is listed whole, missing pieces and all: its
// join offers to rebuild them.
QStringList GatheredSet(const QString& Path, std::string& ChecksumFile)
{
    QStringList Pieces;
    const auto List = [&Pieces](const std::vector<std::string>& Paths) {
        for (const std::string& Piece : Paths)
            Pieces << QDir::toNativeSeparators(QString::fromStdString(Piece));
    };
    try {
        const TPieceSet Set = GatherPieceSet(Path.toStdString());
        List(Set.Pieces);
        ChecksumFile = Set.ChecksumFile;
    } catch (const std::exception& Error) {
        if (const std::vector<std::string> Named = parvane::RecoveryPieces(Path.toStdString());
            !Named.empty()) {
            List(Named);
            ChecksumFile = ChecksumFileForJoin(Named);
            return Pieces;
        }
        // Files can be added while a join runs, which must not wait for this box.
        OpenCenteredMessageDlg(EngineText(Error), QMessageBox::Warning, QMessageBox::Ok);
        return {};
    }
    return Pieces;
}

QStringList PiecesNotListed(QStringList Pieces, const QTreeWidget* List)
{
    const QStringList Listed = ListItemCaptions(List);
    Pieces.removeIf([&Listed](const QString& Piece) { return Listed.contains(Piece); });
    return Pieces;
}

// What a check against the checksum file found of a piece, as the recovery data tells it: a
// piece that is no regular file cannot be read, and is damaged as far as its set is concerned.
parvane::TPieceState StateOf(TPieceCheck Check)
{
    switch (Check) {
    case TPieceCheck::Ok:
        return parvane::TPieceState::Good;
    case TPieceCheck::Missing:
        return parvane::TPieceState::Missing;
    case TPieceCheck::Failed:
    case TPieceCheck::NotRegular:
        break;
    }
    return parvane::TPieceState::Damaged;
}

// Whether a listed file is the file at Path, an absolute path with its name Name, whatever the
// form of the caption. The name is compared first: the list may be long.
bool SameFile(const QString& Caption, const QString& Name, const QString& Path)
{
    return Caption.endsWith(Name) && QFileInfo(Caption).absoluteFilePath() == Path;
}

// The pieces a checksum file lists, in the order its check reads them: by their numbers.
std::vector<std::string> ListedInOrder(const std::string& ChecksumFile)
{
    std::vector<std::string> Names;
    for (const TChecksumEntry& Entry : ReadChecksumFile(ChecksumFile))
        Names.push_back(Entry.Name);
    const auto Number = [](const std::string& Name) {
        const std::optional<TPieceName> Piece = ParsePieceName(Name);
        return Piece ? Piece->Number : std::numeric_limits<std::int32_t>::max();
    };
    std::stable_sort(Names.begin(), Names.end(), [&Number](const std::string& A, const std::string& B) {
        return Number(A) < Number(B);
    });
    return Names;
}

// How often the check against a checksum file asks whether to stop: after every MiB it reads.
constexpr std::int64_t CheckStepBytes = 1 << 20;

// A join into the same file that stopped and kept its bytes goes on where it stopped when the
// user agrees (Yes, the default); the join checks the kept bytes before it takes any of them.
bool AskToResumeJoin(const std::string& OutputPath, const std::vector<std::string>& Files)
{
    const std::optional<parvane::TResumePoint> Point = parvane::JoinResumePoint(OutputPath, Files);
    return Point && ConfirmDlg(QCoreApplication::translate("TJoinPage",
                                                           "Continue where it stopped (piece %1 of %2)?")
                                   .arg(Point->Piece)
                                   .arg(Point->Count),
                               QMessageBox::Yes);
}

} // namespace

TJoinPage::TJoinPage(Ui::TfrmMain& Form, TOperationRunner& Runner, QWidget& Window)
    : FUi(Form), FRunner(Runner), FWindow(Window)
{
    const Ui::TfrmMain& U = FUi;
    FView = {U.btnJoin,
             U.btnCancelJoin,
             U.lblJoinPart,
             U.pgsJoinPart,
             U.lblJoinTotal,
             U.pgsJoinTotal,
             tr("Processing file %1"),
             QCoreApplication::translate("Engine", parvane::JoinCountText),
             [this] {
                 return FUi.lvJoinFiles->topLevelItemCount() > 1 && !FUi.edtOutputFile->text().isEmpty();
             },
             tr("Join"),
             tr("%1 files, %2 in %3"),
             tr("file %1 of %2, %3% done")};
    FCheckView = FView;
    FCheckView.PieceText = tr("Reading file %1");
    FCheckView.CountText = QCoreApplication::translate("Engine", parvane::RepairCountText);
    FRebuildView = FCheckView;
    FRebuildView.CountText = tr("Rebuilding: piece %1 of %2");
    const auto Listed = [this] { return FUi.lvJoinFiles->topLevelItemCount() > 0; };
    FCheckSetView = FCheckView;
    FCheckSetView.Start = U.btnCheckJoin;
    FCheckSetView.CanStart = Listed;
    FCheckSetView.Name = tr("Check");
    FRepairView = FRebuildView;
    FRepairView.Start = U.btnRepairJoin;
    FRepairView.CanStart = [this, Listed] { return Listed() && FListHasRecovery; };
    FRepairView.Name = tr("Repair");
    FCheckEnabledTimer = new QTimer(this);
    FCheckEnabledTimer->setSingleShot(true);
    FCheckEnabledTimer->setInterval(0);
    connect(FCheckEnabledTimer, &QTimer::timeout, this, &TJoinPage::UpdateCheckEnabled);
    U.lvJoinFiles->header()->setSectionsClickable(false);
    U.lvJoinFiles->setColumnWidth(0, FilenameColumnWidth);
    // The marks of a check keep the rows as high as their text.
    const int MarkSide = U.lvJoinFiles->fontMetrics().height();
    U.lvJoinFiles->setIconSize(QSize(MarkSide, MarkSide));

    connect(U.btnAdd, &QPushButton::clicked, this, &TJoinPage::btnAddClick);
    // Whether the dialog was accepted or not, the output is named afterwards.
    connect(U.OpenMultipleDialog, &QDialog::finished, this, [this](int Result) {
        AddJoinFiles(Result == QDialog::Accepted ? FUi.OpenMultipleDialog->selectedFiles()
                                                 : QStringList());
    });
    connect(U.btnRemove, &QPushButton::clicked, this, &TJoinPage::btnRemoveClick);
    connect(U.btnMoveUp, &QPushButton::clicked, this, &TJoinPage::btnMoveUpClick);
    connect(U.btnMoveDown, &QPushButton::clicked, this, &TJoinPage::btnMoveDownClick);
    connect(U.miSelectAll, &QAction::triggered, this, &TJoinPage::miSelectAllClick);
    connect(U.miRemoveAll, &QAction::triggered, this, &TJoinPage::miRemoveAllClick);
    connect(U.btnSelectOuputDir, &QPushButton::clicked, this, &TJoinPage::btnSelectOuputDirClick);
    connect(U.edtOutputFile, &QLineEdit::textChanged, this, &TJoinPage::UpdateJoinEnabled);
    connect(U.btnJoin, &QPushButton::clicked, this, &TJoinPage::btnJoinClick);
    connect(U.btnCancelJoin, &QPushButton::clicked, this, &TJoinPage::btnCancelJoinClick);
    connect(U.btnCheckJoin, &QPushButton::clicked, this, &TJoinPage::btnCheckJoinClick);
    connect(U.btnRepairJoin, &QPushButton::clicked, this, &TJoinPage::btnRepairJoinClick);
    connect(U.lvJoinFiles->model(), &QAbstractItemModel::rowsInserted, this,
            &TJoinPage::lvJoinFilesInsert);
    connect(U.lvJoinFiles->model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &TJoinPage::lvJoinFilesDeletion);
    connect(U.lvJoinFiles, &QWidget::customContextMenuRequested, this, [this](QPoint Pos) {
        FUi.pmJoinFiles->popup(FUi.lvJoinFiles->viewport()->mapToGlobal(Pos));
    });
    U.lvJoinFiles->installEventFilter(this);
    // The list's own dragging stays off: its order changes only by the Move buttons.
    new TFileDropArea(*U.tsJoin, [this](const QStringList& Files) { AddJoinFiles(Files); });
    UpdateCheckEnabled();
}

void TJoinPage::SizeColumns()
{
    QTreeWidget* List = FUi.lvJoinFiles;
    List->setColumnWidth(1, List->width() - List->columnWidth(0) -
                                List->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, List) -
                                4);
}

bool TJoinPage::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyRelease && Watched == FUi.lvJoinFiles)
        lvJoinFilesKeyUp(static_cast<const QKeyEvent&>(*Event));
    return QObject::eventFilter(Watched, Event);
}

// The dialog does not hold up a running join; the files arrive when it closes.
void TJoinPage::btnAddClick()
{
    ShowModal(*FUi.OpenMultipleDialog);
}

// Files chosen with Add, dropped on the page or named on the command line, appended in their
// order; a single file that starts a set brings the set's pieces not listed yet instead. The
// output is named afterwards even when no file came, as when Add's dialog is cancelled.
void TJoinPage::AddJoinFiles(const QStringList& Files, bool FromAnyPiece)
{
    QStringList Paths;
    for (const QString& File : Files)
        Paths << QDir::toNativeSeparators(File);
    if (Paths.size() == 1 && (StartsPieceSet(Paths.constFirst()) ||
                              (FromAnyPiece && IsPieceName(Paths.constFirst().toStdString()))))
        Paths = PiecesNotListed(GatheredSet(Paths.constFirst(), FJoinChecksumFile), FUi.lvJoinFiles);

    QTreeWidget* List = FUi.lvJoinFiles;
    const bool WasEmpty = List->topLevelItemCount() == 0;
    {
        const TRepaintSuspended Suspended(List);
        for (const QString& Path : Paths)
            List->addTopLevelItem(new QTreeWidgetItem({Path, FileSizeMBText(Path)}));
    }

    // The first file names the output until the user names it; a new first file in an emptied
    // list names it again unless the user gave it a name of their own.
    const QString Name = FUi.edtOutputFile->text();
    if (List->topLevelItemCount() > 0 && (Name.isEmpty() || (WasEmpty && Name == FDefaultOutputName))) {
        const QFileInfo First(List->topLevelItem(0)->text(0));
        FDefaultOutputName = QString::fromStdString(DefaultOutputName(First.fileName().toStdString()));
        FUi.edtOutputFile->setText(FDefaultOutputName);
        FUi.edtOutputDir->setText(JoinPath(QString(), QDir::toNativeSeparators(First.path())));
    }
}

void TJoinPage::btnRemoveClick()
{
    AskRemoveSelected();
}

void TJoinPage::lvJoinFilesKeyUp(const QKeyEvent& Event)
{
    // One question for one press, however long the key is held.
    if (Event.key() == Qt::Key_Delete && !Event.isAutoRepeat())
        AskRemoveSelected();
}

// The questions of the list do not hold up a running join.
void TJoinPage::AskRemoveSelected()
{
    OpenConfirmDlg(tr("Are you sure you want to remove the selected item(s)?"),
                   [this] { qDeleteAll(FUi.lvJoinFiles->selectedItems()); });
}

void TJoinPage::miSelectAllClick()
{
    FUi.lvJoinFiles->selectAll();
}

void TJoinPage::miRemoveAllClick()
{
    OpenConfirmDlg(tr("Are you sure you want to remove all items?"), [this] {
        // Item by item, so that each removal is seen like any other.
        QTreeWidget* List = FUi.lvJoinFiles;
        while (List->topLevelItemCount() > 0)
            delete List->topLevelItem(List->topLevelItemCount() - 1);
    });
}

// With several items selected, only the topmost moves.
void TJoinPage::btnMoveUpClick()
{
    const int Row = FirstSelectedRow(FUi.lvJoinFiles);
    if (Row > 0)
        MoveJoinFile(Row, Row - 1);
}

void TJoinPage::btnMoveDownClick()
{
    const int Row = FirstSelectedRow(FUi.lvJoinFiles);
    if (Row >= 0 && Row < FUi.lvJoinFiles->topLevelItemCount() - 1)
        MoveJoinFile(Row, Row + 2);
}

// Puts a copy of item From before row InsertAt, then removes the original: inserting first
// keeps the list at two or more items throughout, so Join never goes off for a move.
void TJoinPage::MoveJoinFile(int From, int InsertAt)
{
    QTreeWidget* List = FUi.lvJoinFiles;
    const TRepaintSuspended Suspended(List);
    QTreeWidgetItem* Item = List->topLevelItem(From);
    QTreeWidgetItem* Copy = Item->clone();
    List->insertTopLevelItem(InsertAt, Copy);
    delete Item;
    List->setCurrentItem(Copy, 0, QItemSelectionModel::NoUpdate);
    Copy->setSelected(true);
    List->scrollToItem(Copy);
}

void TJoinPage::lvJoinFilesInsert(const QModelIndex&, int, int)
{
    if (!FRunner.Running() && FView.CanStart())
        FUi.btnJoin->setEnabled(true);
    ScheduleCheckEnabled();
}

// Join waits for two files, an output name and the running join to end.
void TJoinPage::UpdateJoinEnabled()
{
    FUi.btnJoin->setEnabled(!FRunner.Running() && FView.CanStart());
}

void TJoinPage::ScheduleCheckEnabled()
{
    FCheckEnabledTimer->start();
}

void TJoinPage::UpdateCheckEnabled()
{
    const bool Idle = !FRunner.Running();
    const QTreeWidget* List = FUi.lvJoinFiles;
    FUi.btnCheckJoin->setEnabled(Idle && List->topLevelItemCount() > 0);
    QString WhyNot;
    bool Recovery = false;
    if (List->topLevelItemCount() > 0) {
        try {
            const std::string First = NativePath(List->topLevelItem(0)->text(0));
            const std::string SetFile = FJoinChecksumFile.empty() ? First : FJoinChecksumFile;
            Recovery = !parvane::FindRecoveryFiles(SetFile).empty();
            if (!Recovery)
                WhyNot = EngineText(parvane::NoRecoveryDataMessage(
                    parvane::RecoveryFileFor(parvane::fs::ExtractFilePath(SetFile),
                                             DefaultOutputName(parvane::fs::ExtractFileName(First)))));
        } catch (const std::exception& Error) {
            // A first name that is not UTF-8 names no set the engine can look for.
            WhyNot = EngineText(Error);
        }
    }
    FListHasRecovery = Recovery;
    FUi.btnRepairJoin->setEnabled(Idle && Recovery);
    FUi.btnRepairJoin->setToolTip(
        WhyNot.isEmpty() ? tr("Rebuild the set's damaged and missing pieces from its recovery data")
                         : WhyNot);
}

void TJoinPage::DisableStarts()
{
    for (QPushButton* Start : {FUi.btnJoin, FUi.btnCheckJoin, FUi.btnRepairJoin})
        Start->setEnabled(false);
}

// Rows First..Last are still counted. Removed one by one, the last of them would see the
// count less all the others.
void TJoinPage::lvJoinFilesDeletion(const QModelIndex&, int First, int Last)
{
    const int Left = FUi.lvJoinFiles->topLevelItemCount() - (Last - First + 1);
    if (Left < 2)
        FUi.btnJoin->setEnabled(false);
    if (Left == 0) {
        FUi.btnCheckJoin->setEnabled(false);
        FUi.btnRepairJoin->setEnabled(false);
    }
    ScheduleCheckEnabled();
    // The set gathered last is gone with the last of its rows, and so is the output named for
    // it or typed for it: the next set names its own, as a set added first does.
    if (Left == 0) {
        FJoinChecksumFile.clear();
        FUi.edtOutputFile->clear();
    }
}

namespace {

// Too little room on the output's drive for the joined file: the user decides, No the default.
bool MayFillDrive(const std::string& Output, const std::vector<std::string>& Files,
                  const parvane::TRebuiltPieces* Rebuilt = nullptr, bool Resuming = false)
{
    const parvane::TSpaceNeed Need = parvane::JoinSpaceNeed(Output, Files, Rebuilt, Resuming);
    return Need.Enough() || ConfirmDlg(EngineText(parvane::NotEnoughSpaceQuestion(
                                           Need.Folder, FormatByteSize(Need.Needed).toStdString(),
                                           FormatByteSize(Need.Free).toStdString())),
                                       QMessageBox::No);
}

} // namespace

void TJoinPage::btnSelectOuputDirClick()
{
    BrowseForFolder(FWindow, [this](const QString& Dir) { FUi.edtOutputDir->setText(Dir); });
}

void TJoinPage::btnJoinClick()
{
    const QStringList Captions = ListItemCaptions(FUi.lvJoinFiles);
    std::vector<std::string> Files;
    std::string OutputPath;
    bool AsListed = false;
    bool RebuildFirst = false;
    bool Resume = false;
    const QString Output = JoinPath(FUi.edtOutputFile->text(), FUi.edtOutputDir->text());
    // The list may change while the join runs; it keeps the checksum file it started with.
    const std::string ChecksumFile = FJoinChecksumFile;
    FRunner.Run(
        FView, FUi.edtOutputDir->text(),
        [&] {
            return MayJoin(Output, Captions, ChecksumFile, Files, OutputPath, AsListed, RebuildFirst,
                           Resume);
        },
        [&](TFileSplitter& Splitter) {
            DisableStarts();
            Splitter.OnPiece = std::bind_front(&TJoinPage::JoinPiece, this);
            Splitter.OnProgress = std::bind_front(&TJoinPage::JoinProgress, this);
            FRunner.SetResultFile(QString::fromStdString(OutputPath));
            FRunner.StartClock();
            const std::string SetFile = ChecksumFile.empty() ? Files.front() : ChecksumFile;
            Splitter.VerifyChecksums = true;
            Splitter.ChecksumFile = ChecksumFile;
            Splitter.JoinAsListed = AsListed;
            // A set that is mended first is asked about once it is whole.
            Splitter.Resume = RebuildFirst ? AskToResumeJoin(OutputPath, Files) : Resume;
            parvane::JoinWithRepair(
                Splitter, SetFile,
                {[&] {
                     if (RebuildFirst) {
                         // The check before the join met a missing piece: once the set is
                         // mended, it is checked and asked about as any join.
                         const TJoinCheck Check = CheckJoin(OutputPath, Files, ChecksumFile,
                                                            parvane::RebuiltStandIns(Splitter));
                         AsListed = Check.SetProblem.has_value();
                         Splitter.JoinAsListed = AsListed;
                         if (!AskBeforeJoin(Check, Output) ||
                             !MayFillDrive(OutputPath, Files, Splitter.RebuildInto.get())) {
                             Splitter.Cancelled = true;
                             return;
                         }
                     }
                     Splitter.Join(OutputPath, Files);
                     FRunner.SetDoneSentence(EngineText(JoinEndMessage(Splitter.JoinChecks)));
                 },
                 [&] { return OfferRebuild(Splitter, SetFile); }, [&] { return OutputPath; }});
        });
    // A piece rebuilt in place is there again, with its own size.
    ShowSizes();
    UpdateCheckEnabled();
}

void TJoinPage::ShowSizes()
{
    QTreeWidget* List = FUi.lvJoinFiles;
    for (int Row = 0; Row < List->topLevelItemCount(); ++Row) {
        QTreeWidgetItem* Item = List->topLevelItem(Row);
        Item->setText(1, FileSizeMBText(Item->text(0)));
    }
}

bool TJoinPage::OfferRebuild(TFileSplitter& Splitter, const std::string& SetFile)
{
    // The pages' texts stand for the rebuild's steps until the join goes on.
    struct TViewGuard
    {
        TOperationRunner& Runner;
        const TOperationView& Join;
        ~TViewGuard() { Runner.ShowAs(Join); }
    } const Guard{FRunner, FView};
    FRunner.ShowAs(FCheckView);
    const parvane::TRecoveryStatus Status = Splitter.CheckRecovery(SetFile);
    if (Splitter.WasCancelled()) {
        Splitter.Cancelled = true;
        return true;
    }
    if (!Status.Damaged())
        return false;
    if (!Status.Repairable()) {
        FRunner.AddNote(EngineText(Status.Refusal ? *Status.Refusal
                                                  : parvane::NotEnoughRecoveryMessage(
                                                        Status.MissingSlices, Status.RecoverySlices)));
        return false;
    }
    std::vector<std::pair<QString, parvane::TPieceState>> Damaged;
    for (const parvane::TRecoveryPiece& Piece : Status.Pieces)
        if (Piece.State != parvane::TPieceState::Good)
            Damaged.emplace_back(Isolated(QFileInfo(QString::fromStdString(Piece.Path)).fileName()),
                                 Piece.State);
    const auto& [First, State] = Damaged.front();
    const QString Question =
        Damaged.size() > 1
            ? tr("%1 pieces are damaged or missing, the first of them '%2'. Rebuild them from "
                 "the recovery data and join?")
                  .arg(QLocale().toString(qsizetype(Damaged.size())), First)
        : State == parvane::TPieceState::Missing
            ? tr("Piece '%1' is missing. Rebuild it from the recovery data and join?").arg(First)
            : tr("Piece '%1' is damaged. Rebuild it from the recovery data and join?").arg(First);
    // Where the rebuilt bytes go.
    const QString Where =
        Splitter.RebuildInto
            ? tr("The set's folder cannot be written: the rebuilt bytes go into the joined file "
                 "only, and the set stays as it is.")
            : tr("The rebuilt pieces are written into the set's folder.");
    if (!ConfirmDlg(Question + QStringLiteral("\n\n") + Where, QMessageBox::Yes))
        return false;
    FRunner.ShowAs(FRebuildView);
    const std::vector<std::string> Rebuilt = Splitter.Repair(SetFile);
    if (Splitter.WasCancelled()) {
        Splitter.Cancelled = true;
        return true;
    }
    for (const std::string& Piece : Rebuilt) {
        FRunner.AddNote(EngineText(
            Splitter.RebuildInto ? parvane::RebuiltForJoinMessage(parvane::fs::ExtractFileName(Piece))
                                 : parvane::RebuiltPieceMessage(parvane::fs::ExtractFileName(Piece))));
        if (!Splitter.RebuildInto)
            MarkPiece(Piece, parvane::TPieceState::Good);
    }
    // The pieces rebuilt in place are there again while the join goes on.
    ShowSizes();
    return true;
}

void TJoinPage::btnCheckJoinClick()
{
    if (FUi.lvJoinFiles->topLevelItemCount() == 0)
        return;
    const QString Folder = QFileInfo(FUi.lvJoinFiles->topLevelItem(0)->text(0)).absolutePath();
    FRunner.Run(FCheckSetView, Folder, {}, [this](TFileSplitter& Splitter) {
        DisableStarts();
        ClearMarks();
        Splitter.OnPiece = std::bind_front(&TJoinPage::JoinPiece, this);
        Splitter.OnProgress = std::bind_front(&TJoinPage::JoinProgress, this);
        FRunner.StartClock();
        CheckListedSet(Splitter);
    });
    // A missing piece is listed as such, and one that came back with its size.
    ShowSizes();
    UpdateJoinEnabled();
    UpdateCheckEnabled();
}

void TJoinPage::CheckListedSet(TFileSplitter& Splitter)
{
    std::vector<std::string> Files;
    for (const QString& Caption : ListItemCaptions(FUi.lvJoinFiles))
        Files.push_back(NativePath(Caption));
    const std::string ChecksumFile = FJoinChecksumFile.empty() ? ChecksumFileForJoin(Files)
                                                               : FJoinChecksumFile;
    const std::string SetFile = ChecksumFile.empty() ? Files.front() : ChecksumFile;
    const bool HasRecovery = !parvane::FindRecoveryFiles(SetFile).empty();
    if (ChecksumFile.empty() && !HasRecovery)
        throw EFileError(parvane::MissingChecksumFileMessage(
            ChecksumFileFor(parvane::fs::ExtractFilePath(Files.front()),
                            DefaultOutputName(Files.front())),
            Files.front()));

    std::size_t Bad = 0;
    std::size_t Checked = 0;
    if (!ChecksumFile.empty()) {
        const std::vector<TPieceCheckResult> Results = CheckAgainstChecksums(Splitter, ChecksumFile);
        if (Splitter.Cancelled)
            return;
        Checked = Results.size();
        Bad = static_cast<std::size_t>(
            std::count_if(Results.begin(), Results.end(),
                          [](const auto& Result) { return Result.Result != TPieceCheck::Ok; }));
    }
    std::optional<parvane::TRecoveryStatus> Status;
    if (HasRecovery && (ChecksumFile.empty() || Bad > 0)) {
        // The recovery data's check counts its own bytes.
        FRunner.CountBytes(0);
        Status = Splitter.CheckRecovery(SetFile);
        if (Splitter.WasCancelled())
            return;
        if (ChecksumFile.empty()) {
            for (const parvane::TRecoveryPiece& Piece : Status->Pieces)
                MarkPiece(Piece.Path, Piece.State);
            Checked = Status->Pieces.size();
            Bad = Status->DamagedPieces().size();
        }
    }

    const QLocale Locale;
    if (Bad == 0) {
        FRunner.SetDoneSentence(
            tr("Check done: %1").arg(EngineText(parvane::TMessage(parvane::NothingToRepairText))));
        return;
    }
    FRunner.SetDoneKind(QMessageBox::Warning);
    QString Sentence = tr("Check done: %1 of %2 pieces are damaged or missing.")
                           .arg(Locale.toString(qulonglong(Bad)), Locale.toString(qulonglong(Checked)));
    QStringList Notes;
    if (!Status) {
        Notes << EngineText(parvane::NoRecoveryDataMessage(parvane::RecoveryFileFor(
            parvane::fs::ExtractFilePath(SetFile), DefaultOutputName(Files.front()))));
    } else {
        for (const parvane::TMessage& Note : Status->NotUsed)
            Notes << EngineText(Note);
        if (Status->Repairable())
            Notes << tr("Repair can rebuild them from the recovery data.");
        else if (Status->Damaged())
            Notes << EngineText(Status->Refusal ? *Status->Refusal
                                                : parvane::NotEnoughRecoveryMessage(
                                                      Status->MissingSlices, Status->RecoverySlices));
    }
    for (const QString& Note : Notes)
        Sentence += u' ' + Note;
    FRunner.SetDoneSentence(Sentence);
}

// The bars follow the pieces as they are read: the check tells each piece once it is done,
// and asks whether to stop after every MiB it reads.
std::vector<TPieceCheckResult> TJoinPage::CheckAgainstChecksums(TFileSplitter& Splitter,
                                                                const std::string& ChecksumFile)
{
    // The window's close guard holds while the pieces are read, as during an engine call.
    struct TBusy
    {
        TFileSplitter& Splitter;
        ~TBusy() { Splitter.Busy = false; }
    } const Busy{Splitter};
    Splitter.Busy = true;
    const std::string Dir = parvane::fs::ExtractFilePath(ChecksumFile);
    const std::vector<std::string> Names = ListedInOrder(ChecksumFile);
    const auto Count = static_cast<std::int32_t>(Names.size());
    std::size_t Next = 0;
    std::int64_t Length = 0; // of the piece being read
    std::int64_t Before = 0; // the bytes of the pieces read before it
    std::int64_t Read = 0;   // of it
    const auto StartNext = [&] {
        if (Next >= Names.size())
            return;
        const std::string Piece = Dir + Names[Next];
        Length = parvane::fs::IsRegularFile(Piece) ? parvane::fs::FileLength(Piece) : 0;
        Read = 0;
        ++Next;
        FRunner.ShowPiece(static_cast<std::int32_t>(Next), Count, Piece);
    };
    StartNext();
    return VerifyChecksumFile(
        ChecksumFile,
        [&](const TPieceCheckResult& Result) {
            MarkPiece(Dir + Result.Name, StateOf(Result.Result));
            Before += Result.Result == TPieceCheck::Missing ? 0 : Length;
            FRunner.CountBytes(Before);
            StartNext();
        },
        [&] {
            Read = std::min(Read + CheckStepBytes, Length);
            FRunner.CountBytes(Before + Read);
            FRunner.ShowProgress(static_cast<std::uint16_t>(Length > 0 ? Read * 100 / Length : 0));
            return Splitter.Cancelled;
        });
}

void TJoinPage::btnRepairJoinClick()
{
    if (FUi.lvJoinFiles->topLevelItemCount() == 0)
        return;
    const QString First = FUi.lvJoinFiles->topLevelItem(0)->text(0);
    const QString Folder = QFileInfo(First).absolutePath();
    const std::string ChecksumFile = FJoinChecksumFile;
    FRunner.Run(FRepairView, Folder, {}, [&](TFileSplitter& Splitter) {
        DisableStarts();
        Splitter.OnPiece = std::bind_front(&TJoinPage::JoinPiece, this);
        Splitter.OnProgress = std::bind_front(&TJoinPage::JoinProgress, this);
        const std::string SetFile = ChecksumFile.empty() ? NativePath(First) : ChecksumFile;
        FRunner.StartClock();
        const std::vector<std::string> Rebuilt = Splitter.Repair(SetFile);
        if (Splitter.WasCancelled())
            return;
        if (Rebuilt.empty())
            FRunner.SetDoneSentence(
                tr("Repair done: %1").arg(EngineText(parvane::TMessage(parvane::NothingToRepairText))));
        for (const std::string& Piece : Rebuilt) {
            FRunner.AddNote(
                EngineText(parvane::RebuiltPieceMessage(parvane::fs::ExtractFileName(Piece))));
            MarkPiece(Piece, parvane::TPieceState::Good);
        }
    });
    ShowSizes();
    UpdateJoinEnabled();
    UpdateCheckEnabled();
}

void TJoinPage::MarkPiece(const std::string& Path, parvane::TPieceState State)
{
    QTreeWidget* List = FUi.lvJoinFiles;
    const QStyle::StandardPixmap Icon =
        State == parvane::TPieceState::Good      ? QStyle::SP_DialogApplyButton
        : State == parvane::TPieceState::Damaged ? QStyle::SP_MessageBoxWarning
                                                 : QStyle::SP_MessageBoxCritical;
    const QString Text = State == parvane::TPieceState::Good      ? tr("OK")
                         : State == parvane::TPieceState::Damaged ? tr("Damaged")
                                                                  : tr("Missing");
    const QFileInfo File(QString::fromStdString(Path));
    const QString Name = File.fileName();
    const QString Absolute = File.absoluteFilePath();
    for (int Row = 0; Row < List->topLevelItemCount(); ++Row) {
        QTreeWidgetItem* Item = List->topLevelItem(Row);
        if (!SameFile(Item->text(0), Name, Absolute))
            continue;
        Item->setIcon(0, List->style()->standardIcon(Icon, nullptr, List));
        for (const int Column : {0, 1})
            Item->setToolTip(Column, Text);
        Item->setData(0, Qt::AccessibleDescriptionRole, Text);
    }
}

void TJoinPage::ClearMarks()
{
    QTreeWidget* List = FUi.lvJoinFiles;
    for (int Row = 0; Row < List->topLevelItemCount(); ++Row) {
        QTreeWidgetItem* Item = List->topLevelItem(Row);
        Item->setIcon(0, QIcon());
        for (const int Column : {0, 1})
            Item->setToolTip(Column, QString());
        Item->setData(0, Qt::AccessibleDescriptionRole, QVariant());
    }
}

// Nothing is created until every input is found readable; a list that is not its set is joined
// only when the user says so, and an existing file is replaced only when the user says so.
// Fills Files and OutputPath with the engine's forms of Captions and Output, and AsListed with
// whether the list is to be joined as it is.
bool TJoinPage::MayJoin(const QString& Output, const QStringList& Captions,
                        const std::string& ChecksumFile, std::vector<std::string>& Files,
                        std::string& OutputPath, bool& AsListed, bool& RebuildFirst, bool& Resume)
{
    TJoinCheck Check;
    try {
        for (const QString& Caption : Captions)
            Files.push_back(NativePath(Caption));
        OutputPath = NativePath(Output);
        Check = CheckJoin(OutputPath, Files, ChecksumFile);
    } catch (const std::exception& Error) {
        // A missing piece that recovery data may rebuild: the join checks and asks then.
        if (dynamic_cast<const EPieceError*>(&Error) &&
            !parvane::FindRecoveryFiles(ChecksumFile.empty() ? Files.front() : ChecksumFile).empty()) {
            RebuildFirst = true;
            return true;
        }
        CenteredMessageDlg(tr("Error: %1").arg(EngineText(Error)), QMessageBox::Critical,
                           QMessageBox::Ok);
        return false;
    }
    AsListed = Check.SetProblem.has_value();
    if (!AskBeforeJoin(Check, Output))
        return false;
    Resume = AskToResumeJoin(OutputPath, Files);
    return MayFillDrive(OutputPath, Files, nullptr, Resume);
}

bool TJoinPage::AskBeforeJoin(const TJoinCheck& Check, const QString& Output)
{
    if (Check.SetProblem &&
        !ConfirmDlg(tr("%1 Join anyway?").arg(EngineText(Check.SetProblem->Message)), QMessageBox::No))
        return false;
    if (!Check.OutputExists)
        return true;
    if (const std::optional<QString> Set = SetOfPieceBeside(Output))
        return ConfirmDlg(tr("File \"%1\" is piece %2 of the set '%3'. Replace it?")
                              .arg(Isolated(Output),
                                   QLocale().toString(ParsePieceName(Output.toStdString())->Number),
                                   Isolated(*Set)),
                          QMessageBox::No);
    return ConfirmDlg(tr("File \"%1\" already exists. Replace it?").arg(Isolated(Output)),
                      QMessageBox::No);
}

void TJoinPage::btnCancelJoinClick()
{
    FRunner.Cancel();
}

void TJoinPage::JoinPiece(TFileSplitter&, std::int32_t PieceNumber, std::int32_t PieceCount,
                          const std::string& FileName)
{
    FRunner.ShowPiece(PieceNumber, PieceCount, FileName);
}

void TJoinPage::JoinProgress(TFileSplitter&, std::uint16_t Percent)
{
    FRunner.ShowProgress(Percent);
}
