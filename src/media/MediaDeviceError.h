#pragma once

#include <QString>
#include <stdexcept>

// The error every failing media device operation raises. The text is the
// engine's description of what went wrong, or one of the fixed texts below.
class EMCIDeviceError : public std::runtime_error {
public:
    explicit EMCIDeviceError(const QString& message)
        : std::runtime_error(message.toStdString()), text(message) {}
    const QString& message() const { return text; }

    static inline const char* const NoDeviceOpen = "No MCI device open";
    static inline const char* const UnknownErrorCode = "Unknown error code";

private:
    QString text;
};
