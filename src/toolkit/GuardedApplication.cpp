/*
 * Catches what escapes Qt's event delivery, shows it in a modal box and returns false; the message
 * of a standard exception is read as UTF-8, others get fixed text.
 */
#include "toolkit/GuardedApplication.h"

#include "toolkit/DefaultErrorBox.h"

#include <QCoreApplication>

#include <exception>

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showDefaultErrorBox(QString::fromUtf8(error.what()));
    } catch (...) {
        showDefaultErrorBox(QCoreApplication::translate("DefaultErrorBox", "Непозната грешка"));
    }
    return false;
}
