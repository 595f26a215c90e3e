// Cover pictures: read from the tags of files ffmpeg made and of tags made
// by hand, found beside a file, and kept in the picture cache; bad pictures
// and lying sizes give no picture and take no time.

#include "HandMadeTags.h"
#include "desktop/CoverArtCache.h"
#include "desktop/CoverArtLookup.h"
#include "desktop/CoverBesideFile.h"
#include "desktop/EmbeddedCoverArt.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using namespace HandMadeTags;

class CoverArtTest : public QObject {
    Q_OBJECT
    QTemporaryDir folder;
    QByteArray png;
    QByteArray jpeg;
    QByteArray untaggedMp3;

    QString at(const QString& name) const { return folder.filePath(name); }

    // An mp3 of the given ID3v2 tag in front of the tone.
    QString mp3WithTag(const QString& name, const QByteArray& tag)
    {
        const QString path = at(name);
        return write(path, tag + untaggedMp3) ? path : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        png = picture(at("cover.png"), "red");
        jpeg = picture(at("cover.jpg"), "blue");
        QVERIFY(!png.isEmpty() && !jpeg.isEmpty());
        QVERIFY(ffmpeg(tone() + QStringList{"-c:a", "libmp3lame", "-b:a", "64k", "-id3v2_version", "0", at("plain.mp3")}));
        untaggedMp3 = contentOf(at("plain.mp3"));
    }

