#pragma once

#include "core/StringColumn.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QTimer>
#include <functional>

class QMenu;

// A drawn one-column string grid with the rules the playlist relies on:
//  - cells kept independently of the row count (StringColumn); row count >= 1;
//  - a left press on a row fires OnSelectCell(row) (also for the row already
//    selected), then selects it; while the left button is held the selection
//    follows the pointer, and above/below the rows it moves one row every
//    60 ms; navigation keys (Up, Down, PageUp, PageDown, Home = first row,
//    End = last row) and the wheel, also over the scroll bar, move it, one
//    row per notch (each move fires the event; no move, no event);
//    a user selection scrolls the row into view; a press below the last row
//    changes nothing; a right press changes no selection but takes the focus;
//  - the second press of a double click reports OnDblClick once (also below
//    the last row);
//  - selectRow() is programmatic: no event, no scrolling;
//  - lowering the row count to the selected row or below moves the selection
//    to the new last row and fires OnSelectCell for it;
//  - a right click in the client area or the context-menu key reports
//    OnContextPopup(position) ((-1,-1) from the keyboard), then opens the
//    context menu at the pointer, or at the top-left corner from the keyboard;
//  - rows are defaultRowHeight apart without lines, text drawn 2 px right and
//    below the cell corner, clipped; the list scrolls by whole rows, the
//    vertical scroll bar shows only while not all rows fit;
//  - the selected row is drawn in highlight colours without focus, and with
//    the normal colours and a dotted focus rectangle with focus;
//  - a negative row index is refused with std::out_of_range;
//  - Enter activates the selected row as a double click on it does (its
//    select event, then OnDblClick); Shift+F10 asks for the context menu as
//    the context-menu key does;
//  - assistive technology sees a list whose rows are items named by
//    AccessibleRowName (the cell's text without it), with their selected and
//    focused states; a moved selection is told (SkinAccessibility.h).
// The widget has no frame, so its client area is the viewport. The column is
// columnWidth wide from the left edge; a shown scroll bar covers the right
// part of the client area (and of the column), as in a classic grid.
class StringGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    StringGrid(QWidget* parent, QPoint place, QSize size, int columnWidth);

    QString cell(int row) const;
    void setCell(int row, const QString& text); // repaints the row when shown

    int rowCount() const;
    void setRowCount(int count);
    // How many times a cell was written or the row count changed: a watcher
    // compares it to tell whether the grid may have changed.
    quint64 writeCount() const { return writes; }

    int row() const { return selected; }  // the selected row
    // Programmatic: no event, no scroll. A row beyond the last one selects
    // the last row, so the selection always names an existing row.
    void selectRow(int row);
    int topRow() const;                   // index of the first visible row
    int defaultRowHeight() const { return rowHeight; }

    void setColours(const QColor& background, const QColor& text);
    void setContextMenu(QMenu* menu) { contextMenu = menu; }

    // A double click on a row, as Enter and the row's accessible action give it.
    void activateRow(int row);
    // Where a row stands, in the grid's client (viewport) coordinates.
    QRect rowArea(int row) const { return rowRect(row); }
    QString accessibleRowName(int row) const;
    std::function<QString(int row)> AccessibleRowName;

    std::function<void(int row)> OnSelectCell;
    std::function<void()> OnDblClick;
    std::function<void(QPoint position)> OnContextPopup;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void userSelect(int row);
    void tellSelectionMoved(int from);
    void moveSelectionBy(int rows);
    void scrollIntoView(int row);
    void updateScrollBar();
    void followPointer(int y);
    void stopDragSelection();
    void dragScrollTick();
    int fullyVisibleRows() const;
    int shownRows() const; // fully or partly visible
    QRect rowRect(int row) const; // in viewport coordinates
    StringColumn cells;
    int selected = 0;
    int rowHeight = 20;
    int columnWidth;
    QColor backgroundColour{Qt::white};
    QColor textColour{Qt::black};
    QMenu* contextMenu = nullptr;
    QTimer dragScrollTimer;
    int dragScrollDirection = 0;
    bool dragSelecting = false;
    quint64 writes = 0;
    int wheelRemainder = 0; // eighths of a degree not yet turned into rows
};
