// The playlist grid on the offscreen platform, driven by QtTest mouse, key
// and wheel events on the real control.
#include "GridFixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <stdexcept>

using Selection = GridFixture::Selection;
// QFETCH and addColumn carry their values through Qt's metatype system, which knows no vector of
// Selection until it is declared here. The declaration has to stand at global scope, ahead of the
// first use in a data table.
Q_DECLARE_METATYPE(std::vector<Selection>)

namespace {

// A shown grid with `rows` rows, `selected` selected programmatically and
// the list scrolled so that `top` is the first visible row.
std::unique_ptr<GridFixture> shownGrid(int rows, int selected = 0, int top = 0)
{
    // The fixture lives on the heap because its grid callbacks hold its address; handing over the
    // pointer leaves that address unchanged.
    auto fixture = std::make_unique<GridFixture>(rows);
    QWidget* window = fixture->window.get();
    window->setFocusPolicy(Qt::StrongFocus); // the focus starts off the grid
    window->show();
    window->activateWindow();
    // A window becomes active only when the platform reports it, and a widget gets keyboard focus
    // only in an active window, so the focus changes that follow must wait for this.
    if (!QTest::qWaitForWindowActive(window))
        qFatal("grid window not active");
    window->setFocus();
    // The scroll position is set last so that it holds whatever the selection did to the view.
    // Neither call reports a selection event, so a test starts with an empty `selections`. The
    // scroll bar clamps `top` to the rows that can come first, 0 to 6 for ten rows.
    fixture->grid->selectRow(selected);
    fixture->grid->verticalScrollBar()->setValue(top);
    return fixture;
}

// A failed check in here normally returns from this helper alone: the test that called it is
// marked as failed but still runs on.
void focusGrid(GridFixture& fixture)
{
    fixture.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fixture.window.get()));
    fixture.grid->setFocus();
    QTRY_VERIFY(fixture.grid->hasFocus());
}

// `angle` is in Qt's unit of an eighth of a degree: 120 is one notch of an ordinary wheel, and
// negative values turn it down. The event is delivered before the function returns, so callers can
// check the result at once.
void turnWheel(QWidget* target, int angle)
{
    const QPoint at(10, 10);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

// Each visible occurrence of a popup menu is recorded with where it opened,
// then closed, so QMenu::exec returns.
struct MenuCloser {
    std::vector<QPoint> openedAt;
    QTimer poll;
    MenuCloser()
    {
        // QMenu::exec blocks its caller in an event loop of its own, and this timer fires inside
        // that loop. A closer must therefore exist before the event that opens the menu is sent,
        // or the test would hang there.
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                // A popup is a window of its own, so its geometry is in screen coordinates and
                // compares directly with mapToGlobal results.
                openedAt.push_back(popup->geometry().topLeft());
                popup->close();
            }
        });
        poll.start();
    }
};

// A braced list cannot follow `<<` in a data row, so this gives it a type. An empty list stands
// for "no event expected".
std::vector<Selection> selectionsOf(std::initializer_list<Selection> list) { return list; }

