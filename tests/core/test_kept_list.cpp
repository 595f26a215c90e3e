// The kept list's file and the saved .m3u8 list, without a display: what is
// written reads back the same, and every kind of bad kept file is refused
// with its reason; a saved list reads back through the playlist reader as the
// same rows.

#include "core/KeptList.h"
#include "core/M3u8Writer.h"
#include "core/PlaylistFile.h"

#include <QTest>

using Refusal = KeptListReading::Refusal;
// QTest columns and QFETCH carry values through QVariant, so both types must be declared before
// the tests use them.
Q_DECLARE_METATYPE(KeptList)
Q_DECLARE_METATYPE(Refusal)

namespace {
KeptList list(QStringList paths, int current, int marked, qint64 resume)
{
    return KeptList{std::move(paths), current, marked, resume};
}

// The base that the refused rows damage by text replacement. Its numbers are chosen apart (3 rows,
// current 1, marked 2, resume 61000), so each replaced piece of text points to one field.
QByteArray goodFile()
{
    return writeKeptList(list({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}, 1, 2, 61000));
}
} // namespace

class KeptListTest : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<KeptList>("kept");
        // -1 stands for no row, for the current and the marked row alike; with no rows it is the
        // only value in range.
        QTest::newRow("no rows") << list({}, -1, -1, 0);
        QTest::newRow("one row, loaded and marked") << list({"/m/a.mp3"}, 0, 0, 0);
        QTest::newRow("marked row apart, place in the file")
            << list({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}, 1, 2, 123456);
        QTest::newRow("nothing loaded, the empty row marked") << list({"/m/a.mp3", "/m/b.mp3"}, -1, -1, 0);
        // These names could be confused with the file's own syntax. Real line breaks must not
        // split a row, a backslash followed by n must stay two characters, and "rows 3" is spelled
        // like the count line. Index 10 is the last name, and index 7 marks the one called "end".
        QTest::newRow("names of every kind")
            << list({"/музика/Песен № 1.mp3", "/m/with space .wav", "/m/#hash%20.mp3", "/m/back\\slash.mp3",
                     "/m/line\nbreak.mp3", "/m/carriage\rreturn.mp3", "/m/\\n literally.mp3", "end", "rows 3",
                     "/m/tab\tin.mp3", "/m/emoji 🎵.ogg"},
                    10, 7, 1);
        QTest::newRow("the same file twice") << list({"/m/a.mp3", "/m/a.mp3"}, 1, 0, 999);
        // Exactly MaxRows rows must still be accepted, with the current row at the last valid
        // index, MaxRows - 1.
        QStringList many;
        for (int i = 0; i < KeptListFormat::MaxRows; ++i)
            many << QStringLiteral("/m/%1.mp3").arg(i);
        QTest::newRow("the most rows") << list(many, KeptListFormat::MaxRows - 1, 0, 5);
    }
    void roundTrip()
    {
        QFETCH(KeptList, kept);
        const KeptListReading reading = readKeptList(writeKeptList(kept));
        // Checked first, so that a refusal is reported with its reason rather than as a mismatch
        // in the fields.
        QVERIFY2(reading.ok(), qPrintable(reading.detail));
        QCOMPARE(reading.list.paths, kept.paths);
        QCOMPARE(reading.list.currentRow, kept.currentRow);
        QCOMPARE(reading.list.markedRow, kept.markedRow);
        QCOMPARE(reading.list.resumeMs, kept.resumeMs);
    }

    // Most rows change one thing in a good file, on a copy because replace() works in place.
    // Foreign means the heading is not recognised, FutureVersion a number above 1, Damaged a known
    // heading with faulty content, and Huge a limit exceeded.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Refusal>("refusal");
        const QByteArray good = goodFile();
        QTest::newRow("empty") << QByteArray() << Refusal::Foreign;
        QTest::newRow("binary garbage") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10) << Refusal::Foreign;
        QTest::newRow("an m3u list") << QByteArray("#EXTM3U\n/m/a.mp3\n") << Refusal::Foreign;
        // The heading is matched byte for byte, so other letter case makes the file foreign, as
        // does a byte-order mark in front.
        QTest::newRow("the heading in capitals") << good.toUpper() << Refusal::Foreign;
        QTest::newRow("a byte-order mark first") << "\xEF\xBB\xBF" + good << Refusal::Foreign;
        QTest::newRow("later version") << QByteArray(good).replace("list 1\n", "list 2\n") << Refusal::FutureVersion;
        QTest::newRow("far later version") << QByteArray(good).replace("list 1\n", "list 99999\n")
                                           << Refusal::FutureVersion;
        // Only higher numbers count as a later version; 0 falls below the first one and is damage.
        QTest::newRow("version 0") << QByteArray(good).replace("list 1\n", "list 0\n") << Refusal::Damaged;
        QTest::newRow("version not a number") << QByteArray(good).replace("list 1\n", "list x\n") << Refusal::Damaged;
        QTest::newRow("heading only") << QByteArray("orvin-player kept list 1\n") << Refusal::Damaged;
        // Byte 25 is just after the heading line and its line break. The last cut takes away a
        // single byte, and even that must be noticed, so that a partly written file is not taken
        // for a shorter list.
        for (qsizetype cut : {qsizetype(25), qsizetype(40), good.size() / 2, good.size() - 5, good.size() - 1})
            QTest::newRow(qPrintable(QStringLiteral("cut at byte %1").arg(cut))) << good.first(cut) << Refusal::Damaged;
        QTest::newRow("more after the end") << good + "/m/d.mp3\n" << Refusal::Damaged;
        // The count is checked both ways: 4 asks for a row that is not there, and 2 in the next
        // case leaves one over.
        QTest::newRow("one row fewer than counted") << QByteArray(good).replace("rows 3", "rows 4") << Refusal::Damaged;
        QTest::newRow("one row more than counted") << QByteArray(good).replace("rows 3", "rows 2") << Refusal::Damaged;
        // Three rows have the indexes 0 to 2, so 3 is the first value out of range; on the other
        // side -1 is the lowest allowed.
        QTest::newRow("current beyond the rows") << QByteArray(good).replace("current 1", "current 3")
                                                 << Refusal::Damaged;
        QTest::newRow("marked below -1") << QByteArray(good).replace("marked 2", "marked -2") << Refusal::Damaged;
        QTest::newRow("negative place") << QByteArray(good).replace("resume 61000", "resume -1") << Refusal::Damaged;
        // This fits easily in a qint64, so it has to be refused by a range check, not by failed
        // number parsing.
        QTest::newRow("place of years") << QByteArray(good).replace("resume 61000", "resume 999999999999999")
                                        << Refusal::Damaged;
        // Qt's own number parsing accepts a plus sign and leading zeros, so the reader has to be
        // stricter: a number has one spelling.
        QTest::newRow("number with a plus") << QByteArray(good).replace("current 1", "current +1") << Refusal::Damaged;
        QTest::newRow("number with zeros") << QByteArray(good).replace("current 1", "current 01") << Refusal::Damaged;
        // Twenty digits do not fit in 64 bits, so this is no readable number and counts as damage.
        // A readable count that is too large, 100001 below, is Huge instead.
        QTest::newRow("number overflowing") << QByteArray(good).replace("rows 3", "rows 99999999999999999999")
                                            << Refusal::Damaged;
        QTest::newRow("keys swapped") << QByteArray(good).replace("current", "xurrent").replace("marked", "current")
                                      << Refusal::Damaged;
        QTest::newRow("an empty row") << QByteArray(good).replace("/m/b.mp3", "") << Refusal::Damaged;
        QTest::newRow("an unknown escape") << QByteArray(good).replace("/m/b.mp3", "/m/\\t.mp3") << Refusal::Damaged;
        // The backslash has no character after it to complete the escape, and must not swallow the
        // line break and join two rows.
        QTest::newRow("a lone backslash at a row's end") << QByteArray(good).replace("/m/b.mp3", "/m/b\\")
                                                         << Refusal::Damaged;
        QTest::newRow("not UTF-8") << QByteArray(good).replace("/m/b.mp3", "/m/\xff\xfe.mp3") << Refusal::Damaged;
        // The length is given because the literal contains a NUL, at which a plain C string would
        // end.
        QTest::newRow("a NUL inside") << QByteArray(good).replace("/m/b.mp3", QByteArray("/m/\0b.mp3", 9))
                                      << Refusal::Damaged;
        QTest::newRow("CR LF line ends") << QByteArray(good).replace("\n", "\r\n") << Refusal::Damaged;
        QTest::newRow("too many rows counted") << QByteArray(good).replace("rows 3", "rows 100001") << Refusal::Huge;
        // The file starts as a good one, so the right heading does not rescue it from the size
        // limit.
        QByteArray huge = good;
        huge.append(QByteArray(KeptListFormat::MaxBytes, 'x'));
        QTest::newRow("over the size") << huge << Refusal::Huge;
        // There is no valid heading here either, yet the answer is Huge and not Foreign: the size
        // is judged before the content.
        QTest::newRow("50 MB") << QByteArray(50 * 1024 * 1024, 'a') << Refusal::Huge;
    }
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Refusal, refusal);
        const KeptListReading reading = readKeptList(bytes);
        QCOMPARE(reading.refusal, refusal);
        // Each refusal must carry a text for the reason and must hand over no rows, not even those
        // read before the fault.
        QVERIFY(!reading.detail.isEmpty());
        QVERIFY(reading.list.paths.isEmpty());
    }

    // What a saved list holds, and that the playlist reader gives back the same rows.
    void savedListReadsBack_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("line");
        QTest::newRow("beside the list") << "/home/u/music/song.mp3" << "song.mp3";
        QTest::newRow("under the list") << "/home/u/music/album/01 song.mp3" << "album/01 song.mp3";
        // Files outside the list's folder keep their absolute path; no ../ steps are written.
        QTest::newRow("beside the list's folder") << "/home/u/other/song.mp3" << "/home/u/other/song.mp3";
        // Comparing the beginning of the text alone would match /home/u/music and write a wrong
        // relative path; the match has to end at a slash.
        QTest::newRow("a folder whose name begins like the list's")
            << "/home/u/music2/song.mp3" << "/home/u/music2/song.mp3";
        QTest::newRow("elsewhere") << "/srv/песни/а.mp3" << "/srv/песни/а.mp3";
        QTest::newRow("spaces") << "/home/u/music/a b  c.mp3" << "a b  c.mp3";
        QTest::newRow("Cyrillic") << "/home/u/music/Песен за теб.mp3" << "Песен за теб.mp3";
        // A line beginning with # would be read as a comment, so ./ goes in front. Inside a name,
        // or after an absolute path's slash, the # does no harm.
        QTest::newRow("hash first") << "/home/u/music/#1 hit.mp3" << "./#1 hit.mp3";
        QTest::newRow("hash inside") << "/home/u/music/a#b.mp3" << "a#b.mp3";
        QTest::newRow("hash first, elsewhere") << "/srv/#1.mp3" << "/srv/#1.mp3";
        // Plain path lines are not percent-decoded on reading, so %20 is written unchanged and
        // stays three characters.
        QTest::newRow("percent") << "/home/u/music/100% hit %20.mp3" << "100% hit %20.mp3";
        // Without ./ the reader would take http: for a URL scheme and count the line as not local.
        QTest::newRow("like an address") << "/home/u/music/http:x.mp3" << "./http:x.mp3";
        // The reader trims spaces at both ends of a line, so such a name is written as a file URL
        // with the space escaped as %20. Line breaks need the same way out.
        QTest::newRow("a leading space") << "/home/u/music/ lead.mp3" << "file:///home/u/music/%20lead.mp3";
        QTest::newRow("a trailing space") << "/home/u/music/trail.mp3 " << "file:///home/u/music/trail.mp3%20";
        QTest::newRow("a line break") << "/home/u/music/a\nb.mp3" << "file:///home/u/music/a%0Ab.mp3";
        // Once the path is a URL, # and % need escapes too (%23 and %25), or they would be read as
        // a fragment and as the start of an escape.
        QTest::newRow("a line break with # and %")
            << "/home/u/music/#a%\nb.mp3" << "file:///home/u/music/%23a%25%0Ab.mp3";
    }
    void savedListReadsBack()
    {
        QFETCH(QString, path);
        QFETCH(QString, line);
        const QString folder = QStringLiteral("/home/u/music");
        const QByteArray saved = writeM3u8({{path, 215, QStringLiteral("name")}}, folder);
        QCOMPARE(QString::fromUtf8(saved),
                 QStringLiteral("#EXTM3U\n#EXTINF:215,name\n") + line + QLatin1Char('\n'));
        // Relative lines come back as the same path only if the reader is given the folder the
        // writer used.
        const PlaylistEntries read = parsePlaylist(PlaylistFormat::M3u, saved, folder);
        QCOMPARE(read.notLocal, 0);
        QCOMPARE(read.localPaths, QStringList{path});
    }

    void savedListKeepsOrderAndLengths()
    {
        // The rows are unsorted and one file appears twice, and both must stay so. A length of -7
        // is written as -1, and the line break in the title becomes a space, since it would
        // otherwise start a line read as a path.
        const QList<M3u8Entry> entries = {
            {"/m/b.mp3", 61, "Б, втора"}, {"/m/a.mp3", -1, "a"}, {"/m/b.mp3", -7, "again\nbroken"}};
        const QByteArray saved = writeM3u8(entries, QStringLiteral("/m"));
        QCOMPARE(saved, QByteArray("#EXTM3U\n#EXTINF:61,Б, втора\nb.mp3\n#EXTINF:-1,a\na.mp3\n"
                                   "#EXTINF:-1,again broken\nb.mp3\n"));
        // The parentheses around the list keep its commas from splitting the macro's arguments.
        QCOMPARE(parsePlaylist(PlaylistFormat::M3u, saved, QStringLiteral("/m")).localPaths,
                 (QStringList{"/m/b.mp3", "/m/a.mp3", "/m/b.mp3"}));
    }
};

QTEST_GUILESS_MAIN(KeptListTest)
#include "test_kept_list.moc"
