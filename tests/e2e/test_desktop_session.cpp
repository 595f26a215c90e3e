// The built player in a desktop session as its users run it: X11 bare, under
// a stacking and under a compositing window manager, and on the Wayland
// compositor sway (tests/support/run-in-desktop-session.sh starts each).
// Driven by the session's pointer and keys and checked by what the screen
// shows and where the window system put the windows: no frame added, the
// see-through parts, the first place, dragging both windows, minimising and
// restoring, the video window's stacking and taskbar entry, the menu, the
// dialogs and closing.
#include "DesktopSession.h"
#include "MediaFixtures.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

const QColor UnderneathColour(0, 160, 80);

// Places of the main window's skin (window coordinates).
const QPoint StoneBorder(60, 300);
const QPoint BlueSlot(320, 332);
const QPoint OutsideTheOutline(5, 5);
const QPoint CloseButton(495, 119);
const QPoint MinimiseButton(519, 143);
const QPoint OpenButton(521, 294);
const QPoint HelpLabel(540, 170);
const QPoint FirstPlaylistRow(300, 488);
const QRect KindLabel(104, 136, 113, 13);
// Beside the playlist, where a menu asked for on its first row covers the skin.
const QRect MenuArea(405, 495, 50, 40);

const QSize MainWindowSize(640, 624);
const QSize VideoWindowSize(200, 177);

// A window that fills the screen beneath the player and counts the presses it gets.
class Underneath : public QWidget {
public:
    Underneath() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint) {}
    int presses = 0;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), UnderneathColour); }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

bool waitFor(const std::function<bool()>& condition, int ms = 20000)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QTest::qWait(50);
    }
    return condition();
}

QString describe(QRect r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The windows as the session lists them, bottom to top, for a failure's message.
QString describe(const QList<ShownWindow>& windows)
{
    QStringList parts;
    for (const ShownWindow& w : windows)
        parts << QStringLiteral("\"%1\" %2%3").arg(w.title, describe(w.content), w.focused ? QStringLiteral(" focused") : QString());
    return QStringLiteral("windows: ") + parts.join(QLatin1String("; "));
}

} // namespace

class DesktopSessionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void mainWindowShowsWithoutFrameAtItsPlace();
    void seeThroughPartsShowAndPassClicksBeneath();
    void draggingMovesEachWindowByThePointer();
    void videoWindowHasNoTaskbarEntryAndStaysOverTheMainWindow();
    void minimiseHidesBothWindowsAndTheWindowManagerRestores_data();
    void minimiseHidesBothWindowsAndTheWindowManagerRestores();
    void menuAndDialogsComeOnTopAndLeaveNothingBehind();
    void closingEndsTheProgram_data();
    void closingEndsTheProgram();

private:
    // Starts the player (with a file to open, or none) and waits until its
    // main window is drawn; the main window, or an invalid one.
    ShownWindow startPlayer(const QStringList& arguments = {});
    std::optional<ShownWindow> window(QSize size);
    // A test file the player can open in this session.
    QString media(const QString& format, int seconds) { return m_session->reachable(MediaFixtures::tone(format, seconds)); }
    QList<ShownWindow> windows() { return m_session->windowsOf(m_player); }
    QColor colourAt(QPoint screen) { return m_session->screenPixels(QRect(screen, QSize(1, 1))).pixelColor(0, 0); }
    QColor skinColour(QPoint inWindow) const { return m_background.pixelColor(inWindow); }
    // Whether the main window is drawn with its top left corner at `at`.
    bool drawnAt(QPoint at) { return colourAt(at + StoneBorder) == skinColour(StoneBorder); }
    bool programEnds();

    std::unique_ptr<DesktopSession> m_session;
    std::unique_ptr<Underneath> m_underneath;
    QProcess m_player;
    QImage m_background;
};

