/*
 * Checks FormatClock against a table of millisecond counts and expected clock texts, each row
 * running once through a single comparison.
 */
#include "core/ClockText.h"

#include <QTest>

class ClockTextTest : public QObject {
    Q_OBJECT
private slots:
    void formats_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("five seconds") << qint64(5000) << "00:05";
        // Milliseconds are cut off, not rounded: 65432 ms is 65 whole seconds, so 01:05.
        QTest::newRow("65.432 s") << qint64(65432) << "01:05";
        QTest::newRow("999 ms") << qint64(999) << "00:00";
        QTest::newRow("3 min 7 s") << qint64(187000) << "03:07";
        QTest::newRow("1 ms short of an hour") << qint64(3599999) << "59:59";
        QTest::newRow("one hour") << qint64(3600000) << "1:00:00";
        QTest::newRow("1:02:03") << qint64(3723000) << "1:02:03";
        QTest::newRow("1:05:30") << qint64(3930000) << "1:05:30";
        QTest::newRow("ninety minutes") << qint64(5400000) << "1:30:00";
        QTest::newRow("ten hours") << qint64(36000000) << "10:00:00";
        // 2147483647 ms is 2147483 whole seconds: 596 hours take 2145600, and the remaining 1883
        // are 31 minutes and 23 seconds.
        QTest::newRow("largest 32-bit") << qint64(2147483647) << "596:31:23";
    }
    void formats()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(QString, text);
        QCOMPARE(FormatClock(milliseconds), text);
    }
};

QTEST_APPLESS_MAIN(ClockTextTest)
#include "test_clock_text.moc"
