#pragma once

#include <QImage>
#include <QSize>

struct mpv_render_context;

// Draws the engine's current video frame into a new image of `size`
// (aspect kept, black bars), in QImage::Format_RGB32, which is mpv's "bgr0".
// The pixel buffer and every line start on a 64-byte boundary, as the
// software renderer prefers; the image owns its buffer.
QImage renderSoftwareFrame(mpv_render_context* context, QSize size);
