// The media device's Open: the load sent to the engine, then a wait, one
// "until" after the other, on the model (see MediaDeviceModel::OpenStep).
#include "media/MediaDevice.h"

#include "media/CdaTrack.h"
#include "media/LocalMediaPath.h"
#include "media/MediaDeviceEngine.h"

#include <mpv/client.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace {

using OpenStep = MediaDeviceModel::OpenStep;

// How long Open waits for the engine: a file not loaded by then is given up
// (a FIFO, a hung file system); a loaded one is opened, even if a video's
// first picture has not come yet.
constexpr int openTimeoutMs = 5000;

QString engineErrorText(int error)
{
    return error < 0 ? QString::fromUtf8(mpv_error_string(error))
                     : QString::fromLatin1(EMCIDeviceError::UnknownErrorCode);
}

} // namespace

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
    openPath({*path, {}, MediaDeviceModel::LengthKnown::OnLoad});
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
    openPath({load.url, load.options, MediaDeviceModel::LengthKnown::OnStart});
    if (!track->matchesLength(engine->model.length())) {
        close();
        throw EMCIDeviceError(engineErrorText(MPV_ERROR_LOADING_FAILED));
    }
}

void MediaDevice::OpenWithoutFileCheck()
{
    openPath({QFile::encodeName(QFileInfo(FileName).absoluteFilePath()), {}, MediaDeviceModel::LengthKnown::OnLoad});
}

void MediaDevice::openPath(const MediaLoad& load)
{
    const QScopedValueRollback insideOpen(engine->insideOpen, true);
    drainEvents();
    if (opensTheCuedEntry(load)) {
        takeOverCuedEntry(load);
        return;
    }
    forgetOpenFile();
    takeEngine();
    drainEvents();
    sendLoad(freshLoad(load));
    News open;
    open.kind = News::Kind::Open;
    open.lengthKnown = load.lengthKnown;
    tell(open);
    engine->ownLoad = load;
    waitForOpen();
    endOpen();
}

// Open's end, however the file was opened: done, failed, or given up.
void MediaDevice::endOpen()
{
    switch (engine->model.openStep()) {
    case OpenStep::Done:
        finishOpen();
        return;
    case OpenStep::Failed:
        failOpen();
    default:
        break;
    }
    // The engine did not answer in time, perhaps stuck in a read that
    // nothing can interrupt: let it go and start afresh next time.
    MpvEngine::retire(std::move(engine->mpv));
    forgetOpenFile();
    throw EMCIDeviceError(QString::fromLatin1(EMCIDeviceError::UnknownErrorCode));
}

// Sent without waiting for the engine's answer: the engine may first need
// the frames of the file before it drawn, which the wait does.
void MediaDevice::sendLoad(const MediaLoad& media)
{
    const QByteArray& path = media.path;
    const QByteArray& fileOptions = media.options;
    mpv_handle* mpv = engine->mpv->handle();
    // Read by the engine when it next connects to the sound server.
    if (!engine->soundClientName.isEmpty())
        mpv_set_property_string(mpv, "audio-client-name", engine->soundClientName.constData());
    if (!engine->soundMediaName.isEmpty())
        mpv_set_property_string(mpv, "title", engine->soundMediaName.constData());
    const char* load[] = {"loadfile", path.constData(), "replace",
                          fileOptions.isEmpty() ? nullptr : fileOptions.constData(), nullptr};
    const int loadError = mpv_command_async(mpv, MediaEngineNews::LoadCommand, load);
    if (loadError < 0) {
        stopEngine(); // the file before is still there
        throw EMCIDeviceError(engineErrorText(loadError));
    }
}

// Until the load has finished: loaded, and for video its first picture
// drawn; or its end with an error. Events of the file before it are skipped.
// Sound needs no waiting: the file stands stopped, and the engine readies
// its output while the user sees the file loaded. The engine waits for each
// video frame to be drawn before it goes on: frames are drawn here while
// Open waits, the new file's straight into the display (the file before's,
// if any, to nobody).
void MediaDevice::waitForOpen()
{
    const QDeadlineTimer deadline(openTimeoutMs);
    const MediaDeviceModel& model = engine->model;
    while (true) {
        drainEvents();
        if (model.waitsForOpen() && deadline.hasExpired())
            tell(News::Kind::OpenTimeUp);
        if (!model.waitsForOpen() || deadline.hasExpired())
            return;
        engine->mpv->waitForNews(static_cast<int>(std::min<qint64>(deadline.remainingTime(), openTimeoutMs)));
    }
}

void MediaDevice::finishOpen()
{
    if (std::exchange(engine->renewSoundStream, false)) {
        // Asked without waiting, as the load was.
        const char* reopen[] = {"ao-reload", nullptr};
        mpv_command_async(engine->mpv->handle(), MediaEngineNews::SoundReload, reopen);
    }
    answered();
    askForTags();
    if (engine->model.heldRunning()) {
        // A file taken over plays on only if Play follows at once.
        QTimer::singleShot(0, this, [this] { tell(News::Kind::Hold); });
    }
    if (engine->model.hasVideo()) {
        if (!engine->model.pictureShown())
            showCurrentFrame(true);
    } else {
        clearDisplay();
        releaseVideoFrames();
    }
}

// Makes sure nothing else gets played in its place.
void MediaDevice::failOpen()
{
    const int error = engine->model.failureCode();
    answered();
    stopEngine();
    forgetOpenFile();
    throw EMCIDeviceError(engineErrorText(error));
}
