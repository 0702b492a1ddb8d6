// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "OperationRunner.h"

class QKeyEvent;
class QModelIndex;
class QTimer;
class QWidget;
class TFileSplitter;
struct TJoinCheck;
struct TPieceCheckResult;

namespace parvane {
enum class TPieceState;
}

namespace Ui {
class TfrmMain;
}

// The Join page of the main window: the list of files to join in their order, the output's
// name and directory, and the join itself, which the window's operation runner runs. Works on
// the page's controls of the window's layout, Form.
class TJoinPage : public QObject
{
    Q_OBJECT

public:
    TJoinPage(Ui::TfrmMain& Form, TOperationRunner& Runner, QWidget& Window);

    // The page's start-up step: the list's second column takes the rest of its width.
    void SizeColumns();
    // What Add does with the files the user chose; files dropped on the page and files the
    // window is started with take the same way. One file that starts a set of pieces (its first
    // piece or its checksum file) brings the whole set, and so does any one piece of a set when
    // FromAnyPiece is set (files handed to the program at start-up); several files are appended
    // as they come.
    void AddJoinFiles(const QStringList& Files, bool FromAnyPiece = false);

    // The engine's events during a join.
    void JoinPiece(TFileSplitter& Sender, std::int32_t PieceNumber, std::int32_t PieceCount,
                   const std::string& FileName);
    void JoinProgress(TFileSplitter& Sender, std::uint16_t Percent);

    void lvJoinFilesKeyUp(const QKeyEvent& Event);

public Q_SLOTS:
    void btnAddClick();
    void btnRemoveClick();
    void miSelectAllClick();
    void miRemoveAllClick();
    void btnMoveUpClick();
    void btnMoveDownClick();
    void btnSelectOuputDirClick();
    void btnJoinClick();
    void btnCancelJoinClick();
    // Checks the listed set's pieces without joining them, as `parvane verify` does, and marks
    // each in the list; Repair rebuilds its damaged and missing pieces in place from its
    // recovery data, as `parvane repair` does.
    void btnCheckJoinClick();
    void btnRepairJoinClick();
    // Rows First..Last of the list were just added, or are about to be removed.
    void lvJoinFilesInsert(const QModelIndex& Parent, int First, int Last);
    void lvJoinFilesDeletion(const QModelIndex& Parent, int First, int Last);

protected:
    // Routes the list's key events to its handler.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void AskRemoveSelected();
    void MoveJoinFile(int From, int InsertAt);
    void UpdateJoinEnabled();
    // The join's check before anything is created: the inputs, and questions before a list
    // that is not its set is joined and before an existing file is replaced. A set with
    // recovery data whose input fails the check goes ahead with RebuildFirst set, asking
    // nothing yet. Resume tells whether the user chose to go on with a join that stopped; the
    // room the join needs is then what is still to write.
    bool MayJoin(const QString& Output, const QStringList& Captions, const std::string& ChecksumFile,
                 std::vector<std::string>& Files, std::string& OutputPath, bool& AsListed,
                 bool& RebuildFirst, bool& Resume);
    bool AskBeforeJoin(const TJoinCheck& Check, const QString& Output);
    // Called while a join's failure is handled: checks the set that SetFile names against its
    // recovery data and, when that can rebuild what is damaged or missing, asks the user and
    // rebuilds it, with the progress on the page. True when the set was rebuilt; false leaves
    // the failure standing (with the reason added when there is too little recovery data), or
    // the join cancelled.
    bool OfferRebuild(TFileSplitter& Splitter, const std::string& SetFile);
    // Check waits for a listed file and for the running operation to end; Repair also for the
    // set's recovery data, and its hint says why when there is none. Looked at once the list
    // has settled, not at every row that comes or goes.
    void ScheduleCheckEnabled();
    void UpdateCheckEnabled();
    // Join, Check and Repair stay off while any of them runs.
    void DisableStarts();
    // The listed set's check: against its checksum file where it has one, then, where pieces
    // failed, against its recovery data, to tell whether they can be rebuilt; against the
    // recovery data alone where it has no checksum file.
    void CheckListedSet(TFileSplitter& Splitter);
    std::vector<TPieceCheckResult> CheckAgainstChecksums(TFileSplitter& Splitter,
                                                         const std::string& ChecksumFile);
    // Marks the listed file Path with what a check found of it; ClearMarks takes every mark back.
    void MarkPiece(const std::string& Path, parvane::TPieceState State);
    void ClearMarks();
    // Every listed file's size as it is now, so that a rebuilt piece shows its own.
    void ShowSizes();

    Ui::TfrmMain& FUi;
    TOperationRunner& FRunner;
    QWidget& FWindow;
    TOperationView FView;
    // The same controls while a set is checked and rebuilt from its recovery data.
    TOperationView FCheckView;
    TOperationView FRebuildView;
    // Check's and Repair's own, started by their buttons.
    TOperationView FCheckSetView;
    TOperationView FRepairView;
    QTimer* FCheckEnabledTimer = nullptr;
    bool FListHasRecovery = false; // as UpdateCheckEnabled last found
    // The output name the page gave itself from the first file, which a new first file
    // replaces once the list has been emptied.
    QString FDefaultOutputName;
    // The checksum file of the set gathered last, which its join checks against whatever its
    // name; empty when there is none or the list has been emptied since.
    std::string FJoinChecksumFile;
};
