/*
 * Builds a two-track disc image once, then opens ".cda" descriptors against it through
 * MediaDevice, whose CdDrive names the image's cue sheet. The sector numbers in the descriptors
 * have to agree with that sheet, because Open is expected to check track and length against the
 * disc. A good descriptor must give a stopped track of exact length that plays to its own end,
 * while a bad one must throw and leave nothing open. The tests share one temporary directory, and
 * main sets the numeric locale before a device exists.
 */
#include "MediaFixtures.h"
#include "media/CdaTrack.h"
#include "media/MediaDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <clocale>

namespace {

constexpr int sectorsPerSecond = 75;
using MediaFixtures::cdaDescriptor;

// Works on its own copy, so the caller's good descriptor survives from row to row. The span
// overwritten is as long as the replacement, which keeps the size unchanged: a row is refused for
// its altered field, not for its length.
QByteArray changed(QByteArray bytes, int at, const QByteArray& with)
{
    return bytes.replace(at, with.size(), with);
}

} // namespace

// Audio-CD tracks opened from ".cda" descriptors, with a generated disc
// image (cue sheet and raw CD audio of two tones) standing in for the drive.
class CdTrackTest : public QObject {
    Q_OBJECT

    static constexpr int firstSeconds = 2;
    static constexpr int secondSeconds = 4; // exactly 300 sectors

    QTemporaryDir dir;
    QString cueSheet;

