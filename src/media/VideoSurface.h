#pragma once

#include <QImage>
#include <QSize>

// Where the media device puts the picture of a video. The device renders each
// new frame into an image of surfaceSize() (aspect kept, black bars) and hands
// it over with showFrame(); clearFrame() gives the surface its own face back
// (no video open, or an audio file).
class VideoSurface {
public:
    virtual ~VideoSurface() = default;
    virtual QSize surfaceSize() const = 0;
    virtual void showFrame(const QImage& frame) = 0;
    virtual void clearFrame() = 0;
};
