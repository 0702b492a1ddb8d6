// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of the file layer's failures and of the standard streams' names, which the file
// layer raises as messages (Message.h) as the engine raises its own (Messages.h); and the one
// fact of file systems that a message speaks of.

#include <cstdint>

#include "Text.h"

namespace parvane::fs {

// The texts of the file layer's failures: %1 the path, %2 the reason.
inline constexpr const char* CannotOpenText = PARVANE_TEXT("Engine", "Cannot open file \"%1\". %2");
inline constexpr const char* CannotCreateText = PARVANE_TEXT("Engine", "Cannot create file \"%1\". %2");
inline constexpr const char* CannotReadText = PARVANE_TEXT("Engine", "Cannot read file \"%1\". %2");
inline constexpr const char* CannotWriteText = PARVANE_TEXT("Engine", "Cannot write to file \"%1\". %2");
inline constexpr const char* CannotDeleteText = PARVANE_TEXT("Engine", "Cannot delete file \"%1\". %2");
// A read of standard input that fails: %1 the stream's name, %2 the reason.
inline constexpr const char* CannotReadStreamText = PARVANE_TEXT("Engine", "Cannot read %1. %2");
// The names of the standard streams in messages.
inline constexpr const char* StandardInputName = PARVANE_TEXT("Engine", "standard input");
inline constexpr const char* StandardOutputName = PARVANE_TEXT("Engine", "standard output");
// The reason of a Windows error that has no text of its own: %1 its code.
inline constexpr const char* SystemErrorText = PARVANE_TEXT("Engine", "System error %1.");

// The reason given when another open holds a file that Parvane wants for itself.
inline constexpr const char* InUseReason =
    PARVANE_TEXT("Engine", "The file is in use by another process.");
// The reasons an output that is whole does not take its name: a file appeared at a name that
// was free when the output was created, or the file there was swapped for another.
inline constexpr const char* NameTakenReason =
    PARVANE_TEXT("Engine", "Another file took this name while the output was being written.");
inline constexpr const char* NameChangedReason =
    PARVANE_TEXT("Engine", "The file at this name was replaced while the output was being written.");

// The largest file a FAT file system takes: its directory entries hold a file's length in 32
// bits.
inline constexpr std::int64_t FatLargestFile = 4'294'967'295;

} // namespace parvane::fs
