// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's entry: the parsed command handed to its command, and every failure turned
// into its message and exit status.

#include "CommandLine.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include <QCoreApplication>
#include <QStringList>

#include "Arguments.h"
#include "CliText.h"
#include "Commands.h"
#include "HelpText.h"
#include "Interrupts.h"
#include "Messages.h"
#include "Operation.h"
#include "Output.h"

namespace cli {

namespace {

int Dispatch(const TArguments& Arguments)
{
    if (Arguments.Help) {
        Print(stdout, HelpText());
        return ExitSuccess;
    }
    if (Arguments.Version) {
        Print(stdout, "parvane (Parvane) " PARVANE_VERSION "\n");
        return ExitSuccess;
    }
    CatchInterrupts();
    switch (Arguments.Command) {
    case TCommand::Split:
        return SplitCommand(Arguments);
    case TCommand::Join:
        return JoinCommand(Arguments);
    case TCommand::Verify:
        return VerifyCommand(Arguments);
    case TCommand::Repair:
        return RepairCommand(Arguments);
    case TCommand::None:
        break;
    }
    // Only an option can bring us here, and a wrong one is refused while reading it.
    throw EUsageError(Tr(PARVANE_TEXT("CommandLine", "missing command")));
}

} // namespace

} // namespace cli

std::vector<std::string> ProgramArguments(int argc, char* argv[])
{
#ifdef _WIN32
    // argv holds the ANSI code page's text there; the wide command line holds every name.
    (void)argc;
    (void)argv;
    std::vector<std::string> Arguments;
    const QStringList All = QCoreApplication::arguments();
    for (qsizetype I = 1; I < All.size(); ++I)
        Arguments.push_back(All[I].toStdString());
    return Arguments;
#else
    return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
#endif
}

int RunCommand(const std::vector<std::string>& Arguments)
{
    using namespace cli;
    // What an operation that stopped kept is told after its message.
    const auto TellKept = [] {
        if (!GKeptPart.empty())
            Report(parvane::KeptPartMessage(GKeptPart));
    };
    try {
        const int Status = Dispatch(Parse(Arguments));
        CloseStandardOutput();
        return Status;
    } catch (const EUsageError& Error) {
        Report(Error);
        Print(stderr,
              Tr(PARVANE_TEXT("CommandLine", "Try 'parvane --help' for more information.")) + "\n");
        return ExitUsage;
    } catch (const TInterrupted&) {
        TellKept();
        return ExitInterrupted;
    } catch (const std::exception& Error) {
        Report(Error);
        TellKept();
        return ExitFailure;
    }
}
