#include "DesktopSession.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>

std::optional<QString> runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The test's own windows keep answering while the tool works.
    const QDeadlineTimer deadline(20000);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(5);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString toolOutput(const QString& program, const QStringList& arguments)
{
    return runTool(program, arguments).value_or(QString());
}

bool DesktopSession::click(QPoint screen, int button)
{
    return pointerTo(screen) && press(button) && release(button);
}

bool DesktopSession::drag(QPoint from, QPoint by, int button)
{
    if (!pointerTo(from) || !press(button))
        return false;
    // Held a moment before moving, as a hand does: a window system that
    // moves the window itself starts that move on the program's request.
    QTest::qWait(300);
    constexpr int Steps = 4;
    for (int step = 1; step <= Steps; ++step) {
        QTest::qWait(30);
        if (!pointerTo(from + by * step / Steps))
            return false;
    }
    QTest::qWait(30);
    return release(button);
}

void DesktopSession::startProgram(QProcess& process, const QString& program, const QStringList& arguments)
{
    process.start(program, arguments);
}

QString DesktopSession::property(const ShownWindow&, const QString&)
{
    return QString();
}

namespace {

// X11, with or without a window manager: xdotool moves the X server's own
// pointer and types on its keyboard; xprop reads what the window manager sees.
class X11Session : public DesktopSession {
public:
    explicit X11Session(const QString& name) : DesktopSession(name) {}

    bool pointerTo(QPoint screen) override
    {
        return xdotool({QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y())});
    }
    bool press(int button) override { return xdotool({QStringLiteral("mousedown"), QString::number(button)}); }
    bool release(int button) override { return xdotool({QStringLiteral("mouseup"), QString::number(button)}); }
    bool keys(const QStringList& names) override { return xdotool(QStringList{QStringLiteral("key")} + names); }
    bool type(const QString& text) override
    {
        return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    }

    QImage screenPixels(QRect area) override
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QRect screen() override { return QGuiApplication::primaryScreen()->geometry(); }

    bool compositing() override
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return false;
        const char name[] = "_NET_WM_CM_S0";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        if (!atom)
            return false;
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
        const bool owned = owner && owner->owner != XCB_NONE;
        std::free(owner);
        std::free(atom);
        return owned;
    }

    QList<ShownWindow> windowsOf(const QProcess& process) override
    {
        const QStringList ids = toolOutput(QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--pid"), QString::number(process.processId())})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QList<ShownWindow> windows;
        for (const QString& id : ids) {
            ShownWindow window;
            window.id = id;
            window.title = toolOutput(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id}).trimmed();
            window.content = geometry(id);
            if (!window.content.isValid())
                continue; // gone meanwhile
            window.outer = window.content.marginsAdded(frameExtents(window));
            windows << window;
        }
        // Bottom to top, as the window manager stacks them.
        const QStringList stacking = hasWindowManager() ? listProperty(QStringLiteral("_NET_CLIENT_LIST_STACKING")) : QStringList();
        std::stable_sort(windows.begin(), windows.end(), [&](const ShownWindow& a, const ShownWindow& b) {
            return stacking.indexOf(normalId(a.id)) < stacking.indexOf(normalId(b.id));
        });
        const QString active = hasWindowManager() ? toolOutput(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed() : QString();
        for (ShownWindow& window : windows)
            window.focused = !active.isEmpty() && window.id == active;
        return windows;
    }

    bool activate(const ShownWindow& window) override
    {
        return xdotool({QStringLiteral("windowactivate"), window.id});
    }

    QString property(const ShownWindow& window, const QString& name) override
    {
        return toolOutput(QStringLiteral("xprop"), {QStringLiteral("-id"), window.id, name}).trimmed();
    }

private:
    static bool xdotool(const QStringList& arguments)
    {
        return runTool(QStringLiteral("xdotool"), arguments).has_value();
    }

    static QRect geometry(const QString& id)
    {
        QRect rect;
        int found = 0;
        const QStringList lines = toolOutput(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id})
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            const int value = line.section(QLatin1Char('='), 1).toInt();
            if (line.startsWith(QLatin1String("X=")))
                rect.moveLeft(value), ++found;
            else if (line.startsWith(QLatin1String("Y=")))
                rect.moveTop(value), ++found;
            else if (line.startsWith(QLatin1String("WIDTH=")))
                rect.setWidth(value), ++found;
            else if (line.startsWith(QLatin1String("HEIGHT=")))
                rect.setHeight(value), ++found;
        }
        return found == 4 ? rect : QRect();
    }

    // What the window manager adds around the window (_NET_FRAME_EXTENTS: left, right, top, bottom).
    QMargins frameExtents(const ShownWindow& window)
    {
        const QString value = property(window, QStringLiteral("_NET_FRAME_EXTENTS")).section(QLatin1Char('='), 1);
        const QStringList parts = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (parts.size() != 4)
            return {};
        return {parts[0].toInt(), parts[2].toInt(), parts[1].toInt(), parts[3].toInt()};
    }

    static QString normalId(const QString& id) { return QString::number(id.toULongLong(nullptr, 0)); }

    // A root window property listing windows, as decimal ids.
    static QStringList listProperty(const QString& name)
    {
        const QString value = toolOutput(QStringLiteral("xprop"), {QStringLiteral("-root"), name}).section(QLatin1Char('#'), 1);
        QStringList ids;
        for (const QString& part : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
            ids << normalId(part.trimmed());
        return ids;
    }
};

