// SPDX-License-Identifier: GPL-3.0-or-later
#include "SizeTables.h"

#include <cmath>
#include <limits>

std::array<std::int64_t, 10> PieceSizes = {
    1'457'664,     // 1.44 MB
    15'728'640,    // 15 MB
    52'428'800,    // 50 MB
    104'857'600,   // 100 MB
    681'984'000,   // 650 MB CD
    737'280'000,   // 700 MB CD
    1'073'741'824, // 1000 MB
    4'700'000'000, // 4.7 GB DVD
    8'500'000'000, // 8.5 GB DVD
    InitialCustomPieceSize,
};

const std::array<std::int32_t, 4> UnitMultipliers = {1, 1'024, 1'048'576, 1'073'741'824};

EZeroDivide::EZeroDivide() : EMathError("Floating point division by zero")
{
}

EInvalidOp::EInvalidOp() : EMathError("Invalid floating point operation")
{
}

namespace {

// Truncates toward zero, refusing what a signed 64-bit integer cannot hold.
std::int64_t TruncInt64(long double X)
{
    constexpr long double Limit = 9223372036854775808.0L; // 2^63
    if (std::isnan(X) || X >= Limit || X < -Limit)
        throw EInvalidOp();
    return static_cast<std::int64_t>(X);
}

} // namespace

std::int64_t CeilInt64(long double X)
{
    const std::int64_t Whole = TruncInt64(X);
    if (X - static_cast<long double>(Whole) > 0.0L) {
        // With a 64-bit mantissa 2^63 - 0.5 is a value, and its ceiling is out of range.
        if (Whole == std::numeric_limits<std::int64_t>::max())
            throw EInvalidOp();
        return Whole + 1;
    }
    return Whole;
}

std::int64_t FloorInt64(long double X)
{
    const std::int64_t Whole = TruncInt64(X);
    if (X - static_cast<long double>(Whole) < 0.0L)
        return Whole - 1;
    return Whole;
}

std::int64_t CeilDiv(std::int64_t FileSize, std::int64_t PieceSize)
{
    if (PieceSize == 0) {
        if (FileSize == 0)
            throw EInvalidOp();
        throw EZeroDivide();
    }
    // -2^63 / -1 has no 64-bit result.
    if (FileSize == std::numeric_limits<std::int64_t>::min() && PieceSize == -1)
        throw EInvalidOp();
    // Integer division is exact where a floating quotient of two 64-bit numbers is not.
    const std::int64_t Quotient = FileSize / PieceSize;
    const std::int64_t Remainder = FileSize % PieceSize;
    const bool Positive = (Remainder > 0) == (PieceSize > 0);
    return Remainder != 0 && Positive ? Quotient + 1 : Quotient;
}
