#pragma once

#include <QPoint>
#include <Qt>

class QWidget;

// Moving a borderless window by dragging its surface.
namespace WindowDrag {
// Moves window by the pointer's step from anchor to pointer (screen
// positions), so that the point under the pointer stays under it, and makes
// the pointer's position the new anchor.
void follow(QWidget* window, QPoint& anchor, QPoint pointer);

// Where a window cannot place itself (Wayland), the window system moves it:
// starts that move for a left press and returns true. Elsewhere returns false.
bool handToWindowSystem(QWidget* window, Qt::MouseButton button);
} // namespace WindowDrag
