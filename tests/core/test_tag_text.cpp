// Tag texts: Windows-1251 Cyrillic of old rips read as Latin-1 is read
// right, genuine Latin-1 names stay, and the fields the engine hands over
// become the track's tags.

#include "core/TrackTags.h"
#include "core/Windows1251Tags.h"
#include "core/WholePicture.h"

#include <QTest>

Q_DECLARE_METATYPE(TrackTags)

namespace {
QString utf16(const char16_t* text)
{
    return QString::fromUtf16(text);
}
} // namespace

// Covers four functions: repaired works on text already decoded, decoded on raw bytes, fromFields
// on lists of names and values, and wholePictureSuffix on picture bytes. The fields rows expect
// the same Cyrillic repair as the first two, so changing it can fail rows in all three.
class TagTextTest : public QObject {
    Q_OBJECT
private slots:
    // What a reader that trusts the tag's Latin-1 declaration gives, and
    // what the text is.
    void latin1Reading_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("meant");
        // Latin-1 maps each byte to the code point of the same number, so the misread text still
        // holds the original bytes and can be turned back.
        auto cyrillic = [](const char* name, const char16_t* read, const char* meant) {
            QTest::newRow(name) << utf16(read) << QString::fromUtf8(meant);
        };
        // The bytes D1 EE F4 E8 FF read as Latin-1 are Ñîôèÿ; in Windows-1251 D1 is С, EE is о, F4
        // is ф, E8 is и and FF is я.
        cyrillic("Bulgarian city", u"\u00d1\u00ee\u00f4\u00e8\u00ff", "София");
        cyrillic("Bulgarian singer", u"\u00cb\u00e8\u00eb\u00e8 \u00c8\u00e2\u00e0\u00ed\u00ee\u00e2\u00e0",
                 "Лили Иванова");
        // Byte 96 is an en dash in Windows-1251 but an invisible control character in Latin-1, so
        // control characters in this range have to count as text to convert.
        cyrillic("band, en dash, song",
                 u"\u00d9\u00f3\u00f0\u00f6\u00e8\u00f2\u00e5 \u0096 \u00ca\u00eb\u00e5\u00f2\u00e2\u00e0",
                 "Щурците – Клетва");
        cyrillic("Russian, em dash",
                 u"\u00ca\u00e8\u00ed\u00ee \u0097 \u00c3\u00f0\u00f3\u00ef\u00ef\u00e0 \u00ea\u00f0\u00ee\u00e2\u00e8",
                 "Кино — Группа крови");
        cyrillic("capitals", u"\u00c4\u00c4\u00d2", "ДДТ");
        // Ё sits at A8, outside the C0 to FF block of the other letters in this row, as does Ї at
        // AF in the next one.
        cyrillic("yo", u"\u00a8\u00eb\u00ea\u00e0", "Ёлка");
        cyrillic("Ukrainian yi", u"\u00af\u00f5\u00e0\u00eb\u00e8 \u00ea\u00ee\u00e7\u00e0\u00ea\u00e8",
                 "Їхали козаки");
        cyrillic("Latin word beside", u"DJ \u00d1\u00ec\u00ee\u00ea\u00e8 \u00cc\u00ee", "DJ Смоки Мо");
        cyrillic("track number and comma",
                 u"01. \u00ce\u00e1\u00e8\u00f7\u00e0\u00ec \u00f2\u00e5, \u00ec\u00e8\u00eb\u00e0 \u00ec\u00ee\u00ff",
                 "01. Обичам те, мила моя");
        cyrillic("year in brackets", u"\u00c7\u00e5\u00ec\u00f4\u00e8\u00f0\u00e0 (2000)", "Земфира (2000)");
        cyrillic("guillemets", u"\u00ab\u00c0\u00ea\u00e2\u00e0\u00f0\u00e8\u00f3\u00ec\u00bb", "«Аквариум»");
        cyrillic("numero sign", u"\u00c6\u00fa\u00eb\u00f2\u00e0 \u00ef\u00e5\u00f1\u00e5\u00ed \u00b95",
                 "Жълта песен №5");

