#include "media/MediaDeviceModel.h"

#include <algorithm>
#include <utility>

MediaDeviceModel::MediaDeviceModel() = default;

namespace {

using Kind = MediaDeviceModel::News::Kind;

// The commands that act on our own file where the engine plays another entry
// (a cued one, or one taken over and held): the engine comes back first.
bool actsOnOurFile(Kind kind)
{
    return kind == Kind::Play || kind == Kind::Pause || kind == Kind::Seek;
}

} // namespace

void MediaDeviceModel::take(const News& news)
{
    if (heldRunning_ && (news.kind == Kind::Pause || news.kind == Kind::Seek || news.kind == Kind::Hold))
        hold();
    if (cue_ == Cue::Started && news.kind == Kind::Pause && mode_ == Mode::Playing)
        pauseInCuedMoment();
    else if ((cue_ == Cue::Started || cue_ == Cue::Heard) && actsOnOurFile(news.kind))
        leaveCuedEntry();
    switch (news.kind) {
    case Kind::Open:
        open(news.lengthKnown);
        break;
    case Kind::Close:
        forget();
        break;
    case Kind::Play:
        play();
        break;
    case Kind::Pause:
        pause();
        break;
    case Kind::Seek:
        seek(news.ms);
        break;
    case Kind::Asked:
        asked();
        break;
    case Kind::Settle:
        settle();
        break;
    case Kind::Restart:
        restart();
        break;
    case Kind::Changed:
        changed(news.watched, news.generation, news.value);
        break;
    case Kind::EndCheck:
        endChecked(news.generation, news.flag, news.flag2);
        break;
    case Kind::FrameDrawn:
    case Kind::HeldFrameShown:
        frameNews(news);
        break;
    case Kind::OpenTimeUp:
        timeUp_ = waitsForOpen();
        break;
    case Kind::Coming:
        coming(news.flag);
        break;
    case Kind::CueAdded:
        cueAdded(news.generation, news.entry);
        break;
    case Kind::ReloadAdded:
        reloadEntry_ = news.entry;
        reloadStarted_ = lastStartedEntry_ == news.entry;
        break;
    case Kind::TakeOver:
        takeOver(news.lengthKnown);
        break;
    case Kind::Hold:
        break;
    case Kind::NewEngine:
        newestEntry_.reset();
        break;
    case Kind::FirstSoundDue:
        cuedEntryHeard();
        break;
    default:
        entryNews(news);
        loadNews(news);
        break;
    }
    if (news.kind == Kind::StartFile || news.kind == Kind::CueAdded || news.kind == Kind::ReloadAdded)
        newestEntry_ = std::max(newestEntry_.value_or(news.entry), news.entry);
    advanceOpen();
    // A re-load carries the place in its own load.
    if (reloading_)
        requests_ &= ~SeekEngine;
    reviewCue();
}

MediaDeviceModel::Mode MediaDeviceModel::mode() const
{
    return mode_;
}

unsigned MediaDeviceModel::takeRequests()
{
    return std::exchange(requests_, 0u);
}

void MediaDeviceModel::renew(Watched watched)
{
    ++generations_[int(watched)];
    requests_ |= ObserveAfresh;
    // End checks sent before are answered under the pause's old generation.
    if (watched == Watched::Paused)
        endCheckOutstanding_ = false;
}

// Everything of the file before goes; the load itself is the adapter's.
void MediaDeviceModel::open(LengthKnown lengthKnown)
{
    forget();
    openStep_ = OpenStep::Loading;
    lengthKnown_ = lengthKnown;
}

void MediaDeviceModel::forget()
{
    int generations[watchedCount];
    std::copy(std::begin(generations_), std::end(generations_), generations);
    const int cueSerial = cueSerial_;
    const std::optional<std::int64_t> newestEntry = newestEntry_;
    *this = MediaDeviceModel();
    newestEntry_ = newestEntry;
    // Reports of the file before stay stale for good, and so do answers to its cues.
    for (int watched = 0; watched < watchedCount; ++watched)
        generations_[watched] = generations[watched] + 1;
    cueSerial_ = cueSerial + 1;
}

void MediaDeviceModel::play()
{
    heldRunning_ = false; // the entry taken over plays on
    if (!isOpen() || atEnd())
        return; // play at the end does not rewind
    mode_ = Mode::Playing;
    standsAtEnd_ = false;
    requests_ |= UnpauseEngine;
    renew(Watched::Paused);
}

