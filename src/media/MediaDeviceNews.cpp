// The media device's plumbing to its model: what happens goes in (the
// device's commands, the engine's events), what the model asks of the engine
// goes out, and both are written to the trace when one is kept.
#include "media/MediaDevice.h"

#include "media/MediaDeviceEngine.h"
#include "media/MediaDeviceTrace.h"

#include <mpv/client.h>

namespace {

using Watched = MediaDeviceModel::Watched;

} // namespace

void MediaDevice::tell(const News& news)
{
    if (engine->trace)
        traceLine(MediaDeviceTrace::line(news));
    engine->model.take(news);
    serveRequests();
}

void MediaDevice::tell(News::Kind kind)
{
    News news;
    news.kind = kind;
    tell(news);
}

void MediaDevice::answered()
{
    if (engine->trace)
        traceLine(MediaDeviceTrace::answer(engine->model));
}

void MediaDevice::traceLine(const std::string& line)
{
    engine->trace->write(line.data(), qint64(line.size()));
    engine->trace->write("\n", 1);
    engine->trace->flush();
}

// Every request goes to the engine without waiting for its answer, in the
// order the model made them: the engine carries them out in that order.
void MediaDevice::serveRequests()
{
    while (const unsigned requests = engine->model.takeRequests()) {
        if (!engine->mpv)
            return;
        mpv_handle* mpv = engine->mpv->handle();
        if (requests & MediaDeviceModel::UncueEngine) {
            const char* clear[] = {"playlist-clear", nullptr};
            mpv_command_async(mpv, 0, clear);
            engine->cuedLoad.reset();
        }
        // The cue before Play's unpause: a file standing a moment before its
        // end would otherwise reach it with no entry to follow, and the
        // engine pauses at the end of such a file (it then went on into the
        // cue, when that came, still paused).
        if (requests & MediaDeviceModel::CueEngine)
            cueComingFile();
        if (requests & (MediaDeviceModel::PauseEngine | MediaDeviceModel::UnpauseEngine)) {
            int pause = requests & MediaDeviceModel::PauseEngine ? 1 : 0;
            mpv_set_property_async(mpv, 0, "pause", MPV_FORMAT_FLAG, &pause);
        }
        if (requests & MediaDeviceModel::ReloadEngine)
            reloadOwnFile();
        if (requests & MediaDeviceModel::SeekEngine) {
            const QByteArray seconds = QByteArray::number(engine->model.seekTarget() / 1000.0, 'f', 3);
            const char* seek[] = {"seek", seconds.constData(), "absolute+exact", nullptr};
            mpv_command_async(mpv, 0, seek);
        }
        if (requests & MediaDeviceModel::AskLoadAnswers) {
            // Asked without waiting: the engine may be waiting for a frame to be drawn.
            mpv_get_property_async(mpv, MediaEngineNews::VideoTrack, "vid", MPV_FORMAT_STRING);
            mpv_get_property_async(mpv, MediaEngineNews::LoadLength, "duration", MPV_FORMAT_DOUBLE);
        }
        if (requests & MediaDeviceModel::ObserveAfresh)
            observeAfresh();
        if (requests & MediaDeviceModel::CheckEnd)
            MediaEngineNews::checkEnd(mpv, engine->model.endCheckGeneration());
        if (requests & MediaDeviceModel::ReadStartedLength)
            mpv_get_property_async(mpv, MediaEngineNews::StartedLength, "duration", MPV_FORMAT_DOUBLE);
        if (requests & MediaDeviceModel::AnnounceEnd)
            emit playedToEnd();
        if (requests & MediaDeviceModel::ShowHeldFrame) {
            showCurrentFrame(true);
            tell(News::Kind::HeldFrameShown);
        }
        // The newest word of the clock times it afresh.
        if (requests & MediaDeviceModel::TimeFirstSound)
            engine->firstSound.start(engine->model.firstSoundDueMs());
    }
    if (engine->model.cue() != MediaDeviceModel::Cue::Started)
        engine->firstSound.stop();
}

// The clock is observed only while the model wants it reported; otherwise it
// is read when wanted (readClock), which spares the window's thread a wake-up
// for every few milliseconds of sound played.
void MediaDevice::observeAfresh()
{
    constexpr int notObserved = -1;
    for (int watched = 0; watched < MediaDeviceModel::watchedCount; ++watched) {
        const bool reported = Watched(watched) != Watched::TimePos || engine->model.clockReported();
        const int generation = reported ? engine->model.generation(Watched(watched)) : notObserved;
        if (engine->observed[watched] == generation)
            continue;
        if (generation == notObserved)
            MediaEngineNews::unobserve(engine->mpv->handle(), Watched(watched), engine->observed[watched]);
        else
            MediaEngineNews::observe(engine->mpv->handle(), Watched(watched), generation, engine->observed[watched]);
        engine->observed[watched] = generation;
    }
}

void MediaDevice::drainEvents()
{
    if (!engine->mpv)
        return;
    mpv_handle* mpv = engine->mpv->handle();
    const bool pending = engine->mpv->takeEventsPending();
    for (const mpv_event* event = pending ? mpv_wait_event(mpv, 0) : nullptr; event && event->event_id != MPV_EVENT_NONE;
         event = mpv_wait_event(mpv, 0)) {
        if (readTags(*event) || readVolume(*event))
            continue;
        if (const std::optional<News> news = engine->news.read(*event, MediaEngineNews::lengthsFor(engine->model.lengthKnown())))
            tell(*news);
    }
    // Then a frame waiting to be drawn (it holds the engine up, for a while,
    // in what it does next), judged by the news that came before it: a new
    // file's first frame comes after its load, and a busy machine may find
    // both waiting at once.
    showNewFrame();
    // While it plays, the coming file is asked for again every so often, and
    // on every news from the moment the engine has gone on into the cued file
    // until it is heard.
    const MediaDeviceModel::Cue cue = engine->model.cue();
    const bool playing = engine->model.mode() == MediaDeviceModel::Mode::Playing || cue != MediaDeviceModel::Cue::None;
    if (playing && (cue == MediaDeviceModel::Cue::Started || engine->comingReview.hasExpired())) {
        engine->comingReview.setRemainingTime(comingReviewMs);
        reviewComingFile();
    }
    // Playing again after a seek, say: the next look at the file is timed.
    if (!engine->endStretch.isActive())
        followToTheEnd();
}
