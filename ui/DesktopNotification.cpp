// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>

using namespace Qt::Literals::StringLiterals;

void NotifyDesktop(const QString& Summary, const QString& Body)
{
    QDBusConnection Bus = QDBusConnection::sessionBus();
    if (!Bus.isConnected())
        return;
    // The values streamed in below must keep the service's order and types: 0u travels as an
    // unsigned number and -1 as a signed one, so a plain 0 would change the call's signature.
    QDBusMessage Notify = QDBusMessage::createMethodCall(u"org.freedesktop.Notifications"_s,
                                                         u"/org/freedesktop/Notifications"_s,
                                                         u"org.freedesktop.Notifications"_s,
                                                         u"Notify"_s);
    const QString App = QGuiApplication::applicationDisplayName();
    QVariantMap Hints;
    // The hint is left out when the application has set no desktop file name.
    if (const QString Entry = QGuiApplication::desktopFileName(); !Entry.isEmpty())
        Hints.insert(u"desktop-entry"_s, Entry);
    // Name, no notice to replace, icon from the theme, texts, no actions, hints, the
    // server's own time on screen.
    Notify << App << 0u << u"parvane"_s << Summary << Body << QStringList() << Hints << -1;
    // Returns without a reply, so a refusal by the service goes unnoticed here.
    Bus.send(Notify);
}
