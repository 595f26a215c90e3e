/*
 * Keeps its own connection to the PulseAudio server and calls `changed` when this process's
 * playback streams appear or change there, or when that connection comes up or is lost. The
 * constructor starts it; the callbacks then lead on from one another: a ready context subscribes,
 * the subscription's success asks for the streams already there, and later events keep `ours`
 * current. `ours` needs no lock, since the callbacks that use it run on the mainloop's thread.
 * `changed` runs there too, so it must not destroy the watch, which waits for that thread to end.
 */
#include "media/SoundServerWatch.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The few libpulse functions the watch calls, resolved from the library the
// engine's sound output has loaded already.
struct PulseFunctions {
    decltype(&pa_threaded_mainloop_new) mainloopNew;
    decltype(&pa_threaded_mainloop_free) mainloopFree;
    decltype(&pa_threaded_mainloop_start) mainloopStart;
    decltype(&pa_threaded_mainloop_stop) mainloopStop;
    decltype(&pa_threaded_mainloop_lock) mainloopLock;
    decltype(&pa_threaded_mainloop_unlock) mainloopUnlock;
    decltype(&pa_threaded_mainloop_get_api) mainloopApi;
    decltype(&pa_context_new) contextNew;
    decltype(&pa_context_unref) contextUnref;
    decltype(&pa_context_connect) contextConnect;
    decltype(&pa_context_disconnect) contextDisconnect;
    decltype(&pa_context_get_state) contextState;
    decltype(&pa_context_set_state_callback) onContextState;
    decltype(&pa_context_set_subscribe_callback) onSubscribed;
    decltype(&pa_context_subscribe) subscribe;
    decltype(&pa_context_get_sink_input_info) sinkInputInfo;
    decltype(&pa_context_get_sink_input_info_list) sinkInputInfoList;
    decltype(&pa_operation_unref) operationUnref;
    decltype(&pa_proplist_gets) proplistGets;
};

template <typename Function>
bool resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Loaded once per process (the library stays loaded, as the engine's does);
// null where there is no libpulse.
const PulseFunctions* pulseFunctions()
{
    // The outcome is kept for the process: after a failed load the null stays, and no later watch
    // tries again.
    static const std::unique_ptr<PulseFunctions> functions = []() -> std::unique_ptr<PulseFunctions> {
        void* library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        auto f = std::make_unique<PulseFunctions>();
        // The first missing name gives up the whole table, so a caller never meets a null pointer
        // in it.
        const bool all = resolve(library, "pa_threaded_mainloop_new", f->mainloopNew)
                         && resolve(library, "pa_threaded_mainloop_free", f->mainloopFree)
                         && resolve(library, "pa_threaded_mainloop_start", f->mainloopStart)
                         && resolve(library, "pa_threaded_mainloop_stop", f->mainloopStop)
                         && resolve(library, "pa_threaded_mainloop_lock", f->mainloopLock)
                         && resolve(library, "pa_threaded_mainloop_unlock", f->mainloopUnlock)
                         && resolve(library, "pa_threaded_mainloop_get_api", f->mainloopApi)
                         && resolve(library, "pa_context_new", f->contextNew)
                         && resolve(library, "pa_context_unref", f->contextUnref)
                         && resolve(library, "pa_context_connect", f->contextConnect)
                         && resolve(library, "pa_context_disconnect", f->contextDisconnect)
                         && resolve(library, "pa_context_get_state", f->contextState)
                         && resolve(library, "pa_context_set_state_callback", f->onContextState)
                         && resolve(library, "pa_context_set_subscribe_callback", f->onSubscribed)
                         && resolve(library, "pa_context_subscribe", f->subscribe)
                         && resolve(library, "pa_context_get_sink_input_info", f->sinkInputInfo)
                         && resolve(library, "pa_context_get_sink_input_info_list", f->sinkInputInfoList)
                         && resolve(library, "pa_operation_unref", f->operationUnref)
                         && resolve(library, "pa_proplist_gets", f->proplistGets);
        return all ? std::move(f) : nullptr;
    }();
    return functions.get();
}

} // namespace

// Everything here but making and ending it runs on the mainloop's thread,
// which holds its lock while it calls back.
struct SoundServerWatch::Pulse {
    const PulseFunctions& pa;
    const std::function<void()> changed;
    std::atomic<bool> connected{false};
    pa_threaded_mainloop* mainloop = nullptr;
    pa_context* context = nullptr;
    // The server's numbers of this process's playback streams.
    std::vector<std::uint32_t> ours;
    // Kept as text because the server's property is text: process 4321 is compared as "4321".
    const std::string ownProcess = std::to_string(::getpid());

    Pulse(const PulseFunctions& functions, std::function<void()> changed) : pa(functions), changed(std::move(changed)) {}
    Pulse(const Pulse&) = delete;
    Pulse& operator=(const Pulse&) = delete;

