/*
 * Starts a pulseaudio daemon under a temporary folder and blocks in the constructor until `pactl
 * info` succeeds against its socket or the wait ends. A missing program, an unusable folder or a
 * server that does not answer leaves its reason in m_unavailable. environmentFor() points the
 * constructor's own probe and the test's programs at the same socket.
 */
#include "PrivateSoundServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

PrivateSoundServer::PrivateSoundServer() : m_folder(QDir::tempPath() + QStringLiteral("/orvin-sound-XXXXXX"))
{
    for (const char* program : {"pulseaudio", "pactl", "parec"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
            m_unavailable = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(program));
            return;
        }
    }
    if (!m_folder.isValid() || !QDir(m_folder.path()).mkpath(QStringLiteral("runtime"))
        || !QDir(m_folder.path()).mkpath(QStringLiteral("home"))) {
        m_unavailable = QStringLiteral("no folder for the sound server");
        return;
    }
    // The XDG rules ask for a runtime directory that its owner alone can use, mode 0700.
    QFile::setPermissions(m_folder.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("HOME"), m_folder.filePath(QStringLiteral("home")));
    environment.remove(QStringLiteral("PULSE_SERVER"));
    m_daemon.setProcessEnvironment(environment);
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    // Runs in the child before pulseaudio is executed. The signal is tied to the thread that
    // starts the child, so that thread has to outlive the server.
    m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // No configuration of the machine's: only the socket and the sink.
    m_daemon.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                    QStringLiteral("--disable-shm=yes"), QStringLiteral("--use-pid-file=no"),
                    QStringLiteral("--load=module-native-protocol-unix"),
                    QStringLiteral("--load=module-null-sink sink_name=%1 rate=%2").arg(QLatin1String(SinkName)).arg(Rate)});
    // In ms. It is checked between probes, and a probe may itself block for 5 s, so the wait can
    // run somewhat past 20 s.
    const QDeadlineTimer deadline(20000);
    while (m_daemon.state() != QProcess::NotRunning && !answers() && !deadline.hasExpired())
        QThread::msleep(100);
    if (!answers())
        m_unavailable = QStringLiteral("pulseaudio did not start: ") + QString::fromLocal8Bit(m_daemon.readAll());
}

PrivateSoundServer::~PrivateSoundServer()
{
    // After an early return from the constructor no process was started, and these calls come back
    // at once.
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000))
        m_daemon.kill();
    m_daemon.waitForFinished(5000);
}

QProcessEnvironment PrivateSoundServer::environmentFor(QProcessEnvironment environment) const
{
    // With XDG_RUNTIME_DIR set as in the constructor, the daemon's native protocol socket lies at
    // pulse/native below it.
    environment.insert(QStringLiteral("PULSE_SERVER"),
                       QStringLiteral("unix:") + m_folder.filePath(QStringLiteral("runtime/pulse/native")));
    for (const char* name : {"PULSE_SINK", "PULSE_PROP", "PULSE_PROP_OVERRIDE", "PIPEWIRE_REMOTE"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

bool PrivateSoundServer::answers() const
{
    QProcess info;
    info.setProcessEnvironment(environmentFor(QProcessEnvironment::systemEnvironment()));
    info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    return info.waitForFinished(5000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0;
}
