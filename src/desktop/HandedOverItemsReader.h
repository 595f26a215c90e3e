#pragma once

#include "core/MediaFileKinds.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <set>
#include <utility>
#include <sys/types.h>

// Turns what was dropped on the window or handed over by the desktop (files,
// folders, playlist files, addresses) into the local media files they name,
// in order. It only reads the file system, so it runs off the window's thread.
//
// - a file is taken as it is; a playlist file (.m3u, .m3u8, .pls) gives its
//   entries that are files;
// - a folder gives the files under it of the kinds the Open dialog offers, in
//   natural order, each folder's files before its subfolders; hidden names
//   are left out as the dialog leaves them out, and each folder is read once
//   (symbolic links that loop back are not followed again);
// - only regular files are taken: FIFOs, devices and sockets are never
//   opened, not even to be read;
// - web addresses, missing files, names that are not valid UTF-8 and
//   entries that name no file are counted as skipped.
class HandedOverItemsReader {
public:
    using Deliver = std::function<void(const QStringList& paths)>;
    HandedOverItemsReader(const MediaFileKinds& kinds, const std::atomic<bool>& cancelled, Deliver deliver);

    // Reads the items, handing the paths over in batches as they are found
    // (the first on its own, so that it can load at once).
    void read(const QList<QUrl>& items);
    int skipped() const { return skippedCount; }

    // A playlist file larger than this is read only this far.
    static constexpr qint64 LargestPlaylistRead = 64 * 1024 * 1024;

private:
    void readItem(const QUrl& item);
    void readFolder(const QByteArray& folder, int depth);
    void readPlaylist(const QString& path);
    void take(const QString& path);
    void flush();

    const MediaFileKinds& kinds;
    const std::atomic<bool>& cancelled;
    Deliver deliver;
    QStringList batch;
    int delivered = 0;
    int skippedCount = 0;
    std::set<std::pair<dev_t, ino_t>> foldersRead;
};
