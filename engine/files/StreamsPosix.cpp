// SPDX-License-Identifier: GPL-3.0-or-later
#include "Streams.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The engine's file layer is plain C++ and must not see Qt"
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/sendfile.h>
#endif

#include "Messages.h"

namespace parvane::fs {

namespace {

// Serves streams over POSIX descriptors, with standard streams and opened files running through
// the same code and differing only in how an error is worded. A caller can try the moves inside
// the system first and, when one answers -1, carry on with Read and Write, which turn errno into
// an exception. Reads, moves and the length query share the descriptor's own position, so they
// follow on from one another with no offset kept here.
int Descriptor(File::Handle H)
{
    return static_cast<int>(H);
}

// A stream left non-blocking by whoever opened it is waited for rather than taken for broken.
void WaitForBytes(int Fd)
{
    pollfd Ready{Fd, POLLIN, 0};
    // The timeout of -1 waits without limit, and a signal only restarts the wait. Any other poll
    // failure ends it, and the read that follows meets the error itself.
    while (::poll(&Ready, 1, -1) < 0 && errno == EINTR) {
    }
}

} // namespace

Stream::Stream(File::Handle H, std::string Name, bool Standard)
    : FHandle(H), FName(std::move(Name)), FStandard(Standard)
{
}

Stream Stream::StandardInput()
{
    return Stream(STDIN_FILENO, StandardInputName, true);
}

Stream Stream::StandardOutput()
{
    return Stream(STDOUT_FILENO, StandardOutputName, true);
}

Stream Stream::Of(const File& Source)
{
    return Stream(Source.NativeHandle(), Source.Path(), false);
}

void Stream::RaiseRead(int Error) const
{
    // The texts for files put a path in quotes; a standard stream takes a text without them, with
    // its name as a translatable argument.
    if (FStandard)
        throw EReadError(parvane::TMessage(CannotReadStreamText,
                                           {NameArgument(), std::string(std::strerror(Error))}));
    RaiseReadError(FName, std::string(std::strerror(Error)));
}

void Stream::RaiseWrite(int Error) const
{
    if (FStandard)
        throw EWriteError(StandardOutputErrorMessage(std::strerror(Error)));
    RaiseWriteError(FName, std::string(std::strerror(Error)));
}

std::size_t Stream::Read(void* Buffer, std::size_t Count)
{
    for (;;) {
        // A short count is passed on as it is, so a caller that wants a full buffer has to loop.
        const ssize_t Got = ::read(Descriptor(FHandle), Buffer, Count);
        if (Got >= 0)
            return static_cast<std::size_t>(Got);
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            WaitForBytes(Descriptor(FHandle));
        else if (errno != EINTR)
            RaiseRead(errno);
    }
}

void Stream::Write(const void* Buffer, std::size_t Count)
{
    // WriteAll answers 0 once everything is stored, otherwise the error code that RaiseWrite
    // words.
    if (const int Error = detail::WriteAll(FHandle, Buffer, Count))
        RaiseWrite(Error);
}

std::int64_t Stream::MoveTo(File& Target, std::size_t Count)
{
#ifdef __linux__
    for (;;) {
        // Null offsets make splice use both descriptors' own positions and advance them, so a
        // later Read or Write continues in the right place.
        const ssize_t Moved = ::splice(Descriptor(FHandle), nullptr, Descriptor(Target.NativeHandle()),
                                       nullptr, Count, SPLICE_F_MOVE);
        if (Moved >= 0)
            return Moved;
        // EINVAL when the input is no pipe, EAGAIN when it is non-blocking: the read says.
        if (errno != EINTR)
            return -1;
    }
#else
    (void)Target;
    (void)Count;
    return -1;
#endif
}

std::int64_t Stream::MoveFrom(File& Source, std::size_t Count)
{
#ifdef __linux__
    for (;;) {
        // The null offset makes sendfile read from Source's own position and advance it.
        const ssize_t Moved =
            ::sendfile(Descriptor(FHandle), Descriptor(Source.NativeHandle()), nullptr, Count);
        if (Moved >= 0)
            return Moved;
        if (errno != EINTR)
            return -1;
    }
#else
    (void)Source;
    (void)Count;
    return -1;
#endif
}

bool Stream::WaitReadable(int Milliseconds) const
{
    // poll gives 0 on a timeout and -1 on a failure; only the timeout and a signal make this
    // false. A hang-up is reported though only POLLIN is asked for, so a closed pipe counts as
    // readable.
    pollfd Ready{Descriptor(FHandle), POLLIN, 0};
    // An error or a hang-up is for the read to report.
    return ::poll(&Ready, 1, Milliseconds) != 0 && !(errno == EINTR && Ready.revents == 0);
}

std::int64_t Stream::RegularLength() const
{
    struct stat St = {};
    if (::fstat(Descriptor(FHandle), &St) != 0 || !S_ISREG(St.st_mode))
        return -1;
    // Seeking by 0 only asks for the position, which may not be the start. At 30 in a file of 100
    // bytes the answer is 70, at 100 it is 0, and past the end it is -1.
    const off_t At = ::lseek(Descriptor(FHandle), 0, SEEK_CUR);
    return At < 0 || At > St.st_size ? -1 : St.st_size - At;
}

bool Stream::IsFile(const std::string& Path) const
{
    struct stat Own = {};
    struct stat Named = {};
    // Device and inode together identify a file, and stat follows symbolic links, so hard and
    // symbolic links to it match too. A Path that does not exist gives false.
    return ::fstat(Descriptor(FHandle), &Own) == 0 && S_ISREG(Own.st_mode) &&
           ::stat(Path.c_str(), &Named) == 0 && Own.st_dev == Named.st_dev && Own.st_ino == Named.st_ino;
}

TFileStamp Stream::Stamp() const
{
    return HandleStamp(FHandle);
}

void RenameFile(const std::string& From, const std::string& To)
{
    if (::rename(From.c_str(), To.c_str()) != 0)
        RaiseCreateError(To, std::string(std::strerror(errno)));
}

} // namespace parvane::fs
