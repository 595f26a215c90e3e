#include "desktop/WindowFileDrops.h"

#include "forms/OrvinPlayer.h"
#include "media/MediaDevice.h"
#include "toolkit/HandlerInvocation.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

namespace {
// The path the open is tried with. A name that is not a local file is
// handed over empty, so that it fails as a file that cannot be opened and
// is never read as a path of its own.
QString pathToOpen(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : QString();
}
} // namespace

WindowFileDrops::WindowFileDrops(TForm1& form) : QObject(&form), form(form)
{
    form.setAcceptDrops(true);
    form.installEventFilter(this);
}

bool WindowFileDrops::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &form)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            // Files are on their way: the engine starts while the user aims.
            if (event->type() == QEvent::DragEnter)
                form.MediaPlayer1->prepareEngine();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasUrls())
            return false;
        drop->acceptProposedAction();
        // The file manager waits for the drop to finish: load once it has.
        QTimer::singleShot(0, this, [this, urls = drop->mimeData()->urls()] { loadDroppedFiles(urls); });
        return true;
    }
    default:
        return false;
    }
}

void WindowFileDrops::loadDroppedFiles(const QList<QUrl>& urls)
{
    for (qsizetype i = 0; i < urls.size(); ++i) {
        const QString path = pathToOpen(urls.at(i));
        // The first file goes into the current row; so does the next one
        // while the current row holds no file, as "add below" is offered
        // only on a row that holds one.
        const bool intoCurrentRow = i == 0 || form.StringGrid1->cell(form.CurrentRow) == TForm1::PlaceholderText;
        invokeHandler([this, &path, intoCurrentRow] {
            if (intoCurrentRow) {
                form.LoadTrackFromPath(path);
            } else {
                form.RestoreRowText(form.CurrentRow);
                form.AddBelowFromPath(path);
            }
        });
    }
}
