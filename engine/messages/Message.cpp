// SPDX-License-Identifier: GPL-3.0-or-later
#include "Message.h"

#include <utility>

#include "Text.h"

namespace parvane {

// Turns messages with nested arguments into English sentences and lets exceptions carry the
// message itself beside the sentence. The two English methods call each other until they reach
// plain text, and an error fixes its sentence when it is made.
TMessageArg::TMessageArg(std::string Text) : FText(std::move(Text))
{
}

TMessageArg::TMessageArg(TMessage Message)
    : FMessage(std::make_shared<const TMessage>(std::move(Message)))
{
}

std::string TMessageArg::English() const
{
    return FMessage ? FMessage->English() : FText;
}

TMessage::TMessage(const char* Template, std::vector<TMessageArg> Args)
    : FTemplate(Template), FArgs(std::move(Args))
{
}

std::string TMessage::English() const
{
    std::vector<std::string> Texts;
    Texts.reserve(FArgs.size());
    for (const TMessageArg& Arg : FArgs)
        Texts.push_back(Arg.English());
    // The views point into Texts, which must be complete before they are taken and outlive
    // FillPlaces.
    const std::vector<std::string_view> Views(Texts.begin(), Texts.end());
    return FillPlaces(FTemplate, Views);
}

EMessageError::EMessageError(const TMessage& Message)
    : std::runtime_error(Message.English()), FMessage(std::make_shared<const TMessage>(Message))
{
}

EMessageError::EMessageError(const std::string& What) : std::runtime_error(What)
{
}

EMessageError::EMessageError(const char* What) : std::runtime_error(What)
{
}

const TMessage* MessageOf(const std::exception& Error) noexcept
{
    // The pointer form of dynamic_cast gives null for other exceptions instead of throwing, as
    // noexcept requires.
    const auto* Carrier = dynamic_cast<const EMessageError*>(&Error);
    return Carrier ? Carrier->Message() : nullptr;
}

} // namespace parvane
