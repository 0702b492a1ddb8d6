// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

#include "OperationRunner.h"
#include "Recovery.h"

class QKeyEvent;
class QWidget;
class TFileSplitter;

namespace Ui {
class TfrmMain;
}

// The Split page of the main window: the file to split, the output directory and the piece
// size, and the split itself, which the window's operation runner runs. Works on the page's
// controls of the window's layout, Form.
class TSplitPage : public QObject
{
    Q_OBJECT

public:
    TSplitPage(Ui::TfrmMain& Form, TOperationRunner& Runner, QWidget& Window);

    void DisableCustomSize();
    void EnableCustomSize();
    // Shows the size of the file at Path and the number of pieces it makes.
    void UpdateFileInfo(const QString& Path);
    // What "..." does with the file the user chose; files dropped on the page and the file the
    // window is started with take the same way.
    void ChooseSplitFile(const QString& File);

    // The engine's events during a split.
    void SplitPiece(TFileSplitter& Sender, std::int32_t PieceNumber, std::int32_t PieceCount,
                    const std::string& FileName);
    void SplitProgress(TFileSplitter& Sender, std::uint16_t Percent);

    // Key events of the page's edits. A key press handler clears Key to swallow the character.
    void edtSplitFileKeyUp(const QKeyEvent& Event);
    void edtCustomSizeKeyPress(QChar& Key);
    void edtCustomSizeKeyUp(const QKeyEvent& Event);

public Q_SLOTS:
    void btnSelectFileClick();
    void edtSplitFileChange();
    void btnSelectSplitDirClick();
    void cbSizeChange();
    void cbByteSizeChange();
    void btnSplitClick();
    void btnCancelSplitClick();

protected:
    // Routes key events of the edits to their handlers.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Whether the custom size, when it is the chosen one, is a size Split can use.
    bool CustomSizeUsable() const;
    void UpdateSplitEnabled();
    // The recovery data the field asks for; none when its text is neither a share nor a count.
    std::optional<parvane::TRecoveryAsk> RecoveryAsk() const;
    void ShowRecoveryPlan(const QString& Path, std::int64_t Length, std::int64_t PieceSize);
    static QString ShareText(int Percent);
    static QString PiecesText(int Pieces);
    // Asks whether the pieces an earlier split left beyond the new set's end are to go, and
    // removes them on Yes; asks nothing when there are none.
    void OfferToRemoveStalePieces(const TFileSplitter& Splitter);

    Ui::TfrmMain& FUi;
    TOperationRunner& FRunner;
    QWidget& FWindow;
    TOperationView FView;
    // Whether a file to split has been chosen (with "...", dropped, or typed as the path of a
    // regular file); Split waits for one.
    bool FSplitFileChosen = false;
};
