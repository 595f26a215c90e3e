#pragma once

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "core/PlayModes.h"

class MprisObject;
class TForm1;
class MprisRootAdaptor;
class MprisPlayerAdaptor;
class TrackDescription;

// The program on the session bus as an MPRIS 2 media player
// (org.mpris.MediaPlayer2.orvin_player, object /org/mpris/MediaPlayer2), so
// that media keys, the desktop's media controls and playerctl drive it.
//
// It watches the main window from outside: whenever the event loop is about
// to wait, it compares what the window shows with what it last told the
// bus and sends PropertiesChanged for what differs, and Seeked when the
// position jumped (a seek-bar click, winding). The window never knows.
class MprisService : public QObject {
    Q_OBJECT
public:
    // What it tells of the loaded track beyond its name comes from the
    // description (one of its own when none is given).
    explicit MprisService(TForm1& form);
    MprisService(TForm1& form, TrackDescription& description);
    ~MprisService() override;

    static const QString ServiceName;
    static const QString ObjectPath;

    // Registers on the session bus; false, doing nothing more, when there is
    // no bus or no name to be had.
    bool connectToBus(const QDBusConnection& bus);

private:
    MprisService(TForm1& form, std::unique_ptr<TrackDescription> own);
    struct Shown {
        QString playbackStatus;
        QVariantMap metadata;
        bool canGoNext = false;
        bool canGoPrevious = false;
        double volume = 1.0;
        QString loopStatus;
        bool shuffle = false;
        bool canPlay = false;
        bool canSeek = false;
        bool operator==(const Shown&) const = default;
    };
    // What the window shows that changes without a device query.
    struct Glance {
        bool isPlaying = false;
        QString status;
        QString fileName;
        QString elapsed;
        QString total;
        int currentRow = 0;
        int rowCount = 0;
        QString currentCell;
        QString nextCell;
        std::optional<double> volume;
        bool muted = false;
        PlayModes modes;
        bool operator==(const Glance&) const = default;
    };
    Glance glance() const;
    Shown shown() const;
    void compare();
    void checkForJump();
    void sendChanges(const Shown& now);

    TForm1& form;
    std::unique_ptr<TrackDescription> ownDescription;
    TrackDescription& description;
    // The description changed since the last comparison.
    bool descriptionMoved = false;
    MprisObject* published; // the object on the bus; owns the adaptors
    MprisRootAdaptor* root;
    MprisPlayerAdaptor* player;
    QDBusConnection bus{QString()};
    QString registeredName;
    Glance lastGlance;
    Shown lastShown;
    // The position last seen and when, to tell a seek from playing on.
    QString lastTrack;
    qint64 lastPositionMs = 0;
    bool lastPlaying = false;
    QElapsedTimer clock;
};
