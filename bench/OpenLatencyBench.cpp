// Open latency: the media device's Open per format (the load step of the
// program's track loading, with the video window's panel as its display)
// against a bare libmpv handle loading the same file (null outputs, paused),
// in turns. Both are timed until the file's length is known.
// Before that, the first Open of the run, as a user makes it: the Open
// button's dialog held open for a second, then a file chosen; timed from the
// choice to the end of the loading, against a later load of the same file
// through the dialog.
// Prints "first-open FIRST LATER-MEDIAN LATER-MIN LATER-MAX", then one line
// per file: suffix, device median/min/max, bare median/min/max. With --first
// it stops after the first line: a first Open happens once per process, so
// its figure is taken over several runs of the program.
//
// Usage: orvin-bench-open [--first] RUNS FILE...

#include "forms/OrvinProgram.h"
#include "media/OneHeap.h"
#include "toolkit/GuardedApplication.h"

#include "BenchClock.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mpv/client.h>

namespace {

struct HandleDestroyer {
    void operator()(mpv_handle* h) const { mpv_terminate_destroy(h); }
};
using Handle = std::unique_ptr<mpv_handle, HandleDestroyer>;

Handle bareEngine()
{
    Handle h(mpv_create());
    for (const auto& [name, value] : {std::pair{"config", "no"}, {"terminal", "no"}, {"idle", "yes"},
                                      {"pause", "yes"}, {"keep-open", "always"}, {"vo", "null"}, {"ao", "null"},
                                      {"audio-display", "no"}})
        mpv_set_option_string(h.get(), name, value);
    mpv_initialize(h.get());
    return h;
}

// Loads path and waits for the engine to report it loaded (or failed), then
// reads its length. The events before this load's start belong to the
// previous file.
bool bareLoad(mpv_handle* h, const QByteArray& path)
{
    const char* command[] = {"loadfile", path.constData(), nullptr};
    mpv_command(h, command);
    bool started = false;
    while (true) {
        const mpv_event* event = mpv_wait_event(h, 10);
        if (event->event_id == MPV_EVENT_NONE)
            return false;
        if (event->event_id == MPV_EVENT_START_FILE)
            started = true;
        else if (started && event->event_id == MPV_EVENT_FILE_LOADED) {
            double seconds = 0;
            return mpv_get_property(h, "duration", MPV_FORMAT_DOUBLE, &seconds) >= 0;
        }
        else if (started && event->event_id == MPV_EVENT_END_FILE)
            return false;
    }
}

void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The Open button's whole loading, the dialog held open for holdMs before
// file is chosen in it; the milliseconds from the choice to the end.
double loadThroughDialog(TForm1& form, const QString& file, int holdMs)
{
    double chosen = 0;
    QTimer::singleShot(holdMs, &form, [&] {
        QFileDialog* dialog = form.OpenDialog1;
        auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!nameEdit || !dialog->isVisible()) {
            std::fprintf(stderr, "the Open dialog is not there\n");
            std::exit(1);
        }
        nameEdit->setText(file);
        chosen = BenchClock::wallMs();
        QMetaObject::invokeMethod(dialog, "accept");
    });
    form.LoadTrack();
    return BenchClock::wallMs() - chosen;
}

} // namespace

int main(int argc, char** argv)
{
    useOneHeapForAllThreads(); // as the program does
    GuardedApplication application(argc, argv);
    prepareApplication();
    QStringList args = application.arguments();
    const bool firstOnly = args.size() > 1 && args[1] == QLatin1String("--first");
    if (firstOnly)
        args.removeAt(1);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: orvin-bench-open [--first] RUNS FILE...\n");
        return 2;
    }
    const int runs = args[1].toInt();
    OrvinProgram program;
    program.Form1.show();
    runEventsFor(300);

    // The first load of the run starts the engine while the dialog shows.
    const QString firstFile = QFileInfo(args[2]).absoluteFilePath();
    const double firstOpen = loadThroughDialog(program.Form1, firstFile, 1000);
    std::vector<double> later;
    for (int run = 0; run < runs; ++run) {
        runEventsFor(50);
        later.push_back(loadThroughDialog(program.Form1, firstFile, 200));
    }
    const auto l = BenchClock::summarise(later);
    std::printf("first-open %.2f %.2f %.2f %.2f\n", firstOpen, l.median, l.min, l.max);
    if (firstOnly)
        return 0;

    Handle bare = bareEngine();
    for (const QString& file : args.mid(2)) {
        std::vector<double> device, reference;
        for (int run = 0; run < runs; ++run) {
            program.Form1.MediaPlayer1->FileName = file;
            double start = BenchClock::wallMs();
            program.Form1.MediaPlayer1->Open();
            program.Form1.MediaPlayer1->TrackLength();
            device.push_back(BenchClock::wallMs() - start);

            start = BenchClock::wallMs();
            if (!bareLoad(bare.get(), QFile::encodeName(file)))
                std::fprintf(stderr, "bare engine could not load %s\n", qPrintable(file));
            reference.push_back(BenchClock::wallMs() - start);
        }
        const auto d = BenchClock::summarise(device);
        const auto r = BenchClock::summarise(reference);
        std::printf("%s %.2f %.2f %.2f %.2f %.2f %.2f\n", qPrintable(QFileInfo(file).suffix()), d.median, d.min,
                    d.max, r.median, r.min, r.max);
    }
    return 0;
}
