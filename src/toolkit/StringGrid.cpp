#include "toolkit/StringGrid.h"

#include "toolkit/HandlerInvocation.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <stdexcept>
#include <string>

namespace {
constexpr int dragScrollIntervalMs = 60;
constexpr int textInset = 2;       // text starts this far right of and below the cell corner
constexpr int wheelNotch = 120;    // angle delta of one wheel notch
} // namespace

StringGrid::StringGrid(QWidget* parent, QPoint place, QSize size, int columnWidth)
    : QAbstractScrollArea(parent), columnWidth(columnWidth)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The scroll bar has no menu of its own, and a right click on it reports
    // nothing; the wheel over it moves the selection like anywhere on the grid.
    verticalScrollBar()->setContextMenuPolicy(Qt::PreventContextMenu);
    verticalScrollBar()->installEventFilter(this);
    verticalScrollBar()->setSingleStep(1);

    dragScrollTimer.setInterval(dragScrollIntervalMs);
    connect(&dragScrollTimer, &QTimer::timeout, this, &StringGrid::dragScrollTick);

    setGeometry(QRect(place, size));
    updateScrollBar();
}

QString StringGrid::cell(int row) const
{
    return cells.cell(row);
}

void StringGrid::setCell(int row, const QString& text)
{
    cells.setCell(row, text);
    ++writes;
    const int top = topRow();
    if (row < cells.rowCount() && row >= top && row < top + shownRows())
        viewport()->update(rowRect(row));
}

int StringGrid::rowCount() const
{
    return cells.rowCount();
}

void StringGrid::setRowCount(int count)
{
    if (!cells.setRowCount(count))
        return;
    ++writes;
    updateScrollBar(); // the range clamps the top row, so the list never stays past its end
    viewport()->update();
    if (QAccessible::isActive()) {
        // Assistive technology reads the rows again.
        QAccessibleEvent rowsChanged(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&rowsChanged);
    }
    const int last = cells.rowCount() - 1;
    if (selected > last)
        userSelect(last);
}

void StringGrid::selectRow(int row)
{
    if (row < 0)
        throw std::out_of_range("Grid index out of range: " + std::to_string(row));
    const int target = std::min(row, cells.rowCount() - 1);
    if (target == selected)
        return;
    const int top = topRow();
    const int end = top + shownRows();
    if (selected >= top && selected < end)
        viewport()->update(rowRect(selected));
    const int from = selected;
    selected = target;
    if (selected >= top && selected < end)
        viewport()->update(rowRect(selected));
    tellSelectionMoved(from);
}

// Assistive technology hears of the marked row's move: the two rows'
// selected states and, while the list has the focus, the focus on the new row.
void StringGrid::tellSelectionMoved(int from)
{
    if (!QAccessible::isActive())
        return;
    QAccessible::State selectedState;
    selectedState.selected = true;
    if (from < cells.rowCount()) {
        QAccessibleStateChangeEvent left(this, selectedState);
        left.setChild(from);
        QAccessible::updateAccessibility(&left);
    }
    QAccessibleStateChangeEvent entered(this, selectedState);
    entered.setChild(selected);
    QAccessible::updateAccessibility(&entered);
    QAccessibleEvent selection(this, QAccessible::Selection);
    selection.setChild(selected);
    QAccessible::updateAccessibility(&selection);
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(selected);
        QAccessible::updateAccessibility(&focus);
    }
}

QString StringGrid::accessibleRowName(int row) const
{
    return AccessibleRowName ? AccessibleRowName(row) : cells.cell(row);
}

void StringGrid::activateRow(int row)
{
    if (row < 0 || row >= cells.rowCount())
        return;
    QPointer<StringGrid> alive(this);
    userSelect(row);
    if (!alive)
        return;
    invokeHandler([&] {
        if (OnDblClick)
            OnDblClick();
    });
}

int StringGrid::topRow() const
{
    return verticalScrollBar()->value();
}

void StringGrid::setColours(const QColor& background, const QColor& text)
{
    backgroundColour = background;
    textColour = text;
    viewport()->update();
}

// A user selection: the event comes first (also for the row already
// selected), then the row is selected and brought into view.
void StringGrid::userSelect(int row)
{
    QPointer<StringGrid> alive(this);
    invokeHandler([&] {
        if (OnSelectCell)
            OnSelectCell(row);
    });
    if (!alive)
        return;
    selectRow(row); // the handler may have lowered the row count: clamped
    scrollIntoView(selected);
}

void StringGrid::moveSelectionBy(int rows)
{
    const int target = std::clamp(selected + rows, 0, cells.rowCount() - 1);
    if (target != selected)
        userSelect(target);
}

void StringGrid::scrollIntoView(int row)
{
    QScrollBar* bar = verticalScrollBar();
    const int top = bar->value();
    if (row < top)
        bar->setValue(row);
    else if (row >= top + fullyVisibleRows())
        bar->setValue(row - fullyVisibleRows() + 1);
}

void StringGrid::updateScrollBar()
{
    const int visible = fullyVisibleRows();
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(visible);
    bar->setRange(0, std::max(0, cells.rowCount() - visible));
}

int StringGrid::fullyVisibleRows() const
{
    return std::max(1, viewport()->height() / rowHeight);
}

int StringGrid::shownRows() const
{
    return (viewport()->height() + rowHeight - 1) / rowHeight;
}

QRect StringGrid::rowRect(int row) const
{
    return QRect(0, (row - topRow()) * rowHeight, columnWidth, rowHeight);
}

void StringGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), backgroundColour);
    painter.setFont(font());

    const int top = topRow();
    const int end = std::min(cells.rowCount(), top + shownRows());
    const bool focused = hasFocus();
    const QPalette& colours = palette();
    for (int row = top; row < end; ++row) {
        const QRect cellRect = rowRect(row);
        if (!event->region().intersects(cellRect))
            continue;
        const bool highlighted = row == selected && !focused;
        if (highlighted)
            painter.fillRect(cellRect, colours.color(QPalette::Highlight));
        painter.setPen(highlighted ? colours.color(QPalette::HighlightedText) : textColour);
        painter.save();
        painter.setClipRect(cellRect);
        painter.drawText(cellRect.adjusted(textInset, textInset, 0, 0),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cells.cell(row));
        if (row == selected && focused) {
            painter.setPen(QPen(textColour, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(cellRect.adjusted(0, 0, -1, -1));
        }
        painter.restore();
    }
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    // The focus came with the press already (click focus); the right button
    // selects nothing, its context menu event follows separately.
    if (event->button() != Qt::LeftButton)
        return;
    const int y = event->position().toPoint().y();
    const int row = topRow() + y / rowHeight;
    if (y < 0 || row >= cells.rowCount())
        return; // below the last row: nothing changes
    dragSelecting = true;
    userSelect(row);
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click only reports the double click,
    // wherever it lands; the first press already selected.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    invokeHandler([&] {
        if (OnDblClick)
            OnDblClick();
    });
}

void StringGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragSelecting)
        return;
    if (!(event->buttons() & Qt::LeftButton)) {
        stopDragSelection();
        return;
    }
    followPointer(event->position().toPoint().y());
}

// While the left button is held: on a row the selection follows the pointer;
// above or below the rows the timer moves it one row at a time. Below the
// rows is also the empty part of a list shorter than its visible area.
void StringGrid::followPointer(int y)
{
    const bool belowLastRow = topRow() + y / rowHeight >= cells.rowCount();
    if (y < 0 || y >= viewport()->height() || belowLastRow) {
        dragScrollDirection = y < 0 ? -1 : 1;
        if (!dragScrollTimer.isActive())
            dragScrollTimer.start();
        return;
    }
    dragScrollTimer.stop();
    dragScrollDirection = 0;
    const int row = topRow() + y / rowHeight;
    if (row != selected)
        userSelect(row);
}

void StringGrid::dragScrollTick()
{
    if (!dragSelecting || dragScrollDirection == 0) {
        dragScrollTimer.stop();
        return;
    }
    moveSelectionBy(dragScrollDirection);
}

void StringGrid::stopDragSelection()
{
    dragSelecting = false;
    dragScrollDirection = 0;
    dragScrollTimer.stop();
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        stopDragSelection();
}

void StringGrid::wheelEvent(QWheelEvent* event)
{
    // One row per notch; wheel up moves the selection up. Partial notches of
    // fine-grained wheels add up until they make a whole one.
    wheelRemainder += event->angleDelta().y();
    const int notches = wheelRemainder / wheelNotch;
    wheelRemainder -= notches * wheelNotch;
    QPointer<StringGrid> alive(this);
    for (int i = 0; i < std::abs(notches) && alive; ++i)
        moveSelectionBy(notches > 0 ? -1 : 1);
    event->accept();
}

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    const int last = cells.rowCount() - 1;
    const int page = fullyVisibleRows();
    switch (event->key()) {
    case Qt::Key_Up:
        moveSelectionBy(-1);
        break;
    case Qt::Key_Down:
        moveSelectionBy(1);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // A page moves the list and the selection together, so the selected
        // row keeps its place in view where it can.
        const int step = event->key() == Qt::Key_PageUp ? -page : page;
        const int target = std::clamp(selected + step, 0, last);
        if (target != selected) {
            verticalScrollBar()->setValue(topRow() + step);
            userSelect(target);
        }
        break;
    }
    case Qt::Key_Home:
        moveSelectionBy(-selected);
        break;
    case Qt::Key_End:
        moveSelectionBy(last - selected);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            activateRow(selected);
        break;
    case Qt::Key_F10: {
        if (!(event->modifiers() & Qt::ShiftModifier)) {
            event->ignore();
            return;
        }
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(0, 0), viewport()->mapToGlobal(QPoint(0, 0)));
        contextMenuEvent(&request);
        break;
    }
    default:
        event->ignore(); // the context-menu key and the rest go on to Qt
        return;
    }
    event->accept();
}

void StringGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // Mouse requests arrive through the viewport, in its (client) coordinates;
    // the scroll bar never passes one on.
    const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    const QPoint reported = fromKeyboard ? QPoint(-1, -1) : event->pos();
    const QPoint menuAt = fromKeyboard ? viewport()->mapToGlobal(QPoint(0, 0)) : event->globalPos();
    event->accept();

    QPointer<StringGrid> alive(this);
    invokeHandler([&] {
        if (OnContextPopup)
            OnContextPopup(reported);
    });
    QPointer<QMenu> menu(contextMenu);
    if (alive && menu)
        menu->exec(menuAt);
}

void StringGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
}

void StringGrid::scrollContentsBy(int, int)
{
    viewport()->update();
}

void StringGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update(); // the selected row changes its look with the focus
    // The focus is told to be on the marked row once Qt has told it is on
    // the list.
    if (QAccessible::isActive()) {
        QTimer::singleShot(0, this, [this] {
            if (!hasFocus())
                return;
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(selected);
            QAccessible::updateAccessibility(&focus);
        });
    }
}

void StringGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        stopDragSelection(); // a dialog took the mouse: the release never comes
    viewport()->update();
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == verticalScrollBar() && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}
