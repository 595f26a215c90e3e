/*
 * Translates mpv events into the model's news and sends the requests whose answers come back as
 * such events. Each request carries a number made of its kind and a generation, which Reader takes
 * apart again to know what was asked and for which round. Times become whole milliseconds on the
 * way, with disc tracks measured by a rule of their own. Most answers give one piece of news at
 * once, but an end check needs two, so Reader keeps the first until the second arrives.
 */
#include "media/MediaEngineNews.h"

#include "media/CdaTrack.h"

#include <mpv/client.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>

namespace MediaEngineNews {
namespace {

using News = MediaDeviceModel::News;
using Kind = News::Kind;
using Watched = MediaDeviceModel::Watched;

struct WatchedProperty {
    const char* name;
    mpv_format format;
};
// Indexed by the number of the Watched value, so the order must follow that enum. The format
// decides how valueOf reads the answer: doubles are seconds, flags become 0 or 1.
constexpr std::array<WatchedProperty, MediaDeviceModel::watchedCount> watchedProperties{
    WatchedProperty{"time-pos", MPV_FORMAT_DOUBLE},
    WatchedProperty{"duration", MPV_FORMAT_DOUBLE},
    WatchedProperty{"pause", MPV_FORMAT_FLAG},
};

// The engine's clock in milliseconds, with its sign: an entry's clock stands
// below 0 while the sound output still plays what came before the entry's
// first sound.
int clockMs(double seconds)
{
    // Truncate to whole milliseconds; the tiny bias absorbs binary rounding
    // (1.5 s read back as 1.4999999 s).
    const double ms = std::floor(seconds * 1000.0 + 1e-6);
    // Clamped while still a double, since casting one beyond int's range is undefined. The floor
    // above rounds downwards, so -0.0004 s becomes -1 and not 0: a clock just below zero stays
    // below zero.
    return static_cast<int>(std::clamp(ms, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Lengths and positions other than the clock are never below 0.
int secondsToMs(double seconds)
{
    return std::max(0, clockMs(seconds));
}

// A property's value in milliseconds (lengths, positions) or as 0/1 (flags).
std::optional<int> valueOf(const mpv_event_property& property, Lengths lengths)
{
    // The format is checked before the data is touched, as it says what the pointer leads to.
    if (property.format == MPV_FORMAT_DOUBLE) {
        const double seconds = *static_cast<const double*>(property.data);
        return lengths == Lengths::OfDiscTracks ? cdLengthMs(seconds) : secondsToMs(seconds);
    }
    if (property.format == MPV_FORMAT_FLAG)
        return *static_cast<const int*>(property.data) != 0 ? 1 : 0;
    // mpv gives a property without a value the format "none", so an unknown length stays apart
    // from a length of 0.
    return std::nullopt;
}

// mpv names the absence of a selected track "no". A property without a value counts as no video
// too.
bool namesVideoTrack(const mpv_event_property& property)
{
    const char* track = property.format == MPV_FORMAT_STRING ? *static_cast<const char* const*>(property.data)
                                                             : nullptr;
    return track && std::strcmp(track, "no") != 0;
}

News news(Kind kind)
{
    News news;
    news.kind = kind;
    return news;
}

// The entry a load command added to the engine's playlist.
std::int64_t addedEntry(const mpv_event& event)
{
    const mpv_node& result = static_cast<const mpv_event_command*>(event.data)->result;
    // The list may be read only when the result is a map; -1 stands for an entry that was not
    // found.
    if (result.format != MPV_FORMAT_NODE_MAP)
        return -1;
    for (int i = 0; i < result.u.list->num; ++i) {
        if (std::strcmp(result.u.list->keys[i], "playlist_entry_id") == 0
            && result.u.list->values[i].format == MPV_FORMAT_INT64)
            return result.u.list->values[i].u.int64;
    }
    return -1;
}

} // namespace

// The kind takes the low 8 bits and must stay below 256; the generation sits above it. Kind 3 with
// generation 2 gives 3 + 512 = 515, and reading back, 515 & 0xff is 3 and 515 >> 8 is 2. The step
// through unsigned keeps a negative generation from spreading its sign over the upper bits.
std::uint64_t tagged(std::uint64_t reply, int generation)
{
    return reply | (std::uint64_t(unsigned(generation)) << 8);
}

// A length known only on start marks a disc track, as openCdTrack passes it; files know theirs on
// load.
Lengths lengthsFor(MediaDeviceModel::LengthKnown lengthKnown)
{
    return lengthKnown == MediaDeviceModel::LengthKnown::OnStart ? Lengths::OfDiscTracks : Lengths::OfFiles;
}

std::optional<News> Reader::read(const mpv_event& event, Lengths lengths)
{
    // Only a cast so far: the data is of this type for property events alone, so it must not be
    // read in the other cases.
    const auto* property = static_cast<const mpv_event_property*>(event.data);
    const std::uint64_t reply = event.reply_userdata & 0xff;
    const int generation = int(event.reply_userdata >> 8);
    switch (event.event_id) {
    case MPV_EVENT_START_FILE: {
        News started = news(Kind::StartFile);
        started.entry = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
        return started;
    }
    case MPV_EVENT_FILE_LOADED:
        return news(Kind::FileLoaded);
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        News ended = news(Kind::EndFile);
        ended.entry = end->playlist_entry_id;
        // Only an end by error carries a code. A file that played out, was stopped or was replaced
        // reports 0.
        ended.error = end->reason == MPV_END_FILE_REASON_ERROR ? end->error : 0;
        return ended;
    }
    case MPV_EVENT_COMMAND_REPLY:
        return readCommandReply(event);
    case MPV_EVENT_VIDEO_RECONFIG:
        return news(Kind::VideoReconfig);
    case MPV_EVENT_PLAYBACK_RESTART:
        return news(Kind::Restart);
    case MPV_EVENT_PROPERTY_CHANGE:
        // Keeps out other observers' reports and makes sure that the cast to Watched below stays
        // within its values.
        if (reply < Watch || reply >= Watch + MediaDeviceModel::watchedCount)
            return std::nullopt;
        {
            News changed = news(Kind::Changed);
            changed.watched = Watched(reply - Watch);
            changed.generation = generation;
            // The clock goes around valueOf, which would raise a value below 0 to 0. Only the
            // duration follows the caller's rule for lengths.
            if (changed.watched == Watched::TimePos && property->format == MPV_FORMAT_DOUBLE)
                changed.value = clockMs(*static_cast<const double*>(property->data));
            else
                changed.value = valueOf(*property, changed.watched == Watched::Duration ? lengths : Lengths::OfFiles);
            return changed;
        }
    case MPV_EVENT_GET_PROPERTY_REPLY:
        return readReply(event, lengths);
    default:
        return std::nullopt;
    }
}

// The answers to the device's own commands: a load refused, the entries
// added for the cue and for our file loaded again.
std::optional<News> Reader::readCommandReply(const mpv_event& event)
{
    const std::uint64_t reply = event.reply_userdata & 0xff;
    // An accepted load gives no news here; its progress shows in the start, loaded and end events.
    if (reply == LoadCommand && event.error < 0) {
        News refused = news(Kind::LoadRefused);
        refused.error = event.error;
        return refused;
    }
    // A refused cue or reload gives no news. The upper bits hold the number the command was sent
    // with, so the model can match the entry to its request.
    if ((reply == CueCommand || reply == ReloadCommand) && event.error >= 0) {
        News added = news(reply == CueCommand ? Kind::CueAdded : Kind::ReloadAdded);
        added.generation = int(event.reply_userdata >> 8);
        added.entry = addedEntry(event);
        return added;
    }
    return std::nullopt;
}

// The answers to the device's own questions.
std::optional<News> Reader::readReply(const mpv_event& event, Lengths lengths)
{
    const auto* property = static_cast<const mpv_event_property*>(event.data);
    const std::uint64_t reply = event.reply_userdata & 0xff;
    const int generation = int(event.reply_userdata >> 8);
    switch (reply) {
    case VideoTrack: {
        News video = news(Kind::VideoTrack);
        video.flag = namesVideoTrack(*property);
        return video;
    }
    case LoadLength:
    case StartedLength: {
        News length = news(reply == LoadLength ? Kind::LoadLength : Kind::StartedLength);
        length.value = valueOf(*property, lengths);
        return length;
    }
    case EndReachedCheck:
        // The first half of an end check, kept without news. An answer without a value counts as
        // end not reached.
        endReachedAnswer = valueOf(*property, lengths).value_or(0) != 0;
        return std::nullopt;
    case PausedCheck: {
        News check = news(Kind::EndCheck);
        check.generation = generation;
        check.flag = endReachedAnswer.value_or(false);
        check.flag2 = valueOf(*property, lengths).value_or(0) != 0;
        // Cleared so that a later check cannot pair its pause answer with this old one.
        endReachedAnswer.reset();
        return check;
    }
    default:
        return std::nullopt;
    }
}

// The old observation is removed by its exact tag, so generationBefore must be the generation it
// was made with. mpv reports the current value once after a new observation, and reports still
// queued from the old one can be told by their generation.
void observe(mpv_handle* mpv, Watched watched, int generation, int generationBefore)
{
    const WatchedProperty& property = watchedProperties[std::size_t(watched)];
    const std::uint64_t kind = Watch + std::uint64_t(watched);
    mpv_unobserve_property(mpv, tagged(kind, generationBefore));
    mpv_observe_property(mpv, tagged(kind, generation), property.name, property.format);
}

void unobserve(mpv_handle* mpv, Watched watched, int generation)
{
    mpv_unobserve_property(mpv, tagged(Watch + std::uint64_t(watched), generation));
}

// Waits for mpv's answer, unlike the requests of checkEnd. Without a clock to read, as when no
// file is loaded, there is no value.
std::optional<int> readClock(mpv_handle* mpv)
{
    double seconds = 0;
    if (mpv_get_property(mpv, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0)
        return std::nullopt;
    return clockMs(seconds);
}

// The order matters: Reader holds the eof-reached answer and makes the news when the pause answer
// comes. Swapped, the news would go out before the end was known.
void checkEnd(mpv_handle* mpv, int generation)
{
    mpv_get_property_async(mpv, tagged(EndReachedCheck, generation), "eof-reached", MPV_FORMAT_FLAG);
    mpv_get_property_async(mpv, tagged(PausedCheck, generation), "pause", MPV_FORMAT_FLAG);
}

} // namespace MediaEngineNews
