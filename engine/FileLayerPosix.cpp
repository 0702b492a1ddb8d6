// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileLayer.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The engine's file layer is plain C++ and must not see Qt"
#endif

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#endif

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

// A temporary name beside Path for a new file: hidden, unique in this process, and short enough
// for any file system whatever the length of Path's own name.
std::string StagingName(const std::string& Path)
{
    static std::atomic<unsigned> Counter{0};
    constexpr std::size_t KeptNameBytes = 200;
    return ExtractFilePath(Path) + "." + ExtractFileName(Path).substr(0, KeptNameBytes) + "." +
           std::to_string(::getpid()) + "-" + std::to_string(Counter++) + ".part";
}

// Makes a rename in Folder last on the device. Best effort: the data itself is flushed already.
void SyncFolder(const std::string& Folder)
{
    const int Fd = OpenRetrying(Folder.empty() ? "." : Folder, O_RDONLY | O_DIRECTORY);
    if (Fd >= 0) {
        ::fsync(Fd);
        ::close(Fd);
    }
}

} // namespace

File::~File()
{
    if (IsOpen())
        ::close(Descriptor(std::exchange(FHandle, -1)));
    MoveIntoPlace();
}

int File::MoveIntoPlace()
{
    int Error = 0;
    if (!FStagedPath.empty()) {
        // The old file goes first: renaming over an existing file makes ext4 start writing the
        // new one out at once (its guard against lost renames), which slows a split over earlier
        // pieces to the disk's pace. Whatever was at the name has been read by now.
        struct stat Old {};
        if (::lstat(FPath.c_str(), &Old) == 0 && !S_ISDIR(Old.st_mode))
            ::unlink(FPath.c_str());
        // A new file that cannot take its name keeps the temporary one: its bytes are not lost.
        if (::rename(FStagedPath.c_str(), FPath.c_str()) != 0)
            Error = errno;
        else if (FWriteThrough)
            SyncFolder(ExtractFilePath(FPath));
        FStagedPath.clear();
    }
    if (FReplaced != -1)
        ::close(Descriptor(std::exchange(FReplaced, -1)));
    return Error;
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
    // The old file stays open and locked until its replacement takes its name, so no other
    // open by Parvane can take it in between.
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
            // A device, pipe or socket is written as it is and never replaced.
            const int Fd = OpenRetrying(Path, O_WRONLY | O_NONBLOCK);
            if (Fd < 0)
                RaiseCreateError(Path, Reason(errno));
            ClearNonBlocking(Fd);
            return File(Fd, Path, true);
        }
    }
    if (ExtractFileName(Path).empty())
        RaiseCreateError(Path, Reason(ENOENT));
    // The new file is made under a name of its own and takes Path's name when it is closed.
    // That replaces a regular file or a link rather than truncating or writing through it.
    std::string Staged;
    int Fd = -1;
    do {
        Staged = StagingName(Path);
        Fd = OpenRetrying(Staged, O_WRONLY | O_CREAT | O_EXCL, 0666);
    } while (Fd < 0 && errno == EEXIST);
    if (Fd < 0)
        RaiseCreateError(Path, Reason(errno));
    if (!TryLock(Fd)) {
        ::close(Fd);
        ::unlink(Staged.c_str());
        RaiseCreateError(Path, InUseReason);
    }
    File Result(Fd, Path, true);
    Result.FStagedPath = Staged;
    Result.FReplaced = std::exchange(Old.FHandle, -1);
    const std::string Folder = ExtractFilePath(Path);
    Result.FWriteThrough = IsRemovableLocation(Folder.empty() ? "." : Folder);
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

void File::Seek(std::int64_t Offset)
{
    if (::lseek(Descriptor(FHandle), Offset, SEEK_SET) < 0) {
        if (FWriting)
            RaiseWriteError(FPath, Reason(errno));
        RaiseReadError(FPath, Reason(errno));
    }
}

std::size_t File::ReadAt(void* Buffer, std::size_t Count, std::int64_t Offset) const
{
    for (;;) {
        const ssize_t Got = ::pread(Descriptor(FHandle), Buffer, Count, Offset);
        if (Got >= 0)
            return static_cast<std::size_t>(Got);
        if (errno != EINTR)
            RaiseReadError(FPath, Reason(errno));
    }
}

bool File::IsStillAt(const std::string& Path) const
{
    struct stat Named {};
    struct stat Held {};
    return ::stat(Path.c_str(), &Named) == 0 && ::fstat(Descriptor(FHandle), &Held) == 0 &&
           Named.st_dev == Held.st_dev && Named.st_ino == Held.st_ino;
}

void File::Written(std::int64_t Offset, std::int64_t Count)
{
    if (!FWriteThrough || Count <= 0)
        return;
#ifdef __linux__
    const int Fd = Descriptor(FHandle);
    if (::sync_file_range(Fd, Offset, Count, SYNC_FILE_RANGE_WRITE) != 0)
        RaiseWriteError(FPath, Reason(errno));
    if (FPendingCount > 0 &&
        ::sync_file_range(Fd, FPendingOffset, FPendingCount,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                              SYNC_FILE_RANGE_WAIT_AFTER) != 0)
        RaiseWriteError(FPath, Reason(errno));
#endif
    FPendingOffset = Offset;
    FPendingCount = Count;
}

