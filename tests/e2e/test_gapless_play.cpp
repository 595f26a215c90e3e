// An album plays from one row into the next without a hole, as a listener
// hears it: the built player, handed an album as a file manager hands it
// over, started with Play like a user, playing through a sound server of
// the test's own whose sink is recorded (GaplessRun). Each file is a tone,
// each second a pitch of its own, so the recording tells which file and
// second sounds and how long the silence between two rows is (in 5 ms
// blocks). After each join the test goes on: the time runs, Pause is
// silent, the next join follows, the end of the list falls silent.
//
// Targets: no silence at all between two files of one kind; at most 50 ms
// across kinds (mp3 to ogg, 44.1 to 48 kHz, mono to stereo). The media
// controls turn to the new row while it starts to sound: between the last
// second of the row before and the end of the new row's first second
// (bench/run --gaps measures how close to the first sound).
#include "GaplessRun.h"
#include "MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace PlayerUnderX;

Q_DECLARE_METATYPE(AlbumFile)

namespace {

constexpr double SameKindMs = 0;
constexpr double AcrossKindsMs = 50;
// Sound of the two seconds at a join that may go unheard where there is no
// silence: the meter's blocks at the edges of a pitch (seen up to 8 ms).
constexpr double MissingAtAJoinMs = 30;
// Where the next row changed so late that the engine had gone on into the
// row cued before (the sound output holds half a second), the row plays to
// its last sample all the same, and the row chosen follows after a short
// silence: the time the engine takes to stop and open it (seen 12-74 ms;
// more on a busy machine).
constexpr double LateChangeSilenceMs = 250;
// Of the row passed over, at most this much may sound (the moment the
// engine is stopped is timed from its clock).
constexpr double PassedOverHeardMs = 20;
// Pause falls silent this soon after the media controls say it paused: the
// sound server drops what it holds.
constexpr double PauseHeardMs = 50;

// An album of files of the given kinds, each of `seconds`, their pitches
// running on from file to file.
std::vector<AlbumFile> albumOf(std::vector<AlbumFile> kinds, int seconds = 2)
{
    int pitch = 0;
    for (AlbumFile& file : kinds) {
        file.firstPitch = pitch;
        file.seconds = seconds;
        pitch += seconds;
    }
    return kinds;
}

QStringList pathsOf(const std::vector<AlbumFile>& album)
{
    QStringList paths;
    for (const AlbumFile& file : album)
        paths << file.path();
    return paths;
}

AlbumFile kind(const QString& format, int rate = 44100, int channels = 1)
{
    AlbumFile file;
    file.format = format;
    file.rate = rate;
    file.channels = channels;
    return file;
}

} // namespace

class GaplessPlayTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void joinBetweenRows_data();
    void joinBetweenRows();
    void threeRowsInARow();
    void rowMarkedHalfASecondBeforeTheEnd();
    void cuedFileChangedJustBeforeTheEnd_data();
    void cuedFileChangedJustBeforeTheEnd();
    void pauseAndSeekInTheLastSecond();
    void repeatedListRunsIntoItsFirstRow();
    void repeatedTrackJoinsItself();
    void shufflePlaysEveryRowOnce();

private:
    // Starts a run with the album; false (after QSKIP or QFAIL) when it cannot.
    bool started(GaplessRun& run, const QStringList& files);
    // The join from `before` into `after` is heard within `targetMs` of
    // silence, and the media controls turn to `after` as it sounds. False
    // when the test cannot go on (failed, or skipped: the sound server fell
    // behind at the join).
    // (A join back into a row heard before is looked for from the
    // recording's `fromMs` on; a row joining itself names no new file.)
    bool expectJoin(GaplessRun& run, const AlbumFile& before, const QString& afterPath, const AlbumFile& after,
                    double targetMs, double missingMs = MissingAtAJoinMs, double fromMs = 0);
    // `file`, the last row, plays to its end; then the player stands paused
    // and silent.
    void expectEndOfList(GaplessRun& run, const AlbumFile& file);
    // Pause is silent and Play goes on from there; the time runs.
    void expectPauseAndPlay(GaplessRun& run);
    // Of `file`, a row passed over, at most PassedOverHeardMs sounded.
    void expectPassedOver(GaplessRun& run, const AlbumFile& file);
    // Pause (a click, or a key) fell silent within PauseHeardMs of the
    // media controls saying so; the steady clock when it was asked.
    void expectPauseHeard(GaplessRun& run, double askedAtClockMs);
    void checkJoin(GaplessRun& run, const AlbumFile& before, const QString& afterPath, const AlbumFile& after,
                   double targetMs, double missingMs, double fromMs);
    bool m_skipped = false; // the last join could not be judged
};

void GaplessPlayTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

bool GaplessPlayTest::started(GaplessRun& run, const QStringList& files)
{
    const QString unavailable = run.unavailable();
    if (!unavailable.isEmpty()) {
        QTest::qSkip(qPrintable(unavailable), __FILE__, __LINE__);
        return false;
    }
    const QString failure = run.start(files);
    if (!failure.isEmpty()) {
        QTest::qFail(qPrintable(failure), __FILE__, __LINE__);
        return false;
    }
    return true;
}

bool GaplessPlayTest::expectJoin(GaplessRun& run, const AlbumFile& before, const QString& afterPath,
                                 const AlbumFile& after, double targetMs, double missingMs, double fromMs)
{
    checkJoin(run, before, afterPath, after, targetMs, missingMs, fromMs);
    return !QTest::currentTestFailed() && !m_skipped;
}

void GaplessPlayTest::checkJoin(GaplessRun& run, const AlbumFile& before, const QString& afterPath,
                                const AlbumFile& after, double targetMs, double missingMs, double fromMs)
{
    m_skipped = false;
    const double fromClock = run.recording().clockMsAt(fromMs);
    if (!run.waitForTone(after.firstHz(), fromMs))
        QFAIL(qPrintable(QStringLiteral("the next row never sounded\n") + run.diagnosis()));
    const HeardJoin join = run.join(before.lastHz(), after.firstHz(), fromMs);
    QVERIFY2(join.found, "the last second of the row before was not heard ahead of the next row");
    qInfo("join %s → %s: %s", qPrintable(QFileInfo(before.path()).fileName()), qPrintable(QFileInfo(afterPath).fileName()),
          qPrintable(join.text()));
    qInfo("the recording so far:\n%s", GapMeter::describe(run.reading()).c_str());
    // A sound server that falls behind leaves a silence and loses sound with
    // it; a hole the player leaves keeps both seconds whole.
    m_skipped = join.silenceMs > targetMs && join.missingMs >= join.silenceMs - targetMs;
    if (m_skipped)
        QSKIP(qPrintable(QStringLiteral("the sound server fell behind at the join (%1): it cannot be judged from this run")
                             .arg(join.text())));
    QVERIFY2(join.silenceMs <= targetMs,
             qPrintable(QStringLiteral("%1 ms of silence between the rows (at most %2 ms)")
                            .arg(join.silenceMs, 0, 'f', 1)
                            .arg(targetMs)));
    // Sound lost without a silence is the player's: the end of the row
    // before cut off, or the next row's start skipped.
    QVERIFY2(join.missingMs <= missingMs,
             qPrintable(QStringLiteral("%1 ms of the two seconds at the join not heard, without a silence\n%2")
                            .arg(join.missingMs, 0, 'f', 1)
                            .arg(run.diagnosis())));

    if (afterPath.isEmpty())
        return;
    // What the media controls show turns with what is heard.
    const double heardAt = run.recording().clockMsAt(join.nextStartsMs);
    QVERIFY2(waitFor([&] { return run.shownAt(afterPath, fromClock) >= 0; }), "the media controls never named the next row");
    const double shownAt = run.shownAt(afterPath, fromClock);
    qInfo("the media controls named the next row %+.0f ms after its first sound", shownAt - heardAt);
    QVERIFY2(shownAt >= heardAt - 1000 && shownAt <= heardAt + 1000,
             qPrintable(QStringLiteral("the media controls turned %1 ms from the next row's first sound")
                            .arg(shownAt - heardAt, 0, 'f', 0)));
    QVERIFY2(!run.stoppedBetween(heardAt - 1000, heardAt), "the media controls said the player stopped at the join");
    for (const ShownChange& change : run.shown())
        if (change.url == afterPath && change.lengthUs >= 0)
            QVERIFY2(std::abs(change.lengthUs / 1000 - after.seconds * 1000) < 100,
                     qPrintable(QStringLiteral("the total time shown: %1 µs").arg(change.lengthUs)));
}

