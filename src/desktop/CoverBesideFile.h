#pragma once

#include <QByteArray>
#include <QString>

// The picture that lies beside a media file as its album's cover: a file
// of its folder named cover, folder, front or album (any case), .jpg, .jpeg
// or .png, in that order of names. Empty when there is none, or it is
// larger than the cap. Blocking file reads: call it off the window's thread.
QByteArray coverBesideFile(const QString& mediaPath, qint64 cap);
