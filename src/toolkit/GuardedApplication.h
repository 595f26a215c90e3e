#pragma once

#include <QApplication>

// The application object. An exception that escapes the delivery of an event
// (a handler that did not go through invokeHandler()) is shown in the default
// error box instead of unwinding through Qt's event loop; the event counts as
// not handled and the program goes on.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
