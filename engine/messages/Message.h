// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A message of the engine as a value: which text it is (its template, Messages.h) and what
// fills its places. The front ends translate it by its template and fill in the arguments, each
// translated only where it is a message itself; English() is the sentence in English. Plain C++.

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace parvane {

class TMessage;

// What fills one place of a message: a plain text shown as it is (a path, a number, the
// system's reason), or a message of its own shown in the reader's language (the name of a
// standard stream, a reason of the file layer).
class TMessageArg
{
public:
    TMessageArg(std::string Text);
    TMessageArg(TMessage Message);

    bool IsMessage() const { return FMessage != nullptr; }
    // The plain text; empty for a message.
    const std::string& Text() const { return FText; }
    // The message; only when IsMessage().
    const TMessage& Message() const { return *FMessage; }
    std::string English() const;

private:
    std::string FText;
    std::shared_ptr<const TMessage> FMessage;
};

class TMessage
{
public:
    // Template: one of the engine's texts, marked PARVANE_TEXT("Engine", …), which lives as long
    // as the program; Args fill its places %1, %2, … in order.
    explicit TMessage(const char* Template, std::vector<TMessageArg> Args = {});
    TMessage() = default; // the empty message

    // The message's identity: its English template, as the translation files know it.
    const char* Template() const { return FTemplate; }
    const std::vector<TMessageArg>& Args() const { return FArgs; }
    // The whole sentence in English, its arguments in their English form.
    std::string English() const;

private:
    const char* FTemplate = "";
    std::vector<TMessageArg> FArgs;
};

// An error that carries the message it tells beside its English text (what()), for the front
// ends to show in the reader's language. Made from a finished text it carries none: what() is
// then shown as it is.
class EMessageError : public std::runtime_error
{
public:
    explicit EMessageError(const TMessage& Message);
    explicit EMessageError(const std::string& What);
    explicit EMessageError(const char* What);

    // The message, or null when the error was made from a finished text.
    const TMessage* Message() const noexcept { return FMessage.get(); }

private:
    std::shared_ptr<const TMessage> FMessage; // shared: copying an exception must not throw
};

// The message an error carries, or null when it carries none (not an EMessageError, or made from
// a finished text).
const TMessage* MessageOf(const std::exception& Error) noexcept;

} // namespace parvane
