#pragma once

#include "media/MediaDeviceModel.h"

#include <cstdint>
#include <optional>

struct mpv_handle;
struct mpv_event;

// The engine's side of the media device's model: which of the engine's events
// are news for the model, and how the model's watched values are observed.
namespace MediaEngineNews {

// The marks on the engine's answers to the device's own requests.
enum Reply : std::uint64_t {
    LoadCommand = 1,
    VideoTrack = 2,
    SoundReload = 3,
    LoadLength = 4,
    StartedLength = 5,
    EndReachedCheck = 6,
    PausedCheck = 7,
    CueCommand = 8, // the cue's serial above the low byte
    ReloadCommand = 9,
    OutputWatch = 0x0a, // the stream's volume and mute (MediaDeviceVolume.cpp)
    VolumeSet = 0x0b,
    MuteSet = 0x0c,
    VolumeRead = 0x0d,
    MuteRead = 0x0e,
    Tags = 0x0f, // the open file's tags (MediaDeviceTags.cpp)
    // Observed values: this plus the watched value, the generation above the low byte.
    Watch = 0x10,
};

// A reply mark with a generation (or serial) above its low byte.
std::uint64_t tagged(std::uint64_t reply, int generation);

// How lengths and positions in seconds become milliseconds: truncated to
// whole milliseconds; a disc track's length (known once it has started) to
// whole sectors.
enum class Lengths { OfFiles, OfDiscTracks };
Lengths lengthsFor(MediaDeviceModel::LengthKnown lengthKnown);

// Reads the news in one event of the engine. An end check comes in two
// answers: the first (end reached) is held until the second.
class Reader {
public:
    std::optional<MediaDeviceModel::News> read(const mpv_event& event, Lengths lengths);

private:
    std::optional<MediaDeviceModel::News> readReply(const mpv_event& event, Lengths lengths);
    std::optional<MediaDeviceModel::News> readCommandReply(const mpv_event& event);
    std::optional<bool> endReachedAnswer;
};

// Observes `watched` under `generation` in place of the generation before:
// the engine's first report comes from a read made after every request
// already sent to it.
void observe(mpv_handle* mpv, MediaDeviceModel::Watched watched, int generation, int generationBefore);
// Observes it no longer.
void unobserve(mpv_handle* mpv, MediaDeviceModel::Watched watched, int generation);
// The engine's clock now, in milliseconds (none while it has no position;
// below 0 before an entry's first sound is heard).
std::optional<int> readClock(mpv_handle* mpv);
// Asks whether the end is reached and the engine paused, behind every request
// already sent to it.
void checkEnd(mpv_handle* mpv, int generation);

} // namespace MediaEngineNews
