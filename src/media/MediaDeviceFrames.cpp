// The media device's display: the frames of a video, drawn by the program's
// own thread as the engine makes them.
#include "media/MediaDevice.h"

#include "media/MediaDeviceEngine.h"
#include "media/SoftwareFrame.h"
#include "media/VideoSurface.h"

#include <mpv/render.h>

#include <QTimer>
#include <malloc.h>

namespace {

// Where the frames of a video go while no surface is set: the engine waits
// for each frame to be drawn, so they are drawn somewhere small.
constexpr QSize scratchFrameSize(16, 16);

// How long after a video is replaced by a file without one the freed memory
// is handed back: the engine lets go of the video's buffers meanwhile.
constexpr int videoReleaseDelayMs = 1000;

} // namespace

void MediaDevice::setDisplay(VideoSurface* surface)
{
    engine->display = surface;
    if (!surface)
        return;
    if (isOpen() && engine->model.hasVideo())
        showCurrentFrame(true);
    else
        surface->clearFrame();
}

bool MediaDevice::showNewFrame()
{
    if (!engine->mpv)
        return false;
    const uint64_t flags = mpv_render_context_update(engine->mpv->renderContext());
    if (!(flags & MPV_RENDER_UPDATE_FRAME))
        return false;
    showCurrentFrame(engine->model.framesReachDisplay());
    // (Open waits for the first picture; once open, frames are no news.)
    if (engine->model.waitsForOpen())
        tell(News::Kind::FrameDrawn);
    return true;
}

// Frames nobody sees are drawn at the display's size all the same: the
// engine's scaler is then set up once, not again for every switch.
void MediaDevice::showCurrentFrame(bool toDisplay)
{
    if (!engine->mpv)
        return;
    VideoSurface* display = toDisplay ? engine->display : nullptr;
    const QSize size = engine->display && !engine->display->surfaceSize().isEmpty()
                           ? engine->display->surfaceSize()
                           : scratchFrameSize;
    QImage frame = renderSoftwareFrame(engine->mpv->renderContext(), size, engine->spareFrame);
    if (display && !frame.isNull())
        display->showFrame(frame);
    engine->spareFrame = std::exchange(engine->shownFrame, std::move(frame));
}

void MediaDevice::clearDisplay()
{
    if (engine->display)
        engine->display->clearFrame();
}

// A video before a file without one: its frame buffers go, and once the
// engine has let go of its decoder and picture (it does so while the new
// file starts), the heap gives that memory back.
void MediaDevice::releaseVideoFrames()
{
    if (engine->shownFrame.isNull())
        return;
    engine->shownFrame = QImage();
    engine->spareFrame = QImage();
    QTimer::singleShot(videoReleaseDelayMs, this, [] { malloc_trim(0); });
}
