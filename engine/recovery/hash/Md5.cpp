// SPDX-License-Identifier: GPL-3.0-or-later
// The MD5 of several buffers: which kernel runs, and the lanes it is fed. A lane takes the next
// buffer as soon as it has hashed its own, so that buffers of unequal lengths keep the lanes
// busy; each buffer's last bytes and RFC 1321's padding go through a small block of their own.
#include "Md5.h"
#include "Md5Kernels.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <nettle/md5.h>

namespace parvane::hash {

namespace {

void Md5Scalar(const TMd5Input* Inputs, std::size_t Count, TDigest* Digests)
{
    for (std::size_t I = 0; I < Count; ++I) {
        md5_ctx Context;
        md5_init(&Context);
        md5_update(&Context, Inputs[I].Bytes, static_cast<const std::uint8_t*>(Inputs[I].Data));
        md5_digest(&Context, Digests[I].size(), Digests[I].data());
    }
}

// A stream's whole blocks, for a lane: State is the stream's own, written back at the end.
struct TBlockRun
{
    std::uint32_t* State = nullptr;
    const unsigned char* Data = nullptr;
    std::size_t Blocks = 0;
};

#ifdef PARVANE_X86_HASH_KERNELS
using TBlocksCode = void (*)(std::uint32_t*, const unsigned char* const*, std::size_t);

// Runs of whole blocks through the lanes side by side, each run from its own state, which it
// is written back to: nothing is padded or finished. An idle lane hashes some busy lane's blocks
// again, and its values are dropped. Every run has at least one block.
template <std::size_t Lanes> void RunLanes(TBlocksCode Code, const TBlockRun* Runs, std::size_t Count)
{
    alignas(64) std::uint32_t State[4 * Lanes];
    struct
    {
        std::size_t Run = 0;
        const unsigned char* At = nullptr;
        std::size_t Left = 0;
        bool Busy = false;
    } Lane[Lanes];
    std::size_t Next = 0;
    const auto Fill = [&](std::size_t L) {
        Lane[L].Busy = Next < Count;
        if (!Lane[L].Busy)
            return;
        Lane[L].Run = Next++;
        Lane[L].At = Runs[Lane[L].Run].Data;
        Lane[L].Left = Runs[Lane[L].Run].Blocks;
        for (std::size_t W = 0; W < 4; ++W)
            State[W * Lanes + L] = Runs[Lane[L].Run].State[W];
    };
    for (std::size_t L = 0; L < Lanes; ++L)
        Fill(L);
    const unsigned char* Blocks[Lanes];
    for (;;) {
        std::size_t Step = 0;
        const unsigned char* Any = nullptr;
        for (const auto& It : Lane)
            if (It.Busy) {
                Step = Step == 0 ? It.Left : std::min(Step, It.Left);
                Any = It.At;
            }
        if (!Any)
            return;
        for (std::size_t L = 0; L < Lanes; ++L)
            Blocks[L] = Lane[L].Busy ? Lane[L].At : Any;
        Code(State, Blocks, Step);
        for (std::size_t L = 0; L < Lanes; ++L) {
            auto& It = Lane[L];
            if (!It.Busy)
                continue;
            It.At += 64 * Step;
            It.Left -= Step;
            if (It.Left > 0)
                continue;
            for (std::size_t W = 0; W < 4; ++W)
                Runs[It.Run].State[W] = State[W * Lanes + L];
            Fill(L);
        }
    }
}

// Whole messages through the lanes: their whole blocks as runs, then their padded last blocks.
template <std::size_t Lanes>
void Md5Vector(TBlocksCode Code, const TMd5Input* Inputs, std::size_t Count, TDigest* Digests)
{
    std::vector<std::array<std::uint32_t, 4>> States(Count);
    std::vector<std::array<unsigned char, 128>> Tails(Count);
    std::vector<TBlockRun> Runs;
    Runs.reserve(Count);
    for (std::size_t I = 0; I < Count; ++I) {
        std::copy(std::begin(Md5Start), std::end(Md5Start), States[I].begin());
        if (Inputs[I].Bytes >= 64)
            Runs.push_back({States[I].data(), static_cast<const unsigned char*>(Inputs[I].Data),
                            Inputs[I].Bytes / 64});
    }
    RunLanes<Lanes>(Code, Runs.data(), Runs.size());
    Runs.clear();
    for (std::size_t I = 0; I < Count; ++I) {
        const std::size_t Bytes = Inputs[I].Bytes;
        const std::size_t Rest = Bytes % 64;
        unsigned char* const Tail = Tails[I].data();
        std::fill(Tails[I].begin(), Tails[I].end(), static_cast<unsigned char>(0));
        if (Rest > 0)
            std::memcpy(Tail, static_cast<const unsigned char*>(Inputs[I].Data) + (Bytes - Rest), Rest);
        Tail[Rest] = 0x80;
        const std::size_t TailBlocks = Rest + 9 > 64 ? 2 : 1;
        const std::uint64_t Bits = static_cast<std::uint64_t>(Bytes) * 8;
        for (std::size_t B = 0; B < 8; ++B)
            Tail[64 * TailBlocks - 8 + B] = static_cast<unsigned char>(Bits >> (8 * B));
        Runs.push_back({States[I].data(), Tail, TailBlocks});
    }
    RunLanes<Lanes>(Code, Runs.data(), Runs.size());
    for (std::size_t I = 0; I < Count; ++I)
        for (std::size_t W = 0; W < 4; ++W)
            for (std::size_t B = 0; B < 4; ++B)
                Digests[I][4 * W + B] = static_cast<std::uint8_t>(States[I][W] >> (8 * B));
}

bool HasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

bool HasAvx512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0;
}

bool HasAvx512Vl()
{
    __builtin_cpu_init();
    return HasAvx2() && HasAvx512() && __builtin_cpu_supports("avx512vl") != 0;
}
#endif

TMd5Kernel Fastest()
{
#ifdef PARVANE_X86_HASH_KERNELS
    if (HasAvx512())
        return TMd5Kernel::Avx512;
    if (HasAvx2())
        return TMd5Kernel::Avx2;
#endif
    return TMd5Kernel::Scalar;
}

} // namespace

