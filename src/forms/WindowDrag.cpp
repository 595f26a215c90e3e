/*
 * Drags a window either by adding up pointer steps or by asking the window system to move it.
 */
#include "forms/WindowDrag.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace WindowDrag {

void follow(QWidget* window, QPoint& anchor, QPoint pointer)
{
    window->move(window->pos() + (pointer - anchor));
    anchor = pointer;
}

bool handToWindowSystem(QWidget* window, Qt::MouseButton button)
{
    if (button != Qt::LeftButton || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    QWindow* handle = window->windowHandle();
    // The handle is null until the native window exists; the answer is then false.
    return handle && handle->startSystemMove();
}

} // namespace WindowDrag
