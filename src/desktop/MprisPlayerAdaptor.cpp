/*
 * Answers the interface's properties by reading the main window and its media device at the moment
 * of the call, and carries out its commands through invokeHandler. The bus counts time in
 * microseconds and the device in milliseconds, so times are converted here at the border. Next,
 * Previous and OpenUri are queued with runSoon, and the row to play is therefore chosen when the
 * queued handler runs, not when the call arrives. Seek and SetPosition check their targets in
 * different ways and then meet in seekTo, which announces the new position.
 */
#include "desktop/MprisPlayerAdaptor.h"

#include "core/DisplayName.h"
#include "desktop/MprisTagFields.h"
#include "desktop/MprisObject.h"
#include "desktop/NextRow.h"
#include "desktop/TrackDescription.h"
#include "forms/OrvinPlayer.h"
#include "toolkit/HandlerInvocation.h"

#include <QDBusError>
#include <QDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {
// Being qlonglong, it makes the products 64 bits wide: 40 minutes are 2,400,000,000 microseconds,
// more than a 32-bit int holds.
constexpr qlonglong MicrosecondsPerMs = 1000;

// After the reply has gone out, through the error box like any handler.
void runSoon(QObject* context, std::function<void()> handler)
{
    // The timer is tied to context, so a handler still waiting when context is destroyed never
    // runs.
    QTimer::singleShot(0, context, [handler = std::move(handler)] { invokeHandler(handler); });
}
} // namespace

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisObject* object, TForm1& form, const TrackDescription& description)
    : QDBusAbstractAdaptor(object), object(object), form(form), description(description)
{
    // The count makes the track ids: opening the same file twice gives track/1 and then track/2.
    connect(form.MediaPlayer1, &MediaDevice::opening, this, [this] { ++tracksOpened; });
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    if (form.IsPlaying)
        return QStringLiteral("Playing");
    // IsPlaying cannot tell a pause from a stop, so the caption is compared with the form's own
    // text for stopped.
    if (!form.TrackLoaded() || form.Label13->caption() == form.Status.stopped)
        return QStringLiteral("Stopped");
    return QStringLiteral("Paused");
}

QDBusObjectPath MprisPlayerAdaptor::trackId() const
{
    if (!form.TrackLoaded())
        return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    return QDBusObjectPath(QStringLiteral("/org/orvin_player/track/%1").arg(tracksOpened));
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    // The id goes in even when no track is loaded. Wrapped as a QDBusObjectPath it travels as an
    // object path; a plain string would have another D-Bus type.
    QVariantMap data{{QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId())}};
    if (!form.TrackLoaded())
        return data;
    const QString& path = form.MediaPlayer1->FileName;
    data.insert(QStringLiteral("xesam:title"), withoutControlCharacters(DisplayNameOf(path)));
    data.insert(QStringLiteral("xesam:url"), QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()));
    data.insert(QStringLiteral("mpris:length"), qlonglong(form.MediaPlayer1->TrackLength()) * MicrosecondsPerMs);
    // Inserting a map replaces the keys both have, so a tagged title takes the place of the file's
    // name set above. This must stay after that line.
    data.insert(mprisTagFields(description.tags()));
    if (!description.artUrl().isEmpty())
        data.insert(QStringLiteral("mpris:artUrl"), description.artUrl());
    return data;
}

qlonglong MprisPlayerAdaptor::position() const
{
    return form.TrackLoaded() ? qlonglong(form.MediaPlayer1->CurrentPosition()) * MicrosecondsPerMs : 0;
}

bool MprisPlayerAdaptor::canGoNext() const
{
    // The same function chooses the row in playNextRow, so the flag and the command follow one
    // rule.
    return rowTheAdvanceWouldPlay(form).has_value();
}

bool MprisPlayerAdaptor::canGoPrevious() const
{
    return rowPreviousWouldPlay(form).has_value();
}

double MprisPlayerAdaptor::volume() const
{
    if (form.MediaPlayer1->muted())
        return 0.0;
    // A device that gives no volume reads as full, 1.0; one at 55 percent reads 0.55.
    return form.MediaPlayer1->volume().value_or(100.0) / 100.0;
}

void MprisPlayerAdaptor::setVolume(double value)
{
    // This has to come before the clamp: comparisons with NaN are false, so std::clamp would hand
    // it on unchanged.
    if (std::isnan(value))
        return;
    value = std::clamp(value, 0.0, 1.0);
    MediaDevice& device = *form.MediaPlayer1;
    if (device.muted() && value == 0.0)
        return; // reads 0 already; unmuting brings the volume before back
    // The volume is set before unmuting, so that the sound comes back at the new level: 0.4 sets
    // 40 percent and then unmutes.
    device.setVolume(value * 100.0);
    if (device.muted())
        device.setMuted(false);
}

namespace {
// The order must match the numeric values of RepeatMode, 0 to 2, because both the getter and the
// setter cast between index and mode.
const QString LoopNames[] = {QStringLiteral("None"), QStringLiteral("Track"), QStringLiteral("Playlist")};
} // namespace

