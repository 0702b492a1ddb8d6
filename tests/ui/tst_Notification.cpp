// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop notification of how an operation ended, heard by a stand-in for the desktop's
// notification service on a private session bus (the test runs under dbus-run-session).

#include <QDBusConnection>
#include <QDBusMessage>
#include <QPushButton>
#include <QTest>
#include <QVariantMap>

#include "WindowTest.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Registers a fake notification service on the bus, runs a split through the window and compares
// the notices that arrive with the row of the test table. The service sits on a connection of its
// own, and the calls to it land in one Notices list that the rows share, so a row clears that list
// first. Flush() then sends a marker call and waits for it, after which the list can be judged
// even where it should be empty.
constexpr qint64 FloppySize = 1'457'664;
const QString Service = u"org.freedesktop.Notifications"_s;
const QString Path = u"/org/freedesktop/Notifications"_s;
const QString Marker = u"marker"_s;

} // namespace

// The one method of the notification service that Parvane calls.
class TNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct TNotice
    {
        QString App;
        QString Summary;
        QString Body;
        QString DesktopEntry;
    };
    QList<TNotice> Notices;

public Q_SLOTS:
    // QtDBus finds the slot by the signature of the incoming call, so the unnamed parameters must
    // stay, with their types. The id returned is the list's new size, 1 for the first notice, and
    // so is not zero.
    uint Notify(const QString& App, uint, const QString&, const QString& Summary, const QString& Body,
                const QStringList&, const QVariantMap& Hints, int)
    {
        Notices.append({App, Summary, Body, Hints.value(u"desktop-entry"_s).toString()});
        return uint(Notices.size());
    }
};

class tst_Notification : public TWindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void notifies_data();
    void notifies();

private:
    // Whatever the window sent before this has reached the service once this marker has.
    void Flush();

    TNotificationService FService;
};

void tst_Notification::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("PARVANE_PRIVATE_BUS"))
        QSKIP("needs a private session bus from dbus-run-session, which is not installed");
    // The slot here hides the base class's slot of the same name, which therefore has to be called
    // by hand.
    TWindowTest::initTestCase();
    QGuiApplication::setDesktopFileName(u"org.example.parvane"_s);
    QDBusConnection Connection =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"service"_s);
    QVERIFY(Connection.isConnected());
    QVERIFY(Connection.registerService(Service));
    QVERIFY(Connection.registerObject(Path, &FService, QDBusConnection::ExportAllSlots));
}

void tst_Notification::Flush()
{
    // send() does not wait for a reply: the slot runs from this thread's event loop, which
    // QTRY_VERIFY keeps turning.
    QDBusMessage Notify = QDBusMessage::createMethodCall(Service, Path, Service, u"Notify"_s);
    // 0u and -1 give the uint and the int of Notify's signature; a plain 0 would go out as an int
    // and miss the slot.
    Notify << QString() << 0u << QString() << Marker << QString() << QStringList() << QVariantMap()
           << -1;
    QVERIFY(QDBusConnection::sessionBus().send(Notify));
    QTRY_VERIFY(!FService.Notices.isEmpty() && FService.Notices.constLast().Summary == Marker);
    FService.Notices.removeLast();
}

void tst_Notification::notifies_data()
{
    QTest::addColumn<bool>("Away");
    QTest::addColumn<bool>("Cancel");
    QTest::addColumn<QString>("Summary"); // empty: no notification
    QTest::addColumn<QString>("Body");
    // The input is 2 * 1,457,664 + 1 = 2,915,329 bytes: two full pieces and a third of one byte,
    // and 2,915,329 / 1,048,576 gives the 2.78 MB.
    QTest::newRow("done, user elsewhere")
        << true << false << u"Split done"_s << u"3 pieces, 2.78 MB in "_s;
    QTest::newRow("cancelled, user elsewhere")
        << true << true << u"Split cancelled"_s << u"piece 1 of 3, 17% done"_s;
    QTest::newRow("done, user at the window") << false << false << QString() << QString();
}

void tst_Notification::notifies()
{
    QFETCH(bool, Away);
    QFETCH(bool, Cancel);
    QFETCH(QString, Summary);
    QFETCH(QString, Body);
    FService.Notices.clear();
    ChooseSplitFile(MakeFile(u"f.bin"_s, 2 * FloppySize + 1));
    QWidget Elsewhere;
    Elsewhere.show();
    QWidget* Active = Away ? &Elsewhere : static_cast<QWidget*>(Window.get());
    Active->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Active));
    // The click on Cancel has to be in place before the split is started below.
    if (Cancel)
        DuringOperation([&] { Find<QPushButton>("btnCancelSplit")->click(); });
    Find<QPushButton>("btnSplit")->click();
    Flush();

    if (Summary.isEmpty()) {
        QCOMPARE(FService.Notices.size(), 0);
        return;
    }
    QCOMPARE(FService.Notices.size(), 1);
    const TNotificationService::TNotice& Notice = FService.Notices.constFirst();
    QCOMPARE(Notice.App, QGuiApplication::applicationDisplayName());
    QCOMPARE(Notice.Summary, Summary);
    QVERIFY2(Notice.Body.startsWith(Body), qPrintable(Notice.Body));
    QCOMPARE(Notice.DesktopEntry, u"org.example.parvane"_s);
}

QTEST_MAIN(tst_Notification)
#include "tst_Notification.moc"