std::vector<TMd5Kernel> AvailableMd5Kernels()
{
    std::vector<TMd5Kernel> Kernels{TMd5Kernel::Scalar};
#ifdef PARVANE_X86_HASH_KERNELS
    if (HasAvx2())
        Kernels.push_back(TMd5Kernel::Avx2);
    if (HasAvx512())
        Kernels.push_back(TMd5Kernel::Avx512);
    if (HasAvx512Vl())
        Kernels.push_back(TMd5Kernel::Avx512Vl);
#endif
    return Kernels;
}

TMd5Kernel CurrentMd5Kernel()
{
    static const TMd5Kernel Kernel = Fastest();
    return Kernel;
}

const char* Md5KernelName(TMd5Kernel Kernel)
{
    switch (Kernel) {
    case TMd5Kernel::Scalar:
        return "scalar";
    case TMd5Kernel::Avx2:
        return "avx2";
    case TMd5Kernel::Avx512:
        return "avx512";
    case TMd5Kernel::Avx512Vl:
        return "avx512vl";
    }
    return "?";
}

void Md5Many(TMd5Kernel Kernel, const TMd5Input* Inputs, std::size_t Count, TDigest* Digests)
{
#ifdef PARVANE_X86_HASH_KERNELS
    // A single buffer goes faster through the scalar code than through one lane of many.
    if (Count > 1 && Kernel == TMd5Kernel::Avx512 && HasAvx512())
        return Md5Vector<Avx512Lanes>(Md5BlocksAvx512, Inputs, Count, Digests);
    if (Count > 1 && Kernel == TMd5Kernel::Avx512Vl && HasAvx512Vl())
        return Md5Vector<Avx512VlLanes>(Md5BlocksAvx512Vl, Inputs, Count, Digests);
    if (Count > 1 && Kernel == TMd5Kernel::Avx2 && HasAvx2())
        return Md5Vector<Avx2Lanes>(Md5BlocksAvx2, Inputs, Count, Digests);
#endif
    if (Kernel != TMd5Kernel::Scalar && Count > 1)
        throw std::invalid_argument("This processor cannot run that kernel.");
    Md5Scalar(Inputs, Count, Digests);
}

void Md5Many(const TMd5Input* Inputs, std::size_t Count, TDigest* Digests)
{
    TMd5Kernel Kernel = CurrentMd5Kernel();
#ifdef PARVANE_X86_HASH_KERNELS
    // As in Md5Add: eight lanes are the faster where there are no more buffers.
    if (Kernel == TMd5Kernel::Avx512 && Count <= Avx512VlLanes && HasAvx512Vl())
        Kernel = TMd5Kernel::Avx512Vl;
#endif
    Md5Many(Kernel, Inputs, Count, Digests);
}

