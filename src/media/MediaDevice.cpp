#include "media/MediaDevice.h"

#include "media/CdaTrack.h"
#include "media/LocalMediaPath.h"
#include "media/MpvEngine.h"
#include "media/SoftwareFrame.h"
#include "media/VideoSurface.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// How long Open waits for the engine to load a file before giving up on it.
constexpr int openTimeoutMs = 5000;

// How often Open draws waiting frames while it waits for the engine.
constexpr qint64 frameDrawIntervalMs = 10;

// Where the frames of a video go while no surface is set: the engine waits
// for each frame to be drawn, so they are drawn somewhere small.
constexpr QSize scratchFrameSize(16, 16);

int secondsToMs(double seconds)
{
    // Truncate to whole milliseconds; the tiny bias absorbs binary rounding
    // (1.5 s read back as 1.4999999 s).
    const double ms = std::floor(seconds * 1000.0 + 1e-6);
    return static_cast<int>(std::clamp(ms, 0.0, static_cast<double>(INT_MAX)));
}

QString engineErrorText(int error)
{
    return error < 0 ? QString::fromUtf8(mpv_error_string(error))
                     : QString::fromLatin1(EMCIDeviceError::UnknownErrorCode);
}

} // namespace

struct MediaDevice::Engine {
    std::unique_ptr<MpvEngine> mpv;
    VideoSurface* display = nullptr;
    QByteArray soundClientName;
    QByteArray soundMediaName;
    bool renewSoundStream = false;
    bool open = false;
    bool hasVideo = false;
    bool cdTrack = false;
    Mode mode = Mode::NotOpen;
    // The target of the last seek, reported until the engine says the seek is done.
    std::optional<int> pendingSeekMs;
    // Where a stopped or paused file stands (0 after Open, the target after a
    // seek, the length once it has played to its end, the position it had
    // when paused). That position is the device's own: the engine's
    // end-of-file flag says nothing about it.
    std::optional<int> standingMs;
    // The file stands at its end (played to it, or sought to its length) even
    // when the engine revises an estimated length (mp3) on getting there.
    bool standingAtEnd = false;
    // The frame on the display and the one before it, whose buffer the
    // next frame is drawn into once the display has let it go.
    QImage shownFrame;
    QImage spareFrame;
};

MediaDevice::MediaDevice(QObject* parent) : QObject(parent), engine(std::make_unique<Engine>()) {}

// The engine's destructor frees the render context, then terminates the core,
// which closes the open file.
MediaDevice::~MediaDevice() = default;

void MediaDevice::setDisplay(VideoSurface* surface)
{
    engine->display = surface;
    if (!surface)
        return;
    if (engine->open && engine->hasVideo)
        showCurrentFrame();
    else
        surface->clearFrame();
}

void MediaDevice::setSoundClientName(const QString& name)
{
    engine->soundClientName = name.toUtf8();
}

void MediaDevice::setSoundMediaName(const QString& name)
{
    // The engine expands "${...}" in its title; "$$" is a plain "$".
    engine->soundMediaName = QString(name).replace(QLatin1Char('$'), QLatin1String("$$")).toUtf8();
}

void MediaDevice::renewSoundStream()
{
    engine->renewSoundStream = true;
}

void MediaDevice::Open()
{
    emit opening(FileName);
    close();
    if (isCdaFileName(FileName)) {
        openCdTrack();
        return;
    }
    const std::optional<QByteArray> path = localMediaPath(FileName);
    if (!path)
        throw EMCIDeviceError(engineErrorText(MPV_ERROR_LOADING_FAILED));
    openPath(*path);
}

// The one thing opened that is not a local file: the track of the disc in
// the drive that a well-formed descriptor names. The disc must have that
// track with the descriptor's length, or the descriptor belongs to another disc.
void MediaDevice::openCdTrack()
{
    const std::optional<CdaTrack> track = readCdaFile(FileName);
    if (!track)
        throw EMCIDeviceError(engineErrorText(MPV_ERROR_LOADING_FAILED));
    const CdTrackLoad load = cdTrackLoad(*track, CdDrive);
    openPath(load.url, load.options);
    engine->cdTrack = true;
    if (!track->matchesLength(lengthMs())) {
        close();
        throw EMCIDeviceError(engineErrorText(MPV_ERROR_LOADING_FAILED));
    }
}

void MediaDevice::OpenWithoutFileCheck()
{
    close();
    openPath(QFile::encodeName(QFileInfo(FileName).absoluteFilePath()));
}

