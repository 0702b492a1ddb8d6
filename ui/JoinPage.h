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
class QWidget;
class TFileSplitter;
struct TJoinCheck;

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
    // nothing yet.
    bool MayJoin(const QString& Output, const QStringList& Captions, const std::string& ChecksumFile,
                 std::vector<std::string>& Files, std::string& OutputPath, bool& AsListed,
                 bool& RebuildFirst);
    bool AskBeforeJoin(const TJoinCheck& Check, const QString& Output);
    // Called while a join's failure is handled: checks the set that SetFile names against its
    // recovery data and, when that can rebuild what is damaged or missing, asks the user and
    // rebuilds it, with the progress on the page. True when the set was rebuilt; false leaves
    // the failure standing (with the reason added when there is too little recovery data), or
    // the join cancelled.
    bool OfferRebuild(TFileSplitter& Splitter, const std::string& SetFile);

    Ui::TfrmMain& FUi;
    TOperationRunner& FRunner;
    QWidget& FWindow;
    TOperationView FView;
    // The same controls while a set is checked and rebuilt from its recovery data.
    TOperationView FCheckView;
    TOperationView FRebuildView;
    // The output name the page gave itself from the first file, which a new first file
    // replaces once the list has been emptied.
    QString FDefaultOutputName;
    // The checksum file of the set gathered last, which its join checks against whatever its
    // name; empty when there is none or the list has been emptied since.
    std::string FJoinChecksumFile;
};
