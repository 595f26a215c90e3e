#pragma once

#include "BenchClock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <thread>
#include <vector>

#ifdef ORVIN_BENCH_GLIB
#include <glib.h>
#endif

// Watches the GUI thread's event loop over a span, two ways:
//  - away: how long the thread stays away from waiting for events, from the
//    return of one wait (poll) to the start of the next. Qt's event
//    dispatcher on Linux is glib's main loop, so the wait is the main
//    context's poll function, wrapped here. A handler, a paint, an engine
//    call on the thread: all of it lies between two waits, and an input
//    event arriving meanwhile waits at most that long.
//  - late: how late a 1 ms precise timer fires; this also sees the thread
//    waiting for a core while others (the engine's decoders) hold both.
// Each is summed up as the median of each second's longest and the longest
// of the whole span, in ms.
class LoopStalls {
public:
    struct Figures {
        double medianMs = -1, maxMs = -1; // -1: nothing was seen
    };

    LoopStalls()
    {
        ticks_.setTimerType(Qt::PreciseTimer);
        ticks_.setInterval(1);
        QObject::connect(&ticks_, &QTimer::timeout, [this] {
            const double now = BenchClock::wallMs();
            late_.add(now, now - lastTick_ - 1);
            lastTick_ = now;
        });
    }
    ~LoopStalls() { stop(); }

    void start()
    {
        const double now = BenchClock::wallMs();
        away_ = Series(now);
        late_ = Series(now);
        lastTick_ = now;
        ticks_.start();
#ifdef ORVIN_BENCH_GLIB
        active_ = this;
        guiThread_ = std::this_thread::get_id();
        lastWake_ = -1;
        context_ = g_main_context_default();
        glibPoll_ = g_main_context_get_poll_func(context_);
        g_main_context_set_poll_func(context_, &timedPoll);
#endif
    }

    void stop()
    {
        ticks_.stop();
#ifdef ORVIN_BENCH_GLIB
        if (active_ == this) {
            g_main_context_set_poll_func(context_, glibPoll_);
            active_ = nullptr;
        }
#endif
    }

    Figures away() const { return away_.figures(); }
    Figures late() const { return late_.figures(); }

private:
    // Each second's longest, and the longest of all.
    class Series {
    public:
        explicit Series(double startMs = 0) : startMs_(startMs) {}
        void add(double nowMs, double ms)
        {
            const auto second = static_cast<size_t>(std::max(0.0, nowMs - startMs_) / 1000);
            if (perSecond_.size() <= second)
                perSecond_.resize(second + 1, -1);
            perSecond_[second] = std::max(perSecond_[second], std::max(ms, 0.0));
        }
        Figures figures() const
        {
            std::vector<double> seen;
            std::copy_if(perSecond_.begin(), perSecond_.end(), std::back_inserter(seen),
                         [](double ms) { return ms >= 0; });
            if (seen.empty())
                return {};
            const auto summary = BenchClock::summarise(seen);
            return {summary.median, summary.max};
        }

    private:
        double startMs_;
        std::vector<double> perSecond_;
    };

    QTimer ticks_;
    double lastTick_ = 0;
    Series away_, late_;

#ifdef ORVIN_BENCH_GLIB
    static gint timedPoll(GPollFD* fds, guint count, gint timeout)
    {
        LoopStalls* self = active_;
        const bool mine = self && std::this_thread::get_id() == guiThread_;
        if (mine && lastWake_ >= 0) {
            const double now = BenchClock::wallMs();
            self->away_.add(now, now - lastWake_);
        }
        const gint ready = glibPoll_(fds, count, timeout);
        if (mine)
            lastWake_ = BenchClock::wallMs();
        return ready;
    }

    static inline LoopStalls* active_ = nullptr;
    static inline std::thread::id guiThread_;
    static inline double lastWake_ = -1;
    static inline GMainContext* context_ = nullptr;
    static inline GPollFunc glibPoll_ = nullptr;
#endif
};
