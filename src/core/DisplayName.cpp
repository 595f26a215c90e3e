/*
 * Derives a display name from a path by cutting its end and then searching backwards for a
 * separator.
 */
#include "core/DisplayName.h"

#include "core/CodePoints.h"

bool textAfterLastSeparator(const QString& text, QString& result)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (isPathSeparator(text.at(i))) {
            result = text.mid(i + 1);
            return true;
        }
    }
    return false;
}

QString DisplayNameOf(const QString& path)
{
    const qsizetype length = CodePoints::count(path);
    if (length <= 4)
        return QString();
    // The cut comes before the search, so a separator among the last four characters does not
    // count: "/a/b.c" leaves "/a" and gives "a".
    const QString head = CodePoints::left(path, length - 4);
    QString name;
    textAfterLastSeparator(head, name);
    return name;
}
