/*
 * Runs a callback behind a catch-all, so neither a standard exception nor any other thrown value
 * reaches the caller.
 */
#include "toolkit/HandlerInvocation.h"

#include "toolkit/DefaultErrorBox.h"

#include <QCoreApplication>

#include <QString>
#include <exception>

bool invokeHandler(const std::function<void()>& handler)
{
    // An unset handler counts as success, so callers may pass one without testing it.
    if (!handler)
        return true;
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        showDefaultErrorBox(QString::fromUtf8(error.what()));
    } catch (...) {
        showDefaultErrorBox(QCoreApplication::translate("DefaultErrorBox", "Непозната грешка"));
    }
    return false;
}
