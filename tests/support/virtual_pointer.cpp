// virtual-pointer WIDTH HEIGHT
//
// A pointer device for a wlroots compositor without input devices (sway
// headless): without one its seat offers clients no pointer at all. Made
// through the compositor's virtual-pointer protocol (wlr-virtual-pointer-
// unstable-v1), it moves and clicks as a mouse does, through the
// compositor's own pointer handling (focus, interactive moves). Reads lines
// from standard input and answers "ok" once the compositor has them:
//   move X Y       pointer to X, Y of the WIDTH x HEIGHT layout
//   press N        button N down (1 left, 2 middle, 3 right)
//   release N      button N up
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// The protocol's interfaces, as its XML describes them (requests only; the
// protocol has no events). Only the requests used here need their types.
const wl_interface* noTypes[8] = {};
extern const wl_interface pointerInterface;
const wl_interface* createTypes[] = {&wl_seat_interface, &pointerInterface};

const wl_message pointerRequests[] = {
    {"motion", "uff", noTypes},
    {"motion_absolute", "uuuuu", noTypes},
    {"button", "uuu", noTypes},
    {"axis", "uuf", noTypes},
    {"frame", "", noTypes},
    {"axis_source", "u", noTypes},
    {"axis_stop", "uu", noTypes},
    {"axis_discrete", "uufi", noTypes},
    {"destroy", "", noTypes},
};
const wl_interface pointerInterface = {"zwlr_virtual_pointer_v1", 1, 9, pointerRequests, 0, nullptr};

const wl_message managerRequests[] = {
    {"create_virtual_pointer", "?on", createTypes},
    {"destroy", "", noTypes},
};
const wl_interface managerInterface = {"zwlr_virtual_pointer_manager_v1", 1, 2, managerRequests, 0, nullptr};

enum PointerRequest : uint32_t { MotionAbsolute = 1, Button = 2, Frame = 4, Destroy = 8 };

struct Globals {
    wl_proxy* manager = nullptr;
};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    if (std::strcmp(interface, managerInterface.name) == 0)
        static_cast<Globals*>(data)->manager
            = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &managerInterface, 1));
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener = {global, globalRemove};

uint32_t nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: virtual-pointer WIDTH HEIGHT\n");
        return 2;
    }
    const uint32_t width = std::stoul(argv[1]);
    const uint32_t height = std::stoul(argv[2]);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "virtual-pointer: no Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.manager) {
        std::fprintf(stderr, "virtual-pointer: the compositor offers no virtual pointers\n");
        return 1;
    }
    auto* pointer = wl_proxy_marshal_constructor(globals.manager, 0, &pointerInterface, nullptr, nullptr);
    wl_display_roundtrip(display);
    std::cout << "ok" << std::endl;

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "move") {
            uint32_t x = 0, y = 0;
            words >> x >> y;
            wl_proxy_marshal(pointer, MotionAbsolute, nowMs(), x, y, width, height);
        } else if (command == "press" || command == "release") {
            int number = 1;
            words >> number;
            // BTN_LEFT, BTN_MIDDLE, BTN_RIGHT of linux/input-event-codes.h
            const uint32_t code = number == 3 ? 0x111 : number == 2 ? 0x112 : 0x110;
            wl_proxy_marshal(pointer, Button, nowMs(), code, command == "press" ? 1u : 0u);
        } else {
            std::cout << "unknown" << std::endl;
            continue;
        }
        wl_proxy_marshal(pointer, Frame);
        if (wl_display_roundtrip(display) < 0)
            return 1;
        std::cout << "ok" << std::endl;
    }
    wl_proxy_marshal(pointer, Destroy);
    wl_proxy_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
