// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The engine's small file layer: the only place that speaks to the operating system's file
// services. FileLayerPosix.cpp implements it on POSIX; a Win32 implementation sits beside it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FileTexts.h"
#include "Message.h"

namespace parvane::fs {

// Failures of the file services. Each message names the file and adds the system's reason:
//   Cannot open file "PATH". REASON      (EFOpenError)
//   Cannot create file "PATH". REASON    (EFCreateError)
//   Cannot read file "PATH". REASON      (EReadError)
//   Cannot write to file "PATH". REASON  (EWriteError)
// Each carries its message (Message.h) beside the English text, for the front ends to translate.
class EStreamError : public parvane::EMessageError
{
    using parvane::EMessageError::EMessageError;
};
class EFOpenError : public EStreamError
{
    using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError
{
    using EStreamError::EStreamError;
};
class EReadError : public EStreamError
{
    using EStreamError::EStreamError;
};
class EWriteError : public EStreamError
{
    using EStreamError::EStreamError;
};

// Raise each failure with its text, the file's name and the Reason: the system's text, or a
// message of the file layer's own (TMessage(InUseReason)).
[[noreturn]] void RaiseOpenError(const std::string& Path, const parvane::TMessageArg& Reason);
[[noreturn]] void RaiseCreateError(const std::string& Path, const parvane::TMessageArg& Reason);
[[noreturn]] void RaiseReadError(const std::string& Path, const parvane::TMessageArg& Reason);
[[noreturn]] void RaiseWriteError(const std::string& Path, const parvane::TMessageArg& Reason);

// What the system keeps of an open file that changes whenever it is written: its length and
// the times of the last change of its bytes and of its record. A file whose stamp differs from
// one taken earlier has been written to, truncated or touched in between. All -1 where the
// system does not tell (a pipe, a failure).
struct TFileStamp
{
    std::int64_t Length = -1;
    std::int64_t Modified = -1; // in the system's own unit
    std::int64_t Changed = -1;
    bool operator==(const TFileStamp&) const = default;
};

// What the system tells of a file at one look (FileFacts, File::Facts).
struct TFileFacts
{
    bool Exists = false;      // FileExists
    bool Regular = false;     // IsRegularFile
    std::int64_t Length = -1; // FileLength
    bool Identified = false;  // the file is known by its device and index below
    std::uint64_t Device = 0;
    std::uint64_t Index = 0;
};

// An open file, held "without sharing": while it is open no other open by Parvane, in this
// process or another, gets the same file. Closed by its destructor however its owner ends.
class File
{
public:
    using Handle = std::intptr_t; // a descriptor on POSIX, a HANDLE on Windows; -1 when closed

