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
#include <QTimer>

#include <algorithm>
#include <climits>
#include <malloc.h>
#include <cmath>
#include <cstring>
#include <future>
#include <optional>
#include <utility>

namespace {

// How long Open waits for the engine to load a file before giving up on it.
constexpr int openTimeoutMs = 5000;

// How long after a video is replaced by a file without one the freed memory
// is handed back: the engine lets go of the video's buffers meanwhile.
constexpr int videoReleaseDelayMs = 1000;

// How long Open waits for a video's first picture once the engine has
// announced the file ready.
constexpr int firstPictureGraceMs = 1000;

// Mark the engine's answers to Open's requests.
constexpr uint64_t loadCommandReply = 1;
constexpr uint64_t videoTrackReply = 2;
constexpr uint64_t soundReloadReply = 3;
constexpr uint64_t lengthReply = 4;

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
    // The engine being started by prepareEngine, until Open takes it.
    std::future<std::unique_ptr<MpvEngine>> starting;
    VideoSurface* display = nullptr;
    QByteArray soundClientName;
    QByteArray soundMediaName;
    bool renewSoundStream = false;
    bool open = false;
    bool hasVideo = false;
    bool cdTrack = false;
    Mode mode = Mode::NotOpen;
    // The length the engine gave when it had loaded the file, answered by
    // TrackLength until the device next asks the engine anything: the engine
    // sets up its sound output right after the load, and a question asked
    // meanwhile would wait for that.
    std::optional<int> lengthAtLoadMs;
    // The target of the last seek, reported until the engine says the seek is done.
    std::optional<int> pendingSeekMs;
    // Playback resumed from a seek target does not read before it: right
    // after the seek the engine's position can lag behind the target (by
    // its sound buffer, about 0.2 s for mp3) before it moves on.
    std::optional<int> seekFloorMs;
    // Open returned before the engine announced the loaded file ready: that
    // announcement is not the end of a seek.
    bool awaitingLoadRestart = false;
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
// which closes the open file. (An engine still starting is waited for.)
MediaDevice::~MediaDevice() = default;

void MediaDevice::prepareEngine()
{
    if (engine->mpv || engine->starting.valid())
        return;
    engine->starting = std::async(std::launch::async, [this] { return startEngine(); });
}

std::unique_ptr<MpvEngine> MediaDevice::startEngine()
{
    return std::make_unique<MpvEngine>(
        this, [this] { drainEvents(); }, [this] { showNewFrame(); });
}

// The engine that prepareEngine started, or a new one: started here and now
// (it throws where the engine cannot start).
void MediaDevice::takeEngine()
{
    if (engine->mpv)
        return;
    if (engine->starting.valid()) {
        auto starting = std::move(engine->starting);
        engine->mpv = starting.get();
    } else {
        engine->mpv = startEngine();
    }
}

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

// The open file is closed first: by the engine's load, which replaces it,
// or here when there is nothing to load.
void MediaDevice::Open()
{
    emit opening(FileName);
    if (isCdaFileName(FileName)) {
        openCdTrack();
        return;
    }
    const std::optional<QByteArray> path = localMediaPath(FileName);
    if (!path) {
        close();
        throw EMCIDeviceError(engineErrorText(MPV_ERROR_LOADING_FAILED));
    }
    openPath(*path);
}

// The one thing opened that is not a local file: the track of the disc in
// the drive that a well-formed descriptor names. The disc must have that
// track with the descriptor's length, or the descriptor belongs to another disc.
void MediaDevice::openCdTrack()
{
    const std::optional<CdaTrack> track = readCdaFile(FileName);
    if (!track) {
        close();
        throw EMCIDeviceError(engineErrorText(MPV_ERROR_LOADING_FAILED));
    }
    const CdTrackLoad load = cdTrackLoad(*track, CdDrive);
    openPath(load.url, load.options, LengthKnown::OnStart);
    engine->cdTrack = true;
    if (!track->matchesLength(lengthMs())) {
        close();
        throw EMCIDeviceError(engineErrorText(MPV_ERROR_LOADING_FAILED));
    }
}

void MediaDevice::OpenWithoutFileCheck()
{
    openPath(QFile::encodeName(QFileInfo(FileName).absoluteFilePath()));
}

void MediaDevice::openPath(const QByteArray& path, const QByteArray& fileOptions, LengthKnown lengthKnown)
{
    forgetOpenFile();
    takeEngine();
    mpv_handle* mpv = engine->mpv->handle();
    drainEvents();
    // Read by the engine when it next connects to the sound server.
    if (!engine->soundClientName.isEmpty())
        mpv_set_property_string(mpv, "audio-client-name", engine->soundClientName.constData());
    if (!engine->soundMediaName.isEmpty())
        mpv_set_property_string(mpv, "title", engine->soundMediaName.constData());

    // Sent without waiting for the engine's answer: the engine may first need
    // the frames of the file before it drawn, which the loop below does.
    const char* load[] = {"loadfile", path.constData(), "replace",
                          fileOptions.isEmpty() ? nullptr : fileOptions.constData(), nullptr};
    const int loadError = mpv_command_async(mpv, loadCommandReply, load);
    if (loadError < 0) {
        stopEngine(); // the file before is still there
        throw EMCIDeviceError(engineErrorText(loadError));
    }

    // Wait for this load to finish: loaded, and for video its first picture
    // drawn; or its end with an error. Events of the file before it are
    // skipped. Sound needs no waiting: the file stands stopped, and the
    // engine readies its output while the user sees the file loaded.
    const QDeadlineTimer deadline(openTimeoutMs);
    std::optional<int64_t> entry;
    bool fileLoaded = false; // the engine says so
    bool videoAnswered = false;
    std::optional<int> lengthAtLoad;
    bool lengthAnswered = false;
    bool loaded = false; // ... and whether it has video and its length are known
    bool ready = false;
    bool videoTrack = false;
    bool newPicture = false;
    bool pictureShown = false;
    // A frame drawn since the file was loaded. The engine may announce the
    // new picture's set-up after its first frame, which then went to nobody;
    // a paused file draws no other.
    bool frameSinceLoad = false;
    std::optional<QDeadlineTimer> pictureWait;
    std::optional<QString> failure;
    while (true) {
        for (const mpv_event* event = mpv_wait_event(mpv, 0); event->event_id != MPV_EVENT_NONE && !failure;
             event = mpv_wait_event(mpv, 0)) {
            switch (event->event_id) {
            case MPV_EVENT_START_FILE:
                if (!entry)
                    entry = static_cast<const mpv_event_start_file*>(event->data)->playlist_entry_id;
                break;
            case MPV_EVENT_FILE_LOADED:
                // Whether it has video is asked without waiting as well: the
                // engine may be waiting for a frame to be drawn.
                if (entry && !fileLoaded) {
                    fileLoaded = true;
                    engine->awaitingLoadRestart = true;
                    mpv_get_property_async(mpv, videoTrackReply, "vid", MPV_FORMAT_STRING);
                    mpv_get_property_async(mpv, lengthReply, "duration", MPV_FORMAT_DOUBLE);
                }
                break;
            case MPV_EVENT_GET_PROPERTY_REPLY:
                if (event->reply_userdata == videoTrackReply && fileLoaded && !loaded) {
                    const auto* property = static_cast<const mpv_event_property*>(event->data);
                    const char* track = property->format == MPV_FORMAT_STRING
                                            ? *static_cast<const char* const*>(property->data)
                                            : nullptr;
                    videoTrack = track && std::strcmp(track, "no") != 0;
                    videoAnswered = true;
                } else if (event->reply_userdata == lengthReply && fileLoaded && !loaded) {
                    const auto* property = static_cast<const mpv_event_property*>(event->data);
                    if (property->format == MPV_FORMAT_DOUBLE)
                        lengthAtLoad = secondsToMs(*static_cast<const double*>(property->data));
                    lengthAnswered = true;
                }
                loaded = videoAnswered && lengthAnswered;
                break;
            case MPV_EVENT_VIDEO_RECONFIG:
                // The engine's picture is set up for the new file: frames
                // drawn before it belong to the file before.
                newPicture = fileLoaded;
                break;
            case MPV_EVENT_PLAYBACK_RESTART:
                // (A video without a picture to show restarts all the same.)
                if (fileLoaded) {
                    engine->awaitingLoadRestart = false;
                    ready = true;
                }
                break;
            case MPV_EVENT_COMMAND_REPLY:
                if (event->reply_userdata == loadCommandReply && event->error < 0)
                    failure = engineErrorText(event->error);
                break;
            case MPV_EVENT_END_FILE: {
                const auto* end = static_cast<const mpv_event_end_file*>(event->data);
                if (entry && end->playlist_entry_id == *entry)
                    failure = engineErrorText(end->reason == MPV_END_FILE_REASON_ERROR ? end->error : 0);
                break;
            }
            default:
                break;
            }
        }
        // The engine waits for each video frame to be drawn before it goes
        // on: frames are drawn here while Open waits, the new file's straight
        // into the display (the file before's, if any, to nobody).
        engine->hasVideo = videoTrack && newPicture;
        if (showNewFrame()) {
            frameSinceLoad = fileLoaded;
            if (engine->hasVideo)
                pictureShown = true;
        }
        // Once the engine says the file is ready, the picture it holds is
        // the new file's: the frame that went to nobody is drawn again.
        if (ready && videoTrack && !pictureShown && frameSinceLoad) {
            engine->hasVideo = true;
            showCurrentFrame();
            pictureShown = true;
        }
        // The engine may announce a video ready before its first frame has
        // been drawn: the picture is waited for a little longer.
        if (ready && !pictureWait)
            pictureWait = QDeadlineTimer(firstPictureGraceMs);
        const bool soundReady = !videoTrack && lengthKnown == LengthKnown::OnLoad;
        const bool videoReady = pictureShown || (pictureWait && pictureWait->hasExpired());
        if (failure || (loaded && (videoTrack ? videoReady : (ready || soundReady))) || deadline.hasExpired())
            break;
        qint64 waitMs = std::min<qint64>(deadline.remainingTime(), openTimeoutMs);
        if (pictureWait)
            waitMs = std::min(waitMs, pictureWait->remainingTime());
        engine->mpv->waitForNews(static_cast<int>(waitMs));
    }

    if (!loaded && !failure) {
        // The engine did not answer in time, perhaps stuck in a read that
        // nothing can interrupt: let it go and start afresh next time.
        MpvEngine::retire(std::move(engine->mpv));
        engine->hasVideo = false;
        clearDisplay();
        throw EMCIDeviceError(QString::fromLatin1(EMCIDeviceError::UnknownErrorCode));
    }
    if (failure) {
        // Make sure nothing else gets played in its place.
        stopEngine();
        engine->hasVideo = false;
        engine->awaitingLoadRestart = false;
        clearDisplay();
        throw EMCIDeviceError(*failure);
    }

    if (std::exchange(engine->renewSoundStream, false)) {
        // Asked without waiting, as the load was.
        const char* reopen[] = {"ao-reload", nullptr};
        mpv_command_async(mpv, soundReloadReply, reopen);
    }
    // (The rest of the file's state was reset before the load.)
    engine->open = true;
    engine->mode = Mode::Stopped;
    engine->standingMs = 0;
    // (A disc track's length is read once it has started.)
    engine->lengthAtLoadMs = lengthKnown == LengthKnown::OnLoad ? lengthAtLoad : std::nullopt;
    engine->hasVideo = videoTrack;
    if (engine->hasVideo && !pictureShown) {
        showCurrentFrame();
    } else if (!engine->hasVideo) {
        clearDisplay();
        if (!engine->shownFrame.isNull()) {
            // A video before this file: its frame buffers go, and once the
            // engine has let go of its decoder and picture (it does so while
            // the new file starts), the heap gives that memory back.
            engine->shownFrame = QImage();
            engine->spareFrame = QImage();
            QTimer::singleShot(videoReleaseDelayMs, this, [] { malloc_trim(0); });
        }
    }
}

void MediaDevice::close()
{
    if (engine->open)
        stopEngine();
    forgetOpenFile();
}

void MediaDevice::stopEngine()
{
    if (!engine->mpv)
        return;
    const char* stop[] = {"stop", nullptr};
    mpv_command(engine->mpv->handle(), stop);
    drainEvents();
}

void MediaDevice::forgetOpenFile()
{
    engine->open = false;
    engine->hasVideo = false;
    engine->cdTrack = false;
    engine->awaitingLoadRestart = false;
    engine->mode = Mode::NotOpen;
    engine->pendingSeekMs.reset();
    engine->seekFloorMs.reset();
    engine->lengthAtLoadMs.reset();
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
    engine->lengthAtLoadMs.reset();
    drainEvents();
    const int length = lengthMs();
    // A place outside the file is refused, as every refused command is:
    // silently, leaving the file where it was and as it was.
    if (positionMs < 0 || (length > 0 && positionMs > length))
        return;
    const int target = positionMs;
    mpv_handle* mpv = engine->mpv->handle();
    mpv_set_property_string(mpv, "pause", "yes");
    const QByteArray seconds = QByteArray::number(target / 1000.0, 'f', 3);
    const char* seek[] = {"seek", seconds.constData(), "absolute+exact", nullptr};
    mpv_command(mpv, seek);
    // The engine announces the seek's end, whether or not the load's came first.
    engine->awaitingLoadRestart = false;
    engine->pendingSeekMs = target;
    engine->seekFloorMs.reset();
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
        position = playbackPositionMs(length);
    // Media of unknown length (0) must not look finished before the end.
    return length > 0 ? position : std::max(position, 1);
}

int MediaDevice::TrackLength()
{
    requireOpen();
    drainEvents();
    return engine->lengthAtLoadMs ? *engine->lengthAtLoadMs : lengthMs();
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
    // A frame waiting to be drawn holds the engine up (for a while) in what
    // it does next, and so the call that comes after this.
    showNewFrame();
    mpv_handle* mpv = engine->mpv->handle();
    for (;;) {
        const mpv_event* event = mpv_wait_event(mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        if (event->event_id == MPV_EVENT_PLAYBACK_RESTART) {
            if (engine->awaitingLoadRestart)
                engine->awaitingLoadRestart = false;
            else if (engine->pendingSeekMs)
                seekRestarted();
        }
    }
}

void MediaDevice::settleMode()
{
    engine->lengthAtLoadMs.reset();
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

// The engine announced the end of a seek. When a second seek follows the
// first closely, the announcement may still be the first one's, with the
// engine yet to take up the second: the floor keeps the position from reading
// anything before the last target meanwhile.
void MediaDevice::seekRestarted()
{
    engine->seekFloorMs = *engine->pendingSeekMs;
    engine->pendingSeekMs.reset();
}

int MediaDevice::playbackPositionMs(int length)
{
    int position = timePosMs();
    if (engine->seekFloorMs) {
        if (position >= *engine->seekFloorMs)
            engine->seekFloorMs.reset();
        else
            position = *engine->seekFloorMs;
    }
    return length > 0 ? std::min(position, length - 1) : position;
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

bool MediaDevice::showNewFrame()
{
    if (!engine->mpv)
        return false;
    const uint64_t flags = mpv_render_context_update(engine->mpv->renderContext());
    if (!(flags & MPV_RENDER_UPDATE_FRAME))
        return false;
    showCurrentFrame();
    return true;
}

void MediaDevice::showCurrentFrame()
{
    if (!engine->mpv)
        return;
    // (While Open waits, hasVideo is set once the new file's picture is set up.)
    // Frames nobody sees are drawn at the display's size all the same: the
    // engine's scaler is then set up once, not again for every switch.
    VideoSurface* display = engine->hasVideo ? engine->display : nullptr;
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