void MediaDevice::openPath(const QByteArray& path, const QByteArray& fileOptions)
{
    if (!engine->mpv) {
        engine->mpv = std::make_unique<MpvEngine>(
            this, [this] { drainEvents(); }, [this] { showNewFrame(); });
    }
    mpv_handle* mpv = engine->mpv->handle();
    drainEvents();
    // Read by the engine when it next connects to the sound server.
    if (!engine->soundClientName.isEmpty())
        mpv_set_property_string(mpv, "audio-client-name", engine->soundClientName.constData());
    if (!engine->soundMediaName.isEmpty())
        mpv_set_property_string(mpv, "title", engine->soundMediaName.constData());

    const char* load[] = {"loadfile", path.constData(), "replace",
                          fileOptions.isEmpty() ? nullptr : fileOptions.constData(), nullptr};
    const int loadError = mpv_command(mpv, load);
    if (loadError < 0)
        throw EMCIDeviceError(engineErrorText(loadError));

    // Wait for this load to finish: loaded and its first frame or sound ready,
    // or its end with an error. Events of the file before it are skipped.
    const QDeadlineTimer deadline(openTimeoutMs);
    std::optional<int64_t> entry;
    bool loaded = false;
    bool ready = false;
    std::optional<QString> failure;
    while (!ready && !failure && !deadline.hasExpired()) {
        // The engine waits for each video frame to be drawn before it goes
        // on, so frames are drawn here too while Open waits.
        showNewFrame();
        const qint64 waitMs = std::min<qint64>(deadline.remainingTime(), frameDrawIntervalMs);
        const mpv_event* event = mpv_wait_event(mpv, waitMs / 1000.0);
        switch (event->event_id) {
        case MPV_EVENT_START_FILE:
            if (!entry)
                entry = static_cast<const mpv_event_start_file*>(event->data)->playlist_entry_id;
            break;
        case MPV_EVENT_FILE_LOADED:
            loaded = entry.has_value();
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            ready = loaded;
            break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(event->data);
            if (entry && end->playlist_entry_id == *entry) {
                failure = engineErrorText(end->reason == MPV_END_FILE_REASON_ERROR ? end->error : 0);
            }
            break;
        }
        default:
            break;
        }
    }

    if (!loaded && !failure) {
        // The engine did not answer in time, perhaps stuck in a read that
        // nothing can interrupt: let it go and start afresh next time.
        MpvEngine::retire(std::move(engine->mpv));
        clearDisplay();
        throw EMCIDeviceError(QString::fromLatin1(EMCIDeviceError::UnknownErrorCode));
    }
    if (failure) {
        // Make sure nothing else gets played in its place.
        const char* stop[] = {"stop", nullptr};
        mpv_command(mpv, stop);
        drainEvents();
        clearDisplay();
        throw EMCIDeviceError(*failure);
    }

    if (std::exchange(engine->renewSoundStream, false)) {
        const char* reopen[] = {"ao-reload", nullptr};
        mpv_command(mpv, reopen);
    }
    engine->open = true;
    engine->mode = Mode::Stopped;
    engine->standingMs = 0;
    engine->standingAtEnd = false;
    engine->pendingSeekMs.reset();
    char* videoTrack = mpv_get_property_string(mpv, "vid");
    engine->hasVideo = videoTrack && std::strcmp(videoTrack, "no") != 0;
    mpv_free(videoTrack);
    if (engine->hasVideo)
        showCurrentFrame();
    else
        clearDisplay();
}

void MediaDevice::close()
{
    if (engine->open && engine->mpv) {
        const char* stop[] = {"stop", nullptr};
        mpv_command(engine->mpv->handle(), stop);
        drainEvents();
    }
    engine->open = false;
    engine->hasVideo = false;
    engine->cdTrack = false;
    engine->mode = Mode::NotOpen;
    engine->pendingSeekMs.reset();
    engine->standingMs.reset();
    engine->standingAtEnd = false;
    clearDisplay();
}

void MediaDevice::UseMilliseconds()
{
    // Positions and lengths are always milliseconds.
}

void MediaDevice::Play()
{
    requireOpen();
    settleMode();
    // Play at the end does not rewind: the file stays stopped at its end.
    // A file sought to just before its end plays the rest, whatever the
    // engine's end-of-file flag says.
    if (engine->mode == Mode::Stopped && engine->standingAtEnd)
        return;
    mpv_set_property_string(engine->mpv->handle(), "pause", "no");
    engine->mode = Mode::Playing;
    engine->standingMs.reset();
    engine->standingAtEnd = false;
}

void MediaDevice::Pause()
{
    requireOpen();
    // The paused file holds the position it had: the engine's own may still
    // move a little while its sound output comes to a stop. (Reading it
    // settles the mode too: the playback may just have ended.)
    const int position = CurrentPosition();
    if (engine->mode != Mode::Playing)
        return;
    mpv_set_property_string(engine->mpv->handle(), "pause", "yes");
    engine->standingMs = position;
    engine->mode = Mode::Paused;
}

