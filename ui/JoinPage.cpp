// The Join page of the main window.

#include <string>
#include <vector>

#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>

#include "FileSplitter.h"
#include "Main.h"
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

} // namespace

void TfrmMain::btnAddClick()
{
    QStringList Files;
    if (FUi->OpenMultipleDialog->exec() == QDialog::Accepted)
        Files = FUi->OpenMultipleDialog->selectedFiles();
    AddJoinFiles(Files);
}

// Files chosen with Add or dropped on the page, appended in their order. The output is named
// afterwards even when no file came, as when Add's dialog is cancelled.
void TfrmMain::AddJoinFiles(const QStringList& Files)
{
    QTreeWidget* List = FUi->lvJoinFiles;
    {
        const TRepaintSuspended Suspended(List);
        for (const QString& File : Files) {
            const QString Path = QDir::toNativeSeparators(File);
            List->addTopLevelItem(new QTreeWidgetItem({Path, FileSizeMBText(Path)}));
        }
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
