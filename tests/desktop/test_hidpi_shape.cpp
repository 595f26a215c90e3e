#include "forms/OrvinProgram.h"
#include "forms/SkinPictures.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

// At a device pixel ratio of 2 every skin pixel is a sharp 2 x 2 block of
// screen pixels, and the window's shape follows the skin's blue parts
// exactly: where the skin is blue the screen shows what lies beneath (the
// black root window), elsewhere the skin's own colour.
class HiDpiShapeTest : public QObject {
    Q_OBJECT

    static constexpr QRgb beneath = qRgb(0, 0, 0);
    static constexpr QRgb blue = qRgb(0, 0, 255);
    std::unique_ptr<OrvinProgram> program;

    // The screen's pixels of a rectangle of the window, one per screen pixel.
    QImage screenPixels(const QRect& area) const
    {
        const QPoint onScreen = program->Form1.mapToGlobal(area.topLeft());
        return program->Form1.screen()
            ->grabWindow(0, onScreen.x(), onScreen.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // How many screen pixels of area differ from expected(window point).
    int mismatches(const QRect& area, const std::function<QRgb(QPoint)>& expected, QString& first) const
    {
        const QImage shown = screenPixels(area);
        if (shown.size() != area.size() * 2) {
            first = QStringLiteral("grabbed %1 x %2").arg(shown.width()).arg(shown.height());
            return -1;
        }
        int count = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QPoint at = area.topLeft() + QPoint(x / 2, y / 2);
                const QRgb want = expected(at) & RGB_MASK;
                const QRgb got = shown.pixel(x, y) & RGB_MASK;
                if (want != got && count++ == 0)
                    first = QStringLiteral("screen pixel (%1, %2) of window point (%3, %4): %5, expected %6")
                                .arg(x).arg(y).arg(at.x()).arg(at.y())
                                .arg(got, 6, 16, QLatin1Char('0')).arg(want, 6, 16, QLatin1Char('0'));
            }
        }
        return count;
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
        QCOMPARE(program->Form1.devicePixelRatio(), 2.0);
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
        const QImage background = SkinPictures::load("background");
        const QImage button = picture.isEmpty() ? QImage() : SkinPictures::load(qPrintable(picture));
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

QTEST_MAIN(HiDpiShapeTest)
#include "test_hidpi_shape.moc"
