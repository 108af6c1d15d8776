/*
 * Turns drags and drops on a widget into a signal with local paths. One event filter serves the
 * widget and, for a scroll area, its viewport. Enter, move and drop apply the same test, and
 * events that fail it go on to the widget.
 */
#include "ui/common/dropfiletarget.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace marvane::ui {

namespace {
QStringList localFiles(const QMimeData *mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls()) {
        // Other links are skipped, so two files and a web link give two paths.
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}
} // namespace

DropFileTarget::DropFileTarget(QWidget *target, const QString &name)
    : QObject(target)
    , m_target(target)
{
    setObjectName(name);
    target->setAcceptDrops(true);
    target->installEventFilter(this);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(target)) {
        area->viewport()->setAcceptDrops(true);
        area->viewport()->installEventFilter(this);
    }
}

bool DropFileTarget::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        if (localFiles(drag->mimeData()).isEmpty())
            return false;
        // Forces copy even when the source proposes a move, so the source has no reason to delete
        // its files afterwards.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList paths = localFiles(drop->mimeData());
        if (paths.isEmpty())
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        emit dropped(this, paths);
        return true;
    }
    default:
        return false;
    }
}

} // namespace marvane::ui