// The picture covers the viewport without the scroll bar, so y / 20 is the visible row slot of a
// pixel.
QImage grabbed(const GridFixture& fixture)
{
    return fixture.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle around the pixels that are not the background.
QRect inkBounds(const QImage& image, const QRect& area, QColor background)
{
    // Uniting a null rectangle with a pixel gives just that pixel, so the bounds need no start
    // value, and an area without ink comes back as an empty rectangle. The area must lie inside
    // the image: a pixel outside it has an invalid colour, which would count as ink.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

// QtTest calls each slot with a `_data` partner once per row of that table, and the slots without
// a partner once. Each run builds its own grid through shownGrid, so no test depends on the order
// or the outcome of another.
class StringGridTest : public QObject {
    Q_OBJECT
private slots:
    void leftPress_data();
    void leftPress();
    void rightPressTakesFocusOnly();
    void dragFollowsThePointer();
    void dragAboveOrBelowTheRowsWalks_data();
    void dragAboveOrBelowTheRowsWalks();
    void keys_data();
    void keys();
    void wheel_data();
    void wheel();
    void doubleClick_data();
    void doubleClick();
    void programmaticSelection();
    void lowerRowCount_data();
    void lowerRowCount();
    void contextPopup();
    void scrollBarOnlyWhenRowsDoNotFit_data();
    void scrollBarOnlyWhenRowsDoNotFit();
    void drawsTextOffsetOnBackground();
    void selectedRowLookFollowsFocus();
    void textIsClippedToItsCell();
    void negativeRowIsRefused();
};

// Each event pairs the row reported with the row still selected while the handler ran: {1, 0}
// means that the grid announces row 1 before leaving row 0. Rows are 20 px high, so y = 25 hits
// slot 1, and y = 45 with row 3 on top hits slot 2, which is row 5.
void StringGridTest::leftPress_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("y");
    QTest::addColumn<std::vector<Selection>>("events");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<int>("topAfter");

    QTest::newRow("another row") << 3 << 0 << 0 << 25 << selectionsOf({{1, 0}}) << 1 << 0;
    // A press reports its row even when the selection does not change, unlike a key or the wheel,
    // which stay silent then.
    QTest::newRow("the selected row again") << 3 << 1 << 0 << 30 << selectionsOf({{1, 1}}) << 1 << 0;
    QTest::newRow("below the last row") << 2 << 1 << 0 << 50 << selectionsOf({}) << 1 << 0;
    // Slot 4 starts at y = 80 and shows only 9 of its 20 px. Selecting row 4 must scroll by one,
    // so that rows 1 to 4 are whole.
    QTest::newRow("partly shown fifth row comes into view")
        << 10 << 0 << 0 << 85 << selectionsOf({{4, 0}}) << 4 << 1;
    QTest::newRow("scrolled list") << 10 << 0 << 3 << 45 << selectionsOf({{5, 0}}) << 5 << 3;
}

void StringGridTest::leftPress()
{
    QFETCH(int, rows);
    QFETCH(int, selected);
    QFETCH(int, top);
    QFETCH(int, y);
    QFETCH(std::vector<Selection>, events);
    QFETCH(int, selectedAfter);
    QFETCH(int, topAfter);

    auto f = shownGrid(rows, selected, top);
    QTest::mousePress(f->viewport(), Qt::LeftButton, {}, QPoint(40, y));
    QTest::mouseRelease(f->viewport(), Qt::LeftButton, {}, QPoint(40, y));

    QVERIFY(f->selections == events);
    QCOMPARE(f->grid->row(), selectedAfter);
    QCOMPARE(f->grid->topRow(), topAfter);
    QCOMPARE(f->doubleClicks, 0);
}

void StringGridTest::rightPressTakesFocusOnly()
{
    auto f = shownGrid(5, 3);
    QVERIFY(!f->grid->hasFocus());

    // Slot 1 is not the selected row 3, so a right press that selected like a left one would show
    // up in both checks below.
    QTest::mousePress(f->viewport(), Qt::RightButton, {}, f->slotPoint(1));
    QTest::mouseRelease(f->viewport(), Qt::RightButton, {}, f->slotPoint(1));

    QVERIFY(f->grid->hasFocus());
    QCOMPARE(f->grid->row(), 3);
    QVERIFY(f->selections.empty());
}

void StringGridTest::dragFollowsThePointer()
{
    auto f = shownGrid(6, 3);
    QTest::mousePress(f->viewport(), Qt::LeftButton, {}, f->slotPoint(0));
    QTest::mouseMove(f->viewport(), f->slotPoint(0) + QPoint(5, 3)); // same row: no event
    QTest::mouseMove(f->viewport(), f->slotPoint(1));
    QTest::mouseMove(f->viewport(), f->slotPoint(2));
    QTest::mouseRelease(f->viewport(), Qt::LeftButton, {}, f->slotPoint(2));
    QTest::mouseMove(f->viewport(), f->slotPoint(3)); // button up: no longer follows

    // Each event's second number is the first number of the one before. A fourth entry, {3, 2},
    // would mean that the drag outlived the release, and a repeated {0, 0} that a move within a
    // row was reported.
    QVERIFY(f->selections == selectionsOf({{0, 3}, {1, 0}, {2, 1}}));
    QCOMPARE(f->grid->row(), 2);
}

void StringGridTest::dragAboveOrBelowTheRowsWalks_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pressSlot");
    QTest::addColumn<int>("startTop");
    QTest::addColumn<int>("pointerY");
    QTest::addColumn<int>("endRow");
    QTest::addColumn<int>("endTop");

    // The grid's visible area is 89 px: four whole rows and part of a fifth.
    QTest::newRow("below the list") << 10 << 2 << 0 << 120 << 9 << 6;
    // Slot 1 with row 6 on top is row 7, so the walk goes from 7 up to 0 and pulls the view along
    // with it.
    QTest::newRow("above the list") << 10 << 1 << 6 << -15 << 0 << 0;
    // Four rows fill 80 px, so y = 85 is below the last row yet still inside the viewport: the
    // walk must not depend on the pointer having left the grid.
    QTest::newRow("short list, below its last row inside the list") << 4 << 0 << 0 << 85 << 3 << 0;
    QTest::newRow("short list, well below its last row") << 3 << 0 << 0 << 70 << 2 << 0;
    QTest::newRow("short list, below the list") << 3 << 0 << 0 << 120 << 2 << 0;
    // The press already selects the only row there is, so the walk has nowhere to go and the press
    // stays the only event.
    QTest::newRow("one-row list, below its row") << 1 << 0 << 0 << 30 << 0 << 0;
}

