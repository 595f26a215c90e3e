#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// A timer with the component-library semantics: setting Enabled or Interval
// to the value it already has does nothing; a changed interval on a running
// timer restarts its period; enabling starts a fresh period. OnTimer runs
// through invokeHandler().
class ComponentTimer : public QObject {
    Q_OBJECT
public:
    ComponentTimer(int intervalMs, bool enabled, QObject* parent);

    bool enabled() const { return isEnabled; }
    void setEnabled(bool value);
    int interval() const { return intervalMs; }
    void setInterval(int value);
    // Fires as soon as the event loop comes round (not from inside the caller)
    // and starts a fresh period from there; nothing while the timer is off.
    void fireNow();

    std::function<void()> OnTimer;

private:
    void restart();
    void tick();
    QTimer timer;
    bool firePosted = false;
    int intervalMs;
    bool isEnabled;
};
