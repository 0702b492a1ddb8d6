// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the program's arguments go: to a command of the command line, or to the window.

#include <QStringList>

// True when the arguments ask for a command rather than the window: the first argument after
// the program's name is one of the command line's commands, or a long option (--help,
// --version, or a wrong one) comes before any "--". Options of one dash may be the toolkit's
// own (-style, -platform).
bool IsCommand(int argc, char* argv[]);
// True when an option of one or two dashes comes before any "--": once the toolkit has taken
// its own options out of argv, what is left is the command line's to refuse.
bool HasOption(int argc, char* argv[]);

// The files that `parvane FILE...` hands to the window, as the window's paths; a "--" before
// them is not a file. Call after the application object has taken its own options out of argv.
QStringList WindowFiles(int argc, char* argv[]);
