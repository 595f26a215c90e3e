/*
 * Puts one object with two adaptors on the bus and keeps its listeners told of changes. Once
 * connectToBus has succeeded, compare runs whenever the event loop is about to block. A Glance
 * that equals the last one ends the work there, unless the description changed; otherwise a full
 * Shown is read through the player adaptor, sendChanges sends the differences and checkForJump
 * measures the position against the clock. The first Glance and Shown are taken before compare is
 * connected, so that it has something to compare with.
 */
#include "desktop/MprisService.h"

#include "desktop/MprisObject.h"
#include "desktop/MprisPlayerAdaptor.h"
#include "desktop/MprisRootAdaptor.h"
#include "desktop/TrackDescription.h"
#include "forms/OrvinPlayer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <cstdlib>

namespace {
// A jump of the position by more than this is a seek, not playing on.
constexpr qint64 SeekThresholdMs = 1500;
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
} // namespace

const QString MprisService::ServiceName = QStringLiteral("org.mpris.MediaPlayer2.orvin_player");
const QString MprisService::ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");

MprisService::MprisService(TForm1& form)
    : MprisService(form, std::make_unique<TrackDescription>(*form.MediaPlayer1))
{
}

MprisService::MprisService(TForm1& form, std::unique_ptr<TrackDescription> own)
    : MprisService(form, *own)
{
    // Only the pointer moves, not the object, so the reference bound by the delegated constructor
    // stays valid.
    ownDescription = std::move(own);
}

// The adaptors are children of published, which is how QtDBus finds them when that object is
// registered.
MprisService::MprisService(TForm1& form, TrackDescription& description)
    : form(form), description(description), published(new MprisObject(this)),
      root(new MprisRootAdaptor(published, form)), player(new MprisPlayerAdaptor(published, form, description))
{
    // Only a flag is set, so several changes before the next comparison are answered by one
    // signal.
    connect(&description, &TrackDescription::changed, this, [this] { descriptionMoved = true; });
    connect(player, &MprisPlayerAdaptor::Seeked, this, [this] {
        // A seek asked over the bus is announced by the adaptor itself.
        lastPositionMs = this->form.TrackLoaded() ? this->form.MediaPlayer1->CurrentPosition() : 0;
        // Position and clock are reset together, so the next checkForJump measures from the place
        // sought and does not announce the same seek again.
        clock.restart();
    });
}

MprisService::~MprisService()
{
    // The name is set only after both registrations have succeeded, so an empty one means there is
    // nothing to take back.
    if (!registeredName.isEmpty()) {
        bus.unregisterService(registeredName);
        bus.unregisterObject(ObjectPath);
    }
}

bool MprisService::connectToBus(const QDBusConnection& connection)
{
    if (!connection.isConnected())
        return false;
    bus = connection;
    // The object is registered before the name, so that a client that sees the name appear finds
    // the object there.
    if (!bus.registerObject(ObjectPath, published))
        return false;
    // A second player running takes a name of its own (an ".instance<pid>"
    // suffix, which media controls list as the same kind of player).
    const QString names[] = {
        ServiceName, ServiceName + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid())};
    // The first name that can be had is kept: with process id 4321 the second one ends in
    // .instance4321.
    for (const QString& name : names) {
        if (bus.registerService(name)) {
            registeredName = name;
            break;
        }
    }
    if (registeredName.isEmpty()) {
        // Takes the object back, so that a failed attempt leaves nothing registered.
        bus.unregisterObject(ObjectPath);
        return false;
    }
    lastGlance = glance();
    lastShown = shown();
    clock.start();
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, &MprisService::compare);
    return true;
}

MprisService::Glance MprisService::glance() const
{
    Glance g;
    g.isPlaying = form.IsPlaying;
    g.status = form.Label13->caption();
    g.fileName = form.MediaPlayer1->FileName;
    g.elapsed = form.Label8->caption();
    g.total = form.Label7->caption();
    g.currentRow = form.CurrentRow;
    g.rowCount = form.StringGrid1->rowCount();
    g.currentCell = form.StringGrid2->cell(form.CurrentRow);
    // Shows a changed text in the following row even when the current row and the row count stay
    // the same.
    g.nextCell = form.StringGrid1->cell(form.CurrentRow + 1);
    g.volume = form.MediaPlayer1->volume();
    g.muted = form.MediaPlayer1->muted();
    g.modes = form.Modes;
    return g;
}

