#include "media/MpvEngine.h"

#include "media/MediaDeviceError.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <QMetaObject>
#include <chrono>
#include <thread>

namespace {

// Quiet, self-contained engine: nothing from the user's mpv set-up, no
// on-screen controller or key bindings, no terminal output, a null audio
// output where there is no sound card, no cover art shown as video, no
// side files, video only through our render context.
//
// Local files only: Open hands over an absolute path (never a URL), and the
// options below keep a file's content from leading anywhere else: only the
// FFmpeg demuxer is used (mpv's own playlist, cue, EDL, archive and Matroska
// reference demuxers never see the file), FFmpeg may not open any further
// resource from inside a file (its whitelist names no protocol, which shuts
// out HLS, concat lists, SDP and the like), and playlists or references are
// refused in case one ever gets through.
constexpr const char* const engineOptions[][2] = {
    {"config", "no"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"osc", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"terminal", "no"},
    {"idle", "yes"},
    // A file is held at its end (paused, the end flag raised) when no entry
    // follows it; the cue of the coming file is such an entry, played on into
    // without a gap: the sound output stays open across files of one format.
    {"keep-open", "yes"},
    {"gapless-audio", "weak"},
    {"prefetch-playlist", "yes"},
    {"pause", "yes"},
    // The desktop's sound servers and ALSA, then nothing (the null output).
    // Left to itself the engine would try SDL's output as well, which only
    // wraps the same servers: on a machine without sound, SDL's search for
    // a driver took 110 ms each time the output was set up for a new format.
    // PulseAudio first, also where PipeWire serves it: the mixers there label
    // a stream by its client's name, which a PulseAudio client sets (see
    // SoundStreamIdentity) but the engine's PipeWire output leaves to the
    // executable's file name.
    {"ao", "pulse,pipewire,alsa,jack"},
    // Sound in large, rare steps: the sound server holds half a second (its
    // client and the engine's output thread wake about 10 times a second
    // rather than 90), and the engine's own buffer no more than that. Pause,
    // Stop and a seek still fall silent at once: the server drops what it
    // holds (cork, flush). The engine goes on into the cued entry while that
    // half second plays; the cue's rules keep a late change from cutting it
    // (MediaDeviceModel.h).
    {"pulse-buffer", "500"},
    {"audio-buffer", "0.5"},
    // A local file is read on the engine's core thread when the decoder asks:
    // a demuxer thread of its own woke for every packet (38 a second for an
    // mp3) to read ahead what the disk gives at once anyway.
    {"demuxer-thread", "no"},
    {"audio-fallback-to-null", "yes"},
    {"audio-display", "no"},
    {"sub-auto", "no"},
    {"audio-file-auto", "no"},
    {"cover-art-auto", "no"},
    {"vo", "libmpv"},
    {"hwdec", "no"},
    // The video panel is 200 x 177: scaling that on one thread costs less
    // than waking helper threads for it at every frame.
    {"zimg-threads", "1"},
    {"video-timing-offset", "0"},
    // Open waits for a video's first picture, drawn by the program's own
    // thread. Without this the engine waits for that picture too, and any
    // call made before the program's next turn of its event loop may wait
    // with it; it also decodes one frame ahead less before the first.
    {"video-latency-hacks", "yes"},
    {"demuxer", "lavf"},
    {"demuxer-lavf-o", "protocol_whitelist=no_protocol_allowed"},
    {"load-unsafe-playlists", "no"},
    {"access-references", "no"},
    {"ordered-chapters", "no"},
    {"hr-seek", "yes"},
};

} // namespace

void MpvEngine::CoreDeleter::operator()(mpv_handle* h) const
{
    mpv_terminate_destroy(h);
}

void MpvEngine::RendererDeleter::operator()(mpv_render_context* r) const
{
    mpv_render_context_free(r);
}

MpvEngine::MpvEngine(QObject* receiver, std::function<void()> onEvents, std::function<void()> onFrame)
    : receiver(receiver), onEvents(std::move(onEvents)), onFrame(std::move(onFrame)),
      core(mpv_create())
{
    // (mpv_create refuses to work unless LC_NUMERIC is "C"; the program sets it.)
    if (!core)
        throw EMCIDeviceError(QString::fromLatin1(EMCIDeviceError::UnknownErrorCode));
    for (const auto& [name, value] : engineOptions) {
        // An option unknown to this libmpv build is not fatal; the rest still apply.
        mpv_set_option_string(core.get(), name, value);
    }
    if (mpv_initialize(core.get()) < 0)
        throw EMCIDeviceError(QString::fromLatin1(EMCIDeviceError::UnknownErrorCode));

    // The render context must exist before the first loadfile, or the
    // engine would open a video window of its own.
    char softwareApi[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, softwareApi},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context* context = nullptr;
    if (mpv_render_context_create(&context, core.get(), params) < 0)
        throw EMCIDeviceError(QString::fromLatin1(EMCIDeviceError::UnknownErrorCode));
    renderer.reset(context);

    mpv_set_wakeup_callback(core.get(), &MpvEngine::wakeup, this);
    // This fires once right away on this thread; the queued post handles that.
    mpv_render_context_set_update_callback(renderer.get(), &MpvEngine::frameReady, this);
}

MpvEngine::~MpvEngine()
{
    stopCallbacks();
}

void MpvEngine::stopCallbacks()
{
    // Both setters take the lock under which mpv runs the callback, so once
    // they return no callback runs or will run.
    if (renderer)
        mpv_render_context_set_update_callback(renderer.get(), nullptr, nullptr);
    if (core)
        mpv_set_wakeup_callback(core.get(), nullptr, nullptr);
}

void MpvEngine::wakeup(void* self)
{
    auto* engine = static_cast<MpvEngine*>(self);
    engine->eventsPending = true;
    engine->announceNews();
    if (engine->eventsPosted->exchange(true))
        return; // a call is on its way already: it reads every event queued by then
    QMetaObject::invokeMethod(
        engine->receiver,
        [posted = engine->eventsPosted, onEvents = engine->onEvents] {
            posted->store(false);
            onEvents();
        },
        Qt::QueuedConnection);
}

void MpvEngine::frameReady(void* self)
{
    auto* engine = static_cast<MpvEngine*>(self);
    engine->announceNews();
    QMetaObject::invokeMethod(engine->receiver, engine->onFrame, Qt::QueuedConnection);
}

void MpvEngine::announceNews()
{
    {
        const std::lock_guard lock(newsLock);
        news = true;
    }
    newsArrived.notify_one();
}

void MpvEngine::waitForNews(int timeoutMs)
{
    std::unique_lock lock(newsLock);
    newsArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return news; });
    news = false;
}

void MpvEngine::retire(std::unique_ptr<MpvEngine> engine)
{
    if (!engine)
        return;
    engine->stopCallbacks();
    const char* stop[] = {"stop", nullptr};
    mpv_command_async(engine->handle(), 0, stop);
    // Freeing the render context and terminating the core both wait for the
    // core thread; a core blocked in a read would hold up whoever does it.
    std::thread([doomed = std::move(engine)]() mutable { doomed.reset(); }).detach();
}
