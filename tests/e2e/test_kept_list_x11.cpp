// The kept list with the built program on a real X server, as a user meets
// it: a list handed over and played into its seventh row, paused, a row
// marked, the window closed; the next start is empty, and the list comes
// back by the menu, by its key and by --resume, with the loaded row at its
// place and Play going on from there. Then the player killed (-9) at random
// moments while a list of 2 000 rows is being kept: the kept file is always
// one whole list.

#include "../desktop/PrivateSessionBus.h"
#include "MediaFixtures.h"
#include "PlayerUnderX.h"
#include "core/KeptList.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

using namespace PlayerUnderX;

namespace {
QStringList moveTo(QPoint screen)
{
    return {QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y())};
}

bool key(const char* keys)
{
    return xdotool({QStringLiteral("key"), QString::fromLatin1(keys)});
}

int visibleWindowsOf(qint64 pid)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)});
    search.waitForFinished(10000);
    return int(QString::fromLatin1(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}
} // namespace

class KeptListX11Test : public QObject {
    Q_OBJECT
private:
    QTemporaryDir home;
    QString keptFile() const { return home.filePath(QStringLiteral("state/orvin-player/last-list")); }

    KeptListReading kept() const
    {
        QFile file(keptFile());
        if (!file.open(QIODevice::ReadOnly))
            return {KeptListReading::Refusal::Damaged, QStringLiteral("no file"), {}};
        return readKeptList(file.readAll());
    }

    // A player of its own: its own home, state, cache and config folders, and Bulgarian.
    QProcessEnvironment environmentOwn(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) const
    {
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("bg"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("bg_BG.UTF-8"));
        return environment;
    }

    // A player of its own; without a session bus unless one is given.
    std::unique_ptr<Player> start(const QStringList& arguments = {}, const QString& busAddress = QString())
    {
        auto player = std::make_unique<Player>();
        QProcessEnvironment environment = environmentOwn();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        if (!busAddress.isEmpty())
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        player->process().setProcessEnvironment(environment);
        const QString failure = player->start(QStringLiteral(ORVIN_PLAYER_PATH), arguments);
        if (!failure.isEmpty())
            qWarning("%s", qPrintable(failure));
        return failure.isEmpty() ? std::move(player) : nullptr;
    }

    // The pointer over the list, so that the keys go to the window.
    static void pointAtList(Player& player)
    {
        xdotool(moveTo(player.onScreen(QPoint(300, 540))));
    }

    static bool closeByKey(Player& player)
    {
        pointAtList(player);
        key("ctrl+q");
        // (The process may have been seen to end while xdotool ran.)
        QProcess& process = player.process();
        const bool ended = (process.state() == QProcess::NotRunning || process.waitForFinished(30000))
                        && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        if (!ended)
            qWarning("the player did not end by Ctrl+Q (state %d, status %d, code %d): %s", int(player.process().state()),
                     int(player.process().exitStatus()), player.process().exitCode(),
                     player.process().readAllStandardError().constData());
        return ended;
    }

private slots:
    void broughtBackByMenuKeyAndCommandLine()
    {
        QStringList files;
        for (int i = 1; i <= 9; ++i) {
            files << QDir(home.path()).filePath(QStringLiteral("песен %1.wav").arg(i));
            QFile::copy(MediaFixtures::tone(QStringLiteral("wav"), 6, QStringLiteral("keptx%1").arg(i)), files.last());
        }
        KeptList before;
        {
            auto player = start(files);
            QVERIFY(player);
            // Every row in: the list is kept a moment later.
            QVERIFY(waitFor([&] { return kept().ok() && kept().list.paths.size() == 9; }));
            QCOMPARE(kept().list.paths, files);
            // The seventh row played (Enter on it, as a double-click), then paused.
            pointAtList(*player);
            for (int i = 0; i < 6; ++i)
                QVERIFY(key("Down"));
            QVERIFY(key("Return"));
            QVERIFY(waitFor([&] { return kept().list.currentRow == 6; }));
            QTest::qWait(1500); // listening a moment
            QVERIFY(key("space"));
            QVERIFY(waitFor([&] { return kept().list.resumeMs > 0; }));
            // The eighth row marked to play next, and the window closed.
            QVERIFY(key("Down"));
            QVERIFY(closeByKey(*player));
            before = kept().list;
            QCOMPARE(before.paths, files);
            QCOMPARE(before.currentRow, 6);
            QCOMPARE(before.markedRow, 7);
            QVERIFY(before.resumeMs > 0);
        }
        const QByteArray keptBytes = [&] {
            QFile file(keptFile());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        // A plain start is empty and leaves the kept list alone; the menu brings it back.
        {
            auto player = start();
            QVERIFY(player);
            QFile file(keptFile());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), keptBytes);
            pointAtList(*player);
            const int windows = visibleWindowsOf(player->process().processId());
            QVERIFY(key("shift+F10"));
            QVERIFY(waitFor([&] { return visibleWindowsOf(player->process().processId()) > windows; }));
            QVERIFY(key("Up")); // the last item: "Върни последния списък"
            QVERIFY(key("Return"));
            QVERIFY(waitFor([&] { return visibleWindowsOf(player->process().processId()) == windows; }));
            QVERIFY(closeByKey(*player));
            const KeptList after = kept().list;
            QCOMPARE(after, before);
        }

