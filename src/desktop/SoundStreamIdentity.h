#pragma once

#include <QObject>

class MediaDevice;

// The program's own name for its sound on the sound server (the desktop's
// volume mixer): application "Orvin Player" with the icon `orvin-player`,
// the media name of each stream the track's display name, and the media
// role `music` for audio kinds and `video` for video kinds.
//
// The engine's PulseAudio output names the client and the stream's icon
// after the engine's client name, so that name is the icon name; the
// application's name and icon and the role reach the sound server through
// libpulse's PULSE_PROP_OVERRIDE, which it reads whenever the engine
// connects (once per stream).
class SoundStreamIdentity : public QObject {
    Q_OBJECT
public:
    // Names the device's sound from now on.
    explicit SoundStreamIdentity(MediaDevice* device);

    // Sets the properties that do not change, before any thread starts
    // (the environment may be written only while nothing reads it; later
    // changes only replace this one variable's value, see below).
    static void prepareEnvironment();

    static const char* const ClientName; // "orvin-player"

private:
    void nameFile(const QString& fileName);
    MediaDevice* device;
    bool videoRole = false; // the role of the last file named
};