// The paused file holds the position it had: the engine's own may still move
// a little while its sound output comes to a stop.
void MediaDeviceModel::pause()
{
    if (mode_ != Mode::Playing)
        return;
    const int position = this->position();
    withdrawCue();
    mode_ = Mode::Paused;
    standingMs_ = position;
    requests_ |= PauseEngine;
    renew(Watched::Paused);
}

// A place outside the file is refused, silently, leaving the file where it
// was and as it was. (A file of unknown length (0) refuses nothing ahead.)
void MediaDeviceModel::seek(int targetMs)
{
    if (!isOpen() || targetMs < 0 || (lengthMs_ > 0 && targetMs > lengthMs_))
        return;
    withdrawCue();
    if (reloading_)
        requests_ |= ReloadEngine; // again, at the new place
    mode_ = Mode::Stopped;
    standsAtEnd_ = lengthMs_ > 0 && targetMs >= lengthMs_;
    standingMs_ = targetMs;
    seekPendingMs_ = targetMs;
    floorMs_.reset();
    // The engine announces the seek's end, whether or not the load's came first.
    loadRestartPending_ = false;
    timePosMs_.reset();
    requests_ |= PauseEngine | SeekEngine;
    renew(Watched::TimePos);
    renew(Watched::Paused);
}

// The engine announced playback (re)started. The first time after a load that
// is the load's; otherwise a seek's end. When a second seek follows the first
// closely, the announcement may still be the first one's, with the engine yet
// to take up the second: the floor keeps the position from reading anything
// before the last target meanwhile. Playback resumed from a seek target does
// not read before it either: the engine's position can lag behind the target
// by its sound buffer (about 0.2 s for mp3) before it moves on.
void MediaDeviceModel::restart()
{
    if (reloading_ || (cuedEntry_ && lastStartedEntry_ == cuedEntry_ && !waitsForOpen())) {
        cuedRestarted_ = cuedRestarted_ || !reloading_;
        return; // another entry's, not our file's
    }
    if (openStep_ != OpenStep::Idle && fileLoaded_)
        ready_ = true;
    pictureEndAsked_ = false;
    if (loadRestartPending_) {
        loadRestartPending_ = false;
    } else if (seekPendingMs_) {
        floorMs_ = seekPendingMs_;
        timePosMs_.reset();
        seekPendingMs_.reset();
        // The engine carries a seek out in its own time: reports read before
        // it announced the seek's end may still give the place before.
        renew(Watched::TimePos);
    }
}

void MediaDeviceModel::changed(Watched watched, int generation, std::optional<int> value)
{
    if (generation != generations_[int(watched)])
        return; // read before the last command that changed it
    if (cue_ == Cue::Started || cue_ == Cue::Heard) {
        // The engine's values are the cued entry's now.
        if (watched == Watched::TimePos)
            cuedClock(value);
        return;
    }
    switch (watched) {
    case Watched::TimePos:
        timePosMs_ = std::max(0, value.value_or(0));
        break;
    case Watched::Duration:
        // During Open the length comes from the load's own answer; while our
        // file is loaded again it stays the length it had.
        if (!waitsForOpen() && !reloading_)
            lengthMs_ = value.value_or(0);
        break;
    case Watched::Paused:
        // Only a trigger: a report of the pause can be older than the last
        // command, whatever its generation (seen right after Play).
        if (value.value_or(0) != 0)
            checkEnd();
        break;
    }
}

void MediaDeviceModel::endChecked(int generation, bool endReached, bool paused)
{
    if (generation != generations_[int(Watched::Paused)])
        return;
    endCheckOutstanding_ = false;
    if (openStep_ == OpenStep::Picturing && endReached)
        endBeforePicture_ = true;
    // Playback that ran to the end has stopped there.
    if (mode_ == Mode::Playing && !seekPendingMs_ && endReached && paused) {
        mode_ = Mode::Stopped;
        standsAtEnd_ = true;
        requests_ |= AnnounceEnd;
    }
}

// The engine raises its end flag as soon as it has decoded the last of the
// file, up to a few hundred ms before that is heard (and at once after a
// paused seek that lands that close to the end); it pauses itself only when
// the last of it has been played. It does not report every change of its end
// flag, and a report of its pause can be overtaken by another change: so
// while the device plays, each question, and each report of a pause, asks
// the engine for both afresh (behind every request already sent).
void MediaDeviceModel::asked()
{
    checkEnd();
}

// Play and Pause act on a file that may just have played to its end, which
// the engine may not have told yet: they wait for the answer to a check sent
// now (answers to checks sent before may tell of the time before the end).
void MediaDeviceModel::settle()
{
    if (mode_ != Mode::Playing || seekPendingMs_)
        return;
    renew(Watched::Paused);
    checkEnd();
}