        // The key, then Play: it goes on from the place.
        {
            auto player = start();
            QVERIFY(player);
            pointAtList(*player);
            QVERIFY(key("ctrl+r"));
            QElapsedTimer playing;
            QVERIFY(key("space"));
            playing.start();
            QTest::qWait(1500); // listening a moment
            QVERIFY(key("space"));
            const qint64 played = playing.elapsed();
            QVERIFY(closeByKey(*player));
            const KeptList after = kept().list;
            QCOMPARE(after.paths, before.paths);
            QCOMPARE(after.currentRow, before.currentRow);
            QCOMPARE(after.markedRow, before.markedRow);
            QVERIFY2(after.resumeMs >= before.resumeMs && after.resumeMs <= before.resumeMs + played + 1000,
                     qPrintable(QStringLiteral("%1 → %2 in %3 ms").arg(before.resumeMs).arg(after.resumeMs).arg(played)));
        }

        // --resume, with the kept file as it was before.
        {
            QFile file(keptFile());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(keptBytes);
        }
        {
            auto player = start({QStringLiteral("--resume")});
            QVERIFY(player);
            QVERIFY(closeByKey(*player));
            QCOMPARE(kept().list, before);
        }

        // --resume while a player runs: that player brings the list back, the second start ends.
        PrivateSessionBus session;
        if (session.address.isEmpty())
            QSKIP("no session bus could be started (dbus-daemon)");
        const QDBusConnection bus = QDBusConnection::connectToBus(session.address, QStringLiteral("resuming"));
        QVERIFY(bus.isConnected());
        auto running = start({}, session.address);
        QVERIFY(running);
        const QString controls = QStringLiteral("org.mpris.MediaPlayer2.orvin_player");
        QVERIFY(waitFor([&] { return bus.interface()->isServiceRegistered(controls).value(); }));
        QProcess second;
        QProcessEnvironment environment = environmentOwn();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session.address);
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(ORVIN_PLAYER_PATH), {QStringLiteral("--resume")});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 0);
        QDBusInterface player(controls, QStringLiteral("/org/mpris/MediaPlayer2"),
                              QStringLiteral("org.mpris.MediaPlayer2.Player"), bus);
        QVERIFY(waitFor([&] {
            const QVariantMap metadata = qdbus_cast<QVariantMap>(player.property("Metadata"));
            return QUrl(metadata.value(QStringLiteral("xesam:url")).toString()).toLocalFile()
                == before.paths.at(before.currentRow);
        }));
        QVERIFY(closeByKey(*running));
        QCOMPARE(kept().list, before);
    }

    void killedWhileKeepingLeavesAWholeList()
    {
        // Hard links of one file, in the fixtures' file system.
        QTemporaryDir folder(MediaFixtures::directory() + QStringLiteral("/kept-XXXXXX"));
        const QString tone = MediaFixtures::tone(QStringLiteral("wav"), 1, QStringLiteral("killed"));
        for (int i = 0; i < 2000; ++i)
            QVERIFY(::link(QFile::encodeName(tone).constData(),
                           QFile::encodeName(folder.filePath(QStringLiteral("%1 ред.wav").arg(i, 4, 10, QLatin1Char('0'))))
                               .constData())
                    == 0);
        QFile::remove(keptFile());
        int killedWithAList = 0;
        for (int round = 0; round < 12; ++round) {
            auto player = start({QStringLiteral("--from-desktop"), folder.path()});
            QVERIFY(player);
            // Somewhere while the rows arrive and are kept, up to two writes a second.
            QTest::qWait(int(QRandomGenerator::global()->bounded(2500)));
            player->process().kill();
            QVERIFY(player->process().waitForFinished(30000));
            if (!QFile::exists(keptFile()))
                continue;
            const KeptListReading reading = kept();
            QVERIFY2(reading.ok(), qPrintable(reading.detail));
            QVERIFY(!reading.list.paths.isEmpty());
            ++killedWithAList;
        }
        QVERIFY(killedWithAList > 0);
        const QStringList left = QDir(home.filePath(QStringLiteral("state/orvin-player"))).entryList(QDir::Files);
        QVERIFY2(left.filter(QStringLiteral("damaged")).isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
    }
};

QTEST_MAIN(KeptListX11Test)
#include "test_kept_list_x11.moc"
