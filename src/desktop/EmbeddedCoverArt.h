#pragma once

#include <QByteArray>
#include <QString>

namespace TagLib {
class IOStream;
}

// The picture a media file carries in its tags: an ID3v2 tag at its start
// (mp3, mp2) read by our own reader; FLAC and Ogg (Vorbis, Opus, FLAC)
// pictures, MP4 covr and WMA WM/Picture read with TagLib. The format is
// told by the file's first bytes, not its name. The front cover when there
// are several, else the first. Reads within caps: no single read above
// ReadCap (a tag claiming gigabytes gives no picture, and nothing near that
// is allocated), no picture above PictureCap. Empty when there is none.
// Blocking file reads: call it off the window's thread.
namespace EmbeddedCoverArt {

constexpr long long PictureCap = 16 * 1024 * 1024;
constexpr long long ReadCap = 24 * 1024 * 1024;

QByteArray pictureIn(const QString& path);
// The same from any stream (the stream's name, when it has one, helps
// tell the format; otherwise the content does).
QByteArray pictureIn(TagLib::IOStream& stream);

} // namespace EmbeddedCoverArt
