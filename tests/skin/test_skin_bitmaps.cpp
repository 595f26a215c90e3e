// Invariants of the committed skin bitmaps: formats and sizes, transparent
// colours, the window outline and its see-through slot, the places of the
// controls on the skin, readable texts, and that the drawing program still
// draws exactly what is committed.

#include "forms/SkinPictures.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <vector>

namespace {

// qRgb sets the alpha byte to 255, as pixel() does for the RGB32 images from committed(), so whole
// values can be compared with ==.
const QRgb blue = qRgb(0, 0, 255);
const QRgb white = qRgb(255, 255, 255);

QString skinFolder() { return QStringLiteral(ORVIN_SOURCE_DIR "/skin"); }

// An unreadable file gives a null image instead of an error; pictureFiles() notices that through
// the size.
QImage committed(const QString& name) { return QImage(skinFolder() + "/" + name).convertToFormat(QImage::Format_RGB32); }

// Pixels of `image` with colour `colour` reachable from `start` through that colour.
std::vector<bool> floodFill(const QImage& image, const std::vector<QPoint>& starts, QRgb colour)
{
    const int w = image.width();
    std::vector<bool> reached(std::size_t(w) * image.height(), false);
    std::vector<QPoint> todo;
    // Starts must lie inside the image, as their pixels are read here before any bounds check.
    // Those of another colour are dropped, so the result can be empty.
    for (const QPoint& s : starts)
        if (image.pixel(s) == colour)
            todo.push_back(s);
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        // A point can be pushed several times and is sorted out here when popped. The bounds test
        // has to come first, since the index and the pixel are valid only inside the image.
        if (!image.rect().contains(p) || reached[std::size_t(p.y()) * w + p.x()] || image.pixel(p) != colour)
            continue;
        reached[std::size_t(p.y()) * w + p.x()] = true;
        // Four neighbours, no diagonals: two areas that touch just at a corner count as separate.
        todo.insert(todo.end(), {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)});
    }
    return reached;
}

// The corners come twice, which does no harm, as floodFill() skips points already reached. A 50 by
// 28 picture gives 156 entries.
std::vector<QPoint> borderPixels(const QImage& image)
{
    std::vector<QPoint> border;
    for (int x = 0; x < image.width(); ++x)
        border.insert(border.end(), {QPoint(x, 0), QPoint(x, image.height() - 1)});
    for (int y = 0; y < image.height(); ++y)
        border.insert(border.end(), {QPoint(0, y), QPoint(image.width() - 1, y)});
    return border;
}

// The relative luminance of WCAG, from 0 for black to 1 for white. Channels are made linear before
// weighting; values up to 10 of 255 take the straight part of the curve. Pure green gives 0.7152,
// pure blue 0.0722.
double relativeLuminance(QRgb c)
{
    auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

// The places of the controls that lie on the background.
struct Place {
    const char* name;
    // In pixels of the background picture: left, top, width, height.
    QRect rect;
};

// Written out by hand, not read from the form, so a control moved there must be moved here as
// well. The thumb's strip is its travel plus its width: left edges 124 to 524 and 27 pixels make
// 427.
const Place controlPlaces[] = {
    {"play/pause button", {112, 280, 50, 28}},
    {"fast-forward button", {200, 360, 50, 28}},
    {"rewind button", {304, 384, 50, 28}},
    {"stop button", {416, 360, 50, 28}},
    {"open button", {496, 280, 50, 28}},
    {"close button", {488, 112, 15, 15}},
    {"minimise button", {512, 136, 15, 15}},
    {"help label", {536, 160, 12, 19}},
    {"seek track", {120, 237, 435, 6}},
    {"seek thumb travel", {124, 224, 427, 27}},
    {"percentage bubble travel", {124, 208, 440, 19}},
    {"now-playing panel", {232, 45, 193, 25}},
    {"elapsed time", {256, 128, 145, 33}},
    {"read-out texts", {264, 80, 150, 45}},
    {"status line", {180, 249, 301, 26}},
    {"kind label", {104, 136, 113, 13}},
    {"kind caption", {136, 120, 60, 13}},
    {"playlist", {240, 480, 158, 89}},
};

} // namespace

