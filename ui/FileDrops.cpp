#include "FileDrops.h"

#include <algorithm>

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

bool IsLocalRegularFile(const QUrl& Url)
{
    return Url.isLocalFile() && QFileInfo(Url.toLocalFile()).isFile();
}

// Whether a drag brings at least one file; asked on every move of the pointer, so it stops at
// the first file it finds.
bool BringsFile(const QMimeData& Data)
{
    const QList<QUrl> Urls = Data.urls();
    return std::any_of(Urls.cbegin(), Urls.cend(), IsLocalRegularFile);
}

} // namespace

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
    const QStringList Files =
        Type == QEvent::Drop ? DroppedFiles(*Drop->mimeData()) : QStringList();
    const bool Taken = Drop->possibleActions().testFlag(Qt::CopyAction) &&
                       (Type == QEvent::Drop ? !Files.isEmpty() : BringsFile(*Drop->mimeData()));
    if (!Taken) {
        Drop->ignore();
        return true;
    }
    Drop->setDropAction(Qt::CopyAction);
    Drop->accept();
    if (Type == QEvent::Drop)
        FOnDrop(Files);
    return true;
}