void DesktopSessionTest::initTestCase()
{
    m_session = DesktopSession::fromEnvironment();
    QVERIFY2(m_session, "run under tests/support/run-in-desktop-session.sh");
    if (!m_session->unavailable().isEmpty())
        QSKIP(qPrintable(m_session->unavailable()));
    qInfo("session: %s", qPrintable(m_session->name()));
    if (m_session->name() == QLatin1String("xfwm4"))
        QVERIFY2(m_session->compositing(), "xfwm4's compositor is off");
    m_background = QImage(QStringLiteral(ORVIN_SOURCE_DIR "/skin/background.bmp"));
    QVERIFY(!m_background.isNull());
    m_player.setProcessChannelMode(QProcess::ForwardedChannels);

    m_underneath = std::make_unique<Underneath>();
    // A pixel short of the screen: a window manager takes a borderless window
    // of the screen's size for a full-screen one and raises it when clicked.
    m_underneath->setGeometry(QGuiApplication::primaryScreen()->geometry().adjusted(0, 0, -1, -1));
    m_underneath->show();
    // Painted on the screen (a compositor shows it a moment later). A window
    // manager that was still starting may have missed the map: shown again.
    const auto painted = [&] { return colourAt(m_session->screen().center()) == UnderneathColour; };
    if (!waitFor(painted, 5000)) {
        m_underneath->hide();
        m_underneath->show();
    }
    QVERIFY2(waitFor(painted),
             qPrintable(QStringLiteral("the screen shows %1 at its centre").arg(colourAt(m_session->screen().center()).name())));
}

void DesktopSessionTest::cleanup()
{
    m_session->release(1);
    if (m_player.state() != QProcess::NotRunning) {
        m_player.terminate();
        if (!m_player.waitForFinished(20000))
            m_player.kill();
        m_player.waitForFinished();
    }
}

std::optional<ShownWindow> DesktopSessionTest::window(QSize size)
{
    for (const ShownWindow& w : windows())
        if (w.content.size() == size)
            return w;
    return std::nullopt;
}

ShownWindow DesktopSessionTest::startPlayer(const QStringList& arguments)
{
    // The pointer rests outside the player's windows when they appear.
    m_session->pointerTo({2, 2});
    m_session->startProgram(m_player, QStringLiteral(ORVIN_PLAYER_PATH), arguments);
    std::optional<ShownWindow> main;
    waitFor([&] {
        main = window(MainWindowSize);
        return (main && drawnAt(main->content.topLeft())) || m_player.state() == QProcess::NotRunning;
    }, 60000);
    return main.value_or(ShownWindow());
}

bool DesktopSessionTest::programEnds()
{
    return waitFor([&] { return m_player.state() == QProcess::NotRunning; }, 30000)
        && m_player.exitStatus() == QProcess::NormalExit && m_player.exitCode() == 0;
}

// No title bar or border is added; on X11 the window shows where it is laid
// out, on Wayland (where the compositor places windows) whole on the screen;
// a tiling compositor floats it at its own size.
void DesktopSessionTest::mainWindowShowsWithoutFrameAtItsPlace()
{
    const ShownWindow main = startPlayer();
    QVERIFY2(!main.id.isEmpty(), "the main window did not appear");
    QCOMPARE(main.title, QStringLiteral("Orvin Player"));
    QVERIFY2(main.outer == main.content, qPrintable("frame added: " + describe(main.outer) + " around " + describe(main.content)));
    QVERIFY(main.floating);
    if (m_session->isWayland())
        QVERIFY2(m_session->screen().contains(main.content), qPrintable(describe(main.content)));
    else
        QCOMPARE(main.content.topLeft(), QPoint(161, 111));
    // Nothing drawn around the outline: no title bar above, no border beside.
    const QPoint at = main.content.topLeft();
    QCOMPARE(colourAt(at + QPoint(320, -4)), UnderneathColour);
    QCOMPARE(colourAt(at + QPoint(-3, 300)), UnderneathColour);
    QCOMPARE(colourAt(at + QPoint(643, 300)), UnderneathColour);
}

