#pragma once

#include "media/SoundServerWatch.h"

#include <QTimer>
#include <memory>
#include <optional>

// The media device's sound stream volume as the sound server holds it: the
// engine's `ao-volume` (percent, the number the mixer shows) and `ao-mute`.
// The stream exists only while the engine's sound output is open; what is
// asked before that (or while a file is being switched) is kept here and
// handed to the engine when the output appears. The engine tells when its
// output opens, but not when the mixer changes them: on PulseAudio (and
// PipeWire's pulse layer) the server tells that (SoundServerWatch), and
// they are read then; on another output, or without a server to tell, they
// are read every ReadEveryMs while the output is open. (Shared by the
// device's source files only.)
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
    // That output is the PulseAudio one, whose streams the watch sees.
    bool outputOnPulse = false;
    static constexpr int ReadEveryMs = 50;
    QTimer reads;
    // Made when a PulseAudio output first opens; lives as long as the device.
    std::unique_ptr<SoundServerWatch> serverWatch;
};
