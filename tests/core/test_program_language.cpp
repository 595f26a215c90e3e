/*
 * Checks how the program's language is chosen from the user's ordered language list and the
 * translations built. The rows together describe a walk from the front: the first entry whose
 * language is bg or has a translation wins, region and script aside. An empty list, C or POSIX
 * gives bg, and a list with no match gives en.
 */
#include "core/ProgramLanguage.h"

#include <QTest>

// The lists are what Qt 6.4 gives as QLocale::uiLanguages() on Linux for the
// environment named in each row.
class ProgramLanguageTest : public QObject {
    Q_OBJECT
private slots:
    void chooses_data()
    {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<QStringList>("translated");
        QTest::addColumn<QString>("language");
        const QStringList en{QStringLiteral("en")};
        // Splitting an empty text would give a list of one empty string, so the row with no
        // languages passes QStringList() instead.
        auto list = [](const char* names) { return QString::fromLatin1(names).split(QLatin1Char(',')); };
        QTest::newRow("nothing set") << QStringList() << en << "bg";
        QTest::newRow("LANG unset, or C, POSIX, C.UTF-8") << list("C") << en << "bg";
        QTest::newRow("POSIX") << list("POSIX") << en << "bg";
        QTest::newRow("LANG=bg_BG.UTF-8") << list("bg-BG,bg-Cyrl-BG,bg") << en << "bg";
        QTest::newRow("LANG=bg") << list("bg,bg-Cyrl-BG,bg-BG") << en << "bg";
        QTest::newRow("LANG=bg_BG LANGUAGE=en") << list("en,en-Latn-US,en-US") << en << "en";
        QTest::newRow("LANG=en_BG (English, Bulgarian region)")
            << list("en,en-Latn-US,en-US,en-BG,en-Latn-US,en-US,en") << en << "en";
        QTest::newRow("LANG=en_US LANGUAGE=bg") << list("bg,bg-Cyrl-BG,bg-BG") << en << "bg";
        QTest::newRow("LANG=en_US") << list("en-US,en-Latn-US,en") << en << "en";
        QTest::newRow("LANG=de_DE") << list("de-DE,de-Latn-DE,de") << en << "en";
        // de has no translation here and is passed over, so bg, though fourth in the list, wins
        // before the en fallback applies.
        QTest::newRow("LANG=de_DE LANGUAGE=de:bg")
            << list("de,de-Latn-DE,de-DE,bg,bg-Cyrl-BG,bg-BG") << en << "bg";
        QTest::newRow("LANGUAGE=de:en:bg") << list("de,de-DE,en,en-US,bg,bg-BG") << en << "en";
        QTest::newRow("LANGUAGE=bg_BG:en") << list("bg-BG,bg-Cyrl-BG,bg,en,en-Latn-US,en-US") << en << "bg";
        QTest::newRow("LANG=C LANGUAGE=en") << list("en,en-Latn-US,en-US") << en << "en";
        QTest::newRow("LC_MESSAGES=en_US LANG=bg_BG") << list("en-US,en-Latn-US,en") << en << "en";
        QTest::newRow("LC_ALL=bg_BG LANG=en_US") << list("bg-BG,bg-Cyrl-BG,bg") << en << "bg";
        QTest::newRow("LANG=de_DE, a German translation added")
            << list("de-DE,de-Latn-DE,de") << QStringList{"en", "de"} << "de";
        // en is the answer even when it is missing from the translations, so a caller can get a
        // language that is not in the list it passed.
        QTest::newRow("LANG=fr_FR, no English translation built") << list("fr-FR,fr") << QStringList() << "en";
        QTest::newRow("upper case, underscore") << list("BG_bg") << en << "bg";
        QTest::newRow("Bulgarian region, not language: tr_BG") << list("tr-BG,tr-Latn-BG,tr") << en << "en";
    }
    void chooses()
    {
        QFETCH(QStringList, uiLanguages);
        QFETCH(QStringList, translated);
        QFETCH(QString, language);
        QCOMPARE(chooseProgramLanguage(uiLanguages, translated), language);
    }
};

QTEST_APPLESS_MAIN(ProgramLanguageTest)
#include "test_program_language.moc"
