// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The real xxhsum tool, for the tests that check Parvane's checksum files with it. Every such
// test asks XxhsumUnavailable first and skips with its answer, so a machine without the tool
// says so instead of passing quietly.

#include <string>
#include <vector>

namespace parvane::test {

// Why xxhsum cannot check the tests' checksum files here, or empty when it can. With
// EscapedNames, also why it cannot read names written in the GNU tools' escaped form (older
// versions read such a line as no checksum at all).
std::string XxhsumUnavailable(bool EscapedNames = false);

// Runs `xxhsum Arguments...` in the folder Dir and returns its exit status (-1 when it could not
// be run); its standard output goes to Output when given, and is dropped otherwise.
int RunXxhsum(const std::string& Dir, const std::vector<std::string>& Arguments,
              std::string* Output = nullptr);

// Runs Program (found on the PATH) with Arguments in the folder Dir, as RunXxhsum runs xxhsum:
// for the other checksum tools (sha256sum, shasum). -1 when it could not be run.
int RunTool(const std::string& Program, const std::string& Dir,
            const std::vector<std::string>& Arguments, std::string* Output = nullptr);

// `xxhsum -c NAME` in the checksum file's folder: whether every listed file checks.
bool XxhsumChecks(const std::string& ChecksumFile);

} // namespace parvane::test
