// SPDX-License-Identifier: GPL-3.0-or-later
#include "OperationRunner.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

#include "DesktopNotification.h"
#include "FileSplitter.h"
#include "Messages.h"
#include "StatusLine.h"
#include "Translations.h"
#include "Utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Text with Sentences after it, each after a full stop.
QString WithSentences(QString Text, const QStringList& Sentences)
{
    for (const QString& Sentence : Sentences)
        Text += (Text.endsWith(u'.') ? u" "_s : u". "_s) + Sentence;
    return Text;
}

} // namespace

TOperationRunner::TOperationRunner(QWidget& Window, TStatusLine& Status)
    : FWindow(Window), FStatus(Status), FTitle(Window.windowTitle())
{
    // Escape stands for the running operation's Cancel button.
    FCancelKey = new QShortcut(QKeySequence(Qt::Key_Escape), &Window);
    FCancelKey->setEnabled(false);
    connect(FCancelKey, &QShortcut::activated, this, [this] {
        if (FRunningView)
            FRunningView->Cancel->click();
    });
}

TOperationRunner::~TOperationRunner() = default;

bool TOperationRunner::Busy() const
{
    return FSplitter && FSplitter->Busy;
}

void TOperationRunner::Cancel()
{
    if (FSplitter)
        FSplitter->Cancelled = true;
}

