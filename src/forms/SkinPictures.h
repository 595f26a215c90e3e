#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QRegion>

#include <optional>

// The skin's bitmaps, embedded in the program under ":/skin/", decoded.
// Decoding them (the 640 x 624 background above all) is a noticeable part
// of start-up, so the program decodes the whole skin on a thread of its own
// while the application starts, and hands the set to the main window.
class SkinPictures {
public:
    // Every picture of the skin, decoded now. Safe on any thread, also
    // before the application object exists.
    static SkinPictures decodeAll();

    // The picture "name" (without extension), in a format the controls draw
    // fast. Decoded now when the set does not hold it.
    QImage load(const char* name) const;

    // The background without its pure-blue parts: the shape of the main
    // window. Made with the set by decodeAll, else now.
    QRegion backgroundOutline() const;

private:
    QHash<QByteArray, QImage> decoded;
    std::optional<QRegion> outline;
};
