// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The command line's texts in the user's language, UTF-8. Its own texts are marked
// PARVANE_TEXT("CommandLine", "…") where they are written, for lupdate to find.

#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

#include "Message.h"
#include "SizeTexts.h"

// Text, of the context "CommandLine", translated, with %1 … filled by Args.
std::string Tr(const char* Text, std::initializer_list<std::string_view> Args = {});
// An engine message (Messages.h) translated by its template, its arguments filled in.
std::string EngineTr(const parvane::TMessage& Message);
// One argument of a message as it shows inside one (a standard stream's name translated).
std::string EngineTr(const parvane::TMessageArg& Argument);
// An error translated by the message it carries, else its what() as it is.
std::string EngineTr(const std::exception& Error);
// Text in single quotes, as the messages name an argument: 'splt'.
std::string Quoted(std::string_view Text);
// Numbers as the C locale writes them (PlainNumberStyle), the words around them translated.
const TNumberStyle& CliNumberStyle();
