// Mouse events as the controls report them, delivered the way the window
// system delivers them (through the window, so Qt's implicit grab applies).
#include "toolkit/BevelPanel.h"
#include "toolkit/PictureControl.h"
#include "toolkit/TextLabel.h"

#include <QMouseEvent>
#include <QTest>
#include <memory>

namespace {

QString buttonName(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return QStringLiteral("L");
    case Qt::RightButton: return QStringLiteral("R");
    case Qt::MiddleButton: return QStringLiteral("M");
    default: return QStringLiteral("?");
    }
}

// Writes every reported event into a log, e.g. "down L,click,up L". Moves
// are left out while *quiet is set.
void recordInto(MouseHandlers& events, QStringList& log, const bool* quiet = nullptr)
{
    events.OnMouseDown = [&log](Qt::MouseButton b, QPoint) { log << "down " + buttonName(b); };
    events.OnMouseUp = [&log](Qt::MouseButton b, QPoint) { log << "up " + buttonName(b); };
    events.OnMouseMove = [&log, quiet](QPoint) {
        if (!quiet || !*quiet)
            log << QStringLiteral("move");
    };
    events.OnClick = [&log] { log << QStringLiteral("click"); };
    events.OnDblClick = [&log] { log << QStringLiteral("dblclick"); };
}

// The window the controls sit on; it counts the presses that reach it.
class Host : public QWidget {
public:
    int pressesReceived = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++pressesReceived; }
};

// One step of a mouse sequence: action, button, place. The places: "in" is
// inside the control under test, "out" is on another control beside it.
struct Step {
    char action; // p = press, r = release, c = click, d = double click, m = move
    Qt::MouseButton button;
    bool inside;
};
using Steps = QList<Step>;

} // namespace

Q_DECLARE_METATYPE(Steps)

class MouseEventsTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<Host> host;
    PictureControl* control = nullptr;
    PictureControl* neighbour = nullptr;
    QWindow* window = nullptr;
    const QPoint inside{30, 30};   // in the window: on `control`
    const QPoint outside{150, 30}; // in the window: on `neighbour`

    bool pointerArriving = false;

    // The pointer first travels to the place of a button action (that move
    // is not part of the expected sequence), then the action happens.
    void act(const Step& step)
    {
        const QPoint at = step.inside ? inside : outside;
        if (step.action != 'm') {
            pointerArriving = true;
            QTest::mouseMove(window, at);
            pointerArriving = false;
        }
        switch (step.action) {
        case 'p': QTest::mousePress(window, step.button, {}, at); break;
        case 'r': QTest::mouseRelease(window, step.button, {}, at); break;
        case 'c': QTest::mouseClick(window, step.button, {}, at); break;
        case 'd': QTest::mouseDClick(window, step.button, {}, at); break;
        case 'm': QTest::mouseMove(window, at); break;
        }
    }

