// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileLayer.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The engine's file layer is plain C++ and must not see Qt"
#endif

// The parts of the file layer that are the same on every system.

#include <cstdlib>
#include <string_view>
#include <utility>

namespace parvane::fs {

namespace {

// Holds what the system-specific code builds on: failure raisers, the moves of an open file, and
// process-wide settings. A move hands over the descriptor with its staged name and replaced
// handle, so one object alone closes and renames. The settings live in function-local statics,
// built at first use and changed through references.
bool& KernelCopySwitch()
{
    // The environment is read once, at the first call, even when that call comes from the setter,
    // whose value then wins.
    static bool Enabled = [] {
        const char* Off = std::getenv("PARVANE_NO_KERNEL_COPY");
        // The null test must come first, since a string_view cannot be built from null. "0" or
        // "true" leaves copying on.
        return !(Off && std::string_view(Off) == "1");
    }();
    return Enabled;
}

// "What file "PATH". REASON", the form every failure of the file layer takes.
std::string Failure(const char* What, const std::string& Path, const std::string& Reason)
{
    return std::string(What) + " file \"" + Path + "\". " + Reason;
}

} // namespace

void RaiseOpenError(const std::string& Path, const std::string& Reason)
{
    throw EFOpenError(Failure("Cannot open", Path, Reason));
}

void RaiseCreateError(const std::string& Path, const std::string& Reason)
{
    throw EFCreateError(Failure("Cannot create", Path, Reason));
}

void RaiseReadError(const std::string& Path, const std::string& Reason)
{
    throw EReadError(Failure("Cannot read", Path, Reason));
}

void RaiseWriteError(const std::string& Path, const std::string& Reason)
{
    throw EWriteError(Failure("Cannot write to", Path, Reason));
}

File::File(Handle H, std::string Path, bool Writing)
    : FHandle(H), FPath(std::move(Path)), FWriting(Writing)
{
}

// Emptying the staged path matters as much as the -1: the destructor renames whenever that path is
// not empty.
File::File(File&& Other) noexcept
    : FHandle(std::exchange(Other.FHandle, -1)), FPath(std::move(Other.FPath)),
      FWriting(Other.FWriting), FWriteThrough(Other.FWriteThrough),
      FStagedPath(std::exchange(Other.FStagedPath, {})),
      FReplaced(std::exchange(Other.FReplaced, -1)), FPendingOffset(Other.FPendingOffset),
      FPendingCount(Other.FPendingCount)
{
}

// Errors from closing or renaming the old file are lost here; call Close() first to learn of them.
File& File::operator=(File&& Other) noexcept
{
    // Without this test a self-move would empty the object into Old and close its file.
    if (this != &Other) {
        // The file held so far goes with Old, whose destructor closes it.
        File Old(std::move(*this));
        FHandle = std::exchange(Other.FHandle, -1);
        FPath = std::move(Other.FPath);
        FWriting = Other.FWriting;
        FWriteThrough = Other.FWriteThrough;
        FStagedPath = std::exchange(Other.FStagedPath, {});
        FReplaced = std::exchange(Other.FReplaced, -1);
        FPendingOffset = Other.FPendingOffset;
        FPendingCount = Other.FPendingCount;
    }
    return *this;
}

bool KernelCopyEnabled()
{
    return KernelCopySwitch();
}

void SetKernelCopyEnabled(bool Enabled)
{
    KernelCopySwitch() = Enabled;
}

namespace detail {

std::function<bool(const std::string& Dir)>& RemovableCheck()
{
    static std::function<bool(const std::string& Dir)> Check;
    return Check;
}

// A nonzero result is taken as an errno value: Close() then skips fsync and, for a file being
// written, raises it.
std::function<int(const std::string& Path)>& FlushObserver()
{
    static std::function<int(const std::string& Path)> Observer;
    return Observer;
}

} // namespace detail

// An empty function brings back the system's own lookup.
void SetRemovableCheck(std::function<bool(const std::string& Dir)> Check)
{
    detail::RemovableCheck() = std::move(Check);
}

void SetFlushObserver(std::function<int(const std::string& Path)> Observer)
{
    detail::FlushObserver() = std::move(Observer);
}

} // namespace parvane::fs
