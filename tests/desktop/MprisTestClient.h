#pragma once

#include "desktop/MprisService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QObject>

#include <memory>

// The player's object published on a connection of its own to the test's
// bus, as another process would see it; null when it could not be.
inline std::unique_ptr<MprisService> publishMprisService(TForm1& form, const QString& busAddress,
                                                         const QString& connectionName)
{
    auto service = std::make_unique<MprisService>(form);
    if (!service->connectToBus(QDBusConnection::connectToBus(busAddress, connectionName)))
        return nullptr;
    return service;
}

// A call to the player's object as a client makes it, waiting with the event
// loop running (the player answers from this thread).
inline QDBusMessage callMpris(QDBusConnection client, const QString& interface, const QString& method,
                              const QVariantList& arguments = {})
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(MprisService::ServiceName, MprisService::ObjectPath, interface, method);
    message.setArguments(arguments);
    QDBusPendingCallWatcher pending(client.asyncCall(message, 20000));
    QEventLoop loop;
    QObject::connect(&pending, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    if (!pending.isFinished())
        loop.exec();
    return pending.reply();
}
