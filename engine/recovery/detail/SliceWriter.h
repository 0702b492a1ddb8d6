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
#include "Xxh3.h"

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
// memory budget: whole where they fit, the input then read once beside the split; else the
// split adds up the first band of bytes of every slice, [0, band), and Write adds up each
// further band in a pass of its own over those bytes of the input, writing each band into the
// volumes as it is done. The parts' threads read the pieces' bytes from the input themselves,
// a few pieces at a time and never far ahead of the split: the bytes the split copies are not
// handed over.
class TSliceWriter
{
public:
    // Pieces: the pieces' file names (no folder) and lengths, in order, cut from Input at
    // multiples of PieceSize. Reads the first 16 KiB of each piece from Input now; Input stays
    // open until Write has returned. Memory: the budget (0: DefaultRecoveryMemory()). Raises
    // EFileError naming it when not even a narrow band of every slice fits.
    // With PieceDigests, the parts also take each piece's XXH128 digest as they read it.
    TSliceWriter(const TRecoveryPlan& Plan, const std::vector<std::string>& Names,
                 const std::vector<std::int64_t>& Lengths, std::int64_t PieceSize, const fs::File& Input,
                 std::int64_t Memory = 0, bool PieceDigests = false);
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

    // After Write: each piece's XXH128 digest in lowercase hex, with PieceDigests.
    std::vector<std::string> PieceDigests() const;

    // The bytes of each recovery slice held at once: the slice size where they all fit.
    std::size_t Band() const { return FBand; }

private:
    // A part's loop, a task of the pool (see Writer.cpp). What it raises, the pool keeps for
    // the split.
    void Run();
    // Raises what a part raised.
    void RaiseFailure();
    // Waits until the parts are done; raises what they raised.
    void Drain();
    // Wakes the split when a thread has failed.
    void WakeOnFailure();
    // Writes the volumes a band at a time (see the class); all of them are written at once, and
    // take their names together when every band is in. A stop or a failure discards them all:
    // none is kept as ".part", none of its bytes being whole. False when stopped.
    bool WriteBands(const std::string& Name, const par2::TId& SetId, const std::string& Critical,
                    const std::function<bool()>& Stop);
    // Adds up the band of Bytes from From on of every recovery slice from the input, on Workers.
    bool AddBand(std::size_t From, std::size_t Bytes, const std::function<bool()>& Stop,
                 TWorkerPool& Workers);

    // A piece a part is reading, hashing and adding up, and how far it has got.
    struct TOpenPiece
    {
        std::int32_t File = 0;
        std::int64_t At = 0; // the bytes read
        bool Short = false;  // the input ended before the piece; the split reports that
        std::uint32_t Crc = 0;
        hash::TMd5Stream Whole;
        hash::TMd5Stream Slice;
        std::shared_ptr<TXxh3> Digest; // the piece's XXH128, with PieceDigests
    };
    struct TFile
    {
        par2::TFileDescription Description;
        std::vector<par2::TSliceChecksum> Slices; // the threads', until drained
        std::int32_t FirstSlice = 0;              // its first slice's index in the set
        std::string Digest;                       // its XXH128, with PieceDigests
    };
    TRecoveryPlan FPlan;
    std::size_t FSlice; // the slice size
    const fs::File& FInput;
    // The input as the writer found it: its threads read it after the split's own last check.
    std::int64_t FInputLength;
    fs::TFileStamp FInputStamp;
    bool FPieceDigests;
    std::int64_t FPieceSize;
    std::size_t FBand; // of each recovery slice, held in FRecovery
    std::vector<TFile> FFiles;
    std::vector<par2::TId> FSortedIds;
    std::vector<TAlignedBuffer> FRecovery; // a band of each, from the band's start
    TAlignedBuffer FZeros;                 // the slices' padding
    // The recovery slices' bytes from a stripe on, each added to under its stripe's lock.
    std::vector<std::mutex> FStripes;

    std::mutex FMutex;
    std::condition_variable FChanged; // the split has begun a file, or ends: the parts wake
    std::condition_variable FDone;    // the parts are done, or one failed: the split wakes
    std::int32_t FBegun = 0;          // the files the split has begun
    std::int32_t FToHash = 0;         // the next file a part takes
    unsigned FRunning = 0;            // the parts not yet done
    // The pieces a part hands over to an idle one, the parts waiting for them, and the parts
    // that hold two pieces or more, which an idle part waits for while there are any.
    std::vector<TOpenPiece> FHandOff;
    unsigned FIdle = 0;
    unsigned FHolders = 0;
    bool FQuit = false;
    // Without a thread of its own (the system gave none) the split does the parts' work at its
    // end.
    bool FInline = false;
    // The parts' threads, one a processor; last, so that they end before everything they use
    // goes.
    TWorkerPool FPool;
};

} // namespace parvane
