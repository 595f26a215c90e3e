// The built program on a real X server, driven through the X server's own
// pointer by xdotool and checked by what the screen shows: the see-through
// slot, the button pictures, dragging the window, closing it.
#include "PlayerUnderX.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace PlayerUnderX;

namespace {

const QColor UnderneathColour(0, 160, 80);

// A window that fills the screen beneath the player and notes where it was pressed.
class Underneath : public QWidget {
public:
    Underneath() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {}
    QList<QPoint> presses;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), UnderneathColour); }
    void mousePressEvent(QMouseEvent* event) override { presses.append(event->globalPosition().toPoint()); }
};

QStringList moveTo(QPoint screen)
{
    return {QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y())};
}

QStringList button(const char* action, int number)
{
    return {QString::fromLatin1(action), QString::number(number)};
}

QColor colourAt(QPoint screen)
{
    return screenPixels(QRect(screen, QSize(1, 1))).pixelColor(0, 0);
}

} // namespace

class PlayerX11Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void blueSlotIsAHoleThroughTheWindow();
    void buttonsShowHoverAndPressedPictures_data();
    void buttonsShowHoverAndPressedPictures();
    void draggingTheBackgroundMovesTheWindow_data();
    void draggingTheBackgroundMovesTheWindow();
    void pressOnALabelDoesNotDrag();
    void closeButtonEndsTheProgram();

private:
    // Drags with `button` from a window point by `by`, in single pointer steps.
    void drag(QPoint fromInWindow, QPoint by, int buttonNumber = 1);

    std::unique_ptr<Underneath> m_underneath;
    std::unique_ptr<Player> m_player;
    QString m_startFailure;
};

void PlayerX11Test::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_underneath = std::make_unique<Underneath>();
    m_underneath->setGeometry(QGuiApplication::primaryScreen()->geometry());
    m_underneath->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_underneath.get()));
}

void PlayerX11Test::init()
{
    // The pointer rests outside the player's window when it appears.
    QVERIFY(xdotool(moveTo({2, 2})));
    m_underneath->presses.clear();
    m_player = std::make_unique<Player>();
    // Once the program failed to come up, the other cases do not wait for it again.
    QVERIFY2(m_startFailure.isEmpty(), qPrintable(m_startFailure));
    m_startFailure = m_player->start();
    QVERIFY2(m_startFailure.isEmpty(), qPrintable(m_startFailure));
    QCOMPARE(m_player->windowPosition(), QPoint(161, 111));
}

void PlayerX11Test::cleanup()
{
    xdotool(button("mouseup", 1));
    m_player.reset();
}

void PlayerX11Test::drag(QPoint fromInWindow, QPoint by, int buttonNumber)
{
    const QPoint from = m_player->onScreen(fromInWindow);
    QVERIFY(xdotool(moveTo(from)));
    QVERIFY(xdotool(button("mousedown", buttonNumber)));
    QVERIFY(xdotool(moveTo(from + by)));
    QVERIFY(xdotool(button("mouseup", buttonNumber)));
}

void PlayerX11Test::blueSlotIsAHoleThroughTheWindow()
{
    const QPoint slot = m_player->onScreen({320, 332});
    const QPoint outsideTheOutline = m_player->onScreen({5, 5});
    const QPoint stoneBorder = m_player->onScreen({60, 300});
    QCOMPARE(colourAt(slot), UnderneathColour);
    QCOMPARE(colourAt(outsideTheOutline), UnderneathColour);
    QVERIFY(colourAt(stoneBorder) != UnderneathColour);

    QVERIFY(xdotool(moveTo(slot)));
    QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    QVERIFY2(waitFor([&] { return !m_underneath->presses.isEmpty(); }),
             "the click in the slot did not reach the window beneath");
    QCOMPARE(m_underneath->presses, QList<QPoint>{slot});
}

void PlayerX11Test::buttonsShowHoverAndPressedPictures_data()
{
    QTest::addColumn<QRect>("buttonInWindow");
    QTest::addColumn<QString>("pictures");
    QTest::addColumn<QString>("pressedPicture");

    // With no track loaded a press on Play changes nothing: it keeps the hover picture.
    QTest::newRow("play") << QRect(112, 280, 50, 28) << "play" << "play-hover";
    QTest::newRow("open") << QRect(496, 280, 50, 28) << "open" << "open-pressed";
    QTest::newRow("stop") << QRect(416, 360, 50, 28) << "stop" << "stop-hover";
    QTest::newRow("close") << QRect(488, 112, 15, 15) << "close" << "close-pressed";
    QTest::newRow("minimise") << QRect(512, 136, 15, 15) << "minimise" << "minimise-pressed";
}

