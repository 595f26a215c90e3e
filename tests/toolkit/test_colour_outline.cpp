// The outline of a picture without one colour is the region Qt's bitmap
// route gives (mask from the colour, bitmap, region), for shapes with holes,
// islands, rows that repeat and rows that do not, and whatever the alpha
// byte or the pixel format.

#include "toolkit/ColourOutline.h"

#include <QBitmap>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

namespace {

constexpr QRgb Blue = qRgb(0, 0, 255);

// Qt's route, which compares alpha too: the picture is made opaque first.
QRegion qtOutline(const QImage& picture)
{
    QImage opaque = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < opaque.height(); ++y)
        for (int x = 0; x < opaque.width(); ++x)
            opaque.setPixel(x, y, opaque.pixel(x, y) | 0xff000000);
    return QRegion(QBitmap::fromImage(opaque.createMaskFromColor(Blue, Qt::MaskInColor)));
}

QImage filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A blue ring around a face with a blue hole and a lone face pixel in the hole.
QImage ringWithHole()
{
    QImage image = filled(40, 30, Blue);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(QColor(Qt::darkGray));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(2, 1, 36, 28));
    painter.fillRect(QRect(15, 10, 10, 8), QColor(Blue));
    painter.end();
    image.setPixel(20, 14, qRgb(0, 0, 254)); // one step from blue is not blue
    return image;
}

// Blue and other pixels at random: almost no two rows alike.
QImage speckled(int width, int height, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.bounded(3) == 0 ? Blue : qRgb(random.bounded(256), 0, 0));
    return image;
}

// Runs of blue with their own alpha: alpha is not part of the colour.
QImage blueWithAlpha()
{
    QImage image(8, 4, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 255));
    for (int x = 2; x < 6; ++x) {
        image.setPixel(x, 1, qRgba(0, 0, 255, 0));
        image.setPixel(x, 2, qRgba(0, 0, 255, 128));
    }
    return image;
}

} // namespace

class TestColourOutline : public QObject {
    Q_OBJECT

private slots:
    void sameRegionAsQtsBitmap_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::newRow("all blue") << filled(16, 9, Blue);
        QTest::newRow("no blue") << filled(16, 9, qRgb(1, 2, 3));
        QTest::newRow("one pixel") << filled(1, 1, qRgb(1, 2, 3));
        QTest::newRow("ring, hole and island") << ringWithHole();
        QTest::newRow("speckled") << speckled(64, 48, 7);
        QTest::newRow("speckled, 1 wide") << speckled(1, 50, 8);
        QTest::newRow("speckled, 1 high") << speckled(50, 1, 9);
        QTest::newRow("alpha ignored") << blueWithAlpha();
        QTest::newRow("24-bit pixels") << ringWithHole().convertToFormat(QImage::Format_RGB888);
    }

    void sameRegionAsQtsBitmap()
    {
        QFETCH(QImage, picture);
        const QRegion ours = regionWithoutColour(picture, Blue);
        const QRegion qts = qtOutline(picture);
        QVERIFY2(ours.xored(qts).isEmpty(), qPrintable(QStringLiteral("%1 rects against %2, differing in %3")
                                                           .arg(ours.rectCount())
                                                           .arg(qts.rectCount())
                                                           .arg(ours.xored(qts).boundingRect().topLeft().x())));
        // Each pixel once: no rectangle overlaps another.
        qint64 area = 0;
        for (const QRect& r : ours)
            area += qint64(r.width()) * r.height();
        qint64 expected = 0;
        for (const QRect& r : qts)
            expected += qint64(r.width()) * r.height();
        QCOMPARE(area, expected);
    }

    void nullPictureHasNoOutline() { QVERIFY(regionWithoutColour(QImage(), Blue).isEmpty()); }
};

QTEST_MAIN(TestColourOutline)
#include "test_colour_outline.moc"
