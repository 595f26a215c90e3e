/*
 * Formats a time by whole-number division, which drops the started second: 3725000 ms gives 3725
 * s, 62 min and 1 h, so the tail is 62 - 60 and 3725 - 3720, and the text "1:02:05".
 */
#include "core/ClockText.h"

namespace {
QString twoDigits(std::int64_t value)
{
    QString text = QString::number(value);
    return text.size() == 1 ? QLatin1Char('0') + text : text;
}
} // namespace

QString FormatClock(std::int64_t milliseconds)
{
    const std::int64_t seconds = milliseconds / 1000;
    const std::int64_t minutes = seconds / 60;
    const std::int64_t hours = minutes / 60;
    const QString tail = twoDigits(minutes - 60 * hours) + QLatin1Char(':') + twoDigits(seconds - 60 * minutes);
    return hours != 0 ? QString::number(hours) + QLatin1Char(':') + tail : tail;
}
