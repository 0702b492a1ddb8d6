// SPDX-License-Identifier: GPL-3.0-or-later
// The command line through the real program, started the way a shell starts it: with no display
// and standard error not a terminal.

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <QByteArray>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "FatImage.h"
#include "XxhsumCheck.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the built program as a separate process and compares its exit status, its two outputs and
// the files it leaves with what each row expects. init gives every row a fresh scratch folder with
// the same inputs; Start and Shell launch the program there, in the environment NoDisplay makes,
// and Finished collects a TRun. Pattern makes the input bytes again wherever an expectation needs
// them. Several tests hold or watch a running command, through a FIFO, an open pipe or the names
// of its files, and act once it is seen at work.
constexpr qint64 FileSize = 10'000;
// A set with recovery data: pieces long enough to hold a recovery slice with the packets that
// describe the set, five of 20,000 bytes.
constexpr qint64 RecoveryFileSize = 100'000;
// The second line of every usage error; usageErrors appends it to each row's message, so a row
// gives the first line alone.
const QString Hint = u"Try 'parvane --help' for more information.\n"_s;

// What one run left behind. Both outputs stay empty when Status is -1, so a comparison of Err with
// an empty text can pass for a crashed run; the comparison of Status is the one that catches it.
struct TRun
{
    int Status = -1;
    QByteArray Out;
    QByteArray Err;
};

// Bytes that differ from offset to offset, so that a piece out of place shows.
QByteArray Pattern(qint64 Size, int Seed)
{
    // Left uninitialized because the loop below sets every byte.
    QByteArray Bytes(Size, Qt::Uninitialized);
    // The factor 7 is odd, so I * 7 runs through all 256 byte values before it repeats, and I /
    // 251 shifts the sequence by one every 251 bytes. Blocks at round offsets therefore differ:
    // with Seed 0, byte 0 is 0, byte 256 is 1,793 & 0xff = 1 and byte 4,096 is 28,688 & 0xff = 16.
    // Other seeds keep several files in one test apart.
    for (qint64 I = 0; I < Size; ++I)
        Bytes[I] = static_cast<char>((I * 7 + I / 251 + Seed) & 0xff);
    return Bytes;
}

// Without a display: were a command to make a window or even a GUI application, it would fail.
// Waits for a started process; its status and outputs, or a status of -1 when it did not end
// normally.
TRun Finished(QProcess& Process)
{
    TRun Result;
    // The wait has no time limit, and QProcess gathers both outputs while it waits, so a command
    // that writes much does not stall on a full pipe. The process must still be known as running
    // when this is called: for one that QProcess has already seen end, waitForFinished returns
    // false and the result would be the untouched TRun.
    if (!Process.waitForFinished(-1) || Process.exitStatus() != QProcess::NormalExit)
        return Result;
    Result.Status = Process.exitCode();
    Result.Out = Process.readAllStandardOutput();
    Result.Err = Process.readAllStandardError();
    return Result;
}

QProcessEnvironment NoDisplay()
{
    // Begins with the environment of the test itself, so that PATH still leads to sh, tar and the
    // checksum tools, and takes out the three variables through which Qt could find a display.
    // Start may put QT_QPA_PLATFORM back for a run with a window.
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    for (const QString& Name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        Environment.remove(Name);
    // LC_ALL outranks LANG and the other locale variables. The expected texts are the English
    // templates with "," and "." in their numbers, and names are compared as UTF-8, so the user's
    // own locale must not reach the program.
    Environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    return Environment;
}

// What verify does to the second piece before the check: nothing, one byte inverted with the size
// unchanged, the file deleted, or a FIFO put under its name. Each leads to a state of its own in
// the program's list of pieces.
enum class TDamage { None, FlipByte, Remove, Fifo };

// Where a split's bytes come from: the file named, or standard input, a regular file or a pipe.
enum class TSplitSource { File, InputFile, InputPipe };

// How another program changes a split's input while the split is held in its second piece.
enum class TInputChange { Grow, Shrink, Rewrite };

// What a join refusal's row does to the split of f.bin into out/ before the command runs.
enum class TChange {
    None,
    DanglingLinkOutput, // link.bin leads nowhere
    LinkOutput,         // link.bin leads to f.bin
    UnnamedPieces,      // files named .001 and .002
    EmptyChecksumFile,
    Gap,                 // the second piece gone, and no checksum file
    ShortMiddlePiece,    // and no checksum file
    RenamedChecksumFile, // CHECKSUMS.xxh128 instead, and the second piece damaged
    // The checksum file, with the second piece damaged: without its line, with g.bin.00N for
    // f.bin.00N (copies of them beside), with the second line twice.
    ChecksumFileLeavesOutAPiece,
    ChecksumFileOfAnotherSet,
    ChecksumFileListsAPieceTwice
};

} // namespace

// Makes the enums known to Qt's type system, in which QTest stores the values of a data row
// between a _data slot and the QFETCH of its test.
Q_DECLARE_METATYPE(TDamage)
Q_DECLARE_METATYPE(TSplitSource)
Q_DECLARE_METATYPE(TInputChange)
Q_DECLARE_METATYPE(TChange)

class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this slot before every row of every test. A slot whose name ends in _data is not
    // a test: it is called first to fill the table of rows for the test it is named after, and
    // that test then runs once for each row. A new test therefore needs matching names and the
    // same column names in addColumn and QFETCH.
    void init();
    void split_data();
    void split();
    void removesStalePieces();
    void equalPieces_data();
    void equalPieces();
    void pipeRoundTrip_data();
    void pipeRoundTrip();
    void runawayStreamLeavesNothing();
    void interruptStopsAStalledStream();
    void joinToStandardOutputStopsBeforeADamagedPiece_data();
    void joinToStandardOutputStopsBeforeADamagedPiece();
    void join_data();
    void join();
    void verify_data();
    void verify();
    void helpAndVersion_data();
    void helpAndVersion();
    void usageErrors_data();
    void usageErrors();
    void windowWithoutADisplay_data();
    void windowWithoutADisplay();
    void standardOutputFull_data();
    void standardOutputFull();
    void failures_data();
    void failures();
    void joinRefusals_data();
    void joinRefusals();
    void newLineInANameGoesThereAndBack();
    void sha256ForRecipientsWithoutParvane_data();
    void sha256ForRecipientsWithoutParvane();
    void aPipeForTheChecksumFileIsRefused();
    void interruptLeavesWrittenPieces_data();
    void interruptLeavesWrittenPieces();
    void interruptedForcedJoinLeavesTheFile_data();
    void interruptedForcedJoinLeavesTheFile();
    void interruptedSplitRefusesToJoin();
    void resumeGoesOnAfterAnInterrupt_data();
    void resumeGoesOnAfterAnInterrupt();
    void verifyStopsOnInterrupt();
    void fileNamesAreBytes();
    void pastedPaths_data();
    void pastedPaths();
    void progressOnATerminal();
    void bashCompletion_data();
    void bashCompletion();
    void piecesTooLargeForTheDrive_data();
    void piecesTooLargeForTheDrive();
    void recoveryData_data();
    void recoveryData();
    void recoveryForms_data();
    void recoveryForms();
    void memoryBudget_data();
    void memoryBudget();
    void joinRefusalsLeaveADamagedSetAlone_data();
    void joinRefusalsLeaveADamagedSetAlone();
    void killedSplitLeavesNoWholeSet_data();
    void killedSplitLeavesNoWholeSet();
    void signalBetweenPiecesLeavesNoWholeSet_data();
    void signalBetweenPiecesLeavesNoWholeSet();
    void changingInputLeavesNoWholeSet_data();
    void changingInputLeavesNoWholeSet();
    void joinHelpers_data();
    void joinHelpers();
    void joinWithoutRepairInPlace_data();
    void joinWithoutRepairInPlace();
    void verifyTellsWhatMakesTheSetWhole_data();
    void verifyTellsWhatMakesTheSetWhole();
    void verifyShowsNamesOfTheRecoveryDataEscaped_data();
    void verifyShowsNamesOfTheRecoveryDataEscaped();

private:
    // With Window, on Qt's offscreen platform: the window's start-up sees the arguments first.
    // OutputFile, when given, is standard output instead of a pipe.
    // Settings: NAME=VALUE for the environment.
    TRun Run(const QStringList& Arguments, bool Window = false, const QString& OutputFile = {},
             const QStringList& Settings = {});
    // Returns as soon as the process is launched, so that a test can write to it, signal it or
    // watch its files; Run is this followed by Finished. Redirections of standard input or output
    // must be set on Process before the call, because they take effect at the start.
    void Start(QProcess& Process, const QStringList& Arguments, bool Window = false,
               const QStringList& Settings = {});
    // Starts the command and sends it Signal once Started says it is under way.
    int Interrupt(const QStringList& Arguments, int Signal,
                  const std::function<bool(qint64 Pid)>& Started, const QStringList& Settings,
                  QByteArray& Err);
    QString Path(const QString& Name) const { return FScratch->filePath(Name); }
    // A file that cannot be opened reads as empty. A test that expects an empty file has to check
    // that the file exists as well, as the tests of the empty checksum file do.
    QByteArray Read(const QString& Name) const;
    void Write(const QString& Name, const QByteArray& Bytes) const;
    // The pieces the program splits f.bin into for joins and checks: 4096, 4096, 1808 bytes.
    void SplitIntoOut();
    // Runs Script with sh in the scratch folder, the program as $0.
    TRun Shell(const QString& Script, const QProcessEnvironment& Environment = NoDisplay());

    // Owns the scratch folder, which removes itself with its contents when init puts the next one
    // in its place or the test object goes. A pointer is used because each row needs a new folder,
    // not the old one emptied.
    std::unique_ptr<QTemporaryDir> FScratch;
};

// Lays out what the rows count on: f.bin of 10,000 bytes, two small files for joins, a large
// sparse file and an empty folder for pieces. Other tests name these files in whole listings, such
// as the completion of "split" and the search for leftover .part files after a resume, so a file
// added here changes those expectations too.
void tst_CommandLine::init()
{
    FScratch = std::make_unique<QTemporaryDir>();
    QVERIFY(FScratch->isValid());
    Write(u"f.bin"_s, Pattern(FileSize, 0));
    Write(u"a.part"_s, Pattern(300, 1));
    Write(u"b.part"_s, Pattern(500, 2));
    // 25 MiB that take no room: 1-byte pieces of it would be millions of files.
    QFile Sparse(Path(u"sparse.bin"_s));
    // The size is 25 × 1,048,576 = 26,214,400 bytes, the number of pieces that the refusal of a
    // split into 1-byte pieces names. resize extends the file without writing, and the hole reads
    // as zeros.
    QVERIFY(Sparse.open(QIODevice::WriteOnly) && Sparse.resize(25 * 1'048'576));
    QVERIFY(QDir(FScratch->path()).mkdir(u"out"_s));
}

void tst_CommandLine::Start(QProcess& Process, const QStringList& Arguments, bool Window,
                            const QStringList& Settings)
{
    // PARVANE_PROGRAM must expand to a string literal, as QStringLiteral accepts nothing else.
    Process.setProgram(QStringLiteral(PARVANE_PROGRAM));
    Process.setArguments(Arguments);
    Process.setWorkingDirectory(FScratch->path());
    QProcessEnvironment Environment = NoDisplay();
    if (Window)
        Environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // Only the first "=" parts name from value: section(u'=', 1) runs to the end, so a value may
    // hold "=" itself. The settings come last and win over what NoDisplay and Window chose;
    // windowWithoutADisplay asks for a platform this way.
    for (const QString& Setting : Settings)
        Environment.insert(Setting.section(u'=', 0, 0), Setting.section(u'=', 1));
    Process.setProcessEnvironment(Environment);
    Process.start();
}

TRun tst_CommandLine::Run(const QStringList& Arguments, bool Window, const QString& OutputFile,
                          const QStringList& Settings)
{
    QProcess Process;
    // Must come before Start. The output then goes to the file alone, and TRun::Out of such a run
    // is empty.
    if (!OutputFile.isEmpty())
        Process.setStandardOutputFile(OutputFile);
    Start(Process, Arguments, Window, Settings);
    return Finished(Process);
}