// Hover, press, a move off the button with the button held (the button keeps
// the pointer, so it shows its hover picture again), and a release off the
// button: normal picture, no click (close does not close, open opens nothing).
void PlayerX11Test::buttonsShowHoverAndPressedPictures()
{
    QFETCH(QRect, buttonInWindow);
    QFETCH(QString, pictures);
    QFETCH(QString, pressedPicture);
    const QRect shownAt = m_player->onScreen(buttonInWindow);
    const auto shows = [&](const QString& name) {
        const QImage picture = skinPicture(name);
        return waitFor([&] { return showsPicture(shownAt, picture); });
    };
    // Near the bottom right corner, so that a tooltip opens below the button.
    const QPoint onTheButton = shownAt.bottomRight() - QPoint(3, 3);
    const QPoint onTheBackground = m_player->onScreen({60, 300});

    QVERIFY(xdotool(moveTo(onTheButton)));
    QVERIFY2(shows(pictures + "-hover"), "no hover picture");
    QVERIFY(!showsPicture(shownAt, skinPicture(pictures + "-normal")));

    QVERIFY(xdotool(button("mousedown", 1)));
    QVERIFY2(shows(pressedPicture), "no pressed picture");

    QVERIFY(xdotool(moveTo(onTheBackground)));
    if (pressedPicture != pictures + "-hover")
        QVERIFY2(shows(pictures + "-hover"), "no hover picture while held off the button");

    QVERIFY(xdotool(button("mouseup", 1)));
    QVERIFY2(shows(pictures + "-normal"), "no normal picture after the release");
    QCOMPARE(m_player->process().state(), QProcess::Running);
    QCOMPARE(m_player->windowPosition(), QPoint(161, 111)); // the background was not dragged
}

void PlayerX11Test::draggingTheBackgroundMovesTheWindow_data()
{
    QTest::addColumn<int>("buttonNumber");
    QTest::addColumn<QPoint>("by");
    QTest::newRow("left") << 1 << QPoint(10, -5);
    QTest::newRow("right") << 3 << QPoint(10, -5);
    QTest::newRow("left, far up and left") << 1 << QPoint(-120, -90);
}

void PlayerX11Test::draggingTheBackgroundMovesTheWindow()
{
    QFETCH(int, buttonNumber);
    QFETCH(QPoint, by);
    drag({60, 300}, by, buttonNumber);
    const QPoint expected = QPoint(161, 111) + by;
    QVERIFY2(waitFor([&] { return m_player->windowPosition() == expected; }),
             qPrintable(QStringLiteral("window at %1,%2")
                            .arg(m_player->windowPosition().x())
                            .arg(m_player->windowPosition().y())));

    // The window took its picture along: the border is drawn where it went.
    const QPoint border = m_player->onScreen(QPoint(60, 300) + by);
    QVERIFY(waitFor([&] { return colourAt(border) == skinPicture(QStringLiteral("background")).pixelColor(60, 300); }));
}

// A press on the status line and a move do not drag; the drag of the
// background that follows moves the window by its own step only.
void PlayerX11Test::pressOnALabelDoesNotDrag()
{
    drag({330, 260}, {10, -5});
    drag({60, 300}, {-7, 4});
    const QPoint expected = QPoint(161, 111) + QPoint(-7, 4);
    QVERIFY2(waitFor([&] { return m_player->windowPosition() == expected; }),
             qPrintable(QStringLiteral("window at %1,%2")
                            .arg(m_player->windowPosition().x())
                            .arg(m_player->windowPosition().y())));
}

void PlayerX11Test::closeButtonEndsTheProgram()
{
    QVERIFY(xdotool(moveTo(m_player->onScreen({495, 119}))));
    QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    QProcess& process = m_player->process();
    QVERIFY2(waitFor([&] { return process.state() == QProcess::NotRunning; }, 60000), "the program still runs");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

QTEST_MAIN(PlayerX11Test)
#include "test_player_x11.moc"
