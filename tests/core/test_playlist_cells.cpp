/*
 * Pins down two pieces of playlist text handling: how DisplayNameOf cuts a path down to a shown
 * name, and how StringColumn keeps cell texts apart from its row count. Qt Test runs a slot ending
 * in _data first, then runs the slot of the same name once for each row it added. Each column test
 * builds a fresh StringColumn, so no state passes from one test or row to the next.
 */
#include "core/DisplayName.h"
#include "core/StringColumn.h"

#include <QTest>
#include <stdexcept>

class PlaylistCellsTest : public QObject {
    Q_OBJECT
private slots:
    // The expected names come from dropping the last four characters and then taking what follows
    // the last separator; no separator left means an empty name. The order shows in C:\dir\abc:
    // the cut takes \abc, leaving C:\dir, and so dir. With .mpeg only mpeg goes, so the dot stays.
    void displayName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("windows path") << R"(C:\Music\Song.mp3)" << "Song";
        QTest::newRow("short name") << R"(D:\a\b.wma)" << "b";
        QTest::newRow("four-letter extension") << R"(C:\x.y\track.mpeg)" << "track.";
        QTest::newRow("separator among last four") << R"(C:\dir\abc)" << "dir";
        QTest::newRow("nothing before extension") << R"(C:\ab\.mp3)" << "";
        QTest::newRow("no separator") << "abc.mp3" << "";
        QTest::newRow("four characters") << "a.mp" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("unix path") << "/home/u/Music/Song.mp3" << "Song";
        QTest::newRow("mixed separators") << R"(/home/u\Music/Song.mp3)" << "Song";
        QTest::newRow("cyrillic") << R"(C:\Музика\Песен.mp3)" << "Песен";
        QTest::newRow("outside the BMP") << QString::fromUtf8("/m/\xF0\x9F\x8E\xB5 tune.ogg")
                                         << QString::fromUtf8("\xF0\x9F\x8E\xB5 tune");
        // The last four characters are code points: an emoji extension is one of them.
        QTest::newRow("astral extension") << QString::fromUtf8("/m/a.b\xF0\x9F\x8E\xB5x") << "a";
        QTest::newRow("trailing separator") << "/m/dir/x.mp3/" << "x.";
    }
    void displayName()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(DisplayNameOf(path), name);
    }

    void cellsAreKeptIndependentlyOfTheRowCount()
    {
        StringColumn column;
        QCOMPARE(column.rowCount(), 1);
        QCOMPARE(column.cell(0), QString());
        QCOMPARE(column.cell(500), QString()); // never written: empty

        column.setCell(3, "beyond"); // stored though not shown
        QCOMPARE(column.rowCount(), 1);
        QCOMPARE(column.cell(3), QString("beyond"));

        column.setRowCount(5);
        column.setCell(4, "last");
        // True reports that the count changed, here from 5 to 4 and then back.
        QVERIFY(column.setRowCount(4));
        QVERIFY(column.setRowCount(5));
        QCOMPARE(column.cell(4), QString("last")); // lowering and raising keeps the text
        QCOMPARE(column.cell(3), QString("beyond"));
    }

    void rowCountNeverBelowOne_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("result");
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("negative") << -7 << 1;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("many") << 10000 << 10000;
    }
    void rowCountNeverBelowOne()
    {
        QFETCH(int, requested);
        QFETCH(int, result);
        StringColumn column;
        column.setRowCount(requested);
        QCOMPARE(column.rowCount(), result);
        // A request is judged by the count it leads to: after -7 the count is 1, and -7 again
        // leads to 1, so the answer is false.
        QVERIFY(!column.setRowCount(requested)); // same value again changes nothing
    }

    // A row below zero throws on reading and on writing alike, unlike a row past the count, which
    // both accept.
    void negativeRowIsRefused()
    {
        StringColumn column;
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, column.cell(-1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, column.setCell(-1, "x"));
    }

    void swapMovesBothTexts()
    {
        StringColumn column;
        column.setCell(0, "a");
        column.setCell(7, "b"); // beyond the row count, as after moving the last entry down
        column.swapCells(0, 7);
        QCOMPARE(column.cell(0), QString("b"));
        QCOMPARE(column.cell(7), QString("a"));
    }
};

QTEST_APPLESS_MAIN(PlaylistCellsTest)
#include "test_playlist_cells.moc"