void TOperationRunner::Run(const TOperationView& View, const QString& OutputDir,
                           const std::function<bool()>& MayStart,
                           const std::function<void(TFileSplitter&)>& Operation)
{
    // One operation at a time: a start from inside a running one is refused.
    if (FRunning)
        return;
    if (!QFileInfo(OutputDir).isDir()) {
        const QString Missing = EngineText(parvane::MissingDirectoryMessage(OutputDir.toStdString()));
        CenteredMessageDlg(NonUtf8Name(OutputDir) ? NonUtf8NameText(OutputDir) : Missing,
                           QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    if (MayStart && !MayStart())
        return;
    FRunning = true;
    FStatus.ShowMessage(QString(), QMessageBox::Information);
    FStatus.OfferFolder(QString());
    FResultFile.clear();
    FNotes.clear();
    FDoneSentence.clear();
    FOwnBytes = 0;
    FPiecesShare.reset();
    FDoneKind = QMessageBox::Information;
    View.Start->setEnabled(false);
    View.Cancel->setEnabled(true);
    // The keyboard stays with the operation: Cancel has the focus, Escape presses it.
    View.Cancel->setFocus(Qt::OtherFocusReason);
    FRunningView = &View;
    FCancelKey->setEnabled(true);
    for (QProgressBar* Bar : {View.PartBar, View.TotalBar}) {
        Bar->setValue(0);
        Bar->show();
    }

    FProgressDrawn.invalidate();
    FUpdatesHeld = false;
    FMeter = TProgressMeter();
    FSplitter = std::make_unique<TFileSplitter>();
    TOutcome Outcome = TOutcome::Done;
    QString Failure;
    bool UserAway = false;
    // Where an operation that stopped kept its output's bytes, as a sentence; else empty.
    const auto KeptText = [this] {
        return FSplitter->KeptPart.empty() ? QString()
                                           : EngineText(parvane::KeptPartMessage(FSplitter->KeptPart));
    };
    QString Kept;
    QString KeptPath;
    try {
        Operation(*FSplitter);
        UserAway = !FWindow.isActiveWindow();
        if (FSplitter->WasCancelled() || FSplitter->Cancelled)
            Outcome = TOutcome::Cancelled;
        Kept = KeptText();
        KeptPath = QString::fromStdString(FSplitter->KeptPart);
    } catch (const std::exception& Error) {
        UserAway = !FWindow.isActiveWindow();
        Outcome = TOutcome::Failed;
        Failure = WithSentences(EngineText(Error), FNotes);
        Kept = KeptText();
        KeptPath = QString::fromStdString(FSplitter->KeptPart);
        // The title and the task bar stop showing progress before the box waits for the user.
        ClearProgress();
        CenteredMessageDlg(tr("Error: %1").arg(Failure) + (Kept.isEmpty() ? QString() : u"\n"_s + Kept),
                           QMessageBox::Critical, QMessageBox::Ok);
    }
    FSplitter.reset();
    ClearProgress();

    FCancelKey->setEnabled(false);
    FRunningView = nullptr;
    View.TotalLabel->clear();
    View.PartLabel->clear();
    SetProgressUpdates(View, true);
    FUpdatesHeld = false;
    View.PartBar->hide();
    View.TotalBar->hide();
    const bool CancelHadFocus = View.Cancel->hasFocus();
    View.Start->setEnabled(View.CanStart());
    View.Cancel->setEnabled(false);
    if (CancelHadFocus && View.Start->isEnabled())
        View.Start->setFocus(Qt::OtherFocusReason);
    FRunning = false;
    ShowOutcome(View, Outcome, Failure, Kept, UserAway);
    // What is left on disk: the kept bytes of a stopped operation, or a done one's result.
    if (!KeptPath.isEmpty())
        FStatus.OfferFolder(KeptPath);
    else if (Outcome == TOutcome::Done)
        FStatus.OfferFolder(FResultFile);
}

void TOperationRunner::ShowOutcome(const TOperationView& View, TOutcome Outcome, const QString& Failure,
                                   const QString& Kept, bool UserAway)
{
    const QLocale Locale;
    QString Headline;
    QString Details;
    switch (Outcome) {
    case TOutcome::Done:
        Headline = tr("%1 done").arg(View.Name);
        Details = View.DoneText.arg(Locale.toString(FMeter.PieceCount()),
                                    ShortByteSize(FMeter.Model().Total()),
                                    QString::fromStdString(DurationText(FMeter.Model().Elapsed().count(),
                                                                        true, LocaleNumberStyle())));
        break;
    case TOutcome::Cancelled:
        Headline = tr("%1 cancelled").arg(View.Name);
        Details = View.StoppedText.arg(Locale.toString(FMeter.PieceNumber()),
                                       Locale.toString(FMeter.PieceCount()),
                                       Locale.toString(PercentDone()));
        break;
    case TOutcome::Failed:
        Headline = tr("%1 failed").arg(View.Name);
        Details = Failure;
        break;
    }
    QStringList Notes = Outcome == TOutcome::Done ? FNotes : QStringList();
    if (!Kept.isEmpty())
        Notes.append(Kept);
    Details = WithSentences(Details, Notes);
    QString Line = Headline + u": "_s + Details;
    if (Outcome == TOutcome::Done && !FDoneSentence.isEmpty()) {
        Details = WithSentences(FDoneSentence, {Details});
        Line = Details;
    }
    FStatus.ShowMessage(Line, Outcome == TOutcome::Failed      ? QMessageBox::Critical
                              : Outcome == TOutcome::Cancelled ? QMessageBox::Warning
                                                               : FDoneKind);
    if (UserAway)
        NotifyDesktop(Headline, Details);
}

void TOperationRunner::ShowPiece(std::int32_t PieceNumber, std::int32_t PieceCount,
                                 const std::string& FileName)
{
    const TOperationView& View = *FRunningView;
    const auto [Done, Total] = Counts(PieceNumber, PieceCount, 0);
    FMeter.Piece(PieceNumber, PieceCount, Done, Total);
    FLauncher.Show(PercentDone(), FMeter.PieceNumber());
    const bool Due = FrameDue();
    // The title says the new piece's share before the bars do, so the two never disagree.
    if (Due)
        ShowTitleProgress();
    // The bars and labels take every piece, drawn or not, so that they are right whenever they
    // are drawn; between frames they wait with their updates held.
    if (!Due && !FUpdatesHeld) {
        SetProgressUpdates(View, false);
        FUpdatesHeld = true;
    }
    View.TotalBar->setMaximum(PieceCount);
    View.TotalBar->setValue(PieceNumber - 1);
    View.PartBar->setValue(0);
    View.PartLabel->setText(
        View.PieceText.arg(Isolated(QFileInfo(QString::fromStdString(FileName)).fileName())));
    View.TotalLabel->setText(
        View.CountText.arg(QLocale().toString(PieceNumber), QLocale().toString(PieceCount)));
    if (Due)
        DrawFrame(View);
}

void TOperationRunner::ShowProgress(std::uint16_t Percent)
{
    const auto [Done, Total] = Counts(FMeter.PieceNumber(), FMeter.PieceCount(), Percent);
    FMeter.Progress(Done, Total);
    // The launcher entry keeps a pace of its own and hears every value.
    FLauncher.Show(PercentDone(), FMeter.PieceNumber());
    // Between frames the piece bar waits for the share of the next one.
    if (!FrameDue())
        return;
    const TOperationView& View = *FRunningView;
    View.PartBar->setValue(Percent);
    DrawFrame(View);
}

// A copy knows its bytes in all as it starts. A check or a rebuild of a set learns the pieces'
// lengths only as it reads them, and counts no total: its share done is then the one the bars
// show, the pieces before the current one and the current one's share done. The bytes read so
// far stand for the speed, with the total they make at that share (its middle, so that the
// share the meter tells is that whole percent).
std::pair<std::int64_t, std::int64_t> TOperationRunner::Counts(std::int32_t Number, std::int32_t Count,
                                                               std::uint16_t Percent)
{
    const std::int64_t Done = std::max(FSplitter->BytesDone(), FOwnBytes);
    std::int64_t Total = FSplitter->BytesTotal();
    FPiecesShare.reset();
    if (Total == 0 && Number > 0 && Count > 0) {
        const std::int64_t Hundredths =
            (Number - 1) * std::int64_t{100} + std::min<std::uint16_t>(Percent, 100);
        const auto Share = static_cast<std::int32_t>(Hundredths / Count);
        FPiecesShare = Share;
        if (Done > 0)
            Total = std::llround(static_cast<long double>(Done) * 100 / (Share + 0.5L));
    }
    return {Done, Total};
}

std::int32_t TOperationRunner::PercentDone() const
{
    return FPiecesShare && FMeter.Model().Total() == 0 ? *FPiecesShare : FMeter.Model().Percent();
}

// The engine reports every buffer, some thousand times a second. The bars and labels are drawn,
// and the waiting events processed, only when a frame is due (at most every ProgressFrameMs):
// between frames the callbacks touch no control but the labels and bars a new piece changes, so
// that a frame draws only what changed since the last one, and the engine goes on at once.
// Cancel and Escape, heard in the frames, still stop the operation within a fifth of a second.
bool TOperationRunner::FrameDue() const
{
    return !FProgressDrawn.isValid() || FProgressDrawn.elapsed() >= ProgressFrameMs;
}

void TOperationRunner::DrawFrame(const TOperationView& View)
{
    FProgressDrawn.start();
    // Only the controls that took a piece while their updates were held are drawn whole again;
    // the others draw what changes in them, the piece bar its share.
    if (FUpdatesHeld) {
        SetProgressUpdates(View, true);
        FUpdatesHeld = false;
    }
    ShowTitleProgress();
    QCoreApplication::processEvents();
}

void TOperationRunner::ClearProgress()
{
    FLauncher.Clear();
    FWindow.setWindowTitle(FTitle);
}

// The title shows the progress where the window itself cannot be seen, as in the task bar.
void TOperationRunner::ShowTitleProgress()
{
    // Before the first byte of a check, its share alone.
    TProgressModel ShareOnly([] { return TProgressModel::TClock::time_point(); });
    ShareOnly.Update(PercentDone(), 100);
    const TProgressModel& Shown = FMeter.Model().Total() > 0 ? FMeter.Model() : ShareOnly;
    FWindow.setWindowTitle(QString::fromStdString(ProgressText(Shown, LocaleNumberStyle())) + u" — "_s +
                           FTitle);
}

void TOperationRunner::SetProgressUpdates(const TOperationView& View, bool Enabled)
{
    // Enabling updates again schedules a draw of each control.
    for (QWidget* Control :
         {static_cast<QWidget*>(View.PartLabel), static_cast<QWidget*>(View.PartBar),
          static_cast<QWidget*>(View.TotalLabel), static_cast<QWidget*>(View.TotalBar)})
        Control->setUpdatesEnabled(Enabled);
}
