// Open latency per format: the media device's Open (the load step of the
// program's track loading, with the video window's panel as its display)
// against a bare libmpv handle loading the same file (null outputs, paused).
// Prints one line per file: name, device median/min/max, bare median/min/max.
//
// Usage: orvin-bench-open RUNS FILE...

#include "forms/OrvinProgram.h"
#include "toolkit/GuardedApplication.h"

#include "BenchClock.h"

#include <QFileInfo>
#include <cstdio>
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

// Loads path and waits for the engine to report it loaded (or failed). The
// events before this load's start belong to the previous file.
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
        else if (started && event->event_id == MPV_EVENT_FILE_LOADED)
            return true;
        else if (started && event->event_id == MPV_EVENT_END_FILE)
            return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    GuardedApplication application(argc, argv);
    prepareApplication();
    const QStringList args = application.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: orvin-bench-open RUNS FILE...\n");
        return 2;
    }
    const int runs = args[1].toInt();
    OrvinProgram program;
    program.Form1.show();
    // The first Open also loads the engine's library and starts the engine:
    // reported apart, then every format is timed with the engine running.
    program.Form1.MediaPlayer1->FileName = args[2];
    double start = BenchClock::wallMs();
    program.Form1.MediaPlayer1->Open();
    const double firstOpen = BenchClock::wallMs() - start;
    start = BenchClock::wallMs();
    Handle bare = bareEngine();
    const double bareStart = BenchClock::wallMs() - start;
    std::printf("first-open %.2f %.2f %.2f %.2f %.2f %.2f\n", firstOpen, firstOpen, firstOpen, bareStart, bareStart,
                bareStart);

    for (const QString& file : args.mid(2)) {
        std::vector<double> device, reference;
        for (int run = 0; run < runs; ++run) {
            program.Form1.MediaPlayer1->FileName = file;
            start = BenchClock::wallMs();
            program.Form1.MediaPlayer1->Open();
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