void MediaDeviceModel::checkEnd()
{
    if (mode_ == Mode::Playing && !seekPendingMs_ && !endCheckOutstanding_) {
        endCheckOutstanding_ = true;
        requests_ |= CheckEnd;
    }
}

int MediaDeviceModel::position()
{
    if (!isOpen())
        return 0;
    if (atEnd())
        return lengthMs_;
    int position = 0;
    if (seekPendingMs_)
        position = *seekPendingMs_;
    else if (mode_ != Mode::Playing)
        position = standingMs_;
    else if (cue_ == Cue::Started && lengthMs_ > 0)
        position = cuedTimePosition(); // decoded to its end: its last sound plays from the output's buffer
    else
        position = clockPosition();
    // Media of unknown length (0) must not look finished before the end.
    return lengthMs_ > 0 ? position : std::max(position, 1);
}

bool MediaDeviceModel::clockReadable() const
{
    return mode_ == Mode::Playing && !seekPendingMs_ && !reloading_ && !waitsForOpen()
           && (cue_ == Cue::None || cue_ == Cue::Sent);
}

int MediaDeviceModel::clockPosition()
{
    int position = timePosMs_.value_or(floorMs_.value_or(0));
    // The floor goes once a report since the restart has passed it: right at
    // the restart the engine's clock reads the target itself, then may drop
    // behind it by its sound buffer before it moves on (seen with the clock
    // read at once).
    if (floorMs_ && timePosMs_ && *timePosMs_ > *floorMs_)
        floorMs_.reset();
    else if (floorMs_)
        position = *floorMs_;
    return lengthMs_ > 0 ? std::min(position, lengthMs_ - 1) : position;
}

// ---- Open

void MediaDeviceModel::loadNews(const News& news)
{
    using Kind = News::Kind;
    if (!waitsForOpen())
        return; // news of a load no longer waited for
    switch (news.kind) {
    case Kind::StartFile:
        if (!entry_ && (!newestEntry_ || news.entry > *newestEntry_))
            entry_ = news.entry;
        break;
    case Kind::FileLoaded:
        if (entry_ && !fileLoaded_) {
            fileLoaded_ = true;
            loadRestartPending_ = true;
            requests_ |= AskLoadAnswers;
            renew(Watched::TimePos);
            renew(Watched::Duration);
            renew(Watched::Paused);
        }
        break;
    case Kind::VideoTrack:
        videoTrack_ = news.flag;
        videoAnswered_ = fileLoaded_;
        break;
    case Kind::LoadLength:
        lengthMs_ = news.value.value_or(0);
        lengthAnswered_ = fileLoaded_;
        break;
    case Kind::StartedLength:
        lengthMs_ = news.value.value_or(0);
        startedLengthRead_ = true;
        break;
    case Kind::VideoReconfig:
        // The picture is set up for the new file: frames drawn before it
        // belong to the file before.
        newPicture_ = fileLoaded_;
        break;
    case Kind::LoadRefused:
        openStep_ = OpenStep::Failed;
        failureCode_ = news.error;
        break;
    case Kind::EndFile:
        if (entry_ && news.entry == *entry_) {
            openStep_ = OpenStep::Failed;
            failureCode_ = news.error;
        }
        break;
    default:
        break;
    }
}

bool MediaDeviceModel::waitsForOpen() const
{
    return openStep_ != OpenStep::Idle && openStep_ != OpenStep::Done && openStep_ != OpenStep::Failed;
}

bool MediaDeviceModel::framesReachDisplay() const
{
    if (!waitsForOpen())
        return isOpen() && videoTrack_;
    return videoTrack_ && newPicture_;
}

// The engine may announce the new picture's set-up after its first frame,
// which then went to nobody; a paused file draws no other. Once the engine
// says the file is ready, the picture it holds is the new file's: that frame
// is drawn again.
void MediaDeviceModel::frameNews(const News& news)
{
    using Kind = News::Kind;
    if (news.kind == Kind::FrameDrawn) {
        frameSinceLoad_ = frameSinceLoad_ || fileLoaded_;
        if (framesReachDisplay())
            pictureShown_ = true;
    } else {
        pictureShown_ = true;
    }
}

