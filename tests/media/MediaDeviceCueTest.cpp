// Gapless play through the media device, on the real engine: the coming file
// handed to the engine, the moment the engine has gone on into it while the
// device still answers for its own file, and Open of it taking that over.
#include "EngineTestMain.h"
#include "MediaFixtures.h"
#include "media/MediaDevice.h"

#include <QProcess>
#include <QTest>

using Mode = MediaDevice::Mode;

class MediaDeviceCueTest : public QObject {
    Q_OBJECT

    static void open(MediaDevice& device, const QString& path)
    {
        device.FileName = path;
        device.Open();
    }

    // A 2 s file played with a 3 s one coming, until the device stands at
    // the end of the first: the engine plays the coming one.
    static void playIntoTheCue(MediaDevice& device, QString& coming, const QString& format)
    {
        coming = MediaFixtures::tone(format, 3, "coming");
        device.setComingFileSource([&coming] { return coming; });
        open(device, MediaFixtures::tone(format, 2));
        device.Play();
        QTRY_VERIFY_WITH_TIMEOUT(device.mode() == Mode::Stopped, 8000);
        QCOMPARE(device.CurrentPosition(), device.TrackLength());
    }

    static void standsAtItsEnd(MediaDevice& device, int length)
    {
        QCOMPARE(device.mode(), Mode::Stopped);
        QCOMPARE(device.TrackLength(), length);
        QCOMPARE(device.CurrentPosition(), length);
    }

private slots:
    // Open of the coming file takes over the entry that plays it: stopped at
    // 0 with its own length, and Play plays on from where it stands.
    void openOfTheComingFileTakesItOver_data()
    {
        QTest::addColumn<QString>("format");
        for (const char* format : {"wav", "mp3", "ogg"})
            QTest::newRow(format) << QString::fromLatin1(format);
    }
    void openOfTheComingFileTakesItOver()
    {
        QFETCH(QString, format);
        MediaDevice device;
        QString coming;
        playIntoTheCue(device, coming, format);
        const QString next = coming;
        coming.clear();
        open(device, next);
        QCOMPARE(device.mode(), Mode::Stopped);
        QCOMPARE(device.CurrentPosition(), 0);
        QVERIFY(qAbs(device.TrackLength() - 3000) <= 150);
        device.Play();
        QCOMPARE(device.mode(), Mode::Playing);
        QTRY_VERIFY_WITH_TIMEOUT(device.CurrentPosition() > 100, 3000);
        const int length = device.TrackLength();
        QTRY_VERIFY_WITH_TIMEOUT(device.mode() == Mode::Stopped, 8000);
        standsAtItsEnd(device, length); // nothing came after it
    }

    // Taken over and not played: it stands at 0 once the event loop turns,
    // and the engine with it.
    void takenOverWithoutPlayStandsAtItsStart()
    {
        MediaDevice device;
        QString coming;
        playIntoTheCue(device, coming, "wav");
        const QString next = coming;
        coming.clear();
        open(device, next);
        QTest::qWait(500);
        QCOMPARE(device.mode(), Mode::Stopped);
        QCOMPARE(device.CurrentPosition(), 0);
        device.Play();
        QTRY_VERIFY_WITH_TIMEOUT(device.CurrentPosition() > 0, 3000);
        QVERIFY(device.CurrentPosition() < 1500);
    }

