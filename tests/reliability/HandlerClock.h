#pragma once

#include <QElapsedTimer>
#include <QString>

#include <utility>

// Keeps the longest time that one handler of the window took to return in
// a run, and which handler it was: a handler that meets a file that changed
// under it must still return. This is a fact of the run that the tests
// check, not a measure of speed: on an idle machine every handler here
// returns within a second, but the test machine is shared and an open has
// been seen to take three there. What the check catches is a handler that
// waits on a file: one that blocks in a read, or sits in the media device's
// bounded wait for a load until it gives up (five seconds).
class HandlerClock {
public:
    static constexpr qint64 PromptMs = 5000;

    template <typename Handler>
    void run(const QString& name, Handler&& handler)
    {
        QElapsedTimer clock;
        clock.start();
        std::forward<Handler>(handler)();
        const qint64 ms = clock.elapsed();
        if (ms > longestMs) {
            longestMs = ms;
            longestName = name;
        }
    }

    // Empty when every handler returned promptly, else which one did not.
    QString slowHandler() const
    {
        return longestMs < PromptMs ? QString()
                                    : QStringLiteral("%1 took %2 ms").arg(longestName).arg(longestMs);
    }

    qint64 longestMs = 0;
    QString longestName;
};
