// SPDX-License-Identifier: GPL-3.0-or-later
// The file layer on Win32. Paths arrive as UTF-8 and go to the wide (UTF-16) calls; every file
// is opened with a share mode of 0, so that no other open, by Parvane or anyone else, gets a
// file that a split or join holds.

#include "FileLayer.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

namespace parvane::fs {

const char PathDelim = '\\';

namespace {

// The most one ReadFile or WriteFile call is asked to move.
constexpr DWORD MaxTransfer = DWORD{1} << 30;

HANDLE ToHandle(File::Handle H)
{
    return reinterpret_cast<HANDLE>(H);
}

// The UTF-16 form of a UTF-8 path; nothing (with the thread's last error set) when the text is
// not valid UTF-8 or holds a NUL, which would silently cut the name short.
std::optional<std::wstring> ToWide(const std::string& Text)
{
    if (Text.find('\0') != std::string::npos || Text.size() > INT_MAX) {
        SetLastError(ERROR_INVALID_NAME);
        return std::nullopt;
    }
    std::wstring Wide;
    if (Text.empty())
        return Wide;
    const int Length = static_cast<int>(Text.size());
    const int Needed =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Text.data(), Length, nullptr, 0);
    if (Needed <= 0)
        return std::nullopt;
    Wide.resize(static_cast<std::size_t>(Needed));
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Text.data(), Length, Wide.data(), Needed) !=
        Needed)
        return std::nullopt;
    return Wide;
}

std::string ToUtf8(const wchar_t* Text, std::size_t Length)
{
    if (Length == 0 || Length > INT_MAX)
        return {};
    const int WideLength = static_cast<int>(Length);
    const int Needed = WideCharToMultiByte(CP_UTF8, 0, Text, WideLength, nullptr, 0, nullptr, nullptr);
    if (Needed <= 0)
        return {};
    std::string Utf8(static_cast<std::size_t>(Needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text, WideLength, Utf8.data(), Needed, nullptr, nullptr);
    return Utf8;
}

// The system's text for an error code, without the line break FormatMessage ends it with.
parvane::TMessageArg SystemReason(DWORD Code)
{
    if (Code == ERROR_SHARING_VIOLATION)
        return parvane::TMessage(InUseReason);
    wchar_t* Text = nullptr;
    const DWORD Length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, Code, 0, reinterpret_cast<wchar_t*>(&Text), 0, nullptr);
    std::string Reason;
    if (Length > 0 && Text != nullptr)
        Reason = ToUtf8(Text, Length);
    LocalFree(Text);
    while (!Reason.empty() && (Reason.back() == '\r' || Reason.back() == '\n' || Reason.back() == ' ' ||
                               Reason.back() == '\t'))
        Reason.pop_back();
    if (Reason.empty())
        return parvane::TMessage(SystemErrorText, {std::to_string(Code)});
    return Reason;
}

[[noreturn]] void RaiseOpenError(const std::string& Path, DWORD Code)
{
    parvane::fs::RaiseOpenError(Path, SystemReason(Code));
}

[[noreturn]] void RaiseCreateError(const std::string& Path, DWORD Code)
{
    parvane::fs::RaiseCreateError(Path, SystemReason(Code));
}

[[noreturn]] void RaiseReadError(const std::string& Path, DWORD Code)
{
    parvane::fs::RaiseReadError(Path, SystemReason(Code));
}

[[noreturn]] void RaiseWriteError(const std::string& Path, DWORD Code)
{
    parvane::fs::RaiseWriteError(Path, SystemReason(Code));
}

// A failed query of an open file: a read error for an input, a write error for an output.
[[noreturn]] void RaiseAccessError(const std::string& Path, bool Writing, DWORD Code)
{
    if (Writing)
        RaiseWriteError(Path, Code);
    RaiseReadError(Path, Code);
}

// What identifies a file whatever name reaches it: its volume and its index on the volume.
using FileIdentity = std::tuple<DWORD, DWORD, DWORD>;

