/*
 * Hooks a window's show event and, at each one, merges two skip atoms into the window's
 * _NET_WM_STATE property over Qt's own X connection. The property is read, completed and written
 * back as a whole, so the order of these steps keeps the states already there. On a platform other
 * than xcb no filter is installed and none of this runs.
 */
#include "toolkit/TaskbarEntry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// xcb replies are malloc'ed and belong to the caller, hence free() rather than delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    // The 0 lets the server create an unknown name, so NONE means that the request failed. Each
    // call waits for a round trip.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Adds the two skip states to the window's _NET_WM_STATE, keeping what it
// holds (Qt merges its own states into the property when it maps the window).
void addSkipStates(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skips[] = {internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE || skips[0] == XCB_ATOM_NONE || skips[1] == XCB_ATOM_NONE)
        return;
    std::vector<xcb_atom_t> atoms;
    // Reads without deleting, from the start, at most 1024 units of 32 bits: 1024 atoms.
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 1024);
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(connection, cookie, nullptr));
    // A window without the property answers with another type; the list then starts empty.
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        // The length is in bytes: 8 bytes are 2 atoms.
        atoms.assign(held, held + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t));
    }
    // Atoms already held are skipped, so repeated shows do not make the list grow.
    for (const xcb_atom_t skip : skips)
        if (std::find(atoms.begin(), atoms.end(), skip) == atoms.end())
            atoms.push_back(skip);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                        atoms.data());
    xcb_flush(connection);
}

// Qt sends the show event before it maps the window.
class SkipStatesBeforeMap : public QObject {
public:
    // The window is the filter's parent and so deletes it.
    explicit SkipStatesBeforeMap(QWidget* window) : QObject(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            // winId() creates the native window if there is none yet.
            if (x11 && x11->connection())
                addSkipStates(x11->connection(), xcb_window_t(static_cast<QWidget*>(watched)->winId()));
        }
        // The event is only observed; the window still handles it.
        return false;
    }
};

} // namespace

void keepOffTheTaskbar(QWidget* window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    window->installEventFilter(new SkipStatesBeforeMap(window));
}
