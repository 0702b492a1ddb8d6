// SPDX-License-Identifier: GPL-3.0-or-later
#include "Operation.h"

#include "FileSplitter.h"
#include "Interrupts.h"
#include "ProgressLine.h"

namespace cli {

// Global because RunCommand reads it in its catch blocks, when unwinding has already destroyed the
// command's splitter. Empty means that nothing was kept and nothing is told.
std::string GKeptPart;

// Installs the two event handlers on Splitter, then runs Operation between two looks at the
// interrupt flag. An exception from Operation passes through unchanged, with GKeptPart already
// set.
void Run(TFileSplitter& Splitter, TProgressLine& Line, const std::function<void()>& Operation)
{
    // A destructor does the copy so that it happens on a normal return and on an exception alike,
    // including the TInterrupted raised by the last line. Each run overwrites the value of the one
    // before.
    struct TKeptGuard
    {
        const TFileSplitter& Splitter;
        ~TKeptGuard() { GKeptPart = Splitter.KeptPart; }
    } KeptGuard{Splitter};
    // Replaces any handler that an earlier run left on Splitter, so the events reach this run's
    // Line.
    Splitter.OnPiece = [&Line](TFileSplitter& Sender, std::int32_t Number, std::int32_t Count,
                               const std::string&) {
        Line.Piece(Sender, Number, Count);
        if (Interrupted())
            Sender.Cancelled = true;
    };
    // Progress events look at the flag too, so a cancel need not wait for the next piece to begin.
    Splitter.OnProgress = [&Line](TFileSplitter& Sender, std::uint16_t) {
        Line.Progress(Sender);
        // The engine is asked to stop rather than thrown through from its own callback.
        if (Interrupted())
            Sender.Cancelled = true;
    };
    // A signal may have come while the command was still checking its input or the free space;
    // then Operation is not started at all.
    ThrowIfInterrupted();
    Operation();
    // An operation that was cancelled may simply return, and without this the command would go on
    // to report success. A signal that came after the last event also counts here.
    ThrowIfInterrupted();
}

} // namespace cli
