// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A path as it is pasted or dropped into a path field, as the user meant it: white space and
// line breaks around it dropped, then one pair of quotes (" or ') around it, and a file:// URI
// of a local file (no host, or localhost) made its percent-decoded path; in native form. A URI
// of another host or scheme stays as it is. On Qt Core alone, so that the command line reads
// its file arguments by the same rule.
QString PastedPath(const QString& Text);