    // Whatever was set up is taken down: the connection under the loop's
    // lock (no callback runs meanwhile, and none after), then the loop.
    ~Pulse()
    {
        // A context is made only after its mainloop, so the loop is there to lock. The callbacks
        // go first, since disconnecting changes the context's state and would call contextState().
        if (context) {
            pa.mainloopLock(mainloop);
            pa.onContextState(context, nullptr, nullptr);
            pa.onSubscribed(context, nullptr, nullptr);
            pa.contextDisconnect(context);
            pa.contextUnref(context);
            pa.mainloopUnlock(mainloop);
        }
        // Stopping waits for the loop's thread, which needs the lock to finish, so the lock has to
        // be released by now.
        if (mainloop) {
            pa.mainloopStop(mainloop);
            pa.mainloopFree(mainloop);
        }
    }

    bool isOurs(std::uint32_t index) const { return std::find(ours.begin(), ours.end(), index) != ours.end(); }

    // Gives up only our hold on the request; it goes on, and its callback still comes. Null means
    // that no request was made.
    void done(pa_operation* operation) const
    {
        if (operation)
            pa.operationUnref(operation);
    }

    // A stream is ours when the process that made it is this one.
    static void streamInfo(pa_context*, const pa_sink_input_info* info, int eol, void* self)
    {
        auto* pulse = static_cast<Pulse*>(self);
        // A list ends with a call that carries no stream and a positive eol; a negative one
        // reports a failure, such as a stream already gone.
        if (eol != 0 || !info)
            return;
        const char* process = pulse->pa.proplistGets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
        // A stream made around the time of subscribing can be reported twice, by its event and by
        // the list; the last test keeps it single in `ours`.
        if (!process || pulse->ownProcess != process || pulse->isOurs(info->index))
            return;
        pulse->ours.push_back(info->index);
        pulse->changed();
    }

    static void streamEvent(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index, void* self)
    {
        auto* pulse = static_cast<Pulse*>(self);
        if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SINK_INPUT)
            return;
        switch (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) {
        case PA_SUBSCRIPTION_EVENT_NEW:
            // The event gives only the number, so the stream's owner is asked for; streamInfo()
            // adds it if it is ours.
            pulse->done(pulse->pa.sinkInputInfo(context, index, &Pulse::streamInfo, pulse));
            break;
        case PA_SUBSCRIPTION_EVENT_CHANGE:
            // A change that arrives before streamInfo() has added the stream is passed over; the
            // call made on adding it comes later.
            if (pulse->isOurs(index))
                pulse->changed();
            break;
        case PA_SUBSCRIPTION_EVENT_REMOVE:
            // With 7, 9, 12 and index 9, remove() moves 12 forward and erase() cuts the leftover
            // end, giving 7, 12.
            pulse->ours.erase(std::remove(pulse->ours.begin(), pulse->ours.end(), index), pulse->ours.end());
            break;
        default:
            break;
        }
    }

    // Subscribed: the streams made before are found as well.
    static void subscribed(pa_context* context, int success, void* self)
    {
        auto* pulse = static_cast<Pulse*>(self);
        if (!success)
            return;
        pulse->connected = true;
        // Listing only after subscribing leaves no gap: a later stream brings its own event.
        pulse->done(pulse->pa.sinkInputInfoList(context, &Pulse::streamInfo, pulse));
        pulse->changed();
    }

    static void contextState(pa_context* context, void* self)
    {
        auto* pulse = static_cast<Pulse*>(self);
        switch (pulse->pa.contextState(context)) {
        case PA_CONTEXT_READY:
            pulse->pa.onSubscribed(context, &Pulse::streamEvent, pulse);
            pulse->done(pulse->pa.subscribe(context, PA_SUBSCRIPTION_MASK_SINK_INPUT, &Pulse::subscribed, pulse));
            break;
        // A connection that never got as far as subscribing ends silently. No new attempt is made,
        // so the flag then stays false.
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            // The server went away: whoever listens reads for itself again.
            if (pulse->connected.exchange(false))
                pulse->changed();
            break;
        default:
            break;
        }
    }
};

// Returns before the server has answered; if a step fails, `pulse` stays empty.
SoundServerWatch::SoundServerWatch(std::function<void()> changed)
{
    const PulseFunctions* functions = pulseFunctions();
    if (!functions)
        return;
    auto watch = std::make_unique<Pulse>(*functions, std::move(changed));
    watch->mainloop = functions->mainloopNew();
    if (!watch->mainloop)
        return;
    watch->context = functions->contextNew(functions->mainloopApi(watch->mainloop), "orvin-player volume watch");
    if (!watch->context)
        return;
    // The callbacks get the object's bare address, which stays the same when `watch` is moved into
    // `pulse`.
    functions->onContextState(watch->context, &Pulse::contextState, watch.get());
    // The default server is used, and none is started if none runs. Connecting before the thread
    // starts needs no lock.
    if (functions->contextConnect(watch->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
        || functions->mainloopStart(watch->mainloop) < 0)
        return; // (taken down with `watch`)
    pulse = std::move(watch);
}

SoundServerWatch::~SoundServerWatch() = default;

// False without libpulse, until the subscription has succeeded, and again once the connection is
// lost.
bool SoundServerWatch::connected() const
{
    return pulse && pulse->connected.load();
}
