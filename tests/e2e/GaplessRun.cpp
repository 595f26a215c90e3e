/*
 * Plays files through the player and measures what was heard and shown. start() watches the media
 * controls and begins recording before it launches the player, and it must succeed before the
 * recording or its readings are asked for. From then on the sound gathers in m_recording, while
 * propertiesChanged() appends what the controls announce to m_shown. The tone and silence queries
 * count milliseconds of the recording; the queries of shown changes use the steady clock. Waiting
 * goes through waitFor(), whose event loop also delivers the D-Bus signals.
 */
#include "GaplessRun.h"

#include "MediaFixtures.h"

#include <QDBusArgument>
#include <QDBusInterface>
#include <QFile>
#include <QTest>
#include <QUrl>

using namespace PlayerUnderX;

namespace {

const QString MediaControlsName = QStringLiteral("org.mpris.MediaPlayer2.orvin_player");
const QString MediaControlsPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QPoint PlayButton(137, 294);
// The stone border: the pointer rests there, so that keys go to the window.
const QPoint RestingPlace(60, 300);

// How long a second of a fixture is heard, less its silences.
double heardMs(const GapMeter::Reading& reading, const GapMeter::Tone& tone)
{
    // A silence may reach past the tone, so only the overlap is taken off: for a tone from 1000 to
    // 2000 ms and a silence from 1900 to 2050, 100 ms go and 900 remain. A silence wholly outside
    // gives a negative overlap, which the outer max turns into 0.
    double heard = tone.endMs - tone.startMs;
    for (const GapMeter::Silence& silence : reading.silences)
        heard -= std::max(0.0, std::min(silence.startMs + silence.lengthMs, tone.endMs)
                                   - std::max(silence.startMs, tone.startMs));
    return heard;
}

} // namespace

double AlbumFile::firstHz() const
{
    return MediaFixtures::pitch(firstPitch);
}

double AlbumFile::lastHz() const
{
    // Each second is one pitch higher than the one before: firstPitch 3 with 2 seconds ends on
    // pitch 4.
    return MediaFixtures::pitch(firstPitch + seconds - 1);
}

QString AlbumFile::path() const
{
    return MediaFixtures::pitchedTones(format, firstPitch, seconds, rate, channels);
}

QString HeardJoin::text() const
{
    if (!found)
        return QStringLiteral("no join heard");
    return QStringLiteral("%1 ms of silence at %2 ms of the recording, %3 ms of the two seconds not heard")
        .arg(silenceMs, 0, 'f', 1)
        .arg(nextStartsMs, 0, 'f', 0)
        .arg(missingMs, 0, 'f', 1);
}

GaplessRun::GaplessRun() = default;

GaplessRun::~GaplessRun()
{
    // Qt keeps a named connection open until it is disconnected by name; destroying the
    // QDBusConnection object alone would not close it. The members go after this body in reverse
    // order of declaration, so the player is stopped before the recording, the bus and the sound
    // server go.
    if (m_connection)
        QDBusConnection::disconnectFromBus(m_connection->name());
}

QString GaplessRun::unavailable() const
{
    if (!m_sound.unavailable().isEmpty())
        return m_sound.unavailable();
    if (m_bus.address.isEmpty())
        return QStringLiteral("no session bus could be started (dbus-daemon)");
    return {};
}

QString GaplessRun::start(const QStringList& files)
{
    m_connection = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(m_bus.address, m_bus.address)); // (a bus of this run's own: its own name)
    if (!m_connection->isConnected())
        return QStringLiteral("cannot connect to the private session bus");
    // The empty service name accepts the signal from whichever program sends it on this path.
    // Subscribing before the player starts keeps its first changes from being missed.
    m_connection->connect(QString(), MediaControlsPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                          QStringLiteral("PropertiesChanged"), this,
                          SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    m_recording = std::make_unique<SinkRecording>(m_sound);
    QString why;
    if (!m_recording->start(&why))
        return why;
    QProcessEnvironment environment = m_sound.environmentFor(m_bus.environment());
    environment.insert(QStringLiteral("ORVIN_MEDIA_TRACE"), m_traceFolder.filePath(QStringLiteral("media.trace")));
    m_player.process().setProcessEnvironment(environment);
    const QString failure =
        m_player.start(QStringLiteral(ORVIN_PLAYER_PATH), QStringList{QStringLiteral("--from-desktop")} + files);
    if (!failure.isEmpty())
        return failure;
    // The status reads as empty until the player answers on the bus, so the first non-empty one
    // shows that its media controls are up.
    if (!waitFor([&] { return !playbackStatus().isEmpty(); }))
        return QStringLiteral("the player's media controls did not appear on the bus");
    return {};
}

