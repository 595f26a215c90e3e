#include "forms/SkinFonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

struct Replacement {
    const char* family;
    const char* replacement;
};

// "MS Sans Serif" is a bitmap font of Arial's build; Liberation Sans has
// Arial's metrics. Liberation Serif has the metrics of Times New Roman.
constexpr Replacement replacements[] = {
    {"MS Sans Serif", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
};

QString installedFamily(const char* family)
{
    // (The family list, not hasFamily(): that asks fontconfig for aliases,
    // which costs more than all the skin's texts.)
    const QString named = QString::fromLatin1(family);
    if (QFontDatabase::families().contains(named, Qt::CaseInsensitive))
        return named;
    for (const Replacement& r : replacements) {
        if (qstrcmp(r.family, family) == 0)
            return QString::fromLatin1(r.replacement);
    }
    return named;
}

} // namespace

void replaceMissingSkinFonts()
{
    // A substitute is tried only when the font itself is not installed.
    for (const Replacement& r : replacements)
        QFont::insertSubstitution(QString::fromLatin1(r.family), QString::fromLatin1(r.replacement));
}

QFont skinFont(const char* family, int pixelSize, bool bold)
{
    QFont font(installedFamily(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
