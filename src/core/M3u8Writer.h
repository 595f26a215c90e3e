#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One row of a saved list.
struct M3u8Entry {
    QString path;         // absolute
    int seconds = -1;     // the length, -1 when it is not known
    QString displayName;  // what the #EXTINF line names
};

// An extended M3U playlist in UTF-8 (#EXTM3U, then #EXTINF:seconds,name and
// the file's line for each entry), as Audacious, VLC and mpv read it. A file
// in or under listFolder is written relative to it, any other absolute; a
// name that a reader would take for something else (a comment "#...", an
// address "ab:...", spaces at either end a reader trims, a line break) is
// written so that it reads back as the same file: "./" before a relative
// name, or a file: URL where nothing plainer would do.
QByteArray writeM3u8(const QList<M3u8Entry>& entries, const QString& listFolder);
