// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the recovery data's plan, writer and repair share: its layout's constants and the small
// steps all three take. Private to the recovery data.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "Galois16.h"
#include "SizeTables.h"
#include "SliceWriter.h"

namespace parvane {

inline constexpr const char* Creator = "Created by Parvane";
inline constexpr std::int64_t Alignment = static_cast<std::int64_t>(gf16::RegionAlignment);
// Where the share holds no whole piece, a piece is cut into at least this many slices, so that
// bytes damaged here and there in several pieces can still be rebuilt; and into slices of at
// most MaxSlice bytes, so that the buffers stay moderate.
inline constexpr std::int64_t MinPieceSlices = 4;
inline constexpr std::int64_t MaxSlice = 64 << 20;
// Recovery slice exponents are 16-bit words; 0xFFFF is left out.
inline constexpr std::int64_t MaxRecoverySlices = 65535;

inline std::int64_t RoundUp(std::int64_t Value, std::int64_t Step)
{
    return (Value + Step - 1) / Step * Step;
}

inline std::int32_t SlicesOf(std::int64_t Length, std::int64_t SliceSize)
{
    return static_cast<std::int32_t>(CeilDiv(Length, SliceSize));
}

inline void WriteString(fs::File& Output, const std::string& Bytes)
{
    Output.Write(Bytes.data(), Bytes.size());
}

// Reads Count bytes of Input from Offset on into Buffer, as many reads as that takes; returns
// the bytes read, fewer only where the file ends.
std::size_t ReadFully(const fs::File& Input, void* Buffer, std::size_t Count, std::int64_t Offset);

// The bytes of a region the field's code takes at once: the source's chunk stays in the
// first-level cache while it goes into every destination.
inline constexpr std::size_t RegionChunk = 16 << 10;
// The split hands its bytes to the threads that add them to the recovery slices in blocks of
// a ring; each of those parts (a thread each; with the parts that hash, at most MaxParts) adds
// every Parts-th stripe of a slice.
inline constexpr std::size_t BlockBytes = 1 << 20;
inline constexpr std::uint64_t RingBlocks = 8;
inline constexpr std::size_t StripeBytes = 64 << 10;
// Where the recovery slices do not fit the memory budget whole, each holds a band of at least
// this many bytes at once (or the whole slice, where it is smaller), so that a pass over the
// input does not read a few bytes a time; and the passes after the split read it in chunks of
// PassChunk.
inline constexpr std::int64_t MinBand = 4 << 10;
inline constexpr std::size_t PassChunk = 4 << 20;
inline constexpr unsigned MaxParts = 16;

// Adds Factors[R] * Source's Bytes bytes to Dests[R]'s bytes from At on, for every R.
inline void MultiplyAddEach(std::vector<TAlignedBuffer>& Dests, std::size_t At,
                            const unsigned char* Source, std::size_t Bytes,
                            const std::vector<std::uint16_t>& Factors)
{
    for (std::size_t Done = 0; Done < Bytes; Done += RegionChunk) {
        const std::size_t Step = std::min(RegionChunk, Bytes - Done);
        for (std::size_t R = 0; R < Dests.size(); ++R)
            gf16::MultiplyAdd(Dests[R].Data() + At + Done, Source + Done, Factors[R], Step);
    }
}

// The budget Memory gives (0: DefaultRecoveryMemory()), and as the messages name it: "512 MB".
std::int64_t MemoryBudget(std::int64_t Memory);
std::string BudgetText(std::int64_t Budget);

// NAME (a path without ".par2") of the set SetFile names.
std::string SetNameFor(const std::string& SetFile);

} // namespace parvane
