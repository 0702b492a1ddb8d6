// SPDX-License-Identifier: GPL-3.0-or-later
// Standard input and output on Win32: plain reads and writes of the standard handles, with no
// copy inside the system.

#include "Streams.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Messages.h"

namespace parvane::fs {

namespace {

// Serves streams over Win32 handles, keeping GetLastError codes as numbers until an exception
// needs their text. Both moves answer -1, so a caller that falls back as the interface asks sends
// its bytes through Read and Write. Read turns a closed pipe into an ordinary end, which lets one
// loop until 0 serve pipes and files alike. The length and identity queries first check that the
// handle is a disk file.
constexpr DWORD MaxTransfer = DWORD{1} << 30;

HANDLE ToHandle(File::Handle H)
{
    return reinterpret_cast<HANDLE>(H);
}

std::string SystemReason(DWORD Code)
{
    return std::system_category().message(static_cast<int>(Code));
}

std::filesystem::path NativePath(const std::string& Utf8)
{
    // Going through u8string makes the path decode the bytes as UTF-8; a plain narrow string would
    // be read in the system's code page.
    return std::filesystem::path(std::u8string(Utf8.begin(), Utf8.end()));
}

} // namespace

Stream::Stream(File::Handle H, std::string Name, bool Standard)
    : FHandle(H), FName(std::move(Name)), FStandard(Standard)
{
}

Stream Stream::StandardInput()
{
    return Stream(reinterpret_cast<File::Handle>(GetStdHandle(STD_INPUT_HANDLE)), StandardInputName,
                  true);
}

Stream Stream::StandardOutput()
{
    return Stream(reinterpret_cast<File::Handle>(GetStdHandle(STD_OUTPUT_HANDLE)), StandardOutputName,
                  true);
}

Stream Stream::Of(const File& Source)
{
    return Stream(Source.NativeHandle(), Source.Path(), false);
}

void Stream::RaiseRead(int Error) const
{
    // The int holds a Win32 error code, not an errno value; the cast restores the DWORD it came
    // from.
    const std::string Reason = SystemReason(static_cast<DWORD>(Error));
    if (FStandard)
        throw EReadError(parvane::TMessage(CannotReadStreamText, {NameArgument(), Reason}));
    RaiseReadError(FName, Reason);
}

void Stream::RaiseWrite(int Error) const
{
    const std::string Reason = SystemReason(static_cast<DWORD>(Error));
    if (FStandard)
        throw EWriteError(StandardOutputErrorMessage(Reason));
    RaiseWriteError(FName, Reason);
}

std::size_t Stream::Read(void* Buffer, std::size_t Count)
{
    DWORD Got = 0;
    // ReadFile takes a 32-bit count, so larger requests are cut to 1 GiB. With a bare cast, a
    // request of exactly 4 GiB would become 0 and its result would look like the end.
    if (ReadFile(ToHandle(FHandle), Buffer,
                 static_cast<DWORD>(std::min<std::size_t>(Count, MaxTransfer)), &Got, nullptr))
        return Got;
    // Taken at once, since a later system call could overwrite it.
    const DWORD Code = GetLastError();
    // A pipe whose writer has gone is at its end.
    if (Code == ERROR_BROKEN_PIPE || Code == ERROR_HANDLE_EOF)
        return 0;
    RaiseRead(static_cast<int>(Code));
}

void Stream::Write(const void* Buffer, std::size_t Count)
{
    if (const int Error = detail::WriteAll(FHandle, Buffer, Count))
        RaiseWrite(Error);
}

std::int64_t Stream::MoveTo(File&, std::size_t)
{
    return -1;
}

std::int64_t Stream::MoveFrom(File&, std::size_t)
{
    return -1;
}

bool Stream::WaitReadable(int) const
{
    // Answers at once without waiting, so the Read that follows may block for longer than the time
    // given.
    return true;
}

std::int64_t Stream::RegularLength() const
{
    if (GetFileType(ToHandle(FHandle)) != FILE_TYPE_DISK)
        return -1;
    LARGE_INTEGER Size{};
    LARGE_INTEGER At{};
    // Moving by 0 from the current position changes nothing and reports where the handle stands.
    // At 40 of 40 bytes the result is 0, not -1.
    if (!GetFileSizeEx(ToHandle(FHandle), &Size) ||
        !SetFilePointerEx(ToHandle(FHandle), LARGE_INTEGER{}, &At, FILE_CURRENT) ||
        At.QuadPart > Size.QuadPart)
        return -1;
    return Size.QuadPart - At.QuadPart;
}

bool Stream::IsFile(const std::string& Path) const
{
    BY_HANDLE_FILE_INFORMATION Own{};
    if (GetFileType(ToHandle(FHandle)) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(ToHandle(FHandle), &Own))
        return false;
    const std::filesystem::path Named = NativePath(Path);
    // Access 0 asks only for the file's attributes, and full sharing keeps this open from getting
    // in the way of others. The backup flag lets a folder open as well; its identity then simply
    // does not match.
    const HANDLE H = CreateFileW(Named.c_str(), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (H == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION Other{};
    const bool Known = GetFileInformationByHandle(H, &Other) != FALSE;
    // Closed before the comparison, so the handle is released whether or not the query succeeded.
    CloseHandle(H);
    // Volume serial number and both halves of the file index must agree, so another hard link to
    // the same file matches.
    return Known && Own.dwVolumeSerialNumber == Other.dwVolumeSerialNumber &&
           Own.nFileIndexHigh == Other.nFileIndexHigh && Own.nFileIndexLow == Other.nFileIndexLow;
}

TFileStamp Stream::Stamp() const
{
    return HandleStamp(FHandle);
}

void RenameFile(const std::string& From, const std::string& To)
{
    // Without the flag an existing To would make the move fail. Copying is not allowed for, so a
    // move to another volume fails too.
    if (!MoveFileExW(NativePath(From).c_str(), NativePath(To).c_str(), MOVEFILE_REPLACE_EXISTING))
        RaiseCreateError(To, SystemReason(GetLastError()));
}

} // namespace parvane::fs
