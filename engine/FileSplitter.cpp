#include "FileSplitter.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The splitting engine is plain C++ and must not see Qt"
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "FileLayer.h"
#include "SizeTables.h"

namespace fs = parvane::fs;

namespace {

constexpr std::int32_t MinPieceDigits = 3;

std::string MissingInputMessage(const std::string& Name)
{
    return "Input file '" + Name + "' does not exist.";
}

// An output opened over one of the inputs would destroy that input before it is read.
std::string SameFileMessage(const std::string& Output, const std::string& Input)
{
    return "Output file '" + Output + "' is the same file as input file '" + Input + "'.";
}

void RequirePositiveBufferSize(std::int32_t BufferSize)
{
    if (BufferSize <= 0)
        throw EFileError("Buffer size " + std::to_string(BufferSize) +
                         " is invalid: the copy buffer must hold at least one byte.");
}

std::unique_ptr<char[]> AllocateBuffer(std::int32_t BufferSize)
{
    return std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(BufferSize));
}

// round(Done / Expected * 100) with halves going to the even neighbour, which is what
// nearbyint does under the default rounding mode.
std::uint16_t Percent(std::int64_t Done, std::int64_t Expected)
{
    const long double Share = static_cast<long double>(Done) / static_cast<long double>(Expected);
    return static_cast<std::uint16_t>(std::nearbyint(Share * 100.0L));
}

std::uint8_t DecimalDigits(std::int32_t Number)
{
    std::uint8_t Digits = 1;
    for (; Number >= 10; Number /= 10)
        ++Digits;
    return Digits;
}

// The name of the next piece: the last extension (the previous number) replaced.
std::string NextPieceName(const std::string& Name, std::int32_t Number, std::uint8_t Width)
{
    return Name.substr(0, Name.rfind('.')) + PieceExtension(Number, Width);
}

// Moves one step of bytes from an input to an output: inside the kernel where the system can,
// otherwise through the operation's one buffer. Either way a step is exactly what one read of
// the buffer loop would bring, so events, cancel points and position checks do not change.
class TCopier
{
public:
    explicit TCopier(std::int32_t BufferSize)
        : FBuffer(AllocateBuffer(BufferSize)), FKernelCopy(fs::KernelCopyEnabled())
    {
    }

    // Copies Count bytes, fewer only at the end of Input, and returns how many.
    std::size_t Step(fs::File& Input, fs::File& Output, std::int64_t Count)
    {
        const auto Wanted = static_cast<std::size_t>(Count);
        std::size_t Done = 0;
        bool EndClaimed = false;
        while (FKernelCopy && Done < Wanted) {
            const std::int64_t Moved = fs::KernelCopy(Input, Output, Wanted - Done);
            if (Moved < 0) {
                // Not possible between these files, or failing: the rest of the operation
                // reads and writes, which also reports a real failure with its file's name.
                FKernelCopy = false;
            } else if (Moved == 0) {
                EndClaimed = true;
                break;
            } else {
                Done += static_cast<std::size_t>(Moved);
            }
        }
        if (Done < Wanted) {
            const std::size_t Got = Input.Read(FBuffer.get(), Wanted - Done);
            Output.Write(FBuffer.get(), Got);
            // Some files claim an early end to the kernel's copy but not to a read.
            if (EndClaimed && Got > 0)
                FKernelCopy = false;
            Done += Got;
        }
        return Done;
    }

private:
    std::unique_ptr<char[]> FBuffer;
    bool FKernelCopy;
};

} // namespace

std::string PieceExtension(std::int32_t Number, std::uint8_t Width)
{
    // Room for the dot, a sign and 255 digits.
    char Text[260];
    std::snprintf(Text, sizeof Text, ".%.*d", std::max<int>(Width, MinPieceDigits), Number);
    return Text;
}

