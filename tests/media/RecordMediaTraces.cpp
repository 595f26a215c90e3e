// Records what the media device's model is told and answers while the real
// engine plays real media: one trace file a scenario, replayed by
// media_device_model_test without the engine. Run it again when the model's
// news change: record-media-traces [folder]   (default: the source tree's traces)
#include "MediaFixtures.h"
#include "media/MediaDevice.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <clocale>
#include <functional>

namespace {

// Set by main before the first recording; record() puts the slash and the trace's name after it.
QString folder;

using Mode = MediaDevice::Mode;

// Swallows the refusal of a bad file so that the scenario goes on; "bad-file" needs this to reach
// its good file.
void open(MediaDevice& device, const QString& path)
{
    device.FileName = path;
    try {
        device.Open();
    } catch (const EMCIDeviceError&) {
    }
}

// Asks for the position every `stepMs` until `done` holds or `limitMs` passed.
void askUntil(MediaDevice& device, int stepMs, int limitMs, const std::function<bool()>& done)
{
    const QDeadlineTimer limit(limitMs);
    while (!done() && !limit.hasExpired()) {
        // The answer is dropped because the asking itself is the point: each call puts a question
        // to the device. The wait after it runs the event loop, so the engine's news can arrive
        // between two questions. A `done` that returns false turns this into a fixed stretch: 100
        // and 500 give about five questions.
        device.CurrentPosition();
        QTest::qWait(stepMs);
    }
}

// Returns once the device reports Stopped, or after 8 s without an error if it does not.
void playToEnd(MediaDevice& device)
{
    device.Play();
    askUntil(device, 100, 8000, [&] { return device.mode() == Mode::Stopped; });
}

// Runs one scenario on a device of its own and leaves one trace file, replacing an earlier one of
// that name. The comment becomes the file's first line, marked with #.
void record(const QString& name, const QString& comment, const std::function<void(MediaDevice&)>& scenario)
{
    const QString path = folder + "/" + name + ".trace";
    QFile::remove(path);
    {
        // The inner block closes the file, and so flushes the comment line, before the device is
        // given the path.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(("# " + comment + "\n").toUtf8());
    }
    // The variable is set just while the device is constructed, so the constructor is where the
    // path has to be picked up. It is gone again before the scenario runs.
    qputenv("ORVIN_MEDIA_TRACE", QFile::encodeName(path));
    MediaDevice device;
    qunsetenv("ORVIN_MEDIA_TRACE");
    scenario(device);
    qInfo("%s", qPrintable(path));
}

QString discImage()
{
    const QString dir = MediaFixtures::directory();
    QProcess ffmpeg;
    // Raw 16-bit stereo at 44100 Hz is the sample format of an audio CD: 2 s make 352800 bytes,
    // which is 150 sectors of 2352 bytes, the length given to the track descriptor below.
    ffmpeg.start("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=2",
                            "-ac", "2", "-ar", "44100", "-f", "s16le", "-acodec", "pcm_s16le", dir + "/trace-disc.bin"});
    ffmpeg.waitForFinished(60000);
    QFile cue(dir + "/trace-disc.cue");
    // The cue sheet names the image without a folder, so both files have to lie in the same
    // directory.
    if (cue.open(QIODevice::WriteOnly))
        cue.write("FILE \"trace-disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    // Track 1: 2 s, 150 sectors from sector 0.
    MediaFixtures::withContent("Track01.cda", MediaFixtures::cdaDescriptor(1, 0, 150));
    return dir + "/trace-disc.cue";
}

// Plays `first` with `second` as the coming file until the device stands at
// the end of `first` (the engine has gone on into `second`).
void playIntoTheCue(MediaDevice& device, QString& coming, const QString& first, const QString& second)
{
    // `coming` must be the very string the device's coming-file source returns. It is set before
    // the open so that the source already names `second` whenever the device asks.
    coming = second;
    open(device, first);
    device.Play();
    askUntil(device, 20, 8000, [&] { return device.mode() == Mode::Stopped; });
}

void recordCrossovers()
{
    for (const char* format : {"wav", "mp3"}) {
        record(QString("gapless-%1-into-the-cue").arg(format),
               QString("a 2 s %1 with the next one cued: played into it, taken over by its Open, played, "
                       "then played to its end with nothing cued").arg(format),
               [format](MediaDevice& device) {
                   QString coming;
                   // The source reads the string anew at each call, so the scenario changes what
                   // is cued by assigning to `coming`, with nothing to tell the device.
                   device.setComingFileSource([&coming] { return coming; });
                   const QString next = MediaFixtures::tone(format, 2, "next");
                   playIntoTheCue(device, coming, MediaFixtures::tone(format, 2), next);
                   // Cleared before the open, so that the second file plays with nothing cued
                   // behind it.
                   coming.clear();
                   open(device, next);
                   device.Play();
                   // playToEnd calls Play again on the device just started, so the trace holds a
                   // repeated Play as well.
                   playToEnd(device);
               });
    }
    record("gapless-seek-in-the-cued-moment",
           "a 2 s wav played into the cued one, then a seek before Open: the engine goes back to the first, paused",
           [](MediaDevice& device) {
               QString coming;
               device.setComingFileSource([&coming] { return coming; });
               playIntoTheCue(device, coming, MediaFixtures::tone("wav", 2), MediaFixtures::tone("wav", 2, "next"));
               coming.clear();
               device.SeekTo(1000);
               // Keeps asking for 300 ms after the seek, before Play, so that the trace shows
               // where the device stands while paused.
               askUntil(device, 20, 300, [] { return false; });
               playToEnd(device);
           });
    // The engine goes on into the cued file while the sound output still
    // holds the last half second of the first: what the device does then.
    const auto inTheLastSound = [](MediaDevice& device, QString& coming, const QString& first, const QString& second) {
        coming = second;
        open(device, first);
        const int length = device.TrackLength();
        device.Play();
        askUntil(device, 10, 8000, [&] { return device.CurrentPosition() >= length - 250; });
    };
    record("gapless-late-change-in-the-last-sound",
           "a 2 s wav played into the cued one; 250 ms before its end the coming file is another: the first plays out, "
           "then stands at its end",
           [inTheLastSound](MediaDevice& device) {
               QString coming;
               device.setComingFileSource([&coming] { return coming; });
               inTheLastSound(device, coming, MediaFixtures::tone("wav", 2), MediaFixtures::tone("wav", 2, "next"));
               // Changes the cue after the engine may already have gone on into "next", so what it
               // has begun is no longer what is wanted.
               coming = MediaFixtures::tone("wav", 2, "other");
               askUntil(device, 10, 3000, [&] { return device.mode() == Mode::Stopped; });
               // Goes on asking after Stopped, to record that the position holds at the end.
               askUntil(device, 20, 300, [] { return false; });
           });
    record("gapless-pause-in-the-last-sound",
           "a 2 s wav played into the cued one; Pause 250 ms before its end, then Play: it plays out from there",
           [inTheLastSound](MediaDevice& device) {
               QString coming;
               device.setComingFileSource([&coming] { return coming; });
               inTheLastSound(device, coming, MediaFixtures::tone("wav", 2), MediaFixtures::tone("wav", 2, "next"));
               device.Pause();
               askUntil(device, 20, 300, [] { return false; });
               // Nothing is cued from here on, so the rest of the first file plays out to a plain
               // end.
               coming.clear();
               playToEnd(device);
           });
}

void recordAll()
{
    recordCrossovers();
    for (const char* format : {"wav", "mp3", "ogg", "wma"}) {
        record(QString("play-%1-to-its-end").arg(format), QString("a 2 s %1 played to its end").arg(format),
               [format](MediaDevice& device) {
                   open(device, MediaFixtures::tone(format, 2));
                   playToEnd(device);
               });
    }
    for (const char* format : {"avi", "mpg", "wmv"}) {
        record(QString("video-%1-first-picture-pause-seek-end").arg(format),
               QString("a 2 s %1: its first picture, played, paused, sought, played to its end").arg(format),
               [format](MediaDevice& device) {
                   open(device, MediaFixtures::tone(format, 2));
                   device.Play();
                   askUntil(device, 100, 500, [] { return false; });
                   device.Pause();
                   device.SeekTo(1000);
                   askUntil(device, 50, 300, [] { return false; });
                   playToEnd(device);
               });
    }
    record("disc-track-length", "a disc track's length, read once it has started (a disc image)", [](MediaDevice& device) {
        // discImage also writes the Track01.cda opened on the next line, so it has to run first.
        device.CdDrive = discImage();
        open(device, MediaFixtures::directory() + "/Track01.cda");
        playToEnd(device);
    });
    record("bad-file", "a file that is no media, then a good one", [](MediaDevice& device) {
        // 4096 equal bytes under an .mp3 name: the file exists and has content, so the refusal
        // comes from what is in it.
        open(device, MediaFixtures::withContent("trace-not-media.mp3", QByteArray(4096, 'x')));
        open(device, MediaFixtures::tone("mp3", 2));
    });
    record("seeks-close-together", "seeks 100 ms apart while playing: a seek's end announced late", [](MediaDevice& device) {
        open(device, MediaFixtures::tone("mp3", 10));
        device.Play();
        QTest::qWait(300);
        for (int target : {5000, 5100, 5200, 3000}) {
            // The targets are 100 ms apart, not the calls: the loop has no wait of its own, so a
            // new seek can come before the last one is announced as done. The final target jumps
            // back, from 5200 to 3000.
            device.SeekTo(target);
            device.CurrentPosition();
        }
        device.Play();
        askUntil(device, 10, 600, [] { return false; });
    });
    record("seek-sound-lag", "playing from a seek target: the engine's clock lags behind it at first", [](MediaDevice& device) {
        open(device, MediaFixtures::tone("mp3", 10));
        device.Play();
        QTest::qWait(300);
        device.SeekTo(6000);
        QTest::qWait(100);
        device.Play();
        // Asks every 10 ms, as the lag shows only in the first answers after Play.
        askUntil(device, 10, 500, [] { return false; });
    });
    record("paused-seek-near-the-end", "paused, a seek 50 ms before the end, played out; then a seek to the length",
           [](MediaDevice& device) {
               open(device, MediaFixtures::tone("mp3", 2));
               const int length = device.TrackLength();
               device.Play();
               QTest::qWait(200);
               device.Pause();
               // With a length of 2000 this is 1950, so hardly any sound is left to play when
               // playToEnd resumes.
               device.SeekTo(length - 50);
               QTest::qWait(200);
               device.CurrentPosition();
               playToEnd(device);
               device.SeekTo(length);
               device.Play();
               device.CurrentPosition();
               // One past the length, right after a seek to exactly the length, so the trace holds
               // both sides of that limit.
               device.SeekTo(length + 1);
               device.CurrentPosition();
           });
    record("winding", "fast-forward held for a second (a seek 100 ms on every 10 ms), then play", [](MediaDevice& device) {
        open(device, MediaFixtures::tone("mp3", 10));
        device.Play();
        QTest::qWait(200);
        const QDeadlineTimer held(1000);
        while (!held.hasExpired()) {
            // Each target builds on the position just reported, not on a count kept here, so the
            // winding goes only as fast as the device's answers move on. At 10 ms or more a round,
            // at most about 100 seeks fit into the second.
            device.SeekTo(device.CurrentPosition() + 100);
            QTest::qWait(10);
        }
        device.Play();
        askUntil(device, 50, 500, [] { return false; });
    });
    record("video-after-audio", "an mp3 playing, then a video opened in its place", [](MediaDevice& device) {
        open(device, MediaFixtures::tone("mp3", 3));
        device.Play();
        askUntil(device, 100, 300, [] { return false; });
        // The mp3 lasts 3 s and has played for about 300 ms, so the video is opened over a file
        // still playing.
        open(device, MediaFixtures::tone("avi", 2));
        device.Play();
        askUntil(device, 100, 300, [] { return false; });
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Comes after the application object, because on Unix its constructor adopts the user's
    // locale, which may write decimals with a comma.
    std::setlocale(LC_NUMERIC, "C");
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ORVIN_SOURCE_DIR "/tests/media/traces");
    // Opening a file for writing does not create missing folders, so the whole path is made first.
    QDir().mkpath(folder);
    // Only the crossovers: record-media-traces [folder] crossovers
    if (argc > 2 && QByteArray(argv[2]) == "crossovers")
        recordCrossovers();
    else
        recordAll();
    return 0;
}
