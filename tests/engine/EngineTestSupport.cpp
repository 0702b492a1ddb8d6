// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineTestSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "FileLayer.h"

namespace parvane::test {

namespace fs = parvane::fs;
namespace stdfs = std::filesystem;

stdfs::path NativePath(const std::string& Path)
{
    // A u8string makes the path read the bytes as UTF-8. From a plain std::string, Windows would
    // read them in the current code page and non-ASCII names would change.
    return stdfs::path(std::u8string(Path.begin(), Path.end()));
}

std::string Utf8Path(const stdfs::path& Path)
{
    const std::u8string Text = Path.u8string();
    return std::string(Text.begin(), Text.end());
}

namespace {

// What the system could still give without swapping, from /proc/meminfo; 0 when unknown.
std::int64_t AvailableMemory()
{
    // Where the file does not exist the stream fails to open, the loop ends at once and the result
    // is 0.
    std::ifstream Info("/proc/meminfo");
    const std::string Key = "MemAvailable:";
    for (std::string Line; std::getline(Info, Line);)
        if (Line.starts_with(Key))
            return std::atoll(Line.c_str() + Key.size()) * 1024; // given in KiB
    return 0;
}

} // namespace

std::string ScratchBase(std::int64_t Room)
{
    const std::string Shared = "/dev/shm";
    // Memory held by the scratch files is memory the rest of the machine cannot have.
    constexpr std::int64_t Spare = std::int64_t{1} << 30;
    // On an error space() sets its sizes to the largest unsigned value, which would look like
    // endless room, so Error is tested first. With Room at 1 GiB, the shared directory needs 1 GiB
    // free and the machine 2 GiB of available memory. Unknown memory, read as 0, falls through to
    // the temporary directory.
    std::error_code Error;
    const stdfs::space_info Space = stdfs::space(Shared, Error);
    if (!Error && Space.available >= static_cast<std::uintmax_t>(Room) &&
        AvailableMemory() >= Room + Spare)
        return Shared;
    // Under $TMPDIR (or /tmp) on POSIX, %TEMP% on Windows.
    return Utf8Path(stdfs::temp_directory_path());
}

TTempDir::TTempDir() : TTempDir(Utf8Path(stdfs::temp_directory_path()))
{
}

TTempDir::TTempDir(const std::string& Base)
{
    std::random_device Seed;
    for (;;) {
        const stdfs::path Candidate = NativePath(Base) / ("parvane-test-" + std::to_string(Seed()));
        // create_directory returns false when the name is already taken, and then another number
        // is tried. Other failures throw, which ends the loop. FPath is thus set just to a
        // directory made here, which matters because the destructor deletes it with its contents.
        // Base itself must already exist.
        if (stdfs::create_directory(Candidate)) {
            FPath = Utf8Path(Candidate);
            break;
        }
    }
}

TTempDir::~TTempDir()
{
    // The overload with an error code keeps a failed removal from throwing, since an exception
    // leaving a destructor would end the test program.
    std::error_code Ignored;
    stdfs::remove_all(NativePath(FPath), Ignored);
}

std::string TTempDir::operator/(const std::string& Name) const
{
    return FPath + fs::PathDelim + Name;
}

std::string PatternBytes(std::int64_t Size, unsigned Seed)
{
    std::string Bytes(static_cast<std::size_t>(Size), '\0');
    // The state wraps modulo 2^32, so a given seed yields the same bytes on every platform. The
    // top byte is taken because the low bits of such a generator repeat after few steps. With Seed
    // 0 the state starts at 1, becomes 1015568748, and the first byte is 60.
    std::uint32_t State = Seed * 2654435761u + 1;
    for (char& Byte : Bytes) {
        State = State * 1664525u + 1013904223u;
        Byte = static_cast<char>(State >> 24);
    }
    return Bytes;
}

void WriteFile(const std::string& Path, const std::string& Bytes)
{
    // Binary mode prevents newline translation on Windows, which would change the size. A failed
    // open needs no check of its own: the stream stays failed and the flush below reports it.
    std::ofstream Out(NativePath(Path), std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!Out.flush())
        throw std::runtime_error("cannot write " + Path);
}

std::string ReadFile(const std::string& Path)
{
    std::ifstream In(NativePath(Path), std::ios::binary);
    if (!In)
        throw std::runtime_error("cannot read " + Path);
    std::ostringstream Bytes;
    // For an empty file this inserts nothing and sets the fail bit on Bytes, which does no harm:
    // str() still gives the empty string.
    Bytes << In.rdbuf();
    return std::move(Bytes).str();
}

void MakeSparseFile(const std::string& Path, std::int64_t Size)
{
    // resize_file needs an existing file. The bytes it adds read as zeros.
    WriteFile(Path, "");
    stdfs::resize_file(NativePath(Path), static_cast<std::uintmax_t>(Size));
}

void WriteAt(const std::string& Path, std::int64_t Offset, char Byte)
{
    // Opening with both in and out keeps the existing content and fails if there is no file. That
    // failure, like one in the write, surfaces at the flush.
    std::fstream File(NativePath(Path), std::ios::binary | std::ios::in | std::ios::out);
    File.seekp(Offset);
    File.put(Byte);
    if (!File.flush())
        throw std::runtime_error("cannot write at " + std::to_string(Offset) + " in " + Path);
}

char ReadAt(const std::string& Path, std::int64_t Offset)
{
    std::ifstream File(NativePath(Path), std::ios::binary);
    File.seekg(Offset);
    char Byte = 0;
    // Also fails when Offset is at or past the end, or when the file could not be opened.
    if (!File.get(Byte))
        throw std::runtime_error("cannot read at " + std::to_string(Offset) + " in " + Path);
    return Byte;
}

std::int64_t FileSize(const std::string& Path)
{
    return static_cast<std::int64_t>(stdfs::file_size(NativePath(Path)));
}

bool Exists(const std::string& Path)
{
    // symlink_status looks at the link itself, so a link whose target is gone still exists here.
    return stdfs::exists(stdfs::symlink_status(NativePath(Path)));
}

bool IsSymlink(const std::string& Path)
{
    return stdfs::is_symlink(stdfs::symlink_status(NativePath(Path)));
}

void MakeDirectory(const std::string& Path)
{
    // False means the directory was already there, which is treated as an error; other failures
    // throw from the call itself.
    if (!stdfs::create_directory(NativePath(Path)))
        throw std::runtime_error("cannot make directory " + Path);
}

void MakeHardLink(const std::string& Target, const std::string& Link)
{
    stdfs::create_hard_link(NativePath(Target), NativePath(Link));
}

void MakeSymlink(const std::string& Target, const std::string& Link)
{
    stdfs::create_symlink(NativePath(Target), NativePath(Link));
}

std::vector<std::string> ListDir(const std::string& Dir)
{
    std::vector<std::string> Names;
    for (const auto& Entry : stdfs::directory_iterator(NativePath(Dir)))
        Names.push_back(Utf8Path(Entry.path().filename()));
    // A directory iterator gives entries in no set order, so sorting is what lets tests compare
    // the result with a fixed list.
    std::sort(Names.begin(), Names.end());
    return Names;
}

testing::AssertionResult MessageIs(const std::string& Expected, const std::string& Actual)
{
    static const std::string Reason = "{reason}";
    if (Expected.size() >= Reason.size() &&
        Expected.compare(Expected.size() - Reason.size(), Reason.size(), Reason) == 0) {
        const std::string Head = Expected.substr(0, Expected.size() - Reason.size());
        // The min keeps substr from throwing when Actual is shorter than Head; Given is then empty
        // and the match fails. For "Cannot open. {reason}", Head is "Cannot open. " and Given is
        // what follows it in Actual.
        const std::string Given = Actual.substr(std::min(Head.size(), Actual.size()));
        if (Actual.compare(0, Head.size(), Head) == 0 && !Given.empty() &&
            Given.find_first_of("\r\n") == std::string::npos && Given != fs::InUseReason)
            return testing::AssertionSuccess();
    } else if (Actual == Expected) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the message is\n  " << Actual << "\nexpected\n  " << Expected;
}

// The old setting is read in the initializer, before the body changes it, so nested scopes restore
// correctly in reverse order.
TKernelCopyScope::TKernelCopyScope(bool Enabled) : FBefore(fs::KernelCopyEnabled())
{
    fs::SetKernelCopyEnabled(Enabled);
}

TKernelCopyScope::~TKernelCopyScope()
{
    fs::SetKernelCopyEnabled(FBefore);
}

std::string CopyPathName(bool KernelCopy)
{
    return KernelCopy ? "KernelCopy" : "ReadWrite";
}

std::string MessageOf(const std::function<void()>& Operation)
{
    try {
        Operation();
    } catch (const std::exception& Error) {
        return Error.what();
    }
    return "(returned normally)";
}

std::string Fill(std::string Text, const std::vector<std::pair<std::string, std::string>>& Values)
{
    // The search resumes behind the inserted value, so a value that contains its own key is not
    // expanded again: "{a}" with the value "x{a}" becomes "x{a}" and stops, where a search from
    // the start would loop forever. Pairs are applied in order, so a later key is also replaced
    // inside earlier values.
    for (const auto& [Key, Value] : Values)
        for (auto At = Text.find(Key); At != std::string::npos; At = Text.find(Key, At + Value.size()))
            Text.replace(At, Key.size(), Value);
    return Text;
}

void TEventLog::Attach(TFileSplitter& Splitter)
{
    // The handlers keep a pointer to this log, so it must stay alive and in place while the
    // splitter can still call them.
    Splitter.OnPiece = [this](TFileSplitter&, std::int32_t Number, std::int32_t Count,
                              const std::string& Name) {
        Events.push_back("piece " + std::to_string(Number) + "/" + std::to_string(Count) + " " + Name);
    };
    Splitter.OnProgress = [this](TFileSplitter& Sender, std::uint16_t Percent) {
        Events.push_back("progress " + std::to_string(Percent));
        Percents.push_back(Percent);
        // Percents is never cleared here, so a log reused for a second run does not cancel again
        // unless the caller empties it. The flag is read at call time and may be set after Attach.
        if (CancelOnFirstProgress && Percents.size() == 1)
            Sender.Cancelled = true;
    };
}

std::vector<std::string> SplitInto(const std::string& Input, const std::string& Dir,
                                   std::int64_t PieceSize, std::int32_t BufferSize)
{
    std::vector<std::string> Pieces;
    TFileSplitter Splitter;
    Splitter.FileName = Input;
    Splitter.PieceSize = PieceSize;
    Splitter.BufferSize = BufferSize;
    Splitter.SetOutputDir(Dir);
    Splitter.OnPiece = [&Pieces](TFileSplitter&, std::int32_t, std::int32_t, const std::string& Name) {
        Pieces.push_back(Name);
    };
    Splitter.Split();
    return Pieces;
}

#ifndef _WIN32
namespace {

[[noreturn]] void SystemFailure(const std::string& What)
{
    throw std::system_error(errno, std::generic_category(), What);
}

} // namespace

std::string RunInChild(const std::function<std::string()>& Body)
{
    int Pipe[2];
    if (::pipe(Pipe) != 0)
        SystemFailure("pipe");
    const pid_t Child = ::fork();
    if (Child < 0)
        SystemFailure("fork");
    // The child must not return into the copied test runner, so standard exceptions become text
    // and it leaves through _exit, which runs no destructors or exit handlers and does not flush
    // inherited stdio buffers a second time.
    if (Child == 0) {
        ::close(Pipe[0]);
        std::string Report;
        try {
            Report = Body();
        } catch (const std::exception& Error) {
            Report = std::string("unexpected exception: ") + Error.what();
        }
        const char* Next = Report.data();
        std::size_t Left = Report.size();
        while (Left > 0) {
            // A write may take just part of the text, so the loop moves on by what was taken.
            const ssize_t Put = ::write(Pipe[1], Next, Left);
            if (Put <= 0)
                break;
            Next += Put;
            Left -= static_cast<std::size_t>(Put);
        }
        ::_exit(0);
    }
    ::close(Pipe[1]);
    std::string Report;
    char Chunk[4096];
    // Reading ends when no write end of the pipe is open any more, which is why the parent closed
    // its own copy first. A read interrupted by a signal is tried again.
    for (;;) {
        const ssize_t Got = ::read(Pipe[0], Chunk, sizeof Chunk);
        if (Got > 0)
            Report.append(Chunk, static_cast<std::size_t>(Got));
        else if (Got == 0 || errno != EINTR)
            break;
    }
    ::close(Pipe[0]);
    // The wait comes after the reading: a report larger than the pipe holds would otherwise block
    // the child in write while the parent waited for it to end.
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        Report += " [child ended abnormally, status " + std::to_string(Status) + "]";
    return Report;
}

#endif

} // namespace parvane::test