        // These have to come back unchanged: converted, the ö of Motörhead (F6) would turn into ц.
        // The dash in the last name is a real U+2013, which no Latin-1 reading could have
        // produced.
        for (const char* latin1 : {"Müller", "Björk", "Beyoncé", "Motörhead", "Sigur Rós", "Mañana", "Édith Piaf",
                                   "Noël", "Ça plane pour moi", "Françoise Hardy", "Die Ärzte", "Für Elise",
                                   "Héroes del Silencio", "Ñu", "¿Dónde estás?", "¡Olé!", "José González",
                                   "Déjà vu", "À bout de souffle", "L'été indien", "Straße", "MÖTLEY CRÜE",
                                   "Café del Mar © 1999", "Les Négresses Vertes", "Jürgen Drews – Ein Bett"})
            QTest::newRow(latin1) << QString::fromUtf8(latin1) << QString::fromUtf8(latin1);
        // Empty and ASCII text, and text with characters beyond U+00FF, which Latin-1 cannot give,
        // pass through as they are.
        for (const char* plain : {"", "Title", "AC/DC", "Песен", "Song \xe2\x84\xa2", "\xd7\xa9\xd7\x99\xd7\xa8"})
            QTest::newRow(plain) << QString::fromUtf8(plain) << QString::fromUtf8(plain);
        // One letter alone says too little: left as it is.
        QTest::newRow("one letter") << utf16(u"\u00df") << utf16(u"\u00df");
    }
    void latin1Reading()
    {
        QFETCH(QString, read);
        QFETCH(QString, meant);
        QCOMPARE(Windows1251Tags::repaired(read), meant);
    }

    // Bytes in no declared encoding.
    void bytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("meant");
        QTest::newRow("UTF-8 Cyrillic") << QByteArray("\xd0\xa1\xd0\xbe\xd1\x84\xd0\xb8\xd1\x8f")
                                        << QString::fromUtf8("София");
        // EE cannot follow D1 in UTF-8, where a continuation byte from 80 to BF is due, so these
        // bytes have to be read another way.
        QTest::newRow("Windows-1251") << QByteArray("\xd1\xee\xf4\xe8\xff") << QString::fromUtf8("София");
        QTest::newRow("Windows-1251, two words") << QByteArray("\xcb\xe8\xeb\xe8 \xc8\xe2\xe0\xed\xee\xe2\xe0")
                                                 << QString::fromUtf8("Лили Иванова");
        QTest::newRow("Latin-1") << QByteArray("M\xfcller") << QString::fromUtf8("Müller");
        QTest::newRow("Latin-1 accents") << QByteArray("Fran\xe7oise Hardy") << QString::fromUtf8("Françoise Hardy");
        QTest::newRow("UTF-8 accents") << QByteArray("Beyonc\xc3\xa9") << QString::fromUtf8("Beyoncé");
        // Two steps are needed: C3 91 decodes as UTF-8 to Ñ, which is D1, and D1 in Windows-1251
        // is С.
        QTest::newRow("UTF-8 of Latin-1 letters, once Windows-1251")
            << QByteArray("\xc3\x91\xc3\xae\xc3\xb4\xc3\xa8\xc3\xbf") << QString::fromUtf8("София");
        // D0 starts a two-byte character that never ends, so the whole text is read as Latin-1 and
        // D0 becomes Ð.
        QTest::newRow("cut-off UTF-8") << QByteArray("ab\xd0") << QString::fromUtf8("ab\xc3\x90");
        // 98 has no character in Windows-1251; it becomes U+FFFD and the letters before it are
        // still read.
        QTest::newRow("undefined byte") << QByteArray("\xd1\xee\x98") << QString::fromUtf8("Со\xef\xbf\xbd");
    }
    void bytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, meant);
        QCOMPARE(Windows1251Tags::decoded(bytes), meant);
    }

    // The fields of each format, as the engine names them, and bad values.
    void fields_data()
    {
        QTest::addColumn<QList<TrackTags::Field>>("fields");
        QTest::addColumn<TrackTags>("tags");
        TrackTags full;
        full.title = QStringLiteral("Song");
        full.artists = QStringList{QStringLiteral("Artist")};
        full.album = QStringLiteral("Album");
        full.albumArtist = QStringLiteral("Various");
        full.trackNumber = 3;
        full.discNumber = 2;
        full.genres = QStringList{QStringLiteral("Rock")};
        full.date = QStringLiteral("2003");
        // The total after the slash is dropped, so 3/12 gives track 3, and encoder, which has no
        // tag, is ignored.
        QTest::newRow("ID3v2 and MP4 names")
            << QList<TrackTags::Field>{{"title", "Song"}, {"artist", "Artist"}, {"album", "Album"},
                                       {"album_artist", "Various"}, {"track", "3/12"}, {"disc", "2/2"},
                                       {"genre", "Rock"}, {"date", "2003"}, {"encoder", "Lavf59"}}
            << full;
        QTest::newRow("Vorbis comment names")
            << QList<TrackTags::Field>{{"TITLE", "Song"}, {"ARTIST", "Artist"}, {"ALBUM", "Album"},
                                       {"ALBUMARTIST", "Various"}, {"TRACKNUMBER", "03"}, {"DISCNUMBER", "2"},
                                       {"GENRE", "Rock"}, {"DATE", "2003"}}
            << full;
        TrackTags dated;
        dated.date = QStringLiteral("2003-05-17");
        QTest::newRow("full date") << QList<TrackTags::Field>{{"DATE", "2003-05-17T10:00:00"}} << dated;
        // Artist values are gathered across names that differ only in case, in order of first
        // appearance, and the second A is dropped: A, B, A gives A, B.
        TrackTags cleaned;
        cleaned.title = QString::fromUtf8("Line one two\u200f\xd7\xa9");
        cleaned.artists = QStringList{QStringLiteral("A"), QStringLiteral("B")};
        QTest::newRow("control characters, right-to-left kept, two artists")
            << QList<TrackTags::Field>{{"title", "Line\n one\x01\x7f two\xe2\x80\x8f\xd7\xa9"},
                                       {"artist", "A"}, {"ARTIST", "B"}, {"artist", "A"}}
            << cleaned;
        TrackTags zero;
        zero.title = QStringLiteral("Title");
        // The length 6 keeps the zero byte and what follows it; without it the array would end
        // after Ti.
        QTest::newRow("zero byte in a title") << QList<TrackTags::Field>{{"title", QByteArray("Ti\0tle", 6)}} << zero;
        // Each entry fails on its own: no number before the slash, no date, nothing left once
        // control characters go, a negative number, an empty name. The result equals a default
        // TrackTags.
        QTest::newRow("nothing usable")
            << QList<TrackTags::Field>{{"track", "x/3"}, {"date", "sometime"}, {"title", "\x01\x02"},
                                       {"disc", "-1"}, {"", ""}}
            << TrackTags();
        TrackTags cyrillic;
        cyrillic.title = QString::fromUtf8("София");
        cyrillic.album = QString::fromUtf8("Лили Иванова");
        QTest::newRow("Windows-1251, raw and read as Latin-1")
            << QList<TrackTags::Field>{{"title", "\xd1\xee\xf4\xe8\xff"},
                                       {"album", "\xc3\x8b\xc3\xa8\xc3\xab\xc3\xa8 \xc3\x88\xc3\xa2\xc3\xa0\xc3\xad"
                                                 "\xc3\xae\xc3\xa2\xc3\xa0"}}
            << cyrillic;
    }
    void fields()
    {
        QFETCH(QList<TrackTags::Field>, fields);
        QFETCH(TrackTags, tags);
        const TrackTags read = TrackTags::fromFields(fields);
        QCOMPARE(read.title, tags.title);
        QCOMPARE(read.artists, tags.artists);
        QCOMPARE(read.album, tags.album);
        QCOMPARE(read.albumArtist, tags.albumArtist);
        QCOMPARE(read.trackNumber, tags.trackNumber);
        QCOMPARE(read.discNumber, tags.discNumber);
        QCOMPARE(read.genres, tags.genres);
        QCOMPARE(read.date, tags.date);
    }

    void aTitleOfMegabytesIsCut()
    {
        // Of these 4194304 letters the first 1024 stay.
        const TrackTags tags = TrackTags::fromFields({{"title", QByteArray(4 * 1024 * 1024, 'x')}});
        QCOMPARE(tags.title.size(), 1024);
    }

    void wholePictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("suffix");
        // The 100 filler bytes are no image data, so wholeness is judged by the start and end
        // marks and not by decoding. The lengths are given because the PNG end chunk starts with
        // four zero bytes.
        const QByteArray jpeg = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(100, 'j') + QByteArray("\xff\xd9", 2);
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, 'p') +
                               QByteArray("\0\0\0\0IEND\xae\x42\x60\x82", 12);
        QTest::newRow("jpeg") << jpeg << "jpg";
        QTest::newRow("jpeg, padding after its end") << jpeg + QByteArray(16, '\0') << "jpg";
        QTest::newRow("png") << png << "png";
        // left(60) keeps the start mark but loses the end mark of the 106 bytes, which gives an
        // empty suffix.
        QTest::newRow("jpeg cut off") << jpeg.left(60) << "";
        QTest::newRow("png cut off") << png.left(60) << "";
        QTest::newRow("not a picture") << QByteArray("<html>not a picture</html>") << "";
        QTest::newRow("gif") << QByteArray("GIF89a\x01\0\x01\0;", 11) << "";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void wholePictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, suffix);
        QCOMPARE(wholePictureSuffix(bytes), suffix);
    }
};

QTEST_APPLESS_MAIN(TagTextTest)
#include "test_tag_text.moc"
