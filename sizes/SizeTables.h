// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>

// The piece sizes offered on the Split page, indexed like its size list. Entry 9 is the
// custom size: it starts at 10 MB and holds the last custom size the page computed.
extern std::array<std::int64_t, 10> PieceSizes;

// Byte factors of the custom-size unit list: Bytes, KB, MB, GB.
extern const std::array<std::int32_t, 4> UnitMultipliers;

inline constexpr std::int64_t InitialCustomPieceSize = 10'485'760;

// Arithmetic failures carry the toolkit's traditional texts, which the window shows as they are.
class EMathError : public std::runtime_error
{
    using std::runtime_error::runtime_error;
};

class EZeroDivide : public EMathError
{
public:
    EZeroDivide();
};

class EInvalidOp : public EMathError
{
public:
    EInvalidOp();
};

// Integer part of X plus 1 when X has a positive fraction; EInvalidOp outside the 64-bit range.
std::int64_t CeilInt64(long double X);
// Integer part of X minus 1 when X has a negative fraction; EInvalidOp outside the 64-bit range.
std::int64_t FloorInt64(long double X);
// Number of pieces a file of FileSize bytes is cut into, exact over the whole 64-bit range.
// A PieceSize of zero raises EZeroDivide, or EInvalidOp when FileSize is zero too.
std::int64_t CeilDiv(std::int64_t FileSize, std::int64_t PieceSize);
