// SPDX-License-Identifier: GPL-3.0-or-later
// The command line on a drive with too little room: split and join refuse before they write
// anything, naming what they need and what is free, unless --force.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "SmallDrive.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 MiB = 1'048'576;

struct TRun
{
    // Stays -1 when the program does not start or is killed by a signal. The tests compare with 0
    // and 1, so neither case can pass for a normal exit.
    int Status = -1;
    QByteArray Err;
};

TRun RunProgram(const QStringList& Arguments)
{
    QProcess Process;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    for (const QString& Name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        Environment.remove(Name);
    // LC_ALL outranks LANG and the other LC_ variables, so the system's error text and the number
    // format compared below do not depend on the locale of whoever runs the test.
    Environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    Process.setProcessEnvironment(Environment);
    Process.start(QStringLiteral(PARVANE_PROGRAM), Arguments);
    TRun Result;
    // -1 waits without a time limit. A program that could not be started makes this false, and a
    // crash fails the second condition, so both return the defaults.
    if (Process.waitForFinished(-1) && Process.exitStatus() == QProcess::NormalExit) {
        Result.Status = Process.exitCode();
        Result.Err = Process.readAllStandardError();
    }
    return Result;
}

void MakeFile(const QString& Path, qint64 Size)
{
    QFile File(Path);
    QVERIFY(File.open(QIODevice::WriteOnly));
    // Left uninitialized because the loop sets every byte. I * 7 alone would repeat every 256
    // bytes; I / 251 shifts the pattern as it goes on. At I = 251 the sum is 1757 + 1 = 1758,
    // which is stored as 222.
    QByteArray Bytes(Size, Qt::Uninitialized);
    for (qint64 I = 0; I < Size; ++I)
        Bytes[I] = static_cast<char>((I * 7 + I / 251) & 0xff);
    QCOMPARE(File.write(Bytes), Size);
}

} // namespace

class TestFreeSpace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tooLittleRoom_data();
    void tooLittleRoom();
};

void TestFreeSpace::tooLittleRoom_data()
{
    QTest::addColumn<QString>("Command");
    QTest::addColumn<bool>("Force");
    QTest::addColumn<QByteArray>("Refusal"); // empty: the operation starts
    // Split's need is 4,096 bytes above the 3 MiB of input (3,145,728), while join's is exactly 3
    // MiB. Both print as 3.00 MB, so the byte counts tell them apart.
    const QByteArray Split = "parvane: Not enough free space in '{drive}/': this needs 3.00 MB "
                             "(3,149,824 bytes), and 2.00 MB (2,097,152 bytes) is free. Add --force "
                             "to start anyway.\n";
    const QByteArray Join = "parvane: Not enough free space in '{drive}/': this needs 3.00 MB "
                            "(3,145,728 bytes), and 2.00 MB (2,097,152 bytes) is free. Add --force "
                            "to start anyway.\n";
    QTest::newRow("split") << u"split"_s << false << Split;
    QTest::newRow("split --force") << u"split"_s << true << QByteArray();
    QTest::newRow("join") << u"join"_s << false << Join;
    QTest::newRow("join --force") << u"join"_s << true << QByteArray();
}

// A refusal writes nothing at all; with --force the operation starts and then runs out of room,
// which it reports as such.
void TestFreeSpace::tooLittleRoom()
{
    QFETCH(QString, Command);
    QFETCH(bool, Force);
    QFETCH(QByteArray, Refusal);
    QTemporaryDir Scratch;
    QVERIFY(Scratch.isValid());
    // Declared after Scratch, so it is destroyed first, before the directory whose path it was
    // given is removed.
    const parvane::test::TSmallDrive Drive(Scratch.path().toStdString(),
                                           parvane::test::TDriveKind::Tmpfs, 2 * MiB);
    if (!Drive.Unavailable().empty())
        QSKIP(Drive.Unavailable().c_str());
    const QString Mount = QString::fromStdString(Drive.MountPoint());
    const QString Input = Scratch.filePath(u"f.bin"_s);
    MakeFile(Input, 3 * MiB);
    QStringList Arguments;
    if (Command == u"split"_s) {
        Arguments = {u"split"_s, Input, u"--size=1M"_s, u"--output="_s + Mount};
    } else {
        // Join needs real pieces, so this split leaves them beside the input on the roomy side;
        // the drive itself stays empty until the join runs.
        QCOMPARE(RunProgram({u"split"_s, Input, u"--size=1M"_s, u"--no-checksum"_s}).Status, 0);
        Arguments = {u"join"_s, Input + u".001"_s, u"--output="_s + Mount + u"/joined.bin"_s};
    }
    if (Force)
        Arguments << u"--force"_s;

    const TRun Run = RunProgram(Arguments);
    // All four rows end with status 1, so the message has to show whether the operation was
    // refused or ran out of room.
    QCOMPARE(Run.Status, 1);
    if (Refusal.isEmpty()) {
        QVERIFY2(Run.Err.contains("No space left on device"), Run.Err.constData());
        QVERIFY(!Run.Err.contains("Not enough free space"));
    } else {
        QCOMPARE(Run.Err, Refusal.replace("{drive}", Mount.toUtf8()));
        // Hidden files are listed too, so a leftover whose name starts with a dot also counts as
        // something written.
        QCOMPARE(QDir(Mount).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }
}

QTEST_GUILESS_MAIN(TestFreeSpace)
#include "tst_FreeSpace.moc"
