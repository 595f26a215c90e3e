// Fuzz target: the bitmap decoder of the skin pictures on arbitrary bytes,
// both its own reader of the plain 24-bit form and Qt's reader behind it.

#include "FuzzCheck.h"
#include "toolkit/BitmapDecoding.h"

#include <QByteArrayView>
#include <QImage>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QImage image = decodeBitmap(QByteArrayView(data, qsizetype(size)));
    if (image.isNull())
        return 0;
    FUZZ_CHECK(image.format() == QImage::Format_RGB32);
    FUZZ_CHECK(image.width() > 0 && image.height() > 0);
    // Every pixel is readable: a decoded picture never points past its memory.
    std::uint32_t sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            sum += row[x];
    }
    return sum == 1 ? 0 : 0;
}
