/*
 * Picks one interface language from the desktop's list and the translations embedded in the
 * program, then installs up to two translators for it: the program's own and Qt's. The program's
 * own is skipped for the source language.
 */
#include "forms/ProgramTranslation.h"

#include "core/ProgramLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {
// The program's translations: orvin-player_<language>.qm.
const QString OwnFolder = QStringLiteral(":/i18n");
const QString OwnPrefix = QStringLiteral("orvin-player_");

QStringList translatedLanguages()
{
    QStringList languages;
    // Cuts off the prefix and the three characters of ".qm": "orvin-player_de.qm" has 18
    // characters, so 18 - 13 - 3 = 2 remain, "de".
    for (const QString& file : QDir(OwnFolder).entryList({OwnPrefix + QStringLiteral("*.qm")}, QDir::Files))
        languages << file.mid(OwnPrefix.size(), file.size() - OwnPrefix.size() - 3);
    return languages;
}

void install(const QString& name, const QString& folder)
{
    auto translator = std::make_unique<QTranslator>();
    // A missing file is no error: the translator is freed and the texts stay untranslated.
    if (!translator->load(name, folder))
        return;
    QCoreApplication* application = QCoreApplication::instance();
    translator->setParent(application);
    QCoreApplication::installTranslator(translator.release());
}
} // namespace

QString installProgramTranslation()
{
    const QString language = chooseProgramLanguage(QLocale::system().uiLanguages(), translatedLanguages());
    // The program's texts are written in its source language.
    if (language != QLatin1String(SourceLanguage))
        install(OwnPrefix + language, OwnFolder);
    install(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return language;
}
