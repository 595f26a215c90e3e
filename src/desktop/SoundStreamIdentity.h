#pragma once

#include <QObject>

class MediaDevice;

// The program's own name for its sound on the sound server (the desktop's
// volume mixer): application "Orvin Player" with the icon `orvin-player`,
// the media name of each stream the track's display name, and the media
// role `music` for audio kinds and `video` for video kinds.
//
// The engine names its sound (a PulseAudio client, a PipeWire stream node)
// and the stream's icon after the engine's client name, so that name is the
// icon name. The rest reaches the sound server through the environment,
// read whenever the engine connects (once per stream): on PulseAudio, or
// PipeWire's PulseAudio service, libpulse's PULSE_PROP_OVERRIDE names the
// client and the stream; on PipeWire alone libpipewire's PIPEWIRE_PROPS
// names the stream. A native PipeWire client keeps the executable's name,
// which only PipeWire's own configuration changes; that is why the engine
// tries PulseAudio first.
class SoundStreamIdentity : public QObject {
    Q_OBJECT
public:
    // Names the device's sound from now on.
    explicit SoundStreamIdentity(MediaDevice* device);

    // Sets the properties that do not change, before any thread starts
    // (the environment may be written only while nothing reads it; later
    // changes only replace these variables' values, see below).
    static void prepareEnvironment();

    static const char* const ClientName; // "orvin-player"

private:
    void nameFile(const QString& fileName);
    MediaDevice* device;
    bool videoRole = false; // the role of the last file named
};
