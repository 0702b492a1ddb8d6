// SPDX-License-Identifier: GPL-3.0-or-later
#include "JoinScripts.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The splitting engine is plain C++ and must not see Qt"
#endif

#include <algorithm>
#include <memory>

#include "FileError.h"
#include "FileLayer.h"
#include "Messages.h"

namespace fs = parvane::fs;

namespace parvane {

namespace {

// POSIX shell: inside single quotes every byte stands for itself, a new line included; a
// single quote is closed, escaped and reopened.
std::string ShellQuoted(const std::string& Name)
{
    std::string Quoted = "'";
    for (const char C : Name) {
        if (C == '\'')
            Quoted += "'\\''";
        else
            Quoted += C;
    }
    return Quoted + "'";
}

// cmd.exe: inside double quotes & | < > ( ) ^ and spaces are plain characters, and '!' is one
// too while delayed expansion is off, which the script makes sure of. '%' is expanded before
// quotes count, in a command file everywhere; doubled, it stands for itself.
std::string CmdQuoted(const std::string& Name)
{
    std::string Quoted = "\"";
    for (const char C : Name) {
        if (C == '%')
            Quoted += "%%";
        else
            Quoted += C;
    }
    return Quoted + "\"";
}

// A name a command file cannot hold: a quote would end the quoting, a control character (a new
// line) the line, and '*' and '?' are wildcards to copy even when quoted. Windows allows none
// of them in a file name.
bool CmdCannotName(const std::string& Name)
{
    return std::any_of(Name.begin(), Name.end(), [](char C) {
        return C == '"' || C == '*' || C == '?' || static_cast<unsigned char>(C) < 0x20 || C == 0x7f;
    });
}

// The quoted names in lines of at most Budget characters each, in order.
std::vector<std::string> Chunks(const std::vector<std::string>& Quoted, std::size_t Budget,
                                const std::string& Separator)
{
    std::vector<std::string> Lines;
    std::string Line;
    for (const std::string& Name : Quoted) {
        if (!Line.empty() && Line.size() + Separator.size() + Name.size() > Budget) {
            Lines.push_back(Line);
            Line.clear();
        }
        if (!Line.empty())
            Line += Separator;
        Line += Name;
    }
    if (!Line.empty())
        Lines.push_back(Line);
    return Lines;
}

// Shell lines stay well below any system's limit on a command's arguments.
constexpr std::size_t ShellLineBudget = 16000;

void WriteWhole(const std::string& Path, const std::string& Text)
{
    fs::File Script = fs::File::Create(Path);
    Script.Write(Text.data(), Text.size());
    Script.Commit();
}

} // namespace

std::string ShellJoinScript(const std::string& Output, const std::vector<std::string>& Pieces,
                            const std::string& Sha256)
{
    std::vector<std::string> Quoted;
    for (const std::string& Piece : Pieces)
        Quoted.push_back(ShellQuoted(Piece));
    const std::vector<std::string> Lines = Chunks(Quoted, ShellLineBudget, " ");
    std::string S;
    S += "#!/bin/sh\n";
    S += "# Joins the pieces named below back into the file they were cut from, with the system's\n";
    S += "# own tools, and checks that the joined file is whole. Written by Parvane; Parvane is not\n";
    S += "# needed to run it: sh NAME.join.sh\n";
    S += "cd \"$(dirname \"$0\")\" || exit 1\n";
    S += "out=" + ShellQuoted(Output) + "\n";
    S += "sum=" + Sha256 + "\n";
    S += "if [ -e \"$out\" ] || [ -L \"$out\" ]; then\n";
    S += "    printf '%s already exists; it was left as it is. Move it away to join again.\\n' \"$out\" "
         ">&2\n";
    S += "    exit 1\n";
    S += "fi\n";
    // Every piece is looked for before anything is made.
    for (const std::string& Line : Lines) {
        S += "for piece in " + Line + "; do\n";
        S += "    if [ ! -f \"$piece\" ]; then\n";
        S += "        printf 'The piece %s is missing; nothing was joined.\\n' \"$piece\" >&2\n";
        S += "        exit 1\n";
        S += "    fi\n";
        S += "done\n";
    }
    // With -C the first redirection refuses a file that appeared meanwhile.
    S += "set -C\n";
    bool First = true;
    for (const std::string& Line : Lines) {
        S += "cat -- " + Line + (First ? " > \"$out\"" : " >> \"$out\"") + " || {\n";
        S += "    rm -f -- \"$out\"\n";
        S += "    printf 'Joining %s failed; nothing was kept of it.\\n' \"$out\" >&2\n";
        S += "    exit 1\n";
        S += "}\n";
        First = false;
    }
    S += "if command -v sha256sum >/dev/null 2>&1; then\n";
    S += "    got=$(sha256sum < \"$out\")\n";
    S += "elif command -v shasum >/dev/null 2>&1; then\n";
    S += "    got=$(shasum -a 256 < \"$out\")\n";
    S += "else\n";
    S += "    printf '%s was joined but not checked: neither sha256sum nor shasum is here.\\n' \"$out\" "
         ">&2\n";
    S += "    exit 2\n";
    S += "fi\n";
    S += "got=${got%%[!0-9a-fA-F]*}\n";
    S += "if [ \"$got\" = \"$sum\" ]; then\n";
    S += "    printf '%s is whole: its SHA-256 matches.\\n' \"$out\"\n";
    S += "    exit 0\n";
    S += "fi\n";
    S += "rm -f -- \"$out\"\n";
    S += "printf '%s is NOT whole: its SHA-256 does not match, so a piece is damaged. The joined file "
         "was removed.\\n' \"$out\" >&2\n";
    S += "exit 1\n";
    return S;
}

void RequireCmdQuotableNames(const std::string& Output, const std::vector<std::string>& Pieces)
{
    if (CmdCannotName(Output))
        throw EFileError(JoinScriptNameMessage(Output));
    for (const std::string& Piece : Pieces)
        if (CmdCannotName(Piece))
            throw EFileError(JoinScriptNameMessage(Piece));
}

std::string CmdJoinScript(const std::string& Output, const std::vector<std::string>& Pieces,
                          const std::string& Sha256)
{
    RequireCmdQuotableNames(Output, Pieces);
    const std::string Out = CmdQuoted(Output);
    std::vector<std::string> Quoted;
    for (const std::string& Piece : Pieces)
        Quoted.push_back(CmdQuoted(Piece));
    std::vector<std::string> L;
    L.push_back("@echo off");
    L.push_back("rem Joins the pieces named below back into the file they were cut from, with the");
    L.push_back("rem system's own tools, and checks that the joined file is whole. Written by Parvane;");
    L.push_back("rem Parvane is not needed to run it: double-click it, or run NAME.join.cmd.");
    // Off, '!' and '^' inside the quotes stand for themselves.
    L.push_back("setlocal DisableDelayedExpansion");
    L.push_back("cd /d \"%~dp0\" || goto stop");
    // The names are UTF-8; the code page is given back as the script ends.
    L.push_back("for /f \"tokens=2 delims=:.\" %%c in ('chcp') do set \"PARVANE_CP=%%c\"");
    L.push_back("chcp 65001 >nul");
    L.push_back("if exist " + Out + " (echo " + Out +
                " already exists; it was left as it is. Move it away to join again.& goto stop)");
    for (const std::string& Piece : Quoted)
        L.push_back("if not exist " + Piece + " (echo The piece " + Piece +
                    " is missing; nothing was joined.& goto stop)");
    // Each line appends its pieces to what the lines before made: copy without a destination
    // adds to the first file it names.
    const std::string FirstPrefix = "copy /y /b ";
    const std::string Suffix = " >nul || goto failed";
    const std::string AppendPrefix = "copy /y /b " + Out + " + ";
    const std::size_t Budget = CmdLineBudget -
                               std::max(FirstPrefix.size() + Out.size() + 1, AppendPrefix.size()) -
                               Suffix.size();
    bool First = true;
    for (const std::string& Line : Chunks(Quoted, Budget, " + ")) {
        if (First)
            L.push_back(FirstPrefix + Line + " " + Out + Suffix);
        else
            L.push_back(AppendPrefix + Line + Suffix);
        First = false;
    }
    // certutil's answer goes through a file: a name passed into "for /f" would be read again by
    // a second cmd.exe. Each of its lines is compared as %%h, which is never parsed as a
    // command, with the digest as Windows 10 writes it and as older systems space it.
    std::string Spaced;
    for (std::size_t At = 0; At < Sha256.size(); At += 2)
        Spaced += (At == 0 ? "" : " ") + Sha256.substr(At, 2);
    L.push_back("set \"PARVANE_SUMS=%TEMP%\\parvane-join-%RANDOM%%RANDOM%.txt\"");
    L.push_back("set \"PARVANE_WHOLE=\"");
    // ".\\" before the name, so that certutil never takes a name that starts with '-' for an option.
    L.push_back("certutil -hashfile " + CmdQuoted(".\\" + Output) + " SHA256 >\"%PARVANE_SUMS%\" 2>&1");
    L.push_back("for /f \"usebackq delims=\" %%h in (\"%PARVANE_SUMS%\") do if /i \"%%h\"==\"" + Sha256 +
                "\" set \"PARVANE_WHOLE=1\"");
    L.push_back("for /f \"usebackq delims=\" %%h in (\"%PARVANE_SUMS%\") do if /i \"%%h\"==\"" + Spaced +
                "\" set \"PARVANE_WHOLE=1\"");
    L.push_back("del \"%PARVANE_SUMS%\" >nul 2>&1");
    L.push_back("if defined PARVANE_WHOLE goto whole");
    L.push_back("del " + Out + " >nul 2>&1");
    L.push_back("echo " + Out +
                " is NOT whole: its SHA-256 does not match, so a piece is damaged. The joined file was "
                "removed.");
    L.push_back("goto stop");
    L.push_back(":failed");
    L.push_back("del " + Out + " >nul 2>&1");
    L.push_back("echo Joining " + Out + " failed; nothing was kept of it.");
    L.push_back("goto stop");
    L.push_back(":whole");
    L.push_back("echo " + Out + " is whole: its SHA-256 matches.");
    L.push_back("if defined PARVANE_CP chcp %PARVANE_CP% >nul");
    L.push_back("pause");
    L.push_back("exit /b 0");
    L.push_back(":stop");
    L.push_back("if defined PARVANE_CP chcp %PARVANE_CP% >nul");
    L.push_back("pause");
    L.push_back("exit /b 1");
    std::string Text;
    for (const std::string& Line : L)
        Text += Line + "\r\n";
    return Text;
}

void WriteJoinScripts(const std::string& Dir, const std::string& Output,
                      const std::vector<std::string>& Pieces, const std::string& Sha256)
{
    const std::string Cmd = CmdJoinScript(Output, Pieces, Sha256);
    WriteWhole(Dir + Output + CmdJoinScriptExtension, Cmd);
    WriteWhole(Dir + Output + ShellJoinScriptExtension, ShellJoinScript(Output, Pieces, Sha256));
}

} // namespace parvane
