// The media device's clock while it plays: read from the engine when it is
// wanted (a question, a pause) rather than reported on every few
// milliseconds of sound, and the coming file asked for often only in the
// last seconds of the file, when a change must reach the engine's next entry
// before that is heard.
#include "media/MediaDevice.h"

#include "media/MediaDeviceEngine.h"

#include <mpv/client.h>

namespace {

// From this long before the end, a playing device asks for the coming file
// every comingReviewMs (the engine reads its next entry ahead from about a
// second before it).
constexpr int endStretchMs = 2000;
// How often a device playing media of unknown length asks.
constexpr int unknownLengthReviewMs = 1000;

} // namespace

// A read made while the engine went on into another entry is not our file's
// position: the events read after it take the model out of playing our
// file (the cued moment, or our file loaded again), and the read is dropped.
void MediaDevice::readClock()
{
    const int generation = engine->model.generation(MediaDeviceModel::Watched::TimePos);
    const bool fresh = engine->clockRead.isValid() && engine->clockReadGeneration == generation
                       && !engine->clockRead.hasExpired(clockReadReuseMs);
    // (While the output plays our file's last sound, the cued entry's clock
    // tells how long it still sounds.)
    const auto wanted = [this] { return engine->model.clockReadable() || engine->model.clockReported(); };
    if (engine->mpv && wanted() && !fresh) {
        engine->clockRead.start();
        engine->clockReadGeneration = generation;
        const std::optional<int> clock = MediaEngineNews::readClock(engine->mpv->handle());
        drainEvents();
        if (clock && wanted()) {
            News read;
            read.kind = News::Kind::Changed;
            read.watched = MediaDeviceModel::Watched::TimePos;
            read.generation = generation;
            read.value = clock;
            tell(read);
        }
    }
    followToTheEnd();
}

// The next look at the playing file: at the start of its last stretch, then
// every comingReviewMs. (Nothing while it does not play or nothing follows.)
void MediaDevice::followToTheEnd()
{
    if (!engine->model.clockReadable() || !engine->comingFileSource) {
        engine->endStretch.stop();
        return;
    }
    const int length = engine->model.length();
    const int remaining = length - engine->model.position();
    int wait = comingReviewMs;
    if (length <= 0)
        wait = unknownLengthReviewMs;
    else if (remaining > endStretchMs)
        wait = remaining - endStretchMs;
    if (!engine->endStretch.isActive() || engine->endStretch.remainingTime() > wait)
        engine->endStretch.start(wait);
}