    // An older file of the same name is truncated, so data rows can reuse one name. The QFile
    // closes and flushes on return, before the caller opens the path. Failure is fatal because
    // QVERIFY returns without a value and cannot be used here.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Track 1 covers sectors 0 to 149; any other number gives track 2, which starts at 150 and
    // runs for 300.
    static QByteArray trackDescriptor(int track)
    {
        const quint32 first = firstSeconds * sectorsPerSecond;
        return track == 1 ? cdaDescriptor(1, 0, first)
                          : cdaDescriptor(2, first, secondSeconds * sectorsPerSecond);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Raw CD audio: 16-bit little-endian stereo at 44.1 kHz, two tracks of
        // whole seconds (whole sectors).
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                      QStringLiteral("sine=frequency=440:duration=%1").arg(firstSeconds), "-f",
                      "lavfi", "-i", QStringLiteral("sine=frequency=880:duration=%1").arg(secondSeconds),
                      "-filter_complex", "[0][1]concat=n=2:v=0:a=1", "-ac", "2", "-ar", "44100",
                      "-f", "s16le", "-acodec", "pcm_s16le", dir.filePath("disc.bin")});
        QVERIFY(ffmpeg.waitForFinished(60000));
        // A finished process may still have failed, so the exit code is checked apart from the
        // wait.
        QCOMPARE(ffmpeg.exitCode(), 0);
        // The sheet names disc.bin without a path, so both must lie in the same directory. Index
        // times are minutes:seconds:sectors: 00:02:00 is sector 150, and has to change along with
        // firstSeconds.
        cueSheet = writeFile("disc.cue", QByteArrayLiteral("FILE \"disc.bin\" BINARY\n"
                                                           "  TRACK 01 AUDIO\n"
                                                           "    INDEX 01 00:00:00\n"
                                                           "  TRACK 02 AUDIO\n"
                                                           "    INDEX 01 00:02:00\n"));
    }

    void parsesDescriptor()
    {
        const std::optional<CdaTrack> track = parseCdaDescriptor(trackDescriptor(2));
        QVERIFY(track);
        QCOMPARE(track->number, 2);
        QCOMPARE(track->startSector, quint32(firstSeconds * sectorsPerSecond));
        QCOMPARE(track->lengthMs(), secondSeconds * 1000);
        QVERIFY(isCdaFileName("/media/Track02.CDA"));

        // Reported lengths come out in whole sectors, whatever their rounding.
        QCOMPARE(cdLengthMs(4.0), 4000);
        // 3.9999999 s is 299.99999 sectors, rounded to 300 and so 4000 ms; cutting it down to 299
        // would give 3986.
        QCOMPARE(cdLengthMs(3.9999999), 4000);
        QCOMPARE(cdLengthMs(4.0000001), 4000);
        // A length need not be whole seconds: 301 sectors are 4013.33 ms, and the fraction is
        // dropped.
        QCOMPARE(cdLengthMs(301.0 / sectorsPerSecond), 4013);
        QCOMPARE(cdLengthMs(0), 0);
        QVERIFY(!isCdaFileName("/media/track.cdaa"));
    }

    void opensTrackWithItsLengthAndPlaysIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("track");
        QTest::addColumn<int>("seconds");
        QTest::newRow("track 1") << "Track01.cda" << 1 << int(firstSeconds);
        QTest::newRow("track 2 of exactly 4 s, upper-case extension") << "Track02.CDA" << 2 << int(secondSeconds);
    }
    void opensTrackWithItsLengthAndPlaysIt()
    {
        QFETCH(QString, name);
        QFETCH(int, track);
        QFETCH(int, seconds);
        MediaDevice device;
        device.CdDrive = cueSheet;
        device.FileName = writeFile(name, trackDescriptor(track));
        device.Open();
        device.UseMilliseconds();
        QCOMPARE(device.mode(), MediaDevice::Mode::Stopped);
        QCOMPARE(device.CurrentPosition(), 0);
        // Whole sectors come out exact: 300 sectors are 4000 ms, not 3999.
        QCOMPARE(device.TrackLength(), seconds * 1000);

        // Played from near its end, the track runs to its own end, not into the next.
        device.SeekTo(device.TrackLength() - 500);
        device.Play();
        QTRY_COMPARE_WITH_TIMEOUT(device.CurrentPosition(), device.TrackLength(), 20000);
        QCOMPARE(device.mode(), MediaDevice::Mode::Stopped);
    }

    void refusesBadOrForeignDescriptor_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("onImage");
        // The rows below start from this valid 44-byte descriptor or build one with a single wrong
        // property, so each refusal has one cause.
        const QByteArray good = trackDescriptor(1);
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("one byte short") << good.left(43) << true;
        QTest::newRow("one byte long") << good + '\0' << true;
        QTest::newRow("not RIFF") << changed(good, 0, "RIFX") << true;
        // The explicit size 4 keeps the zero bytes, which would otherwise end the string after its
        // first byte. The value reads 37, little-endian, where a 44-byte RIFF file has 44 - 8 =
        // 36.
        QTest::newRow("RIFF size") << changed(good, 4, QByteArray("\x25\0\0\0", 4)) << true;
        QTest::newRow("a WAVE, not CDDA") << changed(good, 8, "WAVE") << true;
        QTest::newRow("format chunk size") << changed(good, 16, QByteArray("\x10\0\0\0", 4)) << true;
        QTest::newRow("version") << changed(good, 20, QByteArray("\2\0", 2)) << true;
        QTest::newRow("track 0") << cdaDescriptor(0, 0, 150) << true;
        QTest::newRow("track 100") << cdaDescriptor(100, 0, 150) << true;
        QTest::newRow("no length") << cdaDescriptor(1, 0, 0) << true;
        // Well formed in itself, but the image has only two tracks and ends at sector 450.
        QTest::newRow("track not on the disc") << cdaDescriptor(5, 375, 150) << true;
        // Track 1 exists and starts at 0, but is 150 sectors long on this image, not 300.
        QTest::newRow("another disc's track length") << cdaDescriptor(1, 0, 300) << true;
        QTest::newRow("no disc in the drive") << good << false;
    }
    void refusesBadOrForeignDescriptor()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, onImage);
        MediaDevice device;
        device.CdDrive = onImage ? cueSheet : dir.filePath("no-such-disc.cue");
        device.FileName = writeFile("Track.cda", bytes);
        QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, device.Open());
        QVERIFY(!device.isOpen());
        QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, device.TrackLength());
    }

    void refusesWhatIsNoDescriptorFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "missing.cda";
        QTest::newRow("directory") << "folder.cda";
    }
    void refusesWhatIsNoDescriptorFile()
    {
        QFETCH(QString, name);
        // Runs for both rows; the second time the folder already exists and mkdir merely returns
        // false.
        QDir(dir.path()).mkdir("folder.cda");
        MediaDevice device;
        device.CdDrive = cueSheet;
        device.FileName = dir.filePath(name);
        QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, device.Open());
        QVERIFY(!device.isOpen());
    }

    void fileAfterTrackOpensAsFileAgain()
    {
        // The track's own options (disc demuxer, span, drive) end with it.
        QProcess ffmpeg;
        const QString wav = dir.filePath("tone.wav");
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                                "sine=frequency=440:duration=1", wav});
        QVERIFY(ffmpeg.waitForFinished(60000));
        MediaDevice device;
        device.CdDrive = cueSheet;
        device.FileName = writeFile("Track01.cda", trackDescriptor(1));
        device.Open();
        // The same device is reused with CdDrive still set. A span left over from the 2 s track
        // would show in the length of this 1 s file.
        device.FileName = wav;
        device.Open();
        QVERIFY2(qAbs(device.TrackLength() - 1000) <= 50, qPrintable(QString::number(device.TrackLength())));
        device.FileName = dir.filePath("disc.bin"); // raw bytes: no demuxer takes them
        QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, device.Open());
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Must come after the application object, whose constructor sets the locale from the
    // environment on Unix and would undo it.
    std::setlocale(LC_NUMERIC, "C"); // the media engine refuses any other
    CdTrackTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CdTrackTest.moc"
