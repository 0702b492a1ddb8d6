// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

// The engine's own refusals: a missing input, a file too small to split, and the like.
class EFileError : public std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A piece of a set that is missing, or damaged (it does not match the set's checksum file): the
// one failure of a join that the set's recovery data can mend, unlike the join's refusals (an
// output that is one of the inputs, a list that is not its set, ...), which stay EFileError.
class EPieceError : public EFileError
{
    using EFileError::EFileError;
};
