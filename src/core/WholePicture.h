#pragma once

#include <QByteArray>
#include <QString>

// Whether bytes are a whole picture that media controls can show: a JPEG
// from its start marker to its end marker, or a PNG from its signature to
// its end chunk. Gives the usual file suffix ("jpg", "png"), or an empty
// text for anything else (not a picture, another format, cut off).
QString wholePictureSuffix(const QByteArray& bytes);