QString MprisPlayerAdaptor::loopStatus() const
{
    return LoopNames[int(form.Modes.repeat)];
}

void MprisPlayerAdaptor::setLoopStatus(const QString& status)
{
    // A status that is none of the three names matches nothing and leaves the mode as it is.
    for (int mode = 0; mode < 3; ++mode)
        if (status == LoopNames[mode])
            invokeHandler([this, mode] { form.SetRepeatMode(RepeatMode(mode)); });
}

bool MprisPlayerAdaptor::shuffle() const
{
    return form.Modes.shuffle;
}

void MprisPlayerAdaptor::setShuffle(bool on)
{
    invokeHandler([this, on] { form.SetShuffle(on); });
}

bool MprisPlayerAdaptor::canPlay() const
{
    return form.TrackLoaded();
}

bool MprisPlayerAdaptor::canPause() const
{
    return form.TrackLoaded();
}

bool MprisPlayerAdaptor::canSeek() const
{
    return form.TrackLoaded();
}

void MprisPlayerAdaptor::PlayPause()
{
    invokeHandler([this] { form.Image2Click(); });
}

void MprisPlayerAdaptor::Play()
{
    // PlayPause is a toggle, so it is called only when not playing; otherwise Play would pause a
    // running track. Pause guards the opposite case.
    if (form.TrackLoaded() && !form.IsPlaying)
        PlayPause();
}

void MprisPlayerAdaptor::Pause()
{
    if (form.TrackLoaded() && form.IsPlaying)
        PlayPause();
}

void MprisPlayerAdaptor::Stop()
{
    invokeHandler([this] { form.Image20Click(); });
}

void MprisPlayerAdaptor::Previous()
{
    runSoon(&form, [this] { playPreviousRow(); });
}

void MprisPlayerAdaptor::Next()
{
    runSoon(&form, [this] { playNextRow(); });
}

// As the end-of-track advance chooses and selects the row, then as a double
// click on it plays it.
void MprisPlayerAdaptor::playNextRow()
{
    if (const std::optional<NextRow> next = rowTheAdvanceWouldPlay(form))
        playRow(next->row, next->movesCurrentRow);
}

void MprisPlayerAdaptor::playPreviousRow()
{
    if (const std::optional<NextRow> previous = rowPreviousWouldPlay(form))
        playRow(previous->row, previous->movesCurrentRow);
}

void MprisPlayerAdaptor::playRow(int row, bool movesCurrentRow)
{
    if (movesCurrentRow) {
        form.StringGrid1->selectRow(row);
        // Needs the old CurrentRow, so it comes before the assignment: going from row 4 to row 5
        // restores the text of row 4.
        form.RestoreRowText(form.CurrentRow);
        form.CurrentRow = row;
    }
    form.StringGrid1DblClick();
}

void MprisPlayerAdaptor::Seek(qlonglong Offset)
{
    if (!form.TrackLoaded())
        return;
    // Past the end stands at the end, where the advance takes over.
    const qint64 target = qint64(form.MediaPlayer1->CurrentPosition()) + Offset / MicrosecondsPerMs;
    // A step back past the start stands at the start: at 10,000 ms, an Offset of -15,000,000 gives
    // -5,000, which becomes 0. Dividing the Offset before adding also keeps an extreme value from
    // overflowing the sum.
    seekTo(std::clamp<qint64>(target, 0, form.MediaPlayer1->TrackLength()));
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position)
{
    // An id from an earlier opening no longer equals trackId(), so a late request does not move
    // the track that replaced it.
    if (!form.TrackLoaded() || TrackId != trackId())
        return;
    const qint64 target = Position / MicrosecondsPerMs;
    // A target out of range is ignored here, not clamped as in Seek. The sign is tested on the
    // microseconds because -999 / 1000 is 0 and would pass as a valid target.
    if (Position < 0 || target > form.MediaPlayer1->TrackLength())
        return;
    seekTo(target);
}

// As a click on the seek bar: seek, then Play while playing.
void MprisPlayerAdaptor::seekTo(qint64 positionMs)
{
    // Both callers have already kept positionMs between 0 and the track's length.
    const bool done = invokeHandler([this, positionMs] {
        form.MediaPlayer1->SeekTo(int(positionMs));
        if (form.IsPlaying)
            form.MediaPlayer1->Play();
    });
    // The position is read back from the device, so the signal tells where it stands and not what
    // was asked.
    if (done)
        emit Seeked(position());
}

void MprisPlayerAdaptor::OpenUri(const QString& Uri)
{
    // Strict mode makes a malformed address invalid where the tolerant mode would try to repair
    // it.
    const QUrl url(Uri, QUrl::StrictMode);
    const QString path = url.isValid() && url.isLocalFile() ? url.toLocalFile() : QString();
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        // The refusal must happen while the call is still being handled, so the address is checked
        // here and not in the queued handler.
        object->refuseCall(QDBusError::InvalidArgs, QStringLiteral("Only file URIs of absolute paths can be opened."));
        return;
    }
    runSoon(&form, [this, path] { form.LoadTrackFromPath(path); });
}
