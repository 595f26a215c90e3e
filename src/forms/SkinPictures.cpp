/*
 * Decodes the skin's embedded bitmaps, either all at once into a set or singly on request. Lookups
 * try the set first and fall back to the resource, so an empty set works too, only with decoding
 * at each call.
 */
#include "forms/SkinPictures.h"

#include "toolkit/BitmapDecoding.h"
#include "toolkit/ColourOutline.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QResource>
#include <QString>

namespace {

constexpr QLatin1String SkinFolder(":/skin/");
constexpr QLatin1String Extension(".bmp");
constexpr QRgb SeeThroughBlue = qRgb(0, 0, 255);

QImage decodeResource(const QString& path)
{
    // The skin is stored uncompressed: its bytes are read where they lie.
    const QResource resource(path);
    return decodeBitmap(resource.uncompressedData());
}

} // namespace

SkinPictures SkinPictures::decodeAll()
{
    SkinPictures set;
    QDirIterator files(SkinFolder, {QLatin1String("*") + Extension}, QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        // The key is the bare file name, "background" for "background.bmp", as load looks it up.
        set.decoded.insert(QFileInfo(path).completeBaseName().toLatin1(), decodeResource(path));
    }
    // Must follow the loop: the outline is still unset, so it is computed, from the background
    // just stored.
    set.outline = set.backgroundOutline();
    return set;
}

QImage SkinPictures::load(const char* name) const
{
    const auto found = decoded.constFind(QByteArray(name));
    if (found != decoded.cend())
        return *found;
    return decodeResource(SkinFolder + QString::fromLatin1(name) + Extension);
}

QRegion SkinPictures::backgroundOutline() const
{
    if (outline)
        return *outline;
    return regionWithoutColour(load("background"), SeeThroughBlue);
}