void Md5Add(TMd5Kernel Kernel, TMd5Stream* const* Streams, const TMd5Input* Inputs, std::size_t Count)
{
    // Each stream's waiting bytes are made a block first; then the whole blocks of every input
    // go through the lanes side by side, and what is left of each waits in its tail.
    std::vector<TBlockRun> Runs;
    Runs.reserve(Count);
    for (std::size_t I = 0; I < Count; ++I) {
        TMd5Stream& Stream = *Streams[I];
        const auto* Data = static_cast<const unsigned char*>(Inputs[I].Data);
        std::size_t Bytes = Inputs[I].Bytes;
        const auto Held = static_cast<std::size_t>(Stream.Bytes % 64);
        Stream.Bytes += Bytes;
        if (Held > 0) {
            const std::size_t Take = std::min(64 - Held, Bytes);
            std::memcpy(Stream.Tail + Held, Data, Take);
            Data += Take;
            Bytes -= Take;
            if (Held + Take < 64)
                continue;
            nettle_md5_compress(Stream.State, Stream.Tail);
        }
        if (Bytes / 64 > 0)
            Runs.push_back({Stream.State, Data, Bytes / 64});
        if (Bytes % 64 > 0)
            std::memcpy(Stream.Tail, Data + Bytes / 64 * 64, Bytes % 64);
    }
#ifdef PARVANE_X86_HASH_KERNELS
    if (Runs.size() > 1 && Kernel == TMd5Kernel::Avx512 && HasAvx512())
        return RunLanes<Avx512Lanes>(Md5BlocksAvx512, Runs.data(), Runs.size());
    if (Runs.size() > 1 && Kernel == TMd5Kernel::Avx512Vl && HasAvx512Vl())
        return RunLanes<Avx512VlLanes>(Md5BlocksAvx512Vl, Runs.data(), Runs.size());
    if (Runs.size() > 1 && Kernel == TMd5Kernel::Avx2 && HasAvx2())
        return RunLanes<Avx2Lanes>(Md5BlocksAvx2, Runs.data(), Runs.size());
#endif
    if (Kernel != TMd5Kernel::Scalar && Runs.size() > 1)
        throw std::invalid_argument("This processor cannot run that kernel.");
    for (const TBlockRun& Run : Runs)
        for (std::size_t Block = 0; Block < Run.Blocks; ++Block)
            nettle_md5_compress(Run.State, Run.Data + 64 * Block);
}

void Md5Add(TMd5Stream* const* Streams, const TMd5Input* Inputs, std::size_t Count)
{
    // Eight lanes take a step in less time than sixteen: where the streams fill no more than
    // eight, they go the faster way, AVX-512's instructions on 256 bits where it has them.
    TMd5Kernel Kernel = CurrentMd5Kernel();
#ifdef PARVANE_X86_HASH_KERNELS
    if (Kernel == TMd5Kernel::Avx512 && Count <= Avx512VlLanes)
        Kernel = HasAvx512Vl() ? TMd5Kernel::Avx512Vl : HasAvx2() ? TMd5Kernel::Avx2 : Kernel;
#endif
    Md5Add(Kernel, Streams, Inputs, Count);
}

void Md5Add(TMd5Stream& Stream, const void* Data, std::size_t Bytes)
{
    TMd5Stream* Streams[1] = {&Stream};
    const TMd5Input Input{Data, Bytes};
    Md5Add(TMd5Kernel::Scalar, Streams, &Input, 1);
}

TDigest Md5Finish(const TMd5Stream& Stream)
{
    std::uint32_t State[4];
    std::memcpy(State, Stream.State, sizeof State);
    unsigned char Last[128] = {};
    const auto Held = static_cast<std::size_t>(Stream.Bytes % 64);
    std::memcpy(Last, Stream.Tail, Held);
    Last[Held] = 0x80;
    const std::size_t Blocks = Held + 9 > 64 ? 2 : 1;
    const std::uint64_t Bits = Stream.Bytes * 8;
    for (std::size_t B = 0; B < 8; ++B)
        Last[64 * Blocks - 8 + B] = static_cast<unsigned char>(Bits >> (8 * B));
    for (std::size_t Block = 0; Block < Blocks; ++Block)
        nettle_md5_compress(State, Last + 64 * Block);
    TDigest Digest;
    for (std::size_t W = 0; W < 4; ++W)
        for (std::size_t B = 0; B < 4; ++B)
            Digest[4 * W + B] = static_cast<std::uint8_t>(State[W] >> (8 * B));
    return Digest;
}

std::vector<TDigest> Md5Many(const std::vector<TMd5Input>& Inputs)
{
    std::vector<TDigest> Digests(Inputs.size());
    Md5Many(Inputs.data(), Inputs.size(), Digests.data());
    return Digests;
}

} // namespace parvane::hash
