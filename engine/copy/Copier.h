// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The engine's one copy loop, shared by the split and the join of files and of streams.
// Internal to the engine.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "FileLayer.h"
#include "Streams.h"

namespace parvane {

// Hears the bytes a copy places, beside the copy: a hash, the recovery data.
class TCopySink
{
public:
    virtual ~TCopySink() = default;
    // Bytes that passed through the program's buffer.
    virtual void Bytes(const void* Data, std::size_t Count) = 0;
    // Count bytes that the system moved from Input at Offset without the program seeing them.
    virtual void Range(const fs::File& Input, std::int64_t Offset, std::int64_t Count) = 0;
};

struct TCopied
{
    std::int64_t Done = 0; // the bytes placed
    bool Stopped = false;  // a step's caller, or the wait for a stream, said stop
};

// Moves bytes from a file or a stream to a file or a stream: a whole aligned range at once
// where the file system can share blocks, then in steps inside the kernel where the system can
// (copy_file_range between files, splice from a pipe, sendfile to one), otherwise, and for a
// copy of a few KiB between files, through the copy's one buffer. A step is exactly what one
// read of the buffer would bring, so events, cancel points and checks do not change with the
// way the bytes travel. The positions in both files are kept here rather than asked of the
// system at every step. A stream cannot be read back: from one, bytes that something hears
// beside the copy always pass through the buffer.
class TCopier
{
public:
    // Raises EFileError with the invalid buffer size message unless BufferSize is positive.
    explicit TCopier(std::int32_t BufferSize);
    static void RequirePositiveBufferSize(std::int32_t BufferSize);

    // Where the next bytes come from: Input from Offset on, which must be its position; or a
    // stream from where it stands. Bytes held by Fill stay held.
    void From(fs::File& Input, std::int64_t Offset);
    void From(fs::Stream& Input);
    // Where they go: Output at Offset, which must be its position; or a stream.
    void To(fs::File& Output, std::int64_t Offset);
    void To(fs::Stream& Output);
    // Who hears every byte placed from now on, in this order; any may be null.
    void Beside(TCopySink* First, TCopySink* Second = nullptr, TCopySink* Third = nullptr,
                TCopySink* Fourth = nullptr);
    // Moves every byte through the buffer, never inside the kernel (clones stay): for a copy
    // whose listeners are slower than reading the bytes back, which then hear them from the one
    // read that the copy makes anyway.
    void ThroughBuffer() { FThroughBuffer = true; }
    // Asked now and then while a stream's input is awaited; true gives up the wait.
    void StopWhen(std::function<bool()> Stop) { FStop = std::move(Stop); }

    // From a file to a file: puts as much of the next Count bytes in place in one call as the
    // file system can share (all of them when ReachesEnd says they run to the input's end,
    // else whole blocks). The steps that follow report those bytes without moving them again.
    void Clone(std::int64_t Count, bool ReachesEnd);
    // Waits until a stream has something to read (bytes or its end), asking the stop between
    // waits; false when it said stop. True at once for a file, and while bytes are held.
    bool AwaitInput();
    // Reads up to Count bytes into the buffer, which the next step places: a stream's next
    // bytes, before the output they go to is made. Returns them; 0 at the end.
    std::size_t Fill(std::size_t Count);
    // Copies Count bytes, fewer only at the end of the input or from a stream, and returns how
    // many.
    std::size_t Step(std::int64_t Count);
    // Copies Count bytes in steps of at most the buffer, fewer only at the end of the input.
    // After every step, AfterStep (when set) hears the step's bytes and the bytes done so far,
    // and returning false stops the copy there.
    TCopied Copy(std::int64_t Count,
                 const std::function<bool(std::int64_t Got, std::int64_t Done)>& AfterStep);

    // Where the next byte goes in an output file.
    std::int64_t OutputAt() const { return FOutputAt; }

private:
    bool KernelMovePossible() const;
    // One move inside the kernel of up to Count bytes; -1 where it cannot.
    std::int64_t KernelMove(std::size_t Count);
    std::size_t ReadIn(std::size_t Count);
    void WriteOut(const char* Bytes, std::size_t Count);
    bool HasSinks() const;
    void HashCloned(std::size_t Count);
    // Count bytes have just been stored, from the buffer (Bytes) or inside the kernel.
    void Placed(std::int64_t Count, const char* Bytes);

    std::size_t FBufferSize;
    std::unique_ptr<char[]> FBuffer;
    std::size_t FHeld = 0; // bytes Fill read that no step has placed
    bool FKernelCopy;
    bool FSmallCopy = false; // the running Copy is small enough for the buffer
    bool FThroughBuffer = false;
    bool FCloneable = true;
    std::int64_t FCloneBlock = 0; // CloneAlignment of the output file; 0 until asked
    fs::File* FInput = nullptr;
    fs::Stream* FInputStream = nullptr;
    fs::File* FOutput = nullptr;
    fs::Stream* FOutputStream = nullptr;
    std::int64_t FInputAt = 0;
    std::int64_t FOutputAt = 0;
    std::int64_t FCloned = 0;   // cloned bytes that no step has reported yet
    std::int64_t FClonedAt = 0; // where in the input they begin
    TCopySink* FSinks[4] = {nullptr, nullptr, nullptr, nullptr};
    std::function<bool()> FStop;
};

} // namespace parvane
