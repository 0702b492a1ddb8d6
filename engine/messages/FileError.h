// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Message.h"

// The engine's own refusals: a missing input, a file too small to split, and the like. Made from
// a message (Messages.h) it carries it for the front ends to translate.
class EFileError : public parvane::EMessageError
{
    using parvane::EMessageError::EMessageError;
};

// A piece of a set that is missing, or damaged (it does not match the set's checksum file): the
// one failure of a join that the set's recovery data can mend, unlike the join's refusals (an
// output that is one of the inputs, a list that is not its set, ...), which stay EFileError.
class EPieceError : public EFileError
{
    using EFileError::EFileError;
};