private slots:
    void init()
    {
        host = std::make_unique<Host>();
        host->resize(300, 200);
        control = new PictureControl(host.get(), {20, 20}, {60, 40});
        neighbour = new PictureControl(host.get(), {120, 20}, {60, 40});
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        window = host->windowHandle();
        // Start every sequence from a resting pointer over the empty host.
        QTest::mouseMove(window, {5, 150});
    }
    void cleanup() { host.reset(); }

    void sequences_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QStringList>("reported");
        QTest::addColumn<QStringList>("neighbourReported");
        const auto L = Qt::LeftButton, R = Qt::RightButton, M = Qt::MiddleButton;
        QTest::newRow("left click: click before release")
            << Steps{{'c', L, true}} << QStringList{"down L", "click", "up L"} << QStringList{};
        QTest::newRow("left released outside: no click, the release still comes here")
            << Steps{{'p', L, true}, {'m', L, false}, {'r', L, false}}
            << QStringList{"down L", "move", "up L"} << QStringList{};
        QTest::newRow("left dragged out and back in: click")
            << Steps{{'p', L, true}, {'m', L, false}, {'m', L, true}, {'r', L, true}}
            << QStringList{"down L", "move", "move", "click", "up L"} << QStringList{};
        QTest::newRow("right click: no click")
            << Steps{{'c', R, true}} << QStringList{"down R", "up R"} << QStringList{};
        QTest::newRow("middle click: no click")
            << Steps{{'c', M, true}} << QStringList{"down M", "up M"} << QStringList{};
        QTest::newRow("right released outside: captured, the release comes here")
            << Steps{{'p', R, true}, {'m', R, false}, {'r', R, false}}
            << QStringList{"down R", "move", "up R"} << QStringList{};
        QTest::newRow("double click: one click, the second press gives none")
            << Steps{{'d', L, true}}
            << QStringList{"down L", "click", "up L", "dblclick", "down L", "up L"} << QStringList{};
        QTest::newRow("right double click: no click, no double click")
            << Steps{{'d', R, true}} << QStringList{"down R", "up R", "down R", "up R"} << QStringList{};
        QTest::newRow("right click while left held: left still clicks")
            << Steps{{'p', L, true}, {'c', R, true}, {'r', L, true}}
            << QStringList{"down L", "down R", "up R", "click", "up L"} << QStringList{};
        QTest::newRow("pressed elsewhere, released here: no click here")
            << Steps{{'p', L, false}, {'m', L, true}, {'r', L, true}}
            << QStringList{} << QStringList{"down L", "move", "up L"};
        QTest::newRow("move without a button")
            << Steps{{'m', Qt::NoButton, true}} << QStringList{"move"} << QStringList{};
    }
    void sequences()
    {
        QFETCH(Steps, steps);
        QFETCH(QStringList, reported);
        QFETCH(QStringList, neighbourReported);
        QStringList log, neighbourLog;
        recordInto(control->events, log, &pointerArriving);
        recordInto(neighbour->events, neighbourLog, &pointerArriving);
        for (const Step& step : steps)
            act(step);
        QCOMPARE(log, reported);
        QCOMPARE(neighbourLog, neighbourReported);
    }

    void positionsAreInTheControlsOwnCoordinates()
    {
        QPoint down, up;
        control->events.OnMouseDown = [&](Qt::MouseButton, QPoint p) { down = p; };
        control->events.OnMouseUp = [&](Qt::MouseButton, QPoint p) { up = p; };
        QTest::mousePress(window, Qt::LeftButton, {}, inside);
        QTest::mouseRelease(window, Qt::LeftButton, {}, outside);
        QCOMPARE(down, inside - control->pos());
        QCOMPARE(up, outside - control->pos());
    }

    void leavingIsReported()
    {
        int leaves = 0;
        control->events.OnMouseLeave = [&] { ++leaves; };
        QTest::mouseMove(window, inside);
        QTest::mouseMove(window, outside);
        QTRY_COMPARE(leaves, 1);
    }

    // Every kind of control takes the press itself: it never reaches the
    // window beneath (where it would start a drag).
    void controlsConsumePresses_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("label") << "label";
        QTest::newRow("picture") << "picture";
        QTest::newRow("panel") << "panel";
    }
    void controlsConsumePresses()
    {
        QFETCH(QString, kind);
        const QPoint place(20, 100);
        MouseHandlers* events = nullptr;
        if (kind == "label")
            events = &(new TextLabel(host.get(), place, QSize(60, 40), TextLabel::Sizing::FixedBox, "A"))->events;
        else if (kind == "picture")
            events = &(new PictureControl(host.get(), place, QSize(60, 40)))->events;
        else
            events = &(new BevelPanel(host.get(), place, QSize(60, 40), BevelPanel::Bevel::Raised, Qt::yellow))->events;
        for (QWidget* child : host->findChildren<QWidget*>())
            child->show();
        QStringList log;
        recordInto(*events, log);
        QTest::mouseMove(window, place + QPoint(5, 5));
        log.clear();
        for (auto button : {Qt::LeftButton, Qt::RightButton}) {
            QTest::mouseClick(window, button, {}, place + QPoint(5, 5));
            QTest::mouseDClick(window, button, {}, place + QPoint(5, 5));
        }
        QCOMPARE(host->pressesReceived, 0);
        QCOMPARE(log.first(), QStringLiteral("down L"));
        QCOMPARE(log.count(QStringLiteral("click")), 2);
        QTest::mouseClick(window, Qt::LeftButton, {}, {250, 180});
        QCOMPARE(host->pressesReceived, 1); // the host itself does get presses
    }
};

QTEST_MAIN(MouseEventsTest)
#include "test_mouse_events.moc"
