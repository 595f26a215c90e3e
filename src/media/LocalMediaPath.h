#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The absolute, file-system-encoded path of fileName when it names a regular
// file (after following symbolic links); nothing for a missing file, a
// directory, a FIFO, a device or a socket. An absolute path always starts
// with '/', so the engine can never take it for a URL ("http://...").
std::optional<QByteArray> localMediaPath(const QString& fileName);
