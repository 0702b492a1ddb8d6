// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Standard input and standard output as the engine reads and writes them for a split of a
// stream and a join to one, and the renaming a stream's pieces may need at the end. Beside the
// file layer (FileLayer.h), with the same errors; no Qt.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FileLayer.h"

namespace parvane::fs {

// A stream of bytes the program does not open itself: standard input or output, or an open
// file read from its position on. Not owned: nothing is closed when it goes.
class Stream
{
public:
    static Stream StandardInput();
    static Stream StandardOutput();
    // The bytes of an open file from its position on, named by its path.
    static Stream Of(const File& Source);

    // Reads up to Count bytes; 0 only at the end. Retries interrupted calls, waits when the
    // stream was left non-blocking, and raises EReadError ("Cannot read standard input. REASON"
    // for standard input) on failure.
    std::size_t Read(void* Buffer, std::size_t Count);
    // Stores all Count bytes or raises EWriteError ("Cannot write to standard output. REASON"
    // for standard output).
    void Write(const void* Buffer, std::size_t Count);
    // Moves up to Count bytes from this stream to Target's position inside the system (splice
    // where the system has it) and advances Target's position; 0 at the end of the stream.
    // -1, having moved nothing, where it cannot: the caller then reads and writes, which also
    // reports a real failure with the right name.
    std::int64_t MoveTo(File& Target, std::size_t Count);
    // Moves up to Count bytes from Source's position to this stream inside the system, and
    // advances Source's position; 0 at the end of Source; -1 as for MoveTo.
    std::int64_t MoveFrom(File& Source, std::size_t Count);
    // Waits up to Milliseconds for something to read (bytes or the end); false when nothing
    // came, or a signal came first, so that the caller can see whether it is to stop.
    bool WaitReadable(int Milliseconds) const;
    // The bytes from the position to the end when the stream is a regular file; -1 otherwise.
    std::int64_t RegularLength() const;
    // Whether the stream is the regular file Path (through any name).
    bool IsFile(const std::string& Path) const;
    // The stamp of the file the stream reads or writes (TFileStamp's -1s for a pipe or a
    // device): a regular file that is written to while it is read changes it.
    TFileStamp Stamp() const;

    const std::string& Name() const { return FName; }
    // The name as a message's argument: a standard stream's is a message of its own, which the
    // front ends translate; a file's path is shown as it is.
    parvane::TMessageArg NameArgument() const;

private:
    Stream(File::Handle H, std::string Name, bool Standard);
    [[noreturn]] void RaiseRead(int Error) const;
    [[noreturn]] void RaiseWrite(int Error) const;

    File::Handle FHandle;
    std::string FName; // in messages: "standard input", or the file's path
    bool FStandard;    // standard input or output, which messages name as such
};

// Gives the file From the name To in the same folder, replacing a file of that name.
// Raises EFCreateError "Cannot create file "TO". REASON" on failure.
void RenameFile(const std::string& From, const std::string& To);

} // namespace parvane::fs
