/*
 * Finds the cover picture in an ID3v2 tag held in memory. framesOf checks the tag header and
 * strips it together with an extended header; id3v2Picture then walks the frames and passes each
 * picture frame through frameContent, which undoes what its flags say, and pictureOfFrame, which
 * skips the fields before the image data. Up to version 2.3 unsynchronisation is undone for the
 * whole tag before frame sizes are read, in 2.4 for each frame after it is cut out. Unreadable
 * input ends in an empty result, not an error.
 */
#include "core/Id3v2Picture.h"

#include <optional>

namespace {

constexpr int headerSize = 10;

// The caller makes sure that count bytes, four at most, are there from at on; 00 01 02 gives 258.
quint32 bigEndian(const QByteArray& bytes, qsizetype at, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// Each byte carries seven bits, so 00 00 02 01 is 2 * 128 + 1 = 257; a set top bit means this is
// no such number.
std::optional<quint32> syncSafe(const QByteArray& bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i) {
        const quint8 byte = quint8(bytes.at(at + i));
        if (byte & 0x80)
            return std::nullopt;
        value = (value << 7) | byte;
    }
    return value;
}

// Every 0xFF 0x00 back to 0xFF.
QByteArray resynchronised(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out.append(bytes.at(i));
        // Only one zero is dropped after each 0xFF: FF 00 00 becomes FF 00.
        if (quint8(bytes.at(i)) == 0xFF && i + 1 < bytes.size() && bytes.at(i + 1) == 0)
            ++i;
    }
    return out;
}

struct Picture {
    QByteArray data;
    bool front = false;
};

// The text that ends at a zero (two zero bytes on a two-byte boundary in
// UTF-16): where the bytes after it begin, or -1.
qsizetype afterText(const QByteArray& body, qsizetype from, bool twoByte)
{
    if (!twoByte) {
        const qsizetype end = body.indexOf('\0', from);
        return end < 0 ? -1 : end + 1;
    }
    // Steps by whole UTF-16 units, so zeros of two neighbouring units are not taken for the end:
    // 41 00 00 01 is two characters.
    for (qsizetype at = from; at + 1 < body.size(); at += 2)
        if (body.at(at) == 0 && body.at(at + 1) == 0)
            return at + 2;
    return -1;
}

// An APIC body (encoding, MIME type, type, description, data), or a PIC
// body of version 2.2 (encoding, three-letter format, type, description, data).
std::optional<Picture> pictureOfFrame(const QByteArray& body, bool version22)
{
    if (body.size() < 4)
        return std::nullopt;
    const quint8 encoding = quint8(body.at(0));
    // The 2.2 format name has a fixed length, bytes 1 to 3, which puts the type at 4; the later
    // MIME type runs up to a zero.
    qsizetype at = version22 ? 4 : afterText(body, 1, false);
    if (at < 0 || at >= body.size())
        return std::nullopt;
    const bool front = quint8(body.at(at)) == 3;
    at = afterText(body, at + 1, encoding == 1 || encoding == 2);
    if (at < 0)
        return std::nullopt;
    return Picture{body.mid(at), front};
}

struct Frames {
    QByteArray body; // after the tag header (and extended header)
    int version = 0;
    bool unsynchronised = false; // every frame (2.4)
};

