#pragma once

#include <cstdint>
#include <iterator>
#include <optional>

// What the media device knows of its one open file, kept apart from the
// engine: the device's commands and the engine's news go in (News), the
// device's answers come out (position, length, mode, at the end, Open done),
// and so do the engine calls the model asks for (requests()). Nothing here
// touches the engine or the display, so a recorded run can be replayed into it.
//
// Every value of the engine is a mirror: the engine reports it (an observed
// property) and the model keeps the last report. A report is taken only when
// it was read after the device's last command that could change it: each
// command renews the watch of the values it changes (a new generation), and a
// report of an older generation is dropped. The engine's clock moves on every
// few milliseconds while it plays; it is reported only in the cued moment
// (clockReported()), when the next entry's first sound must be noticed at once.
// Otherwise the adapter reads it when it is wanted (clockReadable(): a
// question, a pause) and hands the read in as a report of the current
// generation (a read comes after every request already sent). The end of playback is never
// taken from a report: a report of the pause was seen to be older than the
// Play before it. It is taken from an end check, questions sent behind every
// request already sent, whose answers the engine gives in that order.
//
// The states. Mode is what the device answers; Place says where its position
// comes from; the seek and load flags run beside them.
//
//   mode      place          position answered
//   NotOpen   -              0 (also while Opening)
//   Stopped   Standing(ms)   ms (0 after Open, the target after a seek)
//   Stopped   AtEnd          the length (played to it, or sought to it), even
//                            when the engine revises an estimated length there
//   Paused    Standing(ms)   ms: where it was when paused
//   Playing   Running        the engine's clock, not below the floor (the floor
//                            until the first report since a seek's end), at most
//                            length - 1 (a file of unknown length: at least 1)
//   any       (seek pending) the seek's target, until the engine's restart
//
// The transitions (anything not listed leaves the state as it is):
//
//   in state                  news / command          to                          engine told
//   any                       open                    Opening: all forgotten      load the file
//   Opening                   file-loaded (our entry) Opening; watches renewed    observe afresh;
//                                                                                 has it video? length?
//   Opening                   load refused / end-file Failed (Open throws)         -
//                             of our entry
//   Opening                   the last answer needed  Stopped, Standing(0)         -
//                             (see openStep)
//   Opening (Picturing)       entered, or a restart   (unchanged)                 check the end
//   Opening (Picturing)       end check: end reached  Stopped, Standing(0)         -
//   Stopped AtEnd             play                    (refused)                   -
//   Stopped/Paused/Playing    play                    Playing, Running            unpause; observe
//                                                                                 the pause afresh
//   Playing                   pause                   Paused, Standing(position)  pause; the same
//   not Playing               pause                   (refused)                   -
//   open                      seek t, t<0 or          (refused)                   -
//                             length>0 && t>length
//   open                      seek t                  Stopped, Standing(t) or     pause, seek;
//                                                     AtEnd if t = length;        observe afresh
//                                                     seek pending t; floor none
//   (load restart pending)    restart                 load restart no longer      -
//                                                     pending (Open: ready)
//   (seek pending t)          restart                 not pending; floor t        observe afresh
//   Running with floor f      engine clock > f        floor none                  -
//   Playing, no seek pending  asked for an answer,    (unchanged)                 check the end:
//                             or a pause reported                                 end reached?
//                                                                                 paused?
//   Playing, no seek pending  settle (before Play,    (unchanged); end checks     check the end
//                             Pause): the adapter     sent before are dropped
//                             waits for the answer
//   Playing, no seek pending  end check: end reached  Stopped, AtEnd              - (the end is
//                             and paused                                          announced)
//   any                       close / failure         NotOpen                     stop
//
// The cue of the coming file (gapless play). The device's user names the file
// it would open when this one ends (the coming file); the engine is handed it
// as its next entry, so that its first sound follows this file's last. Which
// file was heard is the engine's news of its entries.
//
//   cue       news / command          to                          engine told
//   -         coming file named, while Playing, no seek pending, nothing being
//             re-loaded                 Sent                        cue it (next entry)
//   Sent      cue added (entry e)     Sent, e the cued entry       -
//   Sent      coming file renamed     - (then Sent again)          cue withdrawn
//   Sent      pause, seek             -                            cue withdrawn first
//   Sent      end-file of our entry   Started: our file decoded   report the clock as it moves
//             (e known)               to its end, its last sound
//                                     still to be heard; Playing
//                                     at length + e's clock (below
//                                     0; until told, our clock's
//                                     last read), at most length - 1
//   Started   the engine's clock      Heard: Stopped, AtEnd        the clock no longer
//             (of e) above 0, or its                              reported (the end is
//             first sound due                                     announced)
//   Started   the engine's clock      (unchanged)                 - (the adapter times
//             (of e) at -d, below 0:                              e's first sound: due
//             its first sound plays                               in d ms; the engine
//             in d ms                                             tells its clock only as
//                                                                 often as it fills the
//                                                                 output)
//   Started   the same reading -d     (unchanged)                 - (still due as timed
//             again                                               at its first word: a
//                                                                 clock that stands, as
//                                                                 in an entry the engine
//                                                                 went on into paused,
//                                                                 never puts it off)
//   Started   coming file renamed     Started, leaving when heard  - (our file's last sound,
//             (or its file changed)   (Playing as above; no take   still in the output, is
//                                     over)                        played out, never cut)
//   Started,  the engine's clock (of  Stopped, AtEnd, re-loading   our file again, paused, at
//   leaving   e) above 0, or its                                   its end: e falls silent
//   when      first sound due                                      as its first sound is due
//   heard
//   Started   end-file of e before    Stopped, AtEnd, re-loading   our file again, paused, at
//             it was heard                                         its end
//   Started   pause                   Paused, Standing(length +    our file again, paused,
//                                     the cued clock, below 0);    where it is heard
//                                     re-loading
//   Started/  play, pause, seek       as for a file standing at   our file again, paused,
//   Heard                             its end; re-loading          where the command left it
//   Started/  take over (Open of the  Opening entry e: watches    has it video? length?
//   Heard     cued file)              renewed; it keeps playing    (as after a load)
//   -         end-file of our entry,  re-loading, where the file  our file again, paused
//             unasked (the engine     stands (at its end while
//             moved on to a cue       Playing)
//             withdrawn too late)
//   re-loading file-loaded of the     our file again; the next    -
//             re-loaded entry         restart ends it
//   Stopped   (after a take over)     the engine still plays e:   pause, seek to 0
//   at 0      any command but play    held first
//             or the turn of the
//             event loop (hold)
// Reports and restarts of any other entry than ours are no news of our file.
// Open and Close forget the coming file.
// Open's entry is the first one the engine starts after the load that is
// newer than every entry made before (by a re-load or a cue still on its way
// when Open began): their news is not the load's.
// Open's wait (openStep), one "until" after the other:
//   Loading   until the file is loaded and the engine has said whether it has
//             video and how long it is;
//   Starting  (video, or a disc track) until the engine announces it ready;
//   Measuring (a disc track) until its length, read once it has started;
//   Picturing (video) until its first picture is on the display, or the
//             engine stands at the file's end without one (an end check,
//             asked once ready and after each restart of the engine since):
//             the engine may announce the file ready well before it has
//             handed the picture over (its threads and ours may be slow to
//             run on a busy machine), so no clock ends this step but Open's;
//   Done / Failed.
// When Open's time is up, a file loaded and answered for is done whatever
// step it stands at; one that is not stays where it is (the adapter gives
// the engine up).
class MediaDeviceModel {
public:
    enum class Mode { NotOpen, Stopped, Playing, Paused };
    enum class OpenStep { Idle, Loading, Starting, Measuring, Picturing, Done, Failed };
    // A file's length is known once it is loaded; a disc track's only once it
    // has started (the engine reads on till then).
    enum class LengthKnown { OnLoad, OnStart };
    // The engine's values the model mirrors.
    enum class Watched { TimePos, Duration, Paused };
    static constexpr int watchedCount = 3;

