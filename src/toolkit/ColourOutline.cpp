#include "toolkit/ColourOutline.h"

#include <vector>

namespace {

// The runs of pixels of another colour in one row, as [start, end) pairs.
void runsOfRow(const QRgb* line, int width, QRgb colour, std::vector<int>& runs)
{
    runs.clear();
    int x = 0;
    while (x < width) {
        while (x < width && (line[x] & RGB_MASK) == colour)
            ++x;
        if (x == width)
            break;
        const int start = x;
        while (x < width && (line[x] & RGB_MASK) != colour)
            ++x;
        runs.push_back(start);
        runs.push_back(x);
    }
}

} // namespace

QRegion regionWithoutColour(const QImage& picture, QRgb colour)
{
    if (picture.isNull())
        return {};
    const QImage pixels = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
        ? picture
        : picture.convertToFormat(QImage::Format_RGB32);
    colour &= RGB_MASK;
    const int width = pixels.width();

    // Rows with the same runs as the row above widen that band downwards;
    // each band gives one rectangle per run. The result is y-x sorted and
    // banded, as QRegion::setRects requires.
    std::vector<QRect> rects;
    std::vector<int> bandRuns, rowRuns;
    int bandTop = 0;
    const auto closeBand = [&](int bottom) {
        for (size_t i = 0; i < bandRuns.size(); i += 2)
            rects.emplace_back(QPoint(bandRuns[i], bandTop), QPoint(bandRuns[i + 1] - 1, bottom - 1));
    };
    for (int y = 0; y < pixels.height(); ++y) {
        runsOfRow(reinterpret_cast<const QRgb*>(pixels.constScanLine(y)), width, colour, rowRuns);
        if (y > 0 && rowRuns == bandRuns)
            continue;
        closeBand(y);
        bandRuns.swap(rowRuns);
        bandTop = y;
    }
    closeBand(pixels.height());

    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), int(rects.size()));
    return region;
}
