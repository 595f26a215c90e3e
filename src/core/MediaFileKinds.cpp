/*
 * Joins the patterns of a dialog filter into one regular expression, once at construction, so that
 * each name is then tested with a single match.
 */
#include "core/MediaFileKinds.h"

#include "core/FileDialogFilter.h"

#include <QStringList>

MediaFileKinds::MediaFileKinds(const QString& dialogFilter)
{
    QStringList expressions;
    for (const FileDialogFilterEntry& entry : parseFileDialogFilter(dialogFilter)) {
        for (const QString& pattern : entry.patterns)
            expressions << QRegularExpression::wildcardToRegularExpression(pattern,
                                                                           QRegularExpression::UnanchoredWildcardConversion);
    }
    // The patterns come unanchored, so the group's own ^ and $ hold for each alternative. With no
    // patterns the expression matches an empty name, which offers() turns down beforehand.
    anyPattern.setPattern(QStringLiteral("^(?:") + expressions.join(QLatin1Char('|')) + QStringLiteral(")$"));
    anyPattern.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    anyPattern.optimize();
}

bool MediaFileKinds::offers(const QString& fileName) const
{
    return !fileName.isEmpty() && anyPattern.match(fileName).hasMatch();
}
