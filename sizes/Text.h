// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of the sizes and the engine are English templates with numbered places, %1 to %9,
// that the arguments fill. The front ends translate a template and fill it with the same
// arguments; an engine message carries its template with it (Message.h). Plain C++.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// Marks Text as one to translate in Context, as QT_TRANSLATE_NOOP does (lupdate is told to read
// it so); it is the text itself.
#define PARVANE_TEXT(Context, Text) Text

namespace parvane {

// Template with %1 … %9 replaced by Args[0] … Args[8], in one pass, so that an argument that
// holds "%2" stays as it is; a place without an argument stays as written. Every filler of
// places in the program (the window's included, on UTF-8) is this one.
std::string FillPlaces(std::string_view Template, std::span<const std::string_view> Args);
std::string FormatText(std::string_view Template, std::initializer_list<std::string_view> Args);

} // namespace parvane
