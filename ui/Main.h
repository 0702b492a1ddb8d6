// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "ProgressMeter.h"

class QCloseEvent;
class QDialog;
class QKeyEvent;
class QLabel;
class QModelIndex;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QShortcut;
class TFileSplitter;
class TElidedLabel;
class THelpWindow;

namespace Ui {
class TfrmMain;
}

// Parvane's one window: the Split, Join and About pages. It owns at most one splitter at a
// time, for the length of the operation the user started.
class TfrmMain : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The start-up step of each page, in order; run once by the constructor.
    void FormCreate();
    // Files handed over at start-up (`parvane FILE...`, a file manager): a piece of a set or a
    // checksum file opens the Join page with its set, any other single file is chosen on the
    // Split page, and several files are listed on the Join page in their order.
    void OpenFiles(const QStringList& Files);
    // The close guard: refuses to close while an operation runs.
    void FormCloseQuery(bool& CanClose);
    // The page lock: refuses a change of page while an operation runs. Asked by the tab bar's
    // input and by every change of pcMain's page.
    void TabChanging(bool& AllowChange);

    void DisableCustomSize();
    void EnableCustomSize();
    // Shows the size of the file at Path and the number of pieces it makes.
    void UpdateFileInfo(const QString& Path);

    // The engine's events during a split and a join.
    void SplitPiece(TFileSplitter& Sender, std::int32_t PieceNumber, std::int32_t PieceCount,
                    const std::string& FileName);
    void SplitProgress(TFileSplitter& Sender, std::uint16_t Percent);
    void JoinPiece(TFileSplitter& Sender, std::int32_t PieceNumber, std::int32_t PieceCount,
                   const std::string& FileName);
    void JoinProgress(TFileSplitter& Sender, std::uint16_t Percent);

    // Key events, routed here by the window's event filter of the pages' keys. A key press handler clears Key
    // to swallow the character.
    void edtSplitFileKeyUp(const QKeyEvent& Event);
    void edtCustomSizeKeyPress(QChar& Key);
    void edtCustomSizeKeyUp(const QKeyEvent& Event);
    void lvJoinFilesKeyUp(const QKeyEvent& Event);

    // About page: the web address turns red under the mouse and opens in the user's browser.
    void lblUrlMouseEnter();
    void lblUrlMouseLeave();
    void lblUrlClick();
    void btnHelpClick();
    // The program's one way into the help (the Help button and F1): shows the help's table of
    // contents.
    void AppHelp();
    // The help file the help handler shows, set at start-up.
    QString HelpFile() const { return FHelpFile; }
    void SetHelpFile(const QString& Path);

public Q_SLOTS:
    // Split page
    void btnSelectFileClick();
    void btnSelectSplitDirClick();
    void cbSizeChange();
    void cbByteSizeChange();
    void btnSplitClick();
    void btnCancelSplitClick();

    // Join page
    void btnAddClick();
    void btnRemoveClick();
    void miSelectAllClick();
    void miRemoveAllClick();
    void btnMoveUpClick();
    void btnMoveDownClick();
    void btnSelectOuputDirClick();
    void btnJoinClick();
    void btnCancelJoinClick();
    // Rows First..Last of the list were just added, or are about to be removed.
    void lvJoinFilesInsert(const QModelIndex& Parent, int First, int Last);
    void lvJoinFilesDeletion(const QModelIndex& Parent, int First, int Last);

