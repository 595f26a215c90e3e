// The built player as a user meets it on a real X server: started as its own
// process, found by its window, driven by xdotool (real pointer events through
// the X server), and seen through screenshots of the screen.
#pragma once

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

namespace PlayerUnderX {

// Runs xdotool with these arguments; true when it succeeded.
bool xdotool(const QStringList& arguments);

// Turns the event loop until `condition` holds or `ms` have passed; returns
// whether it holds. The waits are generous bounds, not measurements.
bool waitFor(const std::function<bool()>& condition, int ms = 30000);

// The screen's pixels in `area`, as the X server shows them.
QImage screenPixels(QRect area);

// Whether `area` of the screen shows `picture` on every pixel that is not of
// the picture's transparent colour (its bottom-left pixel).
bool showsPicture(QRect area, const QImage& picture);

// Whether process `pid` holds `file` open (the media engine reads a file
// while it is loaded).
bool holdsOpen(qint64 pid, const QString& file);

// A skin bitmap of the source tree, e.g. "play-hover".
QImage skinPicture(const QString& name);

class Player {
public:
    Player();
    ~Player(); // ends a player that still runs

    // Starts the program and waits until its main window is drawn on the
    // screen; what went wrong, or an empty text.
    QString start();
    // The same for `program` started with `arguments` (e.g. from a menu entry).
    QString start(const QString& program, const QStringList& arguments);
    QProcess& process() { return m_process; }

    // The main window's place on the screen as X reports it; (-1, -1) if unknown.
    QPoint windowPosition() const;

    // A point of the main window in screen coordinates, where the window
    // stood when it appeared.
    QPoint onScreen(QPoint inWindow) const { return m_shownAt + inWindow; }
    QRect onScreen(QRect inWindow) const { return inWindow.translated(m_shownAt); }

private:
    QProcess m_process;
    QString m_windowId;
    QPoint m_shownAt;
};

} // namespace PlayerUnderX