std::optional<FileIdentity> IdentityOf(const std::string& Path)
{
    const std::optional<std::wstring> Wide = ToWide(Path);
    if (!Wide)
        return std::nullopt;
    // Asking for no access to the data conflicts with no share mode, not even with a file
    // that Parvane itself holds.
    const HANDLE H = CreateFileW(Wide->c_str(), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (H == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION Info{};
    const bool Known = GetFileInformationByHandle(H, &Info) != FALSE;
    CloseHandle(H);
    if (!Known)
        return std::nullopt;
    return FileIdentity{Info.dwVolumeSerialNumber, Info.nFileIndexHigh, Info.nFileIndexLow};
}

// The full, normalised form of a path ('/' read as '\', "." and ".." resolved).
std::optional<std::wstring> FullPath(const std::string& Path)
{
    const std::optional<std::wstring> Wide = ToWide(Path);
    if (!Wide || Wide->empty())
        return std::nullopt;
    const DWORD Needed = GetFullPathNameW(Wide->c_str(), 0, nullptr, nullptr);
    if (Needed == 0)
        return std::nullopt;
    std::wstring Full(Needed, L'\0');
    const DWORD Length = GetFullPathNameW(Wide->c_str(), Needed, Full.data(), nullptr);
    if (Length == 0 || Length >= Needed)
        return std::nullopt;
    Full.resize(Length);
    return Full;
}

// Names are compared as the file system compares them: without regard to case.
bool SameText(const std::string& A, const std::string& B)
{
    const std::optional<std::wstring> FullA = FullPath(A);
    const std::optional<std::wstring> FullB = FullPath(B);
    if (!FullA || !FullB || FullA->size() > INT_MAX || FullB->size() > INT_MAX)
        return A == B;
    return CompareStringOrdinal(FullA->c_str(), static_cast<int>(FullA->size()), FullB->c_str(),
                                static_cast<int>(FullB->size()), TRUE) == CSTR_EQUAL;
}

DWORD Attributes(const std::string& Path)
{
    const std::optional<std::wstring> Wide = ToWide(Path);
    if (!Wide || Wide->empty())
        return INVALID_FILE_ATTRIBUTES;
    return GetFileAttributesW(Wide->c_str());
}

// Where the name part of Path begins: after the last separator or drive colon.
std::size_t NameStart(const std::string& Path)
{
    const std::size_t Last = Path.find_last_of("\\/:");
    return Last == std::string::npos ? 0 : Last + 1;
}

} // namespace

File::~File()
{
    Close();
}

void File::ReleaseReplaced() noexcept
{
    if (FReplaced != -1)
        CloseHandle(ToHandle(std::exchange(FReplaced, -1)));
}

void File::Close() noexcept
{
    if (IsOpen())
        CloseHandle(ToHandle(std::exchange(FHandle, -1)));
    if (FPending && !FStagedPath.empty() && !FReopened)
        if (const std::optional<std::wstring> Staged = ToWide(FStagedPath))
            DeleteFileW(Staged->c_str());
    FPending = false;
    FReopened = false;
    FStagedPath.clear();
    ReleaseReplaced();
}

File File::OpenRead(const std::string& Path)
{
    const std::optional<std::wstring> Wide = ToWide(Path);
    if (!Wide)
        RaiseOpenError(Path, GetLastError());
    const HANDLE H = CreateFileW(Wide->c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (H == INVALID_HANDLE_VALUE)
        RaiseOpenError(Path, GetLastError());
    return File(reinterpret_cast<Handle>(H), Path, false);
}

File File::OpenRead(const std::string& Path, TFileFacts& Opened)
{
    File Result = OpenRead(Path);
    Opened = Result.Facts();
    return Result;
}

File File::Create(const std::string& Path)
{
    const std::optional<std::wstring> Wide = ToWide(Path);
    if (!Wide)
        RaiseCreateError(Path, GetLastError());
    if (ExtractFileName(Path).empty())
        RaiseCreateError(Path, ERROR_PATH_NOT_FOUND);
    // An existing file is held without sharing until the new file takes its name; a file that
    // anyone else holds, a read-only file and a directory are refused as they are. Replacing
    // rather than emptying it leaves every hard link to it as it was.
    HANDLE Replaced = INVALID_HANDLE_VALUE;
    const DWORD Found = GetFileAttributesW(Wide->c_str());
    if (Found != INVALID_FILE_ATTRIBUTES) {
        // A device (NUL, a port) is written as it is.
        const HANDLE Device = CreateFileW(Wide->c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (Device != INVALID_HANDLE_VALUE) {
            if (GetFileType(Device) != FILE_TYPE_DISK)
                return File(reinterpret_cast<Handle>(Device), Path, true);
            CloseHandle(Device);
        }
        if ((Found & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
            RaiseCreateError(Path, ERROR_ACCESS_DENIED);
        Replaced = CreateFileW(Wide->c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (Replaced == INVALID_HANDLE_VALUE)
            RaiseCreateError(Path, GetLastError());
    }
    TIdentity Before;
    if (Replaced != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION Info{};
        if (GetFileInformationByHandle(Replaced, &Info))
            Before = {true, Info.dwVolumeSerialNumber,
                      (std::uint64_t{Info.nFileIndexHigh} << 32) | Info.nFileIndexLow};
    }
    // The new file is hidden, and held without sharing while it is written, which is what
    // keeps RemoveAbandonedTemporaries off it.
    static unsigned Counter = 0;
    for (;;) {
        const std::string Staged = detail::HiddenTemporaryName(Path, GetCurrentProcessId(), Counter++);
        const std::optional<std::wstring> WideStaged = ToWide(Staged);
        const HANDLE H = WideStaged ? CreateFileW(WideStaged->c_str(), GENERIC_WRITE, 0, nullptr,
                                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)
                                    : INVALID_HANDLE_VALUE;
        if (H != INVALID_HANDLE_VALUE) {
            File Result(reinterpret_cast<Handle>(H), Path, true);
            Result.FPending = true;
            Result.FStagedPath = Staged;
            Result.FReplaced = reinterpret_cast<Handle>(Replaced);
            Result.FFoundAtName = Before;
            const std::string Folder = ExtractFilePath(Path);
            Result.FWriteThrough = IsRemovableLocation(Folder.empty() ? "." : Folder);
            return Result;
        }
        const DWORD Code = GetLastError();
        if (Code != ERROR_FILE_EXISTS && Code != ERROR_ALREADY_EXISTS) {
            if (Replaced != INVALID_HANDLE_VALUE)
                CloseHandle(Replaced);
            RaiseCreateError(Path, Code);
        }
    }
}

File File::ReopenKept(const std::string& PartPath, const std::string& Target)
{
    const std::optional<std::wstring> Wide = ToWide(Target);
    if (!Wide)
        RaiseCreateError(Target, GetLastError());
    if (ExtractFileName(Target).empty())
        RaiseCreateError(Target, ERROR_PATH_NOT_FOUND);
    // What stands at Target is held as Create holds it; a device has no part to go on in.
    File Old;
    const DWORD Found = GetFileAttributesW(Wide->c_str());
    if (Found != INVALID_FILE_ATTRIBUTES) {
        const HANDLE Device = CreateFileW(Wide->c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (Device != INVALID_HANDLE_VALUE) {
            const bool Disk = GetFileType(Device) == FILE_TYPE_DISK;
            CloseHandle(Device);
            if (!Disk)
                RaiseCreateError(Target, ERROR_NOT_SUPPORTED);
        }
        if ((Found & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
            RaiseCreateError(Target, ERROR_ACCESS_DENIED);
        const HANDLE Replaced = CreateFileW(Wide->c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (Replaced == INVALID_HANDLE_VALUE)
            RaiseCreateError(Target, GetLastError());
        Old = File(reinterpret_cast<Handle>(Replaced), Target, false);
    }
    TIdentity Before;
    if (Old.IsOpen()) {
        BY_HANDLE_FILE_INFORMATION Info{};
        if (GetFileInformationByHandle(ToHandle(Old.FHandle), &Info))
            Before = {true, Info.dwVolumeSerialNumber,
                      (std::uint64_t{Info.nFileIndexHigh} << 32) | Info.nFileIndexLow};
    }
    const std::optional<std::wstring> WidePart = ToWide(PartPath);
    if (!WidePart)
        RaiseOpenError(PartPath, GetLastError());
    const HANDLE H = CreateFileW(WidePart->c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                 nullptr);
    if (H == INVALID_HANDLE_VALUE)
        RaiseOpenError(PartPath, GetLastError());
    File Result(reinterpret_cast<Handle>(H), Target, true);
    if (GetFileType(H) != FILE_TYPE_DISK)
        RaiseOpenError(PartPath, ERROR_NOT_SUPPORTED);
    Result.FPending = true;
    Result.FReopened = true;
    Result.FStagedPath = PartPath;
    Result.FReplaced = std::exchange(Old.FHandle, -1);
    Result.FFoundAtName = Before;
    const std::string Folder = ExtractFilePath(Target);
    Result.FWriteThrough = IsRemovableLocation(Folder.empty() ? "." : Folder);
    return Result;
}

File File::CreateScratch(const std::string& Folder)
{
    // Hidden, held without sharing, and removed by the system when its last handle closes.
    const std::string Dir = IncludeTrailingPathDelimiter(Folder.empty() ? std::string(".") : Folder);
    static unsigned Counter = 0;
    for (;;) {
        const std::string Name =
            detail::HiddenTemporaryName(Dir + "scratch", GetCurrentProcessId(), Counter++);
        const std::optional<std::wstring> Wide = ToWide(Name);
        if (!Wide)
            RaiseCreateError(Name, GetLastError());
        const HANDLE H = CreateFileW(
            Wide->c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (H != INVALID_HANDLE_VALUE)
            return File(reinterpret_cast<Handle>(H), Name, false);
        const DWORD Code = GetLastError();
        if (Code != ERROR_FILE_EXISTS && Code != ERROR_ALREADY_EXISTS)
            RaiseCreateError(Name, Code);
    }
}

File File::Duplicate() const
{
    HANDLE Copy = INVALID_HANDLE_VALUE;
    const HANDLE Process = GetCurrentProcess();
    if (!DuplicateHandle(Process, ToHandle(FHandle), Process, &Copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        RaiseOpenError(FPath, GetLastError());
    return File(reinterpret_cast<Handle>(Copy), FPath, false);
}

File File::Replaced() const
{
    // The file being replaced is held for its removal only, which gives no reads.
    return File();
}

std::size_t File::Read(void* Buffer, std::size_t Count)
{
    auto* Bytes = static_cast<unsigned char*>(Buffer);
    std::size_t Total = 0;
    while (Total < Count) {
        const DWORD Ask = static_cast<DWORD>(std::min<std::size_t>(Count - Total, MaxTransfer));
        DWORD Got = 0;
        if (!ReadFile(ToHandle(FHandle), Bytes + Total, Ask, &Got, nullptr))
            RaiseReadError(FPath, GetLastError());
        Total += Got;
        // Anything short of the request is the end of the file.
        if (Got < Ask)
            break;
    }
    return Total;
}

void File::Write(const void* Buffer, std::size_t Count)
{
    if (const int Error = detail::WriteAll(FHandle, Buffer, Count))
        RaiseWriteError(FPath, static_cast<DWORD>(Error));
}

namespace detail {

int WriteAll(File::Handle H, const void* Buffer, std::size_t Count)
{
    const auto* Bytes = static_cast<const unsigned char*>(Buffer);
    while (Count > 0) {
        const DWORD Ask = static_cast<DWORD>(std::min<std::size_t>(Count, MaxTransfer));
        DWORD Stored = 0;
        if (!WriteFile(ToHandle(H), Bytes, Ask, &Stored, nullptr))
            return static_cast<int>(GetLastError());
        // A write that stores nothing will never finish: the disk has no room left.
        if (Stored == 0)
            return ERROR_DISK_FULL;
        Bytes += Stored;
        Count -= Stored;
    }
    return 0;
}

} // namespace detail

std::int64_t File::Length() const
{
    LARGE_INTEGER Size{};
    if (!GetFileSizeEx(ToHandle(FHandle), &Size))
        RaiseAccessError(FPath, FWriting, GetLastError());
    return Size.QuadPart;
}

std::int64_t File::Position() const
{
    LARGE_INTEGER Origin{};
    LARGE_INTEGER Position{};
    if (!SetFilePointerEx(ToHandle(FHandle), Origin, &Position, FILE_CURRENT))
        RaiseAccessError(FPath, FWriting, GetLastError());
    return Position.QuadPart;
}

void File::Seek(std::int64_t Offset)
{
    LARGE_INTEGER To{};
    To.QuadPart = Offset;
    if (!SetFilePointerEx(ToHandle(FHandle), To, nullptr, FILE_BEGIN))
        RaiseAccessError(FPath, FWriting, GetLastError());
}

void File::Truncate(std::int64_t Length)
{
    const std::int64_t Was = Position();
    LARGE_INTEGER To{};
    To.QuadPart = Length;
    if (!SetFilePointerEx(ToHandle(FHandle), To, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(ToHandle(FHandle)))
        RaiseWriteError(FPath, GetLastError());
    Seek(std::min(Was, Length));
}

// Windows moves a synchronous handle's position even for a read at an offset, so the position
// is put back; the engine calls this from the copying thread only on Windows.
std::size_t File::ReadAt(void* Buffer, std::size_t Count, std::int64_t Offset) const
{
    if (const auto& Fault = detail::ReadAtFault())
        if (const int Error = Fault(FPath, Offset))
            RaiseReadError(FPath, static_cast<DWORD>(Error));
    const std::int64_t Was = Position();
    LARGE_INTEGER To{};
    To.QuadPart = Offset;
    if (!SetFilePointerEx(ToHandle(FHandle), To, nullptr, FILE_BEGIN))
        RaiseReadError(FPath, GetLastError());
    const std::size_t Got = const_cast<File*>(this)->Read(Buffer, Count);
    To.QuadPart = Was;
    if (!SetFilePointerEx(ToHandle(FHandle), To, nullptr, FILE_BEGIN))
        RaiseReadError(FPath, GetLastError());
    return Got;
}

bool File::IsStillAt(const std::string& Path) const
{
    BY_HANDLE_FILE_INFORMATION Info{};
    if (!GetFileInformationByHandle(ToHandle(FHandle), &Info))
        return false;
    return IdentityOf(Path) ==
           FileIdentity{Info.dwVolumeSerialNumber, Info.nFileIndexHigh, Info.nFileIndexLow};
}

TFileStamp File::Stamp() const
{
    return HandleStamp(FHandle);
}

TFileStamp HandleStamp(File::Handle H)
{
    const HANDLE Native = ToHandle(H);
    FILE_BASIC_INFO Basic{};
    LARGE_INTEGER Size{};
    if (H == -1 || GetFileType(Native) != FILE_TYPE_DISK ||
        !GetFileInformationByHandleEx(Native, FileBasicInfo, &Basic, sizeof Basic) ||
        !GetFileSizeEx(Native, &Size))
        return {};
    return {Size.QuadPart, Basic.LastWriteTime.QuadPart, Basic.ChangeTime.QuadPart};
}

TFileFacts File::Facts() const
{
    BY_HANDLE_FILE_INFORMATION Info{};
    if (!GetFileInformationByHandle(ToHandle(FHandle), &Info))
        RaiseAccessError(FPath, FWriting, GetLastError());
    TFileFacts Facts;
    Facts.Exists = (Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    Facts.Regular = (Info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    Facts.Length = static_cast<std::int64_t>((static_cast<std::uint64_t>(Info.nFileSizeHigh) << 32) |
                                             Info.nFileSizeLow);
    Facts.Identified = true;
    Facts.Device = Info.dwVolumeSerialNumber;
    Facts.Index = (static_cast<std::uint64_t>(Info.nFileIndexHigh) << 32) | Info.nFileIndexLow;
    return Facts;
}

// The length a name's directory entry shows may lag behind the file's own: asked of the handle.
bool File::IsStillAt(const std::string& Path, const TFileFacts& Held) const
{
    return IsStillAt(Path) && Length() == Held.Length;
}

void File::Written(std::int64_t, std::int64_t)
{
}

int File::SystemFlush()
{
    return FlushFileBuffers(ToHandle(FHandle)) ? 0 : static_cast<int>(GetLastError());
}

void File::Commit()
{
    if (!IsOpen() && !FPending)
        return;
    if (const int Error = FlushToDevice())
        RaiseWriteError(FPath, static_cast<DWORD>(Error));
    // A file that replaces another is on its device before it takes the name, so that a power
    // loss leaves the old file or the new one, never an empty one. Written through, it is
    // already; a free name needs no flush.
    if (FPending && FReplaced != -1 && !FWriteThrough && IsOpen())
        if (const int Error = SystemFlush())
            RaiseWriteError(FPath, static_cast<DWORD>(Error));
    if (IsOpen() && !CloseHandle(ToHandle(std::exchange(FHandle, -1))) && FWriting)
        RaiseWriteError(FPath, GetLastError());
    if (FPending)
        TakeName();
}

void File::TakeName()
{
    const std::optional<FileIdentity> Now = IdentityOf(FPath);
    const bool Exists = Attributes(FPath) != INVALID_FILE_ATTRIBUTES;
    const bool Same = Now && FFoundAtName.Exists &&
                      FileIdentity{static_cast<DWORD>(FFoundAtName.Device),
                                   static_cast<DWORD>(FFoundAtName.Index >> 32),
                                   static_cast<DWORD>(FFoundAtName.Index)} == *Now;
    const parvane::TMessage Refusal(FFoundAtName.Exists ? NameChangedReason : NameTakenReason);
    if (Exists && !Same)
        parvane::fs::RaiseCreateError(FPath, Refusal);
    // The replaced file is let go first: a name held open cannot be replaced.
    ReleaseReplaced();
    const std::optional<std::wstring> From = ToWide(FStagedPath);
    const std::optional<std::wstring> To = ToWide(FPath);
    // A free name is taken only while it is still free; the file the user agreed to replace is
    // replaced in one move.
    const DWORD Flags = (Exists ? MOVEFILE_REPLACE_EXISTING : 0) |
                        (FWriteThrough ? MOVEFILE_WRITE_THROUGH : 0);
    if (!From || !To || !MoveFileExW(From->c_str(), To->c_str(), Flags)) {
        const DWORD Code = GetLastError();
        if (Code == ERROR_ALREADY_EXISTS || Code == ERROR_FILE_EXISTS)
            parvane::fs::RaiseCreateError(FPath, Refusal);
        RaiseCreateError(FPath, Code);
    }
    FPending = false;
    FStagedPath.clear();
}

File::TPlaced File::PlaceAt(const std::string& Target) noexcept
{
    // A file held open cannot be moved.
    if (IsOpen())
        CloseHandle(ToHandle(std::exchange(FHandle, -1)));
    const std::optional<std::wstring> From = ToWide(FStagedPath);
    const std::optional<std::wstring> To = ToWide(Target);
    if (FStagedPath.empty() || !From || !To)
        return TPlaced::Failed;
    if (MoveFileExW(From->c_str(), To->c_str(), 0))
        return TPlaced::Done;
    const DWORD Code = GetLastError();
    return Code == ERROR_ALREADY_EXISTS || Code == ERROR_FILE_EXISTS ? TPlaced::NameTaken
                                                                     : TPlaced::Failed;
}

void RemoveAbandonedTemporaries(const std::string& Dir)
{
    const std::string Folder = Dir.empty() ? std::string() : IncludeTrailingPathDelimiter(Dir);
    for (const std::string& Name : ListFolder(Dir)) {
        unsigned long Pid = 0;
        if (!detail::IsHiddenTemporaryName(Name, Pid) || Pid == GetCurrentProcessId())
            continue;
        // A file that its writer still holds, without sharing, cannot be deleted.
        if (const std::optional<std::wstring> Wide = ToWide(Folder + Name))
            DeleteFileW(Wide->c_str());
    }
}

// Win32 has no general call that copies a range from one open file to another: the engine
// reads and writes.
std::int64_t KernelCopy(File&, File&, std::size_t)
{
    return -1;
}

bool CloneRange(File&, std::int64_t, File&, std::int64_t, std::int64_t)
{
    return false;
}

std::int64_t CloneAlignment(const File&)
{
    return 4096;
}

bool IsRemovableLocation(const std::string& Dir)
{
    if (const auto& Check = detail::RemovableCheck())
        return Check(Dir);
    const std::optional<std::wstring> Full = FullPath(Dir);
    if (!Full || Full->size() < 3)
        return false;
    return GetDriveTypeW(Full->substr(0, 3).c_str()) == DRIVE_REMOVABLE;
}

namespace detail {

// FAT12, FAT16 and FAT32 volumes name their file system "FAT" or "FAT32"; exFAT has no such
// limit.
std::int64_t SystemLargestFileSize(const std::string& Dir)
{
    constexpr std::int64_t NoLimit = std::numeric_limits<std::int64_t>::max();
    const std::optional<std::wstring> Full = FullPath(Dir);
    wchar_t Volume[MAX_PATH + 1];
    wchar_t System[MAX_PATH + 1];
    if (!Full || !GetVolumePathNameW(Full->c_str(), Volume, MAX_PATH + 1) ||
        !GetVolumeInformationW(Volume, nullptr, 0, nullptr, nullptr, nullptr, System, MAX_PATH + 1))
        return NoLimit;
    const std::wstring Name = System;
    return Name == L"FAT" || Name == L"FAT32" ? FatLargestFile : NoLimit;
}

} // namespace detail

bool FileExists(const std::string& Path)
{
    const DWORD Found = Attributes(Path);
    return Found != INVALID_FILE_ATTRIBUTES && (Found & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The attributes of a link are its own: one that leads nowhere still has them.
bool NameExists(const std::string& Path)
{
    return Attributes(Path) != INVALID_FILE_ATTRIBUTES;
}

bool FolderWritable(const std::string& Folder)
{
    // Windows tells write access to a folder only by trying: a scratch file, gone at once.
    try {
        File::CreateScratch(Folder);
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

bool DirectoryExists(const std::string& Path)
{
    const DWORD Found = Attributes(Path);
    return Found != INVALID_FILE_ATTRIBUTES && (Found & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsRegularFile(const std::string& Path)
{
    const DWORD Found = Attributes(Path);
    return Found != INVALID_FILE_ATTRIBUTES &&
           (Found & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

std::int64_t FileLength(const std::string& Path)
{
    const std::optional<std::wstring> Wide = ToWide(Path);
    WIN32_FILE_ATTRIBUTE_DATA Data{};
    if (!Wide || Wide->empty() || !GetFileAttributesExW(Wide->c_str(), GetFileExInfoStandard, &Data))
        return -1;
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(Data.nFileSizeHigh) << 32) |
                                     Data.nFileSizeLow);
}

std::vector<std::string> ListFolder(const std::string& Dir)
{
    std::vector<std::string> Names;
    const std::optional<std::wstring> Wide =
        ToWide(IncludeTrailingPathDelimiter(Dir.empty() ? "." : Dir) + "*");
    if (!Wide)
        return Names;
    WIN32_FIND_DATAW Found{};
    const HANDLE Search = FindFirstFileW(Wide->c_str(), &Found);
    if (Search == INVALID_HANDLE_VALUE)
        return Names;
    do {
        const std::string Name = ToUtf8(Found.cFileName, wcslen(Found.cFileName));
        if (!Name.empty() && Name != "." && Name != "..")
            Names.push_back(Name);
    } while (FindNextFileW(Search, &Found));
    FindClose(Search);
    return Names;
}

// Windows keeps no mark of a kept file here: none can be proved Parvane's, so every one stays.
bool detail::SetKeptMark(File::Handle, const std::string&) noexcept
{
    return false;
}

void detail::ClearKeptMark(File::Handle) noexcept
{
}

std::string KeptMark(const std::string&)
{
    return {};
}

void RemoveFile(const std::string& Path)
{
    const std::optional<std::wstring> Wide = ToWide(Path);
    if (!Wide || !DeleteFileW(Wide->c_str()))
        throw EFCreateError(parvane::TMessage(CannotDeleteText, {Path, SystemReason(GetLastError())}));
}

bool SameFile(const std::string& A, const std::string& B)
{
    if (A == B)
        return true;
    const std::optional<FileIdentity> IdA = IdentityOf(A);
    const std::optional<FileIdentity> IdB = IdentityOf(B);
    if (IdA && IdB)
        return *IdA == *IdB;
    return SameText(A, B);
}

TFileFacts FileFacts(const std::string& Path)
{
    TFileFacts Facts;
    const DWORD Found = Attributes(Path);
    Facts.Exists = Found != INVALID_FILE_ATTRIBUTES && (Found & FILE_ATTRIBUTE_DIRECTORY) == 0;
    Facts.Regular = Found != INVALID_FILE_ATTRIBUTES &&
                    (Found & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    Facts.Length = FileLength(Path);
    if (const std::optional<FileIdentity> Id = IdentityOf(Path)) {
        Facts.Identified = true;
        Facts.Device = std::get<0>(*Id);
        Facts.Index = (static_cast<std::uint64_t>(std::get<1>(*Id)) << 32) | std::get<2>(*Id);
    }
    return Facts;
}

bool SameFile(const std::string& A, const TFileFacts& FactsOfA, const std::string& B,
              const TFileFacts& FactsOfB)
{
    if (A == B)
        return true;
    if (FactsOfA.Identified && FactsOfB.Identified)
        return FactsOfA.Device == FactsOfB.Device && FactsOfA.Index == FactsOfB.Index;
    return SameText(A, B);
}

bool IsPathDelimiter(char C)
{
    return C == '\\' || C == '/';
}

std::string ExtractFileName(const std::string& Path)
{
    return Path.substr(NameStart(Path));
}

std::string ExtractFilePath(const std::string& Path)
{
    return Path.substr(0, NameStart(Path));
}

std::string IncludeTrailingPathDelimiter(const std::string& Path)
{
    if (!Path.empty() && IsPathDelimiter(Path.back()))
        return Path;
    return Path + PathDelim;
}

TFolderSpace FolderSpace(const std::string& Dir)
{
    TFolderSpace Space;
    const std::optional<std::wstring> Full = FullPath(Dir.empty() ? std::string(".") : Dir);
    wchar_t Volume[MAX_PATH + 1];
    if (!Full || !GetVolumePathNameW(Full->c_str(), Volume, MAX_PATH + 1))
        return Space;
    ULARGE_INTEGER Available{};
    if (!GetDiskFreeSpaceExW(Volume, &Available, nullptr, nullptr))
        return Space;
    DWORD SectorsPerCluster = 0;
    DWORD BytesPerSector = 0;
    DWORD FreeClusters = 0;
    DWORD Clusters = 0;
    if (GetDiskFreeSpaceW(Volume, &SectorsPerCluster, &BytesPerSector, &FreeClusters, &Clusters) &&
        SectorsPerCluster > 0 && BytesPerSector > 0)
        Space.Block = static_cast<std::int64_t>(SectorsPerCluster) * BytesPerSector;
    Space.Free = static_cast<std::int64_t>(
        std::min<ULONGLONG>(Available.QuadPart, std::numeric_limits<std::int64_t>::max()));
    return Space;
}

// What a file takes on a volume and whether another name reaches it would take a handle to
// tell; nothing is counted as freed.
std::int64_t FreedByRemoving(const std::string&)
{
    return 0;
}

std::int64_t MachineMemory()
{
    MEMORYSTATUSEX Status{};
    Status.dwLength = sizeof(Status);
    if (!::GlobalMemoryStatusEx(&Status))
        return 0;
    return static_cast<std::int64_t>(Status.ullTotalPhys);
}

} // namespace parvane::fs
