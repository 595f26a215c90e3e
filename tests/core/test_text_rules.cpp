/*
 * Checks text rules that count in whole characters rather than UTF-16 units: turning a text one
 * character to the left, and finding a file's kind from the last three characters of its name. A
 * kind is found in two steps, MediaKindText taking the name and ClassifyKindText its result, which
 * gives a caption, a hint and a video flag. Unknown kinds still get a caption, but an empty hint
 * and no video.
 */
#include "core/CodePoints.h"
#include "core/MediaKind.h"

#include <QTest>

class TextRulesTest : public QObject {
    Q_OBJECT
private slots:
    void rotateLeft_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rotated");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one character") << "x" << "x";
        QTest::newRow("name with gap") << "Song     " << "ong     S";
        QTest::newRow("cyrillic") << "Песен" << "есенП";
        // The literal is split because a and b are hex digits and would be read as part of the
        // \xB5 escape.
        QTest::newRow("surrogate pair moves whole") << QString::fromUtf8("\xF0\x9F\x8E\xB5" "ab")
                                                    << QString::fromUtf8("ab\xF0\x9F\x8E\xB5");
        QTest::newRow("lone surrogate moves alone") << QString(QChar(0xD83C)) + "a" << "a" + QString(QChar(0xD83C));
        // If e moved alone, its two marks would be left at the start with no letter to sit on.
        QTest::newRow("letter moves with its combining marks") << QString::fromUtf8("e\u0301\u0323x")
                                                               << QString::fromUtf8("xe\u0301\u0323");
        QTest::newRow("decomposed й") << QString::fromUtf8("\u0438\u0306 a") << QString::fromUtf8(" a\u0438\u0306");
        QTest::newRow("emoji sequence moves whole") << QString::fromUtf8("\U0001F469\u200D\U0001F3A4!")
                                                    << QString::fromUtf8("!\U0001F469\u200D\U0001F3A4");
        QTest::newRow("right-to-left text") << QString::fromUtf8("\u05e9\u05d9\u05e8") << QString::fromUtf8("\u05d9\u05e8\u05e9");
    }
    void rotateLeft()
    {
        QFETCH(QString, text);
        QFETCH(QString, rotated);
        QCOMPARE(CodePoints::rotateLeft(text), rotated);
    }

    void fullRotationReturnsTheText()
    {
        const QString text = QString::fromUtf8("a\xF0\x9F\x8E\xB5Б c");
        QString t = text;
        // The text is five characters but six UTF-16 units, so size() as the bound would turn it
        // one step too far. count has to agree with rotateLeft on what one step moves.
        for (qsizetype i = 0; i < CodePoints::count(text); ++i)
            t = CodePoints::rotateLeft(t);
        QCOMPARE(t, text);
    }

    void kind_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("video");
        QTest::newRow("mixed case mp3") << R"(D:\Music\song.Mp3)" << "MP3" << "Музика" << false;
        for (const char* kind : {"wav", "ogg", "mp2", "mp1", "mp0", "wma"})
            QTest::newRow(kind) << QString("/m/a.") + kind << QString(kind).toUpper() << "Музика" << false;
        for (const char* kind : {"mpg", "avi", "asf", "wmv"})
            QTest::newRow(kind) << QString("/m/clip.") + kind << QString(kind).toUpper() << "Видео" << true;
        QTest::newRow("cd track") << "Track01.cda" << "CD песен" << "Музика от диск" << false;
        // Only the last three characters count, so .mpeg is looked up as peg and is not treated as
        // video, unlike mpg.
        QTest::newRow("mpeg gives PEG") << "film.mpeg" << "PEG" << "" << false;
        QTest::newRow("two-letter extension") << "x.ra" << ".RA" << "" << false;
        QTest::newRow("cyrillic is not upper-cased") << "/m/файл.мп3" << "мп3" << "" << false;
        QTest::newRow("non-ASCII letters stay") << "/m/a.mpé" << "MPé" << "" << false;
        // These three characters are four UTF-16 units; cutting by units would split the surrogate
        // pair.
        QTest::newRow("astral character counts once") << QString::fromUtf8("/m/a.\xF0\x9F\x8E\xB5mp")
                                                       << QString::fromUtf8("\xF0\x9F\x8E\xB5MP") << "" << false;
        QTest::newRow("shorter than three") << "ab" << "AB" << "" << false;
        QTest::newRow("empty") << "" << "" << "" << false;
    }
    void kind()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(bool, video);
        const MediaKind kind = ClassifyKindText(MediaKindText(fileName));
        QCOMPARE(kind.caption, caption);
        QCOMPARE(kind.hint, hint);
        QCOMPARE(kind.showsVideo, video);
    }
};

QTEST_APPLESS_MAIN(TextRulesTest)
#include "test_text_rules.moc"
