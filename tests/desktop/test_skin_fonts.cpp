/*
 * Checks that each listed font resolves to the requested family or its stated replacement, and
 * that a text measures the same in both. The data function supplies one row of family,
 * replacement, pixel size and weight for each use, and QTest runs the check once per row, after
 * initTestCase has called prepareApplication. One helper builds both fonts, so they differ in
 * family alone.
 */
#include "forms/OrvinProgram.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

// The skin's fonts are the named ones or their metric-compatible
// replacements: a text takes the same width as in the replacement font, so
// the read-outs fit their fixed boxes.
class SkinFontsTest : public QObject {
    Q_OBJECT

    static QFont font(const QString& family, int pixelSize, bool bold)
    {
        QFont f(family);
        f.setPixelSize(pixelSize);
        f.setBold(bold);
        return f;
    }

private slots:
    void initTestCase() { prepareApplication(); }

    void namedFontOrMetricReplacement_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::newRow("time read-out") << "Times New Roman" << "Liberation Serif" << 27 << true;
        QTest::newRow("now-playing title") << "Times New Roman" << "Liberation Serif" << 16 << true;
        QTest::newRow("yellow text") << "MS Sans Serif" << "Liberation Sans" << 11 << false;
        QTest::newRow("status line") << "MS Sans Serif" << "Liberation Sans" << 11 << true;
        QTest::newRow("playlist") << "MS Sans Serif" << "Liberation Sans" << 13 << true;
    }
    void namedFontOrMetricReplacement()
    {
        QFETCH(QString, family);
        QFETCH(QString, replacement);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QVERIFY2(QFontDatabase::hasFamily(replacement), "the set-up installs fonts-liberation");

        const QFont asked = font(family, pixelSize, bold);
        // QFont keeps the family it was asked for; QFontInfo tells which one was matched.
        const QString used = QFontInfo(asked).family();
        QVERIFY2(used == family || used == replacement, qPrintable(family + " drawn with " + used));

        // Cyrillic, digits and Latin together, so a replacement that differs in one script still
        // changes the total width.
        const QString sample = QStringLiteral("Оставащо време: 01:05:30 Няма заредена песен WMA");
        const QFontMetrics askedMetrics(asked);
        const QFontMetrics replacementMetrics(font(replacement, pixelSize, bold));
        QCOMPARE(askedMetrics.horizontalAdvance(sample), replacementMetrics.horizontalAdvance(sample));
        QCOMPARE(askedMetrics.height(), replacementMetrics.height());
    }
};

QTEST_MAIN(SkinFontsTest)
#include "test_skin_fonts.moc"