MprisService::Shown MprisService::shown() const
{
    Shown s;
    s.playbackStatus = player->playbackStatus();
    s.metadata = player->metadata();
    s.canGoNext = player->canGoNext();
    s.canGoPrevious = player->canGoPrevious();
    s.volume = player->volume();
    s.loopStatus = player->loopStatus();
    s.shuffle = player->shuffle();
    s.canPlay = player->canPlay();
    s.canSeek = player->canSeek();
    return s;
}

// The device is asked only when the window's own texts or state moved (a
// tick, a click, a load): the watch adds no queries while nothing happens.
void MprisService::compare()
{
    const Glance now = glance();
    if (now == lastGlance && !descriptionMoved)
        return;
    lastGlance = now;
    descriptionMoved = false;
    const Shown shownNow = shown();
    if (!(shownNow == lastShown))
        sendChanges(shownNow);
    // The position is not part of Shown, so this runs even when there was nothing to send.
    checkForJump();
}

void MprisService::checkForJump()
{
    if (!form.TrackLoaded()) {
        // With no last track, the first look at the next one cannot be taken for a jump.
        lastTrack.clear();
        return;
    }
    const qint64 position = form.MediaPlayer1->CurrentPosition();
    const qint64 elapsed = clock.restart();
    const QString track = player->trackId().path();
    // While playing, the position should have moved on by the time elapsed. From 10,000 ms and 500
    // ms later 10,500 is expected: 10,600 is playing on, 42,000 is a seek. While not playing,
    // 10,000 is still expected.
    const qint64 expected = lastPositionMs + (lastPlaying ? elapsed : 0);
    // The track must be the same one, or a new track starting from 0 would count as a seek.
    if (track == lastTrack && std::llabs(position - expected) > SeekThresholdMs)
        emit player->Seeked(position * 1000);
    lastTrack = track;
    lastPositionMs = position;
    // Kept for the next look, which needs to know whether the time until then was spent playing.
    lastPlaying = form.MediaPlayer1->mode() == MediaDevice::Mode::Playing;
}

void MprisService::sendChanges(const Shown& now)
{
    QVariantMap changed;
    if (now.playbackStatus != lastShown.playbackStatus)
        changed.insert(QStringLiteral("PlaybackStatus"), now.playbackStatus);
    if (now.metadata != lastShown.metadata)
        changed.insert(QStringLiteral("Metadata"), now.metadata);
    if (now.canGoNext != lastShown.canGoNext)
        changed.insert(QStringLiteral("CanGoNext"), now.canGoNext);
    if (now.canGoPrevious != lastShown.canGoPrevious)
        changed.insert(QStringLiteral("CanGoPrevious"), now.canGoPrevious);
    if (now.volume != lastShown.volume)
        changed.insert(QStringLiteral("Volume"), now.volume);
    if (now.loopStatus != lastShown.loopStatus)
        changed.insert(QStringLiteral("LoopStatus"), now.loopStatus);
    if (now.shuffle != lastShown.shuffle)
        changed.insert(QStringLiteral("Shuffle"), now.shuffle);
    // One field serves both properties, since canPlay and canPause give the same answer.
    if (now.canPlay != lastShown.canPlay) {
        changed.insert(QStringLiteral("CanPlay"), now.canPlay);
        changed.insert(QStringLiteral("CanPause"), now.canPlay);
    }
    if (now.canSeek != lastShown.canSeek)
        changed.insert(QStringLiteral("CanSeek"), now.canSeek);
    // Replaced only after the comparisons above, which need the old values.
    lastShown = now;
    QDBusMessage signal = QDBusMessage::createSignal(ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The last argument lists properties that changed without their value being sent; it is empty
    // because each change here carries its value.
    signal << PlayerInterface << changed << QStringList();
    bus.send(signal);
}
