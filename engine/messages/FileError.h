// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Message.h"

// The engine's own refusals: a missing input, a file too small to split, and the like. Made from
// a message (Messages.h) it carries it for the front ends to translate.
class EFileError : public parvane::EMessageError
{
    using parvane::EMessageError::EMessageError;
};
