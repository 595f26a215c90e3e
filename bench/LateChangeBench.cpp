// A late change of the coming row, as heard: the built player plays an album
// of three 3 s rows of tones (each second a pitch of its own) through a
// PulseAudio server of this program's own, and a set time before the first
// row's last sound the user changes what follows it:
//   mark     Down, Down: the third row is marked (the second for a moment)
//   replace  the second row's file is replaced by a file of other pitches
// Measured on the sink's recording: how much of the first row's last second
// was not heard (lost), how much of the row passed over (the second, or its
// old file) sounded, and the silence before the row that follows.
// Usage: orvin-bench-late-change mark|replace MS_BEFORE_END
// Prints: lost_ms=L passed_over_ms=P silence_ms=S made_before_end_ms=M
// Exit 77: no sound server or session bus here; 3: the change came after the
// row's end was heard (the machine was too slow for that moment).
#include "GaplessRun.h"
#include "MediaFixtures.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

AlbumFile rowOf(int firstPitch, int seconds)
{
    AlbumFile file;
    file.format = QStringLiteral("mp3");
    file.firstPitch = firstPitch;
    file.seconds = seconds;
    return file;
}

double soundedOf(const GaplessRun& run, const AlbumFile& file)
{
    double ms = 0;
    for (int second = 0; second < file.seconds; ++second)
        ms += run.soundedMs(MediaFixtures::pitch(file.firstPitch + second));
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool number = false;
    const int beforeEndMs = arguments.value(2).toInt(&number);
    if (arguments.size() != 3 || !number || (arguments[1] != QLatin1String("mark") && arguments[1] != QLatin1String("replace"))) {
        std::fprintf(stderr, "usage: %s mark|replace MS_BEFORE_END\n", argv[0]);
        return 2;
    }
    const bool mark = arguments[1] == QLatin1String("mark");
    const AlbumFile first = rowOf(0, 3), second = rowOf(3, 3), third = rowOf(6, 3), replacement = rowOf(9, 2);
    QTemporaryDir folder;
    QStringList paths;
    int row = 0;
    for (const AlbumFile* file : {&first, &second, &third}) {
        paths << folder.filePath(QStringLiteral("%1 row.mp3").arg(++row));
        if (!QFile::copy(file->path(), paths.back()))
            return 1;
    }
    const QString replacementPath = replacement.path();

    GaplessRun run;
    if (!run.unavailable().isEmpty()) {
        std::fprintf(stderr, "cannot run: %s\n", qPrintable(run.unavailable()));
        return 77;
    }
    const QString failure = run.start(paths);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    run.pressKey(QStringLiteral("space"));
    const std::optional<GapMeter::Tone> last = run.waitForTone(first.lastHz());
    if (!last) {
        std::fprintf(stderr, "the first row's last second never sounded\n%s\n", qPrintable(run.diagnosis()));
        return 1;
    }
    const double endMs = last->startMs + 1000;
    run.waitForRecordingPast(endMs - beforeEndMs);
    if (mark) {
        run.pressKey(QStringLiteral("Down"));
        run.pressKey(QStringLiteral("Down"));
    } else {
        const QString partial = paths[1] + QStringLiteral(".new");
        QFile::copy(replacementPath, partial);
        std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(paths[1]).constData());
    }
    const double madeAt = SinkRecording::steadyClockMs();
    const AlbumFile& next = mark ? third : replacement;
    if (!run.waitForTone(next.firstHz(), last->startMs)) {
        std::fprintf(stderr, "the row chosen never sounded\n%s\n", qPrintable(run.diagnosis()));
        return 1;
    }
    run.waitForRecordingPast(run.recording().recordedMs() + 300);
    const HeardJoin join = run.join(first.lastHz(), next.firstHz(), last->startMs);
    if (!join.found) {
        std::fprintf(stderr, "no join heard\n%s\n", qPrintable(run.diagnosis()));
        return 1;
    }
    // How long before the row's end was heard the change was made (the
    // recording reaches this program later than the sound is played, so
    // the moment asked for is only roughly the one met).
    const double madeBeforeEndMs = run.recording().clockMsAt(endMs) - madeAt;
    if (madeBeforeEndMs < 0) {
        std::fprintf(stderr, "the change came %.0f ms after the end\n", -madeBeforeEndMs);
        return 3;
    }
    // The first row's last second, as heard: whatever of it is missing was lost.
    const double lost = std::max(0.0, 1000 - run.soundedMs(first.lastHz()));
    std::printf("lost_ms=%.1f passed_over_ms=%.1f silence_ms=%.1f made_before_end_ms=%.0f\n", lost, soundedOf(run, second),
                join.silenceMs, madeBeforeEndMs);
    return 0;
}