// QTest calls each function ending in _data first and then runs its partner once per row, so every
// picture, control and text passes or fails under its own name.
class TestSkinBitmaps : public QObject {
    Q_OBJECT

    const SkinPictures startupSkin = SkinPictures::decodeAll();

private slots:
    void pictureFiles_data();
    void pictureFiles();
    void backgroundOutline();
    void seeThroughSlot();
    void controlsOnSkin_data();
    void controlsOnSkin();
    void textsReadable_data();
    void textsReadable();
    void drawingProgramMatchesCommittedFiles();
};

// One row per file: the background, 18 for six buttons in three states, 6 for the two window
// buttons and 3 for the seek bar, 28 in all. The drawing program's test expects the same number,
// so a new picture needs a row here and a new count there.
void TestSkinBitmaps::pictureFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<QRgb>("key");

    QTest::newRow("background") << "background.bmp" << QSize(640, 624) << true << blue;
    const char* buttons[] = {"play", "pause", "forward", "rewind", "stop", "open"};
    for (const char* button : buttons) {
        for (const char* state : {"normal", "hover", "pressed"}) {
            // The hover and pressed pictures of forward and rewind are keyed by white, their
            // normal ones by blue, so the key must be chosen per state and not per button.
            const bool whiteCorners = (QByteArray(button) == "forward" || QByteArray(button) == "rewind")
                                      && QByteArray(state) != "normal";
            const QString name = QString("%1-%2.bmp").arg(button, state);
            QTest::newRow(qPrintable(name)) << name << QSize(50, 28) << true << (whiteCorners ? white : blue);
        }
    }
    for (const char* button : {"close", "minimise"})
        for (const char* state : {"normal", "hover", "pressed"}) {
            const QString name = QString("%1-%2.bmp").arg(button, state);
            QTest::newRow(qPrintable(name)) << name << QSize(15, 15) << true << white;
        }
    QTest::newRow("seek-track") << "seek-track.bmp" << QSize(453, 6) << true << blue;
    // The one opaque picture. Its key is a filler, as pictureFiles() returns before reading it.
    QTest::newRow("seek-fill") << "seek-fill.bmp" << QSize(48, 4) << false << QRgb(0);
    QTest::newRow("seek-thumb") << "seek-thumb.bmp" << QSize(27, 27) << true << blue;
}

// Each picture is a 24-bit BMP of its size, embedded unchanged; a transparent
// one has its transparent colour in the corners (the bottom-left pixel
// chooses it) and nowhere inside the drawing.
void TestSkinBitmaps::pictureFiles()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, transparent);
    QFETCH(QRgb, key);

    QFile file(skinFolder() + "/" + name);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray bytes = file.readAll();
    // A BMP starts with a 14-byte file header and a 40-byte info header, so this length makes the
    // reads at 18, 22 and 28 stay within the data.
    QVERIFY(bytes.size() >= 54);
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 18), size.width());
    // A negative height is legal in a BMP and means that the rows are stored from the top down.
    QCOMPARE(std::abs(qFromLittleEndian<qint32>(bytes.constData() + 22)), size.height());
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(24));

    // Compares the bytes built into the test's resources with the file in the source folder, so a
    // stale resource shows up here.
    QFile embedded(":/skin/" + name);
    QVERIFY2(embedded.open(QIODevice::ReadOnly), "the picture is not embedded under :/skin/");
    QVERIFY(embedded.readAll() == bytes);

    const QImage image = committed(name);
    QCOMPARE(image.size(), size);
    // The program decodes the skin itself: the same pixels as Qt's reader,
    // from the set decoded at start-up and on demand alike.
    const QByteArray baseName = QFileInfo(name).completeBaseName().toLatin1();
    // Pictures are looked up by name without the extension, "play-hover" for play-hover.bmp.
    QCOMPARE(startupSkin.load(baseName), image);
    QCOMPARE(SkinPictures().load(baseName), image);
    if (!transparent)
        return;
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    QCOMPARE(image.pixel(0, bottom), key);
    for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(right, bottom)})
        QCOMPARE(image.pixel(corner), key);
    if (name == "background.bmp")
        return; // has its slot, checked below
    // Key pixels connected to the border are the surroundings. One that the fill does not reach is
    // enclosed by the drawing and would show as a hole in the button.
    const std::vector<bool> outside = floodFill(image, borderPixels(image), key);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (image.pixel(x, y) == key && !outside[std::size_t(y) * size.width() + x])
                QFAIL(qPrintable(QString("transparent colour inside the drawing at %1,%2").arg(x).arg(y)));
    // A picture filled with the key colour would pass all the checks above, so the centre, (25,
    // 14) for a 50 by 28 button, must be drawn.
    QVERIFY2(image.pixel(size.width() / 2, size.height() / 2) != key, "the picture is empty");
}