// sway: a virtual pointer moves and presses as a mouse does (headless sway
// has no input device, so its seat would offer clients no pointer, and
// `swaymsg seat - cursor` alone reaches no window), wtype types on a virtual
// keyboard, grim takes the screen's pixels, and the layout tree tells where
// each window stands and whether it floats. Started as root, the program
// runs as the session's unprivileged user, as sway does, from copies of the
// program and of the files it opens in the session's shared folder
// (ORVIN_SESSION_SHARED): that user may not enter the checkout.
class SwaySession : public DesktopSession {
public:
    SwaySession() : DesktopSession(QStringLiteral("sway"))
    {
        const QRect layout = screen();
        m_pointer.start(QStringLiteral(ORVIN_VIRTUAL_POINTER_PATH),
                        {QString::number(layout.width()), QString::number(layout.height())});
        m_pointerReady = answered();
    }
    ~SwaySession() override
    {
        m_pointer.closeWriteChannel();
        if (!m_pointer.waitForFinished(5000))
            m_pointer.kill();
    }

    QString unavailable() const override
    {
        return m_pointerReady ? QString() : QStringLiteral("the virtual pointer could not be made");
    }

    bool pointerTo(QPoint screen) override
    {
        return pointer(QStringLiteral("move %1 %2").arg(screen.x()).arg(screen.y()));
    }
    bool press(int button) override { return pointer(QStringLiteral("press %1").arg(button)); }
    bool release(int button) override { return pointer(QStringLiteral("release %1").arg(button)); }
    // wtype makes a keyboard for each run; the program takes the first key
    // only once it has the keyboard's layout, so the keys wait a moment (and
    // keys that belong together go in one run).
    bool keys(const QStringList& names) override
    {
        QStringList arguments;
        for (const QString& name : names)
            arguments << QStringLiteral("-k") << name;
        return wtype(arguments);
    }
    bool type(const QString& text) override { return wtype({text}); }

