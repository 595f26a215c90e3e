#pragma once

#include "core/MediaFileKinds.h"
#include "core/SourceText.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <deque>
#include <thread>

class TForm1;

// Files handed to the player all at once: dropped on the main window, handed
// over by the desktop ("Open with" on many files) or by a second start. The
// one way they become rows:
//
// - the items are read off the window's thread (see HandedOverItemsReader:
//   folders give their media files in natural order, playlists their
//   entries), in the order they were handed over;
// - the first file goes into the current row as if chosen in the Open
//   dialog, so Play plays it; the others go below it in order, as "add
//   below" shows them, without being opened (a file that does not play is
//   reported when it is played);
// - the rows arrive in slices from the event loop, so the window goes on
//   drawing, ticking and taking clicks while thousands arrive;
// - what was skipped (web addresses, missing files, ...) is counted in one
//   message once every row is in.
//
// Handing over more while rows still arrive adds those after them.
class WindowFileDrops : public QObject {
    Q_OBJECT
public:
    // Makes the window accept dropped files.
    explicit WindowFileDrops(TForm1& form);
    ~WindowFileDrops() override;

    void handOver(const QList<QUrl>& items);
    // Whether handed-over items are still being read or their rows added.
    bool isAddingRows() const { return jobRunning || !waiting.empty(); }

    static const SourceText SkippedItemsMessage; // %1: how many

signals:
    // Every row of the items handed over so far is in.
    void allRowsAdded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startNextJob();
    void receive(const QStringList& paths);
    void readerFinished(int skipped);
    void addArrivedRows();
    void loadFirstFile(const QString& path);
    void finishJob();

    TForm1& form;
    const MediaFileKinds kinds;
    std::deque<QList<QUrl>> waiting;
    std::thread reader;
    std::atomic<bool> cancelled{false};
    // The job whose rows are being added.
    bool jobRunning = false;
    bool readerDone = false;
    bool firstFileLoaded = false;
    bool slicing = false;
    int skippedItems = 0;
    int insertAt = 0;
    std::deque<QString> arrived;
    QTimer slicer;
};
