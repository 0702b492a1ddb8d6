// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>

#include "LauncherEntry.h"
#include "ProgressModel.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QShortcut;
class QWidget;
class TFileSplitter;
class TStatusLine;

// The controls that show one page's operation. Split and Join run the same way and differ only
// in these and in the engine call.
struct TOperationView
{
    QPushButton* Start;
    QPushButton* Cancel;
    QLabel* PartLabel;
    QProgressBar* PartBar;
    QLabel* TotalLabel;
    QProgressBar* TotalBar;
    QString PieceText;              // %1 the file's name
    QString CountText;              // %1 of %2
    std::function<bool()> CanStart; // whether Start is enabled once the page is idle
    QString Name;                   // the operation, as its ending is told: "Split"
    QString DoneText;               // %1 pieces or files, %2 bytes, %3 time taken
    QString StoppedText;            // %1 of %2, %3 percent of the whole done
};

// Runs the window's one operation at a time: owns its splitter for the length of the engine
// call, shows its progress on the page that started it, in the window's title and on the
// program's entry in the task bar, hears Cancel and Escape, and tells how it ended in the status
// line.
class TOperationRunner : public QObject
{
    Q_OBJECT

public:
    // At most this often are the progress bars, the labels and the title drawn, and the events
    // processed, while an operation runs: five frames a second; 0 draws every event (the tests
    // that follow each one). Each frame costs far more in wall time on a loaded machine than on
    // an idle one (Qt's raster engine fills the bars on its thread pool and waits for those
    // threads), so a frame is taken no more often than the eye needs.
    static inline qint64 ProgressFrameMs = 200;

    TOperationRunner(QWidget& Window, TStatusLine& Status);
    ~TOperationRunner() override;

    // Whether an operation runs, from its start to the page's idle look again; the pages are
    // locked meanwhile.
    bool Running() const { return FRunning; }
    // The running operation's splitter; null when none runs.
    const TFileSplitter* Splitter() const { return FSplitter.get(); }
    // Whether the running splitter is inside its engine call: the close guard's question.
    bool Busy() const;
    // Asks the running operation to stop after its current buffer.
    void Cancel();

    // Runs one operation from the press of its start button to the page's idle look again.
    // MayStart, when set, is asked after the output directory is found; false starts nothing.
    // Operation calls StartClock right before it calls the engine. An Operation that sets the
    // splitter's Cancelled and returns has been cancelled (the user declined to go on).
    void Run(const TOperationView& View, const QString& OutputDir, const std::function<bool()>& MayStart,
             const std::function<void(TFileSplitter&)>& Operation);
    // The file the running operation leaves once it is done (the first piece, the joined
    // file), whose folder the status line then offers to open.
    void SetResultFile(const QString& Path) { FResultFile = Path; }
    const QString& ResultFile() const { return FResultFile; }
    // A sentence the running operation adds to how it ended, done or failed ("Recovery data:
    // 10 % (…)", why a failure could not be mended).
    void AddNote(const QString& Note) { FNotes.append(Note); }
    // The sentence that begins how the running operation ended, once it is done, in place of
    // "… done:" (a join's says what it checked: "Join done and checked: 3 pieces against …").
    void SetDoneSentence(const QString& Sentence) { FDoneSentence = Sentence; }
    // Shows the running operation's progress with the texts of View, whose controls are those
    // it was started with, from the next piece on.
    void ShowAs(const TOperationView& View) { FRunningView = &View; }
    // Starts the running operation's clock, with nothing done.
    void StartClock() { FMeter.Start(); }
    // The bytes read so far by a running operation that reads outside the splitter's count (a
    // check against the checksum file); its speed is told from them.
    void CountBytes(std::int64_t Done) { FOwnBytes = Done; }
    // How the status line marks a done operation: a warning where it found a fault (a check
    // that met damaged pieces), else information.
    void SetDoneKind(QMessageBox::Icon Kind) { FDoneKind = Kind; }

    // The engine's two events, shown on the running operation's page.
    void ShowPiece(std::int32_t PieceNumber, std::int32_t PieceCount, const std::string& FileName);
    void ShowProgress(std::uint16_t Percent);

private:
    enum class TOutcome { Done, Cancelled, Failed };

    // Tells how the operation ended, until the next one starts: in the window's status and,
    // when the user is elsewhere, in a desktop notification. Kept, when not empty, says where
    // an operation that stopped kept its output's bytes.
    void ShowOutcome(const TOperationView& View, TOutcome Outcome, const QString& Failure,
                     const QString& Kept, bool UserAway);
    // Whether the next frame of the running operation's progress is due.
    bool FrameDue() const;
    // Draws the progress of View (whose bars and labels hold it already), in the title and the
    // task bar too, and processes the events that wait.
    void DrawFrame(const TOperationView& View);
    void SetProgressUpdates(const TOperationView& View, bool Enabled);
    // The bytes done and in all that the meter takes at an event of the running operation, with
    // Percent of piece Number of Count done.
    std::pair<std::int64_t, std::int64_t> Counts(std::int32_t Number, std::int32_t Count,
                                                 std::uint16_t Percent);
    // The whole percent of the running operation done, as the title and the task bar show it.
    std::int32_t PercentDone() const;
    void ShowTitleProgress();
    // The window's own title again, and no progress in the task bar: the first step of every
    // ending, before any box opens.
    void ClearProgress();

    QWidget& FWindow;
    TStatusLine& FStatus;            // how the last operation ended
    QString FTitle;                  // the window's title while no operation runs
    QShortcut* FCancelKey = nullptr; // Escape, while an operation runs
    bool FRunning = false;
    const TOperationView* FRunningView = nullptr;
    std::unique_ptr<TFileSplitter> FSplitter;
    TProgressMeter FMeter;
    // When the running operation's progress was last drawn and its events processed.
    QElapsedTimer FProgressDrawn;
    // Whether the bars and labels took a piece with their updates off since the last frame.
    bool FUpdatesHeld = false;
    TLauncherEntry FLauncher; // the progress in the task bar
    QString FResultFile;
    QStringList FNotes;
    QString FDoneSentence;
    std::int64_t FOwnBytes = 0;
    // The share of the pieces done, where the engine counts no total (Counts).
    std::optional<std::int32_t> FPiecesShare;
    QMessageBox::Icon FDoneKind = QMessageBox::Information;
};
