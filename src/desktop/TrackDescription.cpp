/*
 * Follows one media device: the start of an Open clears the last track's tags and cover, the new
 * tags go out at once, and a cover look-up then runs on a pool thread. Its watcher reports back on
 * this object's thread, so no lock is needed. Listeners may thus hear changed() twice for one
 * track.
 */
#include "desktop/TrackDescription.h"

#include "desktop/CoverArtCache.h"
#include "desktop/CoverArtLookup.h"
#include "media/MediaDevice.h"

#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

TrackDescription::TrackDescription(MediaDevice& device, QString cacheFolder)
    : device(device), cacheFolder(cacheFolder.isEmpty() ? CoverArtCache::defaultFolder() : std::move(cacheFolder))
{
    connect(&device, &MediaDevice::opening, this, &TrackDescription::forget);
    connect(&device, &MediaDevice::tagsRead, this, &TrackDescription::takeTags);
}

TrackDescription::~TrackDescription() = default;

void TrackDescription::forget()
{
    // Destroying the watcher cuts its connection, so a look-up still running for the last track
    // cannot set coverUrl later.
    lookup.reset();
    if (trackTags.isEmpty() && coverUrl.isEmpty())
        return;
    trackTags = {};
    coverUrl.clear();
    emit changed();
}

void TrackDescription::takeTags(const TrackTags& tags)
{
    trackTags = tags;
    emit changed();
    lookUpCover(device.FileName);
}

void TrackDescription::lookUpCover(const QString& mediaPath)
{
    lookup = std::make_unique<QFutureWatcher<QString>>();
    QFutureWatcher<QString>* watcher = lookup.get();
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const QString path = watcher->result();
        lookup.release()->deleteLater(); // it is still telling of its end
        if (path.isEmpty())
            return;
        coverUrl = QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
        emit changed();
    });
    lookup->setFuture(QtConcurrent::run(cachedCoverArt, mediaPath, cacheFolder));
}
