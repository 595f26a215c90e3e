// What the picture, label and panel controls put on the screen, read back
// from rendered pixels.
#include "toolkit/BevelPanel.h"
#include "toolkit/PictureControl.h"
#include "toolkit/TextLabel.h"
#include "toolkit/VideoPanel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTest>
#include <memory>

namespace {

// None of the sample pictures, faces or label backgrounds use this colour, so finding it in a grab
// means that the host shows through.
const QColor hostColour(0, 128, 0);

// A window of one plain colour and fixed 3-D colours for the controls on it.
std::unique_ptr<QWidget> makeHost()
{
    auto host = std::make_unique<QWidget>();
    QPalette colours = host->palette();
    colours.setColor(QPalette::Window, hostColour);
    // The roles get colours that all differ, so panelBevels can tell from a single pixel which
    // role was painted, whatever theme the desktop has.
    colours.setColor(QPalette::Light, QColor(255, 255, 255));
    colours.setColor(QPalette::Midlight, QColor(220, 220, 220));
    colours.setColor(QPalette::Dark, QColor(128, 128, 128));
    colours.setColor(QPalette::Shadow, QColor(20, 20, 20));
    colours.setColor(QPalette::Button, QColor(200, 190, 180));
    colours.setColor(QPalette::WindowText, QColor(0, 0, 0));
    host->setPalette(colours);
    // Makes the host paint its Window colour itself, as the background that uncovered pixels are
    // compared with.
    host->setAutoFillBackground(true);
    host->resize(200, 100);
    return host;
}

// `at` is in the widget's own coordinates. They match the grabbed image's pixels at a device pixel
// ratio of 1. Each call renders the widget and its children afresh, so a change made just before
// is seen.
QColor pixelOf(QWidget& widget, QPoint at)
{
    return widget.grab().toImage().pixelColor(at);
}

// Columns of `image` holding any pixel that differs from `background`.
std::pair<int, int> inkColumns(const QImage& image, const QColor& background)
{
    // Both stay -1 when nothing differs from the background, which callers check before they use
    // the width.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) != background) {
                // The first hit fixes `first`, while `last` moves on with each inked column: ink
                // in columns 3, 4 and 7 gives {3, 7}, and the empty ones between do not matter.
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// Scans from the top and stops at the first pixel that differs; -1 means that the image is blank.
int firstInkRow(const QImage& image, const QColor& background)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background)
                return y;
    return -1;
}

// A 4 x 2 picture: top row red, blue, white, red; bottom row `corner`, red,
// blue, white.
QImage samplePicture(const QColor& corner)
{
    // The bottom row is the top one shifted right by a pixel, with `corner` filling the free place
    // at (0, 1), the bottom-left pixel that decides the transparent colour.
    QImage picture(4, 2, QImage::Format_RGB32);
    const QColor top[] = {Qt::red, Qt::blue, Qt::white, Qt::red};
    const QColor bottom[] = {corner, Qt::red, Qt::blue, Qt::white};
    for (int x = 0; x < 4; ++x) {
        picture.setPixelColor(x, 0, top[x]);
        picture.setPixelColor(x, 1, bottom[x]);
    }
    return picture;
}

} // namespace

