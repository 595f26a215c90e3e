// Files handed over many at once (a folder, a playlist, a single file), as a
// drop on the window hands them over, in the real window with its timers
// running. Measures the time until every row is in, the longest stall of the
// event loop meanwhile (the largest gap between turns of a 1 ms timer), and
// the anonymous memory the drop added (the rows, and the engine's load of
// the first file, which a single file's drop shows alone).
// Prints: rows=N all_rows_ms=T longest_stall_ms=S anon_kb=M
//
// With --keeping=on or --keeping=off the list keeper runs or not (its state
// folder is $XDG_STATE_HOME: give the bench one of its own), and the loop is
// watched for a second more after the last row, while the keeper writes;
// then also kept_writes=N. With --resume (and --keeping=on) the list kept
// is then brought back in a second window: resume_ms=T, the time of the
// restore from the menu's command to the last row in and the loaded row open.
//
// Usage: orvin-bench-drops [--keeping=on|off [--resume]] ITEM...
//   (paths of files, folders or playlists)

#include "desktop/WindowFileDrops.h"
#include "forms/ListKeeper.h"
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
#include <memory>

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
    QString keeping;
    bool resume = false;
    for (const QString& argument : QApplication::arguments().mid(1)) {
        if (argument.startsWith(QLatin1String("--keeping=")))
            keeping = argument.mid(10);
        else if (argument == QLatin1String("--resume"))
            resume = true;
        else
            items << QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath());
    }
    if (items.isEmpty() || (resume && keeping != QLatin1String("on"))) {
        std::fprintf(stderr, "usage: orvin-bench-drops [--keeping=on|off [--resume]] ITEM...\n");
        return 2;
    }
    OrvinProgram program;
    TForm1& form = program.Form1;
    form.show();
    form.MediaPlayer1->prepareEngine();
    settleFor(1500); // mapped, fonts warm, the engine started
    WindowFileDrops drops(form);
    std::unique_ptr<ListKeeper> keeper;
    if (keeping == QLatin1String("on"))
        keeper = std::make_unique<ListKeeper>(form);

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
    if (!keeping.isEmpty())
        settleFor(1000); // the keeper writes within half a second of the last change
    turns.stop();
    settleFor(300);
    const long anonAfter = BenchClock::statusKb("RssAnon");
    int rows = 0;
    for (int i = 0; i < form.StringGrid1->rowCount(); ++i)
        rows += form.StringGrid1->cell(i) != TForm1::PlaceholderText;
    std::printf("rows=%d all_rows_ms=%.1f longest_stall_ms=%.1f anon_kb=%ld", rows, allRowsMs, longestStallMs,
                anonAfter - anonBefore);
    if (!keeping.isEmpty())
        std::printf(" kept_writes=%d", keeper ? keeper->writesHanded() : 0);
    if (resume) {
        keeper->keepNow();
        OrvinProgram second;
        second.Form1.show();
        second.Form1.MediaPlayer1->prepareEngine();
        settleFor(1500);
        const double restoreStart = BenchClock::wallMs();
        second.Form1.RestoreListClick();
        std::printf(" resume_ms=%.1f resumed_rows=%d", BenchClock::wallMs() - restoreStart,
                    second.Form1.StringGrid1->rowCount() - 1);
    }
    std::printf("\n");
    return 0;
}
