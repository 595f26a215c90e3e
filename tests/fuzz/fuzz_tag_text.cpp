// Fuzz target: tag texts in any bytes (the Windows-1251 rules, the fields
// of a track's tags), the check for a whole picture and the picture of an
// ID3v2 tag.

#include "FuzzCheck.h"
#include "core/Id3v2Picture.h"
#include "core/TrackTags.h"
#include "core/Windows1251Tags.h"
#include "core/WholePicture.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = Windows1251Tags::decoded(bytes);
    // One character for each byte read as a single-byte code page; UTF-8 gives fewer.
    FUZZ_CHECK(text.size() <= bytes.size());
    // Repairing twice changes nothing more than once.
    const QString repaired = Windows1251Tags::repaired(text);
    FUZZ_CHECK(Windows1251Tags::repaired(repaired) == repaired || repaired == text);

    // The first byte names a field; the rest is its value.
    const QByteArray names[] = {"title", "ARTIST", "album_artist", "track", "DISCNUMBER", "genre", "date", "other"};
    const QByteArray name = bytes.isEmpty() ? QByteArray() : names[std::uint8_t(bytes.at(0)) % std::size(names)];
    const TrackTags tags = TrackTags::fromFields({{name, bytes.mid(1)}, {"title", bytes}});
    for (const QString& field : {tags.title, tags.album, tags.albumArtist, tags.date}) {
        FUZZ_CHECK(field.size() <= 1024);
        FUZZ_CHECK(withoutControlCharacters(field) == field);
    }
    FUZZ_CHECK(tags.trackNumber >= 0 && tags.discNumber >= 0);

    const QString suffix = wholePictureSuffix(bytes);
    FUZZ_CHECK(suffix.isEmpty() || suffix == QLatin1String("jpg") || suffix == QLatin1String("png"));

    // The picture lies within the tag (resynchronising only shrinks) and the cap.
    constexpr qsizetype cap = 4096;
    const QByteArray picture = id3v2Picture(bytes, cap);
    FUZZ_CHECK(picture.size() <= cap && picture.size() <= bytes.size());
    FUZZ_CHECK(id3v2TagSize(bytes) >= 0);
    return 0;
}
