#include "forms/SkinPictures.h"

#include <QString>

namespace SkinPictures {

QImage load(const char* name)
{
    return QImage(QStringLiteral(":/skin/") + QString::fromLatin1(name) + QStringLiteral(".bmp"))
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace SkinPictures
