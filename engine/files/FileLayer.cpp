// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileLayer.h"
#include "Streams.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The engine's file layer is plain C++ and must not see Qt"
#endif

// The parts of the file layer that are the same on every system.

#include <cstdlib>
#include <string_view>
#include <utility>

namespace parvane::fs {

namespace {

// A switch that is on unless the environment variable Name is 1 when first asked.
bool SwitchedOffBy(const char* Name)
{
    const char* Off = std::getenv(Name);
    // Only the exact text "1" switches off; "0", "true" or an empty value leave the switch on.
    return Off && std::string_view(Off) == "1";
}

bool& KernelCopySwitch()
{
    // The environment is read once, at the first call from either the getter or the setter. The
    // setter then writes through the returned reference, so its value wins over the variable from
    // then on.
    static bool Enabled = !SwitchedOffBy("PARVANE_NO_KERNEL_COPY");
    return Enabled;
}

bool& UnnamedTemporariesSwitch()
{
    static bool Enabled = !SwitchedOffBy("PARVANE_NO_UNNAMED_TEMPORARIES");
    return Enabled;
}

bool AllDigits(std::string_view Text)
{
    // Empty text is refused explicitly, since the search alone would find no wrong character in it
    // and let it pass as a number.
    return !Text.empty() && Text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "What file "PATH". REASON", the form every failure of the file layer takes.
parvane::TMessage Failure(const char* What, const std::string& Path, const parvane::TMessageArg& Reason)
{
    return parvane::TMessage(What, {Path, Reason});
}

} // namespace

void RaiseOpenError(const std::string& Path, const parvane::TMessageArg& Reason)
{
    throw EFOpenError(Failure(CannotOpenText, Path, Reason));
}

void RaiseCreateError(const std::string& Path, const parvane::TMessageArg& Reason)
{
    throw EFCreateError(Failure(CannotCreateText, Path, Reason));
}

void RaiseReadError(const std::string& Path, const parvane::TMessageArg& Reason)
{
    throw EReadError(Failure(CannotReadText, Path, Reason));
}

void RaiseWriteError(const std::string& Path, const parvane::TMessageArg& Reason)
{
    throw EWriteError(Failure(CannotWriteText, Path, Reason));
}

File::File(Handle H, std::string Path, bool Writing)
    : FHandle(H), FPath(std::move(Path)), FWriting(Writing)
{
}

// Other is left closed, with nothing pending, no staged name and no replaced file, so its
// destructor has nothing to close or discard. The plain values copied over mean nothing without
// those.
File::File(File&& Other) noexcept
    : FHandle(std::exchange(Other.FHandle, -1)),
      FPath(std::move(Other.FPath)),
      FWriting(Other.FWriting),
      FWriteThrough(Other.FWriteThrough),
      FPending(std::exchange(Other.FPending, false)),
      FStagedPath(std::exchange(Other.FStagedPath, {})),
      FReopened(std::exchange(Other.FReopened, false)),
      FReplaced(std::exchange(Other.FReplaced, -1)),
      FFoundAtName(Other.FFoundAtName),
      FPendingOffset(Other.FPendingOffset),
      FPendingCount(Other.FPendingCount)
{
}

File& File::operator=(File&& Other) noexcept
{
    // Without this test a self-move would hand the file to Old and close it.
    if (this != &Other) {
        // The file held so far goes with Old, whose destructor closes it.
        File Old(std::move(*this));
        // Moving into Old has already emptied this object, so these assignments overwrite no live
        // handle. Old is destroyed at the end of the block, and discards its output if that was
        // still pending.
        FHandle = std::exchange(Other.FHandle, -1);
        FPath = std::move(Other.FPath);
        FWriting = Other.FWriting;
        FWriteThrough = Other.FWriteThrough;
        FPending = std::exchange(Other.FPending, false);
        FStagedPath = std::exchange(Other.FStagedPath, {});
        FReopened = std::exchange(Other.FReopened, false);
        FReplaced = std::exchange(Other.FReplaced, -1);
        FFoundAtName = Other.FFoundAtName;
        FPendingOffset = Other.FPendingOffset;
        FPendingCount = Other.FPendingCount;
    }
    return *this;
}

int File::FlushToDevice()
{
    if (!FWriteThrough || !IsOpen())
        return 0;
    // A nonzero number from the observer is returned as the flush's own error and the device is
    // not touched; 0 goes on to the real flush.
    if (const auto& Observer = detail::FlushObserver())
        if (const int Error = Observer(FPath))
            return Error;
    return SystemFlush();
}

std::string File::Keep(const std::string& Mark) noexcept
{
    // A reopened part is kept where it is, and still bears its mark.
    if (FPending && FReopened) {
        // The name is taken out and the pending flag cleared before Close, which treats a pending
        // output as one to discard.
        std::string Kept = std::exchange(FStagedPath, {});
        FPending = false;
        Close();
        return Kept;
    }
    // Marked before it takes a name, so that no kept file is ever seen without its mark.
    if (FPending && IsOpen() && !Mark.empty())
        detail::SetKeptMark(FHandle, Mark);
    // Names in use are passed over, up to a point: a folder full of them gets no more.
    constexpr int MaxKeptNames = 100;
    std::string Kept;
    // Building names allocates and can throw, which in a noexcept method would end the program;
    // here it only means that nothing is kept.
    try {
        // An output that is not pending, such as a device or a committed file, skips the loop and
        // returns an empty name. For "a.txt" the tries run from "a.txt.part" through
        // "a.txt.1.part" to "a.txt.99.part".
        for (int Attempt = 0; FPending && Kept.empty() && Attempt < MaxKeptNames; ++Attempt) {
            std::string Target = detail::KeptName(FPath, Attempt);
            const TPlaced Placed = PlaceAt(Target);
            // A taken name falls through both tests to the next attempt; any other failure ends
            // the search.
            if (Placed == TPlaced::Done)
                Kept = std::move(Target);
            else if (Placed == TPlaced::Failed)
                break;
        }
    } catch (const std::exception&) {
        Kept.clear();
    }
    // Only a file that got its name stops being pending. Otherwise the flag stays set and Close
    // below discards the bytes.
    if (!Kept.empty()) {
        FPending = false;
        FStagedPath.clear();
    }
    Close();
    return Kept;
}

bool KernelCopyEnabled()
{
    return KernelCopySwitch();
}

void SetKernelCopyEnabled(bool Enabled)
{
    KernelCopySwitch() = Enabled;
}

bool UnnamedTemporariesEnabled()
{
    return UnnamedTemporariesSwitch();
}

void SetUnnamedTemporariesEnabled(bool Enabled)
{
    UnnamedTemporariesSwitch() = Enabled;
}

namespace detail {

std::function<bool(const std::string& Dir)>& RemovableCheck()
{
    // A local static is built at first use, so the seam can be set or asked whatever the order of
    // static initialisation. It starts empty, which stands for the system's own answer.
    static std::function<bool(const std::string& Dir)> Check;
    return Check;
}

std::function<int(const std::string& Path)>& FlushObserver()
{
    static std::function<int(const std::string& Path)> Observer;
    return Observer;
}

std::function<int(const std::string& Path, std::int64_t Offset)>& ReadAtFault()
{
    static std::function<int(const std::string& Path, std::int64_t Offset)> Fault;
    return Fault;
}

std::string HiddenTemporaryName(const std::string& Path, unsigned long Pid, unsigned Counter)
{
    constexpr std::size_t KeptNameBytes = 200;
    // Path "/d/a.txt", process 42 and counter 7 give "/d/.a.txt.42-7.part". Cutting the name to
    // 200 bytes leaves room for the rest: with ten digits each for process and counter the result
    // is 228 bytes, under the usual limit of 255. IsHiddenTemporaryName parses this form, so the
    // two must change together.
    return ExtractFilePath(Path) + "." + ExtractFileName(Path).substr(0, KeptNameBytes) + "." +
           std::to_string(Pid) + "-" + std::to_string(Counter) + ".part";
}

bool IsHiddenTemporaryName(const std::string& Name, unsigned long& Pid)
{
    const std::string_view Suffix = ".part";
    if (Name.size() <= Suffix.size() + 1 || Name.front() != '.' || !Name.ends_with(Suffix))
        return false;
    const std::string_view Core = std::string_view(Name).substr(0, Name.size() - Suffix.size());
    // The last dot is sought because the file's own name may hold dots: ".a.txt.42-7" splits at
    // index 6 into the name and "42-7". An index below 2 would leave no name after the leading
    // dot.
    const auto Dot = Core.rfind('.');
    if (Dot == std::string_view::npos || Dot < 2)
        return false;
    const std::string_view Tail = Core.substr(Dot + 1);
    const auto Dash = Tail.find('-');
    // Both sides of the first dash must be digits alone, so "42-7-1" is refused. Dash is also the
    // count of digits in the process number, held to ten. Pid is written only after every test has
    // passed, so a false return leaves the caller's value as it was.
    if (Dash == std::string_view::npos || !AllDigits(Tail.substr(0, Dash)) ||
        !AllDigits(Tail.substr(Dash + 1)) || Dash > 10)
        return false;
    Pid = std::stoul(std::string(Tail.substr(0, Dash)));
    return true;
}

std::string KeptName(const std::string& Path, int Attempt)
{
    return Attempt == 0 ? Path + ".part" : Path + "." + std::to_string(Attempt) + ".part";
}

} // namespace detail

void SetRemovableCheck(std::function<bool(const std::string& Dir)> Check)
{
    detail::RemovableCheck() = std::move(Check);
}

namespace {

// Kept in this file, unlike the seams in detail, because only LargestFileSize asks it and the
// systems' implementations do not.
std::function<std::int64_t(const std::string& Dir)>& LargestFileCheck()
{
    static std::function<std::int64_t(const std::string& Dir)> Check;
    return Check;
}

} // namespace

std::int64_t LargestFileSize(const std::string& Dir)
{
    // An empty function tests as false, so without a check installed the system is asked.
    if (const auto& Check = LargestFileCheck())
        return Check(Dir);
    return detail::SystemLargestFileSize(Dir);
}

void SetLargestFileCheck(std::function<std::int64_t(const std::string& Dir)> Check)
{
    LargestFileCheck() = std::move(Check);
}

parvane::TMessageArg Stream::NameArgument() const
{
    if (!FStandard)
        return FName;
    // A standard stream's name is passed as a message of its own, so that it can be translated
    // inside the larger one, while a file's name above stays plain text. Any standard stream not
    // named as the input counts as the output.
    return parvane::TMessage(FName == StandardInputName ? StandardInputName : StandardOutputName);
}

void SetFlushObserver(std::function<int(const std::string& Path)> Observer)
{
    detail::FlushObserver() = std::move(Observer);
}

void SetReadAtFault(std::function<int(const std::string& Path, std::int64_t Offset)> Fault)
{
    // Replaces the one setting shared by the whole process, so a test has to pass an empty
    // function afterwards to end the faults.
    detail::ReadAtFault() = std::move(Fault);
}

} // namespace parvane::fs