// The blue parts are not drawn and a click there reaches the window beneath.
void DesktopSessionTest::seeThroughPartsShowAndPassClicksBeneath()
{
    const ShownWindow main = startPlayer();
    QVERIFY(!main.id.isEmpty());
    const QPoint at = main.content.topLeft();
    QCOMPARE(colourAt(at + BlueSlot), UnderneathColour);
    QCOMPARE(colourAt(at + OutsideTheOutline), UnderneathColour);
    QCOMPARE(colourAt(at + StoneBorder), skinColour(StoneBorder));

    if (m_session->isWayland())
        QSKIP("sway hit-tests a floating window by its rectangle: a click in a see-through part focuses the player "
              "instead of reaching the window beneath (the input region is set)");
    const int pressesBefore = m_underneath->presses;
    QVERIFY(m_session->click(at + BlueSlot));
    QVERIFY2(waitFor([&] { return m_underneath->presses > pressesBefore; }), "the click in the slot did not reach the window beneath");
    // The player stays where it was, drawn, above the window beneath.
    QVERIFY(waitFor([&] { return drawnAt(at); }));
}

void DesktopSessionTest::draggingMovesEachWindowByThePointer()
{
    const ShownWindow main = startPlayer({media(QStringLiteral("avi"), 20)});
    QVERIFY(!main.id.isEmpty());
    std::optional<ShownWindow> video;
    QVERIFY2(waitFor([&] { return (video = window(VideoWindowSize)).has_value(); }), "the video window did not show");
    if (!m_session->isWayland())
        QCOMPARE(video->content.topLeft(), QPoint(160, 55));

    const QPoint mainBy(40, 25);
    QVERIFY(m_session->drag(main.content.topLeft() + StoneBorder, mainBy));
    QVERIFY2(waitFor([&] { const auto m = window(MainWindowSize); return m && m->content.topLeft() == main.content.topLeft() + mainBy; }),
             qPrintable("main window at " + describe(window(MainWindowSize).value_or(ShownWindow()).content)));
    m_session->pointerTo({2, 2}); // off the window: a compositor draws the pointer into the screen
    QVERIFY(waitFor([&] { return drawnAt(main.content.topLeft() + mainBy); }));

    const QPoint videoBy(-30, 45);
    // Where the compositor placed the video window over the main window, the
    // click on the main window's background has raised that one above it.
    if (m_session->isWayland())
        QVERIFY(m_session->activate(*video));
    QVERIFY(m_session->drag(video->content.center(), videoBy));
    QVERIFY2(waitFor([&] { const auto v = window(VideoWindowSize); return v && v->content.topLeft() == video->content.topLeft() + videoBy; }),
             qPrintable("video window at " + describe(window(VideoWindowSize).value_or(ShownWindow()).content)));
    // The main window stayed where it was dragged.
    QCOMPARE(window(MainWindowSize).value_or(ShownWindow()).content.topLeft(), main.content.topLeft() + mainBy);
}

