#include "media/MediaDevice.h"

#include "media/MediaDeviceEngine.h"
#include "media/MediaDeviceVolume.h"

#include <mpv/client.h>

#include <QDeadlineTimer>
#include <QtGlobal>

#include <algorithm>

namespace {

// How long Play and Pause wait for the engine to say whether the file has
// reached its end (it answers within a millisecond unless it is stuck).
constexpr int endAnswerTimeoutMs = 500;

// The trace of the device's model, when the environment names a file for it.
std::unique_ptr<QFile> openTrace()
{
    const QString path = qEnvironmentVariable("ORVIN_MEDIA_TRACE");
    if (path.isEmpty())
        return nullptr;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::Append | QIODevice::Text))
        return nullptr;
    return file;
}

} // namespace

MediaDevice::MediaDevice(QObject* parent)
    : QObject(parent), engine(std::make_unique<Engine>()), sound(std::make_unique<MediaDeviceVolume>())
{
    engine->trace = openTrace();
    sound->reads.setInterval(MediaDeviceVolume::ReadEveryMs);
    connect(&sound->reads, &QTimer::timeout, this, &MediaDevice::readStreamVolume);
    engine->endStretch.setSingleShot(true);
    engine->endStretch.setTimerType(Qt::PreciseTimer); // (not early: the review is spaced by the same period)
    connect(&engine->endStretch, &QTimer::timeout, this, [this] {
        drainEvents(); // (asks for the coming file)
        readClock();
    });
    engine->firstSound.setSingleShot(true);
    engine->firstSound.setTimerType(Qt::PreciseTimer);
    connect(&engine->firstSound, &QTimer::timeout, this, [this] {
        drainEvents(); // the engine's own word, if it came meanwhile, goes first
        tell(News::Kind::FirstSoundDue);
    });
}

// The engine's destructor frees the render context, then terminates the core,
// which closes the open file. (An engine still starting is waited for.)
MediaDevice::~MediaDevice() = default;

void MediaDevice::prepareEngine()
{
    if (engine->mpv || engine->starting.valid())
        return;
    engine->starting = std::async(std::launch::async, [this] { return startEngine(); });
}

std::unique_ptr<MpvEngine> MediaDevice::startEngine()
{
    return std::make_unique<MpvEngine>(
        this, [this] { drainEvents(); }, [this] { showNewFrame(); });
}

// The engine that prepareEngine started, or a new one: started here and now
// (it throws where the engine cannot start).
void MediaDevice::takeEngine()
{
    if (engine->mpv)
        return;
    if (engine->starting.valid()) {
        auto starting = std::move(engine->starting);
        engine->mpv = starting.get();
    } else {
        engine->mpv = startEngine();
    }
    // A new engine observes nothing yet, and numbers its entries afresh.
    std::fill(std::begin(engine->observed), std::end(engine->observed), -1);
    tell(News::Kind::NewEngine);
    watchVolume();
}

void MediaDevice::setSoundClientName(const QString& name)
{
    engine->soundClientName = name.toUtf8();
}

void MediaDevice::setSoundMediaName(const QString& name)
{
    // The engine expands "${...}" in its title; "$$" is a plain "$".
    engine->soundMediaName = QString(name).replace(QLatin1Char('$'), QLatin1String("$$")).toUtf8();
}

void MediaDevice::renewSoundStream()
{
    engine->renewSoundStream = true;
}

void MediaDevice::UseMilliseconds()
{
    // Positions and lengths are always milliseconds.
}

void MediaDevice::Play()
{
    requireOpen();
    settleEnd();
    tell(News::Kind::Play);
    reviewComingFile();
    readClock();
}

void MediaDevice::Pause()
{
    requireOpen();
    settleEnd();
    readClock(); // where it pauses
    tell(News::Kind::Pause);
}

// Whether a playing file has just reached its end decides what Play and Pause
// do, and the engine may not have told yet: it is asked, and its answer (which
// comes at once, behind the requests sent before) waited for.
void MediaDevice::settleEnd()
{
    drainEvents();
    tell(News::Kind::Settle);
    const QDeadlineTimer limit(endAnswerTimeoutMs);
    while (engine->mpv && engine->model.endCheckOutstanding() && !limit.hasExpired()) {
        engine->mpv->waitForNews(int(std::max<qint64>(1, limit.remainingTime())));
        drainEvents();
    }
}

void MediaDevice::TogglePause()
{
    requireOpen();
    switch (mode()) {
    case Mode::Playing:
        Pause();
        break;
    case Mode::Paused:
        Play();
        break;
    default:
        break;
    }
}

void MediaDevice::SeekTo(int positionMs)
{
    requireOpen();
    drainEvents();
    News seek;
    seek.kind = News::Kind::Seek;
    seek.ms = positionMs;
    tell(seek);
}

int MediaDevice::CurrentPosition()
{
    if (!isOpen())
        return 0;
    drainEvents(); // (reviews the coming file too, spaced out: not on every query of a 10 ms tick)
    readClock();
    tell(News::Kind::Asked);
    answered();
    return engine->model.position();
}

int MediaDevice::TrackLength()
{
    requireOpen();
    drainEvents();
    return engine->model.length();
}

MediaDevice::Mode MediaDevice::mode()
{
    if (!isOpen())
        return Mode::NotOpen;
    drainEvents();
    tell(News::Kind::Asked);
    answered();
    return engine->model.mode();
}

bool MediaDevice::isOpen() const
{
    return engine->model.isOpen();
}

void MediaDevice::requireOpen() const
{
    if (!isOpen())
        throw EMCIDeviceError(QString::fromLatin1(EMCIDeviceError::NoDeviceOpen));
}

void MediaDevice::close()
{
    if (isOpen())
        stopEngine();
    forgetOpenFile();
}

void MediaDevice::stopEngine()
{
    if (!engine->mpv)
        return;
    const char* stop[] = {"stop", nullptr};
    mpv_command(engine->mpv->handle(), stop);
    drainEvents();
}

void MediaDevice::forgetOpenFile()
{
    engine->comingFile.clear();
    engine->comingLoad.reset();
    engine->comingStamp.reset();
    engine->cuedLoad.reset();
    engine->cuedStamp.reset();
    tell(News::Kind::Close);
    clearDisplay();
}
