#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads a recording of tones, each second of each file a pitch of its own,
// in blocks of 5 ms: where each pitch starts and ends, and the silences
// inside the sound. A join between two files then shows as a change of
// pitch, and the silence at the change is what a listener hears between
// them. A silence inside one pitch is no join: a sound server that falls
// behind under load drops out for a moment. Both are reported as seen.
namespace GapMeter {

inline constexpr double BlockMs = 5.0;

struct Tone {
    double startMs = 0; // the first block of the pitch
    double endMs = 0;   // the end of the last block of it
    double hz = 0;
};

struct Silence {
    double startMs = 0;
    double lengthMs = 0;
    // between two different pitches; otherwise inside one (a dropout)
    bool atChange = false;
};

struct Reading {
    std::vector<Tone> tones;       // in order; a pitch that comes back is a new tone
    std::vector<Silence> silences; // between the first and the last sound
    double firstSoundMs = -1;      // -1: nothing sounds
    double lastSoundMs = -1;       // the end of the last sounding block
};

// samples: mono signed 16-bit at `rate` per second.
Reading measure(const std::vector<std::int16_t>& samples, int rate);

// Whether two frequencies are one pitch (within 3 %).
bool samePitch(double a, double b);

// The first tone of pitch `hz` starting at or after `fromMs`; nullptr if none.
const Tone* toneOf(const Reading& reading, double hz, double fromMs = 0);

// The silence heard between the end of `before` and the start of `after`.
double silenceBetween(const Reading& reading, const Tone& before, const Tone& after);

// A join between two files: the first tone of pitch `firstHzAfter`, the
// last tone of pitch `lastHzBefore` ahead of it, and the silence between.
struct Join {
    bool found = false;
    Tone before;
    Tone after;
    double silenceMs = 0;
};
// (The first tone of `firstHzAfter` at or after `fromMs`.)
Join joinOf(const Reading& reading, double lastHzBefore, double firstHzAfter, double fromMs = 0);

// The reading as text, one line each, in time order:
//   sound FIRST_MS LAST_MS
//   tone START_MS END_MS HZ
//   silence START_MS LENGTH_MS change|dropout
std::string describe(const Reading& reading);

} // namespace GapMeter
