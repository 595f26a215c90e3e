#include "media/SoftwareFrame.h"

#include <mpv/render.h>

#include <cstdlib>
#include <utility>

namespace {
constexpr std::size_t alignment = 64;

std::size_t alignedStride(int width)
{
    const std::size_t bytes = static_cast<std::size_t>(width) * 4;
    return (bytes + alignment - 1) / alignment * alignment;
}

void freeBuffer(void* buffer)
{
    std::free(buffer);
}

QImage newFrameImage(QSize size)
{
    const std::size_t stride = alignedStride(size.width());
    void* pixels = std::aligned_alloc(alignment, stride * static_cast<std::size_t>(size.height()));
    if (!pixels)
        return {};
    // From here the image owns the buffer and frees it with the last copy.
    return QImage(static_cast<uchar*>(pixels), size.width(), size.height(), static_cast<qsizetype>(stride),
                  QImage::Format_RGB32, &freeBuffer, pixels);
}
} // namespace

QImage renderSoftwareFrame(mpv_render_context* context, QSize size, QImage& spare)
{
    if (!context || size.isEmpty())
        return {};
    const bool reusable = spare.size() == size && spare.format() == QImage::Format_RGB32 && spare.isDetached();
    QImage frame = reusable ? std::exchange(spare, QImage()) : newFrameImage(size);
    if (frame.isNull())
        return {};

    uchar* const pixels = frame.bits();
    int dimensions[2] = {size.width(), size.height()};
    char format[] = "bgr0";
    std::size_t stride = static_cast<std::size_t>(frame.bytesPerLine());
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, dimensions},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, pixels},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_render(context, params) < 0)
        return {};
    // "bgr0" leaves each pixel's fourth byte 0, where an RGB32 image has
    // 0xff: a compositor that reads it would take the video as see-through.
    // (The size and the rows are taken once: the loop runs for every pixel
    // of every frame.)
    const int width = size.width();
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(pixels + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            line[x] |= 0xff000000u;
    }
    return frame;
}
