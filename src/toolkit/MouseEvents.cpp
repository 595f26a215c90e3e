/*
 * Translates one widget's mouse events into handler calls and works out clicks, which Qt does not
 * report to a plain widget. A left press or double click sets two flags, and the left release
 * reads and clears them to decide whether a click took place. The screen position is stored before
 * a handler runs, so handlers can read it.
 */
#include "toolkit/MouseEvents.h"

#include "toolkit/HandlerInvocation.h"

#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace {

QPoint positionOf(const QMouseEvent* event)
{
    return event->position().toPoint();
}

} // namespace

void MouseEventRouter::press(QWidget*, QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    if (button == Qt::LeftButton) {
        // Only the left button touches the flags, so a right press while the left is held does not
        // cancel the click.
        leftPressedHere = true;
        pressIsDoubleClick = false;
    }
    const QPoint position = positionOf(event);
    handlers.pointerOnScreen = event->globalPosition().toPoint();
    invokeHandler([&] {
        if (handlers.OnMouseDown)
            handlers.OnMouseDown(button, position);
    });
}

void MouseEventRouter::doubleClick(QWidget* widget, QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    const QPoint position = positionOf(event);
    handlers.pointerOnScreen = event->globalPosition().toPoint();
    if (button == Qt::LeftButton) {
        leftPressedHere = true;
        pressIsDoubleClick = true;
        // The handlers may be destroyed together with the widget, so this is tested before they
        // are read again.
        const QPointer<QWidget> alive(widget);
        if (!invokeHandler(handlers.OnDblClick) || !alive)
            return;
    }
    invokeHandler([&] {
        if (handlers.OnMouseDown)
            handlers.OnMouseDown(button, position);
    });
}

void MouseEventRouter::move(QWidget*, QMouseEvent* event)
{
    const QPoint position = positionOf(event);
    handlers.pointerOnScreen = event->globalPosition().toPoint();
    invokeHandler([&] {
        if (handlers.OnMouseMove)
            handlers.OnMouseMove(position);
    });
}

void MouseEventRouter::release(QWidget* widget, QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    const QPoint position = positionOf(event);
    handlers.pointerOnScreen = event->globalPosition().toPoint();
    if (button == Qt::LeftButton) {
        // On a control 100 pixels wide, a left press released at x = 120 gives no click, but
        // OnMouseUp still runs.
        const bool clicked = leftPressedHere && !pressIsDoubleClick && widget->rect().contains(position);
        // Cleared before OnClick runs, because that handler may destroy the control and this
        // router with it.
        leftPressedHere = false;
        pressIsDoubleClick = false;
        if (clicked) {
            // The click may close or destroy the control; the release then has
            // no one left to go to.
            const QPointer<QWidget> alive(widget);
            const auto onClick = handlers.OnClick; // outlives the control
            if (!invokeHandler(onClick) || !alive)
                return;
        }
    }
    invokeHandler([&] {
        if (handlers.OnMouseUp)
            handlers.OnMouseUp(button, position);
    });
}

void MouseEventRouter::leave()
{
    invokeHandler(handlers.OnMouseLeave);
}
