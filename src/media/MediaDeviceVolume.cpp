// The media device's volume: the engine's `ao-volume` and `ao-mute`, the
// volume and mute of the device's own stream on the sound server. They are
// read when the sound server says the stream changed (or, without such word,
// over and over while the engine's output is open), so that a change made in
// the mixer is told like one made here.
#include "media/MediaDevice.h"

#include "media/MediaDeviceEngine.h"
#include "media/MediaDeviceVolume.h"

#include <mpv/client.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The server keeps whole units of 1/65536 of its normal level: a value read
// back differs from the one set by less than this.
constexpr double SameVolumePercent = 0.01;

} // namespace

// Once per engine: its output is watched (the engine tells when it opens
// and closes), the stream's values read while it is open.
void MediaDevice::watchVolume()
{
    sound->outputOpen = false;
    sound->volumeSetsInFlight = 0;
    sound->muteSetsInFlight = 0;
    sound->reads.stop();
    mpv_observe_property(engine->mpv->handle(), MediaEngineNews::OutputWatch, "current-ao", MPV_FORMAT_STRING);
}

void MediaDevice::readStreamVolume()
{
    if (!engine->mpv || !sound->outputOpen) {
        sound->reads.stop();
        return;
    }
    mpv_get_property_async(engine->mpv->handle(), MediaEngineNews::VolumeRead, "ao-volume", MPV_FORMAT_DOUBLE);
    mpv_get_property_async(engine->mpv->handle(), MediaEngineNews::MuteRead, "ao-mute", MPV_FORMAT_FLAG);
}

bool MediaDevice::volumeToldByServer() const
{
    return sound->outputOnPulse && sound->serverWatch && sound->serverWatch->connected();
}

// The output opened or closed, or the server changed one of our streams (or
// the watch came or went): read its values now, and read them over and over
// only while the output is open and nobody tells.
void MediaDevice::followStreamVolume()
{
    if (volumeToldByServer() || !sound->outputOpen)
        sound->reads.stop();
    else if (!sound->reads.isActive())
        sound->reads.start();
    readStreamVolume();
}

void MediaDevice::setVolume(double percent)
{
    if (!std::isfinite(percent))
        return;
    percent = std::max(0.0, percent);
    const bool changed = !sound->percent || std::abs(*sound->percent - percent) >= SameVolumePercent;
    sound->percent = percent;
    sound->pendingPercent = percent;
    sendPendingVolume();
    if (changed)
        emit volumeChanged();
}

void MediaDevice::setMuted(bool muted)
{
    const bool changed = sound->muted != muted;
    sound->muted = muted;
    sound->pendingMute = muted;
    sendPendingVolume();
    if (changed)
        emit volumeChanged();
}

std::optional<double> MediaDevice::volume() const
{
    return sound->percent;
}

bool MediaDevice::muted() const
{
    return sound->muted.value_or(false);
}

// Only while the stream exists: a set without it fails, and is sent again
// once the output opens.
void MediaDevice::sendPendingVolume()
{
    if (!engine->mpv || !sound->outputOpen)
        return;
    mpv_handle* mpv = engine->mpv->handle();
    if (sound->pendingPercent) {
        sound->sentPercent = *sound->pendingPercent;
        ++sound->volumeSetsInFlight;
        mpv_set_property_async(mpv, MediaEngineNews::VolumeSet, "ao-volume", MPV_FORMAT_DOUBLE, &sound->sentPercent);
    }
    if (sound->pendingMute) {
        sound->sentMute = *sound->pendingMute;
        int flag = sound->sentMute ? 1 : 0;
        ++sound->muteSetsInFlight;
        mpv_set_property_async(mpv, MediaEngineNews::MuteSet, "ao-mute", MPV_FORMAT_FLAG, &flag);
    }
}

bool MediaDevice::readVolume(const mpv_event& event)
{
    const std::uint64_t mark = event.reply_userdata;
    const auto* property = static_cast<const mpv_event_property*>(event.data);
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE:
        if (mark != MediaEngineNews::OutputWatch)
            return false;
        // The output opened (the name of its driver) or closed (none).
        sound->outputOpen = property && property->format == MPV_FORMAT_STRING && property->data
                            && std::strlen(*static_cast<char* const*>(property->data)) > 0;
        sound->outputOnPulse = sound->outputOpen && std::strcmp(*static_cast<char* const*>(property->data), "pulse") == 0;
        if (sound->outputOnPulse && !sound->serverWatch) {
            sound->serverWatch = std::make_unique<SoundServerWatch>([this] {
                QMetaObject::invokeMethod(this, &MediaDevice::followStreamVolume, Qt::QueuedConnection);
            });
        }
        if (sound->outputOpen) {
            // A new stream of this run (the next file, a video) starts with
            // the volume the run has, not one the server kept for its kind.
            if (!sound->pendingPercent && sound->percent)
                sound->pendingPercent = sound->percent;
            if (!sound->pendingMute && sound->muted)
                sound->pendingMute = sound->muted;
            sendPendingVolume();
        }
        followStreamVolume();
        return true;
    case MPV_EVENT_SET_PROPERTY_REPLY: {
        if (mark != MediaEngineNews::VolumeSet && mark != MediaEngineNews::MuteSet)
            return false;
        const bool ofVolume = mark == MediaEngineNews::VolumeSet;
        int& inFlight = ofVolume ? sound->volumeSetsInFlight : sound->muteSetsInFlight;
        inFlight = std::max(0, inFlight - 1);
        // Failed: the stream went away meanwhile; sent again when it is back.
        if (event.error >= 0 && ofVolume && sound->pendingPercent == sound->sentPercent)
            sound->pendingPercent.reset();
        else if (event.error >= 0 && !ofVolume && sound->pendingMute == sound->sentMute)
            sound->pendingMute.reset();
        return true;
    }
    case MPV_EVENT_GET_PROPERTY_REPLY:
        break;
    default:
        return false;
    }
    if (mark != MediaEngineNews::VolumeRead && mark != MediaEngineNews::MuteRead)
        return false;
    if (event.error < 0 || !property || !property->data)
        return true; // no stream at the moment
    bool changed = false;
    // A value read before a set still on its way is not told.
    if (mark == MediaEngineNews::VolumeRead && property->format == MPV_FORMAT_DOUBLE && sound->volumeSetsInFlight == 0
        && !sound->pendingPercent) {
        const double percent = *static_cast<const double*>(property->data);
        changed = !sound->percent || std::abs(*sound->percent - percent) >= SameVolumePercent;
        sound->percent = percent;
    } else if (mark == MediaEngineNews::MuteRead && property->format == MPV_FORMAT_FLAG
               && sound->muteSetsInFlight == 0 && !sound->pendingMute) {
        const bool muted = *static_cast<const int*>(property->data) != 0;
        changed = sound->muted != muted;
        sound->muted = muted;
    }
    if (changed)
        emit volumeChanged();
    return true;
}