// The window's outline: the non-blue part spans columns 17..622 and rows
// 27..623, with clean edges (no bluish fringe that the colour key would leave).
void TestSkinBitmaps::backgroundOutline()
{
    const QImage image = committed("background.bmp");
    QRect drawn;
    int fringe = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (c == blue)
                continue;
            // Uniting with a null QRect gives the other one, so the first drawn pixel starts the
            // bounds and later ones widen them.
            drawn |= QRect(x, y, 1, 1);
            bool nextToBlue = false;
            for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
                nextToBlue |= image.rect().contains(QPoint(x, y) + d) && image.pixel(QPoint(x, y) + d) == blue;
            // Blue must exceed twice the stronger of red and green by more than 40: (50, 60, 200)
            // is bluish, as 200 is above 160, but (100, 100, 230) is not, as 230 is below 240. It
            // counts just beside a key pixel, so deep blue within the drawing is allowed.
            const bool bluish = qBlue(c) > 2 * std::max(qRed(c), qGreen(c)) + 40;
            if (nextToBlue && bluish)
                ++fringe;
        }
    }
    // Both corner points belong to the rectangle, which is 606 by 597 pixels.
    QCOMPARE(drawn, QRect(QPoint(17, 27), QPoint(622, 623)));
    QCOMPARE(fringe, 0);
}

// The slot in the middle is a hole through the window: blue, enclosed by the
// skin, at its place; blue appears nowhere else inside the outline.
void TestSkinBitmaps::seeThroughSlot()
{
    const QImage image = committed("background.bmp");
    // The fill below starts from this pixel, the middle of the slot; were it not blue, the slot
    // would come out empty.
    QCOMPARE(image.pixel(320, 332), blue);
    const std::vector<bool> slot = floodFill(image, {QPoint(320, 332)}, blue);
    const std::vector<bool> outside = floodFill(image, borderPixels(image), blue);
    QRect slotBounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const std::size_t i = std::size_t(y) * image.width() + x;
            if (slot[i]) {
                // Both fills run through the same colour, so they are either apart or identical: a
                // gap one pixel wide in the skin around the slot makes the first slot pixel fail.
                QVERIFY2(!outside[i], "the slot is open to the outside");
                slotBounds |= QRect(x, y, 1, 1);
            } else if (image.pixel(x, y) == blue && !outside[i]) {
                QFAIL(qPrintable(QString("stray see-through pixel at %1,%2").arg(x).arg(y)));
            }
        }
    }
    // Checks the extent, columns 190 to 449 and rows 318 to 345, not that the slot fills it; its
    // corners may be rounded.
    QCOMPARE(slotBounds, QRect(190, 318, 260, 28));
}

void TestSkinBitmaps::controlsOnSkin_data()
{
    QTest::addColumn<QRect>("rect");
    for (const Place& place : controlPlaces)
        QTest::newRow(place.name) << place.rect;
}

// No control lies on a see-through part of the skin (the slot included).
void TestSkinBitmaps::controlsOnSkin()
{
    QFETCH(QRect, rect);
    const QImage image = committed("background.bmp");
    // bottom() and right() are the last row and column inside the rectangle, hence <=. A control
    // at 136 with height 15 covers rows 136 to 150.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixel(x, y) == blue)
                QFAIL(qPrintable(QString("see-through at %1,%2").arg(x).arg(y)));
}

