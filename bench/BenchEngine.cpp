// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the engine from the command line so that bench/run.sh can time it beside the system's
// own tools. PARVANE_NO_KERNEL_COPY=1 makes it read and write instead of copying in the kernel.
// It prints the time of the operation alone, like the window's driver, to compare the two.
// --checksum makes a split write the set's checksum file, --verify makes a join check the pieces
// against it, as the window and the command line do.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "FileSplitter.h"
#include "Stopwatch.h"

namespace {

int Usage()
{
    std::fputs("usage: parvane_bench_engine split [--checksum] FILE DIR PIECESIZE\n"
               "       parvane_bench_engine join [--verify] OUTPUT FILE...\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> Args(argv + 1, argv + argc);
    try {
        TFileSplitter Splitter;
        if (Args.size() > 1 && (Args[1] == "--checksum" || Args[1] == "--verify")) {
            Splitter.WriteChecksums = Args[1] == "--checksum";
            Splitter.VerifyChecksums = Args[1] == "--verify";
            Args.erase(Args.begin() + 1);
        }
        if (Args.size() == 4 && Args[0] == "split") {
            Splitter.FileName = Args[1];
            Splitter.SetOutputDir(Args[2]);
            Splitter.PieceSize = std::stoll(Args[3]);
            const TStopwatch Stopwatch;
            Splitter.Split();
            Stopwatch.Report();
        } else if (Args.size() >= 2 && Args[0] == "join") {
            const std::vector<std::string> Files(Args.begin() + 2, Args.end());
            const TStopwatch Stopwatch;
            Splitter.Join(Args[1], Files);
            Stopwatch.Report();
        } else {
            return Usage();
        }
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "Error: %s\n", Error.what());
        return 1;
    }
    return 0;
}
