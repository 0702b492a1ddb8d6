// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the fuzz targets share: a folder of their own for the files they read, and writing an
// input there.

#include <cstddef>
#include <cstdint>
#include <string>

namespace parvane::fuzz {

// A fresh folder under TMPDIR (or /tmp) for this run of a fuzz target, ending with '/';
// removed with everything in it when the target exits.
const std::string& WorkFolder();
// Writes Size bytes at Path, replacing what was there, as the input under test.
void WriteInput(const std::string& Path, const std::uint8_t* Data, std::size_t Size);

} // namespace parvane::fuzz