// Moves Open on through its steps as far as the news so far allows.
void MediaDeviceModel::advanceOpen()
{
    if (!waitsForOpen())
        return;
    const bool answered = fileLoaded_ && videoAnswered_ && lengthAnswered_;
    const bool discTrack = lengthKnown_ == LengthKnown::OnStart;
    if (!answered) {
        openStep_ = OpenStep::Loading;
        return;
    }
    if (timeUp_) {
        standStoppedAtStart();
        return;
    }
    if ((videoTrack_ || discTrack) && !ready_) {
        openStep_ = OpenStep::Starting;
        return;
    }
    if (discTrack && !startedLengthRead_) {
        if (openStep_ != OpenStep::Measuring)
            requests_ |= ReadStartedLength;
        openStep_ = OpenStep::Measuring;
        return;
    }
    if (videoTrack_ && !pictureShown_ && frameSinceLoad_) {
        requests_ |= ShowHeldFrame;
        frameSinceLoad_ = false; // asked once
    }
    if (videoTrack_ && !pictureShown_ && !endBeforePicture_) {
        // Whether the engine is at the file's end without a picture: asked
        // once ready and after each restart of the engine since.
        if (!std::exchange(pictureEndAsked_, true))
            requests_ |= CheckEnd;
        openStep_ = OpenStep::Picturing;
        return;
    }
    standStoppedAtStart();
}

void MediaDeviceModel::standStoppedAtStart()
{
    openStep_ = OpenStep::Done;
    mode_ = Mode::Stopped;
    standsAtEnd_ = false;
    standingMs_ = 0;
    timePosMs_ = 0;
}

// ---- The cue of the coming file

void MediaDeviceModel::coming(bool named)
{
    comingNamed_ = named;
    ++cueSerial_;
    if (cue_ == Cue::Sent) {
        withdrawCue();
    } else if (cue_ == Cue::Started) {
        // Not to be heard: the output still plays our file's last sound, and
        // once that is heard our file stands at its end, as if nothing
        // followed (cuedEntryHeard).
        leaveWhenHeard_ = true;
    }
    // Heard: the advance decides what plays on.
}

void MediaDeviceModel::cueAdded(int serial, std::int64_t entry)
{
    if (serial == cueSerial_ && cue_ == Cue::Sent)
        cuedEntry_ = entry;
}

void MediaDeviceModel::reviewCue()
{
    if (cue_ == Cue::None && comingNamed_ && mode_ == Mode::Playing && !seekPendingMs_ && !reloading_
        && !heldRunning_ && !waitsForOpen()) {
        cue_ = Cue::Sent;
        cuedEntry_.reset();
        requests_ |= CueEngine;
    }
}

void MediaDeviceModel::withdrawCue()
{
    if (cue_ != Cue::Sent)
        return;
    cue_ = Cue::None;
    ++cueSerial_; // a late answer to the cue is no longer ours
    cuedEntry_.reset();
    requests_ |= UncueEngine;
}

// What the engine tells of its entries once our file is open.
void MediaDeviceModel::entryNews(const News& news)
{
    if (waitsForOpen() || !isOpen())
        return;
    switch (news.kind) {
    case Kind::StartFile:
        lastStartedEntry_ = news.entry;
        if (reloading_ && reloadEntry_ == news.entry)
            reloadStarted_ = true;
        break;
    case Kind::FileLoaded:
        if (reloading_ && reloadStarted_ && lastStartedEntry_ == reloadEntry_) {
            reloading_ = false;
            entry_ = reloadEntry_;
            renew(Watched::TimePos);
            renew(Watched::Duration);
            renew(Watched::Paused);
        } else if (cuedEntry_ && lastStartedEntry_ == cuedEntry_) {
            cuedLoaded_ = true;
        }
        break;
    case Kind::EndFile:
        if (reloading_ && reloadEntry_ == news.entry && news.error != 0)
            reloading_ = false; // our file cannot be read again: it stands as it stood
        else if (!reloading_ && entry_ && news.entry == *entry_ && (news.error == 0 || cue_ != Cue::None))
            ourEntryEnded();
        else if (cue_ == Cue::Started && cuedEntry_ == news.entry)
            cuedEntryFailed();
        break;
    default:
        break;
    }
}

// The engine left our entry: for the cued one, or (the cue withdrawn too
// late) for one that must not be heard.
void MediaDeviceModel::ourEntryEnded()
{
    if (cue_ == Cue::Sent && cuedEntry_) {
        cue_ = Cue::Started;
        cuedClockMs_.reset();
        renew(Watched::TimePos); // the cued entry's clock from now on
        return;
    }
    if (cue_ == Cue::Started || cue_ == Cue::Heard)
        return;
    if (mode_ == Mode::Playing && !seekPendingMs_) {
        mode_ = Mode::Stopped;
        standsAtEnd_ = true;
        requests_ |= AnnounceEnd;
    }
    reload();
}

