#pragma once

// How the advance goes on at the end of a track: repeat nothing, the track,
// or the whole list; in the list's order or shuffled. Off is the start.
enum class RepeatMode { None, Track, Playlist };

struct PlayModes {
    RepeatMode repeat = RepeatMode::None;
    bool shuffle = false;
    bool operator==(const PlayModes&) const = default;
};
