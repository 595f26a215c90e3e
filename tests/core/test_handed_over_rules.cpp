// The rules behind files handed over many at once, without a display: the
// natural order of names, the Open dialog's kinds, and reading playlists.

#include "core/MediaFileKinds.h"
#include "core/NaturalOrder.h"
#include "core/PlaylistFile.h"

#include <QTest>
#include <algorithm>

namespace {
// Labels and patterns alternate between the bars. The first group mixes separators on purpose to
// be matched: a comma and a space stand between *.wav and *.ogg, and a semicolon ends the first
// two groups, so splitting on semicolons alone would lose some kinds.
const QString DialogFilter = QStringLiteral("Аудио Файлове|*.mp3;*.wav, *.ogg;*.wma;*.mp2;*.mp1;*.mp0;|"
                                            "Компакт диск файлове|*.cda;|Видео Файлове|*.mpg;*.avi;*.asf;*.wmv");
}

class HandedOverRulesTest : public QObject {
    Q_OBJECT
private slots:
    void naturalOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("numbers by value") << QStringList{"10 ten", "2 two", "1 one"} << QStringList{"1 one", "2 two", "10 ten"};
        QTest::newRow("numbers inside names") << QStringList{"Track 10.mp3", "Track 9.mp3", "Track 100.mp3"}
                                              << QStringList{"Track 9.mp3", "Track 10.mp3", "Track 100.mp3"};
        // 02 and 2 have the same value, so the text decides and '0' sorts before '2'. 010 counts
        // as ten and goes last, although plain text order would put it first.
        QTest::newRow("leading zeros equal their value, then text decides")
            << QStringList{"02.wav", "1.wav", "2.wav", "010.wav"} << QStringList{"1.wav", "02.wav", "2.wav", "010.wav"};
        QTest::newRow("case does not matter") << QStringList{"beta", "Alpha", "alpha2", "Gamma"}
                                              << QStringList{"Alpha", "alpha2", "beta", "Gamma"};
        QTest::newRow("Cyrillic") << QStringList{"Песен 12", "песен 3", "Ария"} << QStringList{"Ария", "песен 3", "Песен 12"};
        QTest::newRow("discs") << QStringList{"CD 10", "CD 2", "CD 1"} << QStringList{"CD 1", "CD 2", "CD 10"};
        QTest::newRow("prefix first") << QStringList{"ab1", "ab", "a"} << QStringList{"a", "ab", "ab1"};
        // Twenty nines exceed the largest unsigned 64-bit number, 18446744073709551615, so digit
        // runs cannot be compared by converting them to such an integer.
        QTest::newRow("huge numbers") << QStringList{"99999999999999999999", "100000000000000000000", "7"}
                                      << QStringList{"7", "99999999999999999999", "100000000000000000000"};
    }
    void naturalOrder()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        // std::sort needs a strict weak ordering and is not stable. The comparison itself must
        // therefore settle ties such as 02.wav and 2.wav, or their order would depend on the sort.
        std::sort(names.begin(), names.end(), naturalLess);
        QCOMPARE(names, sorted);
        // A name must compare equal to itself; a tie-break that gave another answer would break
        // the ordering std::sort relies on.
        for (const QString& name : sorted)
            QCOMPARE(naturalCompare(name, name), 0);
    }

    void offeredKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("offered");
        // Covers all twelve extensions of the filter, some in other letter case, and names with
        // Cyrillic letters or several dots.
        for (const char* name : {"a.mp3", "B.WAV", "c.Ogg", "d.wma", "e.mp2", "f.mp1", "g.mp0", "h.cda", "i.mpg",
                                 "j.avi", "k.asf", "l.wmv", "песен.mp3", "dots.in.name.wav"})
            QTest::newRow(name) << QString::fromUtf8(name) << true;
        // Near misses: mp3 has no dot, a.mp3.tmp has a known kind only in the middle, and a.mp is
        // just the beginning of one. The empty name gets a readable row label.
        for (const char* name : {"cover.jpg", "notes.txt", "a.flac", "mp3", "a.mp3.tmp", "a.mp", ""})
            QTest::newRow(*name ? name : "empty") << QString::fromUtf8(name) << false;
    }
    void offeredKinds()
    {
        QFETCH(QString, name);
        QFETCH(bool, offered);
        QCOMPARE(MediaFileKinds(DialogFilter).offers(name), offered);
    }

    void playlistFormats()
    {
        QCOMPARE(playlistFormatOf("a.m3u"), PlaylistFormat::M3u);
        QCOMPARE(playlistFormatOf("a.M3U8"), PlaylistFormat::M3u);
        QCOMPARE(playlistFormatOf("a.Pls"), PlaylistFormat::Pls);
        QCOMPARE(playlistFormatOf("a.mp3"), PlaylistFormat::NotAPlaylist);
        QCOMPARE(playlistFormatOf("m3u"), PlaylistFormat::NotAPlaylist);
    }

    void playlists_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("paths");
        // Counts entries that give no path: other URL schemes, a file URL naming another host, and
        // names containing a NUL.
        QTest::addColumn<int>("notLocal");
        // The format travels as an int, so the column needs no metatype declaration for the enum;
        // playlists() casts it back.
        const int m3u = int(PlaylistFormat::M3u);
        const int pls = int(PlaylistFormat::Pls);
        // Relative lines are joined to /lists, the folder playlists() passes in, and ../up.wav is
        // resolved to /up.wav. Spaces around a line are dropped, and the last line counts even
        // without a line break.
        QTest::newRow("m3u: relative, absolute, comments, blank lines, CRLF")
            << m3u << QByteArray("#EXTM3U\r\n#EXTINF:10,A\r\na.mp3\r\n\r\n  sub/b.wav  \r\n/abs/c.ogg\r\n../up.wav")
            << QStringList{"/lists/a.mp3", "/lists/sub/b.wav", "/abs/c.ogg", "/up.wav"} << 0;
        QTest::newRow("m3u: byte-order mark and UTF-8")
            << m3u << QByteArray("\xEF\xBB\xBFпесен.mp3\n") << QStringList{"/lists/песен.mp3"} << 0;
        // Percent escapes in a file URL are decoded as UTF-8: %D0%B0 becomes one Cyrillic letter
        // and %20 a space. The six lines after it give no path, the last because %00 would put a
        // NUL in the name.
        QTest::newRow("m3u: file URLs become paths, other addresses are counted")
            << m3u
            << QByteArray("file:///music/%D0%B0%20b.mp3\nhttp://radio/x.mp3\nhttps://a/b\nsmb://nas/a.mp3\n"
                          "file://otherhost/a.mp3\nftp://x/y\nfile:///x/%00.mp3\n")
            << QStringList{"/music/а b.mp3"} << 6;
        // The order follows the number and not the file or the text: File10 comes after File2. The
        // key is matched in either letter case. File3 is a web address, so it adds one to the
        // count and leaves no gap in the paths.
        QTest::newRow("pls: entries by number, other keys left out")
            << pls
            << QByteArray("[playlist]\nFile2=b.mp3\nTitle2=B\nfile1=/a.mp3\nFile10=c.mp3\nFile3=http://x/y.mp3\n"
                          "Length1=-1\nNumberOfEntries=4\nVersion=2\n")
            << QStringList{"/a.mp3", "/lists/b.mp3", "/lists/c.mp3"} << 1;
        QTest::newRow("pls: a number given twice keeps its last entry")
            << pls << QByteArray("File1=a.mp3\nFile1=b.mp3\n") << QStringList{"/lists/b.mp3"} << 0;
        // Bytes that are no UTF-8 stay a name no file has; a NUL would cut a name short.
        QTest::newRow("garbage") << m3u << QByteArray("\x01\xFF\xFE\n\0a.mp3\na.mp3\0.txt", 19)
                                 << QStringList{QStringLiteral("/lists/\x01\uFFFD\uFFFD")} << 2;
        // Content that would be a valid m3u line still gives nothing, since the format alone
        // decides how it is read.
        QTest::newRow("not a playlist") << int(PlaylistFormat::NotAPlaylist) << QByteArray("a.mp3\n") << QStringList{} << 0;
    }
    void playlists()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, paths);
        QFETCH(int, notLocal);
        const PlaylistEntries entries = parsePlaylist(PlaylistFormat(format), content, QStringLiteral("/lists"));
        QCOMPARE(entries.localPaths, paths);
        QCOMPARE(entries.notLocal, notLocal);
    }
};

QTEST_GUILESS_MAIN(HandedOverRulesTest)
#include "test_handed_over_rules.moc"
