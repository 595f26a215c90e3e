/*
 * Starts the player on an X screen and gives tests the means to handle it: xdotool for input and
 * window searches, screen grabs compared with the skin's pictures, and a look at the files a
 * process holds open. Player::start() goes from process to window id to position to drawn picture,
 * and returns the first step that failed as text. Nearly all waiting runs through waitFor(), which
 * keeps the test's own event loop turning.
 */
#include "PlayerUnderX.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

namespace PlayerUnderX {

namespace {

// Runs xdotool; false when it failed. Its standard output goes to `output`.
bool runXdotool(const QStringList& arguments, QString* output)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    // Keep this process's own windows answering while xdotool works.
    waitFor([&] { return process.state() == QProcess::NotRunning; }, 20000);
    // The wait may have run out with xdotool still at work, so the state is checked first. An exit
    // code means something only after a normal exit, hence the test before it.
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return true;
}

QString xdotoolOutput(const QStringList& arguments)
{
    QString output;
    runXdotool(arguments, &output);
    return output;
}

} // namespace

bool xdotool(const QStringList& arguments)
{
    return runXdotool(arguments, nullptr);
}

bool waitFor(const std::function<bool()>& condition, int ms)
{
    // The condition is asked at least once, even with ms 0, and once more after the deadline, so a
    // success during the last pause still counts. Between the polls qWait() handles events, so a
    // condition may depend on signals or on a QProcess changing state.
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QTest::qWait(20);
    }
    return condition();
}

bool holdsOpen(qint64 pid, const QString& file)
{
    // Each entry here is a link to what the descriptor has open. The targets are absolute paths
    // with links resolved, so `file` must be written the same way to match. A process that is gone
    // has no entries, which gives false.
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& descriptor : descriptors.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (descriptor.symLinkTarget() == file)
            return true;
    return false;
}

QImage screenPixels(QRect area)
{
    // Window 0 is the whole screen, so `area` is in screen coordinates and whatever covers the
    // player is grabbed too. RGB32 gives both sides of a comparison the same opaque alpha, so
    // whole pixel values can be compared.
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool showsPicture(QRect area, const QImage& picture)
{
    if (area.size() != picture.size())
        return false;
    const QImage shown = screenPixels(area);
    const QImage expected = picture.convertToFormat(QImage::Format_RGB32);
    // The bottom left pixel's colour stands for transparent: pixels of that colour are skipped,
    // since the background shows there. All others must match exactly.
    const QRgb transparent = expected.pixel(0, expected.height() - 1);
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (expected.pixel(x, y) != transparent && expected.pixel(x, y) != shown.pixel(x, y))
                return false;
    return true;
}

QImage skinPicture(const QString& name)
{
    return QImage(QStringLiteral(ORVIN_SOURCE_DIR "/skin/%1.bmp").arg(name));
}

Player::Player()
{
    // The player's own messages (and a sanitizer's report) go to the test log.
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
}

Player::~Player()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The player is asked to quit first and has 30 seconds to do so before it is killed. The last
    // wait collects a killed process, and returns at once if it has already ended.
    m_process.terminate();
    if (!m_process.waitForFinished(30000))
        m_process.kill();
    m_process.waitForFinished();
}

QString Player::start()
{
    return start(QStringLiteral(ORVIN_PLAYER_PATH), {});
}

QString Player::start(const QString& program, const QStringList& arguments)
{
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(30000))
        return QStringLiteral("the program did not start");
    const QString pid = QString::number(m_process.processId());
    waitFor([&] {
        // The pattern is anchored, so another window of the process whose title merely contains
        // the name is not taken. Of several matches the first id is used; value(0) gives an empty
        // text when there is none.
        m_windowId = xdotoolOutput({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--pid"), pid, QStringLiteral("--name"),
                                    QStringLiteral("^Orvin Player$")})
                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                         .value(0);
        // A program that has already ended also stops the wait, so an early exit is reported
        // without sitting out the 60 seconds.
        return !m_windowId.isEmpty() || m_process.state() == QProcess::NotRunning;
    }, 60000);
    if (m_windowId.isEmpty())
        return QStringLiteral("no window \"Orvin Player\" of the program appeared");
    if (!waitFor([&] { return windowPosition() != QPoint(-1, -1); }))
        return QStringLiteral("the window's position is unknown");
    m_shownAt = windowPosition();
    // Drawn as the skin shows it: the stone border and the Play button's picture.
    const QImage playButton = skinPicture(QStringLiteral("play-normal"));
    const QColor border = skinPicture(QStringLiteral("background")).pixelColor(60, 300);
    // A window can be on the screen before its content is painted, so both the button and one
    // pixel of the border must look right before a test may go on.
    const bool drawn = waitFor([&] {
        return showsPicture(onScreen(QRect(112, 280, 50, 28)), playButton)
            && screenPixels(onScreen(QRect(60, 300, 1, 1))).pixelColor(0, 0) == border;
    }, 60000);
    return drawn ? QString() : QStringLiteral("the window does not show its background and Play button");
}

QPoint Player::windowPosition() const
{
    // "X=161\nY=111\n..." from getwindowgeometry --shell
    const QStringList lines = xdotoolOutput({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), m_windowId})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Stays at (-1, -1) when xdotool fails, which start() reads as unknown. The output above gives
    // (161, 111); its other lines are ignored.
    QPoint position(-1, -1);
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("X=")))
            position.setX(line.mid(2).toInt());
        else if (line.startsWith(QLatin1String("Y=")))
            position.setY(line.mid(2).toInt());
    }
    return position;
}

} // namespace PlayerUnderX
