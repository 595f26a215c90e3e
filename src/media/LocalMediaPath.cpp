/*
 * Makes a file name absolute and returns it only if stat finds a regular file there.
 */
#include "media/LocalMediaPath.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

std::optional<QByteArray> localMediaPath(const QString& fileName)
{
    if (fileName.isEmpty())
        return std::nullopt;
    QByteArray path = QFile::encodeName(QFileInfo(fileName).absoluteFilePath());
    struct stat status {};
    if (::stat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // The same bytes that stat checked.
    return path;
}