// The host windows are never shown: grab() renders a widget on demand, so the tests need not wait
// for a window to appear on a screen.
class ControlsDrawingTest : public QObject {
    Q_OBJECT
private slots:
    void transparentPictureLeavesOutTheCornerColour_data()
    {
        QTest::addColumn<QColor>("corner");
        QTest::addColumn<bool>("transparent");
        // Blue also occurs at (1, 0) and (2, 1), and white at (2, 0) and (3, 1), so these two rows
        // show that the corner's colour drops out wherever it occurs, not just in the corner.
        QTest::newRow("blue corner, transparent") << QColor(Qt::blue) << true;
        QTest::newRow("white corner, transparent") << QColor(Qt::white) << true;
        QTest::newRow("blue corner, opaque") << QColor(Qt::blue) << false;
    }
    void transparentPictureLeavesOutTheCornerColour()
    {
        QFETCH(QColor, corner);
        QFETCH(bool, transparent);
        auto host = makeHost();
        auto* picture = new PictureControl(host.get(), {10, 10}, {4, 2});
        picture->setTransparent(transparent);
        picture->setPicture(samplePicture(corner));
        const QImage shown = host->grab().toImage();
        const QImage source = samplePicture(corner);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                const QColor drawn = source.pixelColor(x, y);
                // With a blue corner, (1, 0) is expected as the host's green at (11, 10) of the
                // grab, while the white pixel beside it stays white. In the opaque case the blue
                // ones stay too.
                const QColor expected = transparent && drawn == corner ? hostColour : drawn;
                QCOMPARE(shown.pixelColor(10 + x, 10 + y), expected);
            }
        QCOMPARE(picture->picture(), source); // the picture itself is kept whole
    }

    void pictureIsClippedOrStretched()
    {
        auto host = makeHost();
        QImage quadrants(2, 2, QImage::Format_RGB32);
        quadrants.setPixelColor(0, 0, Qt::red);
        quadrants.setPixelColor(1, 0, Qt::yellow);
        quadrants.setPixelColor(0, 1, Qt::blue);
        quadrants.setPixelColor(1, 1, Qt::white);

        // Each source pixel covers 10 x 10 of the control. The points read at 2 and 17 lie near
        // the outer corners, away from the seams at 10, where a smooth scaling could blend two
        // colours.
        auto* stretched = new PictureControl(host.get(), {0, 0}, {20, 20});
        stretched->setStretch(true);
        stretched->setPicture(quadrants);
        QCOMPARE(pixelOf(*host, {2, 2}), QColor(Qt::red));
        QCOMPARE(pixelOf(*host, {17, 2}), QColor(Qt::yellow));
        QCOMPARE(pixelOf(*host, {2, 17}), QColor(Qt::blue));
        QCOMPARE(pixelOf(*host, {17, 17}), QColor(Qt::white));

        // Unscaled from the top-left, cut at the control's edge.
        QImage wide(30, 4, QImage::Format_RGB32);
        wide.fill(Qt::red);
        for (int y = 0; y < 4; ++y)
            wide.setPixelColor(9, y, Qt::blue);
        // Blue column 9 is the last one that fits into the 10 wide control, so it must land at 50
        // + 9 = 59, with the host again from 60 on. Shrinking the picture to fit would have moved
        // it to about 53.
        auto* clipped = new PictureControl(host.get(), {50, 0}, {10, 6});
        clipped->setPicture(wide);
        // Without auto size, setting a picture leaves the control's size as it was constructed.
        QCOMPARE(clipped->size(), QSize(10, 6));
        QCOMPARE(pixelOf(*host, {59, 1}), QColor(Qt::blue));
        QCOMPARE(pixelOf(*host, {60, 1}), hostColour);
        QCOMPARE(pixelOf(*host, {55, 5}), hostColour); // below the picture
    }

    void autoSizeFollowsThePicture()
    {
        auto host = makeHost();
        // The 10 x 10 given here must give way to the picture's 50 x 28 once it is set, while the
        // top-left position stays.
        auto* button = new PictureControl(host.get(), {112, 80}, {10, 10});
        button->setAutoSize(true);
        QImage picture(50, 28, QImage::Format_RGB32);
        picture.fill(Qt::red);
        button->setPicture(picture);
        QCOMPARE(button->geometry(), QRect(112, 80, 50, 28));
    }

    void buttonShowsACopyOfTheHoldersPicture()
    {
        auto host = makeHost();
        auto* normal = new PictureControl(host.get(), {}, {4, 2});
        auto* hover = new PictureControl(host.get(), {}, {4, 2});
        // The two holders sit at the host's origin and the button at (20, 20), so the pixel read
        // below belongs to the button alone.
        auto* button = new PictureControl(host.get(), {20, 20}, {4, 2});
        normal->setPicture(samplePicture(Qt::blue));
        hover->setPicture(samplePicture(Qt::white));
        button->setTransparent(true);

        button->copyPictureFrom(*hover);
        QVERIFY(button->showsPictureOf(*hover));
        QVERIFY(!button->showsPictureOf(*normal));
        // A second copy has to replace the first one together with its transparent colour. If the
        // white of the hover picture were still the one left out, blue would show at the button's
        // (0, 1).
        button->copyPictureFrom(*normal);
        QVERIFY(button->showsPictureOf(*normal));
        QCOMPARE(pixelOf(*host, {20, 21}), hostColour); // the new corner colour is left out
        QCOMPARE(normal->picture(), samplePicture(Qt::blue)); // the holder is unchanged

        // Declared after the host, so it is destroyed first and takes itself off the host's list
        // of children. In the opposite order the host would delete an object that lives on the
        // stack.
        PictureControl sameLooking(host.get(), {}, {4, 2});
        sameLooking.setPicture(samplePicture(Qt::blue)); // equal pixels, separate data
        // The answer has to come from comparing pixels; a test for shared image data would say no
        // here.
        QVERIFY(button->showsPictureOf(sameLooking));
    }

    void textWidthLabelFitsItsText()
    {
        auto host = makeHost();
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(16);
        font.setBold(true);
        // The 5 x 5 size is a dummy: with TextWidth sizing the caption and the font decide the
        // size.
        auto* label = new TextLabel(host.get(), {30, 20}, {5, 5}, TextLabel::Sizing::TextWidth, "0%");
        label->setTextFont(font);
        // The expected sizes come from the same QFont, so they also hold on a machine that
        // substitutes another family for the one named.
        const QFontMetrics metrics(font);
        QCOMPARE(label->geometry(), QRect(30, 20, metrics.horizontalAdvance("0%"), metrics.height()));

        label->setCaption(QStringLiteral("100%"));
        // The label grows to the right and keeps its top-left corner at (30, 20).
        QCOMPARE(label->geometry(), QRect(30, 20, metrics.horizontalAdvance("100%"), metrics.height()));

        label->setCaption(QString());
        QCOMPARE(label->width(), metrics.horizontalAdvance(' ')); // never shrinks to nothing
    }

    void ampersandIsShownLiterally()
    {
        auto host = makeHost();
        auto* withAmpersand = new TextLabel(host.get(), {0, 0}, {}, TextLabel::Sizing::TextWidth, "A&B");
        auto* without = new TextLabel(host.get(), {0, 40}, {}, TextLabel::Sizing::TextWidth, "AB");
        const QFontMetrics metrics(withAmpersand->font());
        QCOMPARE(withAmpersand->width(), metrics.horizontalAdvance("A&B"));
        // Each label is grabbed by itself, so its columns count from its own left edge, wherever
        // it sits on the host.
        const auto withInk = inkColumns(withAmpersand->grab().toImage(), hostColour);
        const auto withoutInk = inkColumns(without->grab().toImage(), hostColour);
        // Two blank labels would give {-1, -1} and widths of 0, so ink is made sure of before the
        // widths are compared.
        QVERIFY(withInk.first >= 0 && withoutInk.first >= 0);
        // Text drawn with mnemonics would drop the ampersand and leave ink about as wide as that
        // of "AB". Half the character's advance is asked for as the difference, since ink is
        // narrower than the advance.
        QVERIFY2(withInk.second - withInk.first > withoutInk.second - withoutInk.first + metrics.horizontalAdvance('&') / 2,
                 "the ampersand is drawn as a character");
    }

    void fixedBoxCentresAtTheTopAndClips()
    {
        auto host = makeHost();
        auto* label = new TextLabel(host.get(), {10, 10}, {100, 30}, TextLabel::Sizing::FixedBox, "X");
        label->setFontColor(Qt::black);
        QCOMPARE(label->fontColor(), QColor(Qt::black));
        const QImage shown = label->grab().toImage();
        const auto ink = inkColumns(shown, hostColour);
        QVERIFY(ink.first >= 0);
        // The box is 100 wide, so the left margin is ink.first and the right one 99 - ink.second:
        // ink in columns 45 to 54 leaves 45 on both sides. Two pixels are allowed for rounding and
        // the glyph's own side bearings.
        QVERIFY2(qAbs(ink.first - (99 - ink.second)) <= 2, "centred horizontally");
        const int top = firstInkRow(shown, hostColour);
        QVERIFY2(top >= 0 && top < 30 - QFontMetrics(label->font()).height() / 2, "drawn from the top");

        // Far wider than 100 pixels in an ordinary font; a FixedBox label must not grow with it as
        // a TextWidth label does.
        label->setCaption(QString(200, QLatin1Char('W')));
        QCOMPARE(label->size(), QSize(100, 30));
    }

    void backgroundOnlyWhenAsked()
    {
        auto host = makeHost();
        // The caption is empty, so that no glyph can cover the pixel that is read.
        auto* label = new TextLabel(host.get(), {10, 10}, {40, 20}, TextLabel::Sizing::FixedBox, "");
        QCOMPARE(pixelOf(*host, {12, 12}), hostColour);
        label->setBackground(QColor(200, 200, 0));
        QCOMPARE(pixelOf(*host, {12, 12}), QColor(200, 200, 0));
        // A default-constructed QColor is invalid, and setting it takes the background away again.
        label->setBackground(QColor());
        QCOMPARE(pixelOf(*host, {12, 12}), hostColour);
    }

    void panelBevels_data()
    {
        QTest::addColumn<bool>("raised");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("role"); // a QPalette::ColorRole, or -1 for the face
        // A 20 x 10 panel.
        QTest::newRow("raised: outer top-left") << true << QPoint(0, 0) << int(QPalette::Light);
        QTest::newRow("raised: outer left") << true << QPoint(0, 5) << int(QPalette::Light);
        // The light top line and the dark right line meet in this pixel; the row pins down that
        // the right one wins.
        QTest::newRow("raised: outer top-right corner") << true << QPoint(19, 0) << int(QPalette::Dark);
        QTest::newRow("raised: outer bottom") << true << QPoint(10, 9) << int(QPalette::Dark);
        QTest::newRow("raised: gap") << true << QPoint(1, 1) << -1;
        QTest::newRow("raised: gap right") << true << QPoint(18, 5) << -1;
        QTest::newRow("raised: inner top") << true << QPoint(10, 2) << int(QPalette::Light);
        QTest::newRow("raised: inner right") << true << QPoint(17, 5) << int(QPalette::Dark);
        QTest::newRow("raised: inside") << true << QPoint(10, 5) << -1;
        QTest::newRow("sunken: outer top") << false << QPoint(10, 0) << int(QPalette::Dark);
        QTest::newRow("sunken: outer bottom") << false << QPoint(10, 9) << int(QPalette::Light);
        QTest::newRow("sunken: second top") << false << QPoint(10, 1) << int(QPalette::Shadow);
        QTest::newRow("sunken: second right") << false << QPoint(18, 5) << int(QPalette::Midlight);
        QTest::newRow("sunken: raised bevel top") << false << QPoint(10, 2) << int(QPalette::Light);
        QTest::newRow("sunken: raised bevel right") << false << QPoint(17, 5) << int(QPalette::Dark);
        QTest::newRow("sunken: inside") << false << QPoint(10, 4) << -1;
    }
    void panelBevels()
    {
        QFETCH(bool, raised);
        QFETCH(QPoint, at);
        QFETCH(int, role);
        auto host = makeHost();
        const QColor face(255, 255, 0);
        BevelPanel panel(host.get(), {0, 0}, {20, 10}, raised ? BevelPanel::Bevel::Raised : BevelPanel::Bevel::Sunken,
                         face);
        // The panel gets no palette of its own, so the host's roles are the ones expected. The
        // yellow face differs from all of them.
        const QColor expected = role < 0 ? face : host->palette().color(QPalette::ColorRole(role));
        QCOMPARE(pixelOf(panel, at), expected);
    }

    void panelCaptionIsCentredAndChildrenDrawOver()
    {
        auto host = makeHost();
        const QColor face(255, 255, 0);
        BevelPanel panel(host.get(), {0, 0}, {120, 40}, BevelPanel::Bevel::Raised, face);
        panel.setCaption(QStringLiteral("Panel1"));
        // Cuts the three bevel lines off each side, 120 - 6 by 40 - 6, so that what differs from
        // the face is the caption's ink.
        QImage shown = panel.grab().toImage().copy(3, 3, 114, 34);
        const auto ink = inkColumns(shown, face);
        QVERIFY(ink.first >= 0);
        // The cut image is 114 wide, which makes 113 its last column.
        QVERIFY(qAbs(ink.first - (113 - ink.second)) <= 2);

        auto* label = new TextLabel(&panel, {3, 3}, {20, 10}, TextLabel::Sizing::FixedBox, "");
        label->setBackground(Qt::black);
        // The label covers x 3 to 22 and y 3 to 12 of the panel, so (5, 5) shows its black only if
        // children are painted after the face.
        QCOMPARE(pixelOf(panel, {5, 5}), QColor(Qt::black));
    }

    void videoPanelShowsTheFrameOverItsFace()
    {
        auto host = makeHost();
        // The panel is taller than the 100 pixel high host. That does not matter here, as the
        // panel itself is grabbed rather than the host.
        VideoPanel panel(host.get(), {0, 0}, {200, 177});
        QCOMPARE(panel.face(), host->palette().color(QPalette::Button));
        QCOMPARE(panel.surfaceSize(), QSize(200, 177));
        QCOMPARE(pixelOf(panel, {100, 20}), panel.face());

        QImage frame(panel.surfaceSize(), QImage::Format_RGB32);
        frame.fill(QColor(10, 20, 30));
        panel.showFrame(frame);
        QVERIFY(panel.hasFrame());
        // The frame reaches the very corner, so no bevel is drawn around it.
        QCOMPARE(pixelOf(panel, {0, 0}), QColor(10, 20, 30));
        QCOMPARE(pixelOf(panel, {100, 20}), QColor(10, 20, 30));

        // A frame made for a smaller panel leaves the face around it.
        panel.showFrame(frame.copy(0, 0, 100, 50));
        // The last pixel of the 100 x 50 frame: it is placed at the top left, neither centred nor
        // scaled.
        QCOMPARE(pixelOf(panel, {99, 49}), QColor(10, 20, 30));
        QCOMPARE(pixelOf(panel, {150, 100}), panel.face());
        // Below the small frame but within its columns. The larger frame shown before covered this
        // point, so this also shows that it was replaced and not painted over.
        QCOMPARE(pixelOf(panel, {50, 100}), panel.face());

        panel.clearFrame();
        QVERIFY(!panel.hasFrame());
        QCOMPARE(pixelOf(panel, {100, 20}), panel.face());
    }
};

// This main creates a QApplication, which the widgets and fonts above need before the first test
// runs.
QTEST_MAIN(ControlsDrawingTest)
#include "test_controls_drawing.moc"
