#include "toolkit/ComponentTimer.h"

#include "toolkit/HandlerInvocation.h"

// Qt's default coarse timers are used: Qt runs intervals of 20 ms and less
// as precise timers anyway (so the 10 ms timers keep their pace), and the
// 500 and 1000 ms timers may be merged with others within 5 %.
ComponentTimer::ComponentTimer(int intervalMs, bool enabled, QObject* parent)
    : QObject(parent), intervalMs(intervalMs), isEnabled(enabled)
{
    timer.setInterval(intervalMs);
    connect(&timer, &QTimer::timeout, this, &ComponentTimer::tick);
    restart();
}

void ComponentTimer::setEnabled(bool value)
{
    if (value == isEnabled)
        return;
    isEnabled = value;
    restart();
}

void ComponentTimer::setInterval(int value)
{
    if (value == intervalMs)
        return;
    intervalMs = value;
    timer.setInterval(value);
    restart();
}

// Starts a fresh period when the timer should run; a timer runs while it is
// enabled and its interval is above zero.
void ComponentTimer::restart()
{
    if (isEnabled && intervalMs > 0)
        timer.start();
    else
        timer.stop();
}

void ComponentTimer::fireNow()
{
    if (!isEnabled || intervalMs <= 0 || firePosted)
        return;
    firePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            firePosted = false;
            if (!isEnabled || intervalMs <= 0)
                return; // switched off meanwhile
            timer.start();
            tick();
        },
        Qt::QueuedConnection);
}

void ComponentTimer::tick()
{
    const auto handler = OnTimer; // the handler may replace OnTimer
    invokeHandler(handler);
}
