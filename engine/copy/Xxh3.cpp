// SPDX-License-Identifier: GPL-3.0-or-later
#include "Xxh3.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The splitting engine is plain C++ and must not see Qt"
#endif

#include <algorithm>
#include <new>
#include <stdexcept>

#include "Xxh3Kernel.h"

namespace parvane {

namespace {

// Runs XXH3 through one of several compiled builds of its inner loop, chosen at run time. The list
// of usable kernels is worked out once and kept; the constructor accepts only a kernel on that
// list, takes its table of function pointers and has that table create the state. Resetting,
// feeding, reading and freeing then go through the same table, so a state is handled only by the
// kernel that made it.
const TXxh3Functions* FunctionsOf(TXxh3Kernel Kernel)
{
    switch (Kernel) {
    case TXxh3Kernel::Portable:
        return &Xxh3Portable;
#ifdef PARVANE_XXH3_DISPATCH
    case TXxh3Kernel::Sse2:
        return &Xxh3Sse2;
    case TXxh3Kernel::Avx2:
        return &Xxh3Avx2;
    case TXxh3Kernel::Avx512:
        return &Xxh3Avx512;
#else
    default:
        break;
#endif
    }
    return nullptr;
}

std::vector<TXxh3Kernel> FindKernels()
{
    // Portable goes in unconditionally, so the list is never empty and taking its last element is
    // always valid.
    std::vector<TXxh3Kernel> Kernels{TXxh3Kernel::Portable};
#ifdef PARVANE_XXH3_DISPATCH
    // The processor's answers include whether the system saves the wider registers.
    __builtin_cpu_init();
    // SSE2 is part of the x86-64 baseline, so it needs no question to the processor.
    Kernels.push_back(TXxh3Kernel::Sse2);
    if (__builtin_cpu_supports("avx2"))
        Kernels.push_back(TXxh3Kernel::Avx2);
    if (__builtin_cpu_supports("avx512f"))
        Kernels.push_back(TXxh3Kernel::Avx512);
#endif
    return Kernels;
}

} // namespace

std::vector<TXxh3Kernel> Xxh3Kernels()
{
    static const std::vector<TXxh3Kernel> Kernels = FindKernels();
    return Kernels;
}

TXxh3Kernel BestXxh3Kernel()
{
    // Relies on FindKernels adding kernels from slowest to fastest; a new one must be inserted at
    // its rank.
    static const TXxh3Kernel Best = Xxh3Kernels().back();
    return Best;
}

const char* Xxh3KernelName(TXxh3Kernel Kernel)
{
    switch (Kernel) {
    case TXxh3Kernel::Portable:
        return "portable";
    case TXxh3Kernel::Sse2:
        return "SSE2";
    case TXxh3Kernel::Avx2:
        return "AVX2";
    case TXxh3Kernel::Avx512:
        return "AVX-512";
    }
    return "?";
}

TXxh3::TXxh3(TXxh3Kernel Kernel) : FFunctions(nullptr), FState(nullptr)
{
    const std::vector<TXxh3Kernel> Kernels = Xxh3Kernels();
    // Checked before the table is fetched: FunctionsOf can return nullptr, or a table whose
    // instructions this processor lacks.
    if (std::find(Kernels.begin(), Kernels.end(), Kernel) == Kernels.end())
        throw std::invalid_argument("XXH3 kernel not available");
    FFunctions = FunctionsOf(Kernel);
    FState = FFunctions->Create();
    // A throw here skips the destructor, so Free is not called on the null state.
    if (FState == nullptr)
        throw std::bad_alloc();
    Reset();
}

TXxh3::~TXxh3()
{
    FFunctions->Free(FState);
}

void TXxh3::Reset()
{
    FFunctions->Reset(FState);
}

void TXxh3::Update(const void* Data, std::size_t Count)
{
    FFunctions->Update(FState, Data, Count);
}

std::array<unsigned char, 16> TXxh3::Digest() const
{
    std::array<unsigned char, 16> Digest;
    FFunctions->Digest(FState, Digest.data());
    return Digest;
}

} // namespace parvane
