#pragma once

#include "core/TrackTags.h"
#include "media/MediaDeviceError.h"
#include "media/MediaDeviceModel.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class MpvEngine;
struct MediaDeviceVolume;
struct mpv_event;
class VideoSurface;

// What the engine is handed to load a file: its address, its per-file
// options, and when its length is known.
struct MediaLoad {
    QByteArray path;
    QByteArray options;
    MediaDeviceModel::LengthKnown lengthKnown = MediaDeviceModel::LengthKnown::OnLoad;
    bool operator==(const MediaLoad&) const = default;
};

// Which file a path stood for when it was looked at.
struct MediaFileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const MediaFileStamp&) const = default;
};

// The main window's invisible media player: one file open at most, driven
// through a handful of blocking-style operations on top of libmpv.
//
// Contract (what the forms rely on):
//  - Open closes the open file, opens FileName and waits until it is loaded
//    and its length known; the new file stands stopped at position 0, and a
//    video's first picture is on the display when Open returns. Failure raises EMCIDeviceError
//    (engine text or "Unknown error code") and leaves nothing open. Open never
//    blocks for more than a few seconds.
//  - SeekTo(ms) with 0 <= ms <= TrackLength() leaves the file stopped at ms;
//    CurrentPosition() right after it returns ms. A seek to the length
//    stands at the end.
//  - A file played to its end stands with CurrentPosition() == TrackLength()
//    until a seek or the next Open.
//  - TogglePause: playing -> paused, paused -> playing, otherwise nothing.
//  - A command the open file cannot carry out is refused silently and leaves
//    the file where it was, in the mode it was in: a seek below 0 or past
//    the length, Play at the end, Pause while not playing.
//  - With nothing open Play, Pause, TogglePause, SeekTo and TrackLength raise
//    EMCIDeviceError("No MCI device open"); CurrentPosition and
//    UseMilliseconds do not check (position 0).
// Every call must be made on the thread that created the device (the UI thread).
// The device answers from its model of the open file (MediaDeviceModel, whose
// header has the table of states), which the engine's events keep up to date:
// no answer waits for the engine.
class MediaDevice : public QObject {
    Q_OBJECT
public:
    using Mode = MediaDeviceModel::Mode;

    explicit MediaDevice(QObject* parent = nullptr);
    ~MediaDevice() override;

    // Path of the file that Open opens. Writing it does nothing else.
    QString FileName;

    // The drive that audio-CD tracks (".cda" descriptors) are read from:
    // a device or a cue sheet of a disc image; empty means the system's drive.
    QString CdDrive;

    // The surface that receives the picture of video files (may be null; not owned).
    void setDisplay(VideoSurface* surface);

    // How a sound server lists the device's sound: the client's name, and
    // the media name of the files opened from now on (a listener of
    // `opening` can name each file). Empty keeps the engine's own names.
    void setSoundClientName(const QString& name);
    void setSoundMediaName(const QString& name);
    // The next Open gives its file a sound stream of its own, so that the
    // sound server reads the stream's properties afresh (the engine keeps
    // the stream of the file before when their formats match).
    void renewSoundStream();
    // Starts the engine (loading its library, a few hundred milliseconds) on
    // a thread of its own, so that the next Open need not wait for it. Call it
    // once the user starts choosing a file: the Open dialog shows, a file is
    // dropped or handed over at start. Does nothing once the engine runs.
    void prepareEngine();

    // Gapless play: the source names the file that would be opened once the
    // open one has played to its end (empty: none); the device asks it
    // whenever it plays, and while it plays hands the engine that file as
    // its next entry, so that its first sound follows the last one of this
    // file. Open of exactly that file once the engine has gone on into it
    // takes over the entry already playing; Open still ends stopped at 0,
    // and Play plays on from where the entry stands. Until then the device
    // answers for its own file, standing at its end; any other command acts
    // on it as before, the engine goes back to it and the next file falls
    // silent. Open and Close forget the coming file until asked again.
    void setComingFileSource(std::function<QString()> source);

    void Open();
    void UseMilliseconds();
    void Play();
    void Pause();
    void TogglePause();
    void SeekTo(int positionMs);
    int CurrentPosition();
    int TrackLength();

    Mode mode();
    bool isOpen() const;

    // The volume of the device's own sound stream, in the sound server's
    // percent (what its mixer shows on the stream's row; 100 is the server's
    // normal level), and its mute. One volume: nothing is scaled in the
    // engine on top of it. Whatever changes it (these calls, the mixer) is
    // told by volumeChanged. A change asked while there is no stream (nothing
    // playing yet) is kept and carried out when the stream appears. Before
    // anything is known the volume reads none; the first stream of a run
    // takes what the sound server kept, every later one the run's volume.
    void setVolume(double percent);
    void setMuted(bool muted);
    std::optional<double> volume() const;
    bool muted() const;

signals:
    // Open is about to load FileName (emitted before the file is opened).
    void opening(const QString& fileName);
    // The tags of the file just opened, as the engine read them (empty when
    // it has none), soon after each successful Open. Told while the device
    // reads the engine's events: a listener does not call the device.
    void tagsRead(const TrackTags& tags);
    // The open file has played to its end (not sought to it): the device
    // stands at its end now. Emitted from inside whichever call of the device
    // learnt it: a listener must not call the device back from there.
    void playedToEnd();
    // The stream's volume or mute changed (asked here or in the mixer).
    void volumeChanged();

public:

    // Test hook: Open without refusing what is not a regular file, so that a
    // test can hand the engine a file that never answers (a FIFO) and see the
    // bounded wait and the release of a stuck engine.
    void OpenWithoutFileCheck();

private:
    struct Engine;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<MediaDeviceVolume> sound;
    // The volume (MediaDeviceVolume.cpp).
    void watchVolume();
    bool readVolume(const mpv_event& event); // true when the event was about it
    void sendPendingVolume();
    void readStreamVolume();
    void followStreamVolume();
    bool volumeToldByServer() const;

    using News = MediaDeviceModel::News;
    void openPath(const MediaLoad& load);
    void takeOverCuedEntry(const MediaLoad& load);
    bool opensTheCuedEntry(const MediaLoad& load) const;
    MediaLoad freshLoad(const MediaLoad& load) const;
    void endOpen();
    // The coming file.
    void reviewComingFile();
    // The clock while playing.
    void readClock();
    void followToTheEnd();
    void cueComingFile();
    void reloadOwnFile();
    void sendLoad(const MediaLoad& load);
    void waitForOpen();
    void finishOpen();
    void askForTags();
    bool readTags(const mpv_event& event); // true when the event was their answer
    [[noreturn]] void failOpen();
    void takeEngine();
    std::unique_ptr<MpvEngine> startEngine();
    void openCdTrack();
    void close();
    void forgetOpenFile();
    void stopEngine();
    void requireOpen() const;
    void settleEnd();
    // The model: what happened goes in, the engine calls it asks for go out.
    void tell(const News& news);
    void tell(News::Kind kind);
    void serveRequests();
    void observeAfresh();
    void drainEvents(); // also draws a new frame first
    void answered();
    void traceLine(const std::string& line);
    // The display.
    bool showNewFrame(); // true when a frame was drawn
    void showCurrentFrame(bool toDisplay);
    void clearDisplay();
    void releaseVideoFrames();
};
