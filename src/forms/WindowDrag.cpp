#include "forms/WindowDrag.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace WindowDrag {

QPoint pointerPosition()
{
    return QCursor::pos();
}

void follow(QWidget* window, QPoint& anchor)
{
    const QPoint pointer = pointerPosition();
    window->move(window->pos() + (pointer - anchor));
    anchor = pointerPosition();
}

bool handToWindowSystem(QWidget* window, Qt::MouseButton button)
{
    if (button != Qt::LeftButton || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    QWindow* handle = window->windowHandle();
    return handle && handle->startSystemMove();
}

} // namespace WindowDrag