// The video window has no taskbar entry of its own, belongs to the main
// window, and a click on the main window does not bury it.
void DesktopSessionTest::videoWindowHasNoTaskbarEntryAndStaysOverTheMainWindow()
{
    const ShownWindow main = startPlayer({media(QStringLiteral("avi"), 20)});
    QVERIFY(!main.id.isEmpty());
    std::optional<ShownWindow> video;
    QVERIFY2(waitFor([&] { return (video = window(VideoWindowSize)).has_value(); }), "the video window did not show");
    QVERIFY(video->floating);
    QVERIFY2(video->outer == video->content, qPrintable("frame added: " + describe(video->outer)));
    if (!m_session->isWayland()) {
        const QString state = m_session->property(*video, QStringLiteral("_NET_WM_STATE"));
        QVERIFY2(state.contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR")), qPrintable(state));
        const QString owner = m_session->property(*video, QStringLiteral("WM_TRANSIENT_FOR"));
        QVERIFY2(owner.section(QLatin1Char('#'), 1).trimmed().toULongLong(nullptr, 0) == main.id.toULongLong(nullptr, 0),
                 qPrintable(owner));
    }

    // Over the middle of the main window, then a click on the main window's border.
    const QPoint target = main.content.topLeft() + QPoint(40, 260);
    QVERIFY(m_session->drag(video->content.center(), target - video->content.topLeft()));
    QVERIFY(waitFor([&] { const auto v = window(VideoWindowSize); return v && v->content.topLeft() == target; }));
    const QRect videoArea(target, VideoWindowSize);
    m_session->pointerTo({2, 2});
    QTest::qWait(300);
    const QImage before = m_session->screenPixels(videoArea);
    QVERIFY(m_session->click(main.content.topLeft() + QPoint(30, 200)));
    m_session->pointerTo({2, 2});
    QTest::qWait(500);
    QVERIFY(window(VideoWindowSize).has_value());
    if (m_session->isWayland() && m_session->screenPixels(videoArea) != before)
        QSKIP("sway raises the clicked main window over the video window (it keeps no owned window above its owner); "
              "focusing the video window brings it up again");
    QVERIFY2(waitFor([&] { return m_session->screenPixels(videoArea) == before; }), "the video window went behind the main window");
}

void DesktopSessionTest::minimiseHidesBothWindowsAndTheWindowManagerRestores_data()
{
    QTest::addColumn<bool>("withVideo");
    QTest::newRow("with the video window") << true;
    QTest::newRow("without a video") << false;
}

void DesktopSessionTest::minimiseHidesBothWindowsAndTheWindowManagerRestores()
{
    QFETCH(bool, withVideo);
    if (!m_session->hasWindowManager())
        QSKIP("no window manager: there is nothing to minimise to and nothing that restores");
    const ShownWindow main = startPlayer(withVideo ? QStringList{media(QStringLiteral("avi"), 20)} : QStringList{});
    QVERIFY(!main.id.isEmpty());
    if (withVideo)
        QVERIFY2(waitFor([&] { return window(VideoWindowSize).has_value(); }), "the video window did not show");

    QVERIFY(m_session->click(main.content.topLeft() + MinimiseButton));
    if (m_session->isWayland()) {
        // The request is made (xdg_toplevel.set_minimized); sway has no
        // minimised state and ignores it: the windows stay, the program goes on.
        QTest::qWait(1000);
        QVERIFY(window(MainWindowSize).has_value());
        QCOMPARE(window(VideoWindowSize).has_value(), withVideo);
        QCOMPARE(m_player.state(), QProcess::Running);
        QSKIP("sway keeps no minimised windows: it ignores the request to minimise, so there is nothing to restore");
    }
    QVERIFY2(waitFor([&] { return windows().isEmpty(); }), qPrintable(QStringLiteral("%1 windows still shown").arg(windows().size())));
    QVERIFY2(waitFor([&] { return colourAt(main.content.topLeft() + StoneBorder) == UnderneathColour; }),
             "the main window is still drawn");
    QCOMPARE(m_player.state(), QProcess::Running);

    // The user looks for the taskbar entry a moment later and activates it.
    QTest::qWait(500);
    QVERIFY(m_session->activate(main));
    QVERIFY2(waitFor([&] { return window(MainWindowSize).has_value() && drawnAt(main.content.topLeft()); }),
             qPrintable("the main window did not come back; " + describe(windows())));
    if (withVideo)
        QVERIFY2(waitFor([&] { return window(VideoWindowSize).has_value(); }), "the video window did not come back");
    else
        QVERIFY2(!waitFor([&] { return window(VideoWindowSize).has_value(); }, 1500), "the video window came back without a video");
}

// The context menu, the help message and the file dialog come on top of the
// main window, take the pointer and the keys, and are gone when closed.
void DesktopSessionTest::menuAndDialogsComeOnTopAndLeaveNothingBehind()
{
    const ShownWindow main = startPlayer();
    QVERIFY(!main.id.isEmpty());
    const QPoint at = main.content.topLeft();
    const auto gone = [&](const QString& title) {
        return [&, title] {
            const QList<ShownWindow> shown = windows();
            return std::none_of(shown.begin(), shown.end(), [&](const ShownWindow& w) { return w.id != main.id && w.title.startsWith(title); })
                && std::any_of(shown.begin(), shown.end(), [&](const ShownWindow& w) { return w.id == main.id; });
        };
    };
    const auto newWindowOnTop = [&](const QString& title) -> std::optional<ShownWindow> {
        const QList<ShownWindow> shown = windows();
        if (shown.isEmpty() || shown.last().id == main.id || !shown.last().title.startsWith(title))
            return std::nullopt;
        return shown.last();
    };

    // The menu: drawn where it was asked for, closed by Esc.
    const QRect menuArea = MenuArea.translated(at);
    const QImage beforeMenu = m_session->screenPixels(menuArea);
    QVERIFY(m_session->click(at + FirstPlaylistRow, 3));
    QVERIFY2(waitFor([&] { return m_session->screenPixels(menuArea) != beforeMenu; }), "the context menu did not show");
    QVERIFY(m_session->keys({QStringLiteral("Escape")}));
    QVERIFY2(waitFor([&] { return m_session->screenPixels(menuArea) == beforeMenu; }), "the context menu left something behind");

    // The help message: on top, closed by Enter.
    QVERIFY(m_session->click(at + HelpLabel));
    std::optional<ShownWindow> box;
    QVERIFY2(waitFor([&] { return (box = newWindowOnTop(QStringLiteral("Orvin Player"))).has_value(); }), qPrintable("the help message did not come on top; " + describe(windows())));
    if (m_session->hasWindowManager())
        QVERIFY2(waitFor([&] { const auto b = newWindowOnTop(QStringLiteral("Orvin Player")); return b && b->focused; }), qPrintable("the help message has no focus; " + describe(windows())));
    QVERIFY(m_session->keys({QStringLiteral("Return")}));
    QVERIFY2(waitFor(gone(QStringLiteral("Orvin Player"))), qPrintable("the help message stays; " + describe(windows())));

    // The file dialog: on top, a path typed and Enter load the file.
    const QString file = media(QStringLiteral("wav"), 5);
    const QImage emptyKind = m_session->screenPixels(KindLabel.translated(at));
    m_session->pointerTo(at + StoneBorder); // resets the buttons' pictures
    QVERIFY(m_session->click(at + OpenButton));
    std::optional<ShownWindow> dialog;
    QVERIFY2(waitFor([&] { return (dialog = newWindowOnTop(QStringLiteral("Отваряне на файл"))).has_value(); }), qPrintable("the file dialog did not come on top; " + describe(windows())));
    if (m_session->hasWindowManager())
        QVERIFY2(waitFor([&] { const auto d = newWindowOnTop(QStringLiteral("Отваряне на файл")); return d && d->focused; }), qPrintable("the file dialog has no focus; " + describe(windows())));
    QTest::qWait(300);
    QVERIFY(m_session->type(file));
    QVERIFY(m_session->keys({QStringLiteral("Return")}));
    QVERIFY2(waitFor(gone(QStringLiteral("Отваряне на файл"))), qPrintable("the file dialog stays; " + describe(windows())));
    QVERIFY2(waitFor([&] { return m_session->screenPixels(KindLabel.translated(at)) != emptyKind; }), "the typed file was not loaded");
    QCOMPARE(m_player.state(), QProcess::Running);
}

void DesktopSessionTest::closingEndsTheProgram_data()
{
    QTest::addColumn<bool>("byMenuKeys");
    QTest::newRow("close button") << false;
    QTest::newRow("context menu, by keys") << true;
}

void DesktopSessionTest::closingEndsTheProgram()
{
    QFETCH(bool, byMenuKeys);
    const ShownWindow main = startPlayer();
    QVERIFY(!main.id.isEmpty());
    const QPoint at = main.content.topLeft();
    if (byMenuKeys) {
        const QRect menuArea = MenuArea.translated(at);
        const QImage beforeMenu = m_session->screenPixels(menuArea);
        QVERIFY(m_session->click(at + FirstPlaylistRow, 3));
        QVERIFY(waitFor([&] { return m_session->screenPixels(menuArea) != beforeMenu; }));
        // Up from no item takes the last one, "Разбъркано"; above it
        // "Повтаряй", then (past the separator) "Затвори програмата".
        QVERIFY(m_session->keys({QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"),
                                 QStringLiteral("Return")}));
    } else {
        QVERIFY(m_session->click(at + CloseButton));
    }
    QVERIFY2(programEnds(), "the program still runs");
    QVERIFY(waitFor([&] { return colourAt(at + StoneBorder) == UnderneathColour; }));
}

QTEST_MAIN(DesktopSessionTest)
#include "test_desktop_session.moc"
