#pragma once

#include <QString>
#include <QStringList>

// The language the program speaks, chosen from the desktop's languages in the
// order the user prefers them (QLocale::uiLanguages(): LANGUAGE, then LC_ALL,
// LC_MESSAGES, LANG), never from the region: the first listed language that
// the program has (Bulgarian, its own, or one it has a translation for);
// Bulgarian when no language is set ("C", "POSIX", nothing); English when the
// program has none of the listed ones.
//
// uiLanguages: BCP 47 names as Qt gives them ("bg-BG", "en-Latn-US", "C").
// translated: the languages of the program's translations ("en", "de").
// The answer is a language code: "bg", "en", or one of translated.
QString chooseProgramLanguage(const QStringList& uiLanguages, const QStringList& translated);

// The program's own texts are Bulgarian.
inline constexpr const char* SourceLanguage = "bg";
// The language of a desktop whose languages the program does not have.
inline constexpr const char* FallbackLanguage = "en";
