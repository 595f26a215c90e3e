#pragma once

#include <QString>

// What the kind of a file, taken from the last three characters of its path,
// does to the kind label and the video window.
struct MediaKind {
    QString caption;     // the kind label's caption
    QString hint;        // the kind label's hint; empty: keep the one it has
    bool showsVideo = false;
};

// The kind text: the last three characters (code points) of fileName, each
// upper-cased by the ASCII rule only. A name shorter than three characters
// gives the whole name upper-cased the same way.
QString MediaKindText(const QString& fileName);

MediaKind ClassifyKindText(const QString& kindText);
