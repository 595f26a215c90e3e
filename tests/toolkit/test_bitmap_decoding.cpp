// The bitmap decoder gives the pixels Qt's own BMP reader gives, for the
// form it converts itself (24 bits, either row order, every row padding) and
// for the forms it hands over. Damaged bytes give no image (Qt's reader
// gives one with rows of leftover memory), and are never read past their
// end (the sanitizer build checks that).

#include "toolkit/BitmapDecoding.h"

#include <QBuffer>
#include <QtEndian>
#include <QtTest>

namespace {

// A picture whose every pixel differs from its neighbours.
QImage pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y) & 0xff, (y * 53 + x * 3) & 0xff, (x * y + 11) & 0xff));
    return image;
}

QByteArray asBmp(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// The same 24-bit bitmap with its rows stored top down (negative height).
QByteArray topDown(const QByteArray& bottomUp)
{
    QByteArray bytes = bottomUp;
    const auto* header = reinterpret_cast<const uchar*>(bytes.constData());
    const quint32 pixelsAt = qFromLittleEndian<quint32>(header + 10);
    const qint32 width = qFromLittleEndian<qint32>(header + 18);
    const qint32 height = qFromLittleEndian<qint32>(header + 22);
    const int stride = (width * 3 + 3) & ~3;
    for (int y = 0; y < height; ++y)
        bytes.replace(pixelsAt + y * stride, stride, bottomUp.mid(pixelsAt + (height - 1 - y) * stride, stride));
    qToLittleEndian<qint32>(-height, bytes.data() + 22);
    return bytes;
}

QImage qtReading(const QByteArray& bytes) { return QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_RGB32); }

} // namespace

class TestBitmapDecoding : public QObject {
    Q_OBJECT

private slots:
    void samePixelsAsQt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Widths 1 to 4 need 3, 2, 1 and 0 bytes of row padding.
        for (int width : {1, 2, 3, 4, 50, 453}) {
            const QByteArray bytes = asBmp(pattern(width, 7));
            QTest::addRow("24-bit, %d wide", width) << bytes;
            QTest::addRow("24-bit top down, %d wide", width) << topDown(bytes);
        }
        QTest::newRow("background size") << asBmp(pattern(640, 624));
        QTest::newRow("8-bit palette") << asBmp(pattern(9, 5).convertToFormat(QImage::Format_Indexed8));
        QTest::newRow("1-bit") << asBmp(pattern(9, 5).convertToFormat(QImage::Format_Mono));
        QTest::newRow("32-bit with alpha") << asBmp(pattern(9, 5).convertToFormat(QImage::Format_ARGB32));
    }
    void samePixelsAsQt()
    {
        QFETCH(QByteArray, bytes);
        const QImage expected = qtReading(bytes);
        QVERIFY(!expected.isNull());
        const QImage decoded = decodeBitmap(bytes);
        QCOMPARE(decoded.format(), QImage::Format_RGB32);
        QCOMPARE(decoded, expected);
    }

    void damagedBytesGiveNoImage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = asBmp(pattern(50, 28));
        auto withField = [&](int at, qint32 value) {
            QByteArray bytes = good;
            qToLittleEndian<qint32>(value, bytes.data() + at);
            return bytes;
        };
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a bitmap") << QByteArray("this is a text file, not a picture at all......................");
        QTest::newRow("header only") << good.left(54);
        QTest::newRow("last row cut short") << good.left(good.size() - 10);
        QTest::newRow("pixels said to lie past the end") << withField(10, good.size());
        QTest::newRow("pixels said to lie inside the header") << withField(10, 20);
        QTest::newRow("huge width") << withField(18, 0x7fffffff);
        QTest::newRow("huge height") << withField(22, 0x7fffffff);
        QTest::newRow("most negative height") << withField(22, qint32(0x80000000));
        QTest::newRow("zero width") << withField(18, 0);
    }
    void damagedBytesGiveNoImage()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(decodeBitmap(QByteArrayView(bytes.constData(), bytes.size())).isNull());
    }
};

QTEST_MAIN(TestBitmapDecoding)
#include "test_bitmap_decoding.moc"