// Places and colours are set down by hand, so a label that moves or changes colour in the form
// needs its row changed too. The percentage bubble gets a wide strip because it travels along the
// track.
void TestSkinBitmaps::textsReadable_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRgb>("text");
    const QRgb yellow = qRgb(255, 255, 0);
    const QRgb red = qRgb(255, 0, 0);
    QTest::newRow("elapsed (lime)") << QRect(256, 128, 145, 33) << qRgb(0, 255, 0);
    QTest::newRow("played caption (yellow)") << QRect(288, 80, 60, 13) << yellow;
    QTest::newRow("percentage (yellow)") << QRect(360, 80, 30, 13) << yellow;
    QTest::newRow("total caption (yellow)") << QRect(280, 96, 70, 13) << yellow;
    QTest::newRow("total time (yellow)") << QRect(360, 96, 40, 13) << yellow;
    QTest::newRow("remaining caption (yellow)") << QRect(264, 112, 90, 13) << yellow;
    QTest::newRow("remaining time (yellow)") << QRect(360, 112, 40, 13) << yellow;
    QTest::newRow("status line (navy)") << QRect(180, 249, 300, 25) << qRgb(0, 0, 128);
    QTest::newRow("percentage bubble (navy)") << QRect(124, 208, 427, 19) << qRgb(0, 0, 128);
    QTest::newRow("kind label (red)") << QRect(120, 136, 80, 13) << red;
    QTest::newRow("kind caption (red)") << QRect(136, 120, 50, 13) << red;
    QTest::newRow("help label (red)") << QRect(536, 160, 10, 19) << red;
}

// Every text stands on a calm part of the skin that contrasts with its colour.
void TestSkinBitmaps::textsReadable()
{
    QFETCH(QRect, rect);
    QFETCH(QRgb, text);
    const QImage image = committed("background.bmp");
    const double textLuminance = relativeLuminance(text);
    // Above any possible ratio, as black on white gives 21, so the first pixel replaces it.
    double worst = 1e9;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const double l = relativeLuminance(image.pixel(x, y));
            // The WCAG contrast ratio, with the brighter of the two on top whichever it is. Yellow
            // has luminance 0.9278: on black that is 0.9778 / 0.05, about 19.6, on white 1.05 /
            // 0.9778, about 1.07.
            const double ratio = (std::max(l, textLuminance) + 0.05) / (std::min(l, textLuminance) + 0.05);
            worst = std::min(worst, ratio);
        }
    }
    // The single worst pixel decides, so one bright speck under a yellow text is enough to fail
    // the whole rectangle.
    QVERIFY2(worst >= 2.5, qPrintable(QString("contrast %1").arg(worst)));
}

// The committed bitmaps are exactly what the drawing program draws.
void TestSkinBitmaps::drawingProgramMatchesCommittedFiles()
{
    QTemporaryDir out;
    QVERIFY(out.isValid());
    QProcess program;
    program.start(QStringLiteral(ORVIN_SKINGEN), {out.path()});
    // Waits without a time limit; false here means that the program could not be started.
    QVERIFY(program.waitForFinished(-1));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    const QStringList drawn = QDir(out.path()).entryList({"*.bmp"}, QDir::Files, QDir::Name);
    const QStringList kept = QDir(skinFolder()).entryList({"*.bmp"}, QDir::Files, QDir::Name);
    // Both lists are sorted by name, so a picture missing on either side, or one too many, fails
    // here before any file is opened.
    QCOMPARE(drawn, kept);
    // Two empty folders would compare equal above; the fixed count rules that out.
    QCOMPARE(drawn.size(), 28);
    for (const QString& name : drawn) {
        QFile fresh(out.filePath(name));
        QFile old(skinFolder() + "/" + name);
        QVERIFY(fresh.open(QIODevice::ReadOnly) && old.open(QIODevice::ReadOnly));
        // Compares whole files, so a changed header fails as well as a changed pixel.
        QVERIFY2(fresh.readAll() == old.readAll(), qPrintable(name + " differs from a fresh drawing"));
    }
}

// QImage and the resources need no window system, so this test runs without a display.
QTEST_GUILESS_MAIN(TestSkinBitmaps)
#include "test_skin_bitmaps.moc"
