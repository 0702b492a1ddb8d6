// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

// The local regular files a drag brings, in the order they were dragged. Directories, special
// files such as devices, missing files and addresses that are not local are left out.
QStringList DroppedFiles(const QMimeData& Data);
// The local names a drag brings that are not valid UTF-8 (shown with U+FFFD for the stray bytes):
// names the program cannot use, which a drop refuses with a message.
QStringList DroppedNonUtf8Names(const QMimeData& Data);

// Takes files dropped anywhere on a page: on the page itself and on every control on it that
// takes drops of its own (the edits). A drag of addresses with no local file among them is
// refused there; a drag of plain text is left to the edits. The files go to OnDrop, the same
// code that takes the files chosen with the page's button; names that are not valid UTF-8 get a
// message instead. The page owns it.
class TFileDropArea : public QObject
{
public:
    TFileDropArea(QWidget& Area, std::function<void(const QStringList&)> OnDrop);

    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    std::function<void(const QStringList&)> FOnDrop;
};
