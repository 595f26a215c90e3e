#include "EngineTestMain.h"
#include "MediaFixtures.h"
#include "media/MediaDevice.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <functional>
#include <sys/stat.h>

using Mode = MediaDevice::Mode;

// The device contract the player relies on, on real media of every listed format.
class MediaDeviceContractTest : public QObject {
    Q_OBJECT

    static constexpr int toneSeconds = 3;

    static void open(MediaDevice& device, const QString& path)
    {
        device.FileName = path;
        device.Open();
        device.UseMilliseconds();
    }

    static void formatTable()
    {
        QTest::addColumn<QString>("format");
        for (const char* format : {"wav", "mp3", "ogg", "wma", "mp2", "avi", "mpg", "wmv"})
            QTest::newRow(format) << QString::fromLatin1(format);
    }

    // The formats whose engine end-of-file flag comes early: audio of each
    // kind and a video.
    static constexpr const char* nearTheEndFormats[] = {"wav", "mp3", "ogg", "avi"};

    static void nearTheEndTable()
    {
        QTest::addColumn<QString>("format");
        for (const char* format : nearTheEndFormats)
            QTest::newRow(format) << QString::fromLatin1(format);
    }

private slots:
    void opensStoppedAtStartWithItsLength_data() { formatTable(); }
    void opensStoppedAtStartWithItsLength()
    {
        QFETCH(QString, format);
        const QString path = MediaFixtures::tone(format, toneSeconds);
        MediaDevice device;
        QElapsedTimer clock;
        clock.start();
        open(device, path);
        const qint64 firstOpen = clock.restart();
        open(device, path);
        qInfo("Open of %s: %lld ms with engine start, %lld ms again", qPrintable(format), firstOpen,
              clock.elapsed());

        QVERIFY(device.isOpen());
        QCOMPARE(device.mode(), Mode::Stopped);
        QCOMPARE(device.CurrentPosition(), 0);
        // Encoders pad a little (frame sizes, decoder delay).
        QVERIFY2(qAbs(device.TrackLength() - toneSeconds * 1000) <= 150,
                 qPrintable(QString::number(device.TrackLength())));

        device.SeekTo(1234);
        QCOMPARE(device.CurrentPosition(), 1234);
        QCOMPARE(device.mode(), Mode::Stopped);
        QTest::qWait(300); // the engine finishes the seek meanwhile
        QCOMPARE(device.CurrentPosition(), 1234);
        QCOMPARE(device.mode(), Mode::Stopped);

        // Seeks outside the file are refused: it stays where it was.
        device.SeekTo(-50);
        QCOMPARE(device.CurrentPosition(), 1234);
        device.SeekTo(device.TrackLength() + 5000);
        QCOMPARE(device.CurrentPosition(), 1234);
        QCOMPARE(device.mode(), Mode::Stopped);
    }

    // What the device refuses, by where the file stands: the file stays
    // where it was, in the mode it was in, and Play goes on from there.
    void refusedCommandLeavesTheFileWhereItWas_data()
    {
        using Command = std::function<void(MediaDevice&)>;
        QTest::addColumn<QString>("standing");
        QTest::addColumn<Command>("command");
        const Command pastTheLength = [](MediaDevice& d) { d.SeekTo(d.TrackLength() + 1); };
        const Command farPastTheLength = [](MediaDevice& d) { d.SeekTo(d.TrackLength() * 2 + 5000); };
        const Command belowZero = [](MediaDevice& d) { d.SeekTo(-1); };
        const Command pause = [](MediaDevice& d) { d.Pause(); };
        const Command play = [](MediaDevice& d) { d.Play(); };
        for (const char* standing : {"just opened", "paused", "playing", "at its end"}) {
            QTest::addRow("%s, seek 1 ms past the length", standing) << QString(standing) << pastTheLength;
            QTest::addRow("%s, seek far past the length", standing) << QString(standing) << farPastTheLength;
            QTest::addRow("%s, seek below 0", standing) << QString(standing) << belowZero;
        }
        for (const char* standing : {"just opened", "paused", "at its end"})
            QTest::addRow("%s, Pause", standing) << QString(standing) << pause;
        QTest::addRow("at its end, Play") << QString("at its end") << play;
    }
    void refusedCommandLeavesTheFileWhereItWas()
    {
        QFETCH(QString, standing);
        QFETCH(std::function<void(MediaDevice&)>, command);
        MediaDevice device;
        // An mp3's length is the engine's estimate: the likeliest to be
        // taken for a place outside the file.
        open(device, MediaFixtures::tone("mp3", 10, "tone-long"));
        const int length = device.TrackLength();
        if (standing == "paused" || standing == "playing") {
            device.SeekTo(4000);
            device.Play();
            QTRY_VERIFY_WITH_TIMEOUT(device.CurrentPosition() > 4300, 5000);
            if (standing == "paused")
                device.Pause();
        } else if (standing == "at its end") {
            device.SeekTo(length);
        }
        const Mode modeBefore = device.mode();
        const int before = device.CurrentPosition();

        command(device);
        QCOMPARE(device.mode(), modeBefore);
        if (modeBefore == Mode::Playing) {
            QTRY_VERIFY_WITH_TIMEOUT(device.CurrentPosition() > before + 300, 5000);
            QVERIFY2(device.CurrentPosition() < before + 3000, qPrintable(QString::number(device.CurrentPosition())));
            return;
        }
        QCOMPARE(device.CurrentPosition(), before);
        QTest::qWait(300); // anything the engine was asked to do is done meanwhile
        QCOMPARE(device.mode(), modeBefore);
        QCOMPARE(device.CurrentPosition(), before);

        device.Play();
        if (standing == "at its end") {
            QTest::qWait(300);
            QCOMPARE(device.CurrentPosition(), length);
            QCOMPARE(device.mode(), Mode::Stopped);
            return;
        }
        QCOMPARE(device.mode(), Mode::Playing);
        QTRY_VERIFY_WITH_TIMEOUT(device.CurrentPosition() > before + 300, 5000);
        QVERIFY2(device.CurrentPosition() < before + 3000, qPrintable(QString::number(device.CurrentPosition())));
    }

