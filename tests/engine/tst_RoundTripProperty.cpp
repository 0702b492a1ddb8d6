// SPDX-License-Identifier: GPL-3.0-or-later
// Round trips at scale: thousands of random files, most of them a few bytes either side of a
// piece boundary, split and joined again with random piece and buffer sizes on both copy paths.
// Every case comes from one seed, which a failure prints; the environment variables
// PARVANE_ROUND_TRIP_SEED and PARVANE_ROUND_TRIP_CASES choose another seed or number of cases.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "FileSplitter.h"

using namespace parvane::test;

namespace {

constexpr std::uint64_t DefaultSeed = 20'240'607;
constexpr std::int64_t DefaultCases = 3000;
constexpr std::int64_t LargestFile = 3 << 20;
// Buffers are never so small that one case takes more copy steps than this.
constexpr std::int64_t MostSteps = 2048;

// splitmix64: the same numbers from the same seed with every compiler and library.
class TRandom
{
public:
    explicit TRandom(std::uint64_t Seed) : FState(Seed) {}

    std::uint64_t Next()
    {
        std::uint64_t Z = (FState += 0x9E3779B97F4A7C15u);
        Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9u;
        Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBu;
        return Z ^ (Z >> 31);
    }

    // From Low to High, both included.
    std::int64_t Between(std::int64_t Low, std::int64_t High)
    {
        return Low + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(High - Low + 1));
    }

    // From Low to High, as likely to be near either end as anywhere on a logarithmic scale.
    std::int64_t Spread(std::int64_t Low, std::int64_t High)
    {
        int Top = 0;
        while ((std::int64_t{2} << Top) <= High)
            ++Top;
        const int Bits = static_cast<int>(Between(0, Top));
        const std::int64_t From = std::max(Low, std::int64_t{1} << Bits);
        const std::int64_t To = std::min(High, (std::int64_t{2} << Bits) - 1);
        return From <= To ? Between(From, To) : Between(Low, High);
    }

private:
    std::uint64_t FState;
};

struct TRoundTrip
{
    std::int64_t Size;
    std::int64_t PieceSize;
    std::int32_t SplitBuffer;
    std::int32_t JoinBuffer;
    bool SplitInKernel;
    bool JoinInKernel;
};

std::int32_t RandomBuffer(TRandom& Random, std::int64_t Size, std::int64_t PieceSize)
{
    const std::int64_t Smallest = std::max<std::int64_t>(1, Size / MostSteps);
    std::int64_t Buffer = Random.Spread(Smallest, 2 << 20);
    // Buffers that meet the piece size exactly, or miss it by one.
    if (Random.Between(0, 5) == 0)
        Buffer = std::max(Smallest, PieceSize + Random.Between(-1, 1));
    return static_cast<std::int32_t>(std::min<std::int64_t>(Buffer, 2 << 20));
}

TRoundTrip RandomCase(TRandom& Random)
{
    TRoundTrip Case{};
    std::int64_t Pieces = 0;
    const std::int64_t Kind = Random.Between(0, 199);
    if (Kind == 0) {
        // Enough pieces for four-digit names, now and then.
        Case.PieceSize = Random.Between(1, 64);
        Pieces = Random.Between(998, 1001);
    } else if (Kind < 40) {
        Case.PieceSize = Random.Spread(1, 16 << 10);
        Pieces = Random.Between(5, 40);
    } else if (Kind < 60) {
        // Files of a few MiB.
        Case.PieceSize = Random.Spread(1, 1 << 20);
        Pieces = Random.Between(1, 4);
    } else {
        Case.PieceSize = Random.Spread(1, 64 << 10);
        Pieces = Random.Between(1, 4);
    }
    Pieces = std::min(Pieces, LargestFile / Case.PieceSize);
    Case.Size =
        std::clamp<std::int64_t>(Pieces * Case.PieceSize + Random.Between(-2, 2), 0, LargestFile);
    Case.SplitBuffer = RandomBuffer(Random, Case.Size, Case.PieceSize);
    Case.JoinBuffer = RandomBuffer(Random, Case.Size, Case.PieceSize);
    Case.SplitInKernel = Random.Between(0, 1) == 1;
    Case.JoinInKernel = Random.Between(0, 1) == 1;
    return Case;
}

std::uint64_t FromEnvironment(const char* Name, std::uint64_t Default)
{
    const char* Text = std::getenv(Name);
    return Text && *Text ? std::strtoull(Text, nullptr, 10) : Default;
}

void WriteBytes(const std::string& Path, const char* Bytes, std::int64_t Size)
{
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(Bytes, static_cast<std::streamsize>(Size));
    if (!Out.flush())
        throw std::runtime_error("cannot write " + Path);
}

