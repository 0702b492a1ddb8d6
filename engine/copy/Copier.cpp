// SPDX-License-Identifier: GPL-3.0-or-later
#include "Copier.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The splitting engine is plain C++ and must not see Qt"
#endif

#include <algorithm>
#include <cstring>

#include "FileError.h"
#include "Messages.h"

namespace parvane {

namespace {

// How long a wait for a pipe's bytes lasts before the stop is asked again.
constexpr int StopCheckMs = 200;
// Between files, a copy of at most this many bytes goes through the buffer: one read and one
// write of a few KiB cost less than the kernel's copy, and what hears the bytes beside the copy
// has them without reading them again.
constexpr std::int64_t SmallCopy = 64 * 1024;

} // namespace

void TCopier::RequirePositiveBufferSize(std::int32_t BufferSize)
{
    if (BufferSize <= 0)
        throw EFileError(InvalidBufferSizeMessage(BufferSize));
}

TCopier::TCopier(std::int32_t BufferSize)
    : FBufferSize((RequirePositiveBufferSize(BufferSize), static_cast<std::size_t>(BufferSize))),
      FBuffer(std::make_unique_for_overwrite<char[]>(FBufferSize)),
      FKernelCopy(fs::KernelCopyEnabled())
{
}

void TCopier::From(fs::File& Input, std::int64_t Offset)
{
    FInput = &Input;
    FInputStream = nullptr;
    FInputAt = Offset;
    FCloned = 0;
}

void TCopier::From(fs::Stream& Input)
{
    FInput = nullptr;
    FInputStream = &Input;
    FInputAt = 0;
    FCloned = 0;
}

void TCopier::To(fs::File& Output, std::int64_t Offset)
{
    FOutput = &Output;
    FOutputStream = nullptr;
    FOutputAt = Offset;
    FCloneBlock = 0;
}

void TCopier::To(fs::Stream& Output)
{
    FOutput = nullptr;
    FOutputStream = &Output;
    FOutputAt = 0;
}

void TCopier::Beside(TCopySink* First, TCopySink* Second, TCopySink* Third, TCopySink* Fourth)
{
    FSinks[0] = First;
    FSinks[1] = Second;
    FSinks[2] = Third;
    FSinks[3] = Fourth;
}

bool TCopier::HasSinks() const
{
    return std::any_of(std::begin(FSinks), std::end(FSinks),
                       [](const TCopySink* Sink) { return Sink != nullptr; });
}

void TCopier::Clone(std::int64_t Count, bool ReachesEnd)
{
    if (!FKernelCopy || !FCloneable || Count <= 0 || !FInput || !FOutput)
        return;
    // Asked once per output: a join of many pieces goes on into the same one.
    if (FCloneBlock == 0)
        FCloneBlock = fs::CloneAlignment(*FOutput);
    const std::int64_t Block = FCloneBlock;
    if (FInputAt % Block != 0 || FOutputAt % Block != 0)
        return;
    const std::int64_t Whole = ReachesEnd ? Count : Count - Count % Block;
    if (Whole <= 0)
        return;
    if (!fs::CloneRange(*FInput, FInputAt, *FOutput, FOutputAt, Whole)) {
        // Not on this file system, or not between these files: no use asking again.
        FCloneable = false;
        return;
    }
    FInput->Seek(FInputAt + Whole);
    FOutput->Seek(FOutputAt + Whole);
    FClonedAt = FInputAt;
    FInputAt += Whole;
    FOutputAt += Whole;
    FCloned = Whole;
}

bool TCopier::AwaitInput()
{
    if (!FInputStream || FHeld > 0)
        return true;
    // A pipe whose writer pauses holds the copy here, asking now and then whether to stop.
    while (!FInputStream->WaitReadable(StopCheckMs))
        if (FStop && FStop())
            return false;
    return true;
}

std::size_t TCopier::Fill(std::size_t Count)
{
    FHeld = ReadIn(std::min(Count, FBufferSize));
    return FHeld;
}

bool TCopier::KernelMovePossible() const
{
    if (!FKernelCopy || FThroughBuffer)
        return false;
    if (FInputStream)
        return FOutput && !HasSinks();
    return FOutput || FOutputStream;
}

std::int64_t TCopier::KernelMove(std::size_t Count)
{
    if (FInputStream)
        return FInputStream->MoveTo(*FOutput, Count);
    if (FOutputStream)
        return FOutputStream->MoveFrom(*FInput, Count);
    return fs::KernelCopy(*FInput, *FOutput, Count);
}

std::size_t TCopier::ReadIn(std::size_t Count)
{
    return FInputStream ? FInputStream->Read(FBuffer.get(), Count) : FInput->Read(FBuffer.get(), Count);
}

void TCopier::WriteOut(const char* Bytes, std::size_t Count)
{
    if (FOutputStream)
        FOutputStream->Write(Bytes, Count);
    else
        FOutput->Write(Bytes, Count);
}

std::size_t TCopier::Step(std::int64_t Count)
{
    const auto Wanted = static_cast<std::size_t>(Count);
    if (FHeld > 0) {
        const std::size_t Put = std::min(FHeld, Wanted);
        WriteOut(FBuffer.get(), Put);
        Placed(static_cast<std::int64_t>(Put), FBuffer.get());
        FHeld -= Put;
        if (FHeld > 0)
            std::memmove(FBuffer.get(), FBuffer.get() + Put, FHeld);
        return Put;
    }
    std::size_t Done = static_cast<std::size_t>(std::min(FCloned, Count));
    FCloned -= static_cast<std::int64_t>(Done);
    HashCloned(Done);
    bool EndClaimed = false;
    while (!FSmallCopy && KernelMovePossible() && Done < Wanted) {
        const std::int64_t Moved = KernelMove(Wanted - Done);
        if (Moved < 0) {
            // Not possible between these files, or failing: the rest of the operation
            // reads and writes, which also reports a real failure with its file's name.
            FKernelCopy = false;
        } else if (Moved == 0) {
            EndClaimed = true;
            break;
        } else {
            Placed(Moved, nullptr);
            Done += static_cast<std::size_t>(Moved);
            // A stream gives what it has; the next step waits for more.
            if (FInputStream)
                return Done;
        }
    }
    if (Done < Wanted) {
        const std::size_t Got = ReadIn(Wanted - Done);
        WriteOut(FBuffer.get(), Got);
        // Some files claim an early end to the kernel's copy but not to a read.
        if (EndClaimed && Got > 0)
            FKernelCopy = false;
        Placed(static_cast<std::int64_t>(Got), FBuffer.get());
        Done += Got;
    }
    return Done;
}

TCopied TCopier::Copy(std::int64_t Count,
                      const std::function<bool(std::int64_t Got, std::int64_t Done)>& AfterStep)
{
    TCopied Result;
    FSmallCopy = FInput && FOutput && Count <= SmallCopy;
    while (Result.Done < Count) {
        if (!AwaitInput()) {
            Result.Stopped = true;
            break;
        }
        const auto Got = static_cast<std::int64_t>(
            Step(std::min(static_cast<std::int64_t>(FBufferSize), Count - Result.Done)));
        Result.Done += Got;
        if (AfterStep && !AfterStep(Got, Result.Done)) {
            Result.Stopped = true;
            break;
        }
        if (Got == 0)
            break;
    }
    FSmallCopy = false;
    return Result;
}

// Cloned bytes are heard a step at a time as the steps report them, read back here, so that a
// stop is heard within a step however long the clone's hash would take.
void TCopier::HashCloned(std::size_t Count)
{
    for (std::size_t Done = 0; HasSinks() && Done < Count;) {
        const std::size_t Got = FInput->ReadAt(FBuffer.get(), Count - Done, FClonedAt);
        if (Got == 0)
            break; // the input shrank; the operation's own checks report it
        for (TCopySink* Sink : FSinks)
            if (Sink)
                Sink->Bytes(FBuffer.get(), Got);
        FClonedAt += static_cast<std::int64_t>(Got);
        Done += Got;
    }
}

void TCopier::Placed(std::int64_t Count, const char* Bytes)
{
    if (Count <= 0)
        return;
    for (TCopySink* Sink : FSinks) {
        if (!Sink)
            continue;
        if (Bytes)
            Sink->Bytes(Bytes, static_cast<std::size_t>(Count));
        else
            Sink->Range(*FInput, FInputAt, Count);
    }
    if (FOutput)
        FOutput->Written(FOutputAt, Count);
    FInputAt += Count;
    FOutputAt += Count;
}

} // namespace parvane
