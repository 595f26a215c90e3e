#pragma once

#include <QDBusContext>
#include <QDBusError>
#include <QObject>

// The object that the MPRIS adaptors are attached to. QtDBus tells this
// object (not the adaptors) which call is being answered, so an adaptor
// refuses a call through it.
class MprisObject : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    using QObject::QObject;

    // Answers the call being handled with an error instead of its reply.
    void refuseCall(QDBusError::ErrorType error, const QString& text) const { sendErrorReply(error, text); }
};
