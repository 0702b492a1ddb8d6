// SPDX-License-Identifier: GPL-3.0-or-later
#include "LauncherEntry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>

using namespace Qt::Literals::StringLiterals;

// Show and Clear keep a record of what the entry was last told, and Send turns their properties
// into one D-Bus signal. Show drops a value that comes too soon without queuing it, so a later
// call has to bring the newer one. Clear ignores the interval, so hiding is not delayed. The
// record changes even when Send finds no desktop file name or no bus.
void TLauncherEntry::Show(int Percent, qint64 Count)
{
    if (FShown && Percent == FPercent && Count == FCount)
        return;
    if (FShown && FSent.elapsed() < UpdateIntervalMs)
        return;
    FShown = true;
    FPercent = Percent;
    FCount = Count;
    FSent.start();
    Send({{u"progress"_s, Percent / 100.0},
          {u"progress-visible"_s, true},
          {u"count"_s, Count},
          {u"count-visible"_s, true}});
}

void TLauncherEntry::Clear()
{
    if (!FShown)
        return;
    FShown = false;
    FPercent = -1;
    FCount = -1;
    FSent.invalidate();
    Send({{u"progress-visible"_s, false}, {u"count-visible"_s, false}});
}

void TLauncherEntry::Send(const QVariantMap& Properties)
{
    const QString Entry = QGuiApplication::desktopFileName();
    if (Entry.isEmpty())
        return;
    QDBusConnection Bus = QDBusConnection::sessionBus();
    if (!Bus.isConnected())
        return;
    // The readers take the signal from any object path; the program's own keeps it apart from
    // other senders'. Between its slashes an object path holds ASCII letters, digits and '_'.
    QString Path;
    // For example, "org.example.my-app" gives "/org/example/my_app"; skipping empty parts prevents
    // a double slash, which an object path may not contain.
    for (const QString& Element : Entry.split(u'.', Qt::SkipEmptyParts)) {
        Path += u'/';
        // isLetterOrNumber also accepts letters beyond ASCII, hence the test against 0x80.
        for (const QChar Char : Element)
            Path += Char.unicode() < 0x80 && Char.isLetterOrNumber() ? Char : u'_';
    }
    QDBusMessage Update = QDBusMessage::createSignal(
        Path + u"/LauncherEntry"_s, u"com.canonical.Unity.LauncherEntry"_s, u"Update"_s);
    Update << QString(u"application://"_s + Entry + u".desktop"_s) << Properties;
    Bus.send(Update);
}