void StringGridTest::dragAboveOrBelowTheRowsWalks()
{
    QFETCH(int, rows);
    QFETCH(int, pressSlot);
    QFETCH(int, startTop);
    QFETCH(int, pointerY);
    QFETCH(int, endRow);
    QFETCH(int, endTop);

    auto f = shownGrid(rows, 0, startTop);
    const int pressedRow = startTop + pressSlot;
    QTest::mousePress(f->viewport(), Qt::LeftButton, {}, f->slotPoint(pressSlot));
    QTest::mouseMove(f->viewport(), QPoint(40, pointerY));

    // The pointer moves only once, so the remaining steps come from a timer and need the event
    // loop, which this check runs while it waits.
    QTRY_COMPARE(f->grid->row(), endRow);
    QCOMPARE(f->grid->topRow(), endTop);
    // At the end the timer goes on without moving past the last row.
    QTest::qWait(200);
    QCOMPARE(f->grid->row(), endRow);
    QTest::mouseRelease(f->viewport(), Qt::LeftButton, {}, QPoint(40, pointerY));

    // One event per row on the way, each one row further than the last.
    const int step = endRow > pressedRow ? 1 : -1;
    std::vector<Selection> expected{{pressedRow, 0}};
    // "below the list" presses row 2 and expects {2, 0}, {3, 2}, {4, 3} up to {9, 8}. Stopping at
    // `endRow + step` includes the end row. When the walk ends where it began, `step` is -1 and
    // the loop starts on its own stop value, so nothing is added.
    for (int row = pressedRow + step; row != endRow + step; row += step)
        expected.push_back({row, row - step});
    QVERIFY(f->selections == expected);
}

void StringGridTest::keys_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<int>("topAfter");

    QTest::newRow("down") << 10 << 0 << 0 << int(Qt::Key_Down) << 1 << 0;
    QTest::newRow("down scrolls into view") << 10 << 3 << 0 << int(Qt::Key_Down) << 4 << 1;
    QTest::newRow("down on the last row") << 10 << 9 << 6 << int(Qt::Key_Down) << 9 << 6;
    QTest::newRow("up") << 10 << 5 << 2 << int(Qt::Key_Up) << 4 << 2;
    QTest::newRow("up on the first row") << 10 << 0 << 0 << int(Qt::Key_Up) << 0 << 0;
    // The view moves to the selection however far away it is, and by the least that shows it
    // whole: with row 16 on top, row 19 is the fourth and last whole row.
    QTest::newRow("up from an unseen row") << 30 << 20 << 0 << int(Qt::Key_Up) << 19 << 16;
    // A page is the four whole rows, and the view moves by a page as well: row 4 ends up on top,
    // where the down key would have scrolled by one only.
    QTest::newRow("page down") << 10 << 0 << 0 << int(Qt::Key_PageDown) << 4 << 4;
    // 7 + 4 would be row 11, so the selection stops at row 9, and the view stays at 6, the last
    // possible top of ten rows.
    QTest::newRow("page down near the end") << 10 << 7 << 6 << int(Qt::Key_PageDown) << 9 << 6;
    QTest::newRow("page up") << 10 << 9 << 6 << int(Qt::Key_PageUp) << 5 << 2;
    QTest::newRow("page up on the first row") << 10 << 0 << 0 << int(Qt::Key_PageUp) << 0 << 0;
    QTest::newRow("home") << 10 << 7 << 6 << int(Qt::Key_Home) << 0 << 0;
    QTest::newRow("end") << 10 << 1 << 0 << int(Qt::Key_End) << 9 << 6;
    QTest::newRow("end of a long list") << 10000 << 0 << 0 << int(Qt::Key_End) << 9999 << 9996;
    QTest::newRow("end on the last row") << 10 << 9 << 6 << int(Qt::Key_End) << 9 << 6;
    QTest::newRow("right: not a row key") << 10 << 2 << 0 << int(Qt::Key_Right) << 2 << 0;
}