// The whole file into Bytes, whose room is reused from file to file.
void ReadInto(const std::string& Path, std::string& Bytes)
{
    std::ifstream In(Path, std::ios::binary | std::ios::ate);
    if (!In)
        throw std::runtime_error("cannot read " + Path);
    Bytes.resize(static_cast<std::size_t>(In.tellg()));
    In.seekg(0);
    In.read(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    Bytes.resize(static_cast<std::size_t>(In.gcount()));
}

bool SameBytes(const std::string& Bytes, const char* Expected, std::int64_t Size)
{
    return static_cast<std::int64_t>(Bytes.size()) == Size &&
           std::memcmp(Bytes.data(), Expected, Bytes.size()) == 0;
}

// ".001", ".0012": the number zero-padded to at least three digits and as many as the count has.
std::string Extension(std::int64_t Number, std::int64_t Count)
{
    const std::size_t Width = std::max<std::size_t>(3, std::to_string(Count).size());
    const std::string Digits = std::to_string(Number);
    return "." + std::string(Width - std::min(Width, Digits.size()), '0') + Digits;
}

std::string Describe(std::uint64_t Seed, std::int64_t Index, const TRoundTrip& Case)
{
    std::ostringstream Text;
    Text << "seed " << Seed << " (PARVANE_ROUND_TRIP_SEED), case " << Index << ": " << Case.Size
         << " bytes in pieces of " << Case.PieceSize << ", split through a buffer of "
         << Case.SplitBuffer << (Case.SplitInKernel ? " in the kernel" : " by read and write")
         << ", joined through a buffer of " << Case.JoinBuffer
         << (Case.JoinInKernel ? " in the kernel" : " by read and write");
    return Text.str();
}

// One case: the pieces carry exactly the slices of the input their names promise, and the
// join of them in number order is the input again.
void CheckRoundTrip(const TRoundTrip& Case, const char* Bytes, const TTempDir& Dir, std::string& Scratch)
{
    const std::string Input = Dir / "input.bin";
    WriteBytes(Input, Bytes, Case.Size);

    std::vector<std::string> Announced;
    std::vector<std::uint16_t> LastPercents;
    TFileSplitter Splitter;
    Splitter.FileName = Input;
    Splitter.PieceSize = Case.PieceSize;
    Splitter.BufferSize = Case.SplitBuffer;
    Splitter.SetOutputDir(Dir.Path());
    Splitter.OnPiece = [&](TFileSplitter&, std::int32_t, std::int32_t, const std::string& Name) {
        Announced.push_back(Name);
        LastPercents.push_back(0);
    };
    Splitter.OnProgress = [&](TFileSplitter&, std::uint16_t Percent) { LastPercents.back() = Percent; };
    std::string Message;
    {
        const TKernelCopyScope CopyPath(Case.SplitInKernel);
        try {
            Splitter.Split();
        } catch (const std::exception& Error) {
            Message = Error.what();
        }
    }
    EXPECT_FALSE(Splitter.Busy);
    EXPECT_FALSE(Splitter.Cancelled);

    if (Case.Size <= Case.PieceSize) {
        EXPECT_EQ(Message, "Input file '" + Input + "' is smaller than output size");
        EXPECT_EQ(ListDir(Dir.Path()), std::vector<std::string>{"input.bin"});
        return;
    }
    ASSERT_EQ(Message, "");
    const std::int64_t Count = (Case.Size + Case.PieceSize - 1) / Case.PieceSize;
    std::vector<std::string> Pieces;
    std::vector<std::string> Names = {"input.bin"};
    for (std::int64_t Number = 1; Number <= Count; ++Number) {
        Pieces.push_back(Input + Extension(Number, Count));
        Names.push_back("input.bin" + Extension(Number, Count));
    }
    ASSERT_EQ(Announced, Pieces);
    std::sort(Names.begin(), Names.end());
    ASSERT_EQ(ListDir(Dir.Path()), Names);
    for (std::int64_t Number = 1; Number <= Count; ++Number) {
        const std::int64_t Offset = (Number - 1) * Case.PieceSize;
        const std::int64_t Length = std::min(Case.PieceSize, Case.Size - Offset);
        ReadInto(Pieces[static_cast<std::size_t>(Number - 1)], Scratch);
        ASSERT_EQ(static_cast<std::int64_t>(Scratch.size()), Length) << "piece " << Number;
        ASSERT_TRUE(SameBytes(Scratch, Bytes + Offset, Length)) << "piece " << Number;
    }
    EXPECT_TRUE(std::all_of(LastPercents.begin(), LastPercents.end(),
                            [](std::uint16_t Percent) { return Percent == 100; }));

    const std::string Output = Dir / "joined.bin";
    TFileSplitter Joiner;
    Joiner.BufferSize = Case.JoinBuffer;
    {
        const TKernelCopyScope CopyPath(Case.JoinInKernel);
        try {
            Joiner.Join(Output, Pieces);
        } catch (const std::exception& Error) {
            FAIL() << "the join raised: " << Error.what();
        }
    }
    EXPECT_FALSE(Joiner.Busy);
    ReadInto(Output, Scratch);
    EXPECT_EQ(static_cast<std::int64_t>(Scratch.size()), Case.Size);
    EXPECT_TRUE(SameBytes(Scratch, Bytes, Case.Size)) << "the join differs from the input";
}

void EmptyDirectory(const TTempDir& Dir)
{
    for (const std::string& Name : ListDir(Dir.Path()))
        std::filesystem::remove(Dir / Name);
}

TEST(RoundTripProperty, RandomFilesComeBackByteForByte)
{
    const std::uint64_t Seed = FromEnvironment("PARVANE_ROUND_TRIP_SEED", DefaultSeed);
    const auto Cases =
        static_cast<std::int64_t>(FromEnvironment("PARVANE_ROUND_TRIP_CASES", DefaultCases));
    RecordProperty("seed", std::to_string(Seed));
    TRandom Random(Seed);
    // Every case's input is a slice of one block of random bytes.
    std::string Source(static_cast<std::size_t>(2 * LargestFile), '\0');
    for (std::size_t At = 0; At + 8 <= Source.size(); At += 8) {
        const std::uint64_t Word = Random.Next();
        std::memcpy(Source.data() + At, &Word, 8);
    }
    const TTempDir Dir(ScratchBase(8 * LargestFile));
    std::string Scratch;

    for (std::int64_t Index = 0; Index < Cases; ++Index) {
        const TRoundTrip Case = RandomCase(Random);
        const auto Offset = static_cast<std::size_t>(Random.Between(0, LargestFile));
        SCOPED_TRACE(Describe(Seed, Index, Case));
        CheckRoundTrip(Case, Source.data() + Offset, Dir, Scratch);
        if (HasFailure())
            break;
        EmptyDirectory(Dir);
    }
}

} // namespace
