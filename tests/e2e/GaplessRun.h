// One run of the built player as an album listener meets it: a PulseAudio
// server of the run's own (its null sink's monitor recorded), a session bus
// of its own (the player's media controls tell what the window shows), and
// the player on the test's X server, handed an album as a file manager
// hands it over. The album's files are tones, each second a pitch of its
// own, so the recording tells which file and second is heard (GapMeter).
#pragma once

#include "../desktop/PrivateSessionBus.h"
#include "GapMeter.h"
#include "PlayerUnderX.h"
#include "PrivateSoundServer.h"
#include "SinkRecording.h"

#include <QDBusConnection>
#include <QObject>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

// One file of an album: its format, rate, channels, its first pitch and
// length (a second a pitch).
struct AlbumFile {
    QString format;
    int rate = 44100;
    int channels = 1;
    int firstPitch = 0;
    int seconds = 2;
    double firstHz() const;
    double lastHz() const;
    QString path() const; // the fixture, made on first use
};

// What the media controls showed, and when (the steady clock).
struct ShownChange {
    double clockMs = 0;
    QString status;      // empty: unchanged
    QString url;         // empty: unchanged
    qlonglong lengthUs = -1;
};

// A join between two rows as heard: the silence between the last pitch of
// one file and the first of the next, and how much of those two seconds
// was not heard (a sound server that falls behind drops sound as well as
// leaving a silence; a player's hole leaves both seconds whole).
struct HeardJoin {
    bool found = false;
    double silenceMs = 0;
    double missingMs = 0;
    double nextStartsMs = 0; // in the recording
    QString text() const;
};

class GaplessRun : public QObject {
    Q_OBJECT
public:
    GaplessRun();
    ~GaplessRun() override;

    // Why the run cannot happen on this machine; empty when it can.
    QString unavailable() const;
    // Starts the player with the album (files as the file manager hands them
    // over), the recording and the watch on the media controls; what went
    // wrong, or an empty text.
    QString start(const QStringList& files);

    PlayerUnderX::Player& player() { return m_player; }
    const SinkRecording& recording() const { return *m_recording; }
    GapMeter::Reading reading() const { return m_recording->reading(); }
    const std::vector<ShownChange>& shown() const { return m_shown; }

    // A click on the Play/Pause button, a key pressed on the window.
    bool clickPlayPause();
    bool pressKey(const QString& key);

    // Waits until pitch `hz` sounds from `fromMs` of the recording on.
    std::optional<GapMeter::Tone> waitForTone(double hz, double fromMs = 0, int ms = 30000);
    // Waits until the recording has grown `ms` past `recordingMs`.
    bool waitForRecordingPast(double recordingMs, int ms = 30000);
    // Waits until the last `quietMs` of the recording are silent.
    bool waitForSilence(double quietMs, int ms = 30000);
    // Whether the recording from `fromMs` on is silent.
    bool silentFrom(double fromMs) const;
    // Whether pitch `hz` sounded anywhere in the recording.
    bool heard(double hz) const;
    // How long pitch `hz` sounded in all, in ms.
    double soundedMs(double hz) const;

    HeardJoin join(double lastHzBefore, double firstHzAfter, double fromMs = 0) const;
    // The steady clock when the media controls first named `file` at or
    // after `fromClockMs`; -1 if never.
    double shownAt(const QString& file, double fromClockMs = 0) const;
    // Whether the media controls said anything but "Playing" between two
    // moments of the steady clock.
    bool stoppedBetween(double fromClockMs, double toClockMs) const;
    // The steady clock when the media controls first said `status` at or
    // after `fromClockMs`; -1 if never.
    double statusShownAt(const QString& status, double fromClockMs) const;
    QString playbackStatus() const;
    // How many windows of the player the X server shows.
    int visibleWindows();
    // Where the player stands, as its media controls say (µs).
    qlonglong position() const;
    // For a failure's message: what was heard, what the media controls
    // showed and the last of what the player's media device went through.
    QString diagnosis() const;

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    bool pointAtWindow();

    PrivateSoundServer m_sound;
    PrivateSessionBus m_bus;
    std::unique_ptr<SinkRecording> m_recording;
    std::unique_ptr<QDBusConnection> m_connection;
    PlayerUnderX::Player m_player;
    std::vector<ShownChange> m_shown;
    QTemporaryDir m_traceFolder; // the player's media device writes its trace here
};
