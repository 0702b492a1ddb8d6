// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's fault matrix: a split or a join that fails part way (a full disk, no room for
// another file, a file-size limit, a failing read, a held or missing file) or is cancelled from
// any of its callbacks, each with the message it must raise (or its normal return) and exactly
// the bytes it must leave on disk. Each case runs in a child process of its own, which may limit
// file sizes or mount a small file system over its directory, and reports back what happened and
// every file it left: whole pieces under their names, the piece or output it was writing under
// its name and ".part", and any file it was to replace exactly as it was. Refusals that need
// none of this are in FailureTest.cpp.

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "EngineTestSupport.h"
#include "FileLayer.h"
#include "FileSplitter.h"

using namespace parvane::test;
namespace fs = parvane::fs;

namespace {

enum class EOperation {
    Split,
    Join,
};

// "At" is the 1-based number of the piece (split) or input (join) a fault concerns.
enum class EFault {
    InputMissing,          // input At does not exist
    InputIsDirectory,      // input At is a directory
    HeldAtName,            // a file that another open holds stands at the name of piece At, or
                           // of the output
    DiskFull,              // the file system has room for Param more bytes
    NoRoomForFiles,        // the file system has room for Param more files
    FileSizeLimit,         // from the start of At on, no file may grow past Param bytes
    ReadFails,             // reading the input fails after the first buffer of At
    CancelAtPiece,         // OnPiece of At sets Cancelled
    CancelAtFirstProgress, // the first OnProgress of At does
    CancelAtLastProgress,  // the OnProgress of At that reports 100 does
};

struct TFaultCase
{
    const char* Name;
    EOperation Operation;
    EFault Fault;
    std::int32_t At = 0;
    std::int64_t Param = 0;
    // Sizes of the inputs; empty for the usual ones: 35 bytes to split, three of 10 to join.
    std::vector<std::int64_t> Inputs = {};
    std::int64_t PieceSize = 10;
    std::int32_t BufferSize = 4;
    // {dir} stands for the directory of the files; empty when the call returns normally.
    const char* Message = "";
    // The lengths of the pieces .001, .002, ... (split) or of the output (join) left on disk.
    std::vector<std::int64_t> Kept = {};
    std::int32_t Announced = 0; // OnPiece calls
    bool OutputExists = false;  // a join's output replaces an older file of its name
};

void PrintTo(const TFaultCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// The size of a page of memory, which a small memory file system hands out whole.
constexpr std::int64_t Page = 4096;

bool NeedsSmallFileSystem(EFault Fault)
{
    return Fault == EFault::DiskFull || Fault == EFault::NoRoomForFiles;
}

std::vector<std::int64_t> InputSizes(const TFaultCase& Case)
{
    if (!Case.Inputs.empty())
        return Case.Inputs;
    if (Case.Operation == EOperation::Split)
        return {35};
    return {10, 10, 10};
}

std::string InputName(EOperation Operation, std::size_t Index)
{
    if (Operation == EOperation::Split)
        return "in.bin";
    return std::string(1, static_cast<char>('a' + Index));
}

// The rows make fewer than 1000 pieces.
std::string PieceName(std::int64_t Number)
{
    const std::string Digits = std::to_string(Number);
    return "in.bin." + std::string(Digits.size() < 3 ? 3 - Digits.size() : 0, '0') + Digits;
}

const std::string OutputName = "out.bin";

// Every entry of a directory by name: "f" and the bytes of a file, "d" for a directory, "l" and
// the target of a symbolic link.
using TSnapshot = std::map<std::string, std::string>;

TSnapshot Snapshot(const std::string& Dir)
{
    TSnapshot Entries;
    for (const std::string& Name : ListDir(Dir)) {
        const std::string Path = Dir + "/" + Name;
        struct stat St = {};
        if (::lstat(Path.c_str(), &St) != 0)
            throw std::system_error(errno, std::generic_category(), "lstat " + Path);
        if (S_ISDIR(St.st_mode))
            Entries[Name] = "d";
        else if (S_ISLNK(St.st_mode))
            Entries[Name] = "l" + std::filesystem::read_symlink(Path).string();
        else
            Entries[Name] = "f" + ReadFile(Path);
    }
    return Entries;
}

std::string Describe(const std::string& Entry)
{
    switch (Entry.empty() ? ' ' : Entry[0]) {
    case 'f':
        return "file of " + std::to_string(Entry.size() - 1) + " bytes";
    case 'd':
        return "directory";
    case 'l':
        return "link to " + Entry.substr(1);
    default:
        return "?";
    }
}

// What a case did, as the child process saw it.
struct TOutcome
{
    std::string Skipped; // why the case could not be set up here; empty when it ran
    bool Returned = false;
    std::string Message;
    bool Busy = false;
    bool Cancelled = false;
    std::int32_t Announced = 0;
    TSnapshot Before; // the directory just before the call
    TSnapshot After;  // and just after it
};

void Put(std::string& Out, std::string_view Text)
{
    Out += std::to_string(Text.size());
    Out += ':';
    Out += Text;
}

bool Take(std::string_view& In, std::string& Text)
{
    const auto Colon = In.find(':');
    if (Colon == std::string_view::npos)
        return false;
    const auto Length = static_cast<std::size_t>(std::atoll(std::string(In.substr(0, Colon)).c_str()));
    if (In.size() - Colon - 1 < Length)
        return false;
    Text = In.substr(Colon + 1, Length);
    In.remove_prefix(Colon + 1 + Length);
    return true;
}

void PutSnapshot(std::string& Out, const TSnapshot& Entries)
{
    Put(Out, std::to_string(Entries.size()));
    for (const auto& [Name, Entry] : Entries) {
        Put(Out, Name);
        Put(Out, Entry);
    }
}

bool TakeSnapshot(std::string_view& In, TSnapshot& Entries)
{
    std::string Count;
    if (!Take(In, Count))
        return false;
    for (long long Left = std::atoll(Count.c_str()); Left > 0; --Left) {
        std::string Name;
        std::string Entry;
        if (!Take(In, Name) || !Take(In, Entry))
            return false;
        Entries[Name] = Entry;
    }
    return true;
}

std::string Encode(const TOutcome& Outcome)
{
    std::string Out;
    Put(Out, Outcome.Skipped);
    Put(Out, Outcome.Returned ? "1" : "0");
    Put(Out, Outcome.Message);
    Put(Out, Outcome.Busy ? "1" : "0");
    Put(Out, Outcome.Cancelled ? "1" : "0");
    Put(Out, std::to_string(Outcome.Announced));
    PutSnapshot(Out, Outcome.Before);
    PutSnapshot(Out, Outcome.After);
    return Out;
}

bool Decode(std::string_view In, TOutcome& Outcome)
{
    std::string Returned;
    std::string Busy;
    std::string Cancelled;
    std::string Announced;
    if (!Take(In, Outcome.Skipped) || !Take(In, Returned) || !Take(In, Outcome.Message) ||
        !Take(In, Busy) || !Take(In, Cancelled) || !Take(In, Announced) ||
        !TakeSnapshot(In, Outcome.Before) || !TakeSnapshot(In, Outcome.After) || !In.empty())
        return false;
    Outcome.Returned = Returned == "1";
    Outcome.Busy = Busy == "1";
    Outcome.Cancelled = Cancelled == "1";
    Outcome.Announced = std::atoi(Announced.c_str());
    return true;
}

void Check(bool Done, const std::string& What)
{
    if (!Done)
        throw std::system_error(errno, std::generic_category(), What);
}

void WriteProcFile(const std::string& Path, const std::string& Text)
{
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_CLOEXEC);
    Check(Fd >= 0, "open " + Path);
    const bool Written = ::write(Fd, Text.data(), Text.size()) == static_cast<ssize_t>(Text.size());
    ::close(Fd);
    Check(Written, "write " + Path);
}

// Gives this process a mount namespace of its own, with a small memory file system over Dir.
// Returns why not when the system does not allow it.
std::string MountSmallFileSystem(const std::string& Dir, const std::string& Options)
{
    if (::unshare(CLONE_NEWNS) != 0) {
        // Without the right to mount, a user namespace of our own may still give it.
        const std::string Uid = std::to_string(::getuid());
        const std::string Gid = std::to_string(::getgid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("cannot make a mount namespace: ") + std::strerror(errno);
        WriteProcFile("/proc/self/setgroups", "deny");
        WriteProcFile("/proc/self/uid_map", "0 " + Uid + " 1");
        WriteProcFile("/proc/self/gid_map", "0 " + Gid + " 1");
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("cannot make the mounts private: ") + std::strerror(errno);
    if (::mount("parvane-test", Dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, Options.c_str()) != 0)
        return std::string("cannot mount a small file system: ") + std::strerror(errno);
    return {};
}

std::int64_t WholePages(std::int64_t Bytes)
{
    return (Bytes + Page - 1) / Page * Page;
}

// The descriptor this process holds on Path, or -1.
int DescriptorOf(const std::string& Path)
{
    const std::string Target = std::filesystem::canonical(Path).string();
    for (const auto& Entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code Error;
        if (std::filesystem::read_symlink(Entry.path(), Error).string() == Target)
            return std::atoi(Entry.path().filename().c_str());
    }
    return -1;
}

// Puts a descriptor open for writing only where the engine reads Path, so that every further
// read of it fails.
void BreakReading(const std::string& Path)
{
    const int Engine = DescriptorOf(Path);
    Check(Engine >= 0, "the engine holds no descriptor on " + Path);
    const int WriteOnly = ::open(Path.c_str(), O_WRONLY | O_CLOEXEC);
    Check(WriteOnly >= 0, "open " + Path);
    Check(::dup2(WriteOnly, Engine) == Engine, "dup2");
    ::close(WriteOnly);
}

void LimitFileSize(std::int64_t Bytes)
{
    const rlimit Limit{static_cast<rlim_t>(Bytes), static_cast<rlim_t>(Bytes)};
    Check(::setrlimit(RLIMIT_FSIZE, &Limit) == 0, "setrlimit");
}

// Sets up the case in Dir, runs it and reports. Runs in a child process: it may change
// process-wide settings and mounts.
std::string RunCase(const TFaultCase& Case, bool KernelCopy, const std::string& Dir)
{
    fs::SetKernelCopyEnabled(KernelCopy);
    // A write past the file-size limit then fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::int64_t> Sizes = InputSizes(Case);
    const auto Index = static_cast<std::size_t>(Case.At > 0 ? Case.At - 1 : 0);
    TOutcome Outcome;

    if (Case.Fault == EFault::DiskFull) {
        std::int64_t Bytes = Case.Param;
        for (const std::int64_t Size : Sizes)
            Bytes += WholePages(Size);
        Outcome.Skipped =
            MountSmallFileSystem(Dir, "size=" + std::to_string(Bytes) + ",huge=never,mode=0700");
    } else if (Case.Fault == EFault::NoRoomForFiles) {
        // The directory itself is one file of the file system.
        const std::size_t Files = 1 + Sizes.size() + static_cast<std::size_t>(Case.Param);
        Outcome.Skipped = MountSmallFileSystem(Dir, "size=16m,nr_inodes=" + std::to_string(Files) +
                                                        ",huge=never,mode=0700");
    }
    if (!Outcome.Skipped.empty())
        return Encode(Outcome);

    std::vector<std::string> Inputs;
    for (std::size_t I = 0; I < Sizes.size(); ++I) {
        const std::string Path = Dir + "/" + InputName(Case.Operation, I);
        Inputs.push_back(Path);
        if (I == Index && Case.Fault == EFault::InputMissing)
            continue;
        if (I == Index && Case.Fault == EFault::InputIsDirectory)
            Check(::mkdir(Path.c_str(), 0755) == 0, "mkdir " + Path);
        else
            WriteFile(Path, PatternBytes(Sizes[I], static_cast<unsigned>(I + 1)));
    }
    const bool Split = Case.Operation == EOperation::Split;
    const std::string& Input = Inputs[Split ? 0 : Index];
    const std::string Output = Dir + "/" + OutputName;
    const std::string AtName = Split ? Dir + "/" + PieceName(Case.At) : Output;
    if (Case.OutputExists)
        WriteFile(Output, "an older file that stays as it was");
    fs::File Holder;
    if (Case.Fault == EFault::HeldAtName) {
        WriteFile(AtName, "held bytes");
        Holder = fs::File::OpenRead(AtName);
    }

    TFileSplitter Splitter;
    Splitter.PieceSize = Case.PieceSize;
    Splitter.BufferSize = Case.BufferSize;
    std::int32_t Current = 0;
    std::int32_t ProgressCalls = 0;
    Splitter.OnPiece = [&](TFileSplitter& Sender, std::int32_t Number, std::int32_t,
                           const std::string&) {
        ++Outcome.Announced;
        Current = Number;
        ProgressCalls = 0;
        if (Number != Case.At)
            return;
        if (Case.Fault == EFault::CancelAtPiece)
            Sender.Cancelled = true;
        if (Case.Fault == EFault::FileSizeLimit)
            LimitFileSize(Case.Param);
    };
    Splitter.OnProgress = [&](TFileSplitter& Sender, std::uint16_t Percent) {
        const bool First = ++ProgressCalls == 1;
        if (Current != Case.At)
            return;
        if ((Case.Fault == EFault::CancelAtFirstProgress && First) ||
            (Case.Fault == EFault::CancelAtLastProgress && Percent == 100))
            Sender.Cancelled = true;
        if (Case.Fault == EFault::ReadFails && First)
            BreakReading(Input);
    };

    Outcome.Before = Snapshot(Dir);
    try {
        if (Split) {
            Splitter.FileName = Input;
            Splitter.SetOutputDir(Dir);
            Splitter.Split();
        } else {
            Splitter.Join(Output, Inputs);
        }
        Outcome.Returned = true;
    } catch (const std::exception& Error) {
        Outcome.Message = Error.what();
    }
    Outcome.Busy = Splitter.Busy;
    Outcome.Cancelled = Splitter.Cancelled;
    Outcome.After = Snapshot(Dir);
    return Encode(Outcome);
}

bool IsCancel(EFault Fault)
{
    return Fault == EFault::CancelAtPiece || Fault == EFault::CancelAtFirstProgress ||
           Fault == EFault::CancelAtLastProgress;
}

// The directory as the case must leave it: as it was, plus the pieces or the output holding
// exactly the bytes the case lets them keep. Only whole pieces have their names: the piece or
// output being written when the case ended keeps its bytes under its name and ".part".
TSnapshot ExpectedAfter(const TFaultCase& Case, const TSnapshot& Before)
{
    TSnapshot Expected = Before;
    if (Case.Kept.empty())
        return Expected;
    if (Case.Operation == EOperation::Split) {
        const std::string Input = Before.at(InputName(Case.Operation, 0)).substr(1);
        // A case that ends in the piece it announced last stopped while writing it.
        const bool StoppedInAPiece = Case.Announced == static_cast<std::int32_t>(Case.Kept.size());
        for (std::size_t I = 0; I < Case.Kept.size(); ++I)
            Expected[PieceName(static_cast<std::int64_t>(I) + 1) +
                     (StoppedInAPiece && I + 1 == Case.Kept.size() ? ".part" : "")] =
                "f" + Input.substr(I * static_cast<std::size_t>(Case.PieceSize),
                                   static_cast<std::size_t>(Case.Kept[I]));
        // Once a piece is whole, a split that does not complete leaves the empty checksum file
        // that says so.
        const std::size_t Whole = Case.Kept.size() - (StoppedInAPiece ? 1 : 0);
        const bool Completed = Case.Message[0] == '\0' && !IsCancel(Case.Fault);
        if (Whole > 0 && !Completed)
            Expected["in.bin.xxh128"] = "f";
    } else {
        // The inputs end to end, as far as they are files.
        std::string Joined;
        for (std::size_t I = 0; I < InputSizes(Case).size(); ++I) {
            const auto Found = Before.find(InputName(Case.Operation, I));
            if (Found == Before.end() || Found->second[0] != 'f')
                break;
            Joined += Found->second.substr(1);
        }
        Expected[OutputName + ".part"] = "f" + Joined.substr(0, static_cast<std::size_t>(Case.Kept[0]));
    }
    return Expected;
}

std::string Fill(std::string Text, const std::string& Dir)
{
    const std::string Key = "{dir}";
    for (auto At = Text.find(Key); At != std::string::npos; At = Text.find(Key, At + Dir.size()))
        Text.replace(At, Key.size(), Dir);
    return Text;
}

class FaultMatrixTest : public testing::TestWithParam<std::tuple<TFaultCase, bool>>
{
};

TEST_P(FaultMatrixTest, EndsAsItMustAndKeepsEveryByteWritten)
{
    const TFaultCase& Case = std::get<0>(GetParam());
    const bool KernelCopy = std::get<1>(GetParam());
    if (NeedsSmallFileSystem(Case.Fault) && ::sysconf(_SC_PAGESIZE) != Page)
        GTEST_SKIP() << "the sizes of this case assume pages of " << Page << " bytes";
    TTempDir Dir;

    const std::string Report = RunInChild([&] { return RunCase(Case, KernelCopy, Dir.Path()); });

    TOutcome Outcome;
    ASSERT_TRUE(Decode(Report, Outcome)) << Report;
    if (!Outcome.Skipped.empty())
        GTEST_SKIP() << Outcome.Skipped;
    const std::string Message = Fill(Case.Message, Dir.Path());
    if (Message.empty()) {
        EXPECT_TRUE(Outcome.Returned) << "raised: " << Outcome.Message;
    } else {
        EXPECT_FALSE(Outcome.Returned) << "returned normally";
        EXPECT_EQ(Outcome.Message, Message);
    }
    // Only a split clears Cancelled when it returns; a join leaves it as the owner set it.
    EXPECT_FALSE(Outcome.Busy);
    EXPECT_EQ(Outcome.Cancelled, Case.Operation == EOperation::Join && IsCancel(Case.Fault));
    EXPECT_EQ(Outcome.Announced, Case.Announced);

    const TSnapshot Expected = ExpectedAfter(Case, Outcome.Before);
    std::vector<std::string> ExpectedNames;
    for (const auto& Entry : Expected)
        ExpectedNames.push_back(Entry.first);
    std::vector<std::string> Names;
    for (const auto& Entry : Outcome.After)
        Names.push_back(Entry.first);
    EXPECT_EQ(Names, ExpectedNames);
    for (const auto& [Name, Entry] : Expected) {
        const auto Found = Outcome.After.find(Name);
        if (Found == Outcome.After.end())
            continue;
        EXPECT_EQ(Describe(Found->second), Describe(Entry)) << Name;
        if (Describe(Found->second) == Describe(Entry)) {
            EXPECT_TRUE(Found->second == Entry) << Name << " does not hold the bytes it should";
        }
    }
}

// A file to split of 2 full pieces and a last one of 6000 bytes, and three inputs to join,
// sized so that a small file system fills at the places the rows name.
const std::vector<std::int64_t> PagedInput = {2 * 8192 + 6000};
const std::vector<std::int64_t> PagedInputs = {5000, 10'000, 3000};

constexpr auto Split = EOperation::Split;
constexpr auto Join = EOperation::Join;

// Unless a row says otherwise, 35 bytes are split into pieces of 10 (.001 to .003 of 10 bytes
// and .004 of 5), and three inputs of 10 bytes are joined, through buffers of 4 bytes.
// The cases as a table, a case a few lines, as no layout rule keeps them.
// clang-format off
const TFaultCase FaultCases[] = {
    // A piece or output that cannot be made: whatever was whole before stays, and a file
    // that another open holds is left exactly as it was.
    {.Name = "SplitPieceHeld", .Operation = Split, .Fault = EFault::HeldAtName, .At = 2,
     .Message = "Cannot create file \"{dir}/in.bin.002\". The file is in use by another process.",
     .Kept = {10}, .Announced = 2},
    // Room for the empty checksum file that marks the set unfinished and two pieces.
    {.Name = "SplitNoRoomForTheThirdPiece", .Operation = Split, .Fault = EFault::NoRoomForFiles,
     .Param = 3, .Message = "Cannot create file \"{dir}/in.bin.003\". No space left on device",
     .Kept = {10, 10}, .Announced = 3},
    {.Name = "JoinOutputHeld", .Operation = Join, .Fault = EFault::HeldAtName,
     .Message = "Cannot create file \"{dir}/out.bin\". The file is in use by another process."},
    {.Name = "JoinNoRoomForTheOutput", .Operation = Join, .Fault = EFault::NoRoomForFiles,
     .Param = 0, .Message = "Cannot create file \"{dir}/out.bin\". No space left on device"},
    // An input that fails in the middle of a join: the output keeps the inputs before it, and
    // the one after it is never started.
    {.Name = "JoinInputMissingInTheMiddle", .Operation = Join, .Fault = EFault::InputMissing,
     .At = 2, .Message = "Input file '{dir}/b' does not exist.", .Kept = {10}, .Announced = 2},
    {.Name = "JoinInputIsDirectoryInTheMiddle", .Operation = Join,
     .Fault = EFault::InputIsDirectory, .At = 2, .Message = "Input file '{dir}/b' does not exist.",
     .Kept = {10}, .Announced = 2},
    // A full disk: whatever was stored stays, and the call raises.
    {.Name = "SplitDiskFullBeforeTheFirstByte", .Operation = Split, .Fault = EFault::DiskFull,
     .Param = 0, .Inputs = PagedInput, .PieceSize = 8192, .BufferSize = 3000,
     .Message = "Cannot write to file \"{dir}/in.bin.001\". No space left on device",
     .Kept = {0}, .Announced = 1},
    {.Name = "SplitDiskFullInTheFirstPiece", .Operation = Split, .Fault = EFault::DiskFull,
     .Param = Page, .Inputs = PagedInput, .PieceSize = 8192, .BufferSize = 3000,
     .Message = "Cannot write to file \"{dir}/in.bin.001\". No space left on device",
     .Kept = {4096}, .Announced = 1},
    {.Name = "SplitDiskFullInTheMiddleOfAPiece", .Operation = Split, .Fault = EFault::DiskFull,
     .Param = 3 * Page, .Inputs = PagedInput, .PieceSize = 8192, .BufferSize = 3000,
     .Message = "Cannot write to file \"{dir}/in.bin.002\". No space left on device",
     .Kept = {8192, 4096}, .Announced = 2},
    {.Name = "SplitDiskFullAtAPieceBoundary", .Operation = Split, .Fault = EFault::DiskFull,
     .Param = 4 * Page, .Inputs = PagedInput, .PieceSize = 8192, .BufferSize = 3000,
     .Message = "Cannot write to file \"{dir}/in.bin.003\". No space left on device",
     .Kept = {8192, 8192, 0}, .Announced = 3},
    {.Name = "SplitDiskFullInTheLastPiece", .Operation = Split, .Fault = EFault::DiskFull,
     .Param = 5 * Page, .Inputs = PagedInput, .PieceSize = 8192, .BufferSize = 3000,
     .Message = "Cannot write to file \"{dir}/in.bin.003\". No space left on device",
     .Kept = {8192, 8192, 4096}, .Announced = 3},
    {.Name = "JoinDiskFullInTheFirstInput", .Operation = Join, .Fault = EFault::DiskFull,
     .Param = Page, .Inputs = PagedInputs, .BufferSize = 3000,
     .Message = "Cannot write to file \"{dir}/out.bin\". No space left on device",
     .Kept = {4096}, .Announced = 1},
    {.Name = "JoinDiskFullInTheMiddleOfAnInput", .Operation = Join, .Fault = EFault::DiskFull,
     .Param = 3 * Page, .Inputs = PagedInputs, .BufferSize = 3000,
     .Message = "Cannot write to file \"{dir}/out.bin\". No space left on device",
     .Kept = {3 * 4096}, .Announced = 2},
    // A file-size limit: a write stores part of a buffer, and the next one fails.
    {.Name = "SplitFileSizeLimitInTheFirstPiece", .Operation = Split,
     .Fault = EFault::FileSizeLimit, .At = 1, .Param = 7,
     .Message = "Cannot write to file \"{dir}/in.bin.001\". File too large", .Kept = {7},
     .Announced = 1},
    {.Name = "SplitFileSizeLimitInTheLastPiece", .Operation = Split,
     .Fault = EFault::FileSizeLimit, .At = 4, .Param = 3,
     .Message = "Cannot write to file \"{dir}/in.bin.004\". File too large",
     .Kept = {10, 10, 10, 3}, .Announced = 4},
    {.Name = "JoinFileSizeLimitInTheFirstInput", .Operation = Join,
     .Fault = EFault::FileSizeLimit, .At = 1, .Param = 7,
     .Message = "Cannot write to file \"{dir}/out.bin\". File too large", .Kept = {7},
     .Announced = 1},
    {.Name = "JoinFileSizeLimitInTheLastInput", .Operation = Join,
     .Fault = EFault::FileSizeLimit, .At = 3, .Param = 25,
     .Message = "Cannot write to file \"{dir}/out.bin\". File too large", .Kept = {25},
     .Announced = 3},
    // A read that fails raises at once instead of waiting for an end that never comes.
    {.Name = "SplitReadFailsInTheFirstPiece", .Operation = Split, .Fault = EFault::ReadFails,
     .At = 1, .Message = "Cannot read file \"{dir}/in.bin\". Bad file descriptor", .Kept = {4},
     .Announced = 1},
    {.Name = "SplitReadFailsInTheThirdPiece", .Operation = Split, .Fault = EFault::ReadFails,
     .At = 3, .Message = "Cannot read file \"{dir}/in.bin\". Bad file descriptor",
     .Kept = {10, 10, 4}, .Announced = 3},
    {.Name = "JoinReadFailsInTheFirstInput", .Operation = Join, .Fault = EFault::ReadFails,
     .At = 1, .Message = "Cannot read file \"{dir}/a\". Bad file descriptor", .Kept = {4},
     .Announced = 1},
    {.Name = "JoinReadFailsInTheMiddle", .Operation = Join, .Fault = EFault::ReadFails, .At = 2,
     .Message = "Cannot read file \"{dir}/b\". Bad file descriptor", .Kept = {14},
     .Announced = 2},
    // Cancelled: the call returns normally; the piece or input being copied stops after the
    // current buffer and nothing after it is started. (The first progress call of the first
    // piece or input is in SplitJoinTest.cpp.)
    {.Name = "CancelAtTheFirstPiece", .Operation = Split, .Fault = EFault::CancelAtPiece, .At = 1,
     .Kept = {4}, .Announced = 1},
    {.Name = "CancelAtAMiddlePiece", .Operation = Split, .Fault = EFault::CancelAtPiece, .At = 2,
     .Kept = {10, 4}, .Announced = 2},
    {.Name = "CancelAtTheLastPiece", .Operation = Split, .Fault = EFault::CancelAtPiece, .At = 4,
     .Kept = {10, 10, 10, 4}, .Announced = 4},
    {.Name = "CancelAtTheFirstProgressOfAMiddlePiece", .Operation = Split,
     .Fault = EFault::CancelAtFirstProgress, .At = 2, .Kept = {10, 4}, .Announced = 2},
    {.Name = "CancelAtTheFirstProgressOfTheLastPiece", .Operation = Split,
     .Fault = EFault::CancelAtFirstProgress, .At = 4, .Kept = {10, 10, 10, 4}, .Announced = 4},
    {.Name = "CancelAtTheLastProgressOfTheFirstPiece", .Operation = Split,
     .Fault = EFault::CancelAtLastProgress, .At = 1, .Kept = {10}, .Announced = 1},
    {.Name = "CancelAtTheLastProgressOfAMiddlePiece", .Operation = Split,
     .Fault = EFault::CancelAtLastProgress, .At = 2, .Kept = {10, 10}, .Announced = 2},
    {.Name = "CancelAtTheLastProgressOfTheLastPiece", .Operation = Split,
     .Fault = EFault::CancelAtLastProgress, .At = 4, .Kept = {10, 10, 10, 5}, .Announced = 4},
    {.Name = "CancelAtTheFirstInput", .Operation = Join, .Fault = EFault::CancelAtPiece, .At = 1,
     .Kept = {4}, .Announced = 1},
    {.Name = "CancelAtTheLastInput", .Operation = Join, .Fault = EFault::CancelAtPiece, .At = 3,
     .Kept = {24}, .Announced = 3},
    {.Name = "CancelAtTheFirstProgressOfTheLastInput", .Operation = Join,
     .Fault = EFault::CancelAtFirstProgress, .At = 3, .Kept = {24}, .Announced = 3},
    {.Name = "CancelAtTheLastProgressOfTheFirstInput", .Operation = Join,
     .Fault = EFault::CancelAtLastProgress, .At = 1, .Kept = {10}, .Announced = 1},
    {.Name = "CancelAtTheLastProgressOfTheLastInput", .Operation = Join,
     .Fault = EFault::CancelAtLastProgress, .At = 3, .Kept = {30}, .Announced = 3},
    // A join over an existing file that fails or stops leaves that file exactly as it was.
    {.Name = "JoinOverAFileInputMissing", .Operation = Join, .Fault = EFault::InputMissing,
     .At = 3, .Message = "Input file '{dir}/c' does not exist.", .Kept = {20}, .Announced = 3,
     .OutputExists = true},
    {.Name = "JoinOverAFileFileSizeLimit", .Operation = Join, .Fault = EFault::FileSizeLimit,
     .At = 2, .Param = 13, .Message = "Cannot write to file \"{dir}/out.bin\". File too large",
     .Kept = {13}, .Announced = 2, .OutputExists = true},
    {.Name = "JoinOverAFileCancelled", .Operation = Join, .Fault = EFault::CancelAtLastProgress,
     .At = 3, .Kept = {30}, .Announced = 3, .OutputExists = true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, FaultMatrixTest,
                         testing::Combine(testing::ValuesIn(FaultCases), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<TFaultCase, bool>>& Info) {
                             return std::string(std::get<0>(Info.param).Name) + "_" +
                                    CopyPathName(std::get<1>(Info.param));
                         });

} // namespace
