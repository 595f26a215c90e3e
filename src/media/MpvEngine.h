#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

struct mpv_handle;
struct mpv_render_context;

// One libmpv core with its software render context, set up quiet and safe:
// no configuration, no scripts, no URLs, no playlists, paused and idle.
// The wakeup and frame callbacks only post a queued call to `receiver`
// (its thread runs every mpv_* call) and wake a thread blocked in
// waitForNews(); they never call into mpv themselves.
// Destruction frees the render context before the core.
class MpvEngine {
public:
    MpvEngine(QObject* receiver, std::function<void()> onEvents, std::function<void()> onFrame);
    ~MpvEngine();
    MpvEngine(const MpvEngine&) = delete;
    MpvEngine& operator=(const MpvEngine&) = delete;

    mpv_handle* handle() const { return core.get(); }
    mpv_render_context* renderContext() const { return renderer.get(); }

    // Whether events may be waiting since the last call (the wakeup callback
    // came): an empty look into the engine's queue costs the calling thread a
    // wake-up of its own, so the device looks only when there is news.
    bool takeEventsPending() { return eventsPending.exchange(false); }

    // Blocks until the engine has news (an event or a new frame) since the
    // last call, or until timeoutMs has passed. For waits that cannot return
    // to the event loop: the receiver's queued calls are not run meanwhile.
    void waitForNews(int timeoutMs);

    // Lets go of an engine that may be stuck inside a read (a file that never
    // answers): its callbacks stop at once, and a detached thread destroys it
    // whenever the core comes back, so neither the caller nor program exit
    // waits for it.
    static void retire(std::unique_ptr<MpvEngine> engine);

private:
    static void wakeup(void* self);
    static void frameReady(void* self);
    void stopCallbacks();
    void announceNews();

    struct CoreDeleter {
        void operator()(mpv_handle* h) const;
    };
    struct RendererDeleter {
        void operator()(mpv_render_context* r) const;
    };

    QObject* receiver;
    std::function<void()> onEvents;
    std::function<void()> onFrame;
    // Set by the wakeup callback; taken before the queue is read, so that an
    // event queued meanwhile sets it again.
    std::atomic<bool> eventsPending{true};
    // One queued call at a time: a burst of events wakes the receiver once.
    std::shared_ptr<std::atomic<bool>> eventsPosted = std::make_shared<std::atomic<bool>>(false);
    std::mutex newsLock;
    std::condition_variable newsArrived;
    bool news = false;
    // Declared before the renderer so that the renderer is freed first.
    std::unique_ptr<mpv_handle, CoreDeleter> core;
    std::unique_ptr<mpv_render_context, RendererDeleter> renderer;
};