    // What the engine is asked to do; requests() gathers them until taken.
    enum Request : unsigned {
        PauseEngine = 1u << 0,
        UnpauseEngine = 1u << 1,
        SeekEngine = 1u << 2, // to seekTarget()
        ObserveAfresh = 1u << 3, // renew the watches whose generation changed (or no longer wanted)
        CheckEnd = 1u << 4, // ask the engine whether it has reached the end and paused
        ReadStartedLength = 1u << 5, // a disc track's length, now that it has started
        ShowHeldFrame = 1u << 6, // draw the engine's current picture on the display
        AskLoadAnswers = 1u << 7, // whether the loaded file has video, and its length
        AnnounceEnd = 1u << 8, // the device tells its user that playback reached the end
        CueEngine = 1u << 9, // hand the engine the coming file as its next entry (cueSerial())
        UncueEngine = 1u << 10, // take the next entry back
        ReloadEngine = 1u << 11, // our file again, paused, at seekTarget(), in place of the cued one
        TimeFirstSound = 1u << 12, // the cued entry's first sound is due in firstSoundDueMs()
    };
    enum class Cue { None, Sent, Started, Heard };

    MediaDeviceModel();

    // ---- what happens (one entry point, so that a run can be recorded and replayed)
    struct News;
    void take(const News& news);

