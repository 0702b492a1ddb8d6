// SPDX-License-Identifier: GPL-3.0-or-later
// A time-bounded fuzz pass of the help code: mutated copies of the built help file go through the
// help window (its file check, the file reader behind it and the contents), mutated contents files
// through the sitemap parser. The inputs that once crashed or hung the help code, kept in
// regressions/, run first.
//
// Each case is written to fuzz-case.chm or fuzz-case.hhc beside this test's executable before it
// runs, so a case that crashes the test stays there: add it to regressions/. The environment can
// set PARVANE_FUZZ_SECONDS (each pass's time, 15 by default) and PARVANE_FUZZ_SEED (the seed of
// the mutations, printed at the start; by default taken from the clock).

#include "ChmFile.h"
#include "HelpWindow.h"
#include "Sitemap.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextBrowser>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <random>

using namespace Qt::StringLiterals;

namespace {

const QString BuiltHelpFile = QStringLiteral(PARVANE_HELP_FILE);
const QString RegressionsDir = QStringLiteral(PARVANE_HELP_REGRESSIONS);

// The headings the page area shows for a help file that cannot be shown.
const QStringList RefusalHeadings = {u"This is not a help file"_s, u"The help file is damaged"_s};

// Pieces of sitemap syntax that mutations insert, so that the parser meets tags, attributes,
// entities and comments in every order rather than only broken bytes.
const std::array<QByteArray, 16> SitemapTokens = {"<UL>",
                                                  "</UL>",
                                                  "<LI>",
                                                  "<OBJECT type=\"text/sitemap\">",
                                                  "</OBJECT>",
                                                  "<param name=\"Name\" value=\"",
                                                  "<param name=\"Local\" value=\"",
                                                  "\">",
                                                  "\"",
                                                  "'",
                                                  ">",
                                                  "<!--",
                                                  "-->",
                                                  "&#x",
                                                  "&#1114112;",
                                                  "ms-its:x.chm::"};

QByteArray ReadFile(const QString& Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

bool WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QFile File(Path);
    return File.open(QIODevice::WriteOnly | QIODevice::Truncate) && File.write(Bytes) == Bytes.size();
}

int FuzzSeconds()
{
    bool Ok = false;
    const int Seconds = qEnvironmentVariableIntValue("PARVANE_FUZZ_SECONDS", &Ok);
    return Ok && Seconds > 0 ? Seconds : 15;
}

std::uint64_t FuzzSeed()
{
    bool Ok = false;
    const qulonglong Seed = qEnvironmentVariable("PARVANE_FUZZ_SEED").toULongLong(&Ok);
    if (Ok)
        return Seed;
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

std::size_t Depth(const std::vector<TSitemapEntry>& Entries)
{
    std::size_t Deepest = 0;
    for (const TSitemapEntry& Entry : Entries)
        Deepest = std::max(Deepest, 1 + Depth(Entry.Children));
    return Deepest;
}

std::size_t Count(const std::vector<TSitemapEntry>& Entries)
{
    std::size_t Total = Entries.size();
    for (const TSitemapEntry& Entry : Entries) {
        SitemapTopicPath(Entry.Local);
        Total += Count(Entry.Children);
    }
    return Total;
}

class TMutator
{
public:
    explicit TMutator(std::uint64_t Seed) : FRandom(Seed) {}

    qsizetype Below(qsizetype Bound) // 0 <= result < Bound, for Bound > 0
    {
        return static_cast<qsizetype>(FRandom() % static_cast<std::uint64_t>(Bound));
    }

    // One damage of the kinds a file meets on disk or in transfer: cut short, a 32-bit length or
    // offset overwritten, a bit flipped.
    QByteArray DamageFile(QByteArray Bytes)
    {
        switch (Below(3)) {
        case 0:
            Bytes.truncate(Below(Bytes.size()));
            break;
        case 1: {
            static constexpr std::array<std::uint32_t, 4> Extremes = {0, 1, 0x7FFFFFFF, 0xFFFFFFFF};
            const auto Value = Below(2) == 0 ? Extremes[std::size_t(Below(4))]
                                             : static_cast<std::uint32_t>(FRandom());
            // Headers and directories sit near the start; most overwrites land there.
            const qsizetype Span = Below(4) == 0 ? Bytes.size()
                                                 : std::min<qsizetype>(Bytes.size(), 0x1200);
            const qsizetype At = Below(Span - 4);
            for (int I = 0; I < 4; ++I)
                Bytes[At + I] = static_cast<char>((Value >> (8 * I)) & 0xFF);
            break;
        }
        default: {
            const qsizetype At = Below(Bytes.size());
            Bytes[At] = static_cast<char>(Bytes[At] ^ (1 << Below(8)));
            break;
        }
        }
        return Bytes;
    }

    // One to four edits of a contents file: bytes changed, syntax inserted, slices doubled or cut.
    QByteArray EditSitemap(QByteArray Text)
    {
        for (qsizetype Edits = 1 + Below(4); Edits > 0 && !Text.isEmpty(); --Edits) {
            const qsizetype At = Below(Text.size());
            const qsizetype Length = std::min<qsizetype>(1 + Below(200), Text.size() - At);
            switch (Below(5)) {
            case 0:
                Text[At] = static_cast<char>(Below(256));
                break;
            case 1:
                Text.insert(At, SitemapTokens[std::size_t(Below(qsizetype(SitemapTokens.size())))]);
                break;
            case 2:
                Text.insert(At, Text.mid(At, Length).repeated(1 + Below(50)));
                break;
            case 3:
                Text.remove(At, Length);
                break;
            default:
                Text.truncate(At);
                break;
            }
        }
        return Text;
    }

private:
    std::mt19937_64 FRandom;
};

} // namespace

class TestHelpFuzz : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void regressions_data();
    void regressions();
    void damagedHelpFiles();
    void editedContents();

private:
    QString CasePath(const QString& Extension) const
    {
        return QDir(QCoreApplication::applicationDirPath()).filePath(u"fuzz-case."_s + Extension);
    }
    // Shows the help file at Path: true when the window took it; otherwise its page must say why.
    static bool TakenByHelpWindow(THelpWindow& Window, const QString& Path)
    {
        const bool Taken = Window.SetHelpFile(Path);
        const QString Page = Window.findChild<QTextBrowser*>(u"tbTopic"_s)->toPlainText();
        if (!Taken && std::none_of(RefusalHeadings.begin(), RefusalHeadings.end(),
                                   [&](const QString& Heading) { return Page.startsWith(Heading); }))
            qFatal("The help window refused %s without saying why: %s", qPrintable(Path),
                   qPrintable(Page));
        return Taken;
    }

