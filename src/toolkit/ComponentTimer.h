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

    std::function<void()> OnTimer;

private:
    void restart();
    QTimer timer;
    int intervalMs;
    bool isEnabled;
};
