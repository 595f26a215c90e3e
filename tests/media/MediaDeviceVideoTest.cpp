/*
 * Opens and plays generated video files on the media device and checks the pictures it hands to
 * its display. Each test sets a recording surface on the device, then looks at the last frame and
 * the frame count the surface kept. The timed waits run the Qt event loop, while checks placed
 * straight after Open do without it and so show what Open does by itself. In each test the surface
 * is declared before the device, so it is destroyed later and outlives the raw pointer the device
 * was given.
 */
#include "EngineTestMain.h"
#include "MediaFixtures.h"
#include "media/MediaDevice.h"
#include "media/VideoSurface.h"

#include <QTest>

#include <vector>

namespace {

// A surface of a fixed size that keeps what the device hands it.
class RecordingSurface : public VideoSurface {
public:
    explicit RecordingSurface(QSize size) : size(size) {}
    QSize surfaceSize() const override { return size; }
    void showFrame(const QImage& image) override
    {
        // Assigning a QImage shares its pixels instead of copying them, so this buffer stays in
        // use until the next frame or clearFrame replaces it.
        frame = image;
        ++frames;
    }
    void clearFrame() override
    {
        frame = QImage();
        ++clears;
    }

    QSize size;
    QImage frame;
    // Grows with each frame and is not reset by clearFrame, so it tells a picture that was cleared
    // from one that never came.
    int frames = 0;
    int clears = 0;
};

bool isBlack(QRgb pixel)
{
    return qRed(pixel) < 16 && qGreen(pixel) < 16 && qBlue(pixel) < 16;
}

// Share of the pixels in the rectangle whose colour is strong (test pictures
// are bright and colourful; black bars and empty frames are not).
double colourfulShare(const QImage& image, QRect area)
{
    int colourful = 0;
    // QRect's right() and bottom() are the last pixels inside, hence <=: QRect(40, 0, 160, 120)
    // covers x 40 to 199 and y 0 to 119. The area must lie within the image and must not be empty,
    // as its size is the divisor below.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.saturation() > 80 && c.value() > 80)
                ++colourful;
        }
    return double(colourful) / (area.width() * area.height());
}

} // namespace

class MediaDeviceVideoTest : public QObject {
    Q_OBJECT

private slots:
    void framesFillTheSurfaceWithBars_data()
    {
        QTest::addColumn<QString>("format");
        for (const char* format : {"avi", "mpg", "wmv"})
            QTest::newRow(format) << QString::fromLatin1(format);
    }
    void framesFillTheSurfaceWithBars()
    {
        QFETCH(QString, format);
        // Wider than the 4:3 picture: black bars left and right.
        RecordingSurface surface(QSize(240, 120));
        MediaDevice device;
        device.setDisplay(&surface);
        device.FileName = MediaFixtures::tone(format, 3);
        device.Open();
        device.Play();
        QTRY_VERIFY_WITH_TIMEOUT(surface.frames > 5, 5000);

        const QImage frame = surface.frame;
        QCOMPARE(frame.size(), QSize(240, 120));
        // At 120 pixels high a 4:3 picture is 160 wide, which leaves 80 of the 240 columns: bars
        // at x 0 to 39 and 200 to 239. Columns 4 and 235 lie equally far inside them.
        QVERIFY(isBlack(frame.pixel(4, 60)));
        QVERIFY(isBlack(frame.pixel(235, 60)));
        const double share = colourfulShare(frame, QRect(40, 0, 160, 120));
        QVERIFY2(share > 0.3, qPrintable(QString::number(share)));
        // Opaque as an RGB32 image must be (pixel() would hide a zero alpha byte).
        for (int y = 0; y < frame.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            for (int x = 0; x < frame.width(); ++x)
                if (qAlpha(line[x]) != 0xff)
                    QFAIL(qPrintable(QString("alpha %1 at %2,%3").arg(qAlpha(line[x])).arg(x).arg(y)));
        }
    }

