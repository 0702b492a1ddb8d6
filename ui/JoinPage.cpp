// The Join page of the main window.

#include <exception>
#include <string>
#include <vector>

#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRegularExpression>

#include "FileSplitter.h"
#include "Main.h"
#include "PieceSet.h"
#include "Utils.h"
#include "ui_Main.h"

using namespace Qt::Literals::StringLiterals;

namespace {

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

// The name without its last extension: movie.avi.001 gives movie.avi.
QString WithoutLastExtension(const QString& Name)
{
    const qsizetype Dot = Name.lastIndexOf(u'.');
    return Dot < 0 ? Name : Name.left(Dot);
}

// Whether Path is a file a set of pieces can be gathered from: the set's first piece
// (NAME.001, or .0001 and so on for a long set) or its checksum file.
bool StartsPieceSet(const QString& Path)
{
    static const QRegularExpression FirstNumber(u"\\.0*1$"_s);
    const std::string Name = Path.toStdString();
    return IsChecksumFileName(Name) || (IsPieceName(Name) && FirstNumber.match(Path).hasMatch());
}

// The pieces of the set that Path starts, in order; nothing when the set cannot be gathered,
// after telling the user why (a piece missing from the run, most often).
QStringList GatheredSet(const QString& Path)
{
    QStringList Pieces;
    try {
        for (const std::string& Piece : GatherPieceSet(Path.toStdString()).Pieces)
            Pieces << QDir::toNativeSeparators(QString::fromStdString(Piece));
    } catch (const std::exception& Error) {
        CenteredMessageDlg(QString::fromUtf8(Error.what()), QMessageBox::Warning, QMessageBox::Ok, 0);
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

} // namespace

void TfrmMain::btnAddClick()
{
    QStringList Files;
    if (FUi->OpenMultipleDialog->exec() == QDialog::Accepted)
        Files = FUi->OpenMultipleDialog->selectedFiles();
    AddJoinFiles(Files);
}

// Files chosen with Add, dropped on the page or named on the command line, appended in their
// order; a single file that starts a set brings the set's pieces not listed yet instead. The
// output is named afterwards even when no file came, as when Add's dialog is cancelled.
void TfrmMain::AddJoinFiles(const QStringList& Files)
{
    QStringList Paths;
    for (const QString& File : Files)
        Paths << QDir::toNativeSeparators(File);
    if (Paths.size() == 1 && StartsPieceSet(Paths.constFirst()))
        Paths = PiecesNotListed(GatheredSet(Paths.constFirst()), FUi->lvJoinFiles);

    QTreeWidget* List = FUi->lvJoinFiles;
    {
        const TRepaintSuspended Suspended(List);
        for (const QString& Path : Paths)
            List->addTopLevelItem(new QTreeWidgetItem({Path, FileSizeMBText(Path)}));
    }

    // The first file names the output until the user names it.
    if (List->topLevelItemCount() > 0 && FUi->edtOutputFile->text().isEmpty()) {
        const QFileInfo First(List->topLevelItem(0)->text(0));
        FUi->edtOutputFile->setText(WithoutLastExtension(First.fileName()));
        FUi->edtOutputDir->setText(JoinPath(QString(), QDir::toNativeSeparators(First.path())));
    }
}

void TfrmMain::btnRemoveClick()
{
    AskRemoveSelected();
}

void TfrmMain::lvJoinFilesKeyUp(const QKeyEvent& Event)
{
    // One question for one press, however long the key is held.
    if (Event.key() == Qt::Key_Delete && !Event.isAutoRepeat())
        AskRemoveSelected();
}

void TfrmMain::AskRemoveSelected()
{
    if (ConfirmDlg(u"Are you sure you want to remove the selected item(s)?"_s))
        qDeleteAll(FUi->lvJoinFiles->selectedItems());
}

void TfrmMain::miSelectAllClick()
{
    FUi->lvJoinFiles->selectAll();
}

void TfrmMain::miRemoveAllClick()
{
    if (!ConfirmDlg(u"Are you sure you want to remove all items?"_s))
        return;
    // Item by item, so that each removal is seen like any other.
    QTreeWidget* List = FUi->lvJoinFiles;
    while (List->topLevelItemCount() > 0)
        delete List->topLevelItem(List->topLevelItemCount() - 1);
}

// With several items selected, only the topmost moves.
void TfrmMain::btnMoveUpClick()
{
    const int Row = FirstSelectedRow(FUi->lvJoinFiles);
    if (Row > 0)
        MoveJoinFile(Row, Row - 1);
}

void TfrmMain::btnMoveDownClick()
{
    const int Row = FirstSelectedRow(FUi->lvJoinFiles);
    if (Row >= 0 && Row < FUi->lvJoinFiles->topLevelItemCount() - 1)
        MoveJoinFile(Row, Row + 2);
}

// Puts a copy of item From before row InsertAt, then removes the original: inserting first
// keeps the list at two or more items throughout, so Join never goes off for a move.
void TfrmMain::MoveJoinFile(int From, int InsertAt)
{
    QTreeWidget* List = FUi->lvJoinFiles;
    const TRepaintSuspended Suspended(List);
    QTreeWidgetItem* Item = List->topLevelItem(From);
    QTreeWidgetItem* Copy = Item->clone();
    List->insertTopLevelItem(InsertAt, Copy);
    delete Item;
    List->setCurrentItem(Copy, 0, QItemSelectionModel::NoUpdate);
    Copy->setSelected(true);
    List->scrollToItem(Copy);
}

void TfrmMain::lvJoinFilesInsert(const QModelIndex&, int, int)
{
    if (!FSplitter && FUi->lvJoinFiles->topLevelItemCount() > 1)
        FUi->btnJoin->setEnabled(true);
}

// Rows First..Last are still counted. Removed one by one, the last of them would see the
// count less all the others.
void TfrmMain::lvJoinFilesDeletion(const QModelIndex&, int First, int Last)
{
    if (FUi->lvJoinFiles->topLevelItemCount() - (Last - First) < 3)
        FUi->btnJoin->setEnabled(false);
}

void TfrmMain::btnSelectOuputDirClick()
{
    const QString Dir = BrowseForFolder();
    if (!Dir.isEmpty())
        FUi->edtOutputDir->setText(Dir);
}

void TfrmMain::btnJoinClick()
{
    RunOperation(FJoinView, FUi->edtOutputDir->text(), [this](TFileSplitter& Splitter) {
        Splitter.OnPiece = std::bind_front(&TfrmMain::JoinPiece, this);
        Splitter.OnProgress = std::bind_front(&TfrmMain::JoinProgress, this);
        Splitter.VerifyChecksums = true;
        std::vector<std::string> Files;
        for (const QString& Caption : ListItemCaptions(FUi->lvJoinFiles))
            Files.push_back(NativePath(Caption));
        const QString Output = JoinPath(FUi->edtOutputFile->text(), FUi->edtOutputDir->text());
        Splitter.Join(NativePath(Output), Files);
    });
}

void TfrmMain::btnCancelJoinClick()
{
    if (FSplitter)
        FSplitter->Cancelled = true;
}

void TfrmMain::JoinPiece(TFileSplitter&, std::int32_t PieceNumber, std::int32_t PieceCount,
                         const std::string& FileName)
{
    ShowPiece(FJoinView, PieceNumber, PieceCount, FileName);
}

void TfrmMain::JoinProgress(TFileSplitter&, std::uint16_t Percent)
{
    ShowProgress(FJoinView, Percent);
}