// Stamps each change with the steady clock when the signal is handled, not when it was sent. A
// change of some other property is stored too, with status and url left empty. Entries stay in
// order of arrival, which lets the searches below return the first match as the earliest.
void GaplessRun::propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
{
    if (interface != PlayerInterface)
        return;
    ShownChange change;
    change.clockMs = SinkRecording::steadyClockMs();
    change.status = changed.value(QStringLiteral("PlaybackStatus")).toString();
    if (changed.contains(QStringLiteral("Metadata"))) {
        // The map nested in the signal arrives still marshalled as a QDBusArgument, so it needs
        // qdbus_cast to be unpacked.
        const QVariantMap metadata = qdbus_cast<QVariantMap>(changed.value(QStringLiteral("Metadata")));
        change.url = QUrl(metadata.value(QStringLiteral("xesam:url")).toString()).toLocalFile();
        change.lengthUs = metadata.value(QStringLiteral("mpris:length"), -1).toLongLong();
    }
    m_shown.push_back(change);
}

QString GaplessRun::playbackStatus() const
{
    if (!m_connection)
        return {};
    QDBusInterface player(MediaControlsName, MediaControlsPath, PlayerInterface, *m_connection);
    return player.property("PlaybackStatus").toString();
}

QString GaplessRun::diagnosis() const
{
    QString text = QStringLiteral("heard:\n%1\nshown:").arg(QString::fromStdString(GapMeter::describe(reading())));
    for (const ShownChange& change : m_shown)
        text += QStringLiteral("\n  %1 ms %2 %3").arg(change.clockMs, 0, 'f', 0).arg(change.status, change.url);
    QFile trace(m_traceFolder.filePath(QStringLiteral("media.trace")));
    if (trace.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = trace.readAll().split('\n');
        text += QStringLiteral("\nthe media device's last news and answers:");
        // Only the last 80 pieces are shown: with 200 of them, the loop begins at index 120. A
        // trace ending in a newline has an empty last piece, which counts as one of the 80.
        for (qsizetype i = std::max<qsizetype>(0, lines.size() - 80); i < lines.size(); ++i)
            text += QStringLiteral("\n  ") + QString::fromUtf8(lines[i]);
    }
    return text;
}

qlonglong GaplessRun::position() const
{
    if (!m_connection)
        return -1;
    QDBusInterface player(MediaControlsName, MediaControlsPath, PlayerInterface, *m_connection);
    // -1 means there is no connection yet. A property that cannot be read gives 0, the same as the
    // start of a file.
    return player.property("Position").toLongLong();
}

