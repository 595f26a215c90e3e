#include "forms/OrvinProgram.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <cmath>

// At a whole device pixel ratio every skin pixel is a sharp square block of
// screen pixels, and the window's shape follows the skin's blue parts
// exactly: where the skin is blue the screen shows what lies beneath (the
// black root window), elsewhere the skin's own colour. At a fractional ratio
// a screen pixel on the border of two skin pixels may show either of them,
// and the shape must still leave the blue parts open and the skin face whole.
// The ratio the window should get comes from the environment
// (ORVIN_EXPECTED_PIXEL_RATIO), as the scale does (QT_SCALE_FACTOR, Xft.dpi).
class HiDpiShapeTest : public QObject {
    Q_OBJECT

    static constexpr QRgb beneath = qRgb(0, 0, 0);
    static constexpr QRgb blue = qRgb(0, 0, 255);
    std::unique_ptr<OrvinProgram> program;
    qreal ratio = 1;

    // The screen's pixels of a rectangle of the window, one per screen pixel.
    QImage screenPixels(const QRect& area) const
    {
        const QPoint onScreen = program->Form1.mapToGlobal(area.topLeft());
        return program->Form1.screen()
            ->grabWindow(0, onScreen.x(), onScreen.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // The window points, along one axis, that screen pixel `i` of an area
    // starting at `origin` covers.
    std::pair<int, int> covered(int origin, int i) const
    {
        const int first = int(std::floor(i / ratio));
        const int last = int(std::ceil((i + 1) / ratio)) - 1;
        return {origin + first, origin + std::max(first, last)};
    }

    // How many screen pixels of area show none of expected(window point) of
    // the window points they cover.
    int mismatches(const QRect& area, const std::function<QRgb(QPoint)>& expected, QString& first) const
    {
        const QImage shown = screenPixels(area);
        const QSize size(qRound(area.width() * ratio), qRound(area.height() * ratio));
        if (shown.size() != size) {
            first = QStringLiteral("grabbed %1 x %2").arg(shown.width()).arg(shown.height());
            return -1;
        }
        int count = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb got = shown.pixel(x, y) & RGB_MASK;
                const auto [left, right] = covered(area.x(), x);
                const auto [top, bottom] = covered(area.y(), y);
                bool matches = false;
                for (int wy = top; wy <= bottom && !matches; ++wy)
                    for (int wx = left; wx <= right && !matches; ++wx)
                        matches = (expected(QPoint(wx, wy)) & RGB_MASK) == got;
                if (!matches && count++ == 0)
                    first = QStringLiteral("screen pixel (%1, %2) of window point (%3, %4): %5, expected %6")
                                .arg(x).arg(y).arg(left).arg(top)
                                .arg(got, 6, 16, QLatin1Char('0'))
                                .arg(expected(QPoint(left, top)) & RGB_MASK, 6, 16, QLatin1Char('0'));
            }
        }
        return count;
    }

    // A bitmap of the skin as the source tree holds it, e.g. "play-normal".
    static QImage skinBitmap(const QString& name)
    {
        return QImage(QStringLiteral(ORVIN_SOURCE_DIR "/skin/%1.bmp").arg(name)).convertToFormat(QImage::Format_RGB32);
    }

    static QRgb backgroundAt(const QImage& background, QPoint p)
    {
        const QRgb skin = background.pixel(p) & RGB_MASK;
        return skin == (blue & RGB_MASK) ? beneath : skin;
    }

private slots:
    void initTestCase()
    {
        prepareApplication();
        program = std::make_unique<OrvinProgram>();
        program->Form1.show();
        QVERIFY(QTest::qWaitForWindowExposed(&program->Form1));
        ratio = program->Form1.devicePixelRatio();
        QCOMPARE(ratio, qEnvironmentVariable("ORVIN_EXPECTED_PIXEL_RATIO", QStringLiteral("2")).toDouble());
    }

    void cleanupTestCase() { program.reset(); }

    void skinAndShapeMatchPixelForPixel_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QPoint>("picturePlace");
        // The see-through slot across the middle with its red rim around it.
        QTest::newRow("slot") << QRect(180, 308, 280, 48) << QString() << QPoint();
        // The outline's edge at the left: stone, then blue outside.
        QTest::newRow("outline edge") << QRect(0, 270, 40, 40) << QString() << QPoint();
        // The Play button: its picture, with the background where it is transparent.
        QTest::newRow("Play button") << QRect(112, 280, 50, 28) << "play-normal" << QPoint(112, 280);
    }
    void skinAndShapeMatchPixelForPixel()
    {
        QFETCH(QRect, area);
        QFETCH(QString, picture);
        QFETCH(QPoint, picturePlace);
        const QImage background = skinBitmap(QStringLiteral("background"));
        QVERIFY(!background.isNull());
        const QImage button = picture.isEmpty() ? QImage() : skinBitmap(picture);
        const QRgb buttonKey = button.isNull() ? 0 : button.pixel(0, button.height() - 1) & RGB_MASK;
        const auto expected = [&](QPoint p) {
            if (!button.isNull()) {
                const QRgb own = button.pixel(p - picturePlace) & RGB_MASK;
                if (own != buttonKey)
                    return own;
            }
            return backgroundAt(background, p);
        };
        QString first;
        // The window may need a moment before its first picture is on the screen.
        QTRY_VERIFY2_WITH_TIMEOUT(mismatches(area, expected, first) == 0, qPrintable(first), 10000);
    }

    void slotIsAHole()
    {
        // The slot's middle shows what lies beneath, so the test above saw the hole.
        const QImage middle = screenPixels(QRect(300, 330, 4, 4));
        QCOMPARE(middle.pixel(0, 0) & RGB_MASK, beneath & RGB_MASK);
    }
};

int main(int argc, char** argv)
{
    // As the program's own start does: a screen factor is rounded to whole pixels.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication application(argc, argv);
    HiDpiShapeTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_hidpi_shape.moc"
