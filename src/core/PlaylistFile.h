#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Playlist files a user drops or hands over: M3U (.m3u, .m3u8) and PLS.
enum class PlaylistFormat { NotAPlaylist, M3u, Pls };

// The format by the name's suffix, in any case.
PlaylistFormat playlistFormatOf(const QString& fileName);

struct PlaylistEntries {
    QStringList localPaths; // in the playlist's order, absolute and cleaned
    int notLocal = 0;       // entries that name no local file (web addresses, other schemes, NULs)
};

// The entries of a playlist's content. Relative entries are taken relative to
// playlistFolder; "file:" URLs become their paths; an address of any other
// scheme is counted, never followed. Comments, blank lines and a PLS file's
// other keys are left out. Whether the paths exist is not checked here.
PlaylistEntries parsePlaylist(PlaylistFormat format, const QByteArray& content, const QString& playlistFolder);
