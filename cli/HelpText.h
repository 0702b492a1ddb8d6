// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What `parvane --help` prints.

#include <string>

namespace cli {

// The usage, the commands and options, and the exit statuses, in the user's language.
std::string HelpText();

} // namespace cli