    QImage screenPixels(QRect area) override
    {
        QProcess grim;
        grim.start(QStringLiteral("grim"), {QStringLiteral("-t"), QStringLiteral("ppm"), QStringLiteral("-g"),
                                            QStringLiteral("%1,%2 %3x%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height()),
                                            QStringLiteral("-")});
        const QDeadlineTimer deadline(20000);
        while (grim.state() != QProcess::NotRunning && !deadline.hasExpired())
            QTest::qWait(5);
        return QImage::fromData(grim.readAllStandardOutput(), "PPM").convertToFormat(QImage::Format_RGB32);
    }

    QRect screen() override
    {
        const QJsonArray outputs = QJsonDocument::fromJson(toolOutput(QStringLiteral("swaymsg"), {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_outputs")}).toUtf8()).array();
        return outputs.isEmpty() ? QRect() : rect(outputs.first().toObject().value(QLatin1String("rect")).toObject());
    }

    void startProgram(QProcess& process, const QString& program, const QStringList& arguments) override
    {
        const QString user = qEnvironmentVariable("ORVIN_SESSION_USER");
        if (user.isEmpty())
            return DesktopSession::startProgram(process, program, arguments);
        // Started where the user may be (the test's own folder may be closed to it).
        process.setWorkingDirectory(sharedFolder());
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), user, QStringLiteral("--"), QStringLiteral("env"),
                                  QStringLiteral("HOME=") + qEnvironmentVariable("HOME"), reachable(program)}
                          + arguments);
    }

    // Copied once into a folder named after the file's own folder, so that
    // files of one name from different folders stay apart and keep their name.
    QString reachable(const QString& path) override
    {
        if (qEnvironmentVariable("ORVIN_SESSION_USER").isEmpty() || sharedFolder().isEmpty())
            return path;
        const QFileInfo original(path);
        const QByteArray folderKey =
            QCryptographicHash::hash(original.absolutePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
        const QString folder = sharedFolder() + QLatin1Char('/') + QString::fromLatin1(folderKey);
        const QString copy = folder + QLatin1Char('/') + original.fileName();
        if (!QFileInfo::exists(copy)) {
            // Open to the user whatever the test's umask.
            constexpr QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
            constexpr QFile::Permissions enterable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
            const bool copied = QDir().mkpath(folder) && QFile::setPermissions(folder, readable | enterable | QFile::WriteOwner)
                && QFile::copy(path, copy)
                && QFile::setPermissions(copy, readable | QFile::WriteOwner | (original.isExecutable() ? enterable : QFile::Permissions()));
            if (!copied)
                qWarning("could not copy %s for the session's user", qPrintable(path));
        }
        return copy;
    }

    // The program's windows carry its desktop file name as their app_id.
    QList<ShownWindow> windowsOf(const QProcess& process) override
    {
        if (process.state() == QProcess::NotRunning)
            return {};
        QList<ShownWindow> windows;
        const QJsonObject tree = QJsonDocument::fromJson(toolOutput(QStringLiteral("swaymsg"), {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")}).toUtf8()).object();
        collect(tree, false, windows);
        return windows;
    }

    bool activate(const ShownWindow& window) override
    {
        return swaymsg({QStringLiteral("[con_id=%1]").arg(window.id), QStringLiteral("focus")});
    }

private:
    static bool swaymsg(const QStringList& arguments)
    {
        const std::optional<QString> answer = runTool(QStringLiteral("swaymsg"), QStringList{QStringLiteral("-r")} + arguments);
        return answer && !answer->contains(QLatin1String("\"success\": false"));
    }

    static bool wtype(const QStringList& keys)
    {
        return runTool(QStringLiteral("wtype"), QStringList{QStringLiteral("-s"), QStringLiteral("200")} + keys).has_value();
    }

    // Sends one line to the virtual pointer and waits until the compositor has it.
    bool pointer(const QString& command)
    {
        if (!m_pointerReady)
            return false;
        m_pointer.write((command + QLatin1Char('\n')).toUtf8());
        return answered();
    }

    bool answered()
    {
        const QDeadlineTimer deadline(20000);
        while (!m_pointer.canReadLine() && m_pointer.state() != QProcess::NotRunning && !deadline.hasExpired())
            QTest::qWait(2);
        return m_pointer.canReadLine() && m_pointer.readLine().trimmed() == "ok";
    }

    static QString sharedFolder() { return qEnvironmentVariable("ORVIN_SESSION_SHARED"); }

    QProcess m_pointer;
    bool m_pointerReady = false;

    static QRect rect(const QJsonObject& r)
    {
        return QRect(r.value(QLatin1String("x")).toInt(), r.value(QLatin1String("y")).toInt(),
                     r.value(QLatin1String("width")).toInt(), r.value(QLatin1String("height")).toInt());
    }

    // Floating windows are listed bottom to top.
    static void collect(const QJsonObject& node, bool floating, QList<ShownWindow>& windows)
    {
        if (node.value(QLatin1String("app_id")).toString() == QLatin1String("orvin-player")
            && node.value(QLatin1String("visible")).toBool()) {
            ShownWindow window;
            window.id = QString::number(node.value(QLatin1String("id")).toInteger());
            window.title = node.value(QLatin1String("name")).toString();
            window.outer = rect(node.value(QLatin1String("rect")).toObject());
            const QRect inner = rect(node.value(QLatin1String("window_rect")).toObject());
            window.content = inner.translated(window.outer.topLeft());
            window.floating = floating;
            window.focused = node.value(QLatin1String("focused")).toBool();
            windows << window;
        }
        for (const QJsonValue child : node.value(QLatin1String("nodes")).toArray())
            collect(child.toObject(), floating, windows);
        for (const QJsonValue child : node.value(QLatin1String("floating_nodes")).toArray())
            collect(child.toObject(), true, windows);
    }
};

} // namespace

std::unique_ptr<DesktopSession> DesktopSession::fromEnvironment()
{
    const QString name = qEnvironmentVariable("ORVIN_DESKTOP_SESSION");
    if (name == QLatin1String("sway"))
        return std::make_unique<SwaySession>();
    if (name == QLatin1String("x11") || name == QLatin1String("openbox") || name == QLatin1String("xfwm4"))
        return std::make_unique<X11Session>(name);
    return nullptr;
}