    File() = default;
    File(File&& Other) noexcept;
    File& operator=(File&& Other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File(); // Close()

    // Opens an existing file for reading only.
    static File OpenRead(const std::string& Path);
    // The same, and Opened hears what the open file is (Facts of it), where the open itself
    // looks at it without a look more.
    static File OpenRead(const std::string& Path, TFileFacts& Opened);
    // Creates a file for writing. The new file is written where nobody sees it: an unnamed
    // temporary file in Path's folder where the system has them, else a hidden
    // ".NAME.PID-N.part" beside Path, held locked while it is written. It takes Path's name only
    // through Commit; until then nothing at Path, not even a file that another name of the same
    // folder reaches, is touched. A replaced file is never truncated in place and a link is
    // never written through; a held file is refused and left as it was. A device is written as
    // it is. A file that is to replace another takes that file's permission bits, and its owner
    // and group where the process may give them, as it is created; at a free name it gets the
    // mode of any new file (the umask's).
    static File Create(const std::string& Path);
    // A new file in Folder for reading and writing that is gone, bytes and all, when it is
    // closed: room for bytes this process needs for a while. On POSIX it has no name from the
    // start (unnamed, or named and unlinked at once); on Windows it is a hidden file that the
    // system removes with its last handle. Nothing in Folder outlives it.
    static File CreateScratch(const std::string& Folder);
    // The .part file PartPath that Keep left, opened again for reading and writing as the
    // output for Target, so that the operation writes on in it instead of starting a new file:
    // Commit gives it Target's name by the rules of Create's outputs (what stands at Target is
    // held, and replaced only if it is still there; a replaced file's permission bits, owner
    // and group pass to it as it is opened), Keep leaves it where it is, under its mark, and
    // Close never removes it. Its bytes are as they were until the caller changes them.
    // Raises EFCreateError where Create would for Target (and for a device there, which is
    // written as it is and has no part), EFOpenError where PartPath is not a regular file
    // that can be opened so.
    static File ReopenKept(const std::string& PartPath, const std::string& Target);
    // A second handle on the same open file, for reads at offsets by another owner.
    File Duplicate() const;
    // For a new file that is to replace another (Create): a handle for reads at offsets of the
    // file it replaces, which nobody else may open until the new one takes its name; a closed
    // File where it replaces none, or where the system holds that file for its removal alone
    // (Windows).
    File Replaced() const;

    // Reads up to Count bytes; 0 only at the end of the file. Retries interrupted calls and
    // raises EReadError on failure.
    std::size_t Read(void* Buffer, std::size_t Count);
    // Stores all Count bytes or raises EWriteError; partial writes and interruptions are retried.
    void Write(const void* Buffer, std::size_t Count);
    std::int64_t Length() const;
    std::int64_t Position() const;
    void Seek(std::int64_t Offset);
    // Cuts an output back to Length bytes; raises EWriteError on failure.
    void Truncate(std::int64_t Length);
    // Reads up to Count bytes at Offset without moving the position; safe beside Read and
    // Write on another thread. 0 only at the end of the file; raises EReadError on failure.
    std::size_t ReadAt(void* Buffer, std::size_t Count, std::int64_t Offset) const;
    // Whether Path still names the file this open holds (it was not replaced or removed).
    bool IsStillAt(const std::string& Path) const;
    // Its stamp as the system keeps it now.
    TFileStamp Stamp() const;
    // What the open file is now: its kind, length and identity (FileFacts of it, as held).
    TFileFacts Facts() const;
    // Whether Path still names the file that Held (Facts of this open) describes, and the file
    // still has Held's length: where the system can tell both, one look at the name.
    bool IsStillAt(const std::string& Path, const TFileFacts& Held) const;
    // An output whose folder is on removable media is written through to the device: Written
    // tells it that Count bytes at Offset have just been stored, and it starts their writeback
    // and waits for the previous range's, so the copy keeps the device's pace. Elsewhere nothing.
    void Written(std::int64_t Offset, std::int64_t Count);

    // The output is whole: flushes it to the device where it is written through, closes it and
    // gives it Path's name in one step. It replaces the file that stood at Path when it was
    // created only if that file is still there, and takes a name that was free only if it still
    // is; otherwise it raises EFCreateError with NameTakenReason or NameChangedReason. A failed
    // flush or close raises EWriteError. After a failure nothing at Path has changed and the
    // new file's bytes are still held, for Keep. A device is flushed and closed.
    // A file that replaces another is flushed to its device before it takes the name, so that
    // a power loss leaves the old file or the new one there, never an empty one; a free name
    // needs no flush. A reopened part (ReopenKept) is closed only once it has the name, so that
    // one that cannot take it is still the part; it loses its mark with the name.
    void Commit();
    // For an output that did not take its name: gives its bytes a visible name that says it is
    // incomplete, Path + ".part", or Path + ".N.part" when that name is taken (no existing
    // file is replaced), and closes it. Returns that name; empty when nothing was kept (a
    // device, an output already committed, or no name could be given). Never raises.
    // A Mark, when given, goes with the kept file where its file system takes one (KeptMark),
    // so that Parvane can tell later that it kept the file, and for what.
    std::string Keep(const std::string& Mark = {}) noexcept;
    // Closes the file quietly. An output that took no name through Commit or Keep is discarded:
    // nothing of it stays (a reopened part stays as it is).
    void Close() noexcept;

    bool IsOpen() const { return FHandle != -1; }
    // A new file that has taken no name yet.
    bool IsPending() const { return FPending; }
    const std::string& Path() const { return FPath; }
    Handle NativeHandle() const { return FHandle; }

private:
    File(Handle H, std::string Path, bool Writing);
    // Flushes an output that is written through; the error number, or 0.
    int FlushToDevice();
    // The system's own flush of the file to its device; the error number, or 0.
    int SystemFlush();
    // Gives the new file Path's name (see Commit); raises when it cannot.
    void TakeName();
    // Lets go of the file being replaced.
    void ReleaseReplaced() noexcept;
    // Gives the new file the name Target, unless something has that name.
    enum class TPlaced { Done, NameTaken, Failed };
    TPlaced PlaceAt(const std::string& Target) noexcept;

    // What stood at Path when an output was created: nothing, or that file.
    struct TIdentity
    {
        bool Exists = false;
        std::uint64_t Device = 0;
        std::uint64_t Index = 0;
        bool operator==(const TIdentity&) const = default;
    };

    Handle FHandle = -1;
    std::string FPath;
    bool FWriting = false;
    bool FWriteThrough = false;
    bool FPending = false;   // a new file that has taken no name yet
    std::string FStagedPath; // its hidden name; empty for an unnamed temporary file
    bool FReopened = false;  // FStagedPath is a kept part (ReopenKept), which stays
    Handle FReplaced = -1;   // the file being replaced, held until the new one takes its name
    TIdentity FFoundAtName;
    std::int64_t FPendingOffset = 0; // the range whose writeback was started last
    std::int64_t FPendingCount = 0;
};

// The stamp of the file a handle holds open.
TFileStamp HandleStamp(File::Handle H);
// Moves up to Count bytes from Source's position to Target's position inside the operating
// system, without passing them through the program, and advances both positions. Returns the
// bytes moved, which may be fewer than asked; 0 at the end of Source. Returns -1, having moved
// nothing, when the system cannot or will not copy between these two files this way, or the copy
// fails: the caller then goes on with Read and Write, which report any failure with the right
// file's name. A system without such a copy simply returns -1.
std::int64_t KernelCopy(File& Source, File& Target, std::size_t Count);

// Makes Count bytes at TargetOffset in Target share the storage of the bytes at SourceOffset in
// Source, on file systems that can share blocks (copy on write), in one call whatever the
// length. Both offsets must be multiples of the file system's block size, and Count too unless
// it reaches the end of Source. Moves neither position. False, having changed nothing, where
// the system cannot do it; the caller then copies.
bool CloneRange(File& Source, std::int64_t SourceOffset, File& Target, std::int64_t TargetOffset,
                std::int64_t Count);
// The block size that CloneRange needs offsets to be multiples of for this file.
std::int64_t CloneAlignment(const File& Target);

// Whether copies may use KernelCopy: on, unless the environment variable PARVANE_NO_KERNEL_COPY
// is 1 when first asked. Tests and benchmarks switch it to exercise the read-and-write path.
bool KernelCopyEnabled();
void SetKernelCopyEnabled(bool Enabled);

// Whether new files may be unnamed temporary files where the system has them: on, unless the
// environment variable PARVANE_NO_UNNAMED_TEMPORARIES is 1 when first asked. Tests switch it
// off to exercise the hidden named files that other systems get.
bool UnnamedTemporariesEnabled();
void SetUnnamedTemporariesEnabled(bool Enabled);
// Removes the hidden temporary files that a writer of Parvane's left in Dir when it was ended
// outright (killed, or the machine stopped). A file whose writer still runs stays. Best effort.
void RemoveAbandonedTemporaries(const std::string& Dir);

// The mark File::Keep gave the file Path (an extended attribute); empty when it has none, or
// its file system keeps no such marks (then nothing proves who kept it).
std::string KeptMark(const std::string& Path);

// True when Path names an existing file that is not a directory.
bool FileExists(const std::string& Path);
// True when anything has the name Path: a file, a directory, a device, or a symbolic link, even
// one that leads nowhere.
bool NameExists(const std::string& Path);
// True when Path names an existing directory.
bool DirectoryExists(const std::string& Path);
// Whether this process may create files in the folder Folder: false on read-only media or a
// read-only mount, and without the permission. Changes nothing in Folder.
bool FolderWritable(const std::string& Folder);
// True when Path names an existing regular file (following links), not a device or a pipe.
bool IsRegularFile(const std::string& Path);
// The length of the file Path names, without opening it; -1 when it is not found.
std::int64_t FileLength(const std::string& Path);
// The names (not paths) of the entries of the folder Dir, in no particular order; empty when it
// cannot be read.
std::vector<std::string> ListFolder(const std::string& Dir);
// Removes the file Path; raises EFCreateError "Cannot delete file "PATH". REASON" on failure.
void RemoveFile(const std::string& Path);
// True when both paths name the same file: the same path, or one file reached through a hard
// or symbolic link. Paths that do not exist are compared by their text.
bool SameFile(const std::string& A, const std::string& B);

// What one look at a name tells, following links, as FileExists, IsRegularFile, FileLength and
// SameFile below would answer it: so that a check of many files asks the system once per file.
TFileFacts FileFacts(const std::string& Path);
// SameFile of two paths whose facts were just looked at.
bool SameFile(const std::string& A, const TFileFacts& FactsOfA, const std::string& B,
              const TFileFacts& FactsOfB);

// Whether the folder lies on removable media: a disk the kernel marks removable, or one that
// hangs off a USB bus. Outputs there are written through to the device.
bool IsRemovableLocation(const std::string& Dir);
// Seams for tests: which folders count as removable, and every flush to a device, which the
// observer sees before it happens and can fail by returning an error number (0 lets it go on).
// Empty functions restore the system's own answers.
void SetRemovableCheck(std::function<bool(const std::string& Dir)> Check);
void SetFlushObserver(std::function<int(const std::string& Path)> Observer);
// Seam for tests: asked before every read at an offset (File::ReadAt, as the hashing beside a
// copy reads); an error number fails the read as the system's would, 0 lets it go on.
void SetReadAtFault(std::function<int(const std::string& Path, std::int64_t Offset)> Fault);

// The largest file the file system of the folder Dir takes: FatLargestFile (FileTexts.h) on FAT12, FAT16 and
// FAT32; the largest 64-bit length elsewhere, and when Dir cannot be asked.
std::int64_t LargestFileSize(const std::string& Dir);

// The room left on the file system of the folder Dir (empty for the current folder): the bytes
// this process may still write there, and the unit its files take room in, which every file's
// length is rounded up to. Free is -1 where the system does not tell.
struct TFolderSpace
{
    std::int64_t Free = -1;
    std::int64_t Block = 1;
};
TFolderSpace FolderSpace(const std::string& Dir);
// What removing the file Path would give back to its file system: the room it takes there, when
// it is a regular file that no other name reaches; 0 otherwise, and where the system does not
// tell. Blocks it shares with another file (a clone) are counted as its own.
std::int64_t FreedByRemoving(const std::string& Path);

// The machine's physical memory in bytes; 0 when the system does not say.
std::int64_t MachineMemory();
// Seam for tests: the largest file each folder takes, instead of the system's answer. An empty
// function restores the system's own answers.
void SetLargestFileCheck(std::function<std::int64_t(const std::string& Dir)> Check);

// The separator the program appends and looks for: '/' on POSIX, '\\' on Windows.
extern const char PathDelim;
bool IsPathDelimiter(char C);
// Everything after the last separator (or drive colon on Windows).
std::string ExtractFileName(const std::string& Path);
// Everything up to and including the last separator (or drive colon on Windows).
std::string ExtractFilePath(const std::string& Path);
// Path with a separator appended unless it already ends with one.
std::string IncludeTrailingPathDelimiter(const std::string& Path);

namespace detail {
// The one write loop of files and streams: stores all Count bytes at H's position, going on
// after a partial write, retrying an interrupted one and waiting for a stream left
// non-blocking. Returns 0, or the system's error number of the failure; a write that stores
// nothing has run out of room (ENOSPC, ERROR_DISK_FULL).
int WriteAll(File::Handle H, const void* Buffer, std::size_t Count);
// The seams' current settings, shared by the systems' implementations.
std::function<bool(const std::string& Dir)>& RemovableCheck();
std::function<int(const std::string& Path)>& FlushObserver();
std::function<int(const std::string& Path, std::int64_t Offset)>& ReadAtFault();
// The system's own answer of LargestFileSize.
std::int64_t SystemLargestFileSize(const std::string& Dir);
// The hidden name of the Counter-th new file of process Pid for Path: ".NAME.PID-N.part",
// short enough for any file system whatever the length of Path's own name.
std::string HiddenTemporaryName(const std::string& Path, unsigned long Pid, unsigned Counter);
// Whether Name is such a hidden name, and of which process.
bool IsHiddenTemporaryName(const std::string& Name, unsigned long& Pid);
// Gives the open file H the mark of a kept output; false where its file system takes none.
bool SetKeptMark(File::Handle H, const std::string& Mark) noexcept;
// Takes that mark off the open file H again, where it has one.
void ClearKeptMark(File::Handle H) noexcept;
// The name an output that did not take its name is kept under: the Attempt-th choice.
std::string KeptName(const std::string& Path, int Attempt);
} // namespace detail

} // namespace parvane::fs