    QByteArray FHelp;
    QByteArray FContents;
    std::uint64_t FSeed = 0;
};

void TestHelpFuzz::initTestCase()
{
    FHelp = ReadFile(BuiltHelpFile);
    QVERIFY2(!FHelp.isEmpty(), qPrintable(BuiltHelpFile));
    TChmFile File;
    QCOMPARE(File.Open(BuiltHelpFile), TChmFile::TOpenResult::Opened);
    FContents = File.Read(File.ContentsFile());
    QVERIFY(!FContents.isEmpty());
    FSeed = FuzzSeed();
    qInfo("Seed %llu (PARVANE_FUZZ_SEED repeats it); a crashing case stays in %s",
          static_cast<unsigned long long>(FSeed), qPrintable(CasePath(u"*"_s)));
}

void TestHelpFuzz::regressions_data()
{
    QTest::addColumn<QString>("Path");
    const QFileInfoList Cases = QDir(RegressionsDir).entryInfoList(QDir::Files, QDir::Name);
    QVERIFY(!Cases.isEmpty());
    for (const QFileInfo& Case : Cases)
        QTest::newRow(qPrintable(Case.fileName())) << Case.filePath();
}

// A kept help file is refused with a message; a kept contents file parses within the limits.
void TestHelpFuzz::regressions()
{
    QFETCH(QString, Path);
    if (Path.endsWith(u".hhc"_s)) {
        const std::vector<TSitemapEntry> Entries = ParseSitemap(DecodeHelpText(ReadFile(Path)));
        QVERIFY(Depth(Entries) <= MaxSitemapDepth);
        QVERIFY(Count(Entries) <= MaxSitemapEntries);
        return;
    }
    THelpWindow Window;
    QVERIFY(!TakenByHelpWindow(Window, Path));
}

void TestHelpFuzz::damagedHelpFiles()
{
    TMutator Mutator(FSeed);
    THelpWindow Window;
    const QString Path = CasePath(u"chm"_s);
    const QDeadlineTimer Deadline{std::chrono::seconds(FuzzSeconds())};
    int Cases = 0;
    for (; !Deadline.hasExpired(); ++Cases) {
        const QByteArray Damaged = Mutator.DamageFile(FHelp);
        QVERIFY(WriteFile(Path, Damaged));
        // Only an overwrite with the bytes already there leaves the file whole.
        QCOMPARE(TakenByHelpWindow(Window, Path), Damaged == FHelp);
    }
    QFile::remove(Path);
    qInfo("%d damaged help files", Cases);
}

void TestHelpFuzz::editedContents()
{
    TMutator Mutator(FSeed + 1);
    const QString Path = CasePath(u"hhc"_s);
    const QDeadlineTimer Deadline{std::chrono::seconds(FuzzSeconds())};
    int Cases = 0;
    for (; !Deadline.hasExpired(); ++Cases) {
        const QByteArray Edited = Mutator.EditSitemap(FContents);
        QVERIFY(WriteFile(Path, Edited));
        const std::vector<TSitemapEntry> Entries = ParseSitemap(DecodeHelpText(Edited));
        QVERIFY(Depth(Entries) <= MaxSitemapDepth);
        QVERIFY(Count(Entries) <= MaxSitemapEntries);
    }
    QFile::remove(Path);
    qInfo("%d edited contents files", Cases);
}

QTEST_MAIN(TestHelpFuzz)
#include "tst_HelpFuzz.moc"
