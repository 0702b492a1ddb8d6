// SPDX-License-Identifier: GPL-3.0-or-later
#include "Interrupts.h"

#include <csignal>

namespace cli {

namespace {

// Set by the signal handler and read by ordinary code. The type volatile sig_atomic_t is what C
// and C++ let a handler write without tearing or a lost store. Nothing here sets it back to 0, so
// one signal cancels whatever the process would still start.
volatile std::sig_atomic_t GInterrupted = 0;

// C linkage gives the handler the form that std::signal expects. The signal's number is dropped,
// since the three signals mean the same to a command.
extern "C" void OnInterrupt(int)
{
    // Only the flag is set: printing, allocating or throwing is not allowed inside a handler. The
    // work stops later, when Run's event handlers or ThrowIfInterrupted read the flag.
    GInterrupted = 1;
}

} // namespace

// Dispatch calls this after help and version and before the command, so no command runs with the
// signals' default action, which would end the process with no message and no word of what was
// kept.
void CatchInterrupts()
{
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
#ifdef SIGHUP
    // SIGHUP is not defined on Windows, hence the test around it.
    std::signal(SIGHUP, OnInterrupt);
#endif
}

// Reading does not clear the flag, so it can be asked any number of times. Its plain signature
// lets JoinToStandardOutput hand it to the stream join as the Cancelled test.
bool Interrupted()
{
    return GInterrupted != 0;
}

// Turns the flag into an exception in ordinary code, where unwinding is allowed; RunCommand
// catches it and returns ExitInterrupted.
void ThrowIfInterrupted()
{
    if (Interrupted())
        throw TInterrupted();
}

} // namespace cli