TFileSplitter::TFileSplitter()
    : PieceSize(PieceSizes[0]), BufferSize(524'288), Cancelled(false), Busy(false)
{
}

void TFileSplitter::SetOutputDir(const std::string& Dir)
{
    if (!Dir.empty())
        OutputDir = fs::IncludeTrailingPathDelimiter(Dir);
}

void TFileSplitter::Split()
{
    Busy = true;
    if (!fs::FileExists(FileName))
        throw EFileError(MissingInputMessage(FileName));

    // Declared first so that it runs last: the piece, the buffer and the input are released
    // (in that order, by the destructors below) before the flags are cleared.
    struct TFlagsGuard
    {
        TFileSplitter& Owner;
        ~TFlagsGuard()
        {
            Owner.Cancelled = false;
            Owner.Busy = false;
        }
    } FlagsGuard{*this};

    RequirePositiveBufferSize(BufferSize);
    fs::File Input = fs::File::OpenRead(FileName);
    TCopier Copier(BufferSize);
    fs::File Piece;

    const std::int64_t Size = Input.Length();
    if (PieceSize < 0)
        throw EFileError("Piece size " + std::to_string(PieceSize) +
                         " is invalid: a piece must hold at least one byte.");
    const std::int64_t PieceCount = CeilDiv(Size, PieceSize);
    if (PieceCount > std::numeric_limits<std::int32_t>::max())
        throw EFileError("Input file '" + FileName + "' would be cut into " +
                         std::to_string(PieceCount) + " pieces; at most " +
                         std::to_string(std::numeric_limits<std::int32_t>::max()) +
                         " pieces can be made. Choose a larger piece size.");
    const auto Count = static_cast<std::int32_t>(PieceCount);
    const std::int64_t Last = Size % PieceSize;

    if (!fs::DirectoryExists(OutputDir))
        OutputDir = fs::ExtractFilePath(FileName);
    const std::uint8_t Width = DecimalDigits(Count);
    std::string PieceName = OutputDir + fs::ExtractFileName(FileName) + PieceExtension(1, Width);

    if (Size <= PieceSize)
        throw EFileError("Input file '" + FileName + "' is smaller than output size");

    for (std::int32_t Number = 1; Number <= Count; ++Number) {
        if (OnPiece)
            OnPiece(*this, Number, Count, PieceName);
        if (fs::SameFile(PieceName, FileName))
            throw EFileError(SameFileMessage(PieceName, FileName));
        Piece = fs::File::Create(PieceName);

        const std::int64_t Expected = Number == Count && Last != 0 ? Last : PieceSize;
        std::int64_t Written = 0;
        std::int64_t Chunk = std::min<std::int64_t>(BufferSize, PieceSize);
        while (Written < PieceSize) {
            // The last read of a piece asks for exactly what the piece still lacks.
            Chunk = std::min(Chunk, PieceSize - Written);
            const std::size_t Got = Copier.Step(Input, Piece, Chunk);
            Written += static_cast<std::int64_t>(Got);
            if (OnProgress)
                OnProgress(*this, Percent(Written, Expected));
            if (Input.Position() >= Input.Length())
                break;
            if (Cancelled)
                break;
            // An input that shrank under us ends the piece instead of spinning on empty reads.
            if (Got == 0)
                break;
        }
        Piece.Close();

        // The name after the last piece would never be used.
        if (Number < Count)
            PieceName = NextPieceName(PieceName, Number + 1, Width);
        if (Cancelled)
            break;
    }
}

void TFileSplitter::Join(const std::string& OutputFile, const std::vector<std::string>& Files)
{
    Busy = true;
    // Declared first so that it runs last, after the buffer and the output are released.
    struct TBusyGuard
    {
        TFileSplitter& Owner;
        ~TBusyGuard() { Owner.Busy = false; }
    } BusyGuard{*this};

    for (const std::string& Name : Files)
        if (fs::SameFile(OutputFile, Name))
            throw EFileError(SameFileMessage(OutputFile, Name));
    RequirePositiveBufferSize(BufferSize);

    fs::File Output = fs::File::Create(OutputFile);
    TCopier Copier(BufferSize);

    const auto Count = static_cast<std::int32_t>(Files.size());
    for (std::int32_t Index = 0; Index < Count; ++Index) {
        const std::string& Name = Files[static_cast<std::size_t>(Index)];
        if (OnPiece)
            OnPiece(*this, Index + 1, Count, Name);
        if (!fs::FileExists(Name))
            throw EFileError(MissingInputMessage(Name));

        fs::File Input = fs::File::OpenRead(Name);
        const std::int64_t Length = Input.Length();
        std::int64_t Copied = 0;
        while (Input.Position() < Length) {
            const std::size_t Got = Copier.Step(Input, Output, BufferSize);
            Copied += static_cast<std::int64_t>(Got);
            if (OnProgress)
                OnProgress(*this, Percent(Copied, Length));
            if (Cancelled)
                break;
            // An input that shrank under us ends here instead of spinning on empty reads.
            if (Got == 0)
                break;
        }
        Input.Close();
        if (Cancelled)
            break;
    }
    Output.Close();
}
