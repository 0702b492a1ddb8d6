// SPDX-License-Identifier: GPL-3.0-or-later
// The running operation's progress on the program's entry in the task bar, heard as a dock
// hears it: the signal com.canonical.Unity.LauncherEntry.Update on a private session bus (the
// test runs under dbus-run-session).

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QVariantMap>

#include "LauncherEntry.h"
#include "WindowTest.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 FloppySize = 1'457'664;
const QString Interface = u"com.canonical.Unity.LauncherEntry"_s;
const QString Marker = u"marker"_s;

} // namespace

// What a dock hears of every program's launcher entry.
class TDock : public QObject
{
    Q_OBJECT

public:
    struct TUpdate
    {
        QString Path;
        QString App;
        QVariantMap Properties;
    };
    QList<TUpdate> Updates;

public Q_SLOTS:
    void Update(const QDBusMessage& Message)
    {
        const QList<QVariant> Arguments = Message.arguments();
        Updates.append({Message.path(), Arguments.value(0).toString(),
                        qdbus_cast<QVariantMap>(Arguments.value(1))});
    }
};

enum class TEnding { Done, Cancelled, Failed };
Q_DECLARE_METATYPE(TEnding)

class tst_LauncherEntry : public TWindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void split_data();
    void split();

private:
    // Whatever the window sent before this has reached the dock once this marker has.
    void Flush();

    TDock FDock;
};

void tst_LauncherEntry::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("PARVANE_PRIVATE_BUS"))
        QSKIP("needs a private session bus from dbus-run-session, which is not installed");
    TWindowTest::initTestCase();
    QGuiApplication::setDesktopFileName(u"org.example.parvane"_s);
    // Every change is sent at once, so that a split of a few pieces shows each.
    TLauncherEntry::UpdateIntervalMs = 0;
    QDBusConnection Connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"dock"_s);
    QVERIFY(Connection.isConnected());
    QVERIFY(Connection.connect(QString(), QString(), Interface, u"Update"_s, &FDock,
                               SLOT(Update(QDBusMessage))));
    Flush();
}

void tst_LauncherEntry::Flush()
{
    QDBusMessage Update = QDBusMessage::createSignal(u"/test"_s, Interface, u"Update"_s);
    Update << Marker << QVariantMap();
    QVERIFY(QDBusConnection::sessionBus().send(Update));
    QTRY_VERIFY(!FDock.Updates.isEmpty() && FDock.Updates.constLast().App == Marker);
    FDock.Updates.removeLast();
}

void tst_LauncherEntry::split_data()
{
    QTest::addColumn<TEnding>("Ending");
    QTest::newRow("done") << TEnding::Done;
    QTest::newRow("cancelled") << TEnding::Cancelled;
    QTest::newRow("failed") << TEnding::Failed;
}

// While a split runs, the entry shows the share done and the piece being written, rising; at
// the end, however the split ended, it shows neither.
void tst_LauncherEntry::split()
{
    QFETCH(TEnding, Ending);
    FDock.Updates.clear();
    ChooseSplitFile(MakeFile(u"big.bin"_s, 2 * FloppySize + 1));
    DuringOperation([&] {
        if (Ending == TEnding::Cancelled)
            Find<QPushButton>("btnCancelSplit")->click();
        else if (Ending == TEnding::Failed)
            QVERIFY(QDir().mkdir(ScratchPath(u"big.bin.002"_s)));
    });
    Find<QPushButton>("btnSplit")->click();
    QCOMPARE(Messages.size(), Ending == TEnding::Failed ? 1 : 0);
    Flush();

    QVERIFY(FDock.Updates.size() >= 2);
    for (const TDock::TUpdate& Update : std::as_const(FDock.Updates)) {
        QCOMPARE(Update.App, u"application://org.example.parvane.desktop"_s);
        QCOMPARE(Update.Path, u"/org/example/parvane/LauncherEntry"_s);
    }
    const QVariantMap Cleared{{u"progress-visible"_s, false}, {u"count-visible"_s, false}};
    QCOMPARE(FDock.Updates.constLast().Properties, Cleared);
    FDock.Updates.removeLast();

    double Progress = 0;
    qlonglong Piece = 1;
    for (const TDock::TUpdate& Update : std::as_const(FDock.Updates)) {
        const QVariantMap& Shown = Update.Properties;
        QCOMPARE(Shown.value(u"progress-visible"_s), QVariant(true));
        QCOMPARE(Shown.value(u"count-visible"_s), QVariant(true));
        // The types the readers expect: a double and a 64-bit integer.
        QCOMPARE(Shown.value(u"progress"_s).metaType(), QMetaType::fromType<double>());
        QCOMPARE(Shown.value(u"count"_s).metaType(), QMetaType::fromType<qlonglong>());
        const double NowProgress = Shown.value(u"progress"_s).toDouble();
        const qlonglong NowPiece = Shown.value(u"count"_s).toLongLong();
        QVERIFY2(NowProgress >= Progress && NowProgress <= 1, qPrintable(QString::number(NowProgress)));
        QVERIFY2(NowPiece == Piece || NowPiece == Piece + 1, qPrintable(QString::number(NowPiece)));
        Progress = NowProgress;
        Piece = NowPiece;
    }
    QCOMPARE(FDock.Updates.constFirst().Properties.value(u"progress"_s), QVariant(0.0));
    QCOMPARE(FDock.Updates.constFirst().Properties.value(u"count"_s), QVariant(qlonglong(1)));
    switch (Ending) {
    case TEnding::Done:
        QCOMPARE(Progress, 1.0);
        QCOMPARE(Piece, 3);
        break;
    case TEnding::Cancelled:
        QCOMPARE(Piece, 1);
        break;
    case TEnding::Failed:
        QCOMPARE(Piece, 2); // the piece that could not be made
        break;
    }
}

QTEST_MAIN(tst_LauncherEntry)
#include "tst_LauncherEntry.moc"