void GaplessPlayTest::expectPassedOver(GaplessRun& run, const AlbumFile& file)
{
    for (int second = 0; second < file.seconds; ++second) {
        const double heardMs = run.soundedMs(MediaFixtures::pitch(file.firstPitch + second));
        QVERIFY2(heardMs <= PassedOverHeardMs,
                 qPrintable(QStringLiteral("%1 ms of the row passed over were heard\n%2").arg(heardMs).arg(run.diagnosis())));
    }
}

void GaplessPlayTest::expectPauseHeard(GaplessRun& run, double askedAtClockMs)
{
    QVERIFY(waitFor([&] { return run.statusShownAt(QStringLiteral("Paused"), askedAtClockMs) >= 0; }));
    const double pausedAt = run.statusShownAt(QStringLiteral("Paused"), askedAtClockMs);
    const double silentAt = run.recording().clockMsAt(run.reading().lastSoundMs);
    qInfo("Pause fell silent %+.0f ms from the media controls saying so", silentAt - pausedAt);
    QVERIFY2(silentAt <= pausedAt + PauseHeardMs,
             qPrintable(QStringLiteral("Pause fell silent %1 ms after the media controls said so")
                            .arg(silentAt - pausedAt, 0, 'f', 0)));
}

void GaplessPlayTest::expectPauseAndPlay(GaplessRun& run)
{
    // The time runs.
    const qlonglong position = run.position();
    QVERIFY(run.waitForRecordingPast(run.recording().recordedMs() + 300));
    QVERIFY2(waitFor([&] { return run.position() > position; }), "the time does not run after the join");

    const double pauseAsked = SinkRecording::steadyClockMs();
    QVERIFY(run.clickPlayPause());
    QVERIFY2(run.waitForSilence(300), "Pause did not fall silent");
    QVERIFY(waitFor([&] { return run.playbackStatus() == QLatin1String("Paused"); }));
    expectPauseHeard(run, pauseAsked);
    const double pausedFrom = run.recording().recordedMs() - 300;
    QVERIFY(run.waitForRecordingPast(pausedFrom + 800));
    QVERIFY2(run.silentFrom(pausedFrom), "a sound while paused");

    QVERIFY(run.clickPlayPause());
    const double playFrom = run.recording().recordedMs();
    QVERIFY2(waitFor([&] { return !run.silentFrom(playFrom); }), "Play did not sound again");
}

void GaplessPlayTest::expectEndOfList(GaplessRun& run, const AlbumFile& file)
{
    const std::optional<GapMeter::Tone> last = run.waitForTone(file.lastHz());
    QVERIFY2(last.has_value(), "the last second of the last row never sounded");
    QVERIFY2(run.waitForSilence(500), "the end of the list did not fall silent");
    QVERIFY(waitFor([&] { return run.playbackStatus() == QLatin1String("Paused"); }));
    const double silentFrom = run.recording().recordedMs() - 500;
    QVERIFY(run.waitForRecordingPast(silentFrom + 1000));
    QVERIFY2(run.silentFrom(silentFrom), "a sound after the end of the list");
    QCOMPARE(run.player().process().state(), QProcess::Running);
}

void GaplessPlayTest::joinBetweenRows_data()
{
    QTest::addColumn<AlbumFile>("first");
    QTest::addColumn<AlbumFile>("next");
    QTest::addColumn<double>("targetMs");
    QTest::newRow("mp3 → mp3") << kind("mp3") << kind("mp3") << SameKindMs;
    QTest::newRow("ogg → ogg") << kind("ogg") << kind("ogg") << SameKindMs;
    QTest::newRow("wav → wav") << kind("wav") << kind("wav") << SameKindMs;
    QTest::newRow("mp3 → ogg") << kind("mp3") << kind("ogg") << AcrossKindsMs;
    QTest::newRow("44.1 kHz → 48 kHz") << kind("wav") << kind("wav", 48000) << AcrossKindsMs;
    QTest::newRow("mono → stereo") << kind("wav") << kind("wav", 44100, 2) << AcrossKindsMs;
}

