#pragma once

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <sys/prctl.h>

// A D-Bus session bus of the test's own: dbus-daemon on a socket in a
// folder of its own, stopped with the test.
class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty() || !folder.isValid())
            return;
        // The daemon ends with the test, even one that crashes.
        daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                      QStringLiteral("--address=unix:dir=") + folder.path()});
        if (!daemon.waitForStarted(10000))
            return;
        while (!daemon.canReadLine() && daemon.waitForReadyRead(10000)) {}
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        if (address.isEmpty())
            qWarning("dbus-daemon: %s", daemon.readAllStandardError().constData());
    }
    ~PrivateSessionBus()
    {
        daemon.terminate();
        daemon.waitForFinished(5000);
    }
    // Empty when no bus could be started.
    QString address;

    // This process's environment with this bus as the session bus, for the
    // programs a test starts.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        return environment;
    }

private:
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/orvin-bus-XXXXXX")}; // no spaces: a D-Bus address
    QProcess daemon;
};
