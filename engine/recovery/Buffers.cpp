// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery data's aligned buffers and the two-part jobs its writer and repair run on the
// worker pool.
#include "RecoveryWriter.h"
#include "RecoveryCommon.h"
#include "SliceWriter.h"

#include <algorithm>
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
    auto* P = static_cast<unsigned char*>(std::aligned_alloc(gf16::RegionAlignment, Size));
    if (!P)
        throw std::bad_alloc();
    std::memset(P, 0, Size);
    FData.reset(P);
}

void TAlignedBuffer::TFree::operator()(unsigned char* P) const
{
    std::free(P);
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