protected:
    void closeEvent(QCloseEvent* Event) override;
    // The pages' key handling: routes key events of the edits and the list to their handlers;
    // and the page lock's hold on the tab bar, which stops the input that would change the page.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The controls that show one page's operation. Split and Join run the same way and
    // differ only in these and in the engine call.
    struct TOperationView
    {
        QPushButton* Start;
        QPushButton* Cancel;
        QLabel* PartLabel;
        QProgressBar* PartBar;
        QLabel* TotalLabel;
        QProgressBar* TotalBar;
        QString PieceText;            // followed by the file's name
        QString CountText;            // %1 of %2
        std::function<bool()> CanStart; // whether Start is enabled once the page is idle
        QString Name;                 // the operation, as its ending is told: "Split"
        QString DoneText;             // %1 pieces or files, %2 bytes, %3 time taken
        QString StoppedText;          // %1 of %2, %3 percent of the whole done
    };
    enum class TOutcome { Done, Cancelled, Failed };

    void SetUpSplitPage();
    void SetUpJoinPage();
    void SetUpKeys();
    void ChooseFont();
    bool TextsFit() const;

    // Runs one operation from the press of its start button to the page's idle look again.
    // MayStart, when set, is asked after the output directory is found; false starts nothing.
    // Operation starts FMeter's clock right before it calls the engine.
    void RunOperation(const TOperationView& View, const QString& OutputDir,
                      const std::function<bool()>& MayStart,
                      const std::function<void(TFileSplitter&)>& Operation);
    // Tells how the operation ended, until the next one starts: in the window's status and,
    // when the user is elsewhere, in a desktop notification. Kept, when not empty, says where
    // an operation that stopped kept its output's bytes.
    void ShowOutcome(const TOperationView& View, TOutcome Outcome, const QString& Failure,
                     const QString& Kept, bool UserAway);
    void ShowPiece(const TOperationView& View, std::int32_t PieceNumber,
                   std::int32_t PieceCount, const std::string& FileName);
    void ShowProgress(const TOperationView& View, std::uint16_t Percent);
    void PaceDrawing(const TOperationView& View);
    void SetProgressUpdates(const TOperationView& View, bool Enabled);
    // At most this often are the progress bars and labels drawn while an operation runs.
    static constexpr qint64 ProgressFrameMs = 50;

    void ShowTitleProgress();

    void pcMainCurrentChanged(int Index);

    // Shows a dialog modal to the whole program without waiting for it: what it does happens
    // when it closes, while a running operation goes on behind it.
    static void ShowModal(QDialog& Dialog);
    // Shows the folder browser without holding up a running operation; OnChosen hears the
    // chosen directory, ending in the separator.
    void BrowseForFolder(std::function<void(const QString& Dir)> OnChosen);
    // What the Split page's "..." and the Join page's Add do with the files the user chose;
    // files dropped on the pages take the same way.
    void ChooseSplitFile(const QString& File);
    // One file that starts a set of pieces (its first piece or its checksum file) brings the
    // whole set, and so does any one piece of a set when FromAnyPiece is set (files handed to
    // the program at start-up); several files are appended as they come.
    void AddJoinFiles(const QStringList& Files, bool FromAnyPiece = false);
    // Asks whether the pieces an earlier split left beyond the new set's end are to go, and
    // removes them on Yes; asks nothing when there are none.
    void OfferToRemoveStalePieces(const TFileSplitter& Splitter);
    void AskRemoveSelected();
    void MoveJoinFile(int From, int InsertAt);
    // Whether the custom size, when it is the chosen one, is a size Split can use.
    bool CustomSizeUsable() const;
    void UpdateSplitEnabled();
    void UpdateJoinEnabled();
    // The join's check before anything is created: the inputs, and questions before a list
    // that is not its set is joined and before an existing file is replaced.
    bool MayJoin(const QString& Output, const QStringList& Captions, const std::string& ChecksumFile,
                 std::vector<std::string>& Files, std::string& OutputPath, bool& AsListed);

    std::unique_ptr<Ui::TfrmMain> FUi;
    std::unique_ptr<TFileSplitter> FSplitter;
    // When the running operation's progress was last drawn.
    QElapsedTimer FProgressDrawn;
    TOperationView FSplitView;
    TOperationView FJoinView;
    const TOperationView* FRunningView = nullptr;
    TProgressMeter FMeter;
    QString FTitle;                 // the window's title while no operation runs
    TElidedLabel* FStatus = nullptr; // how the last operation ended
    QShortcut* FCancelKey = nullptr; // Escape, while an operation runs
    QPointer<QMessageBox> FCloseRefusal;
    // Whether a file to split has been chosen; Split waits for one.
    bool FSplitFileChosen = false;
    // The output name the Join page gave itself from the first file, which a new first file
    // replaces once the list has been emptied.
    QString FDefaultOutputName;
    // The checksum file of the set gathered last, which its join checks against whatever its
    // name; empty when there is none or the list has been emptied since.
    std::string FJoinChecksumFile;
    // Set while an operation runs: the page cannot change then.
    bool FPagesLocked = false;
    int FPageShown = 0;
    std::unique_ptr<QObject> FEnterKeys;      // Enter on a push button presses it

    void SetUpAboutPage();
    QString FHelpFile;
    THelpWindow* FHelpWindow = nullptr; // created on the first request, owned as a child
    std::unique_ptr<QObject> FUrlEvents; // lblUrl's mouse events, turned into its handlers
};
