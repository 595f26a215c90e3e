// The desktop session a test runs in, as tests/support/run-in-desktop-session.sh
// started it (ORVIN_DESKTOP_SESSION): X11 with or without a window manager,
// or the wlroots compositor sway. It gives a user's means in that session:
// the pointer and the keys, what the screen shows, where the window system
// put the program's windows, and the window manager's own commands.
#pragma once

#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// One top-level window as the window system shows it.
struct ShownWindow {
    QString id;    // X11 window id, or sway's container id
    QString title;
    QRect content; // the window's own area on the screen, without a frame
    QRect outer;   // with what the window system adds around it (title bar, border)
    bool floating = true; // false when a tiling compositor tiles it
    bool focused = false;
};

class DesktopSession {
public:
    static std::unique_ptr<DesktopSession> fromEnvironment();
    virtual ~DesktopSession() = default;

    QString name() const { return m_name; }
    bool isWayland() const { return m_name == QLatin1String("sway"); }
    bool hasWindowManager() const { return m_name != QLatin1String("x11"); }
    // Whether a compositing manager draws the screen (X11: it owns the
    // screen's _NET_WM_CM_S0 selection; a Wayland compositor always does).
    virtual bool compositing() { return true; }
    // Why the session's means cannot be used, or an empty text.
    virtual QString unavailable() const { return QString(); }

    // Pointer and keys; true when the session took them.
    virtual bool pointerTo(QPoint screen) = 0;
    virtual bool press(int button) = 0;
    virtual bool release(int button) = 0;
    bool click(QPoint screen, int button = 1);
    // Moves with `button` held from `from` by `by`, in a few steps, at a hand's pace.
    bool drag(QPoint from, QPoint by, int button = 1);
    // Keys pressed one after the other ("Return", "Escape", "Up").
    virtual bool keys(const QStringList& names) = 0;
    virtual bool type(const QString& text) = 0;

    // What the screen shows in `area`.
    virtual QImage screenPixels(QRect area) = 0;
    virtual QRect screen() = 0;

    // Starts the player as the session's user does (the program itself made
    // reachable() first).
    virtual void startProgram(QProcess& process, const QString& program, const QStringList& arguments);
    // A path to the file that the session's user can open: the file itself,
    // or, where the programs run as another user than the test, a copy in a
    // folder of the session's own (the checkout may be closed to that user).
    virtual QString reachable(const QString& path) { return path; }
    // The program's top-level windows that are on the screen, bottom to top
    // where the session tells the stacking.
    virtual QList<ShownWindow> windowsOf(const QProcess& process) = 0;
    // Brings a window back by the window manager's means (activating it,
    // as a taskbar does; on sway focusing it).
    virtual bool activate(const ShownWindow& window) = 0;
    // X11: a window property as xprop prints it; empty elsewhere.
    virtual QString property(const ShownWindow& window, const QString& name);

protected:
    explicit DesktopSession(QString name) : m_name(std::move(name)) {}

private:
    QString m_name;
};

// Runs a tool of the session; its standard output, or nothing when it failed.
std::optional<QString> runTool(const QString& program, const QStringList& arguments);
// The same, with an empty output when it failed.
QString toolOutput(const QString& program, const QStringList& arguments);
