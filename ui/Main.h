// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCloseEvent;
class QKeyEvent;
class QMessageBox;
class QModelIndex;
class TFileSplitter;
class THelpWindow;
class TJoinPage;
class TOperationRunner;
class TSplitPage;
class TStatusLine;

namespace Ui {
class TfrmMain;
}

// Parvane's one window: the Split, Join and About pages. The Split and Join pages are objects of
// their own, and so is the runner of their operations, which owns at most one splitter at a time,
// for the length of the operation the user started; the window's handlers of those pages hand
// over to them.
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

    // Key events of the pages' edits and list. A key press handler clears Key to swallow the
    // character.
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
    // The page lock's hold on the tab bar, which stops the input that would change the page.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SetUpKeys();
    void ChooseFont();
    bool TextsFit() const;
    void pcMainCurrentChanged(int Index);

    std::unique_ptr<Ui::TfrmMain> FUi;
    TStatusLine* FStatus = nullptr; // how the last operation ended
    // Declared after the layout they work on, so that they go first.
    std::unique_ptr<TOperationRunner> FRunner;
    std::unique_ptr<TSplitPage> FSplitPage;
    std::unique_ptr<TJoinPage> FJoinPage;
    QPointer<QMessageBox> FCloseRefusal;
    int FPageShown = 0;
    std::unique_ptr<QObject> FEnterKeys; // Enter on a push button presses it

    void SetUpAboutPage();
    QString FHelpFile;
    THelpWindow* FHelpWindow = nullptr;  // created on the first request, owned as a child
    std::unique_ptr<QObject> FUrlEvents; // lblUrl's mouse events, turned into its handlers
};
