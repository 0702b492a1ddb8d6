// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileDrops.h"

#include <algorithm>

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "Utils.h"

namespace {

bool IsLocalRegularFile(const QUrl& Url)
{
    return Url.isLocalFile() && QFileInfo(Url.toLocalFile()).isFile();
}

// A local address whose path is not valid UTF-8: the address keeps the name's bytes, which
// toLocalFile() would turn into U+FFFD and so into a name of no file.
bool IsNonUtf8Name(const QUrl& Url)
{
    return Url.isLocalFile() &&
           !PathFromNative(QByteArray::fromPercentEncoding(Url.path(QUrl::FullyEncoded).toLatin1()));
}

// Whether a drag brings at least one file, or a name to refuse with a message; asked on every
// move of the pointer, so it stops at the first it finds.
bool BringsFile(const QMimeData& Data)
{
    const QList<QUrl> Urls = Data.urls();
    return std::any_of(Urls.cbegin(), Urls.cend(),
                       [](const QUrl& Url) { return IsLocalRegularFile(Url) || IsNonUtf8Name(Url); });
}

} // namespace

QStringList DroppedNonUtf8Names(const QMimeData& Data)
{
    QStringList Names;
    for (const QUrl& Url : Data.urls())
        if (IsNonUtf8Name(Url))
            Names << QDir::toNativeSeparators(Url.toLocalFile());
    return Names;
}

QStringList DroppedFiles(const QMimeData& Data)
{
    QStringList Files;
    for (const QUrl& Url : Data.urls())
        if (IsLocalRegularFile(Url))
            Files << Url.toLocalFile();
    return Files;
}

TFileDropArea::TFileDropArea(QWidget& Area, std::function<void(const QStringList&)> OnDrop)
    : QObject(&Area), FOnDrop(std::move(OnDrop))
{
    Area.setAcceptDrops(true);
    Area.installEventFilter(this);
    for (QWidget* Control : Area.findChildren<QWidget*>())
        if (Control->acceptDrops())
            Control->installEventFilter(this);
}

bool TFileDropArea::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type Type = Event->type();
    if (Type != QEvent::DragEnter && Type != QEvent::DragMove && Type != QEvent::Drop)
        return QObject::eventFilter(Watched, Event);
    // Enter and move events are drop events too.
    auto* Drop = static_cast<QDropEvent*>(Event);
    if (!Drop->mimeData()->hasUrls())
        return QObject::eventFilter(Watched, Event);

    // The files are only read, never taken: a drop is accepted as a copy and never as a move,
    // which would tell the source that it may delete them.
    const QStringList Files = Type == QEvent::Drop ? DroppedFiles(*Drop->mimeData()) : QStringList();
    const QStringList Refused = Type == QEvent::Drop ? DroppedNonUtf8Names(*Drop->mimeData())
                                                     : QStringList();
    const bool Taken =
        Drop->possibleActions().testFlag(Qt::CopyAction) &&
        (Type == QEvent::Drop ? !Files.isEmpty() || !Refused.isEmpty() : BringsFile(*Drop->mimeData()));
    if (!Taken) {
        Drop->ignore();
        return true;
    }
    Drop->setDropAction(Qt::CopyAction);
    Drop->accept();
    if (Type != QEvent::Drop)
        return true;
    if (!Refused.isEmpty()) {
        // Said once the drop is over, so that the source is not kept waiting behind the box.
        QMetaObject::invokeMethod(
            this,
            [Text = NonUtf8NameText(Refused.constFirst())] {
                CenteredMessageDlg(Text, QMessageBox::Warning, QMessageBox::Ok);
            },
            Qt::QueuedConnection);
    }
    if (!Files.isEmpty())
        FOnDrop(Files);
    return true;
}
