#include "media/MediaDeviceModel.h"

#include <algorithm>
#include <utility>

MediaDeviceModel::MediaDeviceModel() = default;

void MediaDeviceModel::take(const News& news)
{
    using Kind = News::Kind;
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
    case Kind::PictureGraceOver:
        frameNews(news);
        break;
    case Kind::OpenTimeUp:
        timeUp_ = waitsForOpen();
        break;
    default:
        loadNews(news);
        break;
    }
    advanceOpen();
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
    *this = MediaDeviceModel();
    // Reports of the file before stay stale for good.
    for (int watched = 0; watched < watchedCount; ++watched)
        generations_[watched] = generations[watched] + 1;
}

void MediaDeviceModel::play()
{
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
    if (openStep_ != OpenStep::Idle && fileLoaded_)
        ready_ = true;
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
    switch (watched) {
    case Watched::TimePos:
        timePosMs_ = value.value_or(0);
        break;
    case Watched::Duration:
        // During Open the length comes from the load's own answer.
        if (!waitsForOpen())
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
    else
        position = clockPosition();
    // Media of unknown length (0) must not look finished before the end.
    return lengthMs_ > 0 ? position : std::max(position, 1);
}

int MediaDeviceModel::clockPosition()
{
    int position = timePosMs_.value_or(floorMs_.value_or(0));
    // The floor goes once a report since the restart has reached it.
    if (floorMs_ && timePosMs_ && *timePosMs_ >= *floorMs_)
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
        if (!entry_)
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
    } else if (news.kind == Kind::HeldFrameShown) {
        pictureShown_ = true;
    } else {
        pictureGraceOver_ = true;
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
    if (videoTrack_ && !pictureShown_ && !pictureGraceOver_) {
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
