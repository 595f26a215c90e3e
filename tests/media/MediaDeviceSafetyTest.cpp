#include "EngineTestMain.h"
#include "MediaFixtures.h"
#include "media/MediaDevice.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

#include <sys/stat.h>

// What a file may not make the engine do, and what an engine that does not
// answer may not do to the program.
class MediaDeviceSafetyTest : public QObject {
    Q_OBJECT

private slots:
    void playlistInsideAMediaFileLeadsNowhere_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("playlist");
        const QString url = "http://127.0.0.1:%1/x.mp3";
        const QString other = "%2";
        const QString m3u = url + "\n" + other + "\n";
        const QString extendedM3u = "#EXTM3U\n#EXTINF:3,x\n" + url + "\n#EXTINF:3,y\n" + other + "\n";
        const QString pls = "[playlist]\nFile1=" + url + "\nFile2=" + other + "\nNumberOfEntries=2\nVersion=2\n";
        const QString hls = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:3\n#EXT-X-MEDIA-SEQUENCE:0\n"
                            "#EXTINF:3.0,\n" + url + "\n#EXTINF:3.0,\n" + other + "\n#EXT-X-ENDLIST\n";
        const QString ffconcat = "ffconcat version 1.0\nfile '" + url + "'\nfile '" + other + "'\n";
        const QString cue = "FILE \"" + other + "\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                            "FILE \"" + url + "\" MP3\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n";
        const QString edl = "# mpv EDL v0\n" + other + ",0,3\n" + url + ",0,3\n";

        QTest::newRow("m3u as .mp3") << "evil.mp3" << m3u;
        QTest::newRow("extended m3u as .mp3") << "evil.mp3" << extendedM3u;
        QTest::newRow("pls as .mp3") << "evil.mp3" << pls;
        QTest::newRow("hls as .mp3") << "evil.mp3" << hls;
        QTest::newRow("ffconcat as .mp3") << "evil.mp3" << ffconcat;
        QTest::newRow("cue as .mp3") << "evil.mp3" << cue;
        QTest::newRow("edl as .mp3") << "evil.mp3" << edl;
        // Named as what they are (a name typed into the file dialog).
        QTest::newRow("m3u") << "evil.m3u" << m3u;
        QTest::newRow("pls") << "evil.pls" << pls;
        QTest::newRow("hls") << "evil.m3u8" << hls;
        QTest::newRow("ffconcat") << "evil.ffconcat" << ffconcat;
        QTest::newRow("cue") << "evil.cue" << cue;
        QTest::newRow("edl") << "evil.edl" << edl;
    }
    void playlistInsideAMediaFileLeadsNowhere()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, playlist);
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        int connections = 0;
        connect(&listener, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket* socket = listener.nextPendingConnection()) {
                ++connections;
                socket->deleteLater();
            }
        });
        const QString other = MediaFixtures::tone("wav", 7, "playlist-target");
        const QString evil = MediaFixtures::withContent(
            fileName, playlist.arg(listener.serverPort()).arg(other).toUtf8());

        MediaDevice device;
        device.FileName = evil;
        bool opened = true;
        try {
            device.Open();
        } catch (const EMCIDeviceError& error) {
            qInfo("refused: %s", qPrintable(error.message()));
            opened = false;
        }
        if (opened) {
            // Whatever it opened, it is not the file the playlist names.
            QVERIFY(device.TrackLength() < 6000);
            device.Play();
        }
        QTest::qWait(1000);
        QCOMPARE(connections, 0);
        QVERIFY(!listener.hasPendingConnections());
    }

    // A FIFO without writer never delivers a byte: the engine itself gets
    // it (past the regular-file check) and Open gives up after its bounded
    // wait, lets that engine go and carries on with a fresh one.
    void engineThatNeverAnswersFailsTheOpen()
    {
        const QString fifo = MediaFixtures::directory() + "/never-answers-engine.wav";
        QFile::remove(fifo);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        {
            MediaDevice device;
            device.FileName = MediaFixtures::tone("wav", 3);
            device.Open();

            device.FileName = fifo;
            QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, device.OpenWithoutFileCheck());
            QVERIFY(!device.isOpen());
            QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, device.Play());

            device.FileName = MediaFixtures::tone("wav", 3);
            device.Open();
            QCOMPARE(device.mode(), MediaDevice::Mode::Stopped);
            QVERIFY(device.TrackLength() > 0);

            device.FileName = fifo;
            QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, device.OpenWithoutFileCheck());
        } // the device ends while the engine it let go may still be closing
        QTest::qWait(500);
        QFile::remove(fifo);
    }
};

ORVIN_ENGINE_TEST_MAIN(MediaDeviceSafetyTest)
#include "MediaDeviceSafetyTest.moc"
