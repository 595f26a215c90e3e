#include "forms/SkinFonts.h"

#include <QFont>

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

} // namespace

void replaceMissingSkinFonts()
{
    // A substitute is tried only when the font itself is not installed.
    for (const Replacement& r : replacements)
        QFont::insertSubstitution(QString::fromLatin1(r.family), QString::fromLatin1(r.replacement));
}
