// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Asks the desktop's notification service (org.freedesktop.Notifications on the session bus)
// to show Summary and Body under the program's name and icon. Does not wait for an answer;
// nothing happens when there is no session bus or no such service.
void NotifyDesktop(const QString& Summary, const QString& Body);