void File::Close()
{
    if (!IsOpen())
        return;
    int FlushError = 0;
    if (FWriteThrough) {
        if (const auto& Observer = detail::FlushObserver())
            FlushError = Observer(FPath);
        if (FlushError == 0 && ::fsync(Descriptor(FHandle)) != 0)
            FlushError = errno;
    }
    const int Fd = Descriptor(std::exchange(FHandle, -1));
    // Delayed write errors surface at close. After EINTR the descriptor is gone on Linux and
    // must not be closed again.
    const int CloseError = ::close(Fd) != 0 && errno != EINTR ? errno : 0;
    // What was written keeps its name even when the file failed at the end.
    const int MoveError = MoveIntoPlace();
    if (!FWriting)
        return;
    if (FlushError != 0)
        RaiseWriteError(FPath, Reason(FlushError));
    if (CloseError != 0)
        RaiseWriteError(FPath, Reason(CloseError));
    if (MoveError != 0)
        RaiseCreateError(FPath, Reason(MoveError));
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

bool CloneRange(File& Source, std::int64_t SourceOffset, File& Target, std::int64_t TargetOffset,
                std::int64_t Count)
{
#ifdef FICLONERANGE
    file_clone_range Range{};
    Range.src_fd = Descriptor(Source.NativeHandle());
    Range.src_offset = static_cast<std::uint64_t>(SourceOffset);
    Range.src_length = static_cast<std::uint64_t>(Count);
    Range.dest_offset = static_cast<std::uint64_t>(TargetOffset);
    for (;;) {
        if (::ioctl(Descriptor(Target.NativeHandle()), FICLONERANGE, &Range) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
#else
    (void)Source, (void)SourceOffset, (void)Target, (void)TargetOffset, (void)Count;
    return false;
#endif
}

std::int64_t CloneAlignment(const File& Target)
{
    struct stat St {};
    if (::fstat(Descriptor(Target.NativeHandle()), &St) == 0 && St.st_blksize > 0)
        return St.st_blksize;
    return 4096;
}

#ifdef __linux__
namespace {

// Whether the block device Device is removable, or hangs off a USB bus.
bool IsRemovableDevice(dev_t Device)
{
    const std::string Link = "/sys/dev/block/" + std::to_string(major(Device)) + ":" +
                             std::to_string(minor(Device));
    char Real[PATH_MAX];
    if (::realpath(Link.c_str(), Real) == nullptr)
        return false; // not a block device: memory, network and FUSE file systems
    std::string Path = Real;
    if (Path.find("/usb") != std::string::npos)
        return true;
    // A partition carries no flag of its own; its disk, further up, does.
    for (; Path.size() > sizeof "/sys/devices"; Path.erase(Path.rfind('/'))) {
        const int Fd = OpenRetrying(Path + "/removable", O_RDONLY);
        if (Fd < 0)
            continue;
        char Flag = '0';
        const bool Read = ::read(Fd, &Flag, 1) == 1;
        ::close(Fd);
        return Read && Flag == '1';
    }
    return false;
}

} // namespace
#endif

bool IsRemovableLocation(const std::string& Dir)
{
    if (const auto& Check = detail::RemovableCheck())
        return Check(Dir);
#ifdef __linux__
    struct stat St {};
    if (::stat(Dir.c_str(), &St) != 0)
        return false;
    // Asked for every output an operation makes, mostly of one folder: the last device's answer
    // is kept rather than looked up in sysfs again.
    static dev_t LastDevice = 0;
    static bool LastAnswer = false;
    static bool Known = false;
    if (!Known || LastDevice != St.st_dev) {
        LastAnswer = IsRemovableDevice(St.st_dev);
        LastDevice = St.st_dev;
        Known = true;
    }
    return LastAnswer;
#else
    return false;
#endif
}

bool FileExists(const std::string& Path)
{
    struct stat St {};
    return ::stat(Path.c_str(), &St) == 0 && !S_ISDIR(St.st_mode);
}

bool NameExists(const std::string& Path)
{
    struct stat St {};
    return ::lstat(Path.c_str(), &St) == 0;
}

bool DirectoryExists(const std::string& Path)
{
    struct stat St {};
    return ::stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

bool IsRegularFile(const std::string& Path)
{
    struct stat St {};
    return ::stat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode);
}

std::int64_t FileLength(const std::string& Path)
{
    struct stat St {};
    return ::stat(Path.c_str(), &St) == 0 ? static_cast<std::int64_t>(St.st_size) : -1;
}

std::vector<std::string> ListFolder(const std::string& Dir)
{
    std::vector<std::string> Names;
    DIR* Folder = ::opendir(Dir.empty() ? "." : Dir.c_str());
    if (Folder == nullptr)
        return Names;
    while (const dirent* Entry = ::readdir(Folder)) {
        const std::string Name = Entry->d_name;
        if (Name != "." && Name != "..")
            Names.push_back(Name);
    }
    ::closedir(Folder);
    return Names;
}

void RemoveFile(const std::string& Path)
{
    if (::unlink(Path.c_str()) != 0)
        throw EFCreateError("Cannot delete file \"" + Path + "\". " + Reason(errno));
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
