// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartUp.h"

#include <string_view>

#include <QFile>

#include "CommandLine.h"

namespace {

// Whether an argument before any "--" starts with Dashes and has more after them.
bool HasOptionOf(int argc, char* argv[], std::string_view Dashes)
{
    for (int I = 1; I < argc; ++I) {
        const std::string_view Argument = argv[I];
        if (Argument == "--")
            return false;
        if (Argument.size() > Dashes.size() && Argument.starts_with(Dashes))
            return true;
    }
    return false;
}

} // namespace

bool IsCommand(int argc, char* argv[])
{
    return (argc > 1 && IsCommandName(argv[1])) || HasOptionOf(argc, argv, "--");
}

bool HasOption(int argc, char* argv[])
{
    return HasOptionOf(argc, argv, "-");
}

QStringList WindowFiles(int argc, char* argv[])
{
    QStringList Files;
    bool OptionsEnded = false;
    for (int I = 1; I < argc; ++I) {
        if (!OptionsEnded && std::string_view(argv[I]) == "--")
            OptionsEnded = true;
        else
            Files << QFile::decodeName(argv[I]);
    }
    return Files;
}
