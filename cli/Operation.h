// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An engine operation run by a command: its progress line on standard error, the interrupts
// that cancel it, and the file it kept should it stop.

#include <functional>
#include <string>

class TFileSplitter;
class TProgressLine;

namespace cli {

// Where the last operation that stopped kept its output's bytes; told after its message.
extern std::string GKeptPart;

// Runs Operation (a call of one of Splitter's operations) with Line hearing its events and the
// interrupts hooked to Splitter; raises TInterrupted when one came. Leaves GKeptPart what the
// operation kept.
void Run(TFileSplitter& Splitter, TProgressLine& Line, const std::function<void()>& Operation);

} // namespace cli
