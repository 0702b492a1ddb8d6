// SPDX-License-Identifier: GPL-3.0-or-later
#include "XxhsumCheck.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace parvane::test {

namespace {

// Runs xxhsum and other command-line tools for the tests and reports their exit status. RunTool
// does the work with a fork, a pipe and a wait; the other functions reach it through RunXxhsum.
// XxhsumUnavailable uses the same path to probe the tool before a test relies on it. On Windows
// nothing is started.
constexpr const char* Tool = "xxhsum";

// Keeps the slash, so "/a.xxh128" gives "/" and not an empty path; a bare name gives ".".
std::string FolderOf(const std::string& Path)
{
    const auto Slash = Path.rfind('/');
    return Slash == std::string::npos ? std::string(".") : Path.substr(0, Slash + 1);
}

std::string NameOf(const std::string& Path)
{
    const auto Slash = Path.rfind('/');
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

#ifndef _WIN32
// Whether this xxhsum checks a file whose name is written escaped: a scratch file named "a\b",
// listed by the digest xxhsum itself gives it.
bool ReadsEscapedNames()
{
    char Template[] = "/tmp/parvane-xxhsum-XXXXXX";
    if (::mkdtemp(Template) == nullptr)
        return false;
    const std::string Dir = std::string(Template) + "/";
    std::ofstream(Dir + "a\\b") << "x";
    std::ofstream(Dir + "plain") << "x";
    std::string Line;
    bool Reads = false;
    // Both scratch files hold the same "x", so the digest of "plain" also fits "a\b". It is the
    // first 32 characters of the line, and the size check guards the cut.
    if (RunXxhsum(Dir, {"-H2", "plain"}, &Line) == 0 && Line.size() > 32) {
        // The line on disk starts with a backslash and names the file a\\b. The unnamed stream
        // closes at the end of the statement, so the list is complete before xxhsum reads it.
        std::ofstream(Dir + "escaped.xxh128") << "\\" << Line.substr(0, 32) << "  a\\\\b\n";
        Reads = RunXxhsum(Dir, {"-c", "escaped.xxh128"}) == 0;
    }
    for (const char* Name : {"a\\b", "plain", "escaped.xxh128"})
        std::remove((Dir + Name).c_str());
    ::rmdir(Template);
    return Reads;
}
#endif

} // namespace

std::string XxhsumUnavailable(bool EscapedNames)
{
#ifdef _WIN32
    (void)EscapedNames;
    return "xxhsum is not run on Windows";
#else
    if (RunXxhsum(".", {"--version"}) != 0)
        return "xxhsum is not installed (Debian package xxhash)";
    if (EscapedNames && !ReadsEscapedNames())
        return "this xxhsum does not read names written escaped (a line starting with '\\')";
    return {};
#endif
}

int RunXxhsum(const std::string& Dir, const std::vector<std::string>& Arguments, std::string* Output)
{
    return RunTool(Tool, Dir, Arguments, Output);
}

// The parent reads all output before it waits; the other way round, a child that fills the pipe
// would block and neither would finish.
int RunTool(const std::string& Program, const std::string& Dir,
            const std::vector<std::string>& Arguments, std::string* Output)
{
#ifdef _WIN32
    (void)Program;
    (void)Dir;
    (void)Arguments;
    (void)Output;
    return -1;
#else
    int Pipe[2];
    if (::pipe(Pipe) != 0)
        return -1;
    const pid_t Child = ::fork();
    if (Child < 0)
        return -1;
    if (Child == 0) {
        const int Null = ::open("/dev/null", O_WRONLY);
        ::dup2(Pipe[1], 1);
        ::dup2(Null, 2);
        std::vector<char*> Argv{const_cast<char*>(Program.c_str())};
        for (const std::string& Argument : Arguments)
            Argv.push_back(const_cast<char*>(Argument.c_str()));
        Argv.push_back(nullptr);
        // The folder changes in the child only, so the test's own working directory stays. If this
        // or the start fails, _exit(127) ends the copy without running the parent's exit handlers
        // or flushing its buffers twice.
        if (::chdir(Dir.c_str()) == 0)
            ::execvp(Program.c_str(), Argv.data());
        ::_exit(127);
    }
    ::close(Pipe[1]);
    std::string Text;
    char Buffer[4096];
    // Ends when read gives 0, which needs every write end closed, hence the parent's close above.
    // A read broken off by a signal is tried again.
    for (ssize_t Got; (Got = ::read(Pipe[0], Buffer, sizeof Buffer)) != 0;)
        if (Got > 0)
            Text.append(Buffer, static_cast<std::size_t>(Got));
        else if (errno != EINTR)
            break;
    ::close(Pipe[0]);
    int Status = 0;
    while (::waitpid(Child, &Status, 0) < 0)
        if (errno != EINTR)
            return -1;
    // Set before the status is judged, so Output can hold text even when -1 is returned.
    if (Output)
        *Output = Text;
    // A child ended by a signal counts as not run, and so does a program that itself exits with
    // 127.
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) == 127)
        return -1;
    return WEXITSTATUS(Status);
#endif
}

// Runs in the file's own folder, because the names listed in it are looked up from the working
// directory.
bool XxhsumChecks(const std::string& ChecksumFile)
{
    return RunXxhsum(FolderOf(ChecksumFile), {"-c", NameOf(ChecksumFile)}) == 0;
}

} // namespace parvane::test
