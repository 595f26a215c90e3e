#include "desktop/SoundStreamIdentity.h"

#include "core/DisplayName.h"
#include "core/MediaKind.h"
#include "media/MediaDevice.h"

#include <cstdlib>

namespace {
// libpulse adds these to every connection and stream of this process.
constexpr const char* PulseVariable = "PULSE_PROP_OVERRIDE";
// libpipewire adds these to every stream of this process.
constexpr const char* PipeWireVariable = "PIPEWIRE_PROPS";

enum class Role { Music, Video };

QByteArray pulseProperties(Role role)
{
    return QByteArray("application.name='Orvin Player' application.icon_name=orvin-player media.role=")
        + (role == Role::Video ? "video" : "music");
}

// (PipeWire calls PulseAudio's "video" role "Movie".)
QByteArray pipeWireProperties(Role role)
{
    return QByteArray("{ application.name = \"Orvin Player\" node.description = \"Orvin Player\" media.role = ")
        + (role == Role::Video ? "Movie" : "Music") + " }";
}

void setRole(Role role)
{
    ::setenv(PulseVariable, pulseProperties(role).constData(), 1);
    ::setenv(PipeWireVariable, pipeWireProperties(role).constData(), 1);
}
} // namespace

const char* const SoundStreamIdentity::ClientName = "orvin-player";

void SoundStreamIdentity::prepareEnvironment()
{
    setRole(Role::Music);
}

SoundStreamIdentity::SoundStreamIdentity(MediaDevice* device) : QObject(device), device(device)
{
    device->setSoundClientName(QString::fromLatin1(ClientName));
    connect(device, &MediaDevice::opening, this, &SoundStreamIdentity::nameFile, Qt::DirectConnection);
}

void SoundStreamIdentity::nameFile(const QString& fileName)
{
    device->setSoundMediaName(DisplayNameOf(fileName));
    // The role follows the kind. Only while the variables exist from
    // prepareEnvironment(): glibc then swaps one entry's pointer and keeps
    // the old text, so an engine thread reading the environment meanwhile
    // sees the old value or the new one.
    // A file of the other role gets a stream of its own.
    if (std::getenv(PulseVariable) && std::getenv(PipeWireVariable)) {
        const bool video = ClassifyKindText(MediaKindText(fileName)).showsVideo;
        if (video != videoRole) {
            videoRole = video;
            setRole(video ? Role::Video : Role::Music);
            device->renewSoundStream();
        }
    }
}
