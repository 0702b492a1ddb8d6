// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FileSplitter.h"

namespace parvane::test {

// A fresh directory for one test, removed with everything in it afterwards.
class TTempDir
{
public:
    // In the usual temporary directory ($TMPDIR, else /tmp).
    TTempDir();
    // In Base, such as ScratchBase() gives.
    explicit TTempDir(const std::string& Base);
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::string& Path() const { return FPath; }
    // Path of Name inside the directory, joined by the platform's separator.
    std::string operator/(const std::string& Name) const;

private:
    std::string FPath;
};

// The engine's UTF-8 path as the standard library's path, and back. Files made or read past the
// engine go through these, so that non-ASCII names mean the same on every platform.
std::filesystem::path NativePath(const std::string& Path);
std::string Utf8Path(const std::filesystem::path& Path);

// Where tests that write much, or many files, keep their scratch files: /dev/shm when it is
// there and can take Room more bytes with as much memory to spare (it lives in memory);
// otherwise the usual temporary directory.
std::string ScratchBase(std::int64_t Room);

// Bytes that differ from position to position, so that a misplaced block shows.
std::string PatternBytes(std::int64_t Size, unsigned Seed = 1);
void WriteFile(const std::string& Path, const std::string& Bytes);
std::string ReadFile(const std::string& Path);
// A file of Size bytes that takes almost no room on disk.
void MakeSparseFile(const std::string& Path, std::int64_t Size);
void WriteAt(const std::string& Path, std::int64_t Offset, char Byte);
char ReadAt(const std::string& Path, std::int64_t Offset);
std::int64_t FileSize(const std::string& Path);
bool Exists(const std::string& Path);
bool IsSymlink(const std::string& Path);
void MakeDirectory(const std::string& Path);
void MakeHardLink(const std::string& Target, const std::string& Link);
void MakeSymlink(const std::string& Target, const std::string& Link);
// The names in a directory, sorted.
std::vector<std::string> ListDir(const std::string& Dir);

// The system's reason at the end of an expected message: the POSIX text, and on Windows, where
// the reason comes from the system's message table in the user's language, "{reason}".
#ifdef _WIN32
#define PARVANE_SYSTEM_REASON(PosixText) "{reason}"
#else
#define PARVANE_SYSTEM_REASON(PosixText) PosixText
#endif

// Whether Actual is the message Expected, where a "{reason}" ending Expected stands for any
// reason the system gives: one line, not empty, and not the in-use reason.
testing::AssertionResult MessageIs(const std::string& Expected, const std::string& Actual);

// Switches the engine's in-kernel copying on or off for the life of the object.
class TKernelCopyScope
{
public:
    explicit TKernelCopyScope(bool Enabled);
    ~TKernelCopyScope();
    TKernelCopyScope(const TKernelCopyScope&) = delete;
    TKernelCopyScope& operator=(const TKernelCopyScope&) = delete;

private:
    bool FBefore;
};

// "KernelCopy" or "ReadWrite", for the names of tests that run on both copy paths.
std::string CopyPathName(bool KernelCopy);

// Everything the engine reports, as text: "piece 2/3 NAME" and "progress 50".
struct TEventLog
{
    std::vector<std::string> Events;
    std::vector<std::uint16_t> Percents;
    // Sets Cancelled from the first progress call when true.
    bool CancelOnFirstProgress = false;

    void Attach(TFileSplitter& Splitter);
};

// Runs Operation and returns the message it raised, or a note that it returned normally.
std::string MessageOf(const std::function<void()>& Operation);
// Text with every {key} replaced by its value.
std::string Fill(std::string Text, const std::vector<std::pair<std::string, std::string>>& Values);

// Splits Input into Dir with the given sizes and returns the piece paths in number order.
std::vector<std::string> SplitInto(const std::string& Input, const std::string& Dir,
                                   std::int64_t PieceSize, std::int32_t BufferSize);

#ifndef _WIN32
// Runs Body in a forked child (for process-wide settings such as resource limits) and returns
// the text Body returned there.
std::string RunInChild(const std::function<std::string()>& Body);
#endif

} // namespace parvane::test
