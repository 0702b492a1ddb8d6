// SPDX-License-Identifier: GPL-3.0-or-later
// Makes, on request, one finding of each kind the sanitizer builds must catch. Built without
// sanitizers none of them crashes: the program just ends normally.

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Volatile, so that the compiler can neither see through nor drop what the canary does.
char* volatile Block = nullptr;
volatile int Small = INT_MAX;
// Written by two threads at once without a lock.
int Shared = 0;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const char* Kind = argv[1];
    if (std::strcmp(Kind, "none") == 0)
        return 0;
    if (std::strcmp(Kind, "heap-overflow") == 0) {
        Block = static_cast<char*>(std::malloc(16));
        const int Past = Block[16];
        std::free(Block);
        return Past == 'x' ? 3 : 0;
    }
    if (std::strcmp(Kind, "use-after-free") == 0) {
        Block = static_cast<char*>(std::malloc(16));
        std::free(Block);
        return Block[0] == 'x' ? 3 : 0;
    }
    if (std::strcmp(Kind, "signed-overflow") == 0) {
        const int Sum = Small + 1;
        return Sum == 0 ? 3 : 0;
    }
    if (std::strcmp(Kind, "leak") == 0) {
        Block = static_cast<char*>(std::malloc(64));
        Block = nullptr;
        return 0;
    }
    if (std::strcmp(Kind, "data-race") == 0) {
        std::thread Other([] { ++Shared; });
        ++Shared;
        Other.join();
        return 0;
    }
    std::fprintf(stderr, "unknown kind %s\n", Kind);
    return 2;
}
