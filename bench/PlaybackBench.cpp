// The program at work: its windows as the user sees them, a file played from
// the playlist by double-click (the real handlers), and either just playing or
// with the fast-forward button held. Prints the process's CPU use over the
// measured span (every thread, the engine's included) and its memory.
//
// With BEFORE, that file (a video) plays for 3 s first, as the entry above
// FILE: its memory must be given back once FILE replaces it.
//
// With --stalls, the event loop is watched over the span as well (see
// LoopStalls.h) and four more figures follow: the time away from the loop
// and the lateness of a 1 ms timer, each the median of every second's
// longest and the longest. The watching costs CPU of its own (a thousand
// wakeups a second), so the CPU figure of such a run is not comparable.
//
// With "advance", BEFORE (a short file) plays as the entry above FILE and
// the span starts with it: the end of BEFORE, the advance into FILE and its
// Open all lie in the span, with the desktop's description of the track
// listening (its tags, its cover read and written to a cache of the run's
// own). "cover=1" at the end of the line says that FILE's cover was found.
// "advance-bare" is the same without the description: the engine's part.
//
// With "open", FILE alone is in the list and the span starts before its
// double-click: the Open and the reading of its tags and cover lie in it;
// "open-bare" is the same without the description.
//
// Usage: orvin-bench-playback [--stalls] play|wind FILE SECONDS [BEFORE]
//        orvin-bench-playback [--stalls] advance|advance-bare FILE SECONDS BEFORE
//        orvin-bench-playback [--stalls] open|open-bare FILE SECONDS

// (An older tree measured with --against may have no description of tracks.)
#if __has_include("desktop/TrackDescription.h")
#include "desktop/TrackDescription.h"
#define ORVIN_BENCH_DESCRIBES_TRACKS 1
#endif
#include "forms/OrvinProgram.h"
#include "media/OneHeap.h"
#include "toolkit/GuardedApplication.h"

#include "BenchClock.h"
#include "LoopStalls.h"

#include <QEventLoop>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <optional>

namespace {

void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void sendMouse(QWidget* widget, QEvent::Type type)
{
    const QPointF local(5, 5);
    QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

int main(int argc, char** argv)
{
    useOneHeapForAllThreads(); // as the program does
    GuardedApplication application(argc, argv);
    prepareApplication();
    QStringList args = application.arguments();
    const bool watchStalls = args.size() > 1 && args[1] == QLatin1String("--stalls");
    if (watchStalls)
        args.removeAt(1);
    const bool advance = args.size() == 5 && (args[1] == "advance" || args[1] == "advance-bare");
    const bool open = args.size() == 4 && (args[1] == "open" || args[1] == "open-bare");
    if (args.size() < 4 || args.size() > 5 || (args[1] != "play" && args[1] != "wind" && !advance && !open)) {
        std::fprintf(stderr,
                     "usage: orvin-bench-playback [--stalls] play|wind|advance[-bare]|open[-bare] FILE SECONDS [BEFORE]\n");
        return 2;
    }
    const bool wind = args[1] == "wind";
    const QString file = args[2];
    const int seconds = args[3].toInt();

    OrvinProgram program;
    TForm1& form = program.Form1;
    form.show();
    runEventsFor(300);

    // The file as the list's last entry, played by double-click; the file
    // before it, if any, played first the same way.
    const QString before = args.value(4);
    const QStringList entries = before.isEmpty() ? QStringList{file} : QStringList{before, file};
    form.StringGrid1->setRowCount(entries.size() + 1);
    form.StringGrid2->setRowCount(entries.size());
    for (int row = 0; row < entries.size(); ++row) {
        form.StringGrid2->setCell(row, entries[row]);
        form.StringGrid1->setCell(row, QStringLiteral("bench"));
    }
    form.StringGrid1->setCell(entries.size(), TForm1::PlaceholderText);
    QTemporaryDir cache;
#ifdef ORVIN_BENCH_DESCRIBES_TRACKS
    std::optional<TrackDescription> description;
    if (!args[1].endsWith(QLatin1String("-bare")))
        description.emplace(*form.MediaPlayer1, cache.path());
    const auto coverShown = [&] { return description && !description->artUrl().isEmpty(); };
#else
    const auto coverShown = [] { return false; };
#endif
    LoopStalls stalls;
    if (advance || open) {
        form.CurrentRow = 0;
        if (watchStalls && open)
            stalls.start();
        form.StringGrid1DblClick();
        if (watchStalls && advance)
            stalls.start();
        runEventsFor(seconds * 1000);
        stalls.stop();
        std::printf("cpu_percent=0 rss_kb=%ld anon_kb=%ld position_ms=%d", BenchClock::statusKb("VmRSS"),
                    BenchClock::statusKb("RssAnon"), form.MediaPlayer1->CurrentPosition());
        if (watchStalls) {
            const auto away = stalls.away();
            const auto late = stalls.late();
            std::printf(" away_median_ms=%.2f away_max_ms=%.2f late_median_ms=%.2f late_max_ms=%.2f", away.medianMs,
                        away.maxMs, late.medianMs, late.maxMs);
        }
        std::printf(" row=%d cover=%d\n", form.CurrentRow, coverShown() ? 1 : 0);
        return 0;
    }
    if (!before.isEmpty()) {
        form.CurrentRow = 0;
        form.StringGrid1DblClick();
        runEventsFor(3000);
    }
    form.CurrentRow = entries.size() - 1;
    form.StringGrid1DblClick();
    if (!form.IsPlaying) {
        std::fprintf(stderr, "the file did not start playing\n");
        return 1;
    }
    runEventsFor(2000); // the engine settles

    if (watchStalls)
        stalls.start();
    if (wind)
        sendMouse(form.Image12, QEvent::MouseButtonPress);
    const double cpuStart = BenchClock::processCpuMs();
    const double wallStart = BenchClock::wallMs();
    runEventsFor(seconds * 1000 / 2);
    const long rssKb = BenchClock::statusKb("VmRSS");
    const long anonKb = BenchClock::statusKb("RssAnon");
    runEventsFor(seconds * 1000 - seconds * 1000 / 2);
    const double cpu = BenchClock::processCpuMs() - cpuStart;
    const double wall = BenchClock::wallMs() - wallStart;
    stalls.stop();
    if (wind)
        sendMouse(form.Image12, QEvent::MouseButtonRelease);

    std::printf("cpu_percent=%.3f rss_kb=%ld anon_kb=%ld position_ms=%d", 100.0 * cpu / wall, rssKb, anonKb,
                form.MediaPlayer1->CurrentPosition());
    if (watchStalls) {
        const auto away = stalls.away();
        const auto late = stalls.late();
        std::printf(" away_median_ms=%.2f away_max_ms=%.2f late_median_ms=%.2f late_max_ms=%.2f", away.medianMs,
                    away.maxMs, late.medianMs, late.maxMs);
    }
    std::printf("\n");
    return 0;
}
