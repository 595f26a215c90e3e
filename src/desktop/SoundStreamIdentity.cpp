#include "desktop/SoundStreamIdentity.h"

#include "core/DisplayName.h"
#include "core/MediaKind.h"
#include "media/MediaDevice.h"

#include <cstdlib>

namespace {
constexpr const char* PropertiesVariable = "PULSE_PROP_OVERRIDE";

// The properties libpulse gives every connection of this process.
QByteArray overrideProperties(const char* role)
{
    return QByteArray("application.name='Orvin Player' application.icon_name=orvin-player media.role=") + role;
}
} // namespace

const char* const SoundStreamIdentity::ClientName = "orvin-player";

void SoundStreamIdentity::prepareEnvironment()
{
    ::setenv(PropertiesVariable, overrideProperties("music").constData(), 1);
}

SoundStreamIdentity::SoundStreamIdentity(MediaDevice* device) : QObject(device), device(device)
{
    device->setSoundClientName(QString::fromLatin1(ClientName));
    connect(device, &MediaDevice::opening, this, &SoundStreamIdentity::nameFile, Qt::DirectConnection);
}

void SoundStreamIdentity::nameFile(const QString& fileName)
{
    device->setSoundMediaName(DisplayNameOf(fileName));
    // The role follows the kind. Only while the variable exists from
    // prepareEnvironment(): glibc then swaps one entry's pointer and keeps
    // the old text, so an engine thread reading the environment meanwhile
    // sees the old value or the new one.
    // A file of the other role gets a stream of its own.
    if (std::getenv(PropertiesVariable)) {
        const bool video = ClassifyKindText(MediaKindText(fileName)).showsVideo;
        if (video != videoRole) {
            videoRole = video;
            ::setenv(PropertiesVariable, overrideProperties(video ? "video" : "music").constData(), 1);
            device->renewSoundStream();
        }
    }
}
