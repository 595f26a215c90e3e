#pragma once

#include <QPoint>
#include <Qt>
#include <functional>

class QMouseEvent;
class QWidget;

// The mouse events a control reports, in the classic component-library shape:
// press, move, release, click (a left release inside the control after a left
// press on it; reported before the release), double click and leave.
// Positions are in the control's own coordinates. Qt grabs the mouse for the
// control that got a press, for every button, until that button is released.
// The second press of a double click is a press that gives no click; with
// the left button it reports OnDblClick first, then OnMouseDown.
struct MouseHandlers {
    std::function<void(Qt::MouseButton, QPoint)> OnMouseDown;
    std::function<void(QPoint)> OnMouseMove;
    std::function<void(Qt::MouseButton, QPoint)> OnMouseUp;
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void()> OnMouseLeave;

    // Where the pointer was on the screen at the mouse event being handled
    // (taken from the event itself: exact, and no round trip to the display).
    QPoint pointerOnScreen;
};

// Turns Qt's mouse events of one widget into the calls of MouseHandlers.
// Every handler runs through invokeHandler(), so an error it raises shows the
// default error box instead of unwinding through Qt; the rest of that event
// is skipped (an error in OnClick skips the OnMouseUp of the same release).
// The widget should have mouse tracking on, so that moves arrive without a
// button held, and accept every mouse event it routes.
class MouseEventRouter {
public:
    explicit MouseEventRouter(MouseHandlers& handlers) : handlers(handlers) {}
    void press(QWidget* widget, QMouseEvent* event);
    void doubleClick(QWidget* widget, QMouseEvent* event);
    void move(QWidget* widget, QMouseEvent* event);
    void release(QWidget* widget, QMouseEvent* event);
    void leave();

private:
    MouseHandlers& handlers;
    bool leftPressedHere = false;   // a left press started on this control
    bool pressIsDoubleClick = false; // the left press was the second of a double click
};