void StringGridTest::keys()
{
    QFETCH(int, rows);
    QFETCH(int, selected);
    QFETCH(int, top);
    QFETCH(int, key);
    QFETCH(int, selectedAfter);
    QFETCH(int, topAfter);

    auto f = shownGrid(rows, selected, top);
    focusGrid(*f);
    QTest::keyClick(f->grid, Qt::Key(key));

    // A key that leaves the selection where it was must not report anything; any other key gives
    // exactly one event, however many rows it jumps.
    const auto expected = selectedAfter == selected ? selectionsOf({})
                                                    : selectionsOf({{selectedAfter, selected}});
    QVERIFY(f->selections == expected);
    QCOMPARE(f->grid->row(), selectedAfter);
    QCOMPARE(f->grid->topRow(), topAfter);
}

void StringGridTest::wheel_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("overScrollBar");
    QTest::addColumn<std::vector<Selection>>("events");
    QTest::addColumn<int>("topAfter");

    // Eight rows, four fully shown.
    QTest::newRow("down one notch") << 0 << -120 << false << selectionsOf({{1, 0}}) << 0;
    QTest::newRow("up one notch") << 2 << 120 << false << selectionsOf({{1, 2}}) << 0;
    // Several notches in one event walk row by row, with a report for each, rather than jumping to
    // the final row.
    QTest::newRow("two notches at once") << 0 << -240 << false << selectionsOf({{1, 0}, {2, 1}}) << 0;
    QTest::newRow("down into view") << 3 << -120 << false << selectionsOf({{4, 3}}) << 1;
    QTest::newRow("up on the first row") << 0 << 120 << false << selectionsOf({}) << 0;
    QTest::newRow("down on the last row") << 7 << -120 << false << selectionsOf({}) << 4;
    // Three notches from row 6 have only row 7 left to go to: one event, and nothing for the two
    // notches beyond the end.
    QTest::newRow("past the last row") << 6 << -360 << false << selectionsOf({{7, 6}}) << 4;
    QTest::newRow("half a notch") << 0 << -60 << false << selectionsOf({}) << 0;
    // The wheel over the scroll bar must also move the selection: the view stays at 0, where a
    // scroll bar handling the wheel itself would have moved it.
    QTest::newRow("over the scroll bar") << 0 << -120 << true << selectionsOf({{1, 0}}) << 0;
}

void StringGridTest::wheel()
{
    QFETCH(int, selected);
    QFETCH(int, angle);
    QFETCH(bool, overScrollBar);
    QFETCH(std::vector<Selection>, events);
    QFETCH(int, topAfter);

    // With eight rows the last possible top is 4. Starting there keeps rows 6 and 7 in sight, so
    // the expected top is not mixed up with scrolling a hidden row into view.
    auto f = shownGrid(8, selected, selected > 4 ? 4 : 0);
    turnWheel(overScrollBar ? static_cast<QWidget*>(f->grid->verticalScrollBar()) : f->viewport(), angle);

    QVERIFY(f->selections == events);
    QCOMPARE(f->grid->row(), events.empty() ? selected : events.back().row);
    QCOMPARE(f->grid->topRow(), topAfter);
}

void StringGridTest::doubleClick_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<std::vector<Selection>>("events");
    QTest::addColumn<int>("selectedAfter");

    QTest::newRow("on a row") << 25 << selectionsOf({{1, 2}}) << 1;
    // Three rows end at y = 60, so y = 70 hits no row: the double click is still reported, but the
    // selection stays.
    QTest::newRow("below the last row") << 70 << selectionsOf({}) << 2;
}

