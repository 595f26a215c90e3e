#pragma once

class QWidget;

// A top-level window that has no taskbar (or pager) entry of its own: the
// program's entry stands for it, as for a window owned by the main window.
// Qt's window flags say nothing of it on X11, and not every window manager
// infers it from the window type (openbox lists utility windows), so the
// window carries _NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER itself, written
// before each time it is mapped (a window manager drops the state when the
// window is hidden). Elsewhere nothing is done: a Wayland compositor learns
// it from the window's parent.
void keepOffTheTaskbar(QWidget* window);
