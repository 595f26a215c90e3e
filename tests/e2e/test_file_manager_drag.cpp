// A real drag from a real file manager: Thunar, under openbox on a private X
// server, shows a folder holding an album; the album's folder is dragged with
// the pointer (xdotool) onto the player's window. The album's first track in
// natural order must be loaded, and Play must play it. And "Open with" from
// the desktop while the player sits behind the file manager: the player takes
// the files and comes to the front.
#include "../desktop/PrivateSessionBus.h"
#include "MediaFixtures.h"
#include "PlayerUnderX.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace PlayerUnderX;

namespace {
const QRect ElapsedTime(256, 128, 145, 33);
const QPoint PlayButton(137, 294);
const QPoint DropPlace(320, 400);

// The bounding box of the pixels that differ between two pictures of one area.
QRect changedArea(const QImage& before, const QImage& after)
{
    QRect box;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

QString xdotoolText(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(20000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n').value(0).trimmed();
}

// The first visible window of a process, as xdotool finds it; empty if none yet.
QString windowOf(const QProcess& process)
{
    return xdotoolText({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                        QString::number(process.processId())});
}
} // namespace

class FileManagerDragTest : public QObject {
    Q_OBJECT
private slots:
    void albumFolderDraggedFromThunarPlaysFromItsFirstTrack()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("thunar")).isEmpty())
            QSKIP("thunar is not installed");
        QTemporaryDir shown; // the folder Thunar shows: the album appears in it
        QVERIFY(shown.isValid());
        QTemporaryDir made; // the album, made beside it and moved in whole
        const QString album = made.filePath(QStringLiteral("Албум"));
        QDir().mkpath(album);
        for (const char* name : {"10 десета.wav", "2 втора.wav", "1 първа.wav"})
            QVERIFY(QFile::copy(MediaFixtures::tone(QStringLiteral("wav"), 60), album + QLatin1Char('/') + QString::fromUtf8(name)));

        Player player;
        const QString failure = player.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        QProcess thunar;
        thunar.start(QStringLiteral("thunar"), {shown.path()});
        QVERIFY(thunar.waitForStarted());
        QString window;
        QVERIFY2(waitFor([&] {
                     QProcess search;
                     search.start(QStringLiteral("xdotool"),
                                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                   QString::number(thunar.processId())});
                     search.waitForFinished();
                     window = QString::fromLocal8Bit(search.readAllStandardOutput()).split('\n').value(0).trimmed();
                     return !window.isEmpty();
                 }, 60000),
                 "no Thunar window appeared");
        // Beside the player, not over it.
        const QRect thunarArea(900, 150, 600, 420);
        QVERIFY(xdotool({QStringLiteral("windowmove"), window, QString::number(thunarArea.x()),
                         QString::number(thunarArea.y()), QStringLiteral("windowsize"), window,
                         QString::number(thunarArea.width()), QString::number(thunarArea.height())}));
        QTest::qWait(2000); // placed and drawn
        const QImage empty = screenPixels(thunarArea);
        QVERIFY(QDir().rename(album, shown.filePath(QStringLiteral("Албум"))));
        QRect icon;
        QVERIFY2(waitFor([&] {
                     icon = changedArea(empty, screenPixels(thunarArea));
                     return icon.width() > 16 && icon.height() > 16;
                 }, 20000),
                 "the album did not appear in Thunar");
        QTest::qWait(500);
        icon = changedArea(empty, screenPixels(thunarArea));
        const QPoint grab = thunarArea.topLeft() + icon.center() - QPoint(0, icon.height() / 5);

        // Press on the folder, move past the drag threshold, carry it over
        // the player's window and let go there.
        const QPoint target = player.onScreen(DropPlace);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(grab.x()), QString::number(grab.y())}));
        QTest::qWait(300);
        QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
        for (int step = 1; step <= 20; ++step) {
            const QPoint at = grab + (target - grab) * step / 20;
            QTest::qWait(60);
            QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}));
        }
        QTest::qWait(500);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(target.x() + 2), QString::number(target.y())}));
        QTest::qWait(500);
        QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));

        const QString first = shown.filePath(QStringLiteral("Албум/1 първа.wav"));
        QVERIFY2(waitFor([&] { return holdsOpen(player.process().processId(), first); }),
                 "the player does not hold the album's first track open");
        const QImage elapsedBefore = screenPixels(player.onScreen(ElapsedTime));
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(player.onScreen(PlayButton).x()),
                         QString::number(player.onScreen(PlayButton).y()), QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY2(waitFor([&] { return screenPixels(player.onScreen(ElapsedTime)) != elapsedBefore; }),
                 "the elapsed time does not run");
        QVERIFY(holdsOpen(player.process().processId(), first));
        thunar.terminate();
        thunar.waitForFinished(5000);
    }
    void openWithBringsTheRunningPlayerToTheFront();
};

// The desktop entry's command on a file while the player runs behind the
// file manager: the player takes the file, comes to the front, and Play
// plays the file.
void FileManagerDragTest::openWithBringsTheRunningPlayerToTheFront()
{
    if (QStandardPaths::findExecutable(QStringLiteral("thunar")).isEmpty())
        QSKIP("thunar is not installed");
    PrivateSessionBus session;
    if (session.address.isEmpty())
        QSKIP("no session bus could be started (dbus-daemon)");
    const QProcessEnvironment environment = session.environment();
    const QDBusConnection bus = QDBusConnection::connectToBus(session.address, QStringLiteral("front"));
    Player player;
    player.process().setProcessEnvironment(environment);
    const QString failure = player.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(waitFor([&] {
        return bus.interface()->isServiceRegistered(QStringLiteral("org.mpris.MediaPlayer2.orvin_player")).value();
    }));
    const QString playerWindow = windowOf(player.process());

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("песен.wav"));
    QVERIFY(QFile::copy(MediaFixtures::tone(QStringLiteral("wav"), 60), file));
    QProcess thunar;
    thunar.start(QStringLiteral("thunar"), {folder.path()});
    QString thunarWindow;
    QVERIFY(waitFor([&] { return !(thunarWindow = windowOf(thunar)).isEmpty(); }, 60000));
    QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), thunarWindow}));
    QVERIFY(waitFor([&] { return xdotoolText({QStringLiteral("getactivewindow")}) == thunarWindow; }));

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(ORVIN_PLAYER_PATH), {QStringLiteral("--from-desktop"), file});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(waitFor([&] { return holdsOpen(player.process().processId(), file); }),
             "the running player does not hold the file open");
    QVERIFY2(waitFor([&] { return xdotoolText({QStringLiteral("getactivewindow")}) == playerWindow; }),
             "the running player did not come to the front");
    const QImage elapsedBefore = screenPixels(player.onScreen(ElapsedTime));
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(player.onScreen(PlayButton).x()),
                     QString::number(player.onScreen(PlayButton).y()), QStringLiteral("click"), QStringLiteral("1")}));
    QVERIFY2(waitFor([&] { return screenPixels(player.onScreen(ElapsedTime)) != elapsedBefore; }),
             "the elapsed time does not run");
    thunar.terminate();
    thunar.waitForFinished(5000);
}

QTEST_MAIN(FileManagerDragTest)
#include "test_file_manager_drag.moc"
