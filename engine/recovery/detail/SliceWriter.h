// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The recovery writer's insides (RecoveryWriter.h): the slices' buffers, the threads that add
// the split's bytes into them, and the PAR2 packets they end in. Private to the recovery data.

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "Md5.h"
#include "Par2Format.h"
#include "Recovery.h"
#include "WorkerPool.h"

namespace parvane {

// A buffer of whole 64-byte lines, aligned for the field's vector code.
class TAlignedBuffer
{
public:
    explicit TAlignedBuffer(std::size_t Bytes);
    unsigned char* Data() const { return FData.get(); }

private:
    struct TFree
    {
        std::size_t Offset; // from the allocation's start
        void operator()(unsigned char* P) const;
    };
    std::unique_ptr<unsigned char[], TFree> FData;
};

// Runs one job at a time in two parts (0 and 1) on the engine's worker pool.
class TTwoWorkers
{
public:
    // Waits for the job before, then starts Job's two parts.
    void Start(std::function<void(int Part)> Job);
    // Waits for the job started last; raises the first failure of its parts.
    void Wait();
    // Where part Part of a region of Bytes begins: halves on 64-byte lines.
    static std::size_t Split(std::size_t Bytes, int Part);

private:
    TWorkerPool FPool{std::min(2u, MachineThreads())};
};

// Accumulates the recovery slices of a split as its pieces are written, and writes the .par2
// files when the split is whole. The pieces are the set's files. The slices are held within a
// memory budget: whole where they fit, the input then read once; else the split adds up the
// first band of bytes of every slice, [0, band), and Write adds up each further band in a pass
// of its own over those bytes of the input, writing each band into the volumes as it is done.
class TSliceWriter
{
public:
    // Pieces: the pieces' file names (no folder) and lengths, in order, cut from Input at
    // multiples of PieceSize. Reads the first 16 KiB of each piece from Input now; Input stays
    // open until Write has returned. Memory: the budget (0: DefaultRecoveryMemory()). Raises
    // EFileError naming it when not even a narrow band of every slice fits.
    TSliceWriter(const TRecoveryPlan& Plan, const std::vector<std::string>& Names,
                 const std::vector<std::int64_t>& Lengths, std::int64_t PieceSize, const fs::File& Input,
                 std::int64_t Memory = 0);
    ~TSliceWriter();
    TSliceWriter(const TSliceWriter&) = delete;
    TSliceWriter& operator=(const TSliceWriter&) = delete;

    void BeginPiece(std::int32_t Index);
    // The piece's next bytes, from the program's buffer.
    void AddBytes(const void* Data, std::size_t Count);
    // The piece's next Count bytes, which the system moved from Input at Offset: read back.
    void AddRange(const fs::File& Input, std::int64_t Offset, std::int64_t Count);
    void EndPiece();
    // Writes NAME.par2 and its volumes (Name is the path without ".par2"), each whole or not
    // at all; Stop is asked between slices. Returns false when stopped. Kept hears the name of
    // a file kept as ".part" when writing fails.
    bool Write(const std::string& Name, const std::function<bool()>& Stop, std::string& Kept);

    // The bytes of each recovery slice held at once: the slice size where they all fit.
    std::size_t Band() const { return FBand; }

private:
    // A block of a slice, in the ring the split fills and the parts' threads take in order.
    struct TBlock
    {
        std::unique_ptr<TAlignedBuffer> Buffer;
        std::size_t Bytes = 0; // of the slice, from SliceAt on
        std::size_t SliceAt = 0;
        std::vector<std::uint16_t> Factors; // per recovery slice
        std::size_t Padding = 0;            // zeros after it when it ends its slice
        std::int32_t File = 0;
        std::int32_t Slice = 0; // of the file
        bool EndsSlice = false;
        bool EndsFile = false;
    };
    void Submit(bool EndsFile);
    // A thread's loop, a task of the pool: a hashing part's (below FHashers), or one
    // that takes the blocks in order. What it raises, the pool keeps for the split.
    void Run(int Part);
    // A hashing part's loop: the MD5s of a few files at a time, read from the input (see
    // RunHasher in Writer.cpp).
    void RunHasher(int Part);
    // Field part Part's share of the work on one block (0 <= Part < FFieldParts).
    void Take(int Part, const TBlock& Block);
    // The blocks every part has taken.
    std::uint64_t TakenByAll() const;
    // Waits until the threads have taken every block handed over; raises what they raised.
    void Drain();
    // Wakes the split when a thread has failed.
    void WakeOnFailure();
    unsigned char* FillPoint() const;
    std::size_t Room() const;
    // Writes the volumes a band at a time (see the class); all of them are written at once, and
    // take their names together when every band is in. A stop or a failure discards them all:
    // none is kept as ".part", none of its bytes being whole. False when stopped.
    bool WriteBands(const std::string& Name, const par2::TId& SetId, const std::string& Critical,
                    const std::function<bool()>& Stop);
    // Adds up the band of Bytes from From on of every recovery slice from the input, on Workers.
    bool AddBand(std::size_t From, std::size_t Bytes, const std::function<bool()>& Stop,
                 TWorkerPool& Workers);

    struct TFile
    {
        par2::TFileDescription Description;
        std::vector<par2::TSliceChecksum> Slices; // the threads', until drained
        std::int32_t FirstSlice = 0;              // its first slice's index in the set
    };
    TRecoveryPlan FPlan;
    std::size_t FSlice; // the slice size
    const fs::File& FInput;
    std::int64_t FPieceSize;
    std::size_t FBand; // of each recovery slice, held in FRecovery
    std::vector<TFile> FFiles;
    std::vector<par2::TId> FSortedIds;
    std::vector<TAlignedBuffer> FRecovery; // a band of each, from the band's start
    TAlignedBuffer FZeros;                 // the slices' padding
    // Filled by the split: the block Submitted % ring size, from SliceAt on, Filled bytes.
    std::vector<TBlock> FRing;
    std::size_t FFilled = 0;
    std::size_t FSliceAt = 0;
    std::int32_t FCurrent = -1;
    std::int32_t FSliceOfFile = 0;
    // Each part's CRC-32 of the slice it adds up (see Take), and the blocks it took, on lines
    // of their own.
    struct alignas(64) TPart
    {
        std::uint32_t Crc = 0;
        std::uint64_t Taken = 0; // under FMutex
    };
    std::vector<TPart> FParts;
    unsigned FHashers = 1;     // the first parts
    unsigned FFieldParts = 1;  // the parts after them
    std::int32_t FBegun = 0;   // the files the split has begun, under FMutex
    std::int32_t FToHash = 0;  // the next file a hashing part takes, under FMutex
    unsigned FHashing = 0;     // the hashing parts not yet done, under FMutex

    std::mutex FMutex;
    std::condition_variable FChanged; // blocks handed over, or the end: the parts wake
    std::condition_variable FFreed;   // a block taken by every part, or a failure: the split wakes
    std::uint64_t FSubmitted = 0;
    bool FQuit = false;
    // Without two threads (the system gave fewer) the split does two parts' work itself.
    bool FInline = false;
    // The parts' threads, one a processor; last, so that they end before everything they use
    // goes.
    TWorkerPool FPool;
};

} // namespace parvane
