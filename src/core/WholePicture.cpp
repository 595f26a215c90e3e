/*
 * Tells a JPEG or PNG by its first bytes, then looks for the end marker near the end, so a picture
 * cut short gives an empty suffix.
 */
#include "core/WholePicture.h"

namespace {

// Some writers leave a few padding bytes after the end marker.
constexpr qsizetype endSlack = 64;

bool endsWithin(const QByteArray& bytes, const QByteArray& marker)
{
    // Clamped at zero for short input; a 2-byte marker is searched for from 66 bytes before the
    // end.
    const qsizetype from = std::max<qsizetype>(0, bytes.size() - endSlack - marker.size());
    return bytes.indexOf(marker, from) >= 0;
}

} // namespace

QString wholePictureSuffix(const QByteArray& bytes)
{
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.startsWith("\xff\xd8\xff") && bytes.size() > 4 && endsWithin(bytes, QByteArray("\xff\xd9", 2)))
        return QStringLiteral("jpg");
    if (bytes.startsWith(pngSignature) && endsWithin(bytes, QByteArray("IEND\xae\x42\x60\x82", 8)))
        return QStringLiteral("png");
    return {};
}
