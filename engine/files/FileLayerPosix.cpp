// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileLayer.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The engine's file layer is plain C++ and must not see Qt"
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <utility>

#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#elif defined(__APPLE__)
#include <sys/mount.h>
#endif

namespace parvane::fs {

namespace {

std::string Reason(int Error)
{
    return std::strerror(Error);
}

// The length from which a file read from start to end is worth the hint that it will be.
constexpr off_t SequentialHintFrom = 1 << 20;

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

// A hidden name beside Path for a new file, unique in this process.
std::string StagingName(const std::string& Path)
{
    static std::atomic<unsigned> Counter{0};
    return detail::HiddenTemporaryName(Path, static_cast<unsigned long>(::getpid()), Counter++);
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

// The unnamed temporary file Fd as a path that linkat can give a name.
std::string ProcPath(int Fd)
{
    return "/proc/self/fd/" + std::to_string(Fd);
}

// Gives the unnamed file Fd the name Target, unless something has that name; the error
// number (EEXIST then), or 0.
int LinkUnnamed(int Fd, const std::string& Target)
{
    return ::linkat(AT_FDCWD, ProcPath(Fd).c_str(), AT_FDCWD, Target.c_str(), AT_SYMLINK_FOLLOW) == 0
               ? 0
               : errno;
}

// Gives the unnamed file Fd a hidden name beside Path; the error number, or 0.
int LinkHidden(int Fd, const std::string& Path, std::string& Hidden)
{
    for (;;) {
        Hidden = StagingName(Path);
        const int Error = LinkUnnamed(Fd, Hidden);
        if (Error != EEXIST)
            return Error;
    }
}

// Renames From to Target, unless something has that name; the error number (EEXIST then), or 0.
int RenameNoReplace(const std::string& From, const std::string& Target)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, From.c_str(), AT_FDCWD, Target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
#endif
    // A file system without that rename: a new hard link fails on a taken name as well.
    if (::link(From.c_str(), Target.c_str()) == 0) {
        ::unlink(From.c_str());
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    // Without hard links either (FAT): the name is looked at just before the rename.
    struct stat St = {};
    if (::lstat(Target.c_str(), &St) == 0)
        return EEXIST;
    return ::rename(From.c_str(), Target.c_str()) == 0 ? 0 : errno;
}

// The new file Fd that replaces the file OldFd keeps what made that file the user's: its owner
// and group where this process may give them, and its permission bits. The set-user-ID and
// set-group-ID bits pass only along with the owner and the group, as cp -p has it. Best
// effort: a file system without owners or modes (FAT) keeps its own.
void TakeOverOwnerAndMode(int Fd, int OldFd)
{
    struct stat Old = {};
    struct stat New = {};
    if (::fstat(OldFd, &Old) != 0 || ::fstat(Fd, &New) != 0)
        return;
    if (New.st_uid != Old.st_uid || New.st_gid != Old.st_gid) {
        // Root gives any owner; anyone else may still give a group they are in.
        if (::fchown(Fd, Old.st_uid, Old.st_gid) != 0)
            ::fchown(Fd, static_cast<uid_t>(-1), Old.st_gid);
        if (::fstat(Fd, &New) != 0)
            return;
    }
    mode_t Mode = Old.st_mode & 07777;
    if (New.st_uid != Old.st_uid || New.st_gid != Old.st_gid)
        Mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    // After fchown, which clears those bits of its own accord.
    ::fchmod(Fd, Mode);
}

// Makes the bytes of Fd last on its device before it takes the name of a file it replaces, so
// that a power loss in between leaves the old file or the new one, never an empty one; the
// error number, or 0.
int FlushBeforeReplacing(int Fd)
{
    int Result;
    do
#ifdef __linux__
        Result = ::fdatasync(Fd);
#else
        Result = ::fsync(Fd);
#endif
    while (Result != 0 && errno == EINTR);
    return Result == 0 ? 0 : errno;
}

} // namespace

File::~File()
{
    Close();
}

void File::ReleaseReplaced() noexcept
{
    if (FReplaced != -1)
        ::close(Descriptor(std::exchange(FReplaced, -1)));
}

void File::Close() noexcept
{
    if (IsOpen())
        ::close(Descriptor(std::exchange(FHandle, -1)));
    if (FPending && !FStagedPath.empty() && !FReopened)
        ::unlink(FStagedPath.c_str());
    FPending = false;
    FReopened = false;
    FStagedPath.clear();
    ReleaseReplaced();
}

namespace {
TFileFacts FactsOf(const struct stat& St);
} // namespace

File File::OpenRead(const std::string& Path)
{
    TFileFacts Opened;
    return OpenRead(Path, Opened);
}

File File::OpenRead(const std::string& Path, TFileFacts& Opened)
{
    const int Fd = OpenRetrying(Path, O_RDONLY | O_NONBLOCK);
    if (Fd < 0)
        RaiseOpenError(Path, Reason(errno));
    File Result(Fd, Path, false);
    struct stat St = {};
    if (::fstat(Fd, &St) != 0)
        RaiseOpenError(Path, Reason(errno));
    if (S_ISDIR(St.st_mode))
        RaiseOpenError(Path, Reason(EISDIR));
    if (S_ISREG(St.st_mode)) {
        if (!TryLock(Fd))
            RaiseOpenError(Path, parvane::TMessage(InUseReason));
        // Inputs are read once from start to end: let the kernel read ahead generously. A small
        // file is read whole by the usual read-ahead anyway.
        if (St.st_size > SequentialHintFrom)
            ::posix_fadvise(Fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    } else {
        ClearNonBlocking(Fd);
    }
    Opened = FactsOf(St);
    return Result;
}

File File::Create(const std::string& Path)
{
    // The old file stays open and locked until its replacement takes its name, so no other
    // open by Parvane can take it in between.
    File Old;
    TIdentity Found;
    struct stat St = {};
    if (::lstat(Path.c_str(), &St) == 0) {
        if (S_ISDIR(St.st_mode))
            RaiseCreateError(Path, Reason(EISDIR));
        if (S_ISREG(St.st_mode)) {
            const int OldFd = OpenRetrying(Path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
            if (OldFd < 0)
                RaiseCreateError(Path, Reason(errno));
            Old = File(OldFd, Path, false);
            if (!TryLock(OldFd))
                RaiseCreateError(Path, parvane::TMessage(InUseReason));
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
        Found = {true, static_cast<std::uint64_t>(St.st_dev), static_cast<std::uint64_t>(St.st_ino)};
    }
    if (ExtractFileName(Path).empty())
        RaiseCreateError(Path, Reason(ENOENT));
    const std::string Folder = ExtractFilePath(Path);
    std::string Staged;
    int Fd = -1;
#ifdef O_TMPFILE
    // An unnamed file vanishes with its writer, however that ends. It is of use only where it
    // can be given a name afterwards.
    if (UnnamedTemporariesEnabled()) {
        Fd = OpenRetrying(Folder.empty() ? "." : Folder, O_TMPFILE | O_WRONLY, 0666);
        if (Fd >= 0 && ::access(ProcPath(Fd).c_str(), F_OK) != 0) {
            ::close(Fd);
            Fd = -1;
        }
    }
#endif
    // Elsewhere a hidden file, locked while it is written, which RemoveAbandonedTemporaries
    // clears once its writer is gone. Its failure is the one reported.
    while (Fd < 0) {
        Staged = StagingName(Path);
        Fd = OpenRetrying(Staged, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (Fd < 0 && errno != EEXIST)
            RaiseCreateError(Path, Reason(errno));
    }
    if (!TryLock(Fd)) {
        ::close(Fd);
        if (!Staged.empty())
            ::unlink(Staged.c_str());
        RaiseCreateError(Path, parvane::TMessage(InUseReason));
    }
    // From the start, so that the new bytes are never open to more users than the old ones. A
    // link that stood at the name is replaced, not followed, and has no mode to pass on.
    if (Old.IsOpen())
        TakeOverOwnerAndMode(Fd, Descriptor(Old.FHandle));
    File Result(Fd, Path, true);
    Result.FPending = true;
    Result.FStagedPath = Staged;
    Result.FReplaced = std::exchange(Old.FHandle, -1);
    Result.FFoundAtName = Found;
    Result.FWriteThrough = IsRemovableLocation(Folder.empty() ? "." : Folder);
    return Result;
}

File File::ReopenKept(const std::string& PartPath, const std::string& Target)
{
    // What stands at Target is held as Create holds it.
    File Old;
    TIdentity Found;
    struct stat St = {};
    if (::lstat(Target.c_str(), &St) == 0) {
        if (S_ISDIR(St.st_mode))
            RaiseCreateError(Target, Reason(EISDIR));
        if (S_ISREG(St.st_mode)) {
            const int OldFd = OpenRetrying(Target, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
            if (OldFd < 0)
                RaiseCreateError(Target, Reason(errno));
            Old = File(OldFd, Target, false);
            if (!TryLock(OldFd))
                RaiseCreateError(Target, parvane::TMessage(InUseReason));
            if (::faccessat(AT_FDCWD, Target.c_str(), W_OK, AT_EACCESS) != 0)
                RaiseCreateError(Target, Reason(errno));
        } else if (!S_ISLNK(St.st_mode)) {
            RaiseCreateError(Target, Reason(ENOTSUP));
        }
        Found = {true, static_cast<std::uint64_t>(St.st_dev), static_cast<std::uint64_t>(St.st_ino)};
    }
    if (ExtractFileName(Target).empty())
        RaiseCreateError(Target, Reason(ENOENT));
    const int Fd = OpenRetrying(PartPath, O_RDWR | O_NOFOLLOW | O_NONBLOCK);
    if (Fd < 0)
        RaiseOpenError(PartPath, Reason(errno));
    File Part(Fd, PartPath, true);
    if (::fstat(Fd, &St) != 0)
        RaiseOpenError(PartPath, Reason(errno));
    if (!S_ISREG(St.st_mode))
        RaiseOpenError(PartPath, Reason(S_ISDIR(St.st_mode) ? EISDIR : EINVAL));
    if (!TryLock(Fd))
        RaiseOpenError(PartPath, parvane::TMessage(InUseReason));
    if (Old.IsOpen())
        TakeOverOwnerAndMode(Fd, Descriptor(Old.FHandle));
    File Result(std::exchange(Part.FHandle, -1), Target, true);
    Result.FPending = true;
    Result.FReopened = true;
    Result.FStagedPath = PartPath;
    Result.FReplaced = std::exchange(Old.FHandle, -1);
    Result.FFoundAtName = Found;
    const std::string Folder = ExtractFilePath(Target);
    Result.FWriteThrough = IsRemovableLocation(Folder.empty() ? "." : Folder);
    return Result;
}

File File::CreateScratch(const std::string& Folder)
{
    const std::string Dir = Folder.empty() ? std::string(".") : Folder;
    int Fd = -1;
#ifdef O_TMPFILE
    if (UnnamedTemporariesEnabled())
        Fd = OpenRetrying(Dir, O_TMPFILE | O_RDWR, 0600);
#endif
    // Elsewhere a hidden file, unnamed as soon as it is open.
    while (Fd < 0) {
        const std::string Staged = StagingName(IncludeTrailingPathDelimiter(Dir) + "scratch");
        Fd = OpenRetrying(Staged, O_RDWR | O_CREAT | O_EXCL, 0600);
        if (Fd >= 0)
            ::unlink(Staged.c_str());
        else if (errno != EEXIST)
            RaiseCreateError(Staged, Reason(errno));
    }
    return File(Fd, Dir, false);
}

File File::Duplicate() const
{
    const int Fd = ::fcntl(Descriptor(FHandle), F_DUPFD_CLOEXEC, 0);
    if (Fd < 0)
        RaiseOpenError(FPath, Reason(errno));
    return File(Fd, FPath, false);
}

File File::Replaced() const
{
    if (FReplaced == -1)
        return File();
    const int Fd = ::fcntl(Descriptor(FReplaced), F_DUPFD_CLOEXEC, 0);
    if (Fd < 0)
        RaiseOpenError(FPath, Reason(errno));
    return File(Fd, FPath, false);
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
    if (const int Error = detail::WriteAll(FHandle, Buffer, Count))
        RaiseWriteError(FPath, Reason(Error));
}

std::int64_t File::Length() const
{
    struct stat St = {};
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

void File::Truncate(std::int64_t Length)
{
    int Result;
    do
        Result = ::ftruncate(Descriptor(FHandle), Length);
    while (Result != 0 && errno == EINTR);
    if (Result != 0)
        RaiseWriteError(FPath, Reason(errno));
}

std::size_t File::ReadAt(void* Buffer, std::size_t Count, std::int64_t Offset) const
{
    if (const auto& Fault = detail::ReadAtFault())
        if (const int Error = Fault(FPath, Offset))
            RaiseReadError(FPath, Reason(Error));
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
    struct stat Named = {};
    struct stat Held = {};
    return ::stat(Path.c_str(), &Named) == 0 && ::fstat(Descriptor(FHandle), &Held) == 0 &&
           Named.st_dev == Held.st_dev && Named.st_ino == Held.st_ino;
}

TFileStamp File::Stamp() const
{
    return HandleStamp(FHandle);
}

TFileStamp HandleStamp(File::Handle H)
{
    struct stat St = {};
    if (H == -1 || ::fstat(Descriptor(H), &St) != 0 || !S_ISREG(St.st_mode))
        return {};
#ifdef __APPLE__
    const struct timespec& Modified = St.st_mtimespec;
    const struct timespec& Changed = St.st_ctimespec;
#else
    const struct timespec& Modified = St.st_mtim;
    const struct timespec& Changed = St.st_ctim;
#endif
    const auto Nanoseconds = [](const struct timespec& T) {
        return static_cast<std::int64_t>(T.tv_sec) * 1'000'000'000 + T.tv_nsec;
    };
    return {static_cast<std::int64_t>(St.st_size), Nanoseconds(Modified), Nanoseconds(Changed)};
}

namespace {

TFileFacts FactsOf(const struct stat& St)
{
    TFileFacts Facts;
    Facts.Exists = !S_ISDIR(St.st_mode);
    Facts.Regular = S_ISREG(St.st_mode);
    Facts.Length = static_cast<std::int64_t>(St.st_size);
    Facts.Identified = true;
    Facts.Device = static_cast<std::uint64_t>(St.st_dev);
    Facts.Index = static_cast<std::uint64_t>(St.st_ino);
    return Facts;
}

} // namespace

TFileFacts File::Facts() const
{
    struct stat St = {};
    if (::fstat(Descriptor(FHandle), &St) != 0)
        RaiseReadError(FPath, Reason(errno));
    return FactsOf(St);
}

// The name's look tells the held file's length too when it leads to that file.
bool File::IsStillAt(const std::string& Path, const TFileFacts& Held) const
{
    const TFileFacts Named = FileFacts(Path);
    return Named.Identified && Held.Identified && Named.Device == Held.Device &&
           Named.Index == Held.Index && Named.Length == Held.Length;
}

void File::Written(std::int64_t Offset, std::int64_t Count)
{
    if (!FWriteThrough || Count <= 0)
        return;
#ifdef __linux__
    const int Fd = Descriptor(FHandle);
    if (::sync_file_range(Fd, Offset, Count, SYNC_FILE_RANGE_WRITE) != 0)
        RaiseWriteError(FPath, Reason(errno));
    if (FPendingCount > 0 && ::sync_file_range(Fd, FPendingOffset, FPendingCount,
                                               SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                                   SYNC_FILE_RANGE_WAIT_AFTER) != 0)
        RaiseWriteError(FPath, Reason(errno));
#endif
    FPendingOffset = Offset;
    FPendingCount = Count;
}

int File::SystemFlush()
{
    return ::fsync(Descriptor(FHandle)) == 0 ? 0 : errno;
}

void File::Commit()
{
    if (!FPending) {
        // A device: its delayed write errors surface at close. After EINTR the descriptor is
        // gone on Linux and must not be closed again.
        if (!IsOpen())
            return;
        const int FlushError = FlushToDevice();
        const int CloseError =
            ::close(Descriptor(std::exchange(FHandle, -1))) != 0 && errno != EINTR ? errno : 0;
        if (FWriting && (FlushError != 0 || CloseError != 0))
            RaiseWriteError(FPath, Reason(FlushError != 0 ? FlushError : CloseError));
        return;
    }
    if (const int Error = FlushToDevice())
        RaiseWriteError(FPath, Reason(Error));
    // An output written through is on its device already. A free name needs no flush: a power
    // loss leaves either nothing or the new file there, as after any new file.
    if (FFoundAtName.Exists && !FWriteThrough && IsOpen())
        if (const int Error = FlushBeforeReplacing(Descriptor(FHandle)))
            RaiseWriteError(FPath, Reason(Error));
    if (!FStagedPath.empty() && !FReopened && IsOpen()) {
        // A named file is closed before it takes its name, so that a failure the system
        // reports only at close keeps it from the name.
        const int Fd = Descriptor(std::exchange(FHandle, -1));
        if (::close(Fd) != 0 && errno != EINTR)
            RaiseWriteError(FPath, Reason(errno));
    }
    if (FReopened && IsOpen()) {
        // A reopened part stays open until it has the name, so that one that cannot take it
        // is still there under its own name and mark; the mark goes once it has the name.
        TakeName();
        FReopened = false;
        detail::ClearKeptMark(FHandle);
        if (::close(Descriptor(std::exchange(FHandle, -1))) != 0 && errno != EINTR)
            RaiseWriteError(FPath, Reason(errno));
        return;
    }
    TakeName();
    // An unnamed file is named while it is open. The file systems that have unnamed files
    // report no failures at close.
    if (IsOpen())
        ::close(Descriptor(std::exchange(FHandle, -1)));
}

void File::TakeName()
{
    struct stat St = {};
    TIdentity Now;
    if (::lstat(FPath.c_str(), &St) == 0)
        Now = {true, static_cast<std::uint64_t>(St.st_dev), static_cast<std::uint64_t>(St.st_ino)};
    const parvane::TMessage Refusal(FFoundAtName.Exists ? NameChangedReason : NameTakenReason);
    if (Now.Exists && Now != FFoundAtName)
        RaiseCreateError(FPath, Refusal);
    const bool Unnamed = FStagedPath.empty();
    int Error = 0;
    if (!Now.Exists) {
        // A free name is taken only while it is still free.
        Error = Unnamed ? LinkUnnamed(Descriptor(FHandle), FPath) : RenameNoReplace(FStagedPath, FPath);
        if (Error == EEXIST)
            RaiseCreateError(FPath, Refusal);
    } else {
        // The file the user agreed to replace is replaced in one rename.
        std::string Hidden = FStagedPath;
        if (Unnamed)
            Error = LinkHidden(Descriptor(FHandle), FPath, Hidden);
        if (Error == 0 && ::rename(Hidden.c_str(), FPath.c_str()) != 0) {
            Error = errno;
            if (Unnamed)
                ::unlink(Hidden.c_str());
        }
    }
    if (Error != 0)
        RaiseCreateError(FPath, Reason(Error));
    FPending = false;
    FStagedPath.clear();
    if (FWriteThrough)
        SyncFolder(ExtractFilePath(FPath));
    ReleaseReplaced();
}

File::TPlaced File::PlaceAt(const std::string& Target) noexcept
{
    int Error = EBADF;
    if (!FStagedPath.empty())
        Error = RenameNoReplace(FStagedPath, Target);
    else if (IsOpen())
        Error = LinkUnnamed(Descriptor(FHandle), Target);
    return Error == 0 ? TPlaced::Done : Error == EEXIST ? TPlaced::NameTaken : TPlaced::Failed;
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
    struct stat St = {};
    if (::fstat(Descriptor(Target.NativeHandle()), &St) == 0 && St.st_blksize > 0)
        return St.st_blksize;
    return 4096;
}

#ifdef __linux__
namespace {

// Whether the block device Device is removable, or hangs off a USB bus.
bool IsRemovableDevice(dev_t Device)
{
    const std::string Link =
        "/sys/dev/block/" + std::to_string(major(Device)) + ":" + std::to_string(minor(Device));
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
    struct stat St = {};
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

namespace detail {

int WriteAll(File::Handle H, const void* Buffer, std::size_t Count)
{
    const int Fd = Descriptor(H);
    const auto* Next = static_cast<const char*>(Buffer);
    while (Count > 0) {
        const ssize_t Put = ::write(Fd, Next, Count);
        if (Put > 0) {
            Next += Put;
            Count -= static_cast<std::size_t>(Put);
        } else if (Put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A stream left non-blocking by whoever opened it is waited for, not taken for broken.
            pollfd Ready{Fd, POLLOUT, 0};
            while (::poll(&Ready, 1, -1) < 0 && errno == EINTR) {
            }
        } else if (Put < 0 && errno == EINTR) {
            continue;
        } else {
            // A write that stores nothing without an error has run out of room.
            return Put == 0 ? ENOSPC : errno;
        }
    }
    return 0;
}

std::int64_t SystemLargestFileSize(const std::string& Dir)
{
    constexpr std::int64_t NoLimit = std::numeric_limits<std::int64_t>::max();
#if defined(__linux__) || defined(__APPLE__)
    struct statfs Info
    {
    };
    int Result;
    do
        Result = ::statfs(Dir.c_str(), &Info);
    while (Result != 0 && errno == EINTR);
    if (Result != 0)
        return NoLimit;
#ifdef __linux__
    const bool Fat = Info.f_type == MSDOS_SUPER_MAGIC;
#else
    const bool Fat = std::strcmp(Info.f_fstypename, "msdos") == 0;
#endif
    return Fat ? FatLargestFile : NoLimit;
#else
    (void)Dir;
    return NoLimit;
#endif
}

} // namespace detail

bool FileExists(const std::string& Path)
{
    struct stat St = {};
    return ::stat(Path.c_str(), &St) == 0 && !S_ISDIR(St.st_mode);
}

bool NameExists(const std::string& Path)
{
    struct stat St = {};
    return ::lstat(Path.c_str(), &St) == 0;
}

bool FolderWritable(const std::string& Folder)
{
    const std::string Dir = Folder.empty() ? std::string(".") : Folder;
    return ::faccessat(AT_FDCWD, Dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool DirectoryExists(const std::string& Path)
{
    struct stat St = {};
    return ::stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

bool IsRegularFile(const std::string& Path)
{
    struct stat St = {};
    return ::stat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode);
}

std::int64_t FileLength(const std::string& Path)
{
    struct stat St = {};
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

void RemoveAbandonedTemporaries(const std::string& Dir)
{
    const std::string Folder = Dir.empty() ? std::string() : IncludeTrailingPathDelimiter(Dir);
    for (const std::string& Name : ListFolder(Dir)) {
        unsigned long Pid = 0;
        if (!detail::IsHiddenTemporaryName(Name, Pid) || Pid == static_cast<unsigned long>(::getpid()))
            continue;
        // A writer that still runs may hold its file, or be about to give it its name.
        if (Pid <= static_cast<unsigned long>(INT_MAX) &&
            (::kill(static_cast<pid_t>(Pid), 0) == 0 || errno == EPERM))
            continue;
        const std::string Path = Folder + Name;
        const int Fd = OpenRetrying(Path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
        if (Fd < 0)
            continue;
        struct stat St = {};
        // A writer on another machine holds the lock while it writes.
        if (::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode) && ::flock(Fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(Path.c_str());
        ::close(Fd);
    }
}

namespace {
// The extended attribute that marks a file Parvane kept.
constexpr const char* KeptMarkAttribute = "user.parvane.part";
} // namespace

bool detail::SetKeptMark(File::Handle H, const std::string& Mark) noexcept
{
#ifdef __APPLE__
    return ::fsetxattr(Descriptor(H), KeptMarkAttribute, Mark.data(), Mark.size(), 0, 0) == 0;
#else
    return ::fsetxattr(Descriptor(H), KeptMarkAttribute, Mark.data(), Mark.size(), 0) == 0;
#endif
}

void detail::ClearKeptMark(File::Handle H) noexcept
{
#ifdef __APPLE__
    ::fremovexattr(Descriptor(H), KeptMarkAttribute, 0);
#else
    ::fremovexattr(Descriptor(H), KeptMarkAttribute);
#endif
}

std::string KeptMark(const std::string& Path)
{
    char Value[1024];
#ifdef __APPLE__
    const ssize_t Got =
        ::getxattr(Path.c_str(), KeptMarkAttribute, Value, sizeof Value, 0, XATTR_NOFOLLOW);
#else
    const ssize_t Got = ::lgetxattr(Path.c_str(), KeptMarkAttribute, Value, sizeof Value);
#endif
    return Got > 0 ? std::string(Value, static_cast<std::size_t>(Got)) : std::string();
}

void RemoveFile(const std::string& Path)
{
    if (::unlink(Path.c_str()) != 0)
        throw EFCreateError(parvane::TMessage(CannotDeleteText, {Path, Reason(errno)}));
}

bool SameFile(const std::string& A, const std::string& B)
{
    struct stat StA = {};
    struct stat StB = {};
    if (::stat(A.c_str(), &StA) == 0 && ::stat(B.c_str(), &StB) == 0)
        return StA.st_dev == StB.st_dev && StA.st_ino == StB.st_ino;
    return A == B;
}

TFileFacts FileFacts(const std::string& Path)
{
    struct stat St = {};
    return ::stat(Path.c_str(), &St) == 0 ? FactsOf(St) : TFileFacts{};
}

bool SameFile(const std::string& A, const TFileFacts& FactsOfA, const std::string& B,
              const TFileFacts& FactsOfB)
{
    if (FactsOfA.Identified && FactsOfB.Identified)
        return FactsOfA.Device == FactsOfB.Device && FactsOfA.Index == FactsOfB.Index;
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

TFolderSpace FolderSpace(const std::string& Dir)
{
    struct statvfs Info = {};
    int Result;
    do
        Result = ::statvfs(Dir.empty() ? "." : Dir.c_str(), &Info);
    while (Result != 0 && errno == EINTR);
    TFolderSpace Space;
    if (Result != 0)
        return Space;
    const auto Unit = static_cast<std::int64_t>(Info.f_frsize > 0 ? Info.f_frsize : Info.f_bsize);
    if (Unit <= 0)
        return Space;
    Space.Block = Unit;
    const auto Blocks = static_cast<std::uint64_t>(Info.f_bavail);
    const auto Most = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() / Unit);
    Space.Free = static_cast<std::int64_t>(std::min(Blocks, Most)) * Unit;
    return Space;
}

std::int64_t FreedByRemoving(const std::string& Path)
{
    struct stat St = {};
    if (::lstat(Path.c_str(), &St) != 0 || !S_ISREG(St.st_mode) || St.st_nlink != 1)
        return 0;
    // st_blocks counts 512-byte units whatever the file system's own block.
    return static_cast<std::int64_t>(St.st_blocks) * 512;
}

std::int64_t MachineMemory()
{
    const long Pages = ::sysconf(_SC_PHYS_PAGES);
    const long PageSize = ::sysconf(_SC_PAGESIZE);
    if (Pages <= 0 || PageSize <= 0)
        return 0;
    return static_cast<std::int64_t>(Pages) * PageSize;
}

} // namespace parvane::fs
