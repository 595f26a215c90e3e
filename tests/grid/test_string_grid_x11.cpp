// The playlist grid in a real top-level window on a real X server, driven by
// xdotool through the whole input path: wheel, scroll-bar drag, right clicks
// and the context-menu key.
#include "GridFixture.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>

namespace {

bool runXdotool(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    // Keep the event loop turning while it runs: the grid answers on the way.
    for (int waited = 0; xdotool.state() != QProcess::NotRunning && waited < 20000; waited += 10)
        QTest::qWait(10);
    return xdotool.state() == QProcess::NotRunning && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

QStringList at(QPoint global)
{
    return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
            QStringLiteral("sleep"), QStringLiteral("0.1")};
}

QRect sliderOnScreen(QScrollBar* bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    const QRect slider = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                      QStyle::SC_ScrollBarSlider, bar);
    return QRect(bar->mapToGlobal(slider.topLeft()), slider.size());
}

} // namespace

class StringGridX11Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void wheelAndScrollBarScrollTheList();

private:
    void verifyShownRows(const GridFixture& fixture, int firstSlot, int lastSlot);
};

void StringGridX11Test::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

// Slots that do not show the selected row must show rows top + slot.
void StringGridX11Test::verifyShownRows(const GridFixture& f, int firstSlot, int lastSlot)
{
    for (int slot = firstSlot; slot <= lastSlot; ++slot) {
        const int row = f.grid->topRow() + slot;
        QVERIFY(row != f.grid->row());
        QVERIFY2(f.slotImage(slot) == f.expectedSlot(GridFixture::rowText(row)),
                 qPrintable(QStringLiteral("slot %1 does not show row %2").arg(slot).arg(row)));
    }
}

void StringGridX11Test::wheelAndScrollBarScrollTheList()
{
    GridFixture f(30);
    QMenu menu;
    menu.addAction(QStringLiteral("Изтрий"));
    f.grid->setContextMenu(&menu);
    int menusClosed = 0;
    QTimer menuCloser;
    connect(&menuCloser, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            ++menusClosed;
        }
    });
    menuCloser.start(20);

    f.window->move(0, 0);
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QScrollBar* bar = f.grid->verticalScrollBar();
    QTRY_VERIFY(bar->isVisible());

    // Six wheel notches down over the rows: the selection walks to row 6 and
    // the list follows it.
    const QPoint overRows = f.viewport()->mapToGlobal(f.slotPoint(1));
    QVERIFY(runXdotool(at(overRows) + QStringList{"click", "--repeat", "6", "--delay", "60", "5"}));
    QTRY_COMPARE(f.grid->row(), 6);
    QCOMPARE(f.grid->topRow(), 3);
    QCOMPARE(f.selections.size(), std::size_t(6));
    verifyShownRows(f, 0, 2);

    // Drag the scroll bar's slider to the bottom: the list scrolls to its
    // end, the selection stays.
    const QRect slider = sliderOnScreen(bar);
    QVERIFY(!slider.isEmpty());
    const QPoint bottom(slider.center().x(), bar->mapToGlobal(QPoint(0, bar->height() + 30)).y());
    QVERIFY(runXdotool(at(slider.center()) + QStringList{"mousedown", "1", "sleep", "0.1"} + at(bottom)
                       + QStringList{"mouseup", "1"}));
    QTRY_COMPARE(f.grid->topRow(), 26);
    QCOMPARE(f.grid->row(), 6);
    QCOMPARE(f.selections.size(), std::size_t(6));
    verifyShownRows(f, 0, 3);

    // A right click 45 px down reports that point, then the menu opens.
    const QPoint clicked(30, 45);
    QVERIFY(runXdotool(at(f.viewport()->mapToGlobal(clicked)) + QStringList{"click", "3"}));
    QTRY_COMPARE(menusClosed, 1);
    QCOMPARE(f.popups, std::vector<QPoint>{clicked});
    QCOMPARE(f.grid->row(), 6); // a right press selects nothing
    QVERIFY(f.grid->hasFocus());

    // A right click on the scroll bar reports nothing.
    QVERIFY(runXdotool(at(bar->mapToGlobal(QPoint(bar->width() / 2, 5))) + QStringList{"click", "3"}));
    QTest::qWait(200);
    QCOMPARE(f.popups.size(), std::size_t(1));
    QCOMPARE(menusClosed, 1);

    // The context-menu key reports (-1, -1).
    QVERIFY(runXdotool({"key", "Menu"}));
    QTRY_COMPARE(menusClosed, 2);
    QCOMPARE(f.popups.back(), QPoint(-1, -1));
}

QTEST_MAIN(StringGridX11Test)
#include "test_string_grid_x11.moc"
