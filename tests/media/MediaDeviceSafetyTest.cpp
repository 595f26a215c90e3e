#include "EngineTestMain.h"
#include "MediaFixtures.h"
#include "media/MediaDevice.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// What a file may not make the engine do, and what a stuck engine may not
// do to the program.
class MediaDeviceSafetyTest : public QObject {
    Q_OBJECT

private slots:
    void playlistInsideAMediaFileLeadsNowhere_data()
    {
        QTest::addColumn<QString>("playlist");
        const QString url = "http://127.0.0.1:%1/x.mp3";
        const QString other = "%2";
        QTest::newRow("m3u") << url + "\n" + other + "\n";
        QTest::newRow("extended m3u") << "#EXTM3U\n#EXTINF:3,x\n" + url + "\n#EXTINF:3,y\n" + other + "\n";
        QTest::newRow("pls") << "[playlist]\nFile1=" + url + "\nFile2=" + other + "\nNumberOfEntries=2\nVersion=2\n";
        QTest::newRow("hls") << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:3\n#EXT-X-MEDIA-SEQUENCE:0\n"
                                "#EXTINF:3.0,\n" + url + "\n#EXTINF:3.0,\n" + other + "\n#EXT-X-ENDLIST\n";
        QTest::newRow("ffconcat") << "ffconcat version 1.0\nfile '" + url + "'\nfile '" + other + "'\n";
        QTest::newRow("cue") << "FILE \"" + other + "\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                "FILE \"" + url + "\" MP3\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n";
        QTest::newRow("edl") << "# mpv EDL v0\n" + other + ",0,3\n" + url + ",0,3\n";
    }
    void playlistInsideAMediaFileLeadsNowhere()
    {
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
            "evil.mp3", playlist.arg(listener.serverPort()).arg(other).toUtf8());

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

    // A FIFO without writer blocks the engine's open(2) where nothing can
    // interrupt it: the same as a file on a hung file system.
    void stuckEngineNeitherHangsOpenNorTheDevicesEnd()
    {
        const QString fifo = MediaFixtures::directory() + "/stuck.wav";
        QFile::remove(fifo);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        {
            MediaDevice device;
            device.FileName = fifo;
            QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, device.OpenWithoutFileCheck());
            QVERIFY(!device.isOpen());

            // The device goes on with a fresh engine.
            device.FileName = MediaFixtures::tone("wav", 3);
            device.Open();
            QCOMPARE(device.mode(), MediaDevice::Mode::Stopped);

            device.FileName = fifo;
            QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, device.OpenWithoutFileCheck());
        } // the device ends while two engines still sit in open(2)

        // Let the abandoned engines go, so that they end before the test does.
        for (int i = 0; i < 2; ++i) {
            const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            QTest::qWait(200);
        }
        QFile::remove(fifo);
    }
};

ORVIN_ENGINE_TEST_MAIN(MediaDeviceSafetyTest)
#include "MediaDeviceSafetyTest.moc"
