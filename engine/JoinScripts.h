// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Join instructions that travel with a set: a command file for Windows (NAME.join.cmd) and a
// shell script for macOS and Linux (NAME.join.sh) that join the pieces back into NAME with the
// system's own tools and check the result's SHA-256, so that whoever receives the set needs no
// Parvane. Plain C++, no Qt.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Copier.h"

namespace parvane {

inline constexpr const char* ShellJoinScriptExtension = ".join.sh";
inline constexpr const char* CmdJoinScriptExtension = ".join.cmd";

// The longest line a command file holds; cmd.exe takes at most 8191 characters on a line.
inline constexpr std::size_t CmdLineBudget = 8000;

// The shell script that joins Pieces (names in the script's folder, in order) into Output
// there, refusing an Output that exists, and checks it against Sha256 (64 hex digits). Every
// name is quoted so that none can run a command.
std::string ShellJoinScript(const std::string& Output, const std::vector<std::string>& Pieces,
                            const std::string& Sha256);
// The same as a command file for cmd.exe (lines ending in CR LF, UTF-8 under code page 65001).
// Raises EFileError for a name that cmd.exe cannot quote (JoinScriptNameMessage).
std::string CmdJoinScript(const std::string& Output, const std::vector<std::string>& Pieces,
                          const std::string& Sha256);
// Raises EFileError unless every name can stand in a command file: no '"', no control
// character and none of the wildcards '*' and '?'. Checked before a split makes any piece.
void RequireCmdQuotableNames(const std::string& Output, const std::vector<std::string>& Pieces);

// Writes Dir + Output + ".join.cmd" and ".join.sh" for the set, each whole or not at all.
void WriteJoinScripts(const std::string& Dir, const std::string& Output,
                      const std::vector<std::string>& Pieces, const std::string& Sha256);

} // namespace parvane