void StringGridTest::doubleClick()
{
    QFETCH(int, y);
    QFETCH(std::vector<Selection>, events);
    QFETCH(int, selectedAfter);

    auto f = shownGrid(3, 2);
    // -1 differs from any count of events, so a handler that never ran cannot pass for the case
    // that expects none.
    int selectEventsAtDoubleClick = -1;
    // This replaces the fixture's own handler, so it has to keep the `doubleClicks` count going
    // itself.
    f->grid->OnDblClick = [&] {
        ++f->doubleClicks;
        selectEventsAtDoubleClick = int(f->selections.size());
    };
    // Qt's sequence for a double click: press, release, double click, release.
    QTest::mousePress(f->viewport(), Qt::LeftButton, {}, QPoint(40, y));
    QTest::mouseRelease(f->viewport(), Qt::LeftButton, {}, QPoint(40, y));
    QTest::mouseDClick(f->viewport(), Qt::LeftButton, {}, QPoint(40, y));
    QTest::mouseRelease(f->viewport(), Qt::LeftButton, {}, QPoint(40, y));

    QCOMPARE(f->doubleClicks, 1);
    QCOMPARE(selectEventsAtDoubleClick, int(events.size())); // the select event came first
    QVERIFY(f->selections == events);
    QCOMPARE(f->grid->row(), selectedAfter);
}

void StringGridTest::programmaticSelection()
{
    auto f = shownGrid(30);
    // Row 20 is far below the four visible rows, yet the view stays put: selecting from code
    // neither scrolls nor reports, unlike the keys and the mouse.
    f->grid->selectRow(20);
    QCOMPARE(f->grid->row(), 20);
    QCOMPARE(f->grid->topRow(), 0);

    f->grid->selectRow(100); // beyond the rows: the last row
    QCOMPARE(f->grid->row(), 29);
    QCOMPARE(f->grid->topRow(), 0);
    QVERIFY(f->selections.empty());
}

void StringGridTest::lowerRowCount_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("newCount");
    QTest::addColumn<std::vector<Selection>>("events");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<int>("topAfter");

    // Nine rows allow a top of 5 at most, so the view moves back from 6 although the selection is
    // not touched.
    QTest::newRow("above the selection") << 10 << 8 << 6 << 9 << selectionsOf({}) << 8 << 5;
    // Row 8 no longer exists, so the last remaining row takes over. That change is reported like a
    // user's, with the old row still selected during the event, although it came from code.
    QTest::newRow("to the selected row") << 10 << 8 << 6 << 8 << selectionsOf({{7, 8}}) << 7 << 4;
    QTest::newRow("far below the selection") << 30 << 29 << 26 << 3 << selectionsOf({{2, 29}}) << 2 << 0;
    // The grid keeps at least one row, so a count of 0 leaves row 0 to be selected.
    QTest::newRow("to nothing: one row") << 5 << 4 << 1 << 0 << selectionsOf({{0, 4}}) << 0 << 0;
    // The selection at row 0 stays out of sight: only the top is pulled back, from 26 to 10 - 4 =
    // 6.
    QTest::newRow("scrolled list, selection on top") << 30 << 0 << 26 << 10 << selectionsOf({}) << 0 << 6;
    QTest::newRow("raising") << 3 << 2 << 0 << 30 << selectionsOf({}) << 2 << 0;
}

void StringGridTest::lowerRowCount()
{
    QFETCH(int, rows);
    QFETCH(int, selected);
    QFETCH(int, top);
    QFETCH(int, newCount);
    QFETCH(std::vector<Selection>, events);
    QFETCH(int, selectedAfter);
    QFETCH(int, topAfter);

    auto f = shownGrid(rows, selected, top);
    f->grid->setRowCount(newCount);

    QVERIFY(f->selections == events);
    QCOMPARE(f->grid->row(), selectedAfter);
    QCOMPARE(f->grid->topRow(), topAfter);
    QCOMPARE(f->grid->rowCount(), std::max(newCount, 1));
}

