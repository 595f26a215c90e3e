/*
 * Reduces each desktop language name to its leading letters and returns the first one the program
 * can speak.
 */
#include "core/ProgramLanguage.h"

namespace {
// "bg-Cyrl-BG", "bg_BG.UTF-8", "bg" -> "bg".
QString languageOf(const QString& name)
{
    // Stopping at the first character that is no letter also turns "C.UTF-8" into "c", which the
    // caller takes as no language set.
    qsizetype end = 0;
    while (end < name.size() && name.at(end).isLetter())
        ++end;
    return name.left(end).toLower();
}
} // namespace

QString chooseProgramLanguage(const QStringList& uiLanguages, const QStringList& translated)
{
    const QString source = QString::fromLatin1(SourceLanguage);
    if (uiLanguages.isEmpty())
        return source;
    for (const QString& name : uiLanguages) {
        const QString language = languageOf(name);
        // No language set: the program's own.
        if (language.isEmpty() || language == QLatin1String("c") || language == QLatin1String("posix"))
            return source;
        // With "en" and "de" translated, the list "fr-FR", "de-DE" passes over "fr" and gives
        // "de".
        if (language == source || translated.contains(language))
            return language;
    }
    return QString::fromLatin1(FallbackLanguage);
}
