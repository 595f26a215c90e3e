// libmpv, loaded when the first media file is opened rather than when the
// program starts: the engine and the codec libraries it pulls in (some two
// hundred shared libraries) would otherwise cost the start-up several hundred
// milliseconds and tens of megabytes of mapped pages before anything is played.
//
// The program is not linked against libmpv. Instead this file defines libmpv's
// client and render functions itself; each forwards to the real function,
// resolved from the library on the first call. Where the library cannot be
// loaded, mpv_create() returns null (the media device reports that it cannot
// open files) and the other functions answer "uninitialised".

#include <mpv/client.h>
#include <mpv/render.h>

#include <QtGlobal>
#include <dlfcn.h>
#include <string>
#include <type_traits>

// Every function of the client and render API: return type, name, parameters, arguments.
#define ORVIN_MPV_FUNCTIONS(X) \
    X(unsigned long, mpv_client_api_version, (), ()) \
    X(const char*, mpv_error_string, (int error), (error)) \
    X(void, mpv_free, (void* data), (data)) \
    X(const char*, mpv_client_name, (mpv_handle* ctx), (ctx)) \
    X(int64_t, mpv_client_id, (mpv_handle* ctx), (ctx)) \
    X(mpv_handle*, mpv_create, (), ()) \
    X(int, mpv_initialize, (mpv_handle* ctx), (ctx)) \
    X(void, mpv_destroy, (mpv_handle* ctx), (ctx)) \
    X(void, mpv_terminate_destroy, (mpv_handle* ctx), (ctx)) \
    X(mpv_handle*, mpv_create_client, (mpv_handle* ctx, const char* name), (ctx, name)) \
    X(mpv_handle*, mpv_create_weak_client, (mpv_handle* ctx, const char* name), (ctx, name)) \
    X(int, mpv_load_config_file, (mpv_handle* ctx, const char* filename), (ctx, filename)) \
    X(int64_t, mpv_get_time_us, (mpv_handle* ctx), (ctx)) \
    X(void, mpv_free_node_contents, (mpv_node* node), (node)) \
    X(int, mpv_set_option, (mpv_handle* ctx, const char* name, mpv_format format, void* data), (ctx, name, format, data)) \
    X(int, mpv_set_option_string, (mpv_handle* ctx, const char* name, const char* data), (ctx, name, data)) \
    X(int, mpv_command, (mpv_handle* ctx, const char**args), (ctx, args)) \
    X(int, mpv_command_node, (mpv_handle* ctx, mpv_node* args, mpv_node* result), (ctx, args, result)) \
    X(int, mpv_command_ret, (mpv_handle* ctx, const char**args, mpv_node* result), (ctx, args, result)) \
    X(int, mpv_command_string, (mpv_handle* ctx, const char* args), (ctx, args)) \
    X(int, mpv_command_async, (mpv_handle* ctx, uint64_t reply_userdata, const char**args), (ctx, reply_userdata, args)) \
    X(int, mpv_command_node_async, (mpv_handle* ctx, uint64_t reply_userdata, mpv_node* args), (ctx, reply_userdata, args)) \
    X(void, mpv_abort_async_command, (mpv_handle* ctx, uint64_t reply_userdata), (ctx, reply_userdata)) \
    X(int, mpv_set_property, (mpv_handle* ctx, const char* name, mpv_format format, void* data), (ctx, name, format, data)) \
    X(int, mpv_set_property_string, (mpv_handle* ctx, const char* name, const char* data), (ctx, name, data)) \
    X(int, mpv_set_property_async, (mpv_handle* ctx, uint64_t reply_userdata, const char* name, mpv_format format, void* data), (ctx, reply_userdata, name, format, data)) \
    X(int, mpv_get_property, (mpv_handle* ctx, const char* name, mpv_format format, void* data), (ctx, name, format, data)) \
    X(char*, mpv_get_property_string, (mpv_handle* ctx, const char* name), (ctx, name)) \
    X(char*, mpv_get_property_osd_string, (mpv_handle* ctx, const char* name), (ctx, name)) \
    X(int, mpv_get_property_async, (mpv_handle* ctx, uint64_t reply_userdata, const char* name, mpv_format format), (ctx, reply_userdata, name, format)) \
    X(int, mpv_observe_property, (mpv_handle* mpv, uint64_t reply_userdata, const char* name, mpv_format format), (mpv, reply_userdata, name, format)) \
    X(int, mpv_unobserve_property, (mpv_handle* mpv, uint64_t registered_reply_userdata), (mpv, registered_reply_userdata)) \
    X(const char*, mpv_event_name, (mpv_event_id event), (event)) \
    X(int, mpv_event_to_node, (mpv_node* dst, mpv_event* src), (dst, src)) \
    X(int, mpv_request_event, (mpv_handle* ctx, mpv_event_id event, int enable), (ctx, event, enable)) \
    X(int, mpv_request_log_messages, (mpv_handle* ctx, const char* min_level), (ctx, min_level)) \
    X(mpv_event*, mpv_wait_event, (mpv_handle* ctx, double timeout), (ctx, timeout)) \
    X(void, mpv_wakeup, (mpv_handle* ctx), (ctx)) \
    X(void, mpv_set_wakeup_callback, (mpv_handle* ctx, void (*cb)(void* d), void* d), (ctx, cb, d)) \
    X(void, mpv_wait_async_requests, (mpv_handle* ctx), (ctx)) \
    X(int, mpv_hook_add, (mpv_handle* ctx, uint64_t reply_userdata, const char* name, int priority), (ctx, reply_userdata, name, priority)) \
    X(int, mpv_hook_continue, (mpv_handle* ctx, uint64_t id), (ctx, id)) \
    X(int, mpv_get_wakeup_pipe, (mpv_handle* ctx), (ctx)) \
    X(int, mpv_render_context_create, (mpv_render_context**res, mpv_handle* mpv, mpv_render_param* params), (res, mpv, params)) \
    X(int, mpv_render_context_set_parameter, (mpv_render_context* ctx, mpv_render_param param), (ctx, param)) \
    X(int, mpv_render_context_get_info, (mpv_render_context* ctx, mpv_render_param param), (ctx, param)) \
    X(void, mpv_render_context_set_update_callback, (mpv_render_context* ctx, mpv_render_update_fn callback, void* callback_ctx), (ctx, callback, callback_ctx)) \
    X(uint64_t, mpv_render_context_update, (mpv_render_context* ctx), (ctx)) \
    X(int, mpv_render_context_render, (mpv_render_context* ctx, mpv_render_param* params), (ctx, params)) \
    X(void, mpv_render_context_report_swap, (mpv_render_context* ctx), (ctx)) \
    X(void, mpv_render_context_free, (mpv_render_context* ctx), (ctx))

