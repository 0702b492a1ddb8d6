// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Parvane's command line: `parvane split`, `join`, `verify` and `repair` run the engine without
// a window; app/ routes every other start to the window. The parser (Arguments.h), one file per
// command (Commands.h), the output (Output.h), the signals (Interrupts.h) and the help
// (HelpText.h) are the command line's own.

#include <string>
#include <string_view>
#include <vector>

// Exit statuses of the commands.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;       // the operation or a check failed
inline constexpr int ExitUsage = 2;         // the command line was wrong
inline constexpr int ExitInterrupted = 130; // SIGINT, SIGTERM or SIGHUP cancelled the operation

// True when Argument names one of the commands: split, join, verify or repair.
bool IsCommandName(std::string_view Argument);
// True when Argument, first after the program's name, is taken for a misspelt command rather
// than a file for the window: a word (a letter, then letters, digits, '-' or '_') that is no
// command and names nothing in the current folder, such as "splt".
bool IsMisspeltCommand(std::string_view Argument);

// The arguments after the program's name in the engine's encoding: the bytes of argv unchanged
// on POSIX systems, where a file name is bytes; UTF-8 on Windows. Needs the application object.
std::vector<std::string> ProgramArguments(int argc, char* argv[]);

// Runs the command that Arguments (after the program's name) ask for. Results go to standard
// output, messages to standard error as "parvane: " + message; returns the exit status.
int RunCommand(const std::vector<std::string>& Arguments);
