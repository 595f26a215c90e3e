// One join between two files, as heard: a player plays two files of tones
// (each second a pitch of its own) one after the other through a PulseAudio
// server of this program's own, whose null sink's monitor is recorded; the
// gap meter reads the silence between the first file's last pitch and the
// second's first. For Orvin Player (handed both files as a file manager
// hands them over, then Play through its media controls on a session bus of
// this program's own) also how long after the second file's first sound the
// media controls named it (negative: before).
// Usage: orvin-bench-gaps orvin|mpv PROGRAM FIRST SECOND FIRST_LAST_HZ SECOND_FIRST_HZ
// Prints: silence_ms=S title_ms=T  (T is "-" for mpv, or when never named)
// Exit 77: no sound server can run here.
#include "../tests/desktop/PrivateSessionBus.h"
#include "GapMeter.h"
#include "PrivateSoundServer.h"
#include "SinkRecording.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <functional>

namespace {

const QString MediaControlsName = QStringLiteral("org.mpris.MediaPlayer2.orvin_player");
const QString MediaControlsPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Asks every 50 ms, the events handled in between (the player and the
// sound server get the machine's time, not this loop).
bool waitFor(const std::function<bool()>& condition, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop pause;
        QTimer::singleShot(50, &pause, &QEventLoop::quit);
        pause.exec();
    }
    return true;
}

QString playbackStatus(const QDBusConnection& connection)
{
    // (made afresh: an interface made before the player came keeps failing)
    return QDBusInterface(MediaControlsName, MediaControlsPath, PlayerInterface, connection)
        .property("PlaybackStatus")
        .toString();
}

} // namespace

// When the media controls first named each file (the steady clock).
class NamedFiles : public QObject {
    Q_OBJECT
public:
    double firstNamed(const QString& file) const { return m_named.value(file, -1); }

public slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
    {
        if (interface != PlayerInterface || !changed.contains(QStringLiteral("Metadata")))
            return;
        const QVariantMap metadata = qdbus_cast<QVariantMap>(changed.value(QStringLiteral("Metadata")));
        const QString file = QUrl(metadata.value(QStringLiteral("xesam:url")).toString()).toLocalFile();
        if (!m_named.contains(file))
            m_named.insert(file, SinkRecording::steadyClockMs());
    }

private:
    QHash<QString, double> m_named;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 7 || (arguments[1] != QLatin1String("orvin") && arguments[1] != QLatin1String("mpv"))) {
        std::fprintf(stderr, "usage: %s orvin|mpv PROGRAM FIRST SECOND FIRST_LAST_HZ SECOND_FIRST_HZ\n", argv[0]);
        return 2;
    }
    const bool orvin = arguments[1] == QLatin1String("orvin");
    const QString first = QFileInfo(arguments[3]).absoluteFilePath(), second = QFileInfo(arguments[4]).absoluteFilePath();
    const double lastHz = arguments[5].toDouble(), firstHz = arguments[6].toDouble();

    PrivateSoundServer sound;
    PrivateSessionBus bus;
    if (!sound.unavailable().isEmpty() || bus.address.isEmpty()) {
        std::fprintf(stderr, "cannot run: %s\n", qPrintable(sound.unavailable() + QStringLiteral(" (session bus: ") + bus.address + ')'));
        return 77;
    }
    QDBusConnection connection = QDBusConnection::connectToBus(bus.address, QStringLiteral("bench"));
    NamedFiles named;
    connection.connect(QString(), MediaControlsPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                       QStringLiteral("PropertiesChanged"), &named,
                       SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    SinkRecording recording(sound);
    QString why;
    if (!recording.start(&why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }

    QProcess player;
    player.setProcessEnvironment(sound.environmentFor(bus.environment()));
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    player.setStandardOutputFile(QProcess::nullDevice());
    if (orvin)
        player.start(arguments[2], {QStringLiteral("--from-desktop"), first, second});
    else
        player.start(arguments[2], {QStringLiteral("--no-config"), QStringLiteral("--no-video"),
                                    QStringLiteral("--really-quiet"), first, second});
    if (orvin) {
        if (!waitFor([&] { return !playbackStatus(connection).isEmpty(); }, 60000)) {
            std::fprintf(stderr, "the player's media controls did not appear\n");
            return 1;
        }
        QDBusInterface(MediaControlsName, MediaControlsPath, PlayerInterface, connection).call(QStringLiteral("Play"));
    }

    // The second file's first second heard, and a little more.
    GapMeter::Join join;
    const bool heard = waitFor([&] {
        join = GapMeter::joinOf(recording.reading(), lastHz, firstHz);
        return join.found && recording.recordedMs() > join.after.startMs + 300;
    }, 60000);
    if (orvin)
        waitFor([&] { return named.firstNamed(second) >= 0; }, 3000);
    player.terminate();
    if (!player.waitForFinished(10000))
        player.kill();
    player.waitForFinished(10000);
    if (!heard) {
        std::fprintf(stderr, "no join heard:\n%s", GapMeter::describe(recording.reading()).c_str());
        return 1;
    }
    const double namedAt = named.firstNamed(second);
    const QString title = orvin && namedAt >= 0
                              ? QString::number(namedAt - recording.clockMsAt(join.after.startMs), 'f', 0)
                              : QStringLiteral("-");
    std::printf("silence_ms=%.1f title_ms=%s\n", join.silenceMs, qPrintable(title));
    return 0;
}

#include "GapBench.moc"
