// SPDX-License-Identifier: GPL-3.0-or-later
// Which region kernel MultiplyAdd runs: the fastest this processor has, chosen once at the
// start. The one place that knows every kernel.
#include "Galois16.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <stdexcept>

#include "Kernels.h"

namespace parvane::gf16 {

namespace {

using TKernelCode = void (*)(unsigned char*, const unsigned char*, std::uint16_t, std::size_t);

// One row per compiled-in kernel. A row's place in the table is its rank, so a new kernel must go
// in by speed, because Fastest compares nothing else.
struct TKernelEntry
{
    TRegionKernel Kernel;
    const char* Name;
    TKernelCode Code;
    // Whether this machine can run Code; asked before the kernel is selected, since Code itself
    // does not check.
    bool (*Runs)();
};

// From the slowest to the fastest.
const TKernelEntry Kernels[] = {
    {TRegionKernel::Tables, "tables", MultiplyAddTables, [] { return true; }},
    // gf-complete works on the machine's own words; PAR2's are little-endian.
    {TRegionKernel::GfComplete, "gf-complete", MultiplyAddGfComplete,
     [] { return std::endian::native == std::endian::little; }},
#ifdef PARVANE_X86_KERNELS
    {TRegionKernel::Avx2, "avx2", MultiplyAddAvx2,
     [] {
         __builtin_cpu_init();
         return __builtin_cpu_supports("avx2") != 0;
     }},
    {TRegionKernel::Avx512Gfni, "avx512-gfni", MultiplyAddAvx512Gfni,
     [] {
         __builtin_cpu_init();
         // The same three features the kernel's target attribute names; lacking one, the processor
         // would fault on an instruction.
         return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                __builtin_cpu_supports("gfni");
     }},
#endif
};

const TKernelEntry* EntryOf(TRegionKernel Kernel)
{
    for (const TKernelEntry& Entry : Kernels)
        if (Entry.Kernel == Kernel)
            return &Entry;
    return nullptr;
}

const TKernelEntry* Fastest()
{
    // The portable row runs everywhere, so Best is never null; each later row that runs replaces
    // it.
    const TKernelEntry* Best = &Kernels[0];
    for (const TKernelEntry& Entry : Kernels)
        if (Entry.Runs())
            Best = &Entry;
    return Best;
}

std::atomic<const TKernelEntry*>& Selected()
{
    // Initialised on the first call, once even if several threads arrive together, so the
    // processor is probed for a default a single time.
    static std::atomic<const TKernelEntry*> Current{Fastest()};
    return Current;
}

} // namespace

void MultiplyAdd(void* Dest, const void* Source, std::uint16_t Factor, std::size_t Bytes)
{
    // Adding zero times the source changes nothing under XOR, so Dest is left as it is.
    if (Factor == 0 || Bytes == 0)
        return;
    // Relaxed order is enough: the pointer leads only to the constant table, and no other data is
    // published with it.
    Selected()
        .load(std::memory_order_relaxed)
        ->Code(static_cast<unsigned char*>(Dest), static_cast<const unsigned char*>(Source), Factor,
               Bytes);
}

std::vector<TRegionKernel> AvailableKernels()
{
    std::vector<TRegionKernel> Available;
    for (const TKernelEntry& Entry : Kernels)
        if (Entry.Runs())
            Available.push_back(Entry.Kernel);
    return Available;
}

const char* KernelName(TRegionKernel Kernel)
{
    const TKernelEntry* Entry = EntryOf(Kernel);
    // A build without the x86 kernels has no row for Avx2 or Avx512Gfni, so these give "?".
    return Entry ? Entry->Name : "?";
}

TRegionKernel CurrentKernel()
{
    return Selected().load()->Kernel;
}

const char* ActiveKernel()
{
    return Selected().load()->Name;
}

void UseKernel(TRegionKernel Kernel)
{
    const TKernelEntry* Entry = EntryOf(Kernel);
    // Checked before the store, so a refused kernel leaves the current one in place.
    if (!Entry || !Entry->Runs())
        throw std::invalid_argument("This processor cannot run that kernel.");
    Selected().store(Entry);
}

} // namespace parvane::gf16
