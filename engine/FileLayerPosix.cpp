#include "FileLayer.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The engine's file layer is plain C++ and must not see Qt"
#endif

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace parvane::fs {

namespace {

std::string Reason(int Error)
{
    return std::strerror(Error);
}

int Descriptor(File::Handle H)
{
    return static_cast<int>(H);
}

int OpenRetrying(const std::string& Path, int Flags, mode_t Mode = 0)
{
    int Fd;
    do
        Fd = ::open(Path.c_str(), Flags | O_CLOEXEC | O_NOCTTY, Mode);
    while (Fd < 0 && errno == EINTR);
    return Fd;
}

// Pipes and devices are opened without waiting for a partner; reading and writing then block
// as usual.
void ClearNonBlocking(int Fd)
{
    const int Flags = ::fcntl(Fd, F_GETFL);
    if (Flags != -1)
        ::fcntl(Fd, F_SETFL, Flags & ~O_NONBLOCK);
}

// Takes the lock that keeps every other open by Parvane away from the file. False only when
// another open holds it; a file system without locks lets the file be used unlocked.
bool TryLock(int Fd)
{
    for (;;) {
        if (::flock(Fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        return errno != EWOULDBLOCK;
    }
}

} // namespace

File::~File()
{
    if (IsOpen())
        ::close(Descriptor(FHandle));
}

File File::OpenRead(const std::string& Path)
{
    const int Fd = OpenRetrying(Path, O_RDONLY | O_NONBLOCK);
    if (Fd < 0)
        RaiseOpenError(Path, Reason(errno));
    File Result(Fd, Path, false);
    struct stat St {};
    if (::fstat(Fd, &St) != 0)
        RaiseOpenError(Path, Reason(errno));
    if (S_ISDIR(St.st_mode))
        RaiseOpenError(Path, Reason(EISDIR));
    if (S_ISREG(St.st_mode)) {
        if (!TryLock(Fd))
            RaiseOpenError(Path, InUseReason);
        // Inputs are read once from start to end: let the kernel read ahead generously.
        ::posix_fadvise(Fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    } else {
        ClearNonBlocking(Fd);
    }
    return Result;
}

File File::Create(const std::string& Path)
{
    // The old file stays open and locked until its replacement exists, so no other open by
    // Parvane can take it in between.
    File Old;
    struct stat St {};
    if (::lstat(Path.c_str(), &St) == 0) {
        if (S_ISDIR(St.st_mode))
            RaiseCreateError(Path, Reason(EISDIR));
        if (S_ISREG(St.st_mode)) {
            const int OldFd = OpenRetrying(Path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
            if (OldFd < 0)
                RaiseCreateError(Path, Reason(errno));
            Old = File(OldFd, Path, false);
            if (!TryLock(OldFd))
                RaiseCreateError(Path, InUseReason);
            // Replacing must not succeed where rewriting the file would be refused.
            if (::faccessat(AT_FDCWD, Path.c_str(), W_OK, AT_EACCESS) != 0)
                RaiseCreateError(Path, Reason(errno));
        } else if (!S_ISLNK(St.st_mode)) {
            // A device, pipe or socket is written as it is and never removed.
            const int Fd = OpenRetrying(Path, O_WRONLY | O_NONBLOCK);
            if (Fd < 0)
                RaiseCreateError(Path, Reason(errno));
            ClearNonBlocking(Fd);
            return File(Fd, Path, true);
        }
        // A regular file is removed rather than truncated: a truncated and rewritten file is
        // forced to disk at close on some file systems, and a link is never written through.
        if (::unlink(Path.c_str()) != 0 && errno != ENOENT)
            RaiseCreateError(Path, Reason(errno));
    }
    const int Fd = OpenRetrying(Path, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (Fd < 0)
        RaiseCreateError(Path, Reason(errno));
    File Result(Fd, Path, true);
    if (!TryLock(Fd))
        RaiseCreateError(Path, InUseReason);
    return Result;
}

std::size_t File::Read(void* Buffer, std::size_t Count)
{
    for (;;) {
        const ssize_t Got = ::read(Descriptor(FHandle), Buffer, Count);
        if (Got >= 0)
            return static_cast<std::size_t>(Got);
        if (errno != EINTR)
            RaiseReadError(FPath, Reason(errno));
    }
}

void File::Write(const void* Buffer, std::size_t Count)
{
    const auto* Next = static_cast<const char*>(Buffer);
    while (Count > 0) {
        const ssize_t Put = ::write(Descriptor(FHandle), Next, Count);
        if (Put > 0) {
            Next += Put;
            Count -= static_cast<std::size_t>(Put);
        } else if (Put < 0 && errno == EINTR) {
            continue;
        } else {
            // A write that stores nothing without an error has run out of room.
            RaiseWriteError(FPath, Reason(Put == 0 ? ENOSPC : errno));
        }
    }
}

std::int64_t File::Length() const
{
    struct stat St {};
    if (::fstat(Descriptor(FHandle), &St) != 0)
        RaiseReadError(FPath, Reason(errno));
    return St.st_size;
}

std::int64_t File::Position() const
{
    const off_t At = ::lseek(Descriptor(FHandle), 0, SEEK_CUR);
    if (At < 0)
        RaiseReadError(FPath, Reason(errno));
    return At;
}

void File::Close()
{
    if (!IsOpen())
        return;
    const int Fd = Descriptor(std::exchange(FHandle, -1));
    // Delayed write errors surface at close. After EINTR the descriptor is gone on Linux and
    // must not be closed again.
    if (::close(Fd) != 0 && errno != EINTR && FWriting)
        RaiseWriteError(FPath, Reason(errno));
}

std::int64_t KernelCopy(File& Source, File& Target, std::size_t Count)
{
    for (;;) {
        const ssize_t Moved = ::copy_file_range(Descriptor(Source.NativeHandle()), nullptr,
                                                Descriptor(Target.NativeHandle()), nullptr, Count, 0);
        if (Moved >= 0)
            return Moved;
        // ENOSYS, EXDEV, EINVAL, EOPNOTSUPP and the like mean "not between these two files";
        // a real failure shows again, with the right file's name, in the read or the write.
        if (errno != EINTR)
            return -1;
    }
}

bool FileExists(const std::string& Path)
{
    struct stat St {};
    return ::stat(Path.c_str(), &St) == 0 && !S_ISDIR(St.st_mode);
}

bool DirectoryExists(const std::string& Path)
{
    struct stat St {};
    return ::stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

bool SameFile(const std::string& A, const std::string& B)
{
    struct stat StA {};
    struct stat StB {};
    if (::stat(A.c_str(), &StA) == 0 && ::stat(B.c_str(), &StB) == 0)
        return StA.st_dev == StB.st_dev && StA.st_ino == StB.st_ino;
    return A == B;
}

const char PathDelim = '/';

bool IsPathDelimiter(char C)
{
    return C == PathDelim;
}

std::string ExtractFileName(const std::string& Path)
{
    const auto Slash = Path.rfind(PathDelim);
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

std::string ExtractFilePath(const std::string& Path)
{
    const auto Slash = Path.rfind(PathDelim);
    return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

std::string IncludeTrailingPathDelimiter(const std::string& Path)
{
    if (!Path.empty() && IsPathDelimiter(Path.back()))
        return Path;
    return Path + PathDelim;
}

} // namespace parvane::fs
