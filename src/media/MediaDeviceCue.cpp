// The media device's cue of the coming file (gapless play): the engine is
// handed the file that the device's user would open next as its next entry,
// and Open of that file takes over the entry the engine has gone on into.
// The states and their rules are the model's (MediaDeviceModel.h).
#include "media/MediaDevice.h"

#include "media/CdaTrack.h"
#include "media/LocalMediaPath.h"
#include "media/MediaDeviceEngine.h"

#include <mpv/client.h>

#include <QFile>

#include <sys/stat.h>

namespace {

// What the engine would load for a file name; nothing for a name that Open
// would refuse before loading anything.
std::optional<MediaLoad> loadFor(const QString& fileName, const QString& cdDrive)
{
    if (fileName.isEmpty())
        return std::nullopt;
    if (isCdaFileName(fileName)) {
        const std::optional<CdaTrack> track = readCdaFile(fileName);
        if (!track)
            return std::nullopt;
        const CdTrackLoad load = cdTrackLoad(*track, cdDrive);
        return MediaLoad{load.url, load.options, MediaDeviceModel::LengthKnown::OnStart};
    }
    const std::optional<QByteArray> path = localMediaPath(fileName);
    if (!path)
        return std::nullopt;
    return MediaLoad{*path, {}, MediaDeviceModel::LengthKnown::OnLoad};
}

// Which file a local path names now, and as it stands: a file deleted,
// replaced or rewritten is another file. (Disc tracks: no stamp needed.)
std::optional<MediaFileStamp> stampOf(const MediaLoad& load)
{
    if (load.lengthKnown == MediaDeviceModel::LengthKnown::OnStart)
        return MediaFileStamp{};
    struct stat status {};
    if (::stat(load.path.constData(), &status) != 0)
        return std::nullopt;
    return MediaFileStamp{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino), std::int64_t(status.st_size),
                          std::int64_t(status.st_mtim.tv_sec), std::int64_t(status.st_mtim.tv_nsec)};
}

// The same file under another spelling of its path ("dir/./name").
QByteArray otherSpelling(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return path;
    if (path.mid(slash - 2, 3) == "/./")
        return path.left(slash - 2) + path.mid(slash);
    return path.left(slash) + "/." + path.mid(slash);
}

// The per-file options of a load, with more of them added.
QByteArray withOptions(const QByteArray& options, const QByteArray& more)
{
    return options.isEmpty() ? more : options + ',' + more;
}

} // namespace

void MediaDevice::setComingFileSource(std::function<QString()> source)
{
    engine->comingFileSource = std::move(source);
}

// The source is asked afresh; a file other than the one named before, or
// the same name now on another file (deleted, replaced), is news for the
// model. (Not while Open runs: the user's state is half-way.)
void MediaDevice::reviewComingFile()
{
    if (engine->insideOpen || !isOpen() || !engine->comingFileSource)
        return;
    const QString file = engine->comingFileSource();
    std::optional<MediaLoad> load = loadFor(file, CdDrive);
    const std::optional<MediaFileStamp> stamp = load ? stampOf(*load) : std::nullopt;
    if (!stamp)
        load.reset();
    if (file == engine->comingFile && load == engine->comingLoad && stamp == engine->comingStamp)
        return;
    engine->comingFile = file;
    engine->comingLoad = load;
    engine->comingStamp = stamp;
    News coming;
    coming.kind = News::Kind::Coming;
    coming.flag = engine->comingLoad.has_value();
    tell(coming);
}

void MediaDevice::takeOverCuedEntry(const MediaLoad& load)
{
    engine->comingFile.clear();
    engine->comingLoad.reset();
    engine->cuedLoad.reset();
    engine->ownLoad = load;
    if (!engine->soundMediaName.isEmpty())
        mpv_set_property_string(engine->mpv->handle(), "title", engine->soundMediaName.constData());
    News takeOver;
    takeOver.kind = News::Kind::TakeOver;
    takeOver.lengthKnown = load.lengthKnown;
    tell(takeOver);
    waitForOpen();
    endOpen();
}

// The engine keeps the file it has read ahead for its next entry under the
// path it was given, and takes that for any later load of the same path: a
// file changed since (replaced, rewritten) is loaded under another spelling
// of its path, so that it is read afresh.
MediaLoad MediaDevice::freshLoad(const MediaLoad& load) const
{
    const std::optional<MediaLoad>& before = engine->handedOver;
    if (!before || load.lengthKnown == MediaDeviceModel::LengthKnown::OnStart)
        return load;
    const bool samePath = before->path == load.path || before->path == otherSpelling(load.path);
    if (!samePath || stampOf(load) == engine->handedOverStamp)
        return load;
    MediaLoad fresh = load;
    fresh.path = otherSpelling(before->path);
    return fresh;
}

void MediaDevice::cueComingFile()
{
    if (!engine->comingLoad)
        return;
    mpv_handle* mpv = engine->mpv->handle();
    const MediaLoad load = freshLoad(*engine->comingLoad);
    engine->handedOver = load;
    engine->handedOverStamp = engine->comingStamp;
    const char* clear[] = {"playlist-clear", nullptr};
    mpv_command_async(mpv, 0, clear);
    const char* append[] = {"loadfile", load.path.constData(), "append",
                            load.options.isEmpty() ? nullptr : load.options.constData(), nullptr};
    mpv_command_async(mpv, MediaEngineNews::tagged(MediaEngineNews::CueCommand, engine->model.cueSerial()), append);
    engine->cuedLoad = engine->comingLoad;
    engine->cuedStamp = engine->comingStamp;
}

// Whether Open of `load` is Open of the file the engine has gone on into,
// as it was when handed over.
bool MediaDevice::opensTheCuedEntry(const MediaLoad& load) const
{
    return engine->model.canTakeOver() && engine->cuedLoad == load && engine->cuedStamp
           && stampOf(load) == engine->cuedStamp;
}

// Our own file again, in place of whatever the engine plays, paused at the
// model's place (the engine pauses first: the request comes before).
void MediaDevice::reloadOwnFile()
{
    const MediaLoad& load = engine->ownLoad;
    const QByteArray start = "start=" + QByteArray::number(engine->model.seekTarget() / 1000.0, 'f', 3);
    const QByteArray options = withOptions(load.options, start);
    const char* reload[] = {"loadfile", load.path.constData(), "replace", options.constData(), nullptr};
    mpv_command_async(engine->mpv->handle(), MediaEngineNews::ReloadCommand, reload);
    engine->cuedLoad.reset();
}