    // ---- the device's answers
    Mode mode() const;
    bool isOpen() const { return mode_ != Mode::NotOpen; }
    // The position the device answers now; reading it may pass a floor.
    int position();
    int length() const { return lengthMs_; }
    bool atEnd() const { return mode_ == Mode::Stopped && standsAtEnd_; }
    OpenStep openStep() const { return openStep_; }
    LengthKnown lengthKnown() const { return lengthKnown_; }
    // The engine's error code for a failed Open (0: none known).
    int failureCode() const { return failureCode_; }
    bool hasVideo() const { return videoTrack_; }
    // While Open waits: frames go to the display once the new file's picture is set up.
    bool framesReachDisplay() const;
    bool waitsForOpen() const;
    bool pictureShown() const { return pictureShown_; }
    bool endCheckOutstanding() const { return endCheckOutstanding_; }
    Cue cue() const { return cue_; }
    // Whether the engine reports its clock as it moves (observed), and
    // whether a read of it now is our file's position while it plays.
    bool clockReported() const { return cue_ == Cue::Started; }
    bool clockReadable() const;
    // Whether Open of the coming file takes over the engine's entry playing it.
    bool canTakeOver() const { return (cue_ == Cue::Started && !leaveWhenHeard_) || cue_ == Cue::Heard; }
    // Open took over an entry that still plays: held when nothing plays it on.
    bool heldRunning() const { return heldRunning_; }
    int cueSerial() const { return cueSerial_; }
    int firstSoundDueMs() const { return firstSoundDueMs_; }

    // ---- what the adapter does for the model
    unsigned requests() const { return requests_; }
    unsigned takeRequests();
    int seekTarget() const { return seekPendingMs_.value_or(0); }
    int generation(Watched watched) const { return generations_[int(watched)]; }
    int endCheckGeneration() const { return generation(Watched::Paused); }

private:
    void open(LengthKnown lengthKnown);
    void forget();
    void play();
    void pause();
    void seek(int targetMs);
    void restart();
    void changed(Watched watched, int generation, std::optional<int> value);
    void endChecked(int generation, bool endReached, bool paused);
    void asked();
    void checkEnd();
    void settle();
    void loadNews(const News& news);
    void frameNews(const News& news);
    void advanceOpen();
    void standStoppedAtStart();
    // The cue of the coming file.
    void coming(bool named);
    void cueAdded(int serial, std::int64_t entry);
    void reviewCue();
    void withdrawCue();
    void entryNews(const News& news);
    void ourEntryEnded();
    void cuedClock(std::optional<int> value);
    void cuedEntryHeard();
    void cuedEntryFailed();
    void reload();
    void takeOver(LengthKnown lengthKnown);
    void leaveCuedEntry();
    void pauseInCuedMoment();
    int cuedTimePosition() const;
    void hold();
    bool reloading() const { return reloading_; }
    void renew(Watched watched);
    int clockPosition();

