#include "toolkit/BitmapDecoding.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sys/mman.h>

namespace {

constexpr qsizetype FileHeaderSize = 14;
constexpr qsizetype InfoHeaderSize = 40; // the smallest header with these fields
constexpr quint32 UncompressedRgb = 0;   // BI_RGB
constexpr qint32 LargestSide = 32767;

// A large picture (the skin's background) gets a memory mapping of its own,
// in huge pages where the system offers them: its hundreds of 4 KiB pages
// would each cost a page fault when first written, and on a virtual machine
// a fault costs about as much as decoding the page. The mapping's first
// bytes hold its size; the pixels follow.
constexpr std::size_t HugePage = std::size_t(2) << 20;
constexpr std::size_t LargePicture = std::size_t(1) << 20;
constexpr std::size_t MappingHeader = 64;

void unmapPicture(void* mapping) { munmap(mapping, *static_cast<std::size_t*>(mapping)); }

QImage newRgb32Image(qint32 width, qint32 height)
{
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    const std::size_t needed = MappingHeader + std::size_t(bytesPerLine) * std::size_t(height);
    if (needed < LargePicture)
        return QImage(width, height, QImage::Format_RGB32);
    // Reserved one huge page larger, to start the mapping on a huge-page boundary.
    const std::size_t size = (needed + HugePage - 1) & ~(HugePage - 1);
    void* reserved = mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserved == MAP_FAILED)
        return QImage(width, height, QImage::Format_RGB32);
    const auto reservedAt = reinterpret_cast<std::uintptr_t>(reserved);
    const std::uintptr_t start = (reservedAt + HugePage - 1) & ~std::uintptr_t(HugePage - 1);
    if (start > reservedAt)
        munmap(reserved, start - reservedAt);
    if (const std::uintptr_t end = start + size; reservedAt + size + HugePage > end)
        munmap(reinterpret_cast<void*>(end), reservedAt + size + HugePage - end);
    auto* mapping = reinterpret_cast<uchar*>(start);
    madvise(mapping, size, MADV_HUGEPAGE);
    *reinterpret_cast<std::size_t*>(mapping) = size;
    return QImage(mapping + MappingHeader, width, height, bytesPerLine, QImage::Format_RGB32, unmapPicture, mapping);
}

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
    QImage image = newRgb32Image(width, rows);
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
    // The same bound on the size as for the plain form: a header may promise
    // millions of pixels in a few bytes, and Qt's reader would fill them all.
    const QSize size = reader.size();
    if (size.width() > LargestSide || size.height() > LargestSide)
        return QImage();
    return reader.read().convertToFormat(QImage::Format_RGB32);
}
