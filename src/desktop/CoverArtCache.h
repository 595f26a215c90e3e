#pragma once

#include <QByteArray>
#include <QString>

// Cover pictures written once to a folder of the user's cache
// ($XDG_CACHE_HOME/orvin-player, else ~/.cache/orvin-player), each named by
// a hash of its bytes, so that media controls can be given a file:// URL.
// A picture is written to a temporary file and renamed into place, so two
// players writing the same picture at once both end with a whole file.
// The folder stays within a cap on files and bytes: the pictures used
// longest ago go first. Blocking file work: call it off the window's thread.
class CoverArtCache {
public:
    static constexpr int MaxFiles = 200;
    static constexpr qint64 MaxBytes = 100 * 1024 * 1024;

    // The folder of the user's cache.
    static QString defaultFolder();

    explicit CoverArtCache(QString folder);

    // The path of the cached copy of the picture (suffix: "jpg", "png"),
    // written when it is not there yet. Empty when it cannot be written
    // (a read-only or full disk, no folder).
    QString store(const QByteArray& picture, const QString& suffix) const;

private:
    void trim(const QString& kept) const;
    QString folder;
};
