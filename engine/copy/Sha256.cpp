// SPDX-License-Identifier: GPL-3.0-or-later
#include "Sha256.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The splitting engine is plain C++ and must not see Qt"
#endif

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "Sha256Kernel.h"

#ifdef PARVANE_SHA256_NI
#include <cpuid.h>
#endif

namespace parvane::detail {

namespace {

// Computes SHA-256 piecemeal: Update gathers input into 64-byte blocks, Compress folds whole
// blocks into the eight-word state with the kernel chosen at construction, and Digest pads a copy
// of the object and reads the words out highest byte first. Between calls FHeld stays below 64,
// because a full block is compressed at once, and FLength counts the bytes given since Reset.
// UpdateBoth takes two objects through the same data in one pass. The kernels are probed once per
// process, while an object's own state has no lock and needs one caller at a time.
constexpr std::uint32_t Rotr(std::uint32_t X, int N)
{
    // N must be 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit
    // value.
    return (X >> N) | (X << (32 - N));
}

void PortableCompress(std::uint32_t* State, const unsigned char* Block)
{
    std::uint32_t W[64];
    // Shifts build each word highest byte first, whatever the processor's byte order: 61 62 63 80
    // (hex) becomes 0x61626380.
    for (int T = 0; T < 16; ++T)
        W[T] = std::uint32_t{Block[4 * T]} << 24 | std::uint32_t{Block[4 * T + 1]} << 16 |
               std::uint32_t{Block[4 * T + 2]} << 8 | std::uint32_t{Block[4 * T + 3]};
    for (int T = 16; T < 64; ++T) {
        const std::uint32_t S0 = Rotr(W[T - 15], 7) ^ Rotr(W[T - 15], 18) ^ (W[T - 15] >> 3);
        const std::uint32_t S1 = Rotr(W[T - 2], 17) ^ Rotr(W[T - 2], 19) ^ (W[T - 2] >> 10);
        W[T] = W[T - 16] + S0 + W[T - 7] + S1;
    }
    std::uint32_t A = State[0], B = State[1], C = State[2], D = State[3];
    std::uint32_t E = State[4], F = State[5], G = State[6], H = State[7];
    for (int T = 0; T < 64; ++T) {
        const std::uint32_t T1 = H + (Rotr(E, 6) ^ Rotr(E, 11) ^ Rotr(E, 25)) + ((E & F) ^ (~E & G)) +
                                 Sha256RoundConstants[T] + W[T];
        const std::uint32_t T2 =
            (Rotr(A, 2) ^ Rotr(A, 13) ^ Rotr(A, 22)) + ((A & B) ^ (A & C) ^ (B & C));
        // The words move from the last to the first, so that each is read before it is
        // overwritten; T1 and T2 already hold what is needed of the old values.
        H = G;
        G = F;
        F = E;
        E = D + T1;
        D = C;
        C = B;
        B = A;
        A = T1 + T2;
    }
    // The rounds' result is added to the state the block began with, modulo 2^32, so the next
    // block continues from both.
    State[0] += A;
    State[1] += B;
    State[2] += C;
    State[3] += D;
    State[4] += E;
    State[5] += F;
    State[6] += G;
    State[7] += H;
}

std::vector<TSha256Kernel> FindKernels()
{
    std::vector<TSha256Kernel> Kernels{TSha256Kernel::Portable};
#ifdef PARVANE_SHA256_NI
    // SHA (leaf 7, EBX bit 29) with SSSE3 and SSE4.1 (leaf 1, ECX bits 9 and 19), which the
    // kernel's shuffles and blends need.
    unsigned Eax = 0, Ebx = 0, Ecx = 0, Edx = 0;
    // The leaf 1 answers are reduced to Vector first, because the leaf 7 query writes over the
    // same registers.
    const bool Vector = __get_cpuid(1, &Eax, &Ebx, &Ecx, &Edx) && (Ecx & (1u << 9)) != 0 &&
                        (Ecx & (1u << 19)) != 0;
    if (Vector && __get_cpuid_count(7, 0, &Eax, &Ebx, &Ecx, &Edx) && (Ebx & (1u << 29)) != 0)
        Kernels.push_back(TSha256Kernel::ShaNi);
#endif
    return Kernels;
}

} // namespace

std::vector<TSha256Kernel> Sha256Kernels()
{
    static const std::vector<TSha256Kernel> Kernels = FindKernels();
    return Kernels;
}

TSha256Kernel BestSha256Kernel()
{
    // Relies on FindKernels appending a faster kernel after the portable one; another order there
    // would change the default kernel.
    static const TSha256Kernel Best = Sha256Kernels().back();
    return Best;
}

const char* Sha256KernelName(TSha256Kernel Kernel)
{
    switch (Kernel) {
    case TSha256Kernel::Portable:
        return "Portable";
    case TSha256Kernel::ShaNi:
        return "ShaNi";
    }
    return "?";
}

TSha256::TSha256(TSha256Kernel Kernel) : FKernel(Kernel)
{
    const std::vector<TSha256Kernel> Kernels = Sha256Kernels();
    // Checked once here, so that Compress can choose by FKernel alone; SHA instructions on a
    // processor without them would end the program.
    if (std::find(Kernels.begin(), Kernels.end(), Kernel) == Kernels.end())
        throw std::invalid_argument("this processor cannot run that SHA-256 kernel");
    Reset();
}

void TSha256::Reset()
{
    FState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    FHeld = 0;
    FLength = 0;
}

void TSha256::Compress(const unsigned char* Data, std::size_t Blocks)
{
#ifdef PARVANE_SHA256_NI
    if (FKernel == TSha256Kernel::ShaNi) {
        Sha256NiCompress(FState.data(), Data, Blocks);
        return;
    }
#endif
    for (; Blocks > 0; --Blocks, Data += 64)
        PortableCompress(FState.data(), Data);
}

void TSha256::Update(const void* Data, std::size_t Count)
{
    const auto* Bytes = static_cast<const unsigned char*>(Data);
    FLength += Count;
    if (FHeld > 0) {
        const std::size_t Take = std::min(Count, FBlock.size() - FHeld);
        std::memcpy(FBlock.data() + FHeld, Bytes, Take);
        FHeld += Take;
        Bytes += Take;
        Count -= Take;
        // Still short of a block, so all the input is held. With 60 bytes held and 10 given, Take
        // is 4, the block is compressed below and 6 bytes end up held.
        if (FHeld < FBlock.size())
            return;
        Compress(FBlock.data(), 1);
        FHeld = 0;
    }
    const std::size_t Blocks = Count / FBlock.size();
    // Whole blocks are compressed straight from the caller's memory, without a copy through
    // FBlock; Blocks may be 0.
    Compress(Bytes, Blocks);
    Bytes += Blocks * FBlock.size();
    Count -= Blocks * FBlock.size();
    if (Count > 0)
        std::memcpy(FBlock.data(), Bytes, Count);
    FHeld = Count;
}

void TSha256::UpdateBoth(TSha256& First, TSha256& Second, const void* Data, std::size_t Count)
{
    if (First.FHeld != Second.FHeld || First.FKernel != Second.FKernel) {
        First.Update(Data, Count);
        Second.Update(Data, Count);
        return;
    }
    // Both complete their held block from the same bytes, then take the whole blocks together.
    const auto* Bytes = static_cast<const unsigned char*>(Data);
    // With 60 bytes held by both and 200 given, Lead is 4; the 196 left make 3 shared blocks (192
    // bytes), and the last 4 go through Update.
    const std::size_t Lead = First.FHeld > 0 ? std::min(Count, First.FBlock.size() - First.FHeld) : 0;
    First.Update(Bytes, Lead);
    Second.Update(Bytes, Lead);
    Bytes += Lead;
    Count -= Lead;
    // A Lead too short to fill the held block used up all the input, so there are no blocks to
    // take.
    const std::size_t Blocks = First.FHeld == 0 ? Count / First.FBlock.size() : 0;
    if (Blocks > 0) {
        const std::size_t Whole = Blocks * First.FBlock.size();
#ifdef PARVANE_SHA256_NI
        if (First.FKernel == TSha256Kernel::ShaNi)
            Sha256NiCompressTwo(First.FState.data(), Second.FState.data(), Bytes, Blocks);
        else
#endif
        {
            First.Compress(Bytes, Blocks);
            Second.Compress(Bytes, Blocks);
        }
        // The compressions leave FLength alone, so the shared blocks are counted here; a miss
        // would put a wrong length into the padding.
        First.FLength += Whole;
        Second.FLength += Whole;
        Bytes += Whole;
        Count -= Whole;
    }
    First.Update(Bytes, Count);
    Second.Update(Bytes, Count);
}

std::array<unsigned char, 32> TSha256::Digest() const
{
    // The padding: a one bit, zeros up to 56 bytes of the last block, the length in bits.
    TSha256 Last = *this;
    const std::uint64_t Bits = FLength * 8;
    const unsigned char One = 0x80;
    Last.Update(&One, 1);
    const unsigned char Zero = 0;
    // Three bytes of input stand at 4 after the one bit and take 52 zeros. From 60 held, the one
    // bit and 3 zeros complete a block, and 56 more zeros fill the next. The 8 length bytes then
    // end a block exactly, so nothing stays held.
    while (Last.FHeld != 56)
        Last.Update(&Zero, 1);
    unsigned char Length[8];
    for (int I = 0; I < 8; ++I)
        Length[I] = static_cast<unsigned char>(Bits >> (56 - 8 * I));
    Last.Update(Length, sizeof Length);
    std::array<unsigned char, 32> Digest;
    for (std::size_t I = 0; I < Last.FState.size(); ++I)
        for (int Byte = 0; Byte < 4; ++Byte)
            Digest[4 * I + static_cast<std::size_t>(Byte)] =
                static_cast<unsigned char>(Last.FState[I] >> (24 - 8 * Byte));
    return Digest;
}

} // namespace parvane::detail
