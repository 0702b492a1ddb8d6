// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery data's aligned buffers and the two-part jobs its writer and repair run on the
// worker pool.
#include "RecoveryWriter.h"
#include "RecoveryCommon.h"
#include "SliceWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <utility>

#include "FileError.h"
#include "Galois16.h"
#include "Hasher.h"
#include "Messages.h"
#include "PieceSet.h"
#include "SizeTables.h"

namespace parvane {

namespace gf = gf16;
using par2::TId;

// ---------------------------------------------------------------------------------------------
// Buffers and threads

TAlignedBuffer::TAlignedBuffer(std::size_t Bytes)
{
    const std::size_t Size = static_cast<std::size_t>(
        RoundUp(static_cast<std::int64_t>(std::max<std::size_t>(Bytes, 1)), Alignment));
    // calloc, a line more than asked for, aligned here: the C library hands large buffers
    // straight from the system, which zeroed them, and does not clear them a second time.
    const std::size_t Line = gf16::RegionAlignment;
    auto* Raw = static_cast<unsigned char*>(std::calloc(Size + Line, 1));
    if (!Raw)
        throw std::bad_alloc();
    const std::size_t Offset = Line - reinterpret_cast<std::uintptr_t>(Raw) % Line;
    // The field's code reads a buffer before it writes it: a page first read is the system's
    // shared zero page, copied at the first write, and every processor the threads run on is
    // told to forget the old mapping. A zero written into each page first makes it the
    // buffer's own at once; the rest of the page is not touched.
    volatile unsigned char* Touch = Raw;
    for (std::size_t At = 0; At < Size + Line; At += 4096)
        Touch[At] = 0;
    FData = std::unique_ptr<unsigned char[], TFree>(Raw + Offset, TFree{Offset});
}

void TAlignedBuffer::TFree::operator()(unsigned char* P) const
{
    std::free(P - Offset);
}

void TTwoWorkers::Start(std::function<void(int Part)> Job)
{
    Wait();
    FPool.Start(2, [Job = std::move(Job)](unsigned Part) { Job(static_cast<int>(Part)); });
}

void TTwoWorkers::Wait()
{
    FPool.Wait();
}

std::size_t TTwoWorkers::Split(std::size_t Bytes, int Part)
{
    return PartBegin(Bytes, static_cast<unsigned>(std::max(Part, 0)), 2,
                     static_cast<std::size_t>(Alignment));
}

// ---------------------------------------------------------------------------------------------
// The plan and the status

} // namespace parvane
