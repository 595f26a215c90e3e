/*
 * Gives the label texts and the video flag for a file in two steps: the end of its name is cut off
 * and upper-cased, then looked up in fixed tables that hold upper-case text only.
 */
#include "core/MediaKind.h"

#include "core/CodePoints.h"

#include <QCoreApplication>

#include <array>

QString MediaKindText(const QString& fileName)
{
    // No dot is looked for: "song.jpeg" gives "PEG" and "a.ra" gives ".RA".
    QString kind = CodePoints::right(fileName, 3);
    for (QChar& c : kind) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return kind;
}

MediaKind ClassifyKindText(const QString& kindText)
{
    static const std::array<const char*, 7> music{"MP3", "WAV", "OGG", "MP2", "MP1", "MP0", "WMA"};
    static const std::array<const char*, 4> video{"MPG", "AVI", "ASF", "WMV"};
    for (const char* kind : music) {
        if (kindText == QLatin1String(kind))
            return {kindText, QCoreApplication::translate("MediaKind", "Музика"), false};
    }
    for (const char* kind : video) {
        if (kindText == QLatin1String(kind))
            return {kindText, QCoreApplication::translate("MediaKind", "Видео"), true};
    }
    if (kindText == QLatin1String("CDA"))
        return {QCoreApplication::translate("MediaKind", "CD песен"),
                QCoreApplication::translate("MediaKind", "Музика от диск"), false};
    // An unknown kind is still shown by its own text, and without the video window.
    return {kindText, QString(), false};
}
