#pragma once

#include "core/TrackTags.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <memory>

class MediaDevice;

// What the desktop is told about the loaded track beyond its name: its tags,
// as the media device read them at each Open, and its cover as a file of
// the picture cache, looked up on a thread of its own once the tags are in
// (so it arrives a moment later). Both are forgotten when the next Open
// starts.
class TrackDescription : public QObject {
    Q_OBJECT
public:
    // The cache folder empty: the user's own (CoverArtCache::defaultFolder).
    explicit TrackDescription(MediaDevice& device, QString cacheFolder = QString());
    ~TrackDescription() override;

    const TrackTags& tags() const { return trackTags; }
    // A file:// URL, or empty while there is none (yet).
    const QString& artUrl() const { return coverUrl; }

signals:
    void changed();

private:
    void forget();
    void takeTags(const TrackTags& tags);
    void lookUpCover(const QString& mediaPath);

    MediaDevice& device;
    QString cacheFolder;
    TrackTags trackTags;
    QString coverUrl;
    // The look-up under way; a new one replaces it, and the answer of the
    // one replaced is never heard.
    std::unique_ptr<QFutureWatcher<QString>> lookup;
};
