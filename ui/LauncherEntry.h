// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QVariantMap>

// The running operation's progress and piece number on the program's entry in the task bar or
// dock, through the signal com.canonical.Unity.LauncherEntry.Update on the session bus, which
// KDE Plasma's task manager, Dash to Dock and Plank read. The entry is named by the desktop file
// (QGuiApplication::desktopFileName); without one, or without a session bus, nothing is sent,
// and nothing that happens on the bus reaches the operation.
class TLauncherEntry
{
public:
    // At least this long between two updates while an operation runs: a dock redraws on each.
    static inline qint64 UpdateIntervalMs = 250;

    // Shows Percent of the whole done and Count (the piece being copied), when either differs
    // from what the entry shows and the last update is old enough.
    void Show(int Percent, qint64 Count);
    // Hides the progress and the count again, when they were shown.
    void Clear();

private:
    void Send(const QVariantMap& Properties);

    bool FShown = false;
    int FPercent = -1;
    qint64 FCount = -1;
    QElapsedTimer FSent;
};
