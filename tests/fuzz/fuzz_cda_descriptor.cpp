// Fuzz target: the reader of ".cda" audio-CD track descriptors on arbitrary
// bytes, and the engine address built from what it accepts (the drive name
// taken from the bytes after the descriptor).

#include "FuzzCheck.h"
#include "media/CdaTrack.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

// Each "name=%n%value" of the engine's option list must name its value's
// exact byte length, so that no byte of a drive name can start another option.
bool wellFormedOptions(const QByteArray& options)
{
    qsizetype at = 0;
    while (at < options.size()) {
        const qsizetype equals = options.indexOf("=%", at);
        if (equals < 0)
            return false;
        const qsizetype lengthEnd = options.indexOf('%', equals + 2);
        if (lengthEnd < 0)
            return false;
        bool ok = false;
        const qsizetype length = options.mid(equals + 2, lengthEnd - equals - 2).toLongLong(&ok);
        if (!ok || length < 0 || lengthEnd + 1 + length > options.size())
            return false;
        at = lengthEnd + 1 + length;
        if (at == options.size())
            return true;
        if (options.at(at) != ',')
            return false;
        ++at;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray descriptor = bytes.left(44);
    const std::optional<CdaTrack> track = parseCdaDescriptor(descriptor);
    // The descriptor is exactly 44 bytes: a longer file is never one.
    FUZZ_CHECK(!parseCdaDescriptor(bytes) || bytes.size() == 44);
    if (!track)
        return 0;
    FUZZ_CHECK(track->number >= 1 && track->number <= 99);
    FUZZ_CHECK(track->lengthSectors > 0);
    FUZZ_CHECK(track->lengthMs() > 0);
    FUZZ_CHECK(track->matchesLength(track->lengthMs()));

    const QString drive = QString::fromUtf8(bytes.mid(44));
    const CdTrackLoad load = cdTrackLoad(*track, drive);
    FUZZ_CHECK(load.url == "cdda://");
    FUZZ_CHECK(wellFormedOptions(load.options));
    return 0;
}