std::optional<Frames> framesOf(const QByteArray& tag)
{
    const qint64 size = id3v2TagSize(tag);
    if (size == 0)
        return std::nullopt;
    Frames frames;
    frames.version = quint8(tag.at(3));
    const quint8 flags = quint8(tag.at(5));
    // mid takes what is there, so a tag cut short still gives the frames that are whole.
    frames.body = tag.mid(headerSize, size - headerSize);
    if (frames.version == 2 && (flags & 0x40))
        return std::nullopt; // a compressed 2.2 tag: no scheme was ever defined
    if (frames.version < 4 && (flags & 0x80))
        frames.body = resynchronised(frames.body);
    frames.unsynchronised = frames.version == 4 && (flags & 0x80);
    if (frames.version > 2 && (flags & 0x40) && frames.body.size() >= 4) {
        // The 2.4 size counts its own four bytes and the 2.3 size does not, hence the + 4: a 2.3
        // value of 6 skips 10 bytes.
        const std::optional<quint32> extended =
            frames.version == 4 ? syncSafe(frames.body, 0) : std::optional(bigEndian(frames.body, 0, 4) + 4);
        if (!extended || *extended > quint32(frames.body.size()))
            return std::nullopt;
        frames.body = frames.body.mid(*extended);
    }
    return frames;
}

// The body of one frame as its flags say (without grouping byte, data length
// indicator and unsynchronisation); nothing for compressed or encrypted frames.
std::optional<QByteArray> frameContent(QByteArray content, int version, quint8 flags, bool unsynchronised)
{
    // The same flag bits mean different things in 2.3 and 2.4. Version 2.2 has no frame flags,
    // comes with 0 and passes through the 2.4 steps unchanged.
    if (version == 3) {
        if (flags & 0xC0)
            return std::nullopt;
        return flags & 0x20 ? content.mid(1) : content;
    }
    if (flags & 0x0C)
        return std::nullopt;
    if (flags & 0x40)
        content = content.mid(1);
    if (flags & 0x01)
        content = content.mid(4);
    if (unsynchronised || (flags & 0x02))
        content = resynchronised(content);
    return content;
}

} // namespace

qint64 id3v2TagSize(const QByteArray& head)
{
    if (head.size() < headerSize || !head.startsWith("ID3"))
        return 0;
    const quint8 version = quint8(head.at(3));
    if (version < 2 || version > 4 || quint8(head.at(4)) == 0xFF)
        return 0;
    const std::optional<quint32> size = syncSafe(head, 6);
    return size ? headerSize + qint64(*size) : 0;
}

QByteArray id3v2Picture(const QByteArray& tag, qsizetype cap)
{
    const std::optional<Frames> frames = framesOf(tag);
    if (!frames)
        return {};
    const QByteArray& body = frames->body;
    const bool v22 = frames->version == 2;
    const int idSize = v22 ? 3 : 4;
    const int frameHeader = v22 ? 6 : 10;
    Picture chosen;
    for (qsizetype at = 0; at + frameHeader <= body.size();) {
        if (body.at(at) == 0)
            break; // padding
        const QByteArray id = body.mid(at, idSize);
        std::optional<quint32> size = v22 ? std::optional(bigEndian(body, at + 3, 3))
                                          : frames->version == 4 ? syncSafe(body, at + 4)
                                                                 : std::optional(bigEndian(body, at + 4, 4));
        // The loop condition keeps the difference from going below zero, so the cast holds. A size
        // that runs past the body ends the walk, as the next frame cannot be found; a picture
        // chosen before it is still returned.
        if (!size || *size > quint64(body.size() - at - frameHeader))
            break;
        const quint8 flags = v22 ? 0 : quint8(body.at(at + 9));
        if (id == (v22 ? "PIC" : "APIC")) {
            const std::optional<QByteArray> content =
                frameContent(body.mid(at + frameHeader, *size), frames->version, flags, frames->unsynchronised);
            const std::optional<Picture> picture = content ? pictureOfFrame(*content, v22) : std::nullopt;
            // The first usable picture stays until a front cover comes, and a front cover is not
            // replaced: types 0, 3, 3 give the second one.
            if (picture && !picture->data.isEmpty() && picture->data.size() <= cap &&
                (chosen.data.isEmpty() || (picture->front && !chosen.front)))
                chosen = *picture;
        }
        // Skipped frames are stepped over as well, and the frame header alone moves the position
        // on, so a size of zero cannot stall the loop.
        at += frameHeader + *size;
    }
    return chosen.data;
}