QByteArray tst_CommandLine::Read(const QString& Name) const
{
    QFile File(Path(Name));
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

void tst_CommandLine::Write(const QString& Name, const QByteArray& Bytes) const
{
    QFile File(Path(Name));
    // In a helper, QVERIFY and QCOMPARE return from the helper only. The row is marked as failed,
    // but the calling test goes on with its next line, so a failed write can be followed by
    // further failures that merely result from it.
    QVERIFY(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(File.write(Bytes), Bytes.size());
}

TRun tst_CommandLine::Shell(const QString& Script, const QProcessEnvironment& Environment)
{
    QProcess Process;
    Process.setWorkingDirectory(FScratch->path());
    Process.setProcessEnvironment(Environment);
    // With -c, sh takes the first argument after the script as $0. A script can therefore run the
    // program as "$0", and the program's path is never pasted into shell text, where a space or a
    // quote in it would matter. The status that comes back is that of the script's last command,
    // in a pipeline that of its last part.
    Process.start(u"/bin/sh"_s, {u"-c"_s, Script, QStringLiteral(PARVANE_PROGRAM)});
    return Finished(Process);
}

// Leaves f.bin.001 to f.bin.003 and f.bin.xxh128 in out, while f.bin stays in the folder above. A
// join of this set without --output writes out/f.bin, so it does not run into the original, and
// the original remains for comparison.
void tst_CommandLine::SplitIntoOut()
{
    const TRun Split = Run({u"split"_s, u"f.bin"_s, u"--size=4KB"_s, u"--output=out"_s});
    QCOMPARE(Split.Err, QByteArray());
    QCOMPARE(Split.Status, 0);
}

void tst_CommandLine::split_data()
{
    QTest::addColumn<QStringList>("Arguments");
    QTest::addColumn<QString>("Dir"); // where the pieces go
    QTest::addColumn<QList<qint64>>("Sizes");
    QTest::addColumn<bool>("Checksums");

    QTest::newRow("KB, beside the file") << QStringList{u"split"_s, u"f.bin"_s, u"--size"_s, u"4KB"_s}
                                         << QString() << QList<qint64>{4096, 4096, 1808} << true;
    // 1.5 × 1,024 is 1,536; six such pieces take 9,216 bytes and leave 784 for the seventh.
    QTest::newRow("a fraction, in lower case, given with =")
        << QStringList{u"split"_s, u"f.bin"_s, u"--size=1.5kb"_s} << QString()
        << QList<qint64>{1536, 1536, 1536, 1536, 1536, 1536, 784} << true;
    QTest::newRow("bytes without a unit, into a folder, no checksum file")
        << QStringList{u"split"_s, u"--no-checksum"_s, u"f.bin"_s, u"--size"_s,
                       u"3000"_s,  u"--output"_s,      u"out"_s}
        << u"out/"_s << QList<qint64>{3000, 3000, 3000, 1000} << false;
    QTest::newRow("B, options before the file")
        << QStringList{u"split"_s, u"--output=out/"_s, u"--size=5000B"_s, u"--"_s, u"f.bin"_s}
        << u"out/"_s << QList<qint64>{5000, 5000} << true;

    // Sizes as GNU tools write them, with -b as GNU split spells --size. The larger units are
    // told apart by fractions that make a few KB of them.
    const QList<qint64> FourKiB{4096, 4096, 1808};
    // The file and --no-checksum are the same in every row of the table below, so only the
    // spelling of the size tells the rows apart.
    const auto Sized = [](const QStringList& Size) {
        return QStringList{u"split"_s, u"f.bin"_s, u"--no-checksum"_s} + Size;
    };
    // The expected sizes are the fraction times a power of 1,024, cut to whole bytes: 0.001M is
    // 1,048.576, so nine pieces of 1,048 and one of 568; 0.000002g is 2,147.48, so four of 2,147
    // and one of 1,412; 0.000000002T is 2,199.02, so four of 2,199 and one of 1,204. The row of
    // nines tells decimal arithmetic from floating point: as a double the number would be 5 and
    // the piece 5,120 bytes.
    const struct
    {
        const char* Name;
        QStringList Size;
        QList<qint64> Sizes;
    } Forms[] = {
        {"-b and K", {u"-b"_s, u"4K"_s}, FourKiB},
        {"-b with its value attached, k", {u"-b4k"_s}, FourKiB},
        {"KiB", {u"--size=4KiB"_s}, FourKiB},
        {"a space before the unit", {u"--size"_s, u"4 kib"_s}, FourKiB},
        {"spaces before KB", {u"--size=4  KB"_s}, FourKiB},
        {"b in lower case", {u"--size=5000b"_s}, {5000, 5000}},
        {"M", {u"--size=0.001M"_s}, {1048, 1048, 1048, 1048, 1048, 1048, 1048, 1048, 1048, 568}},
        {"MiB", {u"--size=0.001MiB"_s}, {1048, 1048, 1048, 1048, 1048, 1048, 1048, 1048, 1048, 568}},
        {"g", {u"--size=0.000002g"_s}, {2147, 2147, 2147, 2147, 1412}},
        {"GiB", {u"-b"_s, u"0.000002GiB"_s}, {2147, 2147, 2147, 2147, 1412}},
        {"T", {u"--size=0.000000002T"_s}, {2199, 2199, 2199, 2199, 1204}},
        {"tib", {u"--size=0.000000002tib"_s}, {2199, 2199, 2199, 2199, 1204}},
        // The bytes of a fraction of a larger unit are exact, rounded down: 5,119.99... bytes.
        {"nines below 5 K", {u"--size=4.999999999999999999K"_s}, {5119, 4881}},
        {"a whole number of bytes with a zero fraction", {u"--size=5000.0"_s}, {5000, 5000}},
    };
    for (const auto& Form : Forms)
        QTest::addRow("size: %s", Form.Name) << Sized(Form.Size) << QString() << Form.Sizes << false;
}

// Checks a successful split from four sides: silence, the size of each piece, the joined bytes
// against the input, and the presence or absence of the checksum file. The last part needs the
// real xxhsum and is skipped without it, after everything else has been compared.
void tst_CommandLine::split()
{
    QFETCH(QStringList, Arguments);
    QFETCH(QString, Dir);
    QFETCH(QList<qint64>, Sizes);
    QFETCH(bool, Checksums);

    const TRun Result = Run(Arguments);
    // Success is silent. Standard error is a pipe here, not a terminal, so no progress line may
    // appear; progressOnATerminal covers the other case.
    QCOMPARE(Result.Err, QByteArray());
    QCOMPARE(Result.Out, QByteArray());
    QCOMPARE(Result.Status, 0);

    QByteArray Joined;
    // The pieces are read in the order of their numbers and put together, so pieces of the right
    // sizes with exchanged or wrong contents still fail below. The name one past the last is then
    // checked to find a piece too many.
    for (qsizetype I = 0; I < Sizes.size(); ++I) {
        // The number is padded to three digits: 1 becomes 001 and 10 becomes 010.
        const QString Piece = Dir + u"f.bin.%1"_s.arg(I + 1, 3, 10, QChar(u'0'));
        QCOMPARE(QFileInfo(Path(Piece)).size(), Sizes[I]);
        Joined += Read(Piece);
    }
    QVERIFY(!QFileInfo::exists(Path(Dir + u"f.bin.%1"_s.arg(Sizes.size() + 1, 3, 10, QChar(u'0')))));
    QCOMPARE(Joined, Pattern(FileSize, 0));

    const QString ChecksumFile = Path(Dir + u"f.bin.xxh128"_s);
    // An equality rather than a mere check for existence: the rows with --no-checksum also have to
    // show that no checksum file was left behind.
    QCOMPARE(QFileInfo::exists(ChecksumFile), Checksums);
    if (Checksums) {
        // Anyone with the pieces checks them with the standard tool.
        if (const std::string Why = parvane::test::XxhsumUnavailable(); !Why.empty())
            QSKIP(Why.c_str());
        QVERIFY(parvane::test::XxhsumChecks(ChecksumFile.toStdString()));
    }
}

void tst_CommandLine::removesStalePieces()
{
    // 1000-byte pieces leave f.bin.001 to .010; a split at 4 KB makes three of them again.
    QCOMPARE(Run({u"split"_s, u"f.bin"_s, u"--size=1000"_s}).Status, 0);
    // The second split writes .001 to .003 over the old ones. Pieces .004 to .010 of the first
    // would still look like a continuation of the set, so the program has to remove them and name
    // each one it removes.
    const TRun Result = Run({u"split"_s, u"f.bin"_s, u"--size=4KB"_s});
    QCOMPARE(Result.Status, 0);
    const QList<QByteArray> Lines = Result.Err.split('\n');
    QCOMPARE(Lines.size(), 8); // seven and the end of the last line
    for (int Number = 4; Number <= 10; ++Number) {
        const QString Name = u"f.bin.%1"_s.arg(Number, 3, 10, QChar(u'0'));
        QVERIFY2(!QFileInfo::exists(Path(Name)), qPrintable(Name));
        QVERIFY2(Lines[Number - 4].startsWith("parvane: ") && Lines[Number - 4].contains(Name.toUtf8()),
                 Lines[Number - 4].constData());
    }
    // Piece 3 was there before with 1,000 bytes. The 1,808 show that it was written again and not
    // kept from the first split.
    QCOMPARE(QFileInfo(Path(u"f.bin.003"_s)).size(), 1808);
}

void tst_CommandLine::equalPieces_data()
{
    QTest::addColumn<QStringList>("Arguments");
    QTest::addColumn<QString>("File");
    QTest::addColumn<QList<qint64>>("Sizes");

    const auto Pieces = [](const QString& File, const QStringList& Count) {
        return QStringList{u"split"_s, File} + Count;
    };
    QTest::newRow("one piece: the whole file")
        << Pieces(u"f.bin"_s, {u"-n"_s, u"1"_s}) << u"f.bin"_s << QList<qint64>{FileSize};
    QTest::newRow("two") << Pieces(u"f.bin"_s, {u"--pieces=2"_s}) << u"f.bin"_s
                         << QList<qint64>{5000, 5000};
    // The piece size is the quotient rounded up, and the last piece takes the rest: 10,000 / 3
    // gives 3,334, and two of these leave 3,332; 10,000 / 7 in the next row gives 1,429, and six
    // of these leave 1,426.
    QTest::newRow("three, the last shorter")
        << Pieces(u"f.bin"_s, {u"-n3"_s}) << u"f.bin"_s << QList<qint64>{3334, 3334, 3332};
    QTest::newRow("seven") << Pieces(u"f.bin"_s, {u"--pieces"_s, u"7"_s}) << u"f.bin"_s
                           << QList<qint64>{1429, 1429, 1429, 1429, 1429, 1429, 1426};
    QTest::newRow("as many as bytes")
        << Pieces(u"a.part"_s, {u"-n"_s, u"300"_s}) << u"a.part"_s << QList<qint64>(300, qint64{1});
}

// N pieces of one size, the last shorter by the remainder, with their checksum file.
void tst_CommandLine::equalPieces()
{
    QFETCH(QStringList, Arguments);
    QFETCH(QString, File);
    QFETCH(QList<qint64>, Sizes);

    const TRun Result = Run(Arguments);
    QCOMPARE(Result.Err, QByteArray());
    QCOMPARE(Result.Status, 0);
    // The same three-digit names as in split, here as a function because the name is needed for
    // the size, for the contents and for the piece that must not exist.
    const auto PieceName = [&](qsizetype Number) -> QString {
        return File + u".%1"_s.arg(Number, 3, 10, QChar(u'0'));
    };
    QByteArray Joined;
    for (qsizetype I = 0; I < Sizes.size(); ++I) {
        QCOMPARE(QFileInfo(Path(PieceName(I + 1))).size(), Sizes[I]);
        Joined += Read(PieceName(I + 1));
    }
    QVERIFY(!QFileInfo::exists(Path(PieceName(Sizes.size() + 1))));
    QCOMPARE(Joined, Read(File));
    const TRun Verified = Run({u"verify"_s, File + u".xxh128"_s});
    QCOMPARE(Verified.Status, 0);
    // One line for each piece. The status alone would not show a checksum file that leaves a piece
    // out of its list.
    QCOMPARE(Verified.Out.count('\n'), Sizes.size());
}

void tst_CommandLine::pipeRoundTrip_data()
{
    QTest::addColumn<QString>("Input"); // what the shell hands to split -
    QTest::addColumn<QString>("Options");
    QTest::addColumn<bool>("KernelCopy");
    QTest::addColumn<int>("Count");
    QTest::addColumn<int>("Width"); // of the pieces' numbers
    QTest::addColumn<bool>("Checksums");

    // stream.tar: f.bin, a.part and b.part, 20,480 bytes.
    QTest::newRow("a tar stream through a pipe")
        << u"cat stream.tar |"_s << u"-b 4K"_s << true << 5 << 3 << true;
    // 20,480 bytes at 3,000 make six full pieces, 18,000 bytes, and a seventh of 2,480. This row
    // and the next differ in PARVANE_NO_KERNEL_COPY alone, so both ways of moving the bytes have
    // to end in the same pieces and the same joined stream.
    QTest::newRow("no checksum file, moved inside the system")
        << u"cat stream.tar |"_s << u"--size=3000 --no-checksum"_s << true << 7 << 3 << false;
    QTest::newRow("no checksum file, read and written")
        << u"cat stream.tar |"_s << u"--size=3000 --no-checksum"_s << false << 7 << 3 << false;
    QTest::newRow("fewer bytes than a piece")
        << u"cat stream.tar |"_s << u"-b 1M"_s << true << 1 << 3 << true;
    // Redirected with "<", standard input is the file itself and its size can be asked for before
    // the split; the size of what comes through a pipe cannot.
    QTest::newRow("a regular file, in equal pieces")
        << u"< stream.tar"_s << u"-n 3"_s << true << 3 << 3 << true;
    // A stream does not tell at its start that it will need more than 999 pieces. The test expects
    // every name in the final width, from s.0001 to s.1100, so the pieces written first under
    // three digits have to be renamed.
    QTest::newRow("past 999 pieces, renamed to four digits")
        << u"head -c 1100 stream.tar |"_s << u"-b 1"_s << true << 1100 << 4 << true;
    // One piece more than the 10,000 allowed without --force; runawayStreamLeavesNothing sends the
    // same number of bytes without it and expects a refusal.
    QTest::newRow("past 10,000 pieces with --force, five digits")
        << u"head -c 10001 stream.tar |"_s << u"-b 1 --force --no-checksum"_s << true << 10001 << 5
        << false;
}

// A tar stream split from standard input and joined back to standard output, where tar reads it.
void tst_CommandLine::pipeRoundTrip()
{
    QFETCH(QString, Input);
    QFETCH(QString, Options);
    QFETCH(bool, KernelCopy);
    QFETCH(int, Count);
    QFETCH(int, Width);
    QFETCH(bool, Checksums);

    QProcessEnvironment Environment = NoDisplay();
    // Set for the split and the join alike, as both are started with this environment; the tar
    // commands and the verify run do without it.
    if (!KernelCopy)
        Environment.insert(u"PARVANE_NO_KERNEL_COPY"_s, u"1"_s);
    // f.bin takes a 512-byte header and 10,240 bytes of padded data, each small file 1,024 in all.
    // With the two closing blocks that makes 13,824 bytes, which GNU tar fills up to a multiple of
    // 10,240, hence the 20,480 that the rows divide.
    const TRun Tar = Shell(u"tar cf stream.tar f.bin a.part b.part"_s);
    QCOMPARE(Tar.Status, 0);
    const TRun Split =
        Shell(Input + u" \"$0\" split - "_s + Options + u" --name s --output out"_s, Environment);
    QCOMPARE(Split.Err, QByteArray());
    QCOMPARE(Split.Out, QByteArray());
    QCOMPARE(Split.Status, 0);

    const QByteArray Tarred = Read(u"stream.tar"_s);
    // In the rows that use head, Count is both the number of bytes and the number of pieces,
    // because their pieces hold one byte each.
    const QByteArray Stream = Input.startsWith(u"head"_s) ? Tarred.left(Count) : Tarred;
    const auto PieceName = [&](int Number) -> QString {
        return u"out/s.%1"_s.arg(Number, Width, 10, QChar(u'0'));
    };
    QByteArray Joined;
    for (int Number = 1; Number <= Count; ++Number)
        Joined += Read(PieceName(Number));
    QCOMPARE(Joined, Stream);
    QVERIFY(!QFileInfo::exists(Path(PieceName(Count + 1))));
    // Counts the files in the folder, so a piece left under its earlier, shorter name or a second
    // checksum file would show even where the expected names are all present.
    QCOMPARE(QDir(Path(u"out"_s)).entryList(QDir::Files).size(), Count + (Checksums ? 1 : 0));
    if (Checksums) {
        // Given the last piece instead of the checksum file, verify has to work out the checksum
        // file's name from a piece's, with four-digit numbers as well as three.
        const TRun Verified = Run({u"verify"_s, PieceName(Count)});
        QCOMPARE(Verified.Status, 0);
        QCOMPARE(Verified.Out.count('\n'), Count);
    }

    const TRun Joining = Shell(u"\"$0\" join "_s + PieceName(1) + u" --output -"_s, Environment);
    // Standard error says what was checked, standard output holds only the joined bytes.
    const QByteArray Ending =
        !Checksums ? QByteArray("parvane: Join done, not checked: the set has no checksum file, "
                                "so no piece was checked.\n")
        : Count == 1
            ? QByteArray("parvane: Join done and checked: 1 piece against s.xxh128, by its XXH128.\n")
            : "parvane: Join done and checked: " + QByteArray::number(Count) +
                  " pieces against s.xxh128, every one by its XXH128.\n";
    QCOMPARE(Joining.Err, Ending);
    QCOMPARE(Joining.Status, 0);
    QCOMPARE(Joining.Out, Stream);
    // Cut off after Count bytes, the streams of the head rows are no complete archives, so only
    // the whole stream is handed to tar for listing.
    if (Stream == Tarred) {
        const TRun Listed = Shell(u"\"$0\" join "_s + PieceName(1) + u" --output - | tar tf -"_s);
        QCOMPARE(Listed.Out, QByteArray("f.bin\na.part\nb.part\n"));
    }
}

// A stream that passes 10,000 pieces without --force is refused, and what was made of it goes.
void tst_CommandLine::runawayStreamLeavesNothing()
{
    // 10,001 bytes in 1-byte pieces are one more than the limit. The length of a pipe shows only
    // as it is read, so the refusal comes when many pieces are already on disk; the empty listing
    // below shows that they and the checksum file were removed again.
    const TRun Result = Shell(u"head -c 10001 sparse.bin | \"$0\" split - -b 1 --name s --output out"_s);
    QCOMPARE(Result.Err,
             QByteArray("parvane: would make more than 10,000 pieces; add --force to split anyway\n"));
    QCOMPARE(Result.Status, 1);
    QCOMPARE(QDir(Path(u"out"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// A pipe whose writer pauses does not hold an interrupt off; what came before it stays, and the
// empty checksum file says that the set is not whole.
void tst_CommandLine::interruptStopsAStalledStream()
{
    QProcess Process;
    Start(Process, {u"split"_s, u"-"_s, u"-b"_s, u"1K"_s, u"--name"_s, u"s"_s, u"--output"_s, u"out"_s});
    QVERIFY(Process.waitForStarted(-1));
    const QByteArray Bytes = Pattern(1500, 9);
    // 1,500 bytes are one piece of 1,024 and 476 bytes of a second. The write channel is left
    // open, so the program sees a pause and not the end of its input, and without the signal it
    // would wait for more.
    QCOMPARE(Process.write(Bytes), Bytes.size());
    // QTRY_VERIFY runs the event loop while it waits, which is also what lets QProcess pass the
    // written bytes on to the pipe. The first piece under its final name is the sign that the
    // split has got past it.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(Path(u"out/s.001"_s)), 60'000);
    QCOMPARE(::kill(static_cast<pid_t>(Process.processId()), SIGINT), 0);
    const TRun Result = Finished(Process);
    // 130 is 128 + 2, the number a shell reports for a death by SIGINT. The program exits with it
    // by itself, since Finished gives a status for a normal exit alone. The tests expect the same
    // 130 after SIGTERM and SIGHUP.
    QCOMPARE(Result.Status, 130);
    QCOMPARE(Read(u"out/s.001"_s), Bytes.left(1024));
    QVERIFY(QFileInfo::exists(Path(u"out/s.xxh128"_s)));
    QCOMPARE(Read(u"out/s.xxh128"_s), QByteArray());
    // The 476 bytes are no whole piece, so they may not stand under a piece's final name, where a
    // join would look for them.
    QVERIFY(!QFileInfo::exists(Path(u"out/s.002"_s)));
    // The second piece had begun or not when the signal came; begun, it is kept as it stood.
    if (QFileInfo::exists(Path(u"out/s.002.part"_s))) {
        QCOMPARE(Read(u"out/s.002.part"_s), Bytes.mid(1024));
        QVERIFY2(Result.Err.contains("s.002.part"), Result.Err.constData());
    } else {
        QCOMPARE(Result.Err, QByteArray());
    }
}

void tst_CommandLine::joinToStandardOutputStopsBeforeADamagedPiece_data()
{
    QTest::addColumn<int>("Damaged");
    QTest::newRow("the first") << 1;
    QTest::newRow("the second") << 2;
    QTest::newRow("the last") << 3;
}

// What goes out before a damaged piece stays out, but nothing of it or after it does.
void tst_CommandLine::joinToStandardOutputStopsBeforeADamagedPiece()
{
    QFETCH(int, Damaged);

    SplitIntoOut();
    const QString Piece = u"out/f.bin.%1"_s.arg(Damaged, 3, 10, QChar(u'0'));
    QByteArray Bytes = Read(Piece);
    // The last byte is inverted, so the damage shows only after the piece has been read to its
    // end. A join that passed bytes on as it read them would by then have sent almost all of the
    // damaged piece.
    Bytes[Bytes.size() - 1] = static_cast<char>(~Bytes[Bytes.size() - 1]);
    Write(Piece, Bytes);
    const TRun Result = Run({u"join"_s, u"out/f.bin.001"_s, u"--output"_s, u"-"_s});
    QCOMPARE(
        QString::fromUtf8(Result.Err),
        u"parvane: Piece 'f.bin.%1' is damaged: its checksum does not match 'f.bin.xxh128'.\n"_s.arg(
            Damaged, 3, 10, QChar(u'0')));
    QCOMPARE(Result.Status, 1);
    // Whole pieces and nothing else: (Damaged − 1) × 4,096 bytes, so none, 4,096 or 8,192 for the
    // three rows.
    QCOMPARE(Result.Out, Pattern(FileSize, 0).left((Damaged - 1) * 4096));
    // "-" as the output means the stream; a file of that name must not appear.
    QVERIFY(!QFileInfo::exists(Path(u"-"_s)));
}

void tst_CommandLine::join_data()
{
    QTest::addColumn<QStringList>("Arguments");
    QTest::addColumn<QString>("Output");
    QTest::addColumn<QByteArray>("Expected");
    QTest::addColumn<QByteArray>("Ending"); // the line on standard error: what was checked

    const QByteArray Whole = Pattern(FileSize, 0);
    const QByteArray Checked =
        "parvane: Join done and checked: 3 pieces against f.bin.xxh128, every one by its XXH128.\n";
    const QByteArray NotChecked =
        "parvane: Join done, not checked: the set has no checksum file, so no piece was checked.\n";
    // One name stands for the set: the join finds the other pieces and the checksum file by itself
    // and puts the result beside them, under the name without the number.
    QTest::newRow("the set of a first piece, beside it")
        << QStringList{u"join"_s, u"out/f.bin.001"_s} << u"out/f.bin"_s << Whole << Checked;
    QTest::newRow("the set of a checksum file, into a folder")
        << QStringList{u"join"_s, u"out/f.bin.xxh128"_s, u"--output"_s, u"into"_s} << u"into/f.bin"_s
        << Whole << Checked;
    // a.part is already there from init, which makes --force necessary. All three pieces are
    // listed, because a list that leaves out a piece of the set is refused.
    QTest::newRow("every piece named, to a file, replacing it")
        << QStringList{u"join"_s,          u"--force"_s,       u"out/f.bin.001"_s,
                       u"out/f.bin.002"_s, u"out/f.bin.003"_s, u"--output=a.part"_s}
        << u"a.part"_s << Whole << Checked;
    // Neither file has a piece number, so they are joined in the order of the command line, b.part
    // first, and the output takes the first name without its ending.
    QTest::newRow("any files in the order given")
        << QStringList{u"join"_s, u"b.part"_s, u"a.part"_s} << u"b"_s
        << Pattern(500, 2) + Pattern(300, 1) << NotChecked;
    // join writes these three files under data.000 to data.002. Only the last is shorter, as the
    // join demands of a set that has no checksum file to go by.
    const QByteArray FromZero = Pattern(300, 3) + Pattern(300, 4) + Pattern(100, 5);
    QTest::newRow("a set from 000") << QStringList{u"join"_s, u"data.000"_s} << u"data"_s << FromZero
                                    << NotChecked;
    // Started from the last piece, the join still has to go back to 000 and begin there; starting
    // at 001 would lose the first 300 bytes.
    QTest::newRow("a set from 000, from a later piece")
        << QStringList{u"join"_s, u"data.002"_s} << u"data"_s << FromZero << NotChecked;
    QTest::newRow("only a 000 piece")
        << QStringList{u"join"_s, u"z.000"_s} << u"z"_s << Pattern(50, 6) << NotChecked;
    // --concat joins what is listed instead of demanding the set: 4,096 bytes of the first piece,
    // 300 of a.part, then the other 5,904 bytes. The three listed pieces are still checked, and
    // the closing line has to count the fourth file as unchecked.
    QTest::newRow("a stray file among the pieces, with --concat")
        << QStringList{u"join"_s,          u"--concat"_s,      u"out/f.bin.001"_s, u"a.part"_s,
                       u"out/f.bin.002"_s, u"out/f.bin.003"_s, u"--output=mixed"_s}
        << u"mixed"_s << Whole.left(4096) + Pattern(300, 1) + Whole.mid(4096)
        << QByteArray(
               "parvane: Join done, partly checked: 3 of 4 files against f.bin.xxh128, each by its "
               "XXH128; the others are not listed in it.\n");
    // Without --concat one piece would stand for its whole set; with it, that piece alone is
    // joined, the 4,096 bytes from offset 4,096 on.
    QTest::newRow("one piece as listed, with --concat")
        << QStringList{u"join"_s, u"out/f.bin.002"_s, u"--concat"_s} << u"out/f.bin"_s
        << Whole.mid(4096, 4096)
        << QByteArray("parvane: Join done and checked: 1 piece against f.bin.xxh128, by its XXH128.\n");
}

void tst_CommandLine::join()
{
    QFETCH(QStringList, Arguments);
    QFETCH(QString, Output);
    QFETCH(QByteArray, Expected);
    QFETCH(QByteArray, Ending);

    SplitIntoOut();
    // Made before the command runs, so that --output=into names an existing folder and the joined
    // file goes into it under its own name.
    QVERIFY(QDir(FScratch->path()).mkdir(u"into"_s));
    // Every row gets these files, whether it uses them or not. The seeds and lengths must agree
    // with the expected bytes that join_data builds.
    Write(u"data.000"_s, Pattern(300, 3));
    Write(u"data.001"_s, Pattern(300, 4));
    Write(u"data.002"_s, Pattern(100, 5));
    Write(u"z.000"_s, Pattern(50, 6));
    const TRun Result = Run(Arguments);
    QCOMPARE(Result.Err, Ending);
    QCOMPARE(Result.Out, QByteArray());
    QCOMPARE(Result.Status, 0);
    // The output's path is given by the row and not by the program, so this also checks the name
    // that the join chose where the command line has no --output.
    QCOMPARE(Read(Output), Expected);
}

void tst_CommandLine::verify_data()
{
    QTest::addColumn<QString>("Given");
    QTest::addColumn<TDamage>("Damage");
    QTest::addColumn<QByteArray>("Out");
    QTest::addColumn<int>("Status");

    const QString ChecksumFile = u"out/f.bin.xxh128"_s;
    const QByteArray Whole("f.bin.001: OK\nf.bin.002: OK\nf.bin.003: OK\n");
    // A damaged set ends with what to ask for.
    const QByteArray Ask("\nTo make the set whole, please send these pieces again: f.bin.002\n");
    // Pieces are told in the order of the checksum file whichever file was given, so rows that
    // start from the first, the last or the damaged piece share these texts. Ask begins with an
    // end of line, which makes the blank line before the request.
    const QByteArray Damaged("f.bin.001: OK\nf.bin.002: FAILED\nf.bin.003: OK\n" + Ask);
    QTest::newRow("a whole set") << ChecksumFile << TDamage::None << Whole << 0;
    QTest::newRow("a damaged piece") << ChecksumFile << TDamage::FlipByte << Damaged << 1;
    QTest::newRow("a missing piece")
        << ChecksumFile << TDamage::Remove
        << QByteArray("f.bin.001: OK\nf.bin.002: MISSING\nf.bin.003: OK\n" + Ask) << 1;
    // Never opened: it would wait for a writer for ever.
    QTest::newRow("a pipe for a piece")
        << ChecksumFile << TDamage::Fifo
        << QByteArray("f.bin.001: OK\nf.bin.002: FAILED open or read\nf.bin.003: OK\n" + Ask) << 1;
    // Any piece finds the checksum file beside it.
    QTest::newRow("a whole set, from its first piece")
        << u"out/f.bin.001"_s << TDamage::None << Whole << 0;
    QTest::newRow("a damaged piece, from the last piece")
        << u"out/f.bin.003"_s << TDamage::FlipByte << Damaged << 1;
    // Asked about the damaged piece itself, verify still checks and lists the complete set.
    QTest::newRow("a damaged piece, from itself")
        << u"out/f.bin.002"_s << TDamage::FlipByte << Damaged << 1;
}

void tst_CommandLine::verify()
{
    QFETCH(QString, Given);
    QFETCH(TDamage, Damage);
    QFETCH(QByteArray, Out);
    QFETCH(int, Status);

    SplitIntoOut();
    const QString Piece = u"out/f.bin.002"_s;
    if (Damage == TDamage::FlipByte) {
        QByteArray Bytes = Read(Piece);
        // Inverting a byte is certain to change it, whatever its value, and leaves the size alone,
        // so the checksum is the only thing that can give the damage away.
        Bytes[100] = static_cast<char>(~Bytes[100]);
        Write(Piece, Bytes);
    } else if (Damage == TDamage::Remove) {
        QVERIFY(QFile::remove(Path(Piece)));
    } else if (Damage == TDamage::Fifo) {
        QVERIFY(QFile::remove(Path(Piece)));
        QCOMPARE(::mkfifo(QFile::encodeName(Path(Piece)).constData(), 0600), 0);
    }
    const TRun Result = Run({u"verify"_s, Given});
    QCOMPARE(Result.Out, Out);
    QCOMPARE(Result.Status, Status);
    // Only the beginning is compared, as further lines follow about the set as a whole.
    if (Damage == TDamage::Fifo)
        QVERIFY2(Result.Err.startsWith("parvane: Piece 'f.bin.002' is not a regular file.\n"),
                 Result.Err.constData());
    // Findings about pieces go to standard output; standard error speaks only when something is
    // wrong. A whole set therefore has to leave it empty, and a damaged one has to say something
    // there in the program's name.
    if (Status == 0)
        QCOMPARE(Result.Err, QByteArray());
    else
        QVERIFY2(Result.Err.startsWith("parvane: "), Result.Err.constData());
}

void tst_CommandLine::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("Arguments");
    QTest::addColumn<QByteArray>("Start");

    QTest::newRow("--help") << QStringList{u"--help"_s} << QByteArray("Usage: parvane [FILE]...\n");
    QTest::newRow("--help after a command")
        << QStringList{u"split"_s, u"--help"_s} << QByteArray("Usage: parvane [FILE]...\n");
    // The macro is joined to its neighbours by the compiler's concatenation of string literals, so
    // PARVANE_VERSION has to be a literal as well.
    QTest::newRow("--version after a file") << QStringList{u"f.bin"_s, u"--version"_s}
                                            << QByteArray("parvane (Parvane) " PARVANE_VERSION "\n");
    QTest::newRow("--version") << QStringList{u"--version"_s}
                               << QByteArray("parvane (Parvane) " PARVANE_VERSION "\n");
    QTest::newRow("-h") << QStringList{u"-h"_s} << QByteArray("Usage: parvane [FILE]...\n");
    QTest::newRow("-h after a file")
        << QStringList{u"f.bin"_s, u"-h"_s} << QByteArray("Usage: parvane [FILE]...\n");
    // The help is given before the command word is judged: "splt" without --help is a usage error,
    // as usageErrors_data shows.
    QTest::newRow("--help after a misspelt command")
        << QStringList{u"splt"_s, u"--help"_s} << QByteArray("Usage: parvane [FILE]...\n");
}

void tst_CommandLine::helpAndVersion()
{
    QFETCH(QStringList, Arguments);
    QFETCH(QByteArray, Start);

    const TRun Result = Run(Arguments);
    QCOMPARE(Result.Status, 0);
    QCOMPARE(Result.Err, QByteArray());
    // Only the beginning of the help is fixed here, so its options can change without touching
    // this test.
    QVERIFY2(Result.Out.startsWith(Start), Result.Out.constData());
}

void tst_CommandLine::usageErrors_data()
{
    QTest::addColumn<QStringList>("Arguments");
    QTest::addColumn<QString>("Message");
    QTest::addColumn<bool>("Window");

    // A split that is complete and valid but for what a row adds to it or for the size itself, so
    // that the message can only be about that.
    const auto Split = [](const QString& Size) {
        return QStringList{u"split"_s, u"f.bin"_s, u"--size"_s, Size};
    };
    QTest::newRow("an unknown option")
        << Split(u"4KB"_s) + QStringList{u"--bogus"_s} << u"unrecognized option '--bogus'"_s << false;
    QTest::newRow("a short option") << Split(u"4KB"_s) + QStringList{u"-x"_s}
                                    << u"unrecognized option '-x'"_s << false;
    QTest::newRow("an unknown option without a command")
        << QStringList{u"--bogus"_s} << u"unrecognized option '--bogus'"_s << false;
    QTest::newRow("no --size") << QStringList{u"split"_s, u"f.bin"_s}
                               << u"option '--size' or '--pieces' is required for split"_s << false;
    QTest::newRow("--size and --pieces")
        << Split(u"4KB"_s) + QStringList{u"-n"_s, u"3"_s}
        << u"options '--size' and '--pieces' do not go together"_s << false;
    // The empty text is a value too: an argument that is there but empty gets the message about a
    // wrong number, not the one about a missing argument. A sign is refused even where the number
    // behind it would do.
    for (const QString& Count : {u"0"_s, u"abc"_s, u"-3"_s, u"3.5"_s, u""_s, u"+3"_s})
        QTest::addRow("--pieces %s", qPrintable(Count))
            << QStringList{u"split"_s, u"f.bin"_s, u"--pieces"_s, Count}
            << u"invalid number of pieces '%1': give a whole number, 1 or more"_s.arg(Count) << false;
    // 2,147,483,648 is 2^31, one more than a signed 32-bit integer holds. It has a message of its
    // own, because it is a whole number and the text for the other rows would not fit.
    QTest::newRow("--pieces too large")
        << QStringList{u"split"_s, u"f.bin"_s, u"-n"_s, u"2147483648"_s}
        << u"invalid number of pieces '2147483648': too large"_s << false;
    QTest::newRow("standard input without --name")
        << QStringList{u"split"_s, u"-"_s, u"-b"_s, u"4K"_s}
        << u"option '--name' is required to split standard input ('-')"_s << false;
    QTest::newRow("--name with a file")
        << Split(u"4KB"_s) + QStringList{u"--name"_s, u"x"_s}
        << u"option '--name' goes only with '-' (standard input)"_s << false;
    // The name goes with the pieces' numbers into the folder that --output gives, so a path in it
    // is refused rather than taken as a second way to name a folder.
    QTest::newRow("--name with a folder")
        << QStringList{u"split"_s, u"-"_s, u"-b"_s, u"4K"_s, u"--name=out/x"_s}
        << u"invalid name 'out/x': give a file name without a folder; the folder goes in --output"_s
        << false;
    QTest::newRow("--json with split")
        << QStringList{u"split"_s, u"f.bin"_s, u"-b"_s, u"4K"_s, u"--json"_s}
        << u"option '--json' does not go with split"_s << false;
    QTest::newRow("--name with verify") << QStringList{u"verify"_s, u"x.xxh128"_s, u"--name=x"_s}
                                        << u"option '--name' does not go with verify"_s << false;
    QTest::newRow("join instructions for a join")
        << QStringList{u"join"_s, u"a.part"_s, u"--join-helpers"_s}
        << u"option '--join-helpers' does not go with join"_s << false;
    QTest::newRow("--size without its value") << QStringList{u"split"_s, u"f.bin"_s, u"--size"_s}
                                              << u"option '--size' requires an argument"_s << false;
    QTest::newRow("-b without its value") << QStringList{u"split"_s, u"f.bin"_s, u"-b"_s}
                                          << u"option '-b' requires an argument"_s << false;
    QTest::newRow("-b with join") << QStringList{u"join"_s, u"a.part"_s, u"-b"_s, u"4K"_s}
                                  << u"option '-b' does not go with join"_s << false;
    const QString BadSize = u"invalid size '%1': give a positive number of bytes, optionally with a "
                            u"unit: B, K, M, G, T, KiB, MiB, GiB, TiB, KB, MB or GB"_s;
    // A space is allowed between number and unit, as split_data shows, but not before the number
    // or after the unit. T and TiB are units while TB is not, and neither an exponent, a decimal
    // comma nor a plus sign is read.
    for (const QString& Size :
         {u"abc"_s, u"-5MB"_s, u"10XB"_s, u"1e3"_s, u"1,5MB"_s, u"1.2.3"_s, u"MB"_s, u""_s, u"1TB"_s,
          u"4 "_s, u" 4K"_s, u"4K "_s, u"4KK"_s, u"+4K"_s, u"4Ki"_s})
        QTest::addRow("--size %s", qPrintable(Size)) << Split(Size) << BadSize.arg(Size) << false;
    const QString Fraction = u"invalid size '%1': a size in bytes must be a whole number"_s;
    // The fraction counts, not the dot: 5000.0 is accepted in split_data, whereas 4096.000001 is
    // refused however small its fraction. With larger units a fraction is cut to whole bytes
    // instead.
    for (const QString& Size : {u"1.5"_s, u"0.3B"_s, u"0.4b"_s, u"4096.000001"_s})
        QTest::addRow("--size %s", qPrintable(Size)) << Split(Size) << Fraction.arg(Size) << false;
    const QString TooLarge = u"invalid size '%1': too large"_s;
    // The limit is a signed 64-bit integer. 9,223,372,036,854,775,808 is 2^63, one too many;
    // 8,388,608T is 2^23 × 2^40, the same number; and 9,999,999,999GB is past it by more than a
    // tenth.
    for (const QString& Size : {u"9999999999GB"_s, u"8388608T"_s, u"9223372036854775808"_s})
        QTest::addRow("--size %s", qPrintable(Size)) << Split(Size) << TooLarge.arg(Size) << false;
    const QString NoByte = u"invalid size '%1': a piece must hold at least one byte"_s;
    // 0.0001K is 0.1024 bytes, which rounds down to 0. It is refused like a plain 0, since pieces
    // of no bytes would never use up the file.
    for (const QString& Size : {u"0"_s, u"0K"_s, u"0.0001K"_s})
        QTest::addRow("--size %s", qPrintable(Size)) << Split(Size) << NoByte.arg(Size) << false;
    QTest::newRow("--memory with verify") << QStringList{u"verify"_s, u"x.xxh128"_s, u"--memory=1G"_s}
                                          << u"option '--memory' does not go with verify"_s << false;
    QTest::newRow("--memory without its value")
        << QStringList{u"repair"_s, u"f.bin.001"_s, u"--memory"_s}
        << u"option '--memory' requires an argument"_s << false;
    // The three commands that take --memory read it by the rules of --size and refuse it with the
    // same words, so the messages are shared. Command.front() gives the row its name and keeps the
    // nine names apart.
    for (const QStringList& Command :
         {Split(u"4KB"_s), QStringList{u"join"_s, u"a.part"_s}, QStringList{u"repair"_s, u"a.part"_s}})
        for (const QString& Size : {u"lots"_s, u"1.5"_s, u"-5M"_s})
            QTest::addRow("%s --memory %s", qPrintable(Command.front()), qPrintable(Size))
                << Command + QStringList{u"--memory"_s, Size}
                << (Size == u"1.5"_s ? Fraction : BadSize).arg(Size) << false;
    QTest::newRow("split with no FILE")
        << QStringList{u"split"_s, u"--size=4KB"_s} << u"missing FILE after 'split'"_s << false;
    QTest::newRow("join with no FILE")
        << QStringList{u"join"_s} << u"missing FILE after 'join'"_s << false;
    QTest::newRow("verify with no FILE")
        << QStringList{u"verify"_s} << u"missing FILE after 'verify'"_s << false;
    QTest::newRow("two files to split")
        << Split(u"4KB"_s) + QStringList{u"a.part"_s} << u"extra operand 'a.part'"_s << false;
    QTest::newRow("two files to verify") << QStringList{u"verify"_s, u"a.xxh128"_s, u"b.xxh128"_s}
                                         << u"extra operand 'b.xxh128'"_s << false;
    QTest::newRow("an option of another command")
        << QStringList{u"join"_s, u"a.part"_s, u"b.part"_s, u"--size=4KB"_s}
        << u"option '--size' does not go with join"_s << false;
    QTest::newRow("a value for a switch")
        << Split(u"4KB"_s) + QStringList{u"--no-checksum=yes"_s}
        << u"option '--no-checksum' doesn't allow an argument"_s << false;
    // Without a command the arguments are meant for the window, which has no use for --output, so
    // the message lists the commands that could take it.
    QTest::newRow("an option without a command")
        << QStringList{u"--output=out"_s, u"f.bin"_s}
        << u"option '--output' needs a command: split, join, verify or repair"_s << false;
    // Not the window's: answered without a display, where the toolkit would end the program.
    QTest::newRow("a misspelt command")
        << QStringList{u"splt"_s, u"f.bin"_s}
        << u"unknown command 'splt'; the commands are split, join, verify and repair"_s << false;
    QTest::newRow("a misspelt command alone")
        << QStringList{u"veryfy"_s}
        << u"unknown command 'veryfy'; the commands are split, join, verify and repair"_s << false;
    // One exchange of letters away from Qt's own -style. Were it passed on as a file or to the
    // toolkit, the mistake would go unnoticed or end in another error.
    QTest::newRow("a misspelt toolkit option")
        << QStringList{u"-stlye"_s, u"fusion"_s} << u"unrecognized option '-stlye'"_s << false;
    QTest::newRow("an unknown option after a file")
        << QStringList{u"f.bin"_s, u"-x"_s} << u"unrecognized option '-x'"_s << false;
    // The one row run on the offscreen platform: the program gets as far as starting Qt for its
    // window, and the option that Qt has left over is then refused with the same words as on the
    // command line.
    QTest::newRow("an option the window's toolkit does not take")
        << QStringList{u"a.part"_s, u"-x"_s} << u"unrecognized option '-x'"_s << true;
}

void tst_CommandLine::usageErrors()
{
    QFETCH(QStringList, Arguments);
    QFETCH(QString, Message);
    QFETCH(bool, Window);

    // The names in the scratch folder before and after show that a wrong command line neither
    // makes nor removes anything there. The listing does not go into subfolders.
    const QStringList Before = QDir(FScratch->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const TRun Result = Run(Arguments, Window);
    // Status 2 is kept for a command line that could not be understood; a command that was
    // understood and then failed ends with 1.
    QCOMPARE(Result.Status, 2);
    const QString Expected = u"parvane: "_s + Message + u"\n"_s + Hint;
    // Qt may have a word of its own to say when it starts for the window.
    if (Window)
        QVERIFY2(QString::fromUtf8(Result.Err).endsWith(Expected), Result.Err.constData());
    else
        QCOMPARE(QString::fromUtf8(Result.Err), Expected);
    QCOMPARE(Result.Out, QByteArray());
    QCOMPARE(QDir(FScratch->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), Before);
}

void tst_CommandLine::windowWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("Arguments");
    QTest::addColumn<QString>("Platform"); // QT_QPA_PLATFORM, when set

    QTest::newRow("nothing") << QStringList() << QString();
    QTest::newRow("a file") << QStringList{u"f.bin"_s} << QString();
    // After "--" the word is a file name, so it is not judged as a misspelt command and the run
    // gets as far as looking for a display. The same word without "--" is refused with status 2.
    QTest::newRow("a file after --") << QStringList{u"--"_s, u"splt"_s} << QString();
    QTest::newRow("an option of the toolkit")
        << QStringList{u"-style"_s, u"fusion"_s, u"f.bin"_s} << QString();
    // Naming a platform does not supply a display: DISPLAY and WAYLAND_DISPLAY are still unset, so
    // these rows must get the same message and not an abort from Qt's plugin.
    QTest::newRow("X11 asked for") << QStringList() << u"xcb"_s;
    QTest::newRow("Wayland asked for") << QStringList() << u"wayland"_s;
    QTest::newRow("X11 asked for on the command line")
        << QStringList{u"-platform"_s, u"xcb"_s} << QString();
}

// The window without a display says so, instead of ending in the toolkit's platform plugin.
void tst_CommandLine::windowWithoutADisplay()
{
    QFETCH(QStringList, Arguments);
    QFETCH(QString, Platform);

    // The platform goes in as a setting, since Window would always choose "offscreen", on which
    // the window could start after all.
    const TRun Result =
        Run(Arguments, false, {},
            Platform.isEmpty() ? QStringList() : QStringList{u"QT_QPA_PLATFORM="_s + Platform});
    QCOMPARE(Result.Err,
             QByteArray("parvane: no display to show the window on; the commands split, join, verify "
                        "and repair work without one (parvane --help)\n"));
    QCOMPARE(Result.Status, 1);
    QCOMPARE(Result.Out, QByteArray());
}

void tst_CommandLine::standardOutputFull_data()
{
    QTest::addColumn<QStringList>("Arguments");

    QTest::newRow("--help") << QStringList{u"--help"_s};
    QTest::newRow("--version") << QStringList{u"--version"_s};
    QTest::newRow("verify") << QStringList{u"verify"_s, u"out/f.bin.xxh128"_s};
    QTest::newRow("join to standard output")
        << QStringList{u"join"_s, u"out/f.bin.001"_s, u"--output=-"_s};
}

// Every GNU tool fails when standard output cannot take what it writes; so does each command.
void tst_CommandLine::standardOutputFull()
{
    QFETCH(QStringList, Arguments);

    SplitIntoOut();
    // On Linux /dev/full can be opened, and each write to it fails with ENOSPC. Short texts such
    // as the version may wait in a buffer until the end, so the failure can come with the last
    // flush, and the program has to notice it there too.
    const TRun Result = Run(Arguments, false, u"/dev/full"_s);
    QCOMPARE(QString::fromUtf8(Result.Err), u"parvane: Cannot write to standard output. %1\n"_s.arg(
                                                QString::fromLocal8Bit(std::strerror(ENOSPC))));
    QCOMPARE(Result.Status, 1);
}

void tst_CommandLine::failures_data()
{
    QTest::addColumn<QStringList>("Arguments");
    QTest::addColumn<QString>("Message");

    QTest::newRow("a missing file to split")
        << QStringList{u"split"_s, u"missing.bin"_s, u"--size=4KB"_s}
        << u"Input file 'missing.bin' does not exist."_s;
    // f.bin has 10,000 bytes against pieces of 100 MB, so there would be nothing to split. Split
    // from standard input, where the size is not known beforehand, the same case gives a single
    // piece.
    QTest::newRow("a file not larger than a piece")
        << QStringList{u"split"_s, u"f.bin"_s, u"--size=100MB"_s}
        << u"Input file 'f.bin' is smaller than output size"_s;
    QTest::newRow("a missing output folder for a split")
        << QStringList{u"split"_s, u"f.bin"_s, u"--size=4KB"_s, u"--output=nowhere"_s}
        << u"Output directory 'nowhere' does not exist"_s;
    QTest::newRow("a missing output folder for a join")
        << QStringList{u"join"_s, u"a.part"_s, u"b.part"_s, u"--output=nowhere/joined"_s}
        << u"Output directory 'nowhere/' does not exist"_s;
    // f.bin is the input of the other tests and here the name of the output. The test compares its
    // bytes at the end, so an overwritten file would show.
    QTest::newRow("an output that exists")
        << QStringList{u"join"_s, u"a.part"_s, u"b.part"_s, u"--output=f.bin"_s}
        << u"Output file 'f.bin' already exists; add --force to replace it."_s;
    QTest::newRow("a missing file to join") << QStringList{u"join"_s, u"a.part"_s, u"missing.part"_s}
                                            << u"Input file 'missing.part' does not exist."_s;
    QTest::newRow("more pieces than bytes")
        << QStringList{u"split"_s, u"f.bin"_s, u"-n"_s, u"10001"_s}
        << u"'f.bin' holds 10,000 bytes, too few for 10,001 pieces of at least one byte."_s;
    // Pieces of one byte make 300 and pieces of two make 150; no size lies in between, so 200
    // cannot be reached, and the message offers the nearest counts on either side.
    QTest::newRow("a count no piece size makes")
        << QStringList{u"split"_s, u"a.part"_s, u"-n"_s, u"200"_s}
        << u"'a.part' (300 bytes) cannot be cut into 200 pieces of one size "
           u"with only the last one shorter; 150 or 300 pieces can."_s;
    QTest::newRow("a runaway split by size")
        << QStringList{u"split"_s, u"sparse.bin"_s, u"--size=1"_s}
        << u"would make 26,214,400 pieces; add --force to split anyway"_s;
    // 26,214,400 / 10,240 is 2,560 exactly, so the count can be made without a remainder, and the
    // limit of 10,000 pieces is the only reason to refuse.
    QTest::newRow("a runaway split by count")
        << QStringList{u"split"_s, u"sparse.bin"_s, u"-n"_s, u"10240"_s}
        << u"would make 10,240 pieces; add --force to split anyway"_s;
    QTest::newRow("a missing checksum file")
        << QStringList{u"verify"_s, u"missing.xxh128"_s}
        << u"Cannot open file \"missing.xxh128\". No such file or directory"_s;
    // out is empty in this test, so neither the piece nor its checksum file is there. verify looks
    // for the list first, and the message is about that.
    QTest::newRow("a piece without its checksum file")
        << QStringList{u"verify"_s, u"out/f.bin.002"_s}
        << u"Checksum file 'out/f.bin.xxh128' of piece 'out/f.bin.002' does not exist."_s;
}

void tst_CommandLine::failures()
{
    QFETCH(QStringList, Arguments);
    QFETCH(QString, Message);

    const TRun Result = Run(Arguments);
    QCOMPARE(QString::fromUtf8(Result.Err), u"parvane: "_s + Message + u"\n"_s);
    QCOMPARE(Result.Status, 1);
    QCOMPARE(Result.Out, QByteArray());
    // No refused command may touch the input.
    QCOMPARE(Read(u"f.bin"_s), Pattern(FileSize, 0));
}

void tst_CommandLine::joinRefusals_data()
{
    QTest::addColumn<TChange>("Change");
    QTest::addColumn<QStringList>("Arguments");
    QTest::addColumn<QString>("Message");

    const QString Concat = u" Add --concat to join the files as listed."_s;
    const QString Exists = u"Output file 'link.bin' already exists; add --force to replace it."_s;
    // A plain test for existence follows the link and answers no, because its target is not there.
    // The name is taken all the same, and a join that went on would replace the link or create the
    // file it points to.
    QTest::newRow("a link that leads nowhere at the output")
        << TChange::DanglingLinkOutput
        << QStringList{u"join"_s, u"a.part"_s, u"b.part"_s, u"--output"_s, u"link.bin"_s} << Exists;
    QTest::newRow("a link at the output")
        << TChange::LinkOutput
        << QStringList{u"join"_s, u"a.part"_s, u"b.part"_s, u"--output"_s, u"link.bin"_s} << Exists;
    // Taking the number off ".001" leaves an empty name, which no file can have, so the join asks
    // for --output instead of inventing one.
    QTest::newRow("pieces with no name before the number")
        << TChange::UnnamedPieces << QStringList{u"join"_s, u".001"_s, u".002"_s}
        << u"No name for the joined file follows from '.001'; give one with --output."_s;
    // The empty checksum file is the mark of a split that has not finished, as the tests of
    // interrupted splits show. An empty list must therefore not pass as a set in which every
    // listed piece is in order.
    QTest::newRow("an empty checksum file, verified")
        << TChange::EmptyChecksumFile << QStringList{u"verify"_s, u"out/f.bin.xxh128"_s}
        << u"The pieces are not a whole set: an earlier split of 'f.bin' did not finish."_s;
    QTest::newRow("an empty checksum file, joined")
        << TChange::EmptyChecksumFile << QStringList{u"join"_s, u"out/f.bin.001"_s}
        << u"The pieces are not a whole set: an earlier split of 'f.bin' did not finish."_s;
    // --concat lifts the demand for a complete set in order, but not this check: the same piece
    // given twice is refused even then, here and for standard output.
    QTest::newRow("a piece listed twice in a row, with --concat")
        << TChange::None
        << QStringList{u"join"_s, u"--concat"_s, u"out/f.bin.001"_s, u"out/f.bin.002"_s,
                       u"out/f.bin.002"_s}
        << u"Piece 'out/f.bin.002' is listed twice."_s;
    QTest::newRow("a piece listed twice in a row, with --concat, to standard output")
        << TChange::None
        << QStringList{u"join"_s, u"--concat"_s, u"out/f.bin.001"_s, u"out/f.bin.001"_s, u"--output=-"_s}
        << u"Piece 'out/f.bin.001' is listed twice."_s;
    QTest::newRow("a stray file among the pieces")
        << TChange::None
        << QStringList{u"join"_s, u"out/f.bin.001"_s, u"a.part"_s, u"out/f.bin.002"_s,
                       u"out/f.bin.003"_s}
        << u"File 'a.part' is not listed in 'f.bin.xxh128'."_s + Concat;
    // With no checksum file, the numbers in the names are all there is to go by, and 001 followed
    // by 003 shows the gap.
    QTest::newRow("a gap, without a checksum file")
        << TChange::Gap << QStringList{u"join"_s, u"out/f.bin.001"_s, u"out/f.bin.003"_s}
        << u"Piece 'f.bin.002' is missing."_s + Concat;
    // The second piece is cut to 1,000 bytes, less than the 4,096 of the first. Pieces of one
    // split are equally long but for the last, so the sizes betray the loss without any checksum;
    // the last piece, 1,808 bytes, is allowed to be shorter.
    QTest::newRow("a short middle piece, without a checksum file")
        << TChange::ShortMiddlePiece << QStringList{u"join"_s, u"out/f.bin.001"_s}
        << u"Piece 'f.bin.002' is shorter than piece 'f.bin.001'; only the last piece of a set may be."_s +
               Concat;
    // A checksum file under another name still serves when it is given itself. The output is named
    // because the joined file's name would otherwise have to come from somewhere other than
    // "f.bin".
    QTest::newRow("a damaged piece of a checksum file of another name")
        << TChange::RenamedChecksumFile
        << QStringList{u"join"_s, u"out/CHECKSUMS.xxh128"_s, u"--output=joined"_s}
        << u"Piece 'f.bin.002' is damaged: its checksum does not match 'CHECKSUMS.xxh128'."_s;
    // A checksum file that is not the list of the set beside it is refused before any piece is
    // read, by every command that reads it.
    const struct
    {
        const char* Case;
        TChange Change;
        QString Message;
    } Unlisted[] = {
        {"a piece the checksum file leaves out", TChange::ChecksumFileLeavesOutAPiece,
         u"File 'out/f.bin.002' is not listed in 'f.bin.xxh128'."_s},
        {"a checksum file of another set's pieces", TChange::ChecksumFileOfAnotherSet,
         u"Checksum file 'out/f.bin.xxh128' is not the checksum file of 'f.bin': it lists 'g.bin.001'."_s},
        {"a piece the checksum file lists twice", TChange::ChecksumFileListsAPieceTwice,
         u"Piece 'f.bin.002' is listed twice."_s},
    };
    // Each case runs with verify and with join, started from the first piece. The second piece is
    // damaged too, so a command that began to read pieces before judging the list would report the
    // damage and miss the expected message.
    for (const auto& Row : Unlisted)
        for (const QString& Command : {u"verify"_s, u"join"_s})
            QTest::addRow("%s, %s", Row.Case, qPrintable(Command))
                << Row.Change << QStringList{Command, u"out/f.bin.001"_s} << Row.Message;
}

// Refused with their messages, leaving the output's name as it was.
void tst_CommandLine::joinRefusals()
{
    QFETCH(TChange, Change);
    QFETCH(QStringList, Arguments);
    QFETCH(QString, Message);

    SplitIntoOut();
    const QByteArray LinkPath = QFile::encodeName(Path(u"link.bin"_s));
    switch (Change) {
    case TChange::None:
        break;
    case TChange::DanglingLinkOutput:
        // The target of the link is relative and counts from the link's own folder, where nothing
        // named "nowhere" exists.
        QCOMPARE(::symlink("nowhere", LinkPath.constData()), 0);
        break;
    case TChange::LinkOutput:
        QCOMPARE(::symlink("f.bin", LinkPath.constData()), 0);
        break;
    case TChange::UnnamedPieces:
        Write(u".001"_s, Pattern(10, 1));
        Write(u".002"_s, Pattern(10, 2));
        break;
    case TChange::EmptyChecksumFile:
        // Truncates the list to no bytes but leaves the file, which is how an unfinished split
        // looks.
        Write(u"out/f.bin.xxh128"_s, {});
        break;
    case TChange::Gap:
        QVERIFY(QFile::remove(Path(u"out/f.bin.xxh128"_s)));
        QVERIFY(QFile::remove(Path(u"out/f.bin.002"_s)));
        break;
    case TChange::ShortMiddlePiece:
        QVERIFY(QFile::remove(Path(u"out/f.bin.xxh128"_s)));
        Write(u"out/f.bin.002"_s, Read(u"out/f.bin.002"_s).left(1000));
        break;
    case TChange::RenamedChecksumFile: {
        QVERIFY(QFile::rename(Path(u"out/f.bin.xxh128"_s), Path(u"out/CHECKSUMS.xxh128"_s)));
        QByteArray Bytes = Read(u"out/f.bin.002"_s);
        // One inverted byte in the second piece, so that the first piece checks and is already in
        // the output when the join stops.
        Bytes[10] = static_cast<char>(~Bytes[10]);
        Write(u"out/f.bin.002"_s, Bytes);
        break;
    }
    case TChange::ChecksumFileLeavesOutAPiece:
    case TChange::ChecksumFileOfAnotherSet:
    case TChange::ChecksumFileListsAPieceTwice: {
        QList<QByteArray> Lines = Read(u"out/f.bin.xxh128"_s).split('\n');
        Lines.removeLast(); // after the last end of line
        if (Change == TChange::ChecksumFileLeavesOutAPiece)
            Lines.removeAt(1);
        if (Change == TChange::ChecksumFileListsAPieceTwice)
            Lines.append(Lines[1]);
        // The list is rewritten to name g.bin's pieces, and copies of the pieces under those names
        // are put beside it. Every file the list names therefore exists, and the refusal has to
        // come from the names not belonging to the set that was asked for.
        if (Change == TChange::ChecksumFileOfAnotherSet) {
            for (QByteArray& Line : Lines)
                Line.replace("f.bin", "g.bin");
            for (const QString& Number : {u".001"_s, u".002"_s, u".003"_s})
                QVERIFY(QFile::copy(Path(u"out/f.bin"_s + Number), Path(u"out/g.bin"_s + Number)));
        }
        // join puts an end of line between the elements only, so the last one is added by hand; a
        // checksum file ends with one.
        Write(u"out/f.bin.xxh128"_s, Lines.join('\n') + '\n');
        QByteArray Bytes = Read(u"out/f.bin.002"_s);
        Bytes[10] = static_cast<char>(~Bytes[10]);
        Write(u"out/f.bin.002"_s, Bytes);
        break;
    }
    }
    // QDir::System is needed for the link that leads nowhere: Qt leaves broken links out of a
    // listing without it, and a join that removed the link would go unnoticed.
    const QStringList Before =
        QDir(FScratch->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    const TRun Result = Run(Arguments);
    // A damaged piece is found while the set is joined: what checked before it is kept.
    const QString Kept = Change == TChange::RenamedChecksumFile
                             ? u"parvane: The incomplete file was kept as 'joined.part'.\n"_s
                             : QString();
    QCOMPARE(QString::fromUtf8(Result.Err), u"parvane: "_s + Message + u"\n"_s + Kept);
    QCOMPARE(Result.Status, 1);
    QCOMPARE(Result.Out, QByteArray());
    // Refused before anything is created, but for a damaged piece, found while it is joined.
    if (Change != TChange::RenamedChecksumFile)
        QCOMPARE(
            QDir(FScratch->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
            Before);
    QCOMPARE(Read(u"f.bin"_s), Pattern(FileSize, 0));
    // isSymLink looks at the link itself and not at its target. A join that had replaced the link
    // with a file shows here; one that had written through it shows in the comparison of f.bin
    // above.
    if (Change == TChange::DanglingLinkOutput || Change == TChange::LinkOutput)
        QVERIFY(QFileInfo(Path(u"link.bin"_s)).isSymLink());
}

// A name holding a new line and a backslash goes into the checksum file escaped as the GNU
// tools write it, and verify and join read it back; the real xxhsum checks it where it reads
// that form.
void tst_CommandLine::sha256ForRecipientsWithoutParvane_data()
{
    QTest::addColumn<QString>("Name");  // of the split file, and of its set
    QTest::addColumn<QString>("Split"); // the shell's split of it into out/, the program as $0
    QTest::addColumn<int>("Pieces");
    // The raw string keeps the shell's quotes and backslashes as they are, so the scripts read as
    // they would in a shell.
    QTest::newRow("a file") << u"f.bin"_s << uR"("$0" split f.bin --size=4KB --sha256 --output=out)"_s
                            << 3;
    QTest::newRow("standard input through a pipe")
        << u"f.bin"_s << uR"(cat f.bin | "$0" split - --name=f.bin --size=4KB --sha256 --output=out)"_s
        << 3;
    QTest::newRow("standard input from a file, in equal pieces")
        << u"f.bin"_s << uR"("$0" split - --name=f.bin --pieces=4 --sha256 --output=out < f.bin)"_s << 4;
    // sha256sum's own escapes: the line starts with a backslash, the name holds \n and \\.
    QTest::newRow("a name with a new line and a backslash")
        << u"new\nline\\.bin"_s
        << uR"(name=$(printf 'new\nline\\.bin'); cp f.bin "$name"; "$0" split "$name" --size=4KB --sha256 --output=out)"_s
        << 3;
}

// `split --sha256` writes NAME.sha256, which sha256sum and shasum check (the whole file too,
// once it is beside its pieces); without NAME.xxh128, verify and join check the set by it, a
// join's end says so, and a damaged piece is refused.
void tst_CommandLine::sha256ForRecipientsWithoutParvane()
{
    // The shell does the splitting because two of the inputs are streams and one name is built by
    // printf. Everything after that works with the set in out and does not depend on how it was
    // made.
    QFETCH(QString, Name);
    QFETCH(QString, Split);
    QFETCH(int, Pieces);
    const TRun Splitting = Shell(Split);
    QCOMPARE(Splitting.Err, QByteArray());
    QCOMPARE(Splitting.Status, 0);
    QVERIFY(QFile::copy(Path(u"f.bin"_s), Path(u"out/"_s + Name)));
    const QByteArray Listing = Read(u"out/"_s + Name + u".sha256"_s);
    // A line for each piece and one for the whole file, which is why the copy made above has to
    // lie beside the pieces before the tools run.
    QCOMPARE(Listing.count('\n'), Pieces + 1);
    for (const QString& Tool : {u"sha256sum -c"_s, u"shasum -a 256 -c"_s}) {
        // The shell answers 127 for a command it cannot find. A skip ends the test function here,
        // so the part below runs where both tools are installed.
        if (Shell(Tool.section(u' ', 0, 0) + u" --version"_s).Status != 0)
            QSKIP(qPrintable(Tool.section(u' ', 0, 0) + u" is not installed"_s));
        const TRun Checked = Shell(u"cd out && "_s + Tool + u" *.sha256"_s);
        QVERIFY2(Checked.Status == 0,
                 QByteArray(Tool.toUtf8() + ": " + Checked.Out + Checked.Err).constData());
        // Both tools print ": OK" for each file that matches; counting them shows that the whole
        // file was checked along with the pieces.
        QCOMPARE(Checked.Out.count(": OK\n"), Pieces + 1);
    }

    // With the XXH128 list gone, the SHA-256 list is the one left to check the set by, and the
    // join's closing line has to name it.
    QVERIFY(QFile::remove(Path(u"out/"_s + Name + u".xxh128"_s)));
    QVERIFY(QFile::remove(Path(u"out/"_s + Name)));
    const QString First = u"out/"_s + Name + u".001"_s;
    const TRun Verified = Run({u"verify"_s, First});
    QCOMPARE(Verified.Status, 0);
    // One fewer than in the listing: the program checks the pieces, and the line of the whole file
    // is not reported among them.
    QCOMPARE(Verified.Out.count(": OK\n"), Pieces);
    const TRun Joined = Run({u"join"_s, First, u"--output=joined"_s});
    QCOMPARE(
        QString::fromUtf8(Joined.Err),
        u"parvane: Join done and checked: %1 pieces against %2.sha256, every one by its SHA-256.\n"_s
            .arg(Pieces)
            .arg(Name));
    QCOMPARE(Joined.Status, 0);
    QCOMPARE(Read(u"joined"_s), Pattern(FileSize, 0));

    QByteArray Second = Read(u"out/"_s + Name + u".002"_s);
    Second[7] = static_cast<char>(~Second[7]);
    Write(u"out/"_s + Name + u".002"_s, Second);
    // joined holds the good result of the join before, and --force would allow it to be replaced.
    // The refused join has to leave it byte for byte as it was, which the comparison after it
    // checks.
    const TRun Refused = Run({u"join"_s, First, u"--output=joined"_s, u"--force"_s});
    QCOMPARE(Refused.Status, 1);
    QVERIFY2(Refused.Err.contains("is damaged: its checksum does not match"), Refused.Err.constData());
    QCOMPARE(Read(u"joined"_s), Pattern(FileSize, 0));
    QCOMPARE(Run({u"verify"_s, First}).Status, 1);
}

void tst_CommandLine::newLineInANameGoesThereAndBack()
{
    // The name holds a real end of line and one backslash; in the literal the backslash is written
    // twice.
    const QString Name = u"new\nline\\.bin"_s;
    Write(Name, Pattern(FileSize, 7));
    QCOMPARE(Run({u"split"_s, Name, u"--size=4KB"_s}).Status, 0);
    const QByteArray Listed = Read(Name + u".xxh128"_s);
    // The leading backslash marks a line whose name is escaped, the end of line is written as \n
    // and the backslash doubled. Without this the name would break its entry into two lines.
    QVERIFY2(Listed.startsWith('\\') && Listed.contains("  new\\nline\\\\.bin.001\n"),
             Listed.constData());
    const TRun Verified = Run({u"verify"_s, Name + u".xxh128"_s});
    QCOMPARE(Verified.Status, 0);
    QCOMPARE(Verified.Err, QByteArray());
    // Each piece's line as the checksum file lists it: a name makes no line of its own.
    QCOMPARE(Verified.Out, QByteArray("\\new\\nline\\\\.bin.001: OK\n\\new\\nline\\\\.bin.002: OK\n"
                                      "\\new\\nline\\\\.bin.003: OK\n"));
    // The split wrote its pieces beside the file, so the join's output has the original's name. It
    // is moved away because a join refuses an output that exists, and so that the bytes read
    // afterwards are the joined ones.
    QVERIFY(QFile::rename(Path(Name), Path(u"original"_s)));
    const TRun Joined = Run({u"join"_s, Name + u".001"_s});
    QVERIFY2(Joined.Err.startsWith("parvane: Join done and checked: 3 pieces against "),
             Joined.Err.constData());
    QCOMPARE(Joined.Status, 0);
    QCOMPARE(Read(Name), Pattern(FileSize, 7));
    if (const std::string Why = parvane::test::XxhsumUnavailable(true); !Why.empty())
        QSKIP(("Not checked with the real tool: " + Why).c_str());
    QVERIFY(parvane::test::XxhsumChecks(Path(Name + u".xxh128"_s).toStdString()));
}

// A pipe for the checksum file is never opened: it would wait for a writer for ever, where
// Ctrl+C is not heard.
void tst_CommandLine::aPipeForTheChecksumFileIsRefused()
{
    SplitIntoOut();
    QVERIFY(QFile::remove(Path(u"out/f.bin.xxh128"_s)));
    QCOMPARE(::mkfifo(QFile::encodeName(Path(u"out/f.bin.xxh128"_s)).constData(), 0600), 0);
    for (const QString& Command : {u"verify"_s, u"join"_s}) {
        QProcess Process;
        Start(Process, {Command, u"out/f.bin.001"_s});
        // Limited to a minute, unlike Finished, because an endless wait is the very failure this
        // test is about. The process is killed before the test fails, so that it does not stay
        // behind on the pipe.
        if (!Process.waitForFinished(60'000)) {
            Process.kill();
            Process.waitForFinished(-1);
            QFAIL(qPrintable(Command + u" waits on the pipe"_s));
        }
        QCOMPARE(Process.readAllStandardError(),
                 QByteArray("parvane: Checksum file 'out/f.bin.xxh128' is not a regular file.\n"));
        QCOMPARE(Process.exitCode(), 1);
        QVERIFY(!QFileInfo::exists(Path(u"out/f.bin"_s)));
    }
}

void tst_CommandLine::interruptLeavesWrittenPieces_data()
{
    QTest::addColumn<int>("Signal");
    // The three signals by which a terminal, a system shutdown or a closed session asks a program
    // to stop. Each can be caught, unlike SIGKILL, which killedSplitLeavesNoWholeSet covers.
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// Gives the exit status, or a negative number that tells what went wrong: -1 when the process did
// not start, -2 when it ended before Started said yes, -3 when it did not end normally within two
// minutes of the signal, -4 when it was never seen under way. The callers compare with 130, so a
// failed comparison shows which of these it was.
int tst_CommandLine::Interrupt(const QStringList& Arguments, int Signal,
                               const std::function<bool(qint64 Pid)>& Started,
                               const QStringList& Settings, QByteArray& Err)
{
    QProcess Process;
    Start(Process, Arguments, false, Settings);
    if (!Process.waitForStarted(-1))
        return -1;
    const qint64 Pid = Process.processId();
    QElapsedTimer Waited;
    Waited.start();
    // Started gets the process's number and looks at files or at /proc. waitForFinished(1) serves
    // as the pause between two looks and, in the same step, notices a command that ended too
    // early.
    while (!Started(Pid)) {
        if (Process.waitForFinished(1))
            return -2; // done before it could be interrupted
        if (Waited.elapsed() > 120'000) {
            // Never seen at work: ended here, so that it does not run on after the test.
            Process.kill();
            Process.waitForFinished(-1);
            return -4;
        }
    }
    ::kill(static_cast<pid_t>(Process.processId()), Signal);
    // Generous: an interrupt that is not heard would let it read for many minutes.
    if (!Process.waitForFinished(120'000) || Process.exitStatus() != QProcess::NormalExit) {
        Process.kill();
        Process.waitForFinished(-1);
        return -3;
    }
    // Err is filled on this path alone; after a negative result it is as the caller left it.
    Err = Process.readAllStandardError();
    return Process.exitCode();
}

// Inputs that read as zeros for a long time and take no room.
static void MakeHoles(const QString& Path, qint64 Size)
{
    QFile File(Path);
    QVERIFY(File.open(QIODevice::WriteOnly));
    // Extends the new file without writing, so a file of many gigabytes is made at once, and
    // reading it still takes the program its full time.
    QVERIFY(File.resize(Size));
}

void tst_CommandLine::interruptedForcedJoinLeavesTheFile_data()
{
    // The rows are the same three signals under the same column name, so the other test's table is
    // filled in for this one too.
    interruptLeavesWrittenPieces_data();
}

// An interrupted join over an existing file leaves that file byte for byte as it was and keeps
// what it wrote as NAME.part, which it names. It writes into a hidden file here, whose growth
// tells that the join is under way.
void tst_CommandLine::interruptedForcedJoinLeavesTheFile()
{
    QFETCH(int, Signal);
    // Two inputs of 1 GiB each, long enough for the join to be still at work when its hidden file
    // is first seen to grow.
    for (const QString& Name : {u"a.big"_s, u"b.big"_s})
        MakeHoles(Path(Name), qint64(1) << 30);
    const QByteArray Before = Pattern(3000, 5);
    Write(u"kept.bin"_s, Before);
    // QDir::Hidden is needed because the name starts with a dot. A size above 0 matters as well as
    // the name: with nothing written yet, there would be nothing to keep as kept.bin.part.
    const auto Writing = [this](qint64) {
        const QFileInfoList Hidden =
            QDir(FScratch->path()).entryInfoList({u".kept.bin.*.part"_s}, QDir::Files | QDir::Hidden);
        return !Hidden.isEmpty() && Hidden.constFirst().size() > 0;
    };
    QByteArray Err;
    // Both settings make the work visible: the join's temporary file has a name that Writing can
    // find, and the bytes are read and written by the program itself. The output exists and is
    // given with --force, so the join has to hold the old file back until the new one is whole.
    const int Status =
        Interrupt({u"join"_s, u"a.big"_s, u"b.big"_s, u"--output=kept.bin"_s, u"--force"_s}, Signal,
                  Writing, {u"PARVANE_NO_UNNAMED_TEMPORARIES=1"_s, u"PARVANE_NO_KERNEL_COPY=1"_s}, Err);
    QCOMPARE(Status, 130);
    QCOMPARE(Err, QByteArray("parvane: The incomplete file was kept as 'kept.bin.part'.\n"));
    QCOMPARE(Read(u"kept.bin"_s), Before);
    QVERIFY(QFileInfo(Path(u"kept.bin.part"_s)).size() > 0);
    // The hidden file has gone from its first name: what it held is to be found under
    // kept.bin.part and nowhere else.
    QCOMPARE(QDir(FScratch->path()).entryList({u".kept.bin*"_s}, QDir::Files | QDir::Hidden),
             QStringList());
}

// A split interrupted in the middle keeps the piece it was writing as NAME.0NN.part and the
// empty checksum file it held, and its remains refuse to join.
void tst_CommandLine::interruptedSplitRefusesToJoin()
{
    // 512 MiB in pieces of 1 MiB are 512 pieces. When the second one appears, some 510 are still
    // to come, so the signal meets the split in the middle.
    MakeHoles(Path(u"big.bin"_s), qint64(512) << 20);
    const auto SecondPieceWhole = [this](qint64) {
        return QFileInfo::exists(Path(u"out/big.bin.002"_s));
    };
    QByteArray Err;
    const int Status = Interrupt({u"split"_s, u"big.bin"_s, u"--size=1MB"_s, u"--output=out"_s}, SIGINT,
                                 SecondPieceWhole, {}, Err);
    QCOMPARE(Status, 130);
    // Which piece the signal hits depends on the machine, so the message is compared up to the
    // piece's number and from ".part" on.
    QVERIFY2(Err.startsWith("parvane: The incomplete file was kept as 'out/big.bin.0") &&
                 Err.endsWith(".part'.\n"),
             Err.constData());
    QVERIFY(QFileInfo::exists(Path(u"out/big.bin.xxh128"_s)));
    // The file is checked to exist just above, since Read would give an empty array for a missing
    // one as well.
    QCOMPARE(Read(u"out/big.bin.xxh128"_s), QByteArray());

    // Whole pieces and the mark of the unfinished split are what a user would find here. The join
    // has to go by the mark, because the pieces themselves look like the beginning of a good set.
    const TRun Join = Run({u"join"_s, u"out/big.bin.001"_s});
    QCOMPARE(Join.Status, 1);
    QCOMPARE(Join.Err, QByteArray("parvane: The pieces are not a whole set: an earlier split of "
                                  "'big.bin' did not finish.\n"));
    QVERIFY(!QFileInfo::exists(Path(u"out/big"_s)));
}

void tst_CommandLine::resumeGoesOnAfterAnInterrupt_data()
{
    QTest::addColumn<bool>("Split");
    QTest::newRow("split") << true;
    QTest::newRow("join") << false;
}

// A split or a join stopped by an interrupt goes on with --resume and ends with a whole set, or
// the whole file, and nothing it kept left behind; a split's whole pieces stay as they were.
void tst_CommandLine::resumeGoesOnAfterAnInterrupt()
{
    QFETCH(bool, Split);
    MakeHoles(Path(u"big.bin"_s), qint64(256) << 20);
    {
        // Bytes that are not all zeros in the pieces that the interrupted split leaves.
        QFile Start(Path(u"big.bin"_s));
        // ReadWrite opens the file without cutting it, so the holes after the written part and the
        // size of 256 MiB remain.
        QVERIFY(Start.open(QIODevice::ReadWrite));
        QCOMPARE(Start.write(Pattern(3 << 20, 9)), qint64(3) << 20);
    }
    const QStringList SplitArguments{u"split"_s, u"big.bin"_s, u"--size=1MB"_s, u"--output=out"_s};
    const QStringList JoinArguments{u"join"_s, u"out/big.bin.001"_s, u"--output=joined.bin"_s};
    const QStringList Settings{u"PARVANE_NO_UNNAMED_TEMPORARIES=1"_s, u"PARVANE_NO_KERNEL_COPY=1"_s};
    // The join row needs a finished set to work on; for the split row the interrupted command
    // makes the pieces itself.
    if (!Split)
        QCOMPARE(Run(SplitArguments).Status, 0);
    // The split counts as under way once its second piece is whole, the join once its hidden file
    // has passed 8 MiB. Either way there is finished work to keep and far more still to do, which
    // is what --resume is about.
    const auto UnderWay = [&](qint64) {
        if (Split)
            return QFileInfo::exists(Path(u"out/big.bin.002"_s));
        const QFileInfoList Hidden =
            QDir(FScratch->path()).entryInfoList({u".joined.bin.*.part"_s}, QDir::Files | QDir::Hidden);
        return !Hidden.isEmpty() && Hidden.constFirst().size() > (qint64(8) << 20);
    };
    QByteArray Err;
    QCOMPARE(Interrupt(Split ? SplitArguments : JoinArguments, SIGINT, UnderWay, Settings, Err), 130);
    QVERIFY2(Err.contains(".part'."), Err.constData());
    struct stat First
    {
    };
    QCOMPARE(::stat(QFile::encodeName(Path(u"out/big.bin.001"_s)).constData(), &First), 0);

    // The same command line with --resume added, in the same environment, so that it finds what
    // the interrupted run left.
    const TRun Resumed =
        Run((Split ? SplitArguments : JoinArguments) + QStringList{u"--resume"_s}, false, {}, Settings);
    QVERIFY2(Resumed.Status == 0, Resumed.Err.constData());
    QCOMPARE(QDir(Path(u"out"_s)).entryList({u"*.part"_s}, QDir::Files | QDir::Hidden), QStringList());
    // a.part and b.part come from init and are the only names with that ending that may be there.
    // With QDir::Hidden the pattern also catches a forgotten temporary file whose name starts with
    // a dot.
    QCOMPARE(QDir(FScratch->path()).entryList({u"*.part"_s}, QDir::Files | QDir::Hidden),
             (QStringList{u"a.part"_s, u"b.part"_s}));
    if (Split) {
        struct stat After
        {
        };
        QCOMPARE(::stat(QFile::encodeName(Path(u"out/big.bin.001"_s)).constData(), &After), 0);
        // The inode number was noted before the resume. Equal numbers mean that the first piece is
        // still the same file and was not replaced by a newly written one.
        QCOMPARE(After.st_ino, First.st_ino);
        // The set's checksums come from the input's bytes, so a join that checks them proves
        // every piece, kept or written again.
        QCOMPARE(Run(JoinArguments).Status, 0);
    }
    // In the split row joined.bin comes from the join just above, in the join row from the resumed
    // command. cmp compares the 256 MiB without loading them into the test.
    QCOMPARE(Shell(u"cmp big.bin joined.bin"_s).Status, 0);
}

// verify reads a piece in steps and hears an interrupt between them, however large the piece.
void tst_CommandLine::verifyStopsOnInterrupt()
{
    // 8 TiB in one piece, all of it a hole. Reading it to the end would take far longer than the
    // two minutes Interrupt allows, so an exit in time shows that the signal was heard within the
    // piece.
    MakeHoles(Path(u"huge.001"_s), qint64(8) << 40);
    // A well-formed entry: 32 hexadecimal digits, the length of an XXH128, two spaces and the
    // name. Its value does not matter, as the interrupt comes long before the end of the piece,
    // where the comparison would be.
    Write(u"huge.xxh128"_s, QByteArray(32, '0') + "  huge.001\n");
    // verify writes no files to watch, so its progress is read from Linux's /proc: rchar counts
    // the bytes the process has read. The 7 is the length of "rchar: ". Past 64 MiB the program
    // has gone well beyond loading itself and is inside the piece; until then, or while the file
    // cannot be read, the answer is no.
    const auto Reading = [](qint64 Pid) {
        QFile Io(u"/proc/%1/io"_s.arg(Pid));
        if (!Io.open(QIODevice::ReadOnly))
            return false;
        const QByteArray Text = Io.readAll();
        const qsizetype At = Text.indexOf("rchar: ");
        return At >= 0 &&
               Text.mid(At + 7, Text.indexOf('\n', At) - At - 7).toLongLong() > (qint64(64) << 20);
    };
    QByteArray Err;
    QCOMPARE(Interrupt({u"verify"_s, u"huge.xxh128"_s}, SIGINT, Reading, {}, Err), 130);
}

// The second piece's name is a pipe that this test reads: the split is held in the middle of
// that piece, the first one whole on disk, until the test has sent its signal.
void tst_CommandLine::interruptLeavesWrittenPieces()
{
    QFETCH(int, Signal);

    constexpr qint64 PieceSize = 1'048'576;
    Write(u"big.bin"_s, Pattern(3 * PieceSize, 3));
    const QByteArray Pipe = QFile::encodeName(Path(u"out/big.bin.002"_s));
    // Made before the split starts, under the name the second piece will have. A pipe takes in a
    // limited amount and then blocks its writer, which is what holds the split there.
    QCOMPARE(::mkfifo(Pipe.constData(), 0600), 0);
    // Opened before the split, so that the split's open for writing finds a reader.
    const int Reader = ::open(Pipe.constData(), O_RDONLY | O_NONBLOCK);
    // O_NONBLOCK lets the open for reading return although there is no writer yet; without it the
    // test would stop here, because the split is started further down.
    QVERIFY(Reader >= 0);
    const auto CloseReader = qScopeGuard([Reader] { ::close(Reader); });

    QProcess Process;
    Start(Process, {u"split"_s, u"big.bin"_s, u"--size=1MB"_s, u"--output=out"_s});
    QVERIFY(Process.waitForStarted(-1));
    // Data in the pipe: the first piece is written, the second is being written and stays
    // so while the pipe is full.
    pollfd Ready{Reader, POLLIN, 0};
    // Waits without a limit for the first bytes of the second piece. They can only come once the
    // first piece is finished, so the signal below falls at a known point and not at a guessed
    // one.
    QCOMPARE(::poll(&Ready, 1, -1), 1);
    QCOMPARE(::kill(static_cast<pid_t>(Process.processId()), Signal), 0);
    // Back to blocking reads: the loop below has to wait for more data and to end when the writer
    // closes the pipe, where read returns 0. Left non-blocking, it would stop with -1 at the first
    // moment the pipe is empty.
    QCOMPARE(::fcntl(Reader, F_SETFL, 0), 0);
    char Buffer[65536];
    // Emptying the pipe releases the split from its write, so that it can notice the signal and
    // end. The bytes themselves are of no interest here.
    while (::read(Reader, Buffer, sizeof Buffer) > 0) {
    }

    QVERIFY(Process.waitForFinished(-1));
    QCOMPARE(Process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(Process.readAllStandardError(), QByteArray());
    // The same status for all three signals, so a script can tell an interrupted split from a
    // failed one without knowing which signal it was.
    QCOMPARE(Process.exitCode(), 130);
    QCOMPARE(Read(u"out/big.bin.001"_s), Pattern(3 * PieceSize, 3).left(PieceSize));
    // Three pieces would fit the input, so a missing third one shows that the split stopped
    // instead of running on to its end.
    QVERIFY(!QFileInfo::exists(Path(u"out/big.bin.003"_s)));
    QVERIFY(QFileInfo::exists(Path(u"out/big.bin.xxh128"_s)));
    QCOMPARE(Read(u"out/big.bin.xxh128"_s), QByteArray());
}

// A name that is not UTF-8 reaches the files byte for byte: split, verify and join through a
// shell, which passes the bytes on as they are.
void tst_CommandLine::fileNamesAreBytes()
{
    // The byte E9 followed by a dot is no valid UTF-8. The escape in the literal ends at the dot,
    // which is no hexadecimal digit; with a letter from a to f after it the compiler would read
    // on.
    const QByteArray Name = QFile::encodeName(FScratch->path()) + "/caf\xe9.bin";
    // Qt cannot name these files to remove them with the scratch folder.
    const auto RemoveFiles = qScopeGuard([&Name] {
        for (const char* Suffix : {"", ".001", ".002", ".003", ".xxh128"})
            ::unlink(QByteArray(Name + Suffix).constData());
    });
    {
        QFile File;
        // Opened with the system call, since QFile takes its name as a QString and could not
        // express this one. O_EXCL makes sure that the file is new.
        const int Descriptor = ::open(Name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(Descriptor >= 0);
        // QFile takes over the descriptor and closes it at the end of the block, so all bytes are
        // in the file before the shell starts to split it.
        QVERIFY(File.open(Descriptor, QIODevice::WriteOnly, QFile::AutoCloseHandle));
        QCOMPARE(File.write(Pattern(FileSize, 4)), FileSize);
    }
    // This process hides the method of the same name for the rest of the function.
    QProcess Shell;
    Shell.setWorkingDirectory(FScratch->path());
    Shell.setProcessEnvironment(NoDisplay());
    // set -e ends the script at the first command that fails, so an exit status of 0 stands for
    // every step. printf makes the byte E9 from the octal 351, which keeps the name out of the
    // QString that carries the script. The original is moved away to free the name for the join.
    Shell.start(u"/bin/sh"_s, {u"-c"_s, uR"(set -e
                    name=$(printf 'caf\351.bin')
                    "$0" split "$name" --size=4KB
                    "$0" verify "$name.xxh128"
                    mv "$name" original
                    "$0" join "$name.001")"_s,
                               QStringLiteral(PARVANE_PROGRAM)});
    QVERIFY(Shell.waitForFinished(-1));
    // The ending names the checksum file as the system's bytes, shown in UTF-8.
    QCOMPARE(Shell.readAllStandardError(),
             QByteArray("parvane: Join done and checked: 3 pieces against caf\xEF\xBF\xBD.bin.xxh128, "
                        "every one by its XXH128.\n"));
    QCOMPARE(Shell.exitCode(), 0);
    // verify's lines carry the names as the bytes they are, E9 included, while the message above
    // shows the same byte as U+FFFD, EF BF BD in UTF-8.
    QCOMPARE(Shell.readAllStandardOutput(),
             QByteArray("caf\xe9.bin.001: OK\ncaf\xe9.bin.002: OK\ncaf\xe9.bin.003: OK\n"));
    struct stat Status;
    const QByteArray Last = Name + ".003";
    QCOMPARE(::stat(Last.constData(), &Status), 0);
    // 10,000 − 2 × 4,096 leaves 1,808 bytes for the last piece.
    QCOMPARE(Status.st_size, FileSize - 2 * 4096);
    QFile Joined;
    const int Descriptor = ::open(Name.constData(), O_RDONLY);
    QVERIFY(Descriptor >= 0);
    QVERIFY(Joined.open(Descriptor, QIODevice::ReadOnly, QFile::AutoCloseHandle));
    QCOMPARE(Joined.readAll(), Pattern(FileSize, 4));
}

// Standard error a terminal, through script(1): the progress line, redrawn in place, ends with
// the last piece whole.
void tst_CommandLine::pastedPaths_data()
{
    QTest::addColumn<QStringList>("Arguments"); // %S stands for the scratch folder
    QTest::addColumn<QStringList>("Files");     // made beside f.bin first, each with bytes of its own
    QTest::addColumn<bool>("Set");              // f.bin split into out/ first
    QTest::addColumn<int>("Status");
    QTest::addColumn<QString>("Made");    // a file the command makes
    QTest::addColumn<QString>("NotMade"); // one it does not make
    QTest::addColumn<QString>("Told");    // what the error names

    const auto Split = [](const QString& File) {
        return QStringList{u"split"_s, File, u"--size=4KB"_s};
    };
    // The scratch folder's path starts with a slash, so the URI comes out with three of them and
    // an empty host. %20 has to become a space, as the file made for this row is "a b.bin".
    QTest::newRow("a file URI, percent-decoded")
        << Split(u"file://%S/a%20b.bin"_s) << QStringList{u"a b.bin"_s} << false << 0 << u"a b.bin.001"_s
        << QString() << QString();
    // "localhost" as the host means this machine, so the path behind it is taken; another host's
    // name, in the last row, is not.
    QTest::newRow("a file URI of localhost") << Split(u"file://localhost%S/f.bin"_s) << QStringList()
                                             << false << 0 << u"f.bin.001"_s << QString() << QString();
    QTest::newRow("quotes inside the argument") << Split(u"'%S/f.bin'"_s) << QStringList() << false << 0
                                                << u"f.bin.001"_s << QString() << QString();
    QTest::newRow("double quotes around a relative path")
        << Split(u"\"f.bin\""_s) << QStringList() << false << 0 << u"f.bin.001"_s << QString()
        << QString();
    QTest::newRow("a line break after it") << Split(u"%S/f.bin\n"_s) << QStringList() << false << 0
                                           << u"f.bin.001"_s << QString() << QString();
    QTest::newRow("a space after it")
        << Split(u"f.bin "_s) << QStringList() << false << 0 << u"f.bin.001"_s << QString() << QString();
    // Both "f.bin " and f.bin exist here. The name that fits exactly has to win over the cleaned
    // one, which the pieces show: "f.bin .001" is made and f.bin.001 is not.
    QTest::newRow("a name that ends in a space is taken as given")
        << Split(u"f.bin "_s) << QStringList{u"f.bin "_s} << false << 0 << u"f.bin .001"_s
        << u"f.bin.001"_s << QString();
    QTest::newRow("a name in quotes is taken as given")
        << Split(u"'f.bin'"_s) << QStringList{u"'f.bin'"_s} << false << 0 << u"'f.bin'.001"_s
        << u"f.bin.001"_s << QString();
    QTest::newRow("join: the first piece as a file URI")
        << QStringList{u"join"_s, u"file://%S/out/f.bin.001"_s, u"--output=joined.bin"_s}
        << QStringList() << true << 0 << u"joined.bin"_s << QString() << QString();
    // Each of the three names is dressed up in another way, so every argument has to be cleaned on
    // its own and not just the first.
    QTest::newRow("join: pieces in quotes, listed")
        << QStringList{u"join"_s, u"'out/f.bin.001'"_s, u"\"out/f.bin.002\""_s, u"out/f.bin.003\n"_s,
                       u"--output=joined.bin"_s}
        << QStringList() << true << 0 << u"joined.bin"_s << QString() << QString();
    QTest::newRow("verify: the checksum file in quotes")
        << QStringList{u"verify"_s, u"'out/f.bin.xxh128'"_s} << QStringList() << true << 0 << QString()
        << QString() << QString();
    // Neither 'none.bin' in quotes nor none.bin exists. The error repeats what the user typed,
    // quotes included, and not the name that was tried instead.
    QTest::newRow("named nothing either way, told as given")
        << Split(u"'none.bin'"_s) << QStringList() << false << 1 << QString() << QString()
        << u"'none.bin'"_s;
    QTest::newRow("a file URI of another host stays as given")
        << Split(u"file://server/f.bin"_s) << QStringList() << false << 1 << QString() << u"f.bin.001"_s
        << u"file://server/f.bin"_s;
}

// A path pasted into a shell keeps what the shell does not take away; the command takes it as the
// window takes a pasted path, unless it names a file as it is.
void tst_CommandLine::pastedPaths()
{
    QFETCH(QStringList, Arguments);
    QFETCH(QStringList, Files);
    QFETCH(bool, Set);
    QFETCH(int, Status);
    QFETCH(QString, Made);
    QFETCH(QString, NotMade);
    QFETCH(QString, Told);

    // The seeds begin at 5 while f.bin has 0, so no two of these files hold the same bytes.
    for (qsizetype I = 0; I < Files.size(); ++I)
        Write(Files[I], Pattern(FileSize, int(I) + 5));
    if (Set)
        SplitIntoOut();
    // The folder's path is not known when the rows are written, as init makes a new one for each,
    // so the rows carry %S and get the path here.
    for (QString& Argument : Arguments)
        Argument.replace(u"%S"_s, FScratch->path());
    const TRun Result = Run(Arguments);
    QCOMPARE(Result.Status, Status);
    if (!Made.isEmpty())
        QVERIFY2(QFileInfo::exists(Path(Made)), qPrintable(Made));
    if (!NotMade.isEmpty())
        QVERIFY2(!QFileInfo::exists(Path(NotMade)), qPrintable(NotMade));
    // The join rows are the ones that make joined.bin, and their set comes from f.bin, so a join
    // of the wrong files would show in the bytes.
    if (Made == u"joined.bin"_s)
        QCOMPARE(Read(Made), Pattern(FileSize, 0));
    if (!Told.isEmpty())
        QVERIFY2(QString::fromUtf8(Result.Err).contains(Told), Result.Err.constData());
}

void tst_CommandLine::progressOnATerminal()
{
    const QString Script = QStandardPaths::findExecutable(u"script"_s);
    if (Script.isEmpty())
        QSKIP("script(1) is not installed");
    QProcess Terminal;
    Terminal.setWorkingDirectory(FScratch->path());
    Terminal.setProcessEnvironment(NoDisplay());
    // script runs the command on a terminal of its own and passes on to its standard output what
    // the terminal shows. Of the options, q leaves out its own messages, e hands back the
    // command's exit status and c gives the command; the record it would keep goes to /dev/null.
    Terminal.start(Script, {u"-qec"_s, QStringLiteral(PARVANE_PROGRAM) + u" split f.bin --size=4KB"_s,
                            u"/dev/null"_s});
    QVERIFY(Terminal.waitForFinished(-1));
    QCOMPARE(Terminal.exitCode(), 0);
    const QByteArray Shown = Terminal.readAllStandardOutput();
    // A carriage return without a new line puts each state over the one before. How often the line
    // is redrawn depends on the speed of the machine, so only the first state and the last are
    // compared.
    QVERIFY2(Shown.startsWith("\rCreating piece 1 of 3: ") &&
                 Shown.trimmed().endsWith("\rCreating piece 3 of 3: 100%"),
             Shown.constData());
}

void tst_CommandLine::bashCompletion_data()
{
    QTest::addColumn<QStringList>("Words");    // the last one is being completed
    QTest::addColumn<QStringList>("Expected"); // in any order

    // What a join or a verify can start from: the pieces and the checksum file that the test
    // writes, and the folder, behind which further sets may lie. f.bin and the .part files are no
    // sets and must not be offered.
    const QStringList Sets{u"g.bin.001"_s, u"g.bin.002"_s, u"g.bin.xxh128"_s, u"out"_s};
    QTest::newRow("a command, or a file for the window")
        << QStringList{u"sp"_s} << QStringList{u"split"_s, u"sparse.bin"_s};
    QTest::newRow("the commands and the sets")
        << QStringList{u""_s} << QStringList{u"split"_s, u"join"_s, u"verify"_s, u"repair"_s} + Sets;
    QTest::newRow("the options without a command")
        << QStringList{u"--"_s} << QStringList{u"--help"_s, u"--version"_s};
    QTest::newRow("options of split")
        << QStringList{u"split"_s, u"f.bin"_s, u"--n"_s} << QStringList{u"--name"_s, u"--no-checksum"_s};
    QTest::newRow("options of join")
        << QStringList{u"join"_s, u"--"_s}
        << QStringList{u"--output"_s, u"--force"_s,  u"--concat"_s, u"--no-repair-in-place"_s,
                       u"--resume"_s, u"--memory"_s, u"--help"_s};
    // The candidates replace what was typed, so the lower-case m comes back in the spelling of
    // each unit.
    QTest::newRow("units, in any case") << QStringList{u"split"_s, u"f.bin"_s, u"--size"_s, u"100m"_s}
                                        << QStringList{u"100M"_s, u"100MiB"_s, u"100MB"_s};
    QTest::newRow("units after -b and a fraction")
        << QStringList{u"split"_s, u"f.bin"_s, u"-b"_s, u"1.5k"_s}
        << QStringList{u"1.5K"_s, u"1.5KiB"_s, u"1.5KB"_s};
    // Bash breaks words at "=", so --size=4t arrives as three words and the completion has to look
    // past the "=" for the option. T and TiB are offered and TB is not, in step with the units
    // that the program accepts.
    QTest::newRow("units after =") << QStringList{u"split"_s, u"f.bin"_s, u"--size"_s, u"="_s, u"4t"_s}
                                   << QStringList{u"4T"_s, u"4TiB"_s};
    QTest::newRow("options of verify")
        << QStringList{u"verify"_s, u"--"_s} << QStringList{u"--json"_s, u"--help"_s};
    QTest::newRow("options of repair")
        << QStringList{u"repair"_s, u"g.bin.001"_s, u"--"_s} << QStringList{u"--memory"_s, u"--help"_s};
    QTest::newRow("units after --memory")
        << QStringList{u"repair"_s, u"g.bin.001"_s, u"--memory"_s, u"="_s, u"512m"_s}
        << QStringList{u"512M"_s, u"512MiB"_s, u"512MB"_s};
    QTest::newRow("the sets first for verify") << QStringList{u"verify"_s, u""_s} << Sets;
    QTest::newRow("the sets first for join")
        << QStringList{u"join"_s, u"g"_s}
        << QStringList{u"g.bin.001"_s, u"g.bin.002"_s, u"g.bin.xxh128"_s};
    // A split takes any file, so here all of init's files appear, and "-" with them for standard
    // input.
    QTest::newRow("any file to split, or standard input")
        << QStringList{u"split"_s, u""_s}
        << QStringList{u"-"_s, u"a.part"_s, u"b.part"_s, u"f.bin"_s, u"sparse.bin"_s} + Sets;
    QTest::newRow("a folder for split's output")
        << QStringList{u"split"_s, u"f.bin"_s, u"--output"_s, u""_s} << QStringList{u"out"_s};
    QTest::newRow("standard output for join's output")
        << QStringList{u"join"_s, u"g.bin.001"_s, u"--output"_s, u"-"_s} << QStringList{u"-"_s};
}

// The completion file as bash loads it, asked as bash asks it, in the scratch folder.
void tst_CommandLine::bashCompletion()
{
    QFETCH(QStringList, Words);
    QFETCH(QStringList, Expected);

    // The completion goes by names, so a single byte is enough as contents.
    for (const QString& Name : {u"g.bin.001"_s, u"g.bin.002"_s, u"g.bin.xxh128"_s})
        Write(Name, "x");
    QProcess Bash;
    Bash.setWorkingDirectory(FScratch->path());
    // After the script, bash takes "bash" as $0 and the completion file as $1; the shift leaves
    // the words of the row. COMP_WORDS gets the program's name in front, so the index of the last
    // word equals the number of words, $#. Exit statuses 3 and 4 tell a file that does not load
    // from one that registers nothing for parvane.
    Bash.start(u"bash"_s, QStringList{u"-c"_s, uR"(source "$1" || exit 3
        complete -p parvane >/dev/null || exit 4
        shift
        COMP_WORDS=(parvane "$@")
        COMP_CWORD=$#
        _parvane
        printf '%s
' "${COMPREPLY[@]}")"_s,
                                      u"bash"_s, QStringLiteral(PARVANE_COMPLETION)} +
                              Words);
    QVERIFY(Bash.waitForFinished(-1));
    QCOMPARE(Bash.readAllStandardError(), QByteArray());
    QCOMPARE(Bash.exitCode(), 0);
    QStringList Completed =
        QString::fromUtf8(Bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    Completed.sort();
    Expected.sort();
    QCOMPARE(Completed, Expected);
}

void tst_CommandLine::piecesTooLargeForTheDrive_data()
{
    QTest::addColumn<qint64>("InputSize");
    QTest::addColumn<QString>("Size");
    QTest::addColumn<QByteArray>("Err");
    // A file on FAT32 can have at most 2^32 − 1 = 4,294,967,295 bytes, and 4GB is one more. The
    // input is again one byte larger than the piece, so the split cannot be refused for an input
    // that is too small.
    QTest::newRow("4 GB on FAT32")
        << (qint64(4) << 30) + 1 << u"4GB"_s
        << QByteArray("parvane: Pieces of 4.00 GB (4,294,967,296 bytes) do not fit on this drive "
                      "(at most 4 GiB \u2212 1 byte each). Use --size=4294967295 for the largest "
                      "pieces it takes.\n");
    // Pieces are never larger than the input: one the drive takes whole is split as anywhere
    // else, here refused as no larger than a piece.
    QTest::newRow("input that fits whole") << FileSize << u"5GB"_s << QByteArray();
}

// A piece size above the largest file the output folder's drive takes is refused before
// anything is written.
void tst_CommandLine::piecesTooLargeForTheDrive()
{
    QFETCH(qint64, InputSize);
    QFETCH(QString, Size);
    QFETCH(QByteArray, Err);
    const parvane::test::TFatImage Fat(FScratch->path().toStdString());
    if (!Fat.Unavailable().empty())
        QSKIP(Fat.Unavailable().c_str());
    QFile Input(Path(u"in.bin"_s));
    // Given its size without writing, so the 4 GiB of the first row take almost no room.
    QVERIFY(Input.open(QIODevice::WriteOnly) && Input.resize(InputSize)); // sparse
    Input.close();
    const QString Drive = QString::fromStdString(Fat.MountPoint());

    const TRun Result = Run({u"split"_s, u"in.bin"_s, u"--size"_s, Size, u"--output"_s, Drive});
    QCOMPARE(Result.Status, 1);
    // The second row has its message from the ordinary check of sizes, and only the part that
    // tells the two refusals apart is compared.
    if (Err.isEmpty())
        QVERIFY2(Result.Err.contains("is smaller than output size"), Result.Err.constData());
    else
        QCOMPARE(Result.Err, Err);
    // Neither a piece nor the mark of a started split may be on the drive: the refusal has to come
    // before the first file is opened.
    QCOMPARE(QDir(Drive).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void tst_CommandLine::recoveryData_data()
{
    QTest::addColumn<QString>("Share");
    QTest::addColumn<QStringList>("Removed");
    QTest::addColumn<QStringList>("Flipped");
    QTest::addColumn<QStringList>("Command");
    QTest::addColumn<int>("Status");
    QTest::addColumn<QByteArray>("Err");
    QTest::addColumn<bool>("Whole"); // the set is whole afterwards

    // 100,000 bytes in pieces of 20,000, five pieces: two slices each where the recovery data
    // rebuilds whole pieces, four where it rebuilds damaged parts.
    QTest::newRow("repair a missing and a damaged piece")
        << u"2pieces"_s << QStringList{u"f.bin.002"_s} << QStringList{u"f.bin.004"_s}
        << QStringList{u"repair"_s, u"out/f.bin.par2"_s} << 0
        << QByteArray("parvane: Rebuilt piece 'f.bin.002' from the recovery data.\n"
                      "parvane: Rebuilt piece 'f.bin.004' from the recovery data.\n")
        << true;
    // Recovery data for one piece is exactly what one missing piece needs. The join is to repair
    // the set first and then join and check it, in that order, as the two messages show.
    QTest::newRow("join rebuilds a missing piece first")
        << u"1"_s << QStringList{u"f.bin.003"_s} << QStringList{}
        << QStringList{u"join"_s, u"out/f.bin.001"_s} << 0
        << QByteArray("parvane: Rebuilt piece 'f.bin.003' from the recovery data.\n"
                      "parvane: Join done and checked: 5 pieces against f.bin.xxh128, every one by its "
                      "XXH128.\n")
        << true;
    QTest::newRow("a share that holds one piece rebuilds it")
        << u"30%"_s << QStringList{u"f.bin.005"_s} << QStringList{}
        << QStringList{u"repair"_s, u"out/f.bin.001"_s} << 0
        << QByteArray("parvane: Rebuilt piece 'f.bin.005' from the recovery data.\n") << true;
    QTest::newRow("verify tells that the set can be repaired")
        << u"20%"_s << QStringList{} << QStringList{u"f.bin.002"_s}
        << QStringList{u"verify"_s, u"out/f.bin.xxh128"_s} << 1
        << QByteArray("parvane: 1 of 5 pieces listed in 'out/f.bin.xxh128' are damaged or missing.\n"
                      "parvane: The set can be repaired from its recovery data: parvane repair "
                      "'out/f.bin.par2'.\n")
        << false;
    // The checksum file is removed, so the checksums inside the recovery data have to serve.
    // verify is given one volume, and its advice names the index file f.bin.par2.
    QTest::newRow("verify of the recovery data without a checksum file checks by its own")
        << u"2 pieces"_s << QStringList{u"f.bin.xxh128"_s} << QStringList{u"f.bin.002"_s}
        << QStringList{u"verify"_s, u"out/f.bin.vol0+1.par2"_s} << 1
        << QByteArray(
               "parvane: 1 of 5 pieces listed in 'out/f.bin.vol0+1.par2' are damaged or missing.\n"
               "parvane: The set can be repaired from its recovery data: parvane repair "
               "'out/f.bin.par2'.\n")
        << false;
    // The small share uses the finer cut of four slices a piece: the missing first piece counts as
    // 4, the inverted byte in the fifth damages 1, which makes 5 against a single recovery slice.
    QTest::newRow("too little recovery data changes nothing")
        << u"10%"_s << QStringList{u"f.bin.001"_s} << QStringList{u"f.bin.005"_s}
        << QStringList{u"repair"_s, u"out/f.bin.003"_s} << 1
        << QByteArray("parvane: Not enough recovery data to repair the set: 5 damaged or missing "
                      "slices, 1 recovery slices. Nothing was changed.\n")
        << false;
}

void tst_CommandLine::recoveryData()
{
    QFETCH(QString, Share);
    QFETCH(QStringList, Removed);
    QFETCH(QStringList, Flipped);
    QFETCH(QStringList, Command);
    QFETCH(int, Status);
    QFETCH(QByteArray, Err);
    QFETCH(bool, Whole);

    // Takes the place of the 10,000 bytes from init, so that five pieces of 20,000 come out.
    Write(u"f.bin"_s, Pattern(RecoveryFileSize, 0));
    const TRun Split =
        Run({u"split"_s, u"f.bin"_s, u"--size=20000"_s, u"--output=out"_s, u"--recovery"_s, Share});
    QCOMPARE(Split.Err, QByteArray());
    QCOMPARE(Split.Status, 0);
    // What it costs and buys, before the split and after it.
    const QList<QByteArray> Said = Split.Out.split('\n');
    QCOMPARE(Said.size(), 3);
    QVERIFY2(Said[0].startsWith("Recovery data: ") && Said[0].contains(", about "),
             Split.Out.constData());
    // The same line comes twice: before the split with "about", as an estimate, and afterwards
    // without it, as what was written. Apart from that word the two have to be equal, so the
    // estimate must be right to the digits shown.
    QCOMPARE(Said[1], QByteArray(Said[0]).replace(", about ", ", "));
    for (const QString& Piece : Removed)
        QVERIFY(QFile::remove(Path(u"out/"_s + Piece)));
    for (const QString& Piece : Flipped) {
        QByteArray Bytes = Read(u"out/"_s + Piece);
        Bytes[10] = static_cast<char>(~Bytes[10]);
        Write(u"out/"_s + Piece, Bytes);
    }
    // Taken after the damage, because it is the damaged state that a failed repair has to leave.
    const QStringList Before = QDir(Path(u"out"_s)).entryList(QDir::Files);
    const TRun Result = Run(Command);
    QCOMPARE(Result.Err, Err);
    QCOMPARE(Result.Status, Status);
    // A repair that cannot succeed may not leave half-built pieces or temporary files behind.
    if (!Whole && Command.front() == u"repair"_s)
        QCOMPARE(QDir(Path(u"out"_s)).entryList(QDir::Files), Before);
    QByteArray Joined;
    // With Whole false the loop does not run at all, and the comparison below is left out as well.
    for (int Number = 1; Number <= 5 && Whole; ++Number)
        Joined += Read(u"out/f.bin.%1"_s.arg(Number, 3, 10, QChar(u'0')));
    if (Whole)
        QCOMPARE(Joined, Pattern(RecoveryFileSize, 0));
    if (Command.front() == u"join"_s)
        QCOMPARE(Read(u"out/f.bin"_s), Pattern(RecoveryFileSize, 0));
}

void tst_CommandLine::recoveryForms_data()
{
    QTest::addColumn<QString>("Recovery");
    QTest::addColumn<int>("Status");
    QTest::addColumn<QByteArray>("Out"); // the line said before the split
    QTest::addColumn<QByteArray>("Err");

    // 100,000 bytes in five pieces of 20,000.
    const QByteArray Two = "Recovery data: 48 %, about 46.8 KB: any 2 pieces can be rebuilt\n";
    // The three spellings of the same count have to give the same line. Its two figures describe
    // one amount: 46.8 KB are about 47,900 bytes, which is 48 % of the 100,000.
    QTest::newRow("a count") << u"2"_s << 0 << Two << QByteArray();
    QTest::newRow("a count of pieces") << u"2pieces"_s << 0 << Two << QByteArray();
    QTest::newRow("a count of pieces with a space") << u"2 pieces"_s << 0 << Two << QByteArray();
    QTest::newRow("one piece") << u"1piece"_s << 0
                               << QByteArray(
                                      "Recovery data: 25 %, about 24.2 KB: any 1 piece can be rebuilt\n")
                               << QByteArray();
    QTest::newRow("a share that holds no whole piece")
        << u"15%"_s << 0
        << QByteArray("Recovery data: 8.5 %, about 8.32 KB: no whole piece can be rebuilt, only damaged "
                      "parts of pieces\n")
        << QByteArray();
    const QByteArray Invalid =
        "' is invalid: give a whole percentage from 0 to 100, such as 10%, or a number "
        "of pieces to rebuild, such as 2.\nTry 'parvane --help' for more information.\n";
    // newRow does not format its text, so "10 %%" keeps both percent signs, and the second one is
    // what makes it invalid. 101% shows that the upper end of the range is checked and not just
    // the form.
    for (const char* Wrong : {"101%", "2x", "pieces", "-1", "10 %%", "2piecess"})
        QTest::newRow(Wrong) << QString::fromLatin1(Wrong) << 2 << QByteArray()
                             << "parvane: Recovery data '" + QByteArray(Wrong) + Invalid;
    // 1 % of 100,000 bytes is 1,000, against the 6,708 of the smallest recovery data possible. The
    // status is 1 and not 2: the option is well formed, and only this file shows that it asks for
    // too little.
    QTest::newRow("a share too small for the set")
        << u"1%"_s << 1 << QByteArray()
        << QByteArray(
               "parvane: Recovery data of 1 % is 1000 bytes of this file, too little for its smallest: "
               "one recovery slice with the description of the set takes 6708 bytes. Choose a larger "
               "share.\n");
}

// --recovery takes a share or a count of pieces, and says what it buys before the split.
void tst_CommandLine::recoveryForms()
{
    QFETCH(QString, Recovery);
    QFETCH(int, Status);
    QFETCH(QByteArray, Out);
    QFETCH(QByteArray, Err);
    Write(u"f.bin"_s, Pattern(RecoveryFileSize, 0));
    const TRun Split = Run({u"split"_s, u"f.bin"_s, u"--size=20000"_s, u"--recovery"_s, Recovery});
    QCOMPARE(Split.Err, Err);
    QCOMPARE(Split.Status, Status);
    // Compared at the beginning alone, because the line after the split follows it; where Out is
    // empty this check says nothing and the message on standard error decides.
    QVERIFY2(Split.Out.startsWith(Out), Split.Out.constData());
    // Without --output the recovery data lies beside f.bin. It is expected for a successful split
    // and forbidden for each refused one.
    QCOMPARE(QFile::exists(Path(u"f.bin.par2"_s)), Status == 0);
}

void tst_CommandLine::memoryBudget_data()
{
    QTest::addColumn<QString>("SplitMemory"); // --memory of the split, when given
    QTest::addColumn<QStringList>("Command"); // after f.bin.002 is removed; none: the split alone
    QTest::addColumn<int>("Status");
    QTest::addColumn<QByteArray>("Err");

    const QByteArray Rebuilt("parvane: Rebuilt piece 'f.bin.002' from the recovery data.\n");
    // Five pieces of 20,000 bytes, two recovery slices of 10,000 bytes that rebuild any one of
    // them: 8 KiB holds a band of 4 KiB of each, 16 KiB the repair's two sums and its rebuilt
    // slice a band at a time.
    QTest::newRow("split and repair in bands")
        << u"8K"_s << QStringList{u"repair"_s, u"out/f.bin.001"_s, u"--memory=16K"_s} << 0 << Rebuilt;
    // The budget is written with a space and a unit here and attached with = above; both have to
    // reach the repair that runs inside the join.
    QTest::newRow("join that repairs in bands")
        << u"8K"_s << QStringList{u"join"_s, u"out/f.bin.001"_s, u"--memory"_s, u"16 KiB"_s} << 0
        << Rebuilt + "parvane: Join done and checked: 5 pieces against f.bin.xxh128, every one by its "
                     "XXH128.\n";
    // No command follows, as the split itself is what fails. Its message has to name the budget
    // that was given, 1K, in the program's own spelling.
    QTest::newRow("a split budget too small")
        << u"1K"_s << QStringList() << 1
        << QByteArray("parvane: Not enough memory for the recovery data of this split within the memory "
                      "budget of 1 KB; give more with --memory or choose a smaller recovery share.\n");
    QTest::newRow("a repair budget too small")
        << QString() << QStringList{u"repair"_s, u"out/f.bin.001"_s, u"--memory=6K"_s} << 1
        << QByteArray("parvane: Not enough memory to repair the set from its recovery data within the "
                      "memory budget of 6 KB; give more with --memory. Nothing was changed.\n");
}

// --memory bounds what the recovery data takes: within it the split and the repair work in
// bands, below what a band needs each says so, naming the budget, and nothing has changed.
void tst_CommandLine::memoryBudget()
{
    QFETCH(QString, SplitMemory);
    QFETCH(QStringList, Command);
    QFETCH(int, Status);
    QFETCH(QByteArray, Err);

    Write(u"f.bin"_s, Pattern(100'000, 3));
    QStringList Arguments{u"split"_s, u"f.bin"_s, u"--size=20000"_s, u"--output=out"_s,
                          u"--recovery=1piece"_s};
    if (!SplitMemory.isEmpty())
        Arguments << u"--memory"_s << SplitMemory;
    const TRun Split = Run(Arguments);
    // An empty Command stands for a row about the split alone. The folder must then be empty: the
    // budget has to be judged before the first piece is written.
    if (Command.isEmpty()) {
        QCOMPARE(Split.Err, Err);
        QCOMPARE(Split.Status, Status);
        QCOMPARE(QDir(Path(u"out"_s)).entryList(QDir::Files), QStringList());
        return;
    }
    QCOMPARE(Split.Err, QByteArray());
    QCOMPARE(Split.Status, 0);
    QVERIFY(QFile::remove(Path(u"out/f.bin.002"_s)));
    const QStringList Before = QDir(Path(u"out"_s)).entryList(QDir::Files);
    const TRun Result = Run(Command);
    QCOMPARE(Result.Err, Err);
    QCOMPARE(Result.Status, Status);
    // After a failed repair the names in the folder are the same as before it, so the missing
    // piece is still missing and nothing was begun in its place.
    if (Status != 0) {
        QCOMPARE(QDir(Path(u"out"_s)).entryList(QDir::Files), Before);
        return;
    }
    // All five pieces are compared with the input, not just the rebuilt one, since work in bands
    // could as well spoil a piece that was whole.
    QByteArray Pieces;
    for (int Number = 1; Number <= 5; ++Number)
        Pieces += Read(u"out/f.bin.00%1"_s.arg(Number));
    QCOMPARE(Pieces, Pattern(100'000, 3));
    if (Command.front() == u"join"_s)
        QCOMPARE(Read(u"out/f.bin"_s), Pattern(100'000, 3));
}

void tst_CommandLine::joinRefusalsLeaveADamagedSetAlone_data()
{
    QTest::addColumn<QStringList>("Command");
    QTest::addColumn<bool>("OutputThere"); // an older out/f.bin
    QTest::addColumn<int>("Status");
    QTest::addColumn<QByteArray>("Out");
    QTest::addColumn<QByteArray>("Err");

    QTest::newRow("the output exists")
        << QStringList{u"join"_s, u"out/f.bin.001"_s} << true << 1 << QByteArray()
        << QByteArray("parvane: Output file 'out/f.bin' already exists; add --force to replace it.\n");
    // The list leaves out the damaged piece itself. The join answers that the list is incomplete
    // instead of repairing the piece, because the user asked for a join of other files.
    QTest::newRow("a piece left out")
        << QStringList{u"join"_s, u"out/f.bin.001"_s, u"out/f.bin.003"_s, u"out/f.bin.004"_s,
                       u"out/f.bin.005"_s}
        << false << 1 << QByteArray()
        << QByteArray(
               "parvane: Piece 'f.bin.002' of 'f.bin.xxh128' is not in the list of files to join. "
               "Add --concat to join the files as listed.\n");
    // With --concat the files are taken as they are, so the damaged piece is not rebuilt, but its
    // checksum is still compared, and the first piece is kept in the .part file.
    QTest::newRow("joined as listed")
        << QStringList{u"join"_s, u"out/f.bin.001"_s, u"out/f.bin.002"_s, u"--concat"_s,
                       u"--output=out/j.bin"_s}
        << false << 1 << QByteArray()
        << QByteArray(
               "parvane: Piece 'f.bin.002' is damaged: its checksum does not match 'f.bin.xxh128'.\n"
               "parvane: The incomplete file was kept as 'out/j.bin.part'.\n");
    // What went out before the damaged piece cannot be taken back: the join ends there, and
    // its bytes are not sent again after a rebuild.
    QTest::newRow("to standard output")
        << QStringList{u"join"_s, u"out/f.bin.001"_s, u"--output"_s, u"-"_s} << false << 1
        << Pattern(RecoveryFileSize, 0).left(20000)
        << QByteArray(
               "parvane: Piece 'f.bin.002' is damaged: its checksum does not match 'f.bin.xxh128'.\n");
}

// A join that a set with recovery data refuses for what it was asked (or that is joined as
// listed, or to standard output) answers without repairing: the damaged piece stays as it is.
void tst_CommandLine::joinRefusalsLeaveADamagedSetAlone()
{
    QFETCH(QStringList, Command);
    QFETCH(bool, OutputThere);
    QFETCH(int, Status);
    QFETCH(QByteArray, Out);
    QFETCH(QByteArray, Err);

    Write(u"f.bin"_s, Pattern(RecoveryFileSize, 0));
    const TRun Split =
        Run({u"split"_s, u"f.bin"_s, u"--size=20000"_s, u"--output=out"_s, u"--recovery=2"_s});
    QCOMPARE(Split.Status, 0);
    // The damaged bytes are kept in a variable, so that the piece can be compared with them after
    // the join.
    QByteArray Damaged = Read(u"out/f.bin.002"_s);
    Damaged[10] = static_cast<char>(~Damaged[10]);
    Write(u"out/f.bin.002"_s, Damaged);
    if (OutputThere)
        Write(u"out/f.bin"_s, "older");

    const TRun Result = Run(Command);
    QCOMPARE(Result.Err, Err);
    QCOMPARE(Result.Status, Status);
    QCOMPARE(Result.Out, Out);
    // --recovery=2 holds enough to rebuild this piece. That it still has its damaged bytes
    // therefore shows that the join left it alone by choice and not for lack of data.
    QCOMPARE(Read(u"out/f.bin.002"_s), Damaged);
    if (OutputThere)
        QCOMPARE(Read(u"out/f.bin"_s), QByteArray("older"));
}

void tst_CommandLine::killedSplitLeavesNoWholeSet_data()
{
    QTest::addColumn<TSplitSource>("Source");
    QTest::addColumn<QStringList>("Options");
    const QStringList NoChecksum{u"--no-checksum"_s};
    const QStringList Recovery{u"--recovery=10%"_s};
    QTest::newRow("a file") << TSplitSource::File << QStringList();
    QTest::newRow("a file, no checksum file") << TSplitSource::File << NoChecksum;
    QTest::newRow("a file, recovery data") << TSplitSource::File << Recovery;
    QTest::newRow("a file, recovery data, no checksum file")
        << TSplitSource::File << NoChecksum + Recovery;
    QTest::newRow("standard input, a file") << TSplitSource::InputFile << QStringList();
    QTest::newRow("standard input, a file, no checksum file") << TSplitSource::InputFile << NoChecksum;
    QTest::newRow("standard input, a pipe") << TSplitSource::InputPipe << QStringList();
    QTest::newRow("standard input, a pipe, no checksum file") << TSplitSource::InputPipe << NoChecksum;
}

// A split killed outright (kill -9) at any moment leaves nothing that a later join or verify
// takes for the whole set: a join that succeeds gives the input byte for byte, and only a split
// that completed (or had written all its files) leaves a set that joins. The moments are drawn
// at random over the time a whole split of the same input takes here.
void tst_CommandLine::killedSplitLeavesNoWholeSet()
{
    QFETCH(TSplitSource, Source);
    QFETCH(QStringList, Options);
    // 16 MiB in pieces of 256 KiB are 64 pieces, enough files for a random moment to fall between,
    // inside or after them.
    const QByteArray Bytes = Pattern(qint64(16) << 20, 11);
    Write(u"in.bin"_s, Bytes);
    const QString Name = Source == TSplitSource::File ? u"in.bin"_s : u"s"_s;
    // Starts a split of in.bin into Dir by the row's source. Both processes belong to the caller,
    // as they have to live on after this returns, and Feeder is used for the pipe alone.
    const auto Split = [&](QProcess& Process, QProcess& Feeder, const QString& Dir) {
        QVERIFY(QDir(FScratch->path()).mkpath(Dir));
        QStringList Arguments{u"split"_s, Source == TSplitSource::File ? u"in.bin"_s : u"-"_s,
                              u"--size=256KiB"_s, u"--output="_s + Dir};
        if (Source != TSplitSource::File)
            Arguments << u"--name=s"_s;
        if (Source == TSplitSource::InputFile)
            Process.setStandardInputFile(Path(u"in.bin"_s));
        // Joins cat to the split's standard input like a pipeline in a shell. The connection has
        // to be made before either process is started.
        if (Source == TSplitSource::InputPipe) {
            Feeder.setWorkingDirectory(FScratch->path());
            Feeder.setStandardOutputProcess(&Process);
            Feeder.start(u"cat"_s, {u"in.bin"_s});
        }
        Start(Process, Arguments + Options);
        QVERIFY(Process.waitForStarted(-1));
    };

    // How long a whole split takes here, to spread the moments over.
    QElapsedTimer Clock;
    Clock.start();
    {
        QProcess Process;
        QProcess Feeder;
        Split(Process, Feeder, u"out/whole"_s);
        const TRun Whole = Finished(Process);
        QCOMPARE(Whole.Status, 0);
        Feeder.waitForFinished(-1);
    }
    // In microseconds, and at least 1,000, so that the range for the random delay is never empty,
    // however fast the machine.
    const qint64 Span = std::max<qint64>(Clock.nsecsElapsed() / 1000, 1000);

    // Each attempt has a folder and an output name of its own, so that nothing left by one kill
    // can help or disturb the next.
    for (int Attempt = 0; Attempt < 8; ++Attempt) {
        const QString Dir = u"out/%1"_s.arg(Attempt);
        // Drawn from 0 to a quarter more than a whole split took, so a kill can come before the
        // first piece, anywhere in the work or after its end. The delay goes into every failure
        // message, as the row cannot be repeated exactly.
        const qint64 Delay = QRandomGenerator::global()->bounded(Span + Span / 4);
        const QByteArray Where = QByteArray("killed after ") + QByteArray::number(Delay) + " µs of " +
                                 QByteArray::number(Span);
        bool Completed = false;
        {
            QProcess Process;
            QProcess Feeder;
            Split(Process, Feeder, Dir);
            QThread::usleep(static_cast<unsigned long>(Delay));
            // Until it is waited for, the process keeps its number even when it has ended.
            ::kill(static_cast<pid_t>(Process.processId()), SIGKILL);
            QVERIFY(Process.waitForFinished(-1));
            // The signal may come too late, so a normal end with status 0 is accepted as a
            // completed split. Any other normal end is an error of the split's own and fails the
            // test with its message.
            Completed = Process.exitStatus() == QProcess::NormalExit && Process.exitCode() == 0;
            QVERIFY2(Completed || Process.exitStatus() == QProcess::CrashExit,
                     QByteArray(Where + ": ended by itself with " +
                                QByteArray::number(Process.exitCode()) + ": " +
                                Process.readAllStandardError())
                         .constData());
            // cat ends by itself once the split that read from it is gone; waiting here keeps it
            // from outliving its QProcess.
            Feeder.waitForFinished(-1);
        }
        const QString First = Dir + u"/"_s + Name + u".001"_s;
        const QString Joined = u"joined-%1"_s.arg(Attempt);
        const TRun Join = Run({u"join"_s, First, u"--output="_s + Joined});
        // Both results are allowed, since the kill may have come after the last file. What is not
        // allowed is a join that succeeds with other bytes than the input, or one that is refused
        // and leaves an output.
        if (Join.Status == 0)
            QVERIFY2(Read(Joined) == Bytes, Where.constData());
        else
            QVERIFY2(!QFileInfo::exists(Path(Joined)), Where.constData());
        if (Completed)
            QVERIFY2(Join.Status == 0, QByteArray(Where + ": " + Join.Err).constData());
        const QString ChecksumFile = Dir + u"/"_s + Name + u".xxh128"_s;
        // A split without a checksum file, or one killed before it was made, leaves nothing to
        // name but the first piece, and verify has to cope with that as well.
        const TRun Verify =
            Run({u"verify"_s, QFileInfo::exists(Path(ChecksumFile)) ? ChecksumFile : First});
        // The two commands must agree: a set that verify calls whole has to be one that join
        // accepts.
        if (Verify.Status == 0)
            QVERIFY2(Join.Status == 0, QByteArray(Where + ": verified, but " + Join.Err).constData());
        // Where the first piece is whole beside the empty checksum file, the refusal says why.
        if (QFileInfo::exists(Path(First)) && QFileInfo::exists(Path(ChecksumFile)) &&
            QFileInfo(Path(ChecksumFile)).size() == 0)
            QVERIFY2(Join.Err.contains("did not finish"),
                     QByteArray(Where + ": " + Join.Err).constData());
    }
}

void tst_CommandLine::signalBetweenPiecesLeavesNoWholeSet_data()
{
    QTest::addColumn<int>("Signal");
    QTest::addColumn<qint64>("PieceSize");
    QTest::addColumn<bool>("Checksums");
    // Three signals, three piece sizes and the choice of a checksum file make 18 rows. 4,000 bytes
    // is no power of two, unlike 512 KiB and 64 KiB, so the end of a piece does not fall together
    // with the end of a block that is read.
    for (const auto& [Signal, SignalName] :
         {std::pair{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}})
        for (const qint64 PieceSize : {qint64(512) << 10, qint64(64) << 10, qint64(4000)})
            for (const bool Checksums : {true, false})
                QTest::addRow("%s, pieces of %lld bytes%s", SignalName, PieceSize,
                              Checksums ? "" : ", no checksum file")
                    << Signal << PieceSize << Checksums;
}

// A stream that pauses right after a piece is whole: the stop is heard between pieces, with no
// piece begun to keep as ".part". The empty checksum file still says that the set is not whole,
// and a join and a verify refuse it.
void tst_CommandLine::signalBetweenPiecesLeavesNoWholeSet()
{
    QFETCH(int, Signal);
    QFETCH(qint64, PieceSize);
    QFETCH(bool, Checksums);
    QProcess Process;
    QStringList Arguments{u"split"_s, u"-"_s, u"--size=%1"_s.arg(PieceSize), u"--name=s"_s,
                          u"--output=out"_s};
    if (!Checksums)
        Arguments << u"--no-checksum"_s;
    Start(Process, Arguments);
    QVERIFY(Process.waitForStarted(-1));
    // Exactly two pieces' worth of bytes and then nothing, while the channel stays open. The
    // program has finished the second piece and waits to learn whether there is a third, which is
    // the state the signal is meant for.
    const QByteArray Bytes = Pattern(2 * PieceSize, 4);
    QCOMPARE(Process.write(Bytes), Bytes.size());
    // waitForBytesWritten moves the buffered bytes into the pipe. The largest row sends 1 MiB,
    // more than a pipe holds by default, so the loop goes on as the program reads.
    while (Process.bytesToWrite() > 0)
        QVERIFY(Process.waitForBytesWritten(-1));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(Path(u"out/s.002"_s)), 60'000);
    QCOMPARE(::kill(static_cast<pid_t>(Process.processId()), Signal), 0);
    const TRun Result = Finished(Process);
    QCOMPARE(Result.Status, 130);
    QCOMPARE(Result.Err, QByteArray());
    QCOMPARE(Read(u"out/s.001"_s) + Read(u"out/s.002"_s), Bytes);
    // QDir::Hidden would show a third piece that was begun or a temporary file. s.xxh128 is
    // expected in every row, even with --no-checksum: while a split is unfinished the empty file
    // is there as its mark.
    QCOMPARE(QDir(Path(u"out"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{u"s.001"_s, u"s.002"_s, u"s.xxh128"_s}));
    QCOMPARE(Read(u"out/s.xxh128"_s), QByteArray());

    const QByteArray Refusal =
        "parvane: The pieces are not a whole set: an earlier split of 's' did not finish.\n";
    const TRun Join = Run({u"join"_s, u"out/s.001"_s, u"--output=joined"_s});
    // Status and text are the same for join and verify, and the rows without a checksum file get
    // them too, because the mark is what both commands go by.
    QCOMPARE(Join.Err, Refusal);
    QCOMPARE(Join.Status, 1);
    QVERIFY(!QFileInfo::exists(Path(u"joined"_s)));
    const TRun Verify = Run({u"verify"_s, u"out/s.001"_s});
    QCOMPARE(Verify.Err, Refusal);
    QCOMPARE(Verify.Status, 1);
}

void tst_CommandLine::changingInputLeavesNoWholeSet_data()
{
    QTest::addColumn<TSplitSource>("Source");
    QTest::addColumn<TInputChange>("Change");
    QTest::addColumn<bool>("Checksums");
    // Two sources, three kinds of change and the choice of a checksum file make 12 rows. A pipe is
    // left out, as its bytes cannot be changed once they are written.
    for (const auto& [Source, SourceName] :
         {std::pair{TSplitSource::File, "a file"}, {TSplitSource::InputFile, "standard input, a file"}})
        for (const auto& [Change, ChangeName] : {std::pair{TInputChange::Grow, "grown"},
                                                 {TInputChange::Shrink, "shrunk"},
                                                 {TInputChange::Rewrite, "rewritten in place"}})
            for (const bool Checksums : {true, false})
                QTest::addRow("%s, %s%s", SourceName, ChangeName, Checksums ? "" : ", no checksum file")
                    << Source << Change << Checksums;
}

// An input that changes while it is split fails the split, and its pieces, even made whole,
// are no set that a join takes. The second piece's name is a pipe that holds the split in that
// piece while the input is changed; its bytes then become the piece.
void tst_CommandLine::changingInputLeavesNoWholeSet()
{
    QFETCH(TSplitSource, Source);
    QFETCH(TInputChange, Change);
    QFETCH(bool, Checksums);
    constexpr qint64 PieceSize = 1'048'576;
    // Three full pieces and 100 bytes of a fourth, so that work remains after the piece in which
    // the split is held.
    const QByteArray Bytes = Pattern(3 * PieceSize + 100, 6);
    Write(u"in.bin"_s, Bytes);
    // Written long ago, as inputs are: the change is the only write the split can see.
    const timespec Long[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    const QByteArray Input = QFile::encodeName(Path(u"in.bin"_s));
    QCOMPARE(::utimensat(AT_FDCWD, Input.constData(), Long, 0), 0);
    const QString Name = Source == TSplitSource::File ? u"in.bin"_s : u"s"_s;
    const QByteArray Pipe = QFile::encodeName(Path(u"out/"_s + Name + u".002"_s));
    QCOMPARE(::mkfifo(Pipe.constData(), 0600), 0);
    const int Reader = ::open(Pipe.constData(), O_RDONLY | O_NONBLOCK);
    // The reader is there before the split starts, as in interruptLeavesWrittenPieces, so the
    // split's open of the second piece does not wait.
    QVERIFY(Reader >= 0);
    // Not const, because the guard is dismissed further down, once the descriptor is closed by
    // hand.
    auto CloseReader = qScopeGuard([Reader] { ::close(Reader); });

    QProcess Process;
    QStringList Arguments{u"split"_s, Source == TSplitSource::File ? u"in.bin"_s : u"-"_s,
                          u"--size=1MiB"_s, u"--output=out"_s};
    if (Source == TSplitSource::InputFile) {
        Arguments << u"--name=s"_s;
        Process.setStandardInputFile(Path(u"in.bin"_s));
    }
    if (!Checksums)
        Arguments << u"--no-checksum"_s;
    // The piece that is a pipe is hashed from the bytes that pass through the program.
    Start(Process, Arguments, false, {u"PARVANE_NO_KERNEL_COPY=1"_s});
    QVERIFY(Process.waitForStarted(-1));
    pollfd Ready{Reader, POLLIN, 0};
    // The first bytes in the pipe show that the first piece is done and the second begun; the
    // change below therefore always comes after the input was opened and partly read.
    QCOMPARE(::poll(&Ready, 1, -1), 1);
    switch (Change) {
    case TInputChange::Grow:
        // The file grows from 3 MiB + 100 bytes to 4 MiB, the new part being a hole, so everything
        // the split set out to read is still there unchanged.
        QCOMPARE(::truncate(Input.constData(), 4 * PieceSize), 0);
        break;
    case TInputChange::Shrink:
        // Cut ten bytes into the third piece: the second can still be read in full, and the loss
        // shows when the third is due.
        QCOMPARE(::truncate(Input.constData(), 2 * PieceSize + 10), 0);
        break;
    // The changed byte lies in the first piece, which is already written. The size stays the same
    // and every byte still to be read is as before, so neither the length nor the later contents
    // can give this change away.
    case TInputChange::Rewrite: {
        const int Fd = ::open(Input.constData(), O_WRONLY);
        QVERIFY(Fd >= 0);
        const char Byte = static_cast<char>(~Bytes[10]);
        QCOMPARE(::pwrite(Fd, &Byte, 1, 10), ssize_t(1));
        ::close(Fd);
        break;
    }
    }
    // Blocking again, so that the loop below collects the second piece until the split closes the
    // pipe and does not stop at a pause.
    QCOMPARE(::fcntl(Reader, F_SETFL, 0), 0);
    QByteArray Second;
    char Buffer[65536];
    for (ssize_t Got; (Got = ::read(Reader, Buffer, sizeof Buffer)) > 0;)
        Second.append(Buffer, Got);
    const TRun Result = Finished(Process);
    QCOMPARE(Result.Status, 1);
    QVERIFY2(Result.Err.contains("changed while it was being split"), Result.Err.constData());
    // The descriptor is closed here and the guard called off, because a second close could hit a
    // number that has been given to another file in the meantime.
    CloseReader.dismiss();
    ::close(Reader);

    // The piece made whole, as if it had been written to a file.
    QVERIFY(QFile::remove(Path(u"out/"_s + Name + u".002"_s)));
    // The FIFO had to be removed first: opening it for writing would wait for a reader, and the
    // only one is closed.
    Write(u"out/"_s + Name + u".002"_s, Second);
    // The pieces on disk now look like the beginning of a good set, so the join can only refuse
    // them by the mark that the failed split left in place.
    const TRun Join = Run({u"join"_s, u"out/"_s + Name + u".001"_s, u"--output=joined"_s});
    QCOMPARE(Join.Err, QByteArray("parvane: The pieces are not a whole set: an earlier split of '") +
                           QFile::encodeName(Name) + "' did not finish.\n");
    QCOMPARE(Join.Status, 1);
    QVERIFY(!QFileInfo::exists(Path(u"joined"_s)));
}

void tst_CommandLine::joinHelpers_data()
{
    QTest::addColumn<QString>("Split");
    QTest::addColumn<QString>("Name");
    QTest::newRow("a file") << u"\"$0\" split f.bin --size=4KB --output=out --join-helpers"_s
                            << u"f.bin"_s;
    QTest::newRow("standard input")
        << u"\"$0\" split - --name=s.bin --size=4KB --output=out --join-helpers < f.bin"_s << u"s.bin"_s;
}

// --join-helpers writes the two scripts beside the pieces, and the shell script, run by sh from
// another folder, joins them into the whole file without Parvane.
void tst_CommandLine::joinHelpers()
{
    QFETCH(QString, Split);
    QFETCH(QString, Name);
    const TRun Made = Shell(Split);
    QCOMPARE(Made.Err, QByteArray());
    QCOMPARE(Made.Status, 0);
    // QDir sorts by name, which puts .cmd before .sh. The pattern takes in everything that starts
    // like a join script, so a third file would show.
    QCOMPARE(QDir(Path(u"out"_s)).entryList({Name + u".join.*"_s}, QDir::Files),
             QStringList({Name + u".join.cmd"_s, Name + u".join.sh"_s}));
    const TRun Joined = Shell(u"sh out/"_s + Name + u".join.sh"_s);
    QCOMPARE(Joined.Err, QByteArray());
    QCOMPARE(Joined.Out, (Name + u" is whole: its SHA-256 matches.\n"_s).toUtf8());
    QCOMPARE(Joined.Status, 0);
    // The script puts the joined file beside the pieces, not into the folder it was called from.
    QCOMPARE(Read(u"out/"_s + Name), Read(u"f.bin"_s));
}

void tst_CommandLine::joinWithoutRepairInPlace_data()
{
    QTest::addColumn<bool>("Missing");
    QTest::newRow("damaged piece") << false;
    QTest::newRow("missing piece") << true;
}

// `join --no-repair-in-place` rebuilds the damaged or missing piece into the joined file alone:
// the set's folder stays byte for byte as it was, the joined file is whole, nothing else stays.
void tst_CommandLine::joinWithoutRepairInPlace()
{
    QFETCH(bool, Missing);
    const QByteArray Bytes = Pattern(100'000, 5);
    Write(u"f.bin"_s, Bytes);
    const TRun Split =
        Run({u"split"_s, u"f.bin"_s, u"--size=20000"_s, u"--output=out"_s, u"--recovery=1piece"_s});
    QCOMPARE(Split.Status, 0);
    // Both ways of losing the piece need the recovery data, but they reach the join differently: a
    // missing file is noticed by its name, a damaged one by its checksum.
    if (Missing) {
        QVERIFY(QFile::remove(Path(u"out/f.bin.002"_s)));
    } else {
        QByteArray Damaged = Read(u"out/f.bin.002"_s);
        Damaged[10] = static_cast<char>(~Damaged[10]);
        Write(u"out/f.bin.002"_s, Damaged);
    }
    // mkpath with "." creates the folder that the QDir itself stands for.
    QVERIFY(QDir(Path(u"joined"_s)).mkpath(u"."_s));
    const QDir Set(Path(u"out"_s));
    const QStringList Names = Set.entryList(QDir::Files | QDir::Hidden);
    // Names and bytes of the whole set, hidden files included, taken after the damage. Comparing
    // both afterwards shows a piece rebuilt in place as well as a file added beside it.
    QMap<QString, QByteArray> Before;
    for (const QString& Name : Names)
        Before[Name] = Read(u"out/"_s + Name);

    const TRun Result =
        Run({u"join"_s, u"out/f.bin.001"_s, u"--no-repair-in-place"_s, u"--output=joined"_s});
    // The message says where the rebuilt piece went. Five pieces count as checked although one of
    // them is bad on disk, because the rebuilt bytes are checked in its place.
    QCOMPARE(Result.Err,
             QByteArray(
                 "parvane: Rebuilt piece 'f.bin.002' from the recovery data into the joined "
                 "file only; the set was left as it is.\n"
                 "parvane: Join done and checked: 5 pieces against f.bin.xxh128, every one by its "
                 "XXH128.\n"));
    QCOMPARE(Result.Status, 0);
    QCOMPARE(Read(u"joined/f.bin"_s), Bytes);
    // A single file in the output folder: no temporary and no rebuilt piece may be left there.
    QCOMPARE(QDir(Path(u"joined"_s)).entryList(QDir::Files | QDir::Hidden), QStringList{u"f.bin"_s});
    QCOMPARE(Set.entryList(QDir::Files | QDir::Hidden), Names);
    for (const QString& Name : Names)
        QCOMPARE(Read(u"out/"_s + Name), Before[Name]);
}

void tst_CommandLine::verifyTellsWhatMakesTheSetWhole_data()
{
    QTest::addColumn<QString>("Share");
    QTest::addColumn<QStringList>("Removed");
    QTest::addColumn<QStringList>("Flipped");
    QTest::addColumn<QString>("Given");
    QTest::addColumn<QByteArray>("Said"); // after the pieces' lines and a blank one

    // 100,000 bytes in five pieces of 20,000; 2pieces writes vol0+1 to vol3+1, a slice each, two
    // a piece; 3 writes vol0+1, vol1+2, vol3+2, vol5+2, vol7+2, three slices a piece.
    const QString ChecksumFile = u"out/f.bin.xxh128"_s;
    // Builds the expected ending. Without Volumes it is the line with the pieces alone, for sets
    // that no known volume would complete.
    const auto Ask = [](const char* Pieces, const char* Volumes = nullptr) -> QByteArray {
        return QByteArray("To make the set whole, please send these pieces again: ") + Pieces + "\n" +
               (Volumes ? QByteArray(Volumes) + "\n" : QByteArray());
    };
    // One piece is two slices, and of the four volumes only vol3+1 is left. One slice is lacking,
    // and each of the three absent volumes holds one, so any of them will do.
    QTest::newRow("any of the volumes the names leave out would do")
        << u"2pieces"_s
        << QStringList{u"f.bin.002"_s, u"f.bin.vol0+1.par2"_s, u"f.bin.vol1+1.par2"_s,
                       u"f.bin.vol2+1.par2"_s}
        << QStringList{} << ChecksumFile
        << Ask("f.bin.002", "or any 1 of: f.bin.vol0+1.par2, f.bin.vol1+1.par2, f.bin.vol2+1.par2");
    // Two missing pieces are four slices, and two are at hand, so both absent volumes are needed.
    // Where there is no choice the text says "or instead" and gives no number.
    QTest::newRow("every volume left out is needed")
        << u"2pieces"_s
        << QStringList{u"f.bin.002"_s, u"f.bin.003"_s, u"f.bin.vol1+1.par2"_s, u"f.bin.vol2+1.par2"_s}
        << QStringList{} << ChecksumFile
        << Ask("f.bin.002, f.bin.003", "or instead: f.bin.vol1+1.par2, f.bin.vol2+1.par2");
    // vol0+1 is there but damaged, so it counts among what is lacking: two good slices remain
    // against the four needed.
    QTest::newRow("a damaged volume is asked for again")
        << u"2pieces"_s << QStringList{u"f.bin.002"_s, u"f.bin.003"_s, u"f.bin.vol1+1.par2"_s}
        << QStringList{u"f.bin.vol0+1.par2"_s} << ChecksumFile
        << Ask("f.bin.002, f.bin.003", "or instead: f.bin.vol0+1.par2, f.bin.vol1+1.par2");
    // Two pieces at three slices each need six. vol0+1 and vol7+2 give three, so three are
    // lacking: one volume of two slices is too few, and any two of the three absent ones are
    // enough.
    QTest::newRow("volumes of two slices, any two of three")
        << u"3"_s
        << QStringList{u"f.bin.002"_s, u"f.bin.003"_s, u"f.bin.vol1+2.par2"_s, u"f.bin.vol3+2.par2"_s,
                       u"f.bin.vol5+2.par2"_s}
        << QStringList{} << ChecksumFile
        << Ask("f.bin.002, f.bin.003",
               "or any 2 of: f.bin.vol1+2.par2, f.bin.vol3+2.par2, f.bin.vol5+2.par2");
    // With the checksum file gone, the list of pieces comes from the recovery data itself, and the
    // advice has to be the same as it would be by the checksum file.
    QTest::newRow("checked by the recovery data alone")
        << u"2pieces"_s
        << QStringList{u"f.bin.xxh128"_s, u"f.bin.002"_s, u"f.bin.003"_s, u"f.bin.vol2+1.par2"_s}
        << QStringList{} << u"out/f.bin.par2"_s
        << Ask("f.bin.002, f.bin.003", "or instead: f.bin.vol2+1.par2");
    // Nothing here names a last volume that is gone, nor more than the split wrote.
    QTest::newRow("a last volume gone is not known")
        << u"2pieces"_s << QStringList{u"f.bin.002"_s, u"f.bin.003"_s, u"f.bin.vol3+1.par2"_s}
        << QStringList{} << ChecksumFile << Ask("f.bin.002, f.bin.003");
    // Three pieces are six slices, and the split wrote four. No set of volumes can make up for
    // that, so the pieces alone are asked for.
    QTest::newRow("more damage than the recovery data was made for")
        << u"2pieces"_s << QStringList{u"f.bin.002"_s, u"f.bin.003"_s, u"f.bin.004"_s} << QStringList{}
        << ChecksumFile << Ask("f.bin.002, f.bin.003, f.bin.004");
    // All four slices are present and one piece needs two, so there is nothing to ask for, and
    // Said is empty.
    QTest::newRow("a set that can be repaired here needs nothing")
        << u"2pieces"_s << QStringList{u"f.bin.002"_s} << QStringList{} << ChecksumFile << QByteArray();
}

// A damaged set that cannot be repaired here ends with the pieces to ask for and the volumes
// that would do instead; --json says the same. Each choice of volumes said to do, brought
// back, lets the repair rebuild the set.
void tst_CommandLine::verifyTellsWhatMakesTheSetWhole()
{
    QFETCH(QString, Share);
    QFETCH(QStringList, Removed);
    QFETCH(QStringList, Flipped);
    QFETCH(QString, Given);
    QFETCH(QByteArray, Said);

    Write(u"f.bin"_s, Pattern(RecoveryFileSize, 0));
    QCOMPARE(Run({u"split"_s, u"f.bin"_s, u"--size=20000"_s, u"--output=out"_s, u"--recovery"_s, Share})
                 .Status,
             0);
    // The good state, kept so that single volumes can be brought back later and rebuilt pieces
    // compared.
    QMap<QString, QByteArray> Original;
    for (const QString& Name : QDir(Path(u"out"_s)).entryList(QDir::Files))
        Original[Name] = Read(u"out/"_s + Name);
    for (const QString& Name : Removed)
        QVERIFY(QFile::remove(Path(u"out/"_s + Name)));
    for (const QString& Name : Flipped) {
        QByteArray Bytes = Original[Name];
        // The middle of the file is hit, for pieces and volumes alike, so the damage does not lie
        // in the first bytes of a volume.
        Bytes[Bytes.size() / 2] = static_cast<char>(~Bytes[Bytes.size() / 2]);
        Write(u"out/"_s + Name, Bytes);
    }
    // The damaged state as verify sees it. Each choice of volumes further down starts again from
    // here, because a successful repair changes the folder.
    QMap<QString, QByteArray> Damaged;
    for (const QString& Name : QDir(Path(u"out"_s)).entryList(QDir::Files))
        Damaged[Name] = Read(u"out/"_s + Name);

    const TRun Verified = Run({u"verify"_s, Given});
    QCOMPARE(Verified.Status, 1);
    // The first blank line parts the list of pieces from the advice. A set that can be repaired
    // here has none, indexOf gives -1, and the text to compare is empty.
    const qsizetype Blank = Verified.Out.indexOf("\n\n");
    QCOMPARE(Blank < 0 ? QByteArray() : Verified.Out.mid(Blank + 2), Said);

    // The same in the JSON, and nothing else on standard output.
    const TRun Json = Run({u"verify"_s, u"--json"_s, Given});
    QCOMPARE(Json.Status, 1);
    QCOMPARE(Json.Err, QByteArray());
    QJsonParseError Error;
    const QJsonObject Result = QJsonDocument::fromJson(Json.Out, &Error).object();
    QVERIFY2(Error.error == QJsonParseError::NoError, Json.Out.constData());
    // The default of true is deliberate: if the key were absent or no boolean, the comparison with
    // false would fail instead of passing by accident.
    QCOMPARE(Result[u"whole"_s].toBool(true), false);
    QCOMPARE(Result[u"recovery"_s][u"verdict"_s].toString(),
             Said.isEmpty() ? u"repairable"_s : u"not_repairable"_s);
    // Puts the "name" of each entry into one line, separated as in the plain text, so that the two
    // outputs can be compared as strings.
    const auto Names = [](const QJsonValue& List) {
        QStringList Found;
        for (const QJsonValue& Item : List.toArray())
            Found << Item[u"name"_s].toString();
        return Found.join(u", "_s);
    };
    // One line when the pieces alone are asked for, two when volumes would do instead, none when
    // the set can be repaired. The comparisons below take their expectations from these lines, so
    // the JSON is held to the text.
    const QStringList Lines = QString::fromUtf8(Said).split(u'\n', Qt::SkipEmptyParts);
    const QJsonValue Again = Result[u"send_again"_s];
    QCOMPARE(Again.isNull(), Lines.isEmpty());
    if (!Lines.isEmpty())
        QCOMPARE(Names(Again[u"pieces"_s]), Lines[0].section(u": "_s, 1));
    QCOMPARE(Again[u"or_volumes"_s].isObject(), Lines.size() > 1);
    if (Lines.size() < 2)
        return;
    const QStringList Volumes = Lines[1].section(u": "_s, 1).split(u", "_s);
    QCOMPARE(Names(Again[u"or_volumes"_s][u"of"_s]), Volumes.join(u", "_s));
    // "or instead" means all the volumes listed. Otherwise the number is the third word: "or any 2
    // of: …" parts at the spaces into "or", "any", "2".
    const uint Enough = Lines[1].startsWith(u"or instead"_s) ? uint(Volumes.size())
                                                             : Lines[1].section(u' ', 2, 2).toUInt();
    QCOMPARE(Again[u"or_volumes"_s][u"any"_s].toInt(), int(Enough));

    // Every choice of Enough of them, brought back to the damaged set, is enough to repair it.
    const qsizetype Count = Volumes.size();
    // Each bit of Choice stands for one volume, and the masks with exactly Enough bits set are the
    // choices to try. With three volumes and Enough 2 these are 011, 101 and 110 out of the eight.
    for (quint32 Choice = 0; Choice < (1u << Count); ++Choice) {
        if (qPopulationCount(Choice) != Enough)
            continue;
        // The folder is emptied and filled with the damaged state again, since the repair of the
        // round before has rebuilt its pieces and would make this one succeed without the volumes.
        for (const QString& Name : QDir(Path(u"out"_s)).entryList(QDir::Files))
            QVERIFY(QFile::remove(Path(u"out/"_s + Name)));
        for (auto It = Damaged.cbegin(); It != Damaged.cend(); ++It)
            Write(u"out/"_s + It.key(), It.value());
        for (qsizetype V = 0; V < Count; ++V)
            if (Choice & (1u << V))
                Write(u"out/"_s + Volumes[V], Original[Volumes[V]]);
        // The advice has to be true: with just the volumes it names, the repair must succeed and
        // give the pieces back byte for byte.
        const TRun Repaired = Run({u"repair"_s, u"out/f.bin.par2"_s});
        QVERIFY2(Repaired.Status == 0, Repaired.Err.constData());
        for (int Number = 1; Number <= 5; ++Number) {
            const QString Piece = u"f.bin.%1"_s.arg(Number, 3, 10, QChar(u'0'));
            QCOMPARE(Read(u"out/"_s + Piece), Original[Piece]);
        }
    }
}

void tst_CommandLine::verifyShowsNamesOfTheRecoveryDataEscaped_data()
{
    QTest::addColumn<QString>("Printf"); // the name as printf writes it
    QTest::addColumn<QByteArray>("Name");
    // In the first row the text begins with the backslash that marks an escaped line, then comes
    // the name's own n, then \n for the end of line. The quote and the control character stand as
    // they are, for the escaping covers the end of line and the backslash alone. In the second row
    // nothing is escaped, so there is no mark.
    QTest::addColumn<QByteArray>("Shown"); // as verify's lines show it

    // (A backslash makes no piece of a set in its recovery data, where it is a folder's
    // separator on Windows.)
    QTest::newRow("a new line, a quote and a control character")
        << u"n\\nl\"q\\001.bin"_s << QByteArray("n\nl\"q\x01.bin") << QByteArray("\\n\\nl\"q\x01.bin");
    QTest::newRow("bytes that are no UTF-8")
        << u"caf\\351.bin"_s << QByteArray("caf\xe9.bin") << QByteArray("caf\xe9.bin");
}

// Names from a set's recovery data are outside input: verify's lines show them as the checksum
// file's names (`xxhsum -c`), and --json gives each as a valid JSON string, with the bytes of a
// name that is no UTF-8 beside it.
void tst_CommandLine::verifyShowsNamesOfTheRecoveryDataEscaped()
{
    QFETCH(QString, Printf);
    QFETCH(QByteArray, Name);
    QFETCH(QByteArray, Shown);

    Write(u"in.bin"_s, Pattern(RecoveryFileSize, 0));
    // Every script begins by building the name again in the shell. It never passes through a
    // QString as bytes, which could not hold the second row's name, and $(…) would strip an end of
    // line only at the very end.
    const QString Script = u"name=$(printf '%1'); "_s.arg(Printf);
    // Removes the files through the shell when the test ends in whatever way, as Qt cannot name
    // those of the second row to remove them with the scratch folder.
    const auto Cleanup = qScopeGuard([&] { Shell(Script + uR"(rm -f -- "$name"*)"_s); });
    // The checksum file is put aside as "kept" for the last part, so that verify first has the
    // recovery data alone. One piece needs both of the recovery slices, so with the second piece
    // and vol0+1 gone the set cannot be repaired, and the advice with the names appears.
    const TRun Split = Shell(Script + uR"(mv in.bin "$name" &&
        "$0" split "$name" --size=20000 --recovery=1piece >/dev/null &&
        mv -- "$name.xxh128" kept && rm -- "$name.002" "$name.vol0+1.par2")"_s);
    QCOMPARE(Split.Err, QByteArray());
    QCOMPARE(Split.Status, 0);

    const TRun Verified = Shell(Script + uR"("$0" verify "$name.par2")"_s);
    QCOMPARE(Verified.Status, 1);
    // The name is escaped in the same way in the list of pieces, in the request and among the
    // volumes, each time as a part of one line.
    QCOMPARE(Verified.Out, Shown + ".001: OK\n" + Shown + ".002: MISSING\n" + Shown + ".003: OK\n" +
                               Shown + ".004: OK\n" + Shown + ".005: OK\n\n" +
                               "To make the set whole, please send these pieces again: " + Shown +
                               ".002\nor instead: " + Shown + ".vol0+1.par2\n");

    const TRun Json = Shell(Script + uR"("$0" verify --json "$name.par2")"_s);
    QCOMPARE(Json.Status, 1);
    QJsonParseError Error;
    const QJsonObject Result = QJsonDocument::fromJson(Json.Out, &Error).object();
    QVERIFY2(Error.error == QJsonParseError::NoError, Json.Out.constData());
    const QJsonArray Pieces = Result[u"pieces"_s].toArray();
    QCOMPARE(Pieces.size(), 5);
    const QByteArray Second = Name + ".002";
    // fromUtf8 puts U+FFFD in place of bytes that are no UTF-8, so only a valid name comes back
    // from the round trip unchanged.
    const bool Utf8 = QString::fromUtf8(Second).toUtf8() == Second;
    QCOMPARE(Pieces[1][u"name"_s].toString(), QString::fromUtf8(Second));
    QCOMPARE(Pieces[1][u"state"_s].toString(), u"missing"_s);
    // For a name in valid UTF-8 the key is expected to be absent or empty, as toString gives an
    // empty string for both. Otherwise the hexadecimal digits carry the bytes that the JSON string
    // could not.
    QCOMPARE(Pieces[1][u"name_hex"_s].toString(),
             Utf8 ? QString() : QString::fromLatin1(Second.toHex()));
    QCOMPARE(Result[u"send_again"_s][u"pieces"_s][0][u"name"_s].toString(), QString::fromUtf8(Second));

    // By the checksum file, a piece that is no regular file is named as its line names it (in a
    // message, bytes that are no UTF-8 show as U+FFFD).
    const TRun Fifo = Shell(Script + uR"(mv kept "$name.xxh128" && mkfifo -- "$name.002" &&
        "$0" verify "$name.xxh128")"_s);
    QCOMPARE(Fifo.Status, 1);
    // A message is text, so Shown goes through fromUtf8 and back: the escapes of the first row
    // stay, and the byte E9 of the second becomes U+FFFD.
    const QByteArray Said =
        "parvane: Piece '" + QString::fromUtf8(Shown).toUtf8() + ".002' is not a regular file.\n";
    QVERIFY2(Fifo.Err.startsWith(Said), Fifo.Err.constData());
}

// The test itself needs an event loop for QProcess and the QTRY macros but no window, so it runs
// without a display, like the program it starts. The moc file is included below because the class
// with Q_OBJECT is declared in this source and not in a header.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_CommandLine.moc"