    // The device draws new frames into the buffers of old ones that the
    // surface has let go; a frame someone still holds is never drawn over.
    void framesKeptByTheSurfaceStayAsTheyWere()
    {
        struct KeepingSurface : RecordingSurface {
            using RecordingSurface::RecordingSurface;
            void showFrame(const QImage& image) override
            {
                RecordingSurface::showFrame(image);
                // After ten frames nothing more is kept, so later buffers are released and can
                // come round again while these ten stay held.
                if (kept.size() < 10) {
                    kept.push_back(image);
                    // The sum is taken on arrival. The kept image shares its buffer with the
                    // device's, so drawing into that buffer later would change the sum computed at
                    // the end.
                    sums.push_back(qHashBits(image.constBits(), image.sizeInBytes()));
                }
            }
            std::vector<QImage> kept;
            std::vector<size_t> sums;
        } surface(QSize(160, 120));
        MediaDevice device;
        device.setDisplay(&surface);
        device.FileName = MediaFixtures::tone("avi", 3);
        device.Open();
        device.Play();
        // Over 30 frames means at least 21 arrived after the tenth was kept, each a chance to draw
        // over a held buffer.
        QTRY_VERIFY_WITH_TIMEOUT(surface.frames > 30, 5000);
        QCOMPARE(surface.kept.size(), std::size_t(10));
        for (std::size_t i = 0; i < surface.kept.size(); ++i)
            QCOMPARE(qHashBits(surface.kept[i].constBits(), surface.kept[i].sizeInBytes()), surface.sums[i]);
        // With a still picture an overwritten buffer would hash the same and the comparison above
        // would prove nothing.
        QVERIFY2(surface.sums.front() != surface.sums.back(), "the picture moves");
    }

    void firstPictureIsShownWhenOpenReturns_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("format");
        for (const char* format : {"avi", "mpg", "wmv"}) {
            QTest::newRow(format) << QString() << QString::fromLatin1(format);
            QTest::addRow("%s after a wmv", format) << QStringLiteral("wmv") << QString::fromLatin1(format);
            QTest::addRow("%s after an mp3", format) << QStringLiteral("mp3") << QString::fromLatin1(format);
        }
    }
    void firstPictureIsShownWhenOpenReturns()
    {
        QFETCH(QString, before);
        QFETCH(QString, format);
        RecordingSurface surface(QSize(200, 177));
        MediaDevice device;
        device.setDisplay(&surface);
        if (!before.isEmpty()) {
            device.FileName = MediaFixtures::tone(before, 3);
            device.Open();
        }
        device.FileName = MediaFixtures::tone(format, 3);
        device.Open();
        // No event loop has run since: Open itself put the picture there.
        QVERIFY(!surface.frame.isNull());
        QCOMPARE(surface.frame.size(), QSize(200, 177));
        // A 4:3 picture 200 wide is 150 high, so the bars above and below are about 13 pixels
        // each. Rows 30 to 146 lie well inside the picture.
        QVERIFY(colourfulShare(surface.frame, QRect(20, 30, 160, 117)) > 0.5);
        QCOMPARE(device.mode(), MediaDevice::Mode::Stopped);
        QCOMPARE(device.CurrentPosition(), 0);
        // The engine goes on to ready its sound meanwhile; the file stands.
        QTest::qWait(300);
        QVERIFY(!surface.frame.isNull());
        QCOMPARE(device.mode(), MediaDevice::Mode::Stopped);
        QCOMPARE(device.CurrentPosition(), 0);
    }

    void audioAndNothingOpenClearTheSurface()
    {
        RecordingSurface surface(QSize(160, 120));
        MediaDevice device;
        device.setDisplay(&surface);
        device.FileName = MediaFixtures::tone("avi", 3);
        device.Open();
        QTRY_VERIFY_WITH_TIMEOUT(!surface.frame.isNull(), 5000);

        device.FileName = MediaFixtures::tone("mp3", 3);
        device.Open();
        QVERIFY(surface.frame.isNull());
        // Lets the event loop deliver a frame still queued from the video before, which must not
        // bring a picture back.
        QTest::qWait(300);
        QVERIFY(surface.frame.isNull());

        device.FileName = MediaFixtures::tone("avi", 3);
        device.Open();
        QTRY_VERIFY_WITH_TIMEOUT(!surface.frame.isNull(), 5000);
        device.FileName = MediaFixtures::directory() + "/no-such-video.avi";
        QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, device.Open());
        // A failed Open clears the surface too, so the earlier video's last picture does not
        // remain.
        QVERIFY(surface.frame.isNull());
    }

    void videoPlaysToItsEndWithoutASurface()
    {
        RecordingSurface surface(QSize(160, 120));
        MediaDevice device;
        device.setDisplay(&surface);
        // Set and then taken away: a frame count of zero at the end shows that the device no
        // longer uses the surface.
        device.setDisplay(nullptr);
        device.FileName = MediaFixtures::tone("wmv", 3);
        device.Open();
        // Starts a second before the end, so the test need not sit through the whole file.
        device.SeekTo(device.TrackLength() - 1000);
        device.Play();
        QTRY_VERIFY_WITH_TIMEOUT(device.CurrentPosition() == device.TrackLength(), 10000);
        QCOMPARE(surface.frames, 0);
    }
};

ORVIN_ENGINE_TEST_MAIN(MediaDeviceVideoTest)
#include "MediaDeviceVideoTest.moc"