    // The picture each format carries, as ffmpeg writes it.
    void embedded_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("encoding");
        const QStringList attached{"-i", at("cover.png"), "-map", "0", "-map", "1", "-c:v", "copy",
                                   "-disposition:v", "attached_pic"};
        QTest::newRow("mp3, ID3v2.3 APIC") << "a.mp3"
                                           << attached + QStringList{"-c:a", "libmp3lame", "-id3v2_version", "3"};
        QTest::newRow("mp3, ID3v2.4 APIC") << "b.mp3" << attached + QStringList{"-c:a", "libmp3lame"};
        QTest::newRow("flac picture") << "a.flac" << attached + QStringList{"-c:a", "flac"};
        QTest::newRow("mp4 covr") << "a.m4a" << attached + QStringList{"-c:a", "aac"};
        QTest::newRow("vorbis picture")
            << "a.ogg"
            << QStringList{"-c:a", "libvorbis", "-metadata",
                           "METADATA_BLOCK_PICTURE=" + QString::fromLatin1(flacPictureBase64("image/png", png))};
    }
    void embedded()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, encoding);
        QVERIFY(ffmpeg(tone() + encoding + QStringList{at(file)}));
        QCOMPARE(EmbeddedCoverArt::pictureIn(at(file)), png);
    }

    // Hand-made tags: what is no whole picture gives none (and a cover
    // beside the file is taken instead); sizes that lie cost nothing.
    void badPictures_data()
    {
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<bool>("read"); // the picture the tag holds is taken
        const QByteArray big = QByteArray("\x89PNG\r\n\x1a\n", 8) +
                               QByteArray(int(EmbeddedCoverArt::PictureCap), '\0') +
                               QByteArray("\0\0\0\0IEND\xae\x42\x60\x82", 12);
        QTest::newRow("front cover") << id3v23({{"APIC", frontCover("image/png", png)}}) << true;
        QTest::newRow("not an image") << id3v23({{"APIC", frontCover("image/png", "<html>hello</html>")}}) << false;
        QTest::newRow("cut off") << id3v23({{"APIC", frontCover("image/png", png.left(png.size() / 2))}}) << false;
        QTest::newRow("above the cap") << id3v23({{"APIC", frontCover("image/png", big)}}) << false;
        QTest::newRow("tag claims 256 MB") << id3v23({{"APIC", frontCover("image/png", png)}}, 0x0fffffff) << false;
        QByteArray lyingFrame = id3v23({{"APIC", frontCover("image/png", png)}});
        lyingFrame.replace(14, 4, bigEndian32(0x7fffffff)); // the frame claims 2 GB
        QTest::newRow("frame claims 2 GB") << lyingFrame << false;
        QTest::newRow("no tag") << QByteArray() << false;
    }
    void badPictures()
    {
        QFETCH(QByteArray, tag);
        QFETCH(bool, read);
        QTemporaryDir album(folder.filePath("album-XXXXXX"));
        const QString song = album.filePath("song.mp3");
        QVERIFY(write(song, tag + untaggedMp3));
        QTemporaryDir cache;
        QCOMPARE(cachedCoverArt(song, cache.path()).isEmpty(), !read);
        // With a cover beside it, the file without a whole picture of its own shows that one.
        QVERIFY(write(album.filePath("Cover.JPG"), jpeg));
        const QString cached = cachedCoverArt(song, cache.path());
        QCOMPARE(contentOf(cached), read ? png : jpeg);
    }

    // The formats TagLib reads, their picture's size made to lie: nothing
    // of that size allocated, no time lost.
    void lyingSizesInOtherFormats_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("marker"); // the size lies in the four bytes before it
        QTest::newRow("mp4 covr atom claims 2 GB") << "a.m4a" << QByteArray("covr");
        QTest::newRow("mp4 data atom claims 2 GB") << "a.m4a" << QByteArray("data");
        QTest::newRow("flac picture claims 2 GB") << "a.flac" << QByteArray("image/png");
    }
    void lyingSizesInOtherFormats()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, marker);
        const QString codec = file.endsWith(".flac") ? "flac" : "aac";
        QVERIFY(QFile::exists(at(file)) ||
                ffmpeg(tone() + QStringList{"-i", at("cover.png"), "-map", "0", "-map", "1", "-c:v", "copy",
                                            "-disposition:v", "attached_pic", "-c:a", codec, at(file)}));
        QByteArray bytes = contentOf(at(file));
        // For the FLAC picture: the picture's own length, after its header fields.
        const qsizetype found = marker == "image/png" ? bytes.indexOf(marker) + marker.size() + 4 + 16
                                                      : bytes.lastIndexOf(marker) - 4;
        QVERIFY(found > 0);
        bytes.replace(found, 4, bigEndian32(0x7fffffff));
        const QString lying = at("lying-" + file);
        QVERIFY(write(lying, bytes));
        // What is taken lies within the file: nothing read beyond it, nothing made up.
        const QByteArray picture = EmbeddedCoverArt::pictureIn(lying);
        QVERIFY(picture.isEmpty() || bytes.contains(picture));
    }

    // The names of covers beside a file, in their order.
    void besideTheFile_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("taken"); // empty: none
        QTest::newRow("cover") << QStringList{"cover.jpg"} << "cover.jpg";
        QTest::newRow("any case") << QStringList{"FOLDER.Jpg"} << "FOLDER.Jpg";
        QTest::newRow("cover before folder") << QStringList{"folder.jpg", "Cover.png"} << "Cover.png";
        QTest::newRow("folder before front and album") << QStringList{"album.png", "front.jpeg", "Folder.jpg"}
                                                       << "Folder.jpg";
        QTest::newRow("other names and kinds") << QStringList{"cover.gif", "covers.jpg", "back.jpg"} << "";
    }
    void besideTheFile()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, taken);
        QTemporaryDir album;
        for (const QString& file : files)
            QVERIFY(write(album.filePath(file), file.toUtf8()));
        QCOMPARE(coverBesideFile(album.filePath("song.mp3"), 1024), taken.isEmpty() ? QByteArray() : taken.toUtf8());
    }

    void cacheKeepsOneCopyNamedByItsBytes()
    {
        QTemporaryDir cache;
        const CoverArtCache pictures(cache.filePath("orvin-player"));
        const QString first = pictures.store(png, "png");
        QVERIFY(first.endsWith(".png"));
        QCOMPARE(contentOf(first), png);
        QCOMPARE(pictures.store(png, "png"), first);
        QVERIFY(pictures.store(jpeg, "jpg") != first);
        QCOMPARE(QDir(cache.filePath("orvin-player")).entryList(QDir::Files).size(), 2);
    }

    // Many writers of the same picture at once (as two players): one whole file.
    void writersAtOnceLeaveOneWholeFile()
    {
        QTemporaryDir cache;
        const CoverArtCache pictures(cache.path());
        QList<QFuture<QString>> writers;
        for (int i = 0; i < 8; ++i)
            writers.append(QtConcurrent::run([&] { return pictures.store(jpeg, "jpg"); }));
        QSet<QString> paths;
        for (QFuture<QString>& writer : writers)
            paths.insert(writer.result());
        QCOMPARE(paths.size(), 1);
        QCOMPARE(contentOf(*paths.begin()), jpeg);
        QCOMPARE(QDir(cache.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void cacheThatCannotBeWrittenGivesNoPath()
    {
        QTemporaryDir cache;
        QVERIFY(write(cache.filePath("a-file"), "x"));
        QVERIFY(CoverArtCache(cache.filePath("a-file/orvin-player")).store(png, "png").isEmpty());
        QVERIFY(cachedCoverArt(mp3WithTag("tagged.mp3", id3v23({{"APIC", frontCover("image/png", png)}})),
                               cache.filePath("a-file/orvin-player"))
                    .isEmpty());
    }

    // Past the cap on files, the pictures used longest ago go first.
    void cacheStaysWithinItsCap()
    {
        QTemporaryDir cache;
        const CoverArtCache pictures(cache.path());
        const QString oldest = pictures.store(png + "0", "png");
        QString newest;
        for (int i = 1; i <= CoverArtCache::MaxFiles + 5; ++i)
            newest = pictures.store(png + QByteArray::number(i), "png");
        QCOMPARE(QDir(cache.path()).entryList(QDir::Files).size(), CoverArtCache::MaxFiles);
        QVERIFY(QFileInfo::exists(newest));
        QVERIFY(!QFileInfo::exists(oldest));
    }
};

QTEST_GUILESS_MAIN(CoverArtTest)
#include "test_cover_art.moc"
