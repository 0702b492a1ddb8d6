// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The signals that cancel a command: SIGINT (Ctrl+C), SIGTERM, and SIGHUP (a closed terminal
// or a dropped connection). A command cut short by one ends with ExitInterrupted.

namespace cli {

// A command cut short by SIGINT, SIGTERM or SIGHUP.
struct TInterrupted
{
};

// From here on, the three signals ask the running operation to stop, as the Cancel button
// does; the operation sees the request at its next event.
void CatchInterrupts();
// Whether one of them has come.
bool Interrupted();
// Raises TInterrupted when one has come.
void ThrowIfInterrupted();

} // namespace cli
