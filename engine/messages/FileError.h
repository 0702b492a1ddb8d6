// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

// The engine's own refusals: a missing input, a file too small to split, and the like.
class EFileError : public std::runtime_error
{
    using std::runtime_error::runtime_error;
};