namespace {

// libmpv.so.N, N being the client API's major version.
const std::string& librarySoname()
{
    static const std::string soname = "libmpv.so." + std::to_string(MPV_CLIENT_API_VERSION >> 16);
    return soname;
}

// The library's functions: all of them resolved, or none (library missing).
struct MpvFunctions {
#define ORVIN_MPV_POINTER(ret, name, params, args) decltype(&::name) name = nullptr;
    ORVIN_MPV_FUNCTIONS(ORVIN_MPV_POINTER)
#undef ORVIN_MPV_POINTER
};

MpvFunctions loadLibrary()
{
    // The library stays loaded until the program ends: its threads and the
    // engines created from it may outlive any owner here.
    void* library = dlopen(librarySoname().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        qWarning("media engine not available: %s", dlerror());
        return {};
    }
    MpvFunctions resolved;
    bool complete = true;
#define ORVIN_MPV_RESOLVE(ret, name, params, args) \
    resolved.name = reinterpret_cast<decltype(resolved.name)>(dlsym(library, #name)); \
    complete = complete && resolved.name;
    ORVIN_MPV_FUNCTIONS(ORVIN_MPV_RESOLVE)
#undef ORVIN_MPV_RESOLVE
    if (!complete) {
        qWarning("media engine %s lacks functions of its client API", librarySoname().c_str());
        return {};
    }
    return resolved;
}

const MpvFunctions& library()
{
    static const MpvFunctions functions = loadLibrary(); // thread-safe, once
    return functions;
}

// What a function answers while the library is missing.
template <typename Result>
Result unavailable()
{
    if constexpr (std::is_same_v<Result, int>)
        return MPV_ERROR_UNINITIALIZED;
    else if constexpr (!std::is_void_v<Result>)
        return Result{};
}

} // namespace

#define ORVIN_MPV_FORWARD(ret, name, params, args) \
    ret name params \
    { \
        if (const auto function = library().name) \
            return function args; \
        return unavailable<ret>(); \
    }
ORVIN_MPV_FUNCTIONS(ORVIN_MPV_FORWARD)
#undef ORVIN_MPV_FORWARD
