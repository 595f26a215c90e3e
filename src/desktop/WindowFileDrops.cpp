#include "desktop/WindowFileDrops.h"

#include "desktop/HandedOverItemsReader.h"
#include "forms/OrvinPlayer.h"
#include "media/MediaDevice.h"
#include "toolkit/HandlerInvocation.h"
#include "toolkit/MessageBoxes.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <algorithm>

namespace {
// One slice of rows stays well inside a frame of the event loop.
constexpr qint64 SliceBudgetMs = 8;
constexpr int RowsPerCheck = 64;
} // namespace

const SourceText WindowFileDrops::SkippedItemsMessage{
    "WindowFileDrops",
    QT_TRANSLATE_NOOP("WindowFileDrops",
                      "Пропуснати записи: %1. Добавят се само файлове от този компютър: адреси в мрежата, "
                      "липсващи файлове и имена, които не могат да бъдат прочетени, се пропускат.")};

WindowFileDrops::WindowFileDrops(TForm1& form) : QObject(&form), form(form), kinds(TForm1::OpenDialogFilter)
{
    form.setAcceptDrops(true);
    form.installEventFilter(this);
    slicer.setSingleShot(true);
    slicer.setInterval(0);
    connect(&slicer, &QTimer::timeout, this, &WindowFileDrops::addArrivedRows);
}

WindowFileDrops::~WindowFileDrops()
{
    cancelled = true;
    if (reader.joinable())
        reader.join();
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
        handOver(drop->mimeData()->urls());
        return true;
    }
    default:
        return false;
    }
}

void WindowFileDrops::handOver(const QList<QUrl>& items)
{
    if (items.isEmpty())
        return;
    waiting.push_back(items);
    if (!jobRunning)
        startNextJob();
}

void WindowFileDrops::startNextJob()
{
    if (reader.joinable())
        reader.join(); // finished: its last word has arrived
    if (waiting.empty())
        return;
    const QList<QUrl> items = waiting.front();
    waiting.pop_front();
    jobRunning = true;
    readerDone = false;
    firstFileLoaded = false;
    skippedItems = 0;
    reader = std::thread([this, items] {
        HandedOverItemsReader itemsReader(kinds, cancelled, [this](const QStringList& paths) {
            QMetaObject::invokeMethod(this, [this, paths] { receive(paths); }, Qt::QueuedConnection);
        });
        itemsReader.read(items);
        QMetaObject::invokeMethod(this, [this, skipped = itemsReader.skipped()] { readerFinished(skipped); },
                                  Qt::QueuedConnection);
    });
}

void WindowFileDrops::receive(const QStringList& paths)
{
    arrived.insert(arrived.end(), paths.begin(), paths.end());
    slicer.start();
}

void WindowFileDrops::readerFinished(int skipped)
{
    skippedItems = skipped;
    readerDone = true;
    slicer.start();
}

void WindowFileDrops::addArrivedRows()
{
    // A message box of a load runs the event loop: no second slice inside it.
    if (slicing)
        return;
    slicing = true;
    if (!firstFileLoaded && !arrived.empty()) {
        const QString first = arrived.front();
        arrived.pop_front();
        loadFirstFile(first);
    } else {
        QElapsedTimer slice;
        slice.start();
        while (!arrived.empty() && slice.elapsed() < SliceBudgetMs) {
            QStringList rows;
            while (!arrived.empty() && rows.size() < RowsPerCheck) {
                rows << arrived.front();
                arrived.pop_front();
            }
            // The list may have changed under the arriving rows (a row
            // deleted): they go on at the nearest place above the placeholder.
            const int rowCount = form.StringGrid1->rowCount();
            const int beforePlaceholder =
                form.StringGrid1->cell(rowCount - 1) == TForm1::PlaceholderText ? rowCount - 1 : rowCount;
            insertAt = std::clamp(insertAt, 0, beforePlaceholder);
            form.InsertEntriesAt(insertAt, rows);
            insertAt += int(rows.size());
        }
    }
    slicing = false;
    if (!arrived.empty())
        slicer.start();
    else if (readerDone)
        finishJob();
}

void WindowFileDrops::loadFirstFile(const QString& path)
{
    firstFileLoaded = true;
    invokeHandler([this, &path] { form.LoadTrackFromPath(path); });
    // The others go below it; when it could not be opened (its message was
    // shown) and the current row is still the empty one, they fill that row
    // and those below, none opened.
    const bool currentRowEmpty = form.StringGrid1->cell(form.CurrentRow) == TForm1::PlaceholderText;
    insertAt = currentRowEmpty ? form.CurrentRow : form.CurrentRow + 1;
}

void WindowFileDrops::finishJob()
{
    const int skipped = skippedItems;
    if (skipped > 0)
        invokeHandler([skipped] { showMessageBox(SkippedItemsMessage.arg(skipped)); });
    jobRunning = false;
    if (!waiting.empty())
        startNextJob();
    else
        emit allRowsAdded();
}
