// The picture of an ID3v2 tag, from tags written byte by byte in each
// version and with each of the format's twists.

#include "core/Id3v2Picture.h"

#include <QTest>

namespace {

// Writes the highest of the requested bytes first: 1000 in four bytes gives 00 00 03 E8. Bits
// above the requested width are dropped.
QByteArray bigEndian(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xff));
    return out;
}

// Puts seven bits in each byte and keeps the top bit clear, so 300 becomes 00 00 02 2C (2 * 128 +
// 44). Four bytes hold at most 0x0fffffff; higher bits are lost.
QByteArray syncSafe(quint32 value)
{
    const char bytes[] = {char((value >> 21) & 0x7f), char((value >> 14) & 0x7f), char((value >> 7) & 0x7f),
                          char(value & 0x7f)};
    return QByteArray(bytes, 4);
}

// The header is ten bytes, and its size field counts what follows it, not the header itself.
// Anything put before the frames, such as an extended header, must be part of the frames argument
// to be counted.
QByteArray tag(int version, const QByteArray& frames, quint8 flags = 0)
{
    return QByteArray("ID3") + char(version) + char(0) + char(flags) + syncSafe(quint32(frames.size())) + frames;
}

// Version 2 has a three-letter id, a three-byte size and no flags, so the flags and id arguments
// are ignored there. Versions 3 and 4 differ in the size: plain in 3, sync-safe in 4. The flags
// argument fills the second flag byte.
QByteArray frame(int version, const QByteArray& body, quint8 flags = 0, const QByteArray& id = "APIC")
{
    if (version == 2)
        return "PIC" + bigEndian(quint32(body.size()), 3) + body;
    const QByteArray size = version == 4 ? syncSafe(quint32(body.size())) : bigEndian(quint32(body.size()), 4);
    return id + size + char(0) + char(flags) + body;
}

// The description goes in as given, without a terminator, so callers must pass one: a single NUL
// for encoding 0, two for UTF-16.
QByteArray apic(const QByteArray& picture, char type = 3, char encoding = 0, const QByteArray& description = "")
{
    return QByteArray(1, encoding) + "image/jpeg" + '\0' + type + description + picture;
}

// The bytes hold FF followed by D8, E0, 00 and D9, the pairs that the unsynchronised row has to
// alter. The length is explicit because a NUL lies inside.
const QByteArray picture = QByteArray("\xff\xd8\xff\xe0 picture \xff\x00\x01 bytes \xff\xd9", 25);

} // namespace

