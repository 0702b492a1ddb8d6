// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the commands write: results on standard output, which must take them (a standard output
// that cannot, as GNU tools report it, fails the command whatever else it did), and messages on
// standard error after "parvane: ".

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "Message.h"

namespace cli {

// Writes Text to Stream. Standard output that cannot take it raises at once, with the system's
// reason; a message on standard error has nowhere better to go.
void Print(std::FILE* Stream, std::string_view Text);
// Hands what was printed so far to standard output; raises when it could not take it.
void FlushStandardOutput();
// The last word on standard output: what is still buffered, and a failure that the system
// reports only at close (on network file systems). A standard output that was never open is
// no failure when nothing was written to it.
void CloseStandardOutput();
// A message on standard error, as the window shows it in a message box: "parvane: " and the
// message (an engine message translated by its English text), then a new line.
void Report(const std::string& Message);
void Report(const parvane::TMessage& Message);
void Report(const std::exception& Error);

} // namespace cli