void MediaDevice::TogglePause()
{
    requireOpen();
    switch (mode()) {
    case Mode::Playing:
        Pause();
        break;
    case Mode::Paused:
        Play();
        break;
    default:
        break;
    }
}

void MediaDevice::SeekTo(int positionMs)
{
    requireOpen();
    drainEvents();
    const int length = lengthMs();
    const int target = std::clamp(positionMs, 0, length > 0 ? length : INT_MAX);
    mpv_handle* mpv = engine->mpv->handle();
    mpv_set_property_string(mpv, "pause", "yes");
    const QByteArray seconds = QByteArray::number(target / 1000.0, 'f', 3);
    const char* seek[] = {"seek", seconds.constData(), "absolute+exact", nullptr};
    mpv_command(mpv, seek);
    engine->pendingSeekMs = target;
    engine->standingMs = target;
    engine->standingAtEnd = length > 0 && target >= length;
    engine->mode = Mode::Stopped;
}

int MediaDevice::CurrentPosition()
{
    if (!engine->open)
        return 0;
    settleMode();
    const int length = lengthMs();
    if (engine->mode == Mode::Stopped && engine->standingAtEnd)
        return length;
    int position = 0;
    if (engine->pendingSeekMs)
        position = *engine->pendingSeekMs;
    else if (engine->mode != Mode::Playing && engine->standingMs)
        position = *engine->standingMs;
    else
        position = length > 0 ? std::min(timePosMs(), length - 1) : timePosMs();
    // Media of unknown length (0) must not look finished before the end.
    return length > 0 ? position : std::max(position, 1);
}

int MediaDevice::TrackLength()
{
    requireOpen();
    drainEvents();
    return lengthMs();
}

MediaDevice::Mode MediaDevice::mode()
{
    if (!engine->open)
        return Mode::NotOpen;
    settleMode();
    return engine->mode;
}

bool MediaDevice::isOpen() const
{
    return engine->open;
}

void MediaDevice::requireOpen() const
{
    if (!engine->open)
        throw EMCIDeviceError(QString::fromLatin1(EMCIDeviceError::NoDeviceOpen));
}

void MediaDevice::drainEvents()
{
    if (!engine->mpv)
        return;
    mpv_handle* mpv = engine->mpv->handle();
    for (;;) {
        const mpv_event* event = mpv_wait_event(mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        if (event->event_id == MPV_EVENT_PLAYBACK_RESTART)
            engine->pendingSeekMs.reset();
    }
}

void MediaDevice::settleMode()
{
    drainEvents();
    // Playback that ran to the end has stopped there.
    if (engine->mode == Mode::Playing && !engine->pendingSeekMs && playedToEnd()) {
        engine->mode = Mode::Stopped;
        engine->standingMs = lengthMs();
        engine->standingAtEnd = true;
    }
}

// Asked only while the device plays. The engine raises its end-of-file flag
// as soon as it has decoded the last of the file, up to a few hundred ms
// before that is heard (and at once after a paused seek that lands that
// close to the end); it pauses itself (keep-open) only when the last of it
// has been played.
bool MediaDevice::playedToEnd()
{
    mpv_handle* mpv = engine->mpv->handle();
    int endOfFile = 0;
    int paused = 0;
    if (mpv_get_property(mpv, "eof-reached", MPV_FORMAT_FLAG, &endOfFile) < 0
        || mpv_get_property(mpv, "pause", MPV_FORMAT_FLAG, &paused) < 0)
        return false;
    return endOfFile != 0 && paused != 0;
}

int MediaDevice::lengthMs()
{
    double seconds = 0;
    if (mpv_get_property(engine->mpv->handle(), "duration", MPV_FORMAT_DOUBLE, &seconds) < 0)
        return 0;
    return engine->cdTrack ? cdLengthMs(seconds) : secondsToMs(seconds);
}

int MediaDevice::timePosMs()
{
    double seconds = 0;
    if (mpv_get_property(engine->mpv->handle(), "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0)
        return 0;
    return secondsToMs(seconds);
}

void MediaDevice::showNewFrame()
{
    if (!engine->mpv)
        return;
    const uint64_t flags = mpv_render_context_update(engine->mpv->renderContext());
    if (flags & MPV_RENDER_UPDATE_FRAME)
        showCurrentFrame();
}

void MediaDevice::showCurrentFrame()
{
    if (!engine->mpv)
        return;
    VideoSurface* display = engine->open && engine->hasVideo ? engine->display : nullptr;
    const QSize size = display && !display->surfaceSize().isEmpty() ? display->surfaceSize()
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
