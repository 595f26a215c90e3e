#pragma once

#include <QTimer>
#include <optional>

// The media device's sound stream volume as the sound server holds it: the
// engine's `ao-volume` (percent, the number the mixer shows) and `ao-mute`.
// The stream exists only while the engine's sound output is open; what is
// asked before that (or while a file is being switched) is kept here and
// handed to the engine when the output appears. The engine tells neither
// when its output opens nor when the mixer changes them, so they are read
// every ReadEveryMs while the output is open. (Shared by the device's
// source files only.)
struct MediaDeviceVolume {
    // The last value the engine reported, or the one asked for since.
    std::optional<double> percent;
    std::optional<bool> muted;
    // Asked for and not yet carried out by the engine.
    std::optional<double> pendingPercent;
    std::optional<bool> pendingMute;
    // Sent to the engine, its answer not in yet: reports meanwhile are older.
    int volumeSetsInFlight = 0;
    int muteSetsInFlight = 0;
    // The values last sent, so that their answer clears what is pending.
    double sentPercent = 0;
    bool sentMute = false;
    // The engine's sound output is open, so a set can be carried out.
    bool outputOpen = false;
    static constexpr int ReadEveryMs = 50;
    QTimer reads;
};
