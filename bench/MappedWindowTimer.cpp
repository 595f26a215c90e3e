// Starts a program and prints, in milliseconds, the time from its start to the
// X server's map event of its first top-level window (no polling: the map
// notification of the root window's children is awaited). The program is then
// ended. Usage: orvin-bench-mapped PROGRAM [ARGS...]

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
struct ConnectionCloser {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// Ends the child when it goes out of scope, whatever happened.
struct Child {
    pid_t pid = -1;
    ~Child()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
};
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    std::unique_ptr<xcb_connection_t, ConnectionCloser> connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get())) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked, so that the selection is in force before the program starts.
    std::unique_ptr<xcb_generic_error_t, FreeDeleter> error(
        xcb_request_check(connection.get(),
                          xcb_change_window_attributes_checked(connection.get(), root, XCB_CW_EVENT_MASK, &mask)));
    if (error) {
        std::fprintf(stderr, "cannot watch the root window\n");
        return 1;
    }

    Child child;
    const auto start = std::chrono::steady_clock::now();
    if (posix_spawn(&child.pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[1]);
        return 1;
    }
    while (true) {
        std::unique_ptr<xcb_generic_event_t, FreeDeleter> event(xcb_wait_for_event(connection.get()));
        if (!event) {
            std::fprintf(stderr, "X connection lost\n");
            return 1;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto mapped = std::chrono::steady_clock::now();
            std::printf("%.2f\n", std::chrono::duration<double, std::milli>(mapped - start).count());
            return 0;
        }
    }
}