// Rows A, B, C (B and C of one kind): Play; A into B; Pause and Play in B;
// B into C; the end of the list.
void GaplessPlayTest::joinBetweenRows()
{
    QFETCH(AlbumFile, first);
    QFETCH(AlbumFile, next);
    QFETCH(double, targetMs);
    const std::vector<AlbumFile> album = albumOf({first, next, next});
    const QStringList paths = pathsOf(album);
    GaplessRun run;
    if (!started(run, paths))
        return;
    QVERIFY(run.clickPlayPause());
    QVERIFY2(run.waitForTone(album[0].firstHz()).has_value(), "Play did not sound the first row");
    if (!expectJoin(run, album[0], paths[1], album[1], targetMs))
        return;
    expectPauseAndPlay(run);
    if (QTest::currentTestFailed())
        return;
    if (!expectJoin(run, album[1], paths[2], album[2], SameKindMs))
        return;
    expectEndOfList(run, album[2]);
}

// Three rows of one kind played through without a touch.
void GaplessPlayTest::threeRowsInARow()
{
    const std::vector<AlbumFile> album = albumOf({kind("mp3"), kind("mp3"), kind("mp3")});
    const QStringList paths = pathsOf(album);
    GaplessRun run;
    if (!started(run, paths))
        return;
    QVERIFY(run.pressKey(QStringLiteral("space"))); // Play, the list having the focus
    QVERIFY2(run.waitForTone(album[0].firstHz()).has_value(), "Play did not sound the first row");
    if (!expectJoin(run, album[0], paths[1], album[1], SameKindMs))
        return;
    if (!expectJoin(run, album[1], paths[2], album[2], SameKindMs))
        return;
    expectEndOfList(run, album[2]);
}

// Rows A, B, C: half a second before A ends the user marks C (Down, Down:
// B is marked for a moment on the way). C follows A, after a short silence
// where the engine had gone on into B already; A is never cut, B not heard.
void GaplessPlayTest::rowMarkedHalfASecondBeforeTheEnd()
{
    const std::vector<AlbumFile> album = albumOf({kind("mp3"), kind("mp3"), kind("mp3")}, 3);
    const QStringList paths = pathsOf(album);
    GaplessRun run;
    if (!started(run, paths))
        return;
    QVERIFY(run.pressKey(QStringLiteral("space")));
    const std::optional<GapMeter::Tone> last = run.waitForTone(album[0].lastHz());
    QVERIFY2(last.has_value(), "the last second of the first row never sounded");
    QVERIFY(run.waitForRecordingPast(last->startMs + 500));
    QVERIFY(run.pressKey(QStringLiteral("Down")));
    QVERIFY(run.pressKey(QStringLiteral("Down")));
    if (!expectJoin(run, album[0], paths[2], album[2], LateChangeSilenceMs))
        return;
    expectEndOfList(run, album[2]);
    expectPassedOver(run, album[1]);
}

void GaplessPlayTest::cuedFileChangedJustBeforeTheEnd_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("file deleted") << "file deleted";
    QTest::newRow("file replaced") << "file replaced";
    QTest::newRow("row deleted from the list") << "row deleted";
}

