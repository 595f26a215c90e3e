/*
 * Turns a '|'-separated filter text into entries, and an entry into the form Qt's file dialogs
 * take.
 */
#include "core/FileDialogFilter.h"

#include <QRegularExpression>

std::vector<FileDialogFilterEntry> parseFileDialogFilter(const QString& filterText)
{
    static const QRegularExpression patternSeparators(QStringLiteral("[;, ]+"));
    const QStringList parts = filterText.split(QLatin1Char('|'));
    std::vector<FileDialogFilterEntry> entries;
    // Parts are taken in pairs, so a last description without patterns is dropped: "A|*.a|B" gives
    // one entry.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries.push_back({parts[i], parts[i + 1].split(patternSeparators, Qt::SkipEmptyParts)});
    return entries;
}

QString qtNameFilter(const FileDialogFilterEntry& entry)
{
    return entry.description + QStringLiteral(" (") + entry.patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}