class Id3v2PictureTest : public QObject {
    Q_OBJECT
private slots:
    void pictures_data()
    {
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<QByteArray>("picture");
        const QByteArray nul(1, '\0');
        QTest::newRow("2.3") << tag(3, frame(3, apic(picture, 3, 0, nul))) << picture;
        QTest::newRow("2.4") << tag(4, frame(4, apic(picture, 3, 0, "cover" + nul))) << picture;
        // The older layout has a fixed three-letter image format with no NUL after it, where later
        // versions have a terminated MIME type.
        QTest::newRow("2.2 PIC") << tag(2, frame(2, QByteArray(1, '\0') + "JPG" + '\x03' + nul + picture)) << picture;
        // The terminator must be sought in two-byte steps. A bytewise search would find the zero
        // high byte of 'o' with the first terminator byte and leave a stray zero before the
        // picture. The literal is split because 'c' would extend the hex escape.
        QTest::newRow("UTF-16 description")
            << tag(3, frame(3, apic(picture, 3, 1, QByteArray("\xff\xfe" "c\0o\0\0\0", 8)))) << picture;
        QTest::newRow("front cover before others")
            << tag(3, frame(3, apic("back", 4, 0, nul)) + frame(3, apic(picture, 3, 0, nul))) << picture;
        QTest::newRow("first when no front cover")
            << tag(3, frame(3, apic(picture, 0, 0, nul)) + frame(3, apic("other", 4, 0, nul))) << picture;
        QTest::newRow("after a text frame, before padding")
            << tag(3, frame(3, QByteArray("\0Title", 6), 0, "TIT2") + frame(3, apic(picture, 3, 0, nul)) + QByteArray(64, '\0'))
            << picture;
        QByteArray unsynchronised = frame(3, apic(picture, 3, 0, nul));
        // This replacement must come first: the later ones insert FF 00 pairs themselves, whose
        // zeros would then be doubled. The frame keeps its original size field, while tag() counts
        // the four added bytes.
        unsynchronised.replace(QByteArray("\xff\x00", 2), QByteArray("\xff\x00\x00", 3));
        unsynchronised.replace(QByteArray("\xff\xd8", 2), QByteArray("\xff\x00\xd8", 3));
        unsynchronised.replace(QByteArray("\xff\xe0", 2), QByteArray("\xff\x00\xe0", 3));
        unsynchronised.replace(QByteArray("\xff\xd9", 2), QByteArray("\xff\x00\xd9", 3));
        QTest::newRow("2.3 unsynchronised tag") << tag(3, unsynchronised, 0x80) << picture;
        // In 2.3 the extended header's size leaves out its own four bytes, so 6 means ten bytes to
        // pass over.
        QTest::newRow("2.3 extended header")
            << tag(3, bigEndian(6, 4) + QByteArray(6, '\0') + frame(3, apic(picture, 3, 0, nul)), 0x40) << picture;
        // In 2.4 the size includes itself: 6 is the four size bytes and two more.
        QTest::newRow("2.4 extended header")
            << tag(4, syncSafe(6) + QByteArray(2, '\x01') + frame(4, apic(picture, 3, 0, nul)), 0x40) << picture;
        const QByteArray body = apic(picture, 3, 0, nul);
        // Flag 0x01 puts four sync-safe length bytes before the body; they must not be taken for
        // the encoding and MIME type.
        QTest::newRow("2.4 data length indicator")
            << tag(4, frame(4, syncSafe(quint32(body.size())) + body, 0x01)) << picture;
        QTest::newRow("2.4 grouping") << tag(4, frame(4, "G" + body, 0x40)) << picture;
        QTest::newRow("2.3 compressed frame skipped") << tag(3, frame(3, bigEndian(1000, 4) + "zlib", 0x80)) << QByteArray();
        // 0x09 joins compression (0x08) and the data length indicator (0x01). An unreadable frame
        // must be stepped over by its size, without ending the search.
        QTest::newRow("2.4 compressed frame skipped, next one read")
            << tag(4, frame(4, syncSafe(9999) + "zlib", 0x09) + frame(4, body)) << picture;
        QTest::newRow("2.4 encrypted frame skipped") << tag(4, frame(4, body, 0x04)) << QByteArray();
        QTest::newRow("above the cap") << tag(3, frame(3, apic(QByteArray(2000, 'x'), 3, 0, nul))) << QByteArray();
        // Bytes 4 to 7 of the frame are its size field, just after the id.
        QTest::newRow("frame claims more than the tag")
            << tag(3, frame(3, body).replace(4, 4, bigEndian(0x7fffffff, 4))) << QByteArray();
        // Thirty bytes leave the tag header, the frame header and ten bytes of the body, while
        // both sizes still promise more.
        QTest::newRow("tag cut off") << tag(3, frame(3, body)).left(30) << QByteArray();
        QTest::newRow("no description end") << tag(3, frame(3, QByteArray(1, '\0') + "image/jpeg")) << QByteArray();
        QTest::newRow("not a tag") << QByteArray("RIFF\0\0\0\0WAVE", 12) << QByteArray();
        // The first size byte is 0x80; a sync-safe byte has its top bit clear.
        QTest::newRow("size not sync-safe") << QByteArray("ID3\x03\x00\x00\x80\x00\x00\x00", 10) << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void pictures()
    {
        QFETCH(QByteArray, tag);
        QFETCH(QByteArray, picture);
        // 1000 is the largest picture accepted here, which the row with 2000 bytes exceeds.
        QCOMPARE(id3v2Picture(tag, 1000), picture);
    }

    void tagSize()
    {
        // The result includes the ten-byte header: 300 + 10.
        QCOMPARE(id3v2TagSize(tag(3, QByteArray(300, 'x'))), qint64(310));
        QCOMPARE(id3v2TagSize(QByteArray("ID3\x04\x00\x00\x7f\x7f\x7f\x7f", 10)), qint64(10 + 0x0fffffff));
        // Zero stands for no usable header: here it is too short, and below the version is 5.
        QCOMPARE(id3v2TagSize("ID3"), qint64(0));
        QCOMPARE(id3v2TagSize(QByteArray("ID3\x05\x00\x00\x00\x00\x00\x01", 10)), qint64(0));
    }
};

QTEST_APPLESS_MAIN(Id3v2PictureTest)
#include "test_id3v2_picture.moc"
