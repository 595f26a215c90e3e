/*
 * Tries the embedded picture, then the file beside it, and stores the first whole one in the
 * cache.
 */
#include "desktop/CoverArtLookup.h"

#include "core/WholePicture.h"
#include "desktop/CoverArtCache.h"
#include "desktop/CoverBesideFile.h"
#include "desktop/EmbeddedCoverArt.h"

QString cachedCoverArt(const QString& mediaPath, const QString& cacheFolder)
{
    QByteArray picture = EmbeddedCoverArt::pictureIn(mediaPath);
    QString suffix = wholePictureSuffix(picture);
    // An embedded picture that is cut off or of another format also falls through to the folder.
    if (suffix.isEmpty()) {
        picture = coverBesideFile(mediaPath, EmbeddedCoverArt::PictureCap);
        suffix = wholePictureSuffix(picture);
    }
    if (suffix.isEmpty())
        return {};
    return CoverArtCache(cacheFolder).store(picture, suffix);
}