    // The engine reaches the end while the program's thread is busy: the
    // first command after it finds the file at its end (and refuses a pause).
    void commandRightAfterTheEndFindsTheEnd_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<std::function<void(MediaDevice&)>>("command");
        const std::function<void(MediaDevice&)> pause = [](MediaDevice& device) { device.Pause(); };
        const std::function<void(MediaDevice&)> toggle = [](MediaDevice& device) { device.TogglePause(); };
        const std::function<void(MediaDevice&)> play = [](MediaDevice& device) { device.Play(); };
        for (const char* format : nearTheEndFormats) {
            QTest::addRow("%s, Pause", format) << QString::fromLatin1(format) << pause;
            QTest::addRow("%s, TogglePause", format) << QString::fromLatin1(format) << toggle;
            QTest::addRow("%s, Play", format) << QString::fromLatin1(format) << play;
        }
    }
    void commandRightAfterTheEndFindsTheEnd()
    {
        QFETCH(QString, format);
        QFETCH(std::function<void(MediaDevice&)>, command);
        MediaDevice device;
        open(device, MediaFixtures::tone(format, 1, "tone-short"));
        device.SeekTo(device.TrackLength() - 300);
        device.Play();
        QThread::msleep(1500); // no event is handled meanwhile
        command(device);
        QCOMPARE(device.mode(), Mode::Stopped);
        QCOMPARE(device.CurrentPosition(), device.TrackLength());
        device.Play();
        QTest::qWait(300);
        QCOMPARE(device.mode(), Mode::Stopped);
        QCOMPARE(device.CurrentPosition(), device.TrackLength());
    }

    void playsToTheEndAndStaysThere_data() { formatTable(); }
    void playsToTheEndAndStaysThere()
    {
        QFETCH(QString, format);
        MediaDevice device;
        open(device, MediaFixtures::tone(format, toneSeconds));
        const int length = device.TrackLength();
        device.SeekTo(length - 600);
        device.Play();
        QCOMPARE(device.mode(), Mode::Playing);

        QTRY_VERIFY_WITH_TIMEOUT(device.CurrentPosition() == device.TrackLength(), 10000);
        QCOMPARE(device.TrackLength(), length);
        QCOMPARE(device.mode(), Mode::Stopped);
        QTest::qWait(300);
        QCOMPARE(device.CurrentPosition(), length);

        // Play at the end does not rewind; TogglePause leaves a stopped file alone.
        device.Play();
        QTest::qWait(300);
        QCOMPARE(device.CurrentPosition(), length);
        device.TogglePause();
        QCOMPARE(device.mode(), Mode::Stopped);

        // A seek leaves the end.
        device.SeekTo(1);
        QCOMPARE(device.CurrentPosition(), 1);
        QTest::qWait(300);
        QCOMPARE(device.CurrentPosition(), 1);
        QCOMPARE(device.mode(), Mode::Stopped);
    }

    // A seek that lands just before the end, on a paused file or on one that
    // was stopped (sought to 0) first: the file stands at the target, though
    // the engine takes such a seek for its end of file, and Play plays the
    // rest to the real end.
    void seekJustBeforeTheEndStandsThere_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("beforeEnd");
        QTest::addColumn<bool>("paused");
        for (const char* format : nearTheEndFormats)
            for (int beforeEnd : {1, 50, 100, 200, 300})
                for (bool paused : {true, false})
                    QTest::addRow("%s, %d ms before the end, %s", format, beforeEnd, paused ? "paused" : "stopped")
                        << QString::fromLatin1(format) << beforeEnd << paused;
    }
    void seekJustBeforeTheEndStandsThere()
    {
        QFETCH(QString, format);
        QFETCH(int, beforeEnd);
        QFETCH(bool, paused);
        MediaDevice device;
        open(device, MediaFixtures::tone(format, 2));
        const int length = device.TrackLength();
        device.Play();
        if (paused) {
            device.Pause();
            QCOMPARE(device.mode(), Mode::Paused);
        } else {
            device.SeekTo(0);
        }

        const int target = length - beforeEnd;
        device.SeekTo(target);
        QTest::qWait(200); // the engine finishes the seek meanwhile
        QCOMPARE(device.CurrentPosition(), target);
        QCOMPARE(device.mode(), Mode::Stopped);

        device.Play();
        if (beforeEnd >= 100) { // a shorter rest (less than an mp3 frame) may be over at once
            QCOMPARE(device.mode(), Mode::Playing);
            QVERIFY(device.CurrentPosition() < length);
        }
        QTRY_COMPARE_WITH_TIMEOUT(device.CurrentPosition(), device.TrackLength(), 5000);
        QCOMPARE(device.mode(), Mode::Stopped);
    }

    void seekToTheLengthIsTheEnd_data() { nearTheEndTable(); }
    void seekToTheLengthIsTheEnd()
    {
        QFETCH(QString, format);
        MediaDevice device;
        open(device, MediaFixtures::tone(format, 2));
        device.Play();
        device.Pause();
        const int length = device.TrackLength();
        device.SeekTo(length);
        QTest::qWait(300);
        QCOMPARE(device.CurrentPosition(), length);
        device.Play();
        QTest::qWait(300);
        QCOMPARE(device.CurrentPosition(), length);
    }

    void playPauseAndToggleMoveBetweenModes()
    {
        MediaDevice device;
        open(device, MediaFixtures::tone("ogg", 10, "tone-long"));
        device.TogglePause(); // stopped: nothing
        QCOMPARE(device.mode(), Mode::Stopped);
        device.Pause();
        QCOMPARE(device.mode(), Mode::Stopped);

        device.Play();
        QCOMPARE(device.mode(), Mode::Playing);
        QTRY_VERIFY_WITH_TIMEOUT(device.CurrentPosition() > 300, 5000);

        device.Pause();
        QCOMPARE(device.mode(), Mode::Paused);
        const int held = device.CurrentPosition();
        QTest::qWait(400);
        QCOMPARE(device.CurrentPosition(), held);

        device.TogglePause();
        QCOMPARE(device.mode(), Mode::Playing);
        QTRY_VERIFY_WITH_TIMEOUT(device.CurrentPosition() > held + 200, 5000);

        device.TogglePause();
        QCOMPARE(device.mode(), Mode::Paused);
        const int heldAgain = device.CurrentPosition();
        QTest::qWait(400);
        QCOMPARE(device.CurrentPosition(), heldAgain);

        // A seek while playing stops the file at the target.
        device.Play();
        device.SeekTo(5000);
        QCOMPARE(device.mode(), Mode::Stopped);
        QTest::qWait(400);
        QCOMPARE(device.CurrentPosition(), 5000);
        device.Play();
        QTRY_VERIFY_WITH_TIMEOUT(device.CurrentPosition() > 5200, 5000);
    }

    // Stop (a seek to 0) and then Play from a remembered place (a second
    // seek) come a few milliseconds apart, as two clicks' handlers do. The
    // engine may announce the end of the first seek after the second was
    // asked for: the position must never read the first one's.
    void seekRightAfterASeekPlaysFromTheLast_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("gapMs");
        for (const char* format : {"mp3", "avi"})
            for (int gapMs : {0, 1, 3, 8})
                QTest::addRow("%s, %d ms apart", format, gapMs) << QString::fromLatin1(format) << gapMs;
    }
    void seekRightAfterASeekPlaysFromTheLast()
    {
        QFETCH(QString, format);
        QFETCH(int, gapMs);
        MediaDevice device;
        open(device, MediaFixtures::tone(format, 20, "twenty"));
        device.Play();
        for (int round = 0; round < 8; ++round) {
            const int resume = 6000 + round * 1000;
            device.SeekTo(0);
            QThread::msleep(gapMs);
            device.SeekTo(resume);
            device.Play();
            QElapsedTimer watched;
            watched.start();
            while (watched.elapsed() < 150) {
                const int position = device.CurrentPosition();
                QVERIFY2(position >= resume - 50 && position < resume + 1000,
                         qPrintable(QString("round %1: %2 ms after a seek to %3").arg(round).arg(position).arg(resume)));
                QThread::msleep(2);
            }
        }
    }

    // A seek a little ahead of the playing position, a second or so after
    // Play went on from a Pause (Play seeks to where the Pause was): playback
    // goes on from the target, and once the engine has moved on the position
    // never reads before the target.
    void seekAheadSoonAfterResumingLandsOnItsTarget_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("overshootMs");
        for (const char* format : {"wav", "mp3", "ogg", "avi"})
            QTest::newRow(format) << QString::fromLatin1(format) << 0;
        // The engine's exact seek into a wma lands up to two of its 46 ms
        // frames past a target just after a packet's start (the decoder's
        // first frames after a seek give no sound), and plays on from there.
        QTest::newRow("wma") << QStringLiteral("wma") << 100;
    }
    void seekAheadSoonAfterResumingLandsOnItsTarget()
    {
        QFETCH(QString, format);
        QFETCH(int, overshootMs);
        MediaDevice device;
        open(device, MediaFixtures::tone(format, 30, "thirty"));
        for (int round = 0; round < 6; ++round) {
            const int start = 2000 + round * 4000;
            device.SeekTo(start);
            device.Play();
            QTRY_VERIFY_WITH_TIMEOUT(device.CurrentPosition() > start + 400, 5000);
            device.Pause();
            const int resume = device.CurrentPosition();
            device.SeekTo(resume);
            device.Play();
            QTest::qWait(300 + (round % 3) * 400);
            const int target = device.CurrentPosition() + 500 + (round % 2) * 500;
            // The time since the seek counts from the command: the engine
            // plays on from Play's request, before Play returns.
            QElapsedTimer sinceSeek;
            sinceSeek.start();
            device.SeekTo(target);
            device.Play();

            const QString where = QString("round %1, resumed at %2, sought to %3: ").arg(round).arg(resume).arg(target);
            int position = device.CurrentPosition();
            while (position < target + 300 && sinceSeek.elapsed() < 5000) {
                QVERIFY2(position >= target - 50, qPrintable(where + QString::number(position)));
                QTest::qWait(5);
                position = device.CurrentPosition();
            }
            QVERIFY2(position >= target + 300, qPrintable(where + "still at " + QString::number(position)));
            // Moved on from the target, not from before it: the position keeps
            // pace with the time since the seek.
            QVERIFY2(position <= target + sinceSeek.elapsed() + 50 + overshootMs, qPrintable(where + QString::number(position)));
        }
    }

    void openClosesThePreviousFile()
    {
        MediaDevice device;
        open(device, MediaFixtures::tone("wav", 10, "tone-long"));
        device.Play();
        QTRY_VERIFY_WITH_TIMEOUT(device.CurrentPosition() > 300, 5000);

        open(device, MediaFixtures::tone("mp2", toneSeconds));
        QCOMPARE(device.mode(), Mode::Stopped);
        QCOMPARE(device.CurrentPosition(), 0);
        QVERIFY(device.TrackLength() < 5000);
        QTest::qWait(300);
        QCOMPARE(device.CurrentPosition(), 0);
    }

    // The tags the engine read are told once for each file opened; those of
    // a file replaced before they came are never told.
    void tagsAreToldOncePerOpenedFile()
    {
        QTemporaryDir folder;
        const QString tagged = folder.filePath("tagged.ogg");
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-f", "lavfi", "-i",
                                "sine=duration=2", "-c:a", "libvorbis", "-metadata", "title=Първа",
                                "-metadata", "artist=Изпълнител", tagged});
        QVERIFY(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
        MediaDevice device;
        QList<TrackTags> told;
        connect(&device, &MediaDevice::tagsRead, this, [&](const TrackTags& tags) { told.append(tags); });

        open(device, tagged);
        open(device, MediaFixtures::tone("wav", toneSeconds)); // most often before the first one's tags came
        QTRY_VERIFY(!told.isEmpty() && told.last().isEmpty());
        // The first file's tags, if the engine answered before the second
        // Open began, were told while it was open: never after the second's.
        QVERIFY(told.size() <= 2);
        if (told.size() == 2)
            QCOMPARE(told.first().title, QString("Първа"));
        const qsizetype beforeThird = told.size();
        open(device, tagged);
        QTRY_COMPARE(told.size(), beforeThird + 1);
        QCOMPARE(told.last().title, QString("Първа"));
        QCOMPARE(told.last().artists, QStringList{"Изпълнител"});

        device.FileName = folder.filePath("missing.ogg");
        QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, device.Open());
        QTest::qWait(300);
        QCOMPARE(told.size(), beforeThird + 1);
    }

    // The engine started ahead (while the user chooses a file) is the one
    // Open uses; starting it twice, or once it runs, changes nothing.
    void engineStartedAheadOpensFiles()
    {
        MediaDevice device;
        device.prepareEngine();
        device.prepareEngine();
        QVERIFY(!device.isOpen());
        QCOMPARE(device.CurrentPosition(), 0);
        open(device, MediaFixtures::tone("mp3", toneSeconds));
        QCOMPARE(device.mode(), Mode::Stopped);
        QVERIFY(qAbs(device.TrackLength() - toneSeconds * 1000) <= 150);
        device.prepareEngine();
        device.Play();
        QTRY_VERIFY_WITH_TIMEOUT(device.CurrentPosition() > 300, 5000);
        open(device, MediaFixtures::tone("wav", toneSeconds));
        QCOMPARE(device.CurrentPosition(), 0);
    }

    void deviceGoneWhileItsEngineStarts()
    {
        for (int wait : {0, 50}) {
            MediaDevice device;
            device.prepareEngine();
            QTest::qWait(wait);
        }
    }

    void failedOpenRaisesAndLeavesNothingOpen_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        const QString dir = MediaFixtures::directory();
        const QString fifo = dir + "/never-answers.wav";
        if (!QFileInfo::exists(fifo))
            ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
        QDir(dir).mkpath("folder.mp3");

        QTest::newRow("missing") << dir + "/no-such-file.mp3" << "loading failed";
        QTest::newRow("text named .mp3")
            << MediaFixtures::withContent("letter.mp3", QByteArray("Dear reader,\nthis is not music.\n").repeated(40))
            << "";
        QTest::newRow("empty") << MediaFixtures::withContent("empty.mp3", {}) << "";
        QTest::newRow("directory") << dir + "/folder.mp3" << "loading failed";
        QTest::newRow("fifo") << fifo << "loading failed";
    }
    void failedOpenRaisesAndLeavesNothingOpen()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        MediaDevice device;
        open(device, MediaFixtures::tone("wav", toneSeconds));
        device.FileName = path;
        try {
            device.Open();
            QFAIL("Open succeeded");
        } catch (const EMCIDeviceError& error) {
            qInfo("%s", qPrintable(error.message()));
            QVERIFY(!error.message().isEmpty());
            if (!text.isEmpty())
                QCOMPARE(error.message(), text);
        }
        QVERIFY(!device.isOpen());
        QCOMPARE(device.mode(), Mode::NotOpen);
        QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, device.TrackLength());
    }

    void nothingOpenRaisesNoDeviceOpen_data()
    {
        using Operation = std::function<void(MediaDevice&)>;
        QTest::addColumn<Operation>("operation");
        QTest::newRow("Play") << Operation([](MediaDevice& d) { d.Play(); });
        QTest::newRow("Pause") << Operation([](MediaDevice& d) { d.Pause(); });
        QTest::newRow("TogglePause") << Operation([](MediaDevice& d) { d.TogglePause(); });
        QTest::newRow("SeekTo") << Operation([](MediaDevice& d) { d.SeekTo(100); });
        QTest::newRow("TrackLength") << Operation([](MediaDevice& d) { d.TrackLength(); });
    }
    void nothingOpenRaisesNoDeviceOpen()
    {
        QFETCH(std::function<void(MediaDevice&)>, operation);
        MediaDevice device;
        try {
            operation(device);
            QFAIL("no error raised");
        } catch (const EMCIDeviceError& error) {
            QCOMPARE(error.message(), QStringLiteral("No MCI device open"));
        }
        // These two never check.
        device.UseMilliseconds();
        device.CurrentPosition();
        QCOMPARE(device.mode(), Mode::NotOpen);
    }
};

ORVIN_ENGINE_TEST_MAIN(MediaDeviceContractTest)
#include "MediaDeviceContractTest.moc"
