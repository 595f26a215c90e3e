#pragma once

#include <QObject>
#include <functional>
#include <memory>

struct mpv_handle;
struct mpv_render_context;

// One libmpv core with its software render context, set up quiet and safe:
// no configuration, no scripts, no URLs, no playlists, paused and idle.
// The wakeup and frame callbacks only post a queued call to `receiver`
// (its thread runs every mpv_* call); they never call into mpv themselves.
// Destruction frees the render context before the core.
class MpvEngine {
public:
    MpvEngine(QObject* receiver, std::function<void()> onEvents, std::function<void()> onFrame);
    ~MpvEngine();
    MpvEngine(const MpvEngine&) = delete;
    MpvEngine& operator=(const MpvEngine&) = delete;

    mpv_handle* handle() const { return core.get(); }
    mpv_render_context* renderContext() const { return renderer.get(); }

    // Lets go of an engine that may be stuck inside a read (a file that never
    // answers): its callbacks stop at once, and a detached thread destroys it
    // whenever the core comes back, so neither the caller nor program exit
    // waits for it.
    static void retire(std::unique_ptr<MpvEngine> engine);

private:
    static void wakeup(void* self);
    static void frameReady(void* self);
    void stopCallbacks();

    struct CoreDeleter {
        void operator()(mpv_handle* h) const;
    };
    struct RendererDeleter {
        void operator()(mpv_render_context* r) const;
    };

    QObject* receiver;
    std::function<void()> onEvents;
    std::function<void()> onFrame;
    // Declared before the renderer so that the renderer is freed first.
    std::unique_ptr<mpv_handle, CoreDeleter> core;
    std::unique_ptr<mpv_render_context, RendererDeleter> renderer;
};
