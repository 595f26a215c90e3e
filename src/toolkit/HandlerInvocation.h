#pragma once

#include <functional>

// Runs one event handler. An exception that escapes it is shown in the
// default error box (see DefaultErrorBox.h) and the program goes on.
// Returns false when the handler ended with an error, so that the caller can
// skip the rest of the event it is delivering (as the rest of a handler is
// skipped after an error).
bool invokeHandler(const std::function<void()>& handler);
