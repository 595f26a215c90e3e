#pragma once

#include <functional>
#include <memory>

// Tells when the sound server changes one of this process's own playback
// streams (its volume or mute, set from a mixer or from here): a
// subscription to the PulseAudio server's stream events, on a thread of its
// own that sleeps until the server writes. It stands in for reading the
// stream's volume over and over, which woke the program 20 times a second
// for as long as its sound output was open, paused or not.
//
// libpulse is loaded when the watch starts (the engine's own sound output
// has loaded it by then). Where it cannot be loaded, or no server answers,
// the watch is not connected and the caller reads the volume itself.
class SoundServerWatch {
public:
    // `changed` runs on the watch's own thread: it must only hand the news on.
    explicit SoundServerWatch(std::function<void()> changed);
    ~SoundServerWatch();
    SoundServerWatch(const SoundServerWatch&) = delete;
    SoundServerWatch& operator=(const SoundServerWatch&) = delete;

    // Subscribed, and the server still there (it may go away later).
    bool connected() const;

private:
    struct Pulse;
    std::unique_ptr<Pulse> pulse;
};
