// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of the sizes and the engine are English templates with numbered places, %1 to %9,
// that the arguments fill. The front ends translate a template and fill it with the same
// arguments; an engine message they find again by its English text (Messages.h). Plain C++.

#include <initializer_list>
#include <string>
#include <string_view>

// Marks Text as one to translate in Context, as QT_TRANSLATE_NOOP does (lupdate is told to read
// it so); it is the text itself.
#define PARVANE_TEXT(Context, Text) Text

namespace parvane {

// Template with %1 … %9 replaced by Args[0] … Args[8], in one pass, so that an argument that
// holds "%2" stays as it is; a place without an argument stays as written.
std::string FormatText(std::string_view Template, std::initializer_list<std::string_view> Args);

} // namespace parvane