    // Any other command while the engine plays the coming file acts on the
    // device's own file, standing at its end, as it did without the cue.
    void commandsInTheCuedMomentActOnTheOwnFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("seek") << "seek";
        QTest::newRow("play") << "play";
        QTest::newRow("pause") << "pause";
        QTest::newRow("toggle pause") << "toggle";
        QTest::newRow("open another file") << "open";
    }
    void commandsInTheCuedMomentActOnTheOwnFile()
    {
        QFETCH(QString, command);
        MediaDevice device;
        QString coming;
        playIntoTheCue(device, coming, "wav");
        const int length = device.TrackLength();
        coming.clear();
        if (command == "seek") {
            device.SeekTo(1000);
            QCOMPARE(device.mode(), Mode::Stopped);
            QCOMPARE(device.CurrentPosition(), 1000);
            QTest::qWait(300);
            QCOMPARE(device.CurrentPosition(), 1000);
            device.Play();
            QTRY_VERIFY_WITH_TIMEOUT(device.CurrentPosition() > 1000, 3000);
            QTRY_VERIFY_WITH_TIMEOUT(device.mode() == Mode::Stopped, 8000);
            standsAtItsEnd(device, length); // the own file played out, not the coming one
        } else if (command == "open") {
            open(device, MediaFixtures::tone("mp3", 2, "other"));
            QCOMPARE(device.mode(), Mode::Stopped);
            QCOMPARE(device.CurrentPosition(), 0);
            QVERIFY(qAbs(device.TrackLength() - 2000) <= 150);
        } else {
            if (command == "play")
                device.Play();
            else if (command == "pause")
                device.Pause();
            else
                device.TogglePause();
            standsAtItsEnd(device, length);
            QTest::qWait(300);
            standsAtItsEnd(device, length);
            device.SeekTo(length - 300);
            device.Play();
            QTRY_VERIFY_WITH_TIMEOUT(device.mode() == Mode::Stopped, 8000);
            standsAtItsEnd(device, length);
        }
    }

    // Two tracks of one disc image: the second is handed over as the coming
    // file and taken over by its Open, as a file is.
    void discTracksPlayIntoEachOther()
    {
        const QString dir = MediaFixtures::directory();
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=4", "-ac", "2",
                                "-ar", "44100", "-f", "s16le", "-acodec", "pcm_s16le", dir + "/cue-disc.bin"});
        QVERIFY(ffmpeg.waitForFinished(60000));
        MediaFixtures::withContent("cue-disc.cue", "FILE \"cue-disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                                   "  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n");
        const QString first = MediaFixtures::withContent("CueTrack01.cda", MediaFixtures::cdaDescriptor(1, 0, 150));
        QString coming = MediaFixtures::withContent("CueTrack02.cda", MediaFixtures::cdaDescriptor(2, 150, 150));
        MediaDevice device;
        device.CdDrive = dir + "/cue-disc.cue";
        device.setComingFileSource([&coming] { return coming; });
        open(device, first);
        device.Play();
        QTRY_VERIFY_WITH_TIMEOUT(device.mode() == Mode::Stopped, 8000);
        QCOMPARE(device.CurrentPosition(), 2000);
        const QString second = coming;
        coming.clear();
        open(device, second);
        QCOMPARE(device.mode(), Mode::Stopped);
        QCOMPARE(device.TrackLength(), 2000);
        device.Play();
        QTRY_VERIFY_WITH_TIMEOUT(device.CurrentPosition() > 100, 3000);
        QTRY_VERIFY_WITH_TIMEOUT(device.mode() == Mode::Stopped, 8000);
        standsAtItsEnd(device, 2000);
    }

    // Without a coming file, or once it is taken back, the file stands at its end.
    void noComingFileStandsAtTheEnd()
    {
        MediaDevice device;
        QString coming = MediaFixtures::tone("wav", 3, "coming");
        device.setComingFileSource([&coming] { return coming; });
        open(device, MediaFixtures::tone("wav", 2));
        const int length = device.TrackLength();
        device.Play();
        QTRY_VERIFY_WITH_TIMEOUT(device.CurrentPosition() > 500, 3000);
        coming.clear(); // taken back while it plays
        QTRY_VERIFY_WITH_TIMEOUT(device.mode() == Mode::Stopped, 8000);
        standsAtItsEnd(device, length);
        QTest::qWait(300);
        standsAtItsEnd(device, length);
    }
};

ORVIN_ENGINE_TEST_MAIN(MediaDeviceCueTest)
#include "MediaDeviceCueTest.moc"