void StringGridTest::contextPopup()
{
    auto f = shownGrid(10, 0, 3);
    QMenu menu;
    menu.addAction(QStringLiteral("Изтрий"));
    f->grid->setContextMenu(&menu);
    MenuCloser closer;
    int selectionAtMenu = -1;
    f->grid->OnContextPopup = [&](QPoint position) {
        f->popups.push_back(position);
        // For the click, 45 / 20 + 3 gives row 5. For the menu key y is -1, and integer division
        // rounds it towards zero, so the result is the top row, 3.
        f->grid->selectRow(position.y() / 20 + f->grid->topRow()); // what the playlist does
        selectionAtMenu = f->grid->row();
    };

    // A right click 45 px down while row 3 is the first visible row.
    const QPoint clicked(30, 45);
    QContextMenuEvent byMouse(QContextMenuEvent::Mouse, clicked, f->viewport()->mapToGlobal(clicked));
    // The call returns only once the menu has been closed again, so the report and the recorded
    // position can be checked right after it.
    QApplication::sendEvent(f->viewport(), &byMouse);
    QCOMPARE(f->popups, std::vector<QPoint>{clicked});
    QCOMPARE(selectionAtMenu, 5);
    QCOMPARE(closer.openedAt.size(), std::size_t(1)); // the menu opened after the report
    QCOMPARE(closer.openedAt.back(), f->viewport()->mapToGlobal(clicked));

    // The context-menu key: (-1, -1), the menu at the grid's top-left corner.
    focusGrid(*f);
    // The event carries (5, 5) on purpose: neither the reported position nor the menu's place may
    // be taken from it.
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(5, 5), f->grid->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(f->grid, &byKey);
    QCOMPARE(f->popups.back(), QPoint(-1, -1));
    QCOMPARE(selectionAtMenu, 3);
    QCOMPARE(closer.openedAt.size(), std::size_t(2));
    QCOMPARE(closer.openedAt.back(), f->viewport()->mapToGlobal(QPoint(0, 0)));

    // The scroll bar reports nothing and opens nothing.
    QScrollBar* bar = f->grid->verticalScrollBar();
    QContextMenuEvent onBar(QContextMenuEvent::Mouse, QPoint(5, 5), bar->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(bar, &onBar);
    // Several rounds of the 10 ms poll fit in this wait, so a menu opened without blocking would
    // be recorded too.
    QTest::qWait(50);
    QCOMPARE(f->popups.size(), std::size_t(2));
    QCOMPARE(closer.openedAt.size(), std::size_t(2));
    // The handler changed the selection through selectRow each time, which must not count as a
    // user's selection.
    QVERIFY(f->selections.empty());
}

void StringGridTest::scrollBarOnlyWhenRowsDoNotFit_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("lastTop");

    QTest::newRow("one row") << 1 << false << 0;
    QTest::newRow("four rows") << 4 << false << 0;
    // Five rows need 100 px and the grid has 89, so the bar appears, and its maximum is the number
    // of rows less the four that fit whole.
    QTest::newRow("five rows") << 5 << true << 1;
    QTest::newRow("thirty rows") << 30 << true << 26;
}

void StringGridTest::scrollBarOnlyWhenRowsDoNotFit()
{
    QFETCH(int, rows);
    QFETCH(bool, shown);
    QFETCH(int, lastTop);

    auto f = shownGrid(rows);
    QScrollBar* bar = f->grid->verticalScrollBar();
    QCOMPARE(bar->isVisible(), shown);
    QCOMPARE(bar->maximum(), lastTop);
    // The bar takes its room from the width alone; the height, and with it the number of whole
    // rows, stays the same.
    QCOMPARE(f->viewport()->height(), 89);
    QCOMPARE(f->viewport()->width(), shown ? 158 - bar->width() : 158);

    // The same grid grown from one row, and shrunk back to one.
    auto grown = shownGrid(1);
    grown->grid->setRowCount(rows);
    // The bar may follow a new row count only once events have been processed, so its visibility
    // is polled instead of being read at once.
    QTRY_COMPARE(grown->grid->verticalScrollBar()->isVisible(), shown);
    grown->grid->setRowCount(1);
    QTRY_VERIFY(!grown->grid->verticalScrollBar()->isVisible());
}

