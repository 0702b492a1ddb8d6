// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Parvane's command line: `parvane split`, `join` and `verify` run the engine without a window;
// `parvane FILE...` hands files to the window.

#include <string>
#include <vector>

#include <QStringList>

// Exit statuses of the commands.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;     // the operation or a check failed
inline constexpr int ExitUsage = 2;       // the command line was wrong
inline constexpr int ExitInterrupted = 130; // SIGINT or SIGTERM cancelled the operation

// True when the arguments ask for a command rather than the window: the first argument after
// the program's name is split, join or verify, or a long option (--help, --version, or a wrong
// one) comes before any "--". Options of one dash may be the toolkit's own (-style, -platform).
bool IsCommand(int argc, char* argv[]);
// True when an option of one or two dashes comes before any "--": once the toolkit has taken
// its own options out of argv, what is left is the command line's to refuse.
bool HasOption(int argc, char* argv[]);

// The arguments after the program's name in the engine's encoding: the bytes of argv unchanged
// on POSIX systems, where a file name is bytes; UTF-8 on Windows. Needs the application object.
std::vector<std::string> ProgramArguments(int argc, char* argv[]);

// Runs the command that Arguments (after the program's name) ask for. Results go to standard
// output, messages to standard error as "parvane: " + message; returns the exit status.
int RunCommand(const std::vector<std::string>& Arguments);

// The files that `parvane FILE...` hands to the window, as the window's paths; a "--" before
// them is not a file. Call after the application object has taken its own options out of argv.
QStringList WindowFiles(int argc, char* argv[]);
