#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileSplitter.h"

namespace parvane::test {

// A fresh directory for one test, removed with everything in it afterwards.
class TTempDir
{
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::string& Path() const { return FPath; }
    // Path of Name inside the directory.
    std::string operator/(const std::string& Name) const { return FPath + "/" + Name; }

private:
    std::string FPath;
};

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
// The names in a directory, sorted.
std::vector<std::string> ListDir(const std::string& Dir);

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

// Splits Input into Dir with the given sizes and returns the piece paths in number order.
std::vector<std::string> SplitInto(const std::string& Input, const std::string& Dir,
                                   std::int64_t PieceSize, std::int32_t BufferSize);

// Runs Body in a forked child (for process-wide settings such as resource limits) and returns
// the text Body returned there.
std::string RunInChild(const std::function<std::string()>& Body);

} // namespace parvane::test
