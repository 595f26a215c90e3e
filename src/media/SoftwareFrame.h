#pragma once

#include <QImage>
#include <QSize>

struct mpv_render_context;

// Draws the engine's current video frame into an image of `size` (aspect
// kept, black bars), in QImage::Format_RGB32, which is mpv's "bgr0". The
// frame goes into `spare`'s buffer when it is of that size and nothing else
// holds it (`spare` is then taken); otherwise into a new buffer whose every
// line starts on a 64-byte boundary, as the software renderer prefers.
// Reusing the buffers spares the page faults of a fresh one at every frame.
QImage renderSoftwareFrame(mpv_render_context* context, QSize size, QImage& spare);
