#pragma once

#include <QString>
#include <cstdint>

// The text of a time in milliseconds: "mm:ss" below an hour, "h:mm:ss" from
// an hour on; whole seconds that have fully passed, never rounded.
QString FormatClock(std::int64_t milliseconds);
