#pragma once

#include <functional>

// Runs one event handler. An exception that escapes it is shown in the
// default error box (see DefaultErrorBox.h) and the program goes on.
void invokeHandler(const std::function<void()>& handler);
