#include "toolkit/BitmapDecoding.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <cstdlib>
#include <optional>

namespace {

constexpr qsizetype FileHeaderSize = 14;
constexpr qsizetype InfoHeaderSize = 40; // the smallest header with these fields
constexpr quint32 UncompressedRgb = 0;   // BI_RGB
constexpr qint32 LargestSide = 32767;

quint16 le16(const uchar* at) { return qFromLittleEndian<quint16>(at); }
quint32 le32(const uchar* at) { return qFromLittleEndian<quint32>(at); }

// The 24-bit uncompressed form read straight from the bytes: nothing when the
// bytes hold another form, a null image when they are of this form but lack
// pixels their header promises or promise an impossible size (Qt's reader
// would fill the missing rows with whatever the memory held).
std::optional<QImage> decodePlain24Bit(QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    if (bytes.size() < FileHeaderSize + InfoHeaderSize || data[0] != 'B' || data[1] != 'M')
        return std::nullopt;
    const quint32 pixelsAt = le32(data + 10);
    const quint32 headerSize = le32(data + 14);
    const auto width = qint32(le32(data + 18));
    const auto height = qint32(le32(data + 22)); // negative: rows stored top down
    if (headerSize < InfoHeaderSize || le16(data + 26) != 1 || le16(data + 28) != 24 ||
        le32(data + 30) != UncompressedRgb)
        return std::nullopt;
    if (width <= 0 || width > LargestSide || height == 0 || height < -LargestSide || height > LargestSide)
        return QImage();
    const qint32 rows = std::abs(height);
    const qsizetype stride = (qsizetype(width) * 3 + 3) & ~qsizetype(3); // rows padded to 4 bytes
    if (pixelsAt < FileHeaderSize + headerSize || qsizetype(pixelsAt) + stride * rows > bytes.size())
        return QImage();
    // Each row holds blue, green, red triples; one pass puts them in place.
    QImage image(width, rows, QImage::Format_RGB32);
    for (qint32 y = 0; y < rows; ++y) {
        const uchar* from = data + pixelsAt + stride * (height > 0 ? rows - 1 - y : y); // stored bottom up
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (qint32 x = 0; x < width; ++x, from += 3)
            to[x] = qRgb(from[2], from[1], from[0]);
    }
    return image;
}

} // namespace

QImage decodeBitmap(QByteArrayView bytes)
{
    if (std::optional<QImage> image = decodePlain24Bit(bytes))
        return *image;
    QByteArray copy = bytes.toByteArray();
    QBuffer buffer(&copy);
    // Read as BMP by name: left to guess, the reader would load and ask every
    // image-format plugin first.
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}
