#include "EngineTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileLayer.h"

namespace parvane::test {

namespace fs = parvane::fs;

namespace {

[[noreturn]] void SystemFailure(const std::string& What)
{
    throw std::system_error(errno, std::generic_category(), What);
}

} // namespace

TTempDir::TTempDir()
{
    const char* Base = std::getenv("TMPDIR");
    std::string Template = std::string(Base && *Base ? Base : "/tmp") + "/parvane-test-XXXXXX";
    if (!::mkdtemp(Template.data()))
        SystemFailure("mkdtemp " + Template);
    FPath = Template;
}

TTempDir::~TTempDir()
{
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
}

std::string PatternBytes(std::int64_t Size, unsigned Seed)
{
    std::string Bytes(static_cast<std::size_t>(Size), '\0');
    std::uint32_t State = Seed * 2654435761u + 1;
    for (char& Byte : Bytes) {
        State = State * 1664525u + 1013904223u;
        Byte = static_cast<char>(State >> 24);
    }
    return Bytes;
}

void WriteFile(const std::string& Path, const std::string& Bytes)
{
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!Out.flush())
        throw std::runtime_error("cannot write " + Path);
}

std::string ReadFile(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    if (!In)
        throw std::runtime_error("cannot read " + Path);
    std::ostringstream Bytes;
    Bytes << In.rdbuf();
    return std::move(Bytes).str();
}

void MakeSparseFile(const std::string& Path, std::int64_t Size)
{
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (Fd < 0)
        SystemFailure("open " + Path);
    const int Result = ::ftruncate(Fd, Size);
    ::close(Fd);
    if (Result != 0)
        SystemFailure("ftruncate " + Path);
}

void WriteAt(const std::string& Path, std::int64_t Offset, char Byte)
{
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_CLOEXEC);
    if (Fd < 0)
        SystemFailure("open " + Path);
    const ssize_t Put = ::pwrite(Fd, &Byte, 1, Offset);
    ::close(Fd);
    if (Put != 1)
        SystemFailure("pwrite " + Path);
}

char ReadAt(const std::string& Path, std::int64_t Offset)
{
    const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0)
        SystemFailure("open " + Path);
    char Byte = 0;
    const ssize_t Got = ::pread(Fd, &Byte, 1, Offset);
    ::close(Fd);
    if (Got != 1)
        SystemFailure("pread " + Path);
    return Byte;
}

std::int64_t FileSize(const std::string& Path)
{
    struct stat St {};
    if (::stat(Path.c_str(), &St) != 0)
        SystemFailure("stat " + Path);
    return St.st_size;
}

bool Exists(const std::string& Path)
{
    struct stat St {};
    return ::lstat(Path.c_str(), &St) == 0;
}

bool IsSymlink(const std::string& Path)
{
    struct stat St {};
    return ::lstat(Path.c_str(), &St) == 0 && S_ISLNK(St.st_mode);
}

std::vector<std::string> ListDir(const std::string& Dir)
{
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Dir))
        Names.push_back(Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
}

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

void TEventLog::Attach(TFileSplitter& Splitter)
{
    Splitter.OnPiece = [this](TFileSplitter&, std::int32_t Number, std::int32_t Count,
                              const std::string& Name) {
        Events.push_back("piece " + std::to_string(Number) + "/" + std::to_string(Count) + " " +
                         Name);
    };
    Splitter.OnProgress = [this](TFileSplitter& Sender, std::uint16_t Percent) {
        Events.push_back("progress " + std::to_string(Percent));
        Percents.push_back(Percent);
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
    Splitter.OnPiece = [&Pieces](TFileSplitter&, std::int32_t, std::int32_t,
                                 const std::string& Name) { Pieces.push_back(Name); };
    Splitter.Split();
    return Pieces;
}

std::string RunInChild(const std::function<std::string()>& Body)
{
    int Pipe[2];
    if (::pipe(Pipe) != 0)
        SystemFailure("pipe");
    const pid_t Child = ::fork();
    if (Child < 0)
        SystemFailure("fork");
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
    for (;;) {
        const ssize_t Got = ::read(Pipe[0], Chunk, sizeof Chunk);
        if (Got > 0)
            Report.append(Chunk, static_cast<std::size_t>(Got));
        else if (Got == 0 || errno != EINTR)
            break;
    }
    ::close(Pipe[0]);
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        Report += " [child ended abnormally, status " + std::to_string(Status) + "]";
    return Report;
}

} // namespace parvane::test
