// Files handed over many at once (a folder, a playlist, a single file), as a
// drop on the window hands them over, in the real window with its timers
// running. Measures the time until every row is in, the longest stall of the
// event loop meanwhile (the largest gap between turns of a 1 ms timer), and
// the anonymous memory the drop added (the rows, and the engine's load of
// the first file, which a single file's drop shows alone).
// Prints: rows=N all_rows_ms=T longest_stall_ms=S anon_kb=M
//
// Usage: orvin-bench-drops ITEM...   (paths of files, folders or playlists)

#include "desktop/WindowFileDrops.h"
#include "forms/OrvinProgram.h"
#include "toolkit/GuardedApplication.h"

#include "BenchClock.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>

namespace {
void settleFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

int main(int argc, char** argv)
{
    GuardedApplication application(argc, argv);
    prepareApplication();
    QList<QUrl> items;
    for (const QString& argument : QApplication::arguments().mid(1))
        items << QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath());
    if (items.isEmpty()) {
        std::fprintf(stderr, "usage: orvin-bench-drops ITEM...\n");
        return 2;
    }
    OrvinProgram program;
    TForm1& form = program.Form1;
    form.show();
    form.MediaPlayer1->prepareEngine();
    settleFor(1500); // mapped, fonts warm, the engine started
    WindowFileDrops drops(form);

    // The event loop's turns, seen by a 1 ms timer.
    QElapsedTimer sinceTurn;
    double longestStallMs = 0;
    QTimer turns;
    turns.setTimerType(Qt::PreciseTimer);
    turns.setInterval(1);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        longestStallMs = std::max(longestStallMs, sinceTurn.nsecsElapsed() / 1e6);
        sinceTurn.restart();
    });
    const long anonBefore = BenchClock::statusKb("RssAnon");
    QEventLoop allIn;
    QObject::connect(&drops, &WindowFileDrops::allRowsAdded, &allIn, &QEventLoop::quit);
    const double start = BenchClock::wallMs();
    sinceTurn.start();
    turns.start();
    drops.handOver(items);
    allIn.exec();
    const double allRowsMs = BenchClock::wallMs() - start;
    turns.stop();
    settleFor(300);
    const long anonAfter = BenchClock::statusKb("RssAnon");
    int rows = 0;
    for (int i = 0; i < form.StringGrid1->rowCount(); ++i)
        rows += form.StringGrid1->cell(i) != TForm1::PlaceholderText;
    std::printf("rows=%d all_rows_ms=%.1f longest_stall_ms=%.1f anon_kb=%ld\n", rows, allRowsMs, longestStallMs,
                anonAfter - anonBefore);
    return 0;
}
