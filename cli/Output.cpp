// SPDX-License-Identifier: GPL-3.0-or-later
#include "Output.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "CliText.h"
#include "Messages.h"

namespace cli {

namespace {

constexpr std::string_view ProgramName = "parvane";

// Standard output that could not take what was written to it.
class EOutputError : public std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Takes the error number as an argument, so the caller reads errno right after the call that
// failed, before the translation can change it.
[[noreturn]] void RaiseOutputError(int Error)
{
    throw EOutputError(EngineTr(parvane::StandardOutputErrorMessage(std::strerror(Error))));
}

} // namespace

// Text is written by its length, so it needs no closing zero, and an empty Text writes 0 of 0
// bytes and passes. As stdout is usually buffered, a success here may only mean that the bytes are
// waiting; the flush finds the rest.
void Print(std::FILE* Stream, std::string_view Text)
{
    if (std::fwrite(Text.data(), 1, Text.size(), Stream) != Text.size() && Stream == stdout)
        RaiseOutputError(errno);
}

void FlushStandardOutput()
{
    if (std::fflush(stdout) != 0)
        RaiseOutputError(errno);
    // The stream remembers an earlier failed write even when nothing is left to flush. The errno
    // of that write may be gone by now, so the general EIO stands in for it.
    if (std::ferror(stdout))
        RaiseOutputError(EIO);
}

// RunCommand calls this inside its try block after the command has returned, so a late write error
// still turns a success into ExitFailure. Nothing may be printed to stdout afterwards.
void CloseStandardOutput()
{
    FlushStandardOutput();
    // EBADF means that the descriptor was not open. It can be passed over because the flush above
    // has already raised if any bytes were waiting for it.
    if (std::fclose(stdout) != 0 && errno != EBADF)
        RaiseOutputError(errno);
}

void Report(const std::string& Message)
{
    // The line is put together first and handed over in one write. Print does not raise for
    // stderr, so a failed message cannot hide the error being reported.
    Print(stderr, std::string(ProgramName) + ": " + Message + "\n");
}
void Report(const parvane::TMessage& Message)
{
    Report(EngineTr(Message));
}
void Report(const std::exception& Error)
{
    // An EOutputError carries text that was translated when it was raised, so it shows by its
    // what().
    Report(EngineTr(Error));
}

} // namespace cli
