#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// What a track's tags say about it, from the engine's list of tag fields
// (names as the formats write them: "title", "TITLE", "album_artist",
// "ALBUMARTIST", "WM/AlbumTitle", ...). Texts are decoded (Windows-1251 rips
// read right) and carry no control characters; empty means not tagged.
struct TrackTags {
    QString title;
    QStringList artists;
    QString album;
    QString albumArtist;
    int trackNumber = 0; // 0: none
    int discNumber = 0;
    QStringList genres;
    QString date; // "2003" or "2003-05-17"

    bool isEmpty() const;
    bool operator==(const TrackTags&) const = default;

    using Field = std::pair<QByteArray, QByteArray>;
    static TrackTags fromFields(const QList<Field>& fields);
};

// The text with control characters (C0, DEL, C1) and zero bytes removed;
// everything else, right-to-left text and its marks too, kept.
QString withoutControlCharacters(const QString& text);
