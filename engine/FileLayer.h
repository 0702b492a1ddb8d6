#pragma once

// The engine's small file layer: the only place that speaks to the operating system's file
// services. FileLayerPosix.cpp implements it on POSIX; a Win32 implementation sits beside it.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace parvane::fs {

// Failures of the file services. Each message names the file and adds the system's reason:
//   Cannot open file "PATH". REASON      (EFOpenError)
//   Cannot create file "PATH". REASON    (EFCreateError)
//   Cannot read file "PATH". REASON      (EReadError)
//   Cannot write to file "PATH". REASON  (EWriteError)
class EStreamError : public std::runtime_error
{
    using std::runtime_error::runtime_error;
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

// The reason given when another open holds a file that Parvane wants for itself.
inline constexpr const char* InUseReason = "The file is in use by another process.";

// Raise each failure with its text, the file's name and the system's Reason.
[[noreturn]] void RaiseOpenError(const std::string& Path, const std::string& Reason);
[[noreturn]] void RaiseCreateError(const std::string& Path, const std::string& Reason);
[[noreturn]] void RaiseReadError(const std::string& Path, const std::string& Reason);
[[noreturn]] void RaiseWriteError(const std::string& Path, const std::string& Reason);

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
    ~File(); // closes quietly; call Close() to learn of delayed write errors

    // Opens an existing file for reading only.
    static File OpenRead(const std::string& Path);
    // Creates a file for writing, replacing any existing regular file of that name (which is
    // removed and made anew, never truncated in place and never written through a link).
    static File Create(const std::string& Path);

    // Reads up to Count bytes; 0 only at the end of the file. Retries interrupted calls and
    // raises EReadError on failure.
    std::size_t Read(void* Buffer, std::size_t Count);
    // Stores all Count bytes or raises EWriteError; partial writes and interruptions are retried.
    void Write(const void* Buffer, std::size_t Count);
    std::int64_t Length() const;
    std::int64_t Position() const;
    // Closes the file and raises EWriteError (for a file opened for writing) when the system
    // reports a failure at close.
    void Close();

    bool IsOpen() const { return FHandle != -1; }
    const std::string& Path() const { return FPath; }
    Handle NativeHandle() const { return FHandle; }

private:
    File(Handle H, std::string Path, bool Writing);

    Handle FHandle = -1;
    std::string FPath;
    bool FWriting = false;
};

// Moves up to Count bytes from Source's position to Target's position inside the operating
// system, without passing them through the program, and advances both positions. Returns the
// bytes moved, which may be fewer than asked; 0 at the end of Source. Returns -1, having moved
// nothing, when the system cannot or will not copy between these two files this way, or the copy
// fails: the caller then goes on with Read and Write, which report any failure with the right
// file's name. A system without such a copy simply returns -1.
std::int64_t KernelCopy(File& Source, File& Target, std::size_t Count);

// Whether copies may use KernelCopy: on, unless the environment variable PARVANE_NO_KERNEL_COPY
// is 1 when first asked. Tests and benchmarks switch it to exercise the read-and-write path.
bool KernelCopyEnabled();
void SetKernelCopyEnabled(bool Enabled);

// True when Path names an existing file that is not a directory.
bool FileExists(const std::string& Path);
// True when Path names an existing directory.
bool DirectoryExists(const std::string& Path);
// True when both paths name the same file: the same path, or one file reached through a hard
// or symbolic link. Paths that do not exist are compared by their text.
bool SameFile(const std::string& A, const std::string& B);

// The separator the program appends and looks for: '/' on POSIX, '\\' on Windows.
extern const char PathDelim;
bool IsPathDelimiter(char C);
// Everything after the last separator (or drive colon on Windows).
std::string ExtractFileName(const std::string& Path);
// Everything up to and including the last separator (or drive colon on Windows).
std::string ExtractFilePath(const std::string& Path);
// Path with a separator appended unless it already ends with one.
std::string IncludeTrailingPathDelimiter(const std::string& Path);

} // namespace parvane::fs