void StringGridTest::drawsTextOffsetOnBackground()
{
    // Row 1 is selected so that row 0 is drawn as a plain row, without highlight or frame that
    // would count as ink.
    auto f = shownGrid(2, 1);
    f->grid->setCell(0, QStringLiteral("Iд"));
    const QImage picture = grabbed(*f);

    QImage reference(158, 20, QImage::Format_RGB32);
    reference.fill(GridFixture::background);
    {
        // The painter must be gone before the reference is read, hence the block around it.
        QPainter painter(&reference);
        painter.setFont(f->grid->font());
        painter.setPen(GridFixture::text);
        painter.drawText(QRect(0, 0, 158, 20), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Iд"));
    }
    const QRect drawn = inkBounds(picture, QRect(0, 0, 158, 20), GridFixture::background);
    const QRect atCorner = inkBounds(reference, reference.rect(), GridFixture::background);
    QVERIFY(!drawn.isEmpty());
    // The reference has the same text and font at the very corner, so comparing the bounds of the
    // ink checks the 2 px offset without having to know the font's metrics.
    QCOMPARE(drawn, atCorner.translated(2, 2));
    QVERIFY(picture.pixelColor(drawn.center()) != GridFixture::background);
    QCOMPARE(picture.pixelColor(150, 10), GridFixture::background);
    QCOMPARE(picture.pixelColor(150, 60), GridFixture::background); // below the last row
}

void StringGridTest::selectedRowLookFollowsFocus()
{
    auto f = shownGrid(3, 1);
    const QColor highlight = f->grid->palette().color(QPalette::Highlight);
    // If the two colours were equal, the pixel checks below could not tell a highlighted row from
    // a plain one.
    QVERIFY(highlight != GridFixture::background);

    QImage picture = grabbed(*f); // no focus: highlight colours
    // x = 150 lies to the right of the short row texts, so the pixel shows the fill of its row: y
    // = 30 is in the selected row 1, y = 10 in row 0.
    QCOMPARE(picture.pixelColor(150, 30), highlight);
    QCOMPARE(picture.pixelColor(150, 10), GridFixture::background);

    focusGrid(*f); // focus: normal colours and a dotted frame
    picture = grabbed(*f);
    QCOMPARE(picture.pixelColor(150, 30), GridFixture::background);
    int dots = 0;
    int gaps = 0;
    for (int x = 0; x < 158; ++x)
        (picture.pixelColor(x, 20) == GridFixture::text ? dots : gaps) += 1;
    // y = 20 is the top edge of the selected row. A solid line would leave no gaps and a missing
    // frame no dots, so both counts must be clearly above zero; the exact dot pattern is left
    // open.
    QVERIFY2(dots > 20 && gaps > 20, qPrintable(QString("dots %1, gaps %2").arg(dots).arg(gaps)));
    for (int x = 0; x < 158; ++x)
        QCOMPARE(picture.pixelColor(x, 0), GridFixture::background); // unselected rows: no frame
}

void StringGridTest::textIsClippedToItsCell()
{
    // With row 2 selected, rows 0 and 1 are both drawn plain, on the background that inkBounds
    // looks for.
    auto f = shownGrid(3, 2);
    QFont large = GridFixture::playlistFont();
    large.setPixelSize(40);
    f->grid->setFont(large);
    f->grid->setCell(0, QStringLiteral("Wgjy"));
    // Row 1 gets no text, so any ink found there can only have spilled over from the 40 px letters
    // in the 20 px row above it.
    f->grid->setCell(1, QString());
    const QImage picture = grabbed(*f);

    // Without this check, a grid that drew no text at all would pass as well clipped.
    QVERIFY(!inkBounds(picture, QRect(0, 0, 158, 20), GridFixture::background).isEmpty());
    QVERIFY(inkBounds(picture, QRect(0, 20, 158, 20), GridFixture::background).isEmpty());
}

void StringGridTest::negativeRowIsRefused()
{
    auto f = shownGrid(3);
    // A row that is too high is quietly moved to the last one, but a negative row throws, for
    // reading a cell as well as for changing one. The selection must be unchanged afterwards.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, f->grid->selectRow(-1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, f->grid->setCell(-1, "x"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, (void)f->grid->cell(-2));
    QCOMPARE(f->grid->row(), 0);
}

// The macro supplies main() with the application object that widgets need. The generated code is
// included after it because the test class, with its Q_OBJECT, is defined in this source and not
// in a header.
QTEST_MAIN(StringGridTest)
#include "test_string_grid.moc"