// The cued entry ended before it was heard (it could not be read): our file
// stands at its end, as if nothing had followed it.
void MediaDeviceModel::cuedEntryFailed()
{
    mode_ = Mode::Stopped;
    standsAtEnd_ = true;
    requests_ |= AnnounceEnd;
    reload();
}

// The cued entry's first sound is heard once its clock runs. It stands below
// 0 while the sound output still plays our file's last sound, by as long as
// that takes; the engine tells it only as often as it fills the output (every
// 100 ms for some files), so the moment it will pass 0 is timed as well.
void MediaDeviceModel::cuedClock(std::optional<int> value)
{
    if (cue_ != Cue::Started || !value || *value == 0)
        return;
    if (*value < 0) {
        // The same reading again (the engine tells the clock only as it fills
        // the output, and not at all while it stands) does not put the
        // first sound off: it stays timed from the reading's first word.
        if (cuedClockMs_ == *value)
            return;
        cuedClockMs_ = *value;
        firstSoundDueMs_ = -*value;
        requests_ |= TimeFirstSound;
        return;
    }
    cuedEntryHeard();
}

// Where our file is heard while the output plays its last sound: as far
// before its end as the cued entry's clock stands below 0; until that clock
// is told, where our own clock was last read.
int MediaDeviceModel::cuedTimePosition() const
{
    const int position = cuedClockMs_ ? lengthMs_ + *cuedClockMs_ : timePosMs_.value_or(lengthMs_ - 1);
    return std::clamp(position, 0, lengthMs_ - 1);
}

// Pause while the output still plays our file's last sound: paused where it
// is heard, our file loaded again there (Play goes on from it).
void MediaDeviceModel::pauseInCuedMoment()
{
    const int position = cuedTimePosition();
    mode_ = Mode::Paused;
    standsAtEnd_ = false;
    standingMs_ = position;
    reload();
}

void MediaDeviceModel::cuedEntryHeard()
{
    if (cue_ != Cue::Started)
        return;
    if (leaveWhenHeard_) {
        cuedEntryFailed(); // the engine falls silent the moment our file's last sound is out
        return;
    }
    cue_ = Cue::Heard;
    mode_ = Mode::Stopped;
    standsAtEnd_ = true;
    requests_ |= AnnounceEnd;
    requests_ |= ObserveAfresh; // the clock no longer reported
}

// A command for our file while the engine plays the cued entry: our file
// stands at its end, and the engine loads it again.
void MediaDeviceModel::leaveCuedEntry()
{
    mode_ = Mode::Stopped;
    standsAtEnd_ = true;
    reload();
}

void MediaDeviceModel::reload()
{
    cue_ = Cue::None;
    ++cueSerial_;
    cuedEntry_.reset();
    cuedLoaded_ = false;
    cuedRestarted_ = false;
    leaveWhenHeard_ = false;
    cuedClockMs_.reset();
    reloading_ = true;
    reloadEntry_.reset();
    reloadStarted_ = false;
    if (!seekPendingMs_)
        seekPendingMs_ = standsAtEnd_ ? lengthMs_ : standingMs_;
    floorMs_.reset();
    timePosMs_.reset();
    loadRestartPending_ = false;
    requests_ |= PauseEngine | ReloadEngine;
    renew(Watched::TimePos);
    renew(Watched::Duration);
    renew(Watched::Paused);
}

// Open of the file the engine plays already as its cued entry: that entry
// becomes ours, as if just loaded; the engine plays on (held, unless Play
// follows before the event loop turns).
void MediaDeviceModel::takeOver(LengthKnown lengthKnown)
{
    const std::optional<std::int64_t> entry = cuedEntry_;
    const bool loaded = cuedLoaded_;
    const bool restarted = cuedRestarted_;
    open(lengthKnown);
    entry_ = entry;
    lastStartedEntry_ = entry;
    heldRunning_ = true;
    if (!loaded)
        return; // its load's news are still to come
    fileLoaded_ = true;
    loadRestartPending_ = !restarted;
    ready_ = restarted;
    requests_ |= AskLoadAnswers;
    renew(Watched::TimePos);
    renew(Watched::Duration);
    renew(Watched::Paused);
}

// The entry taken over stands stopped at its start after all.
void MediaDeviceModel::hold()
{
    heldRunning_ = false;
    seek(0);
}