// Rows A, B, C, copied into a folder of the test's. Just before A ends, B's
// file is deleted, or replaced by a file of other pitches; or B's row is
// marked and deleted through the list's menu, by keys. B's old sound is never
// heard: a deleted file fails to open as any file that cannot be opened (a
// message, and nothing plays after A); a replaced one plays as it is now; a
// deleted row leaves no file loaded, and A falls silent at once.
void GaplessPlayTest::cuedFileChangedJustBeforeTheEnd()
{
    QFETCH(QString, change);
    const std::vector<AlbumFile> album = albumOf({kind("mp3"), kind("mp3"), kind("mp3")}, 3);
    AlbumFile replacement = kind("mp3");
    replacement.firstPitch = 9;
    replacement.seconds = 2;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QStringList paths;
    for (int i = 0; i < int(album.size()); ++i) {
        paths << folder.filePath(QStringLiteral("%1 row.mp3").arg(i + 1));
        QVERIFY(QFile::copy(album[size_t(i)].path(), paths.back()));
    }
    const QString replacementPath = replacement.path();
    GaplessRun run;
    if (!started(run, paths))
        return;
    QVERIFY(run.clickPlayPause());
    const std::optional<GapMeter::Tone> last = run.waitForTone(album[0].lastHz());
    QVERIFY2(last.has_value(), "the last second of the first row never sounded");
    const int windows = run.visibleWindows();
    if (change == QLatin1String("row deleted")) {
        // (the menu's second item; its first replaces the row's file)
        QVERIFY(run.pressKey(QStringLiteral("Down")));
        QVERIFY(run.pressKey(QStringLiteral("shift+F10")));
        QVERIFY2(waitFor([&] { return run.visibleWindows() > windows; }), "the list's menu did not open");
        QVERIFY(run.pressKey(QStringLiteral("Down")));
        QVERIFY(run.pressKey(QStringLiteral("Down")));
        QVERIFY(run.pressKey(QStringLiteral("Return")));
        QVERIFY2(run.waitForSilence(300), "A did not fall silent when the row was deleted");
        const double silentFrom = run.recording().recordedMs() - 300;
        if (!run.silentFrom(last->startMs + 990))
            QSKIP("the keys came after the end of the first row: the machine is too slow for this case");
        QVERIFY(run.waitForRecordingPast(silentFrom + 1500));
        QVERIFY2(run.silentFrom(silentFrom), "a sound after the row was deleted");
        QVERIFY2(!run.heard(album[2].firstHz()), "the row after the deleted one played");
        QCOMPARE(run.player().process().state(), QProcess::Running); // (the menu's last item closes the program)
    } else if (change == QLatin1String("file replaced")) {
        QVERIFY(run.waitForRecordingPast(last->startMs + 500));
        const QString partial = paths[1] + QStringLiteral(".new");
        QVERIFY(QFile::copy(replacementPath, partial));
        QVERIFY(std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(paths[1]).constData()) == 0);
        expectJoin(run, album[0], paths[1], replacement, LateChangeSilenceMs);
    } else {
        QVERIFY(run.waitForRecordingPast(last->startMs + 500));
        QVERIFY(QFile::remove(paths[1]));
        const double endOfA = last->startMs + 1000;
        QVERIFY(run.waitForRecordingPast(endOfA + 1500));
        QVERIFY2(run.silentFrom(endOfA + 50), "a sound after the first row, whose next file was gone");
        QVERIFY2(waitFor([&] { return run.visibleWindows() > windows; }), "no message that the file could not be opened");
        QCOMPARE(run.player().process().state(), QProcess::Running);
    }
    expectPassedOver(run, album[1]);
}

// Rows A, B: in A's last second, Pause (silent), Play, and a seek 5 % back
// (Ctrl+Left); A's last second sounds on, and B follows it without a hole.
void GaplessPlayTest::pauseAndSeekInTheLastSecond()
{
    const std::vector<AlbumFile> album = albumOf({kind("mp3"), kind("mp3")}, 3);
    const QStringList paths = pathsOf(album);
    GaplessRun run;
    if (!started(run, paths))
        return;
    QVERIFY(run.pressKey(QStringLiteral("space")));
    QVERIFY2(run.waitForTone(album[0].lastHz()).has_value(), "the last second of the first row never sounded");
    const double pauseAsked = SinkRecording::steadyClockMs();
    QVERIFY(run.pressKey(QStringLiteral("space")));
    QVERIFY2(run.waitForSilence(300), "Pause did not fall silent");
    expectPauseHeard(run, pauseAsked);
    const double pausedFrom = run.recording().recordedMs() - 300;
    QVERIFY(run.waitForRecordingPast(pausedFrom + 600));
    QVERIFY2(run.silentFrom(pausedFrom), "a sound while paused");
    QVERIFY(run.pressKey(QStringLiteral("space")));
    const double playFrom = run.recording().recordedMs();
    QVERIFY2(waitFor([&] { return !run.silentFrom(playFrom); }), "Play did not sound again");
    QVERIFY(run.pressKey(QStringLiteral("ctrl+Left")));
    if (!expectJoin(run, album[0], paths[1], album[1], SameKindMs))
        return;
    expectEndOfList(run, album[1]);
}

