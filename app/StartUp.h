// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the program's arguments go: to a command of the command line, or to the window.

#include <QStringList>

// True when the arguments ask for a command rather than the window: the first argument after
// the program's name is one of the command line's commands or a word taken for a misspelt one,
// or an option comes before any "--" that is not one of the toolkit's own (-style, -platform):
// --help, --version, -h, or a wrong one. The command line answers them all, without a display.
bool IsCommand(int argc, char* argv[]);
// Whether the window has a display to appear on: on X11 and Wayland systems, DISPLAY or
// WAYLAND_DISPLAY is set, or the toolkit's platform (-platform, or QT_QPA_PLATFORM) is one that
// needs neither, such as offscreen. Elsewhere always.
bool HasDisplay(int argc, char* argv[]);
// What the program says, and how it ends, when the window is asked for without a display.
inline constexpr const char* NoDisplayMessage =
    "no display to show the window on; the commands split, join, verify and repair work "
    "without one (parvane --help)";
// True when an option of one or two dashes comes before any "--": once the toolkit has taken
// its own options out of argv, what is left is the command line's to refuse.
bool HasOption(int argc, char* argv[]);

// The files that `parvane FILE...` hands to the window, as the window's paths; a "--" before
// them is not a file. Call after the application object has taken its own options out of argv.
QStringList WindowFiles(int argc, char* argv[]);