int GaplessRun::visibleWindows()
{
    QProcess search;
    // With --all a window must meet both conditions, being visible and belonging to this process;
    // xdotool would otherwise accept either one.
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--pid"), QString::number(m_player.process().processId())});
    waitFor([&] { return search.state() == QProcess::NotRunning; }, 20000);
    return int(QString::fromLocal8Bit(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

bool GaplessRun::pointAtWindow()
{
    const QPoint at = m_player.onScreen(RestingPlace);
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

bool GaplessRun::clickPlayPause()
{
    const QPoint at = m_player.onScreen(PlayButton);
    // The steps run in this order and stop at the first that fails. The last takes the pointer off
    // the button again, back to its resting place.
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())})
        && xdotool({QStringLiteral("click"), QStringLiteral("1")}) && pointAtWindow();
}

bool GaplessRun::pressKey(const QString& key)
{
    return pointAtWindow() && xdotool({QStringLiteral("key"), key});
}

std::optional<GapMeter::Tone> GaplessRun::waitForTone(double hz, double fromMs, int ms)
{
    // The tone is copied out because toneOf() points into a reading that lives for one poll only.
    std::optional<GapMeter::Tone> found;
    waitFor([&] {
        const GapMeter::Reading reading = this->reading();
        if (const GapMeter::Tone* tone = GapMeter::toneOf(reading, hz, fromMs))
            found = *tone;
        return found.has_value();
    }, ms);
    return found;
}

bool GaplessRun::waitForRecordingPast(double recordingMs, int ms)
{
    return waitFor([&] { return m_recording->recordedMs() >= recordingMs; }, ms);
}

bool GaplessRun::waitForSilence(double quietMs, int ms)
{
    return waitFor([&] {
        const double recorded = m_recording->recordedMs();
        // With quietMs 500 and 2300 ms recorded, the samples from 1800 ms on are checked. The
        // length test comes first, so a recording shorter than quietMs is not taken for silence.
        return recorded >= quietMs && silentFrom(recorded - quietMs);
    }, ms);
}

bool GaplessRun::silentFrom(double fromMs) const
{
    const auto& samples = m_recording->samples();
    // Turns milliseconds into a sample index; a negative start counts as 0. A start past the end
    // leaves the loop nothing to look at, and the answer is true.
    const auto first = size_t(std::max(0.0, fromMs) * PrivateSoundServer::Rate / 1000);
    for (size_t i = first; i < samples.size(); ++i)
        if (std::abs(int(samples[i])) >= 33)
            return false;
    return true;
}

bool GaplessRun::heard(double hz) const
{
    return GapMeter::toneOf(reading(), hz) != nullptr;
}

double GaplessRun::soundedMs(double hz) const
{
    const GapMeter::Reading reading = this->reading();
    double total = 0;
    // Each tone is put alone into a reading of its own, so toneOf() decides whether the pitch
    // matches, just as in the other queries. A pitch heard several times is summed over all its
    // tones.
    for (const GapMeter::Tone& tone : reading.tones)
        if (GapMeter::toneOf(GapMeter::Reading{{tone}, {}, tone.startMs, tone.endMs}, hz))
            total += heardMs(reading, tone);
    return total;
}

double GaplessRun::statusShownAt(const QString& status, double fromClockMs) const
{
    for (const ShownChange& change : m_shown)
        if (change.clockMs >= fromClockMs && change.status == status)
            return change.clockMs;
    return -1;
}

HeardJoin GaplessRun::join(double lastHzBefore, double firstHzAfter, double fromMs) const
{
    const GapMeter::Reading reading = this->reading();
    const GapMeter::Join heard = GapMeter::joinOf(reading, lastHzBefore, firstHzAfter, fromMs);
    HeardJoin join;
    // An unfound join keeps its zeros, so found must be looked at before a silenceMs of 0 is read
    // as gapless.
    if (!heard.found)
        return join;
    join.found = true;
    join.silenceMs = heard.silenceMs;
    join.nextStartsMs = heard.after.startMs;
    // (the next file's first second may still be sounding)
    const bool afterWhole = heard.after.endMs < m_recording->recordedMs() - 50;
    // Each pitch lasts 1000 ms in the file, so what is short of that was not heard: 980 ms before
    // and 990 ms after give 20 + 10 = 30. A second that ends within 50 ms of the recording's end
    // adds nothing, and one heard longer than 1000 ms counts as 0, not as a credit.
    join.missingMs = std::max(0.0, 1000 - heardMs(reading, heard.before))
                   + (afterWhole ? std::max(0.0, 1000 - heardMs(reading, heard.after)) : 0.0);
    return join;
}

double GaplessRun::shownAt(const QString& file, double fromClockMs) const
{
    // The stored url is already a local path, so `file` must be given as a path too, not as a
    // file: URL.
    for (const ShownChange& change : m_shown)
        if (change.clockMs >= fromClockMs && change.url == file)
            return change.clockMs;
    return -1;
}

bool GaplessRun::stoppedBetween(double fromClockMs, double toClockMs) const
{
    // Both ends of the span count. An empty status means the change was about something else and
    // is passed over. Only changes announced within the span are seen: a player paused before it
    // and left so gives false.
    for (const ShownChange& change : m_shown)
        if (change.clockMs >= fromClockMs && change.clockMs <= toClockMs && !change.status.isEmpty()
            && change.status != QLatin1String("Playing"))
            return true;
    return false;
}