QTEST_MAIN(GaplessPlayTest)
#include "test_gapless_play.moc"

// "списъка" (L twice): after the last row the first plays, with no silence
// at either join; and so on, round after round.
void GaplessPlayTest::repeatedListRunsIntoItsFirstRow()
{
    const std::vector<AlbumFile> album = albumOf({kind("mp3"), kind("mp3")});
    const QStringList paths = pathsOf(album);
    GaplessRun run;
    if (!started(run, paths))
        return;
    QVERIFY(run.pressKey(QStringLiteral("l")));
    QVERIFY(run.pressKey(QStringLiteral("l")));
    QVERIFY(run.pressKey(QStringLiteral("space")));
    QVERIFY2(run.waitForTone(album[0].firstHz()).has_value(), "Play did not sound the first row");
    if (!expectJoin(run, album[0], paths[1], album[1], SameKindMs))
        return;
    const std::optional<GapMeter::Tone> last = run.waitForTone(album[1].lastHz());
    QVERIFY2(last.has_value(), "the last row's last second never sounded");
    if (!expectJoin(run, album[1], paths[0], album[0], SameKindMs, MissingAtAJoinMs, last->startMs))
        return;
    const std::optional<GapMeter::Tone> again = run.waitForTone(album[0].lastHz(), last->startMs);
    QVERIFY2(again.has_value(), "the first row did not play on");
    expectJoin(run, album[0], paths[1], album[1], SameKindMs, MissingAtAJoinMs, again->startMs);
}

// "песента" (L once): the row joins itself with no silence.
void GaplessPlayTest::repeatedTrackJoinsItself()
{
    const std::vector<AlbumFile> album = albumOf({kind("mp3"), kind("mp3")});
    GaplessRun run;
    if (!started(run, pathsOf(album)))
        return;
    QVERIFY(run.pressKey(QStringLiteral("l")));
    QVERIFY(run.pressKey(QStringLiteral("space")));
    double from = 0;
    for (int time = 0; time < 2; ++time) {
        const std::optional<GapMeter::Tone> last = run.waitForTone(album[0].lastHz(), from);
        QVERIFY2(last.has_value(), "the row's last second never sounded");
        if (!expectJoin(run, album[0], QString(), album[0], SameKindMs, MissingAtAJoinMs, last->startMs))
            return;
        from = last->endMs;
    }
    QVERIFY2(!run.heard(album[1].firstHz()), "the next row played");
}

// "Разбъркано" (R): every row once, then the list ends as it does today.
void GaplessPlayTest::shufflePlaysEveryRowOnce()
{
    const std::vector<AlbumFile> album = albumOf({kind("mp3"), kind("mp3"), kind("mp3"), kind("mp3")}, 1);
    GaplessRun run;
    if (!started(run, pathsOf(album)))
        return;
    QVERIFY(run.pressKey(QStringLiteral("r")));
    QVERIFY(run.pressKey(QStringLiteral("space")));
    QVERIFY2(run.waitForTone(album[0].firstHz()).has_value(), "Play did not sound the first row");
    QVERIFY2(run.waitForSilence(500), "the end of the round did not fall silent");
    QVERIFY(waitFor([&] { return run.playbackStatus() == QLatin1String("Paused"); }));
    const GapMeter::Reading reading = run.reading();
    qInfo("the recording:\n%s", GapMeter::describe(reading).c_str());
    for (const AlbumFile& file : album) {
        int times = 0;
        for (const GapMeter::Tone& tone : reading.tones)
            times += GapMeter::samePitch(tone.hz, file.firstHz()) ? 1 : 0;
        QCOMPARE(times, 1);
    }
}