    Mode mode_ = Mode::NotOpen;
    bool standsAtEnd_ = false; // the place AtEnd (Standing otherwise, unless Running)
    int standingMs_ = 0;
    std::optional<int> seekPendingMs_;
    std::optional<int> floorMs_;
    bool loadRestartPending_ = false;
    unsigned requests_ = 0;
    int generations_[watchedCount] = {};
    bool endCheckOutstanding_ = false;

    // Mirrors of the engine's values.
    std::optional<int> timePosMs_ = 0; // none: no report since the engine's last restart
    int lengthMs_ = 0;

    // Open's progress.
    OpenStep openStep_ = OpenStep::Idle;
    LengthKnown lengthKnown_ = LengthKnown::OnLoad;
    std::optional<std::int64_t> entry_;
    bool fileLoaded_ = false;
    bool videoAnswered_ = false;
    bool lengthAnswered_ = false;
    bool videoTrack_ = false;
    bool newPicture_ = false;
    bool ready_ = false;
    bool startedLengthRead_ = false;
    bool frameSinceLoad_ = false;
    bool pictureShown_ = false;
    bool pictureEndAsked_ = false;
    bool endBeforePicture_ = false;
    bool timeUp_ = false;
    int failureCode_ = 0;

    // The cue of the coming file.
    bool comingNamed_ = false;
    Cue cue_ = Cue::None;
    int cueSerial_ = 0;
    std::optional<std::int64_t> cuedEntry_;
    std::optional<std::int64_t> lastStartedEntry_;
    bool cuedLoaded_ = false;
    bool cuedRestarted_ = false;
    bool heldRunning_ = false;
    // The coming file changed once the engine had gone on into the cue: the
    // cued entry is left when our file's last sound has been heard.
    bool leaveWhenHeard_ = false;
    // The cued entry's clock while below 0 (how long our file still sounds).
    std::optional<int> cuedClockMs_;
    int firstSoundDueMs_ = 0;
    bool reloading_ = false;
    std::optional<std::int64_t> reloadEntry_;
    bool reloadStarted_ = false;
    // The newest entry the engine is known to have made (the engine numbers
    // them upwards): a load's own entry is newer than any before it.
    std::optional<std::int64_t> newestEntry_;
};

// One thing that happened: a command of the device or news from the engine.
// Each kind uses the fields its comment names.
struct MediaDeviceModel::News {
    enum class Kind {
        // commands
        Open, // lengthKnown
        Play,
        Pause,
        Seek, // ms
        Close,
        Asked, // the device is asked for an answer (position, mode, length)
        Settle, // a command that depends on whether playback has ended is coming
        // the engine's news during Open
        StartFile, // entry
        FileLoaded,
        LoadRefused, // error
        EndFile, // entry, error (0: ended without an error of its own)
        VideoTrack, // flag: the file has a video track
        LoadLength, // value: length in ms, none when unknown
        StartedLength, // value: a disc track's length once started
        VideoReconfig,
        FrameDrawn, // a new frame was drawn (by the adapter)
        HeldFrameShown, // the adapter drew the engine's current picture on the display
        OpenTimeUp, // Open has waited as long as it may
        // the engine's news at any time
        Restart, // playback (re)started: after the load or after a seek
        Changed, // watched, generation, value (none: unavailable)
        EndCheck, // generation, flag: end reached, flag2: paused
        // the cue of the coming file
        Coming, // flag: a coming file is named (each one is a new file)
        CueAdded, // generation: the cue's serial, entry
        ReloadAdded, // entry: our file loaded again
        TakeOver, // lengthKnown: Open of the coming file, cued and started
        Hold, // the event loop turned after a take over: Play did not follow
        NewEngine, // the device started an engine afresh (its entries count from 1 again)
        FirstSoundDue, // the time the adapter was asked to wait for the cued entry's first sound is up
    };
    Kind kind = Kind::Asked;
    LengthKnown lengthKnown = LengthKnown::OnLoad;
    std::int64_t entry = 0;
    int error = 0;
    int ms = 0;
    std::optional<int> value;
    Watched watched = Watched::TimePos;
    int generation = 0;
    bool flag = false;
    bool flag2 = false;
};
