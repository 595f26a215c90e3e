#include "media/CdaTrack.h"

#include "media/LocalMediaPath.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int descriptorSize = 44;
constexpr int sectorsPerSecond = 75;
constexpr int maxTrack = 99;

// Little-endian numbers of the descriptor, read byte by byte (bounds-checked).
quint16 le16(const QByteArray& bytes, int offset)
{
    return quint16(uchar(bytes.at(offset)) | uchar(bytes.at(offset + 1)) << 8);
}

quint32 le32(const QByteArray& bytes, int offset)
{
    return quint32(le16(bytes, offset)) | quint32(le16(bytes, offset + 2)) << 16;
}

// One key=value of the engine's per-file option list, the value given with
// its byte length ("%n%value") so that no character of it needs escaping.
QByteArray option(const char* name, const QByteArray& value)
{
    return QByteArray(name) + "=%" + QByteArray::number(value.size()) + '%' + value;
}

int sectorsToMs(qint64 sectors)
{
    return static_cast<int>(sectors * 1000 / sectorsPerSecond);
}

} // namespace

int CdaTrack::lengthMs() const
{
    return sectorsToMs(lengthSectors);
}

int cdLengthMs(double seconds)
{
    // Far beyond any disc; keeps the product in range.
    constexpr double maxSeconds = 24 * 60 * 60;
    return sectorsToMs(std::llround(std::clamp(seconds, 0.0, maxSeconds) * sectorsPerSecond));
}

bool CdaTrack::matchesLength(int reportedMs) const
{
    const int oneSectorMs = 1000 / sectorsPerSecond + 1;
    return std::abs(reportedMs - lengthMs()) <= oneSectorMs;
}

bool isCdaFileName(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".cda"), Qt::CaseInsensitive);
}

std::optional<CdaTrack> parseCdaDescriptor(const QByteArray& bytes)
{
    // "RIFF" <36> "CDDA" "fmt " <24> <version 1> <track> <serial> <start> <length>
    // <start as MSF> <length as MSF>, little-endian.
    if (bytes.size() != descriptorSize || !bytes.startsWith("RIFF") || le32(bytes, 4) != 36
        || bytes.mid(8, 8) != "CDDAfmt " || le32(bytes, 16) != 24 || le16(bytes, 20) != 1)
        return std::nullopt;
    CdaTrack track;
    track.number = le16(bytes, 22);
    track.startSector = le32(bytes, 28);
    track.lengthSectors = le32(bytes, 32);
    if (track.number < 1 || track.number > maxTrack || track.lengthSectors == 0
        || track.lengthSectors > quint32(100 * 60 * sectorsPerSecond))
        return std::nullopt;
    return track;
}

std::optional<CdaTrack> readCdaFile(const QString& fileName)
{
    const std::optional<QByteArray> path = localMediaPath(fileName);
    if (!path)
        return std::nullopt;
    QFile file(QFile::decodeName(*path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than a descriptor: a longer file is not one.
    return parseCdaDescriptor(file.read(descriptorSize + 1));
}

CdTrackLoad cdTrackLoad(const CdaTrack& track, const QString& drive)
{
    const QByteArray number = QByteArray::number(track.number);
    // The disc's raw sound goes through the engine's own disc demuxer; the
    // general set-up forces FFmpeg's demuxer, which cannot read it.
    // The disc is read on a demuxer thread of its own (a drive may be slow
    // to answer), where files are read on the engine's core.
    QByteArray options = option("demuxer", "+disc") + ',' + option("cdda-span-a", number) + ','
                         + option("cdda-span-b", number) + ',' + option("demuxer-thread", "yes");
    if (!drive.isEmpty())
        options += ',' + option("cdrom-device", QFile::encodeName(drive));
    return {QByteArrayLiteral("cdda://"), options};
}
