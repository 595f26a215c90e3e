#pragma once

#include <functional>
#include <utility>

// A part of a window that is built the first time it is used rather than
// with the window: for parts that are costly to build and that start-up does
// not need (the file dialog). Reads like a pointer to the part. The factory
// gives the part a Qt parent, which owns it.
template <typename Part>
class OnFirstUse {
public:
    void setFactory(std::function<Part*()> build) { factory = std::move(build); }

    Part* get()
    {
        if (!part)
            part = factory();
        return part;
    }
    Part* operator->() { return get(); }
    operator Part*() { return get(); }

private:
    std::function<Part*()> factory;
    Part* part = nullptr;
};
