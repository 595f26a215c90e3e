// The progress tick, the seek bar (click and thumb drag) and the advance at
// the end of a track, with the real engine on generated media.

#include "FormTesting.h"
#include "MediaFixtures.h"
#include "ModalDriver.h"
#include "core/ClockText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QtEndian>

using namespace FormTesting;

namespace {

// A silent 8 kHz 8-bit mono WAV of exactly the given length, written as a
// sparse file so that hours cost no disk. WAV seeks are exact, so positions
// and lengths are known to the millisecond.
QString exactWav(const QString& name, qint64 milliseconds)
{
    const QString path = MediaFixtures::directory() + "/" + name + ".wav";
    const quint32 dataBytes = quint32(milliseconds * 8);
    QFile file(path);
    if (file.exists() && file.size() == 44 + qint64(dataBytes))
        return path;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    auto u32 = [](quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; };
    auto u16 = [](quint16 v) { QByteArray b(2, 0); qToLittleEndian(v, b.data()); return b; };
    QByteArray header = "RIFF" + u32(36 + dataBytes) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) +
                        u32(8000) + u16(1) + u16(8) + "data" + u32(dataBytes);
    file.write(header);
    file.resize(44 + qint64(dataBytes));
    return path;
}

void clickRow(TForm1& f, int row)
{
    const int top = f.StringGrid1->topRow();
    if (row < top || row > top + 3)
        f.StringGrid1->verticalScrollBar()->setValue(row < top ? row : row - 3);
    QTest::mouseClick(f.StringGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, (row - f.StringGrid1->topRow()) * 20 + 5));
}

// Loads path into row through a click on the row and the Open button.
void loadInto(TForm1& f, ModalDriver& driver, int row, const QString& path)
{
    clickRow(f, row);
    driver.answerFileDialog(path);
    click(f.Image24);
}

// Selects the first row and double-clicks it: the list plays from there.
void playFromTheFirstRow(TForm1& f)
{
    clickRow(f, 0);
    doubleClick(f.StringGrid1->viewport(), QPoint(20, 5));
}

// Moves the pointer to x in the window while the thumb has the mouse.
void moveThumbPointerTo(TForm1& f, int windowX)
{
    moveTo(f.Image10, QPoint(windowX - f.Image10->x(), 5));
}

// Clicks the seek bar's line at x in the window: the control the window
// finds there takes the click, the thumb where it stands over the track.
void clickSeekBarAt(TForm1& f, int windowX)
{
    const QPoint inWindow(windowX, f.Image9->y() + 2);
    QWidget* target = widgetAt(&f, inWindow);
    click(target, target->mapFrom(&f, inWindow));
}

} // namespace

class ProgressAndAdvanceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }

    // What one tick shows, by position and length.
    void tickArithmetic_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<int>("thumb");
        QTest::addColumn<QString>("elapsed");
        QTest::addColumn<QString>("remaining");
        QTest::newRow("start") << qint64(200000) << qint64(0) << "0%" << 124 << "00:00" << "03:20";
        QTest::newRow("half") << qint64(200000) << qint64(100000) << "50%" << 324 << "01:40" << "01:40";
        QTest::newRow("one hour one minute one second") << qint64(3661000) << qint64(3599000) << "98%" << 517
                                                       << "59:59" << "01:02";
        // Seven hours: the products leave 32 bits and must stay exact.
        QTest::newRow("seven hours, late") << qint64(25200000) << qint64(24000000) << "95%" << 504 << "6:40:00"
                                           << "20:00";
        QTest::newRow("seven hours, half") << qint64(25200000) << qint64(12600000) << "50%" << 324 << "3:30:00"
                                           << "3:30:00";
    }
    void tickArithmetic()
    {
        QFETCH(qint64, length);
        QFETCH(qint64, position);
        QFETCH(QString, percent);
        QFETCH(int, thumb);
        QFETCH(QString, elapsed);
        QFETCH(QString, remaining);
        const QString path = exactWav(QString("exact-%1").arg(length), length);
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer1, f.Timer3, f.Timer4});
        ModalDriver driver;
        driver.answerFileDialog(path);
        click(f.Image24);
        QCOMPARE(f.MediaPlayer1->TrackLength(), int(length));
        QCOMPARE(f.Label7->caption(), FormatClock(length));
        f.MediaPlayer1->SeekTo(int(position));
        f.Timer1Timer();
        QCOMPARE(f.Label2->caption(), percent);
        QCOMPARE(f.Image10->x(), thumb);
        QCOMPARE(f.Image11->width(), thumb - 123);
        QCOMPARE(f.Label8->caption(), elapsed);
        QCOMPARE(f.Label10->caption(), remaining);
        QCOMPARE(f.Label13->caption(), f.Label12->caption());
    }

    void clickOnTheSeekBar_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("target"); // -1: no seek
        QTest::newRow("x=120 is left of 0 %") << 120 << -1;
        QTest::newRow("x=121 gives 0 %") << 121 << 0;
        QTest::newRow("x=123 on the fill gives 0 %") << 123 << 0;
        // The thumb stands at 0 % (no tick since the seek): the click takes
        // the thumb, which lets go where it stands, not at 1 %.
        QTest::newRow("x=148 on the thumb gives where it stands") << 148 << 0;
        QTest::newRow("x=324 gives 50 %") << 324 << 100000;
        QTest::newRow("x=527 gives 100 %") << 527 << 200000;
        QTest::newRow("x=540 is past 100 %") << 540 << -1;
    }
    void clickOnTheSeekBar()
    {
        QFETCH(int, x);
        QFETCH(int, target);
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer1, f.Timer3, f.Timer4});
        ModalDriver driver;
        driver.answerFileDialog(exactWav("exact-200000", 200000));
        click(f.Image24);
        click(f.Image2); // playing: every click is followed by Play
        f.MediaPlayer1->SeekTo(30000);
        clickSeekBarAt(f, x);
        // Playing again: the engine may report a hair before the sought position.
        const int expected = target < 0 ? 30000 : target;
        const int position = f.MediaPlayer1->CurrentPosition();
        QVERIFY2(position >= expected - 50 && position < expected + 3000, qPrintable(QString::number(position)));
        if (target != 200000) // at the end there is nothing left to play
            QCOMPARE(f.MediaPlayer1->mode(), MediaDevice::Mode::Playing);
    }

    void thumbDrag()
    {
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer1, f.Timer3, f.Timer4});
        ModalDriver driver;
        driver.answerFileDialog(exactWav("exact-200000", 200000));
        click(f.Image24);
        f.Timer1Timer();
        moveThumbPointerTo(f, 124 + 13);
        QTest::mousePress(f.Image10, Qt::LeftButton, {}, QPoint(13, 5));
        QVERIFY(f.Label11->isVisible());
        QVERIFY(!f.Timer1->enabled());
        QCOMPARE(f.Label3->caption(), QString("1"));

        moveThumbPointerTo(f, 324 + 13); // to 50 %
        QCOMPARE(f.Image10->x(), 324);
        QCOMPARE(f.Image11->width(), 201);
        QCOMPARE(f.Label11->x(), 324);
        QCOMPARE(f.Label11->caption(), QString("50%"));
        QCOMPARE(f.Label2->caption(), QString("0%")); // the bubble's text before this move
        QCOMPARE(f.Label8->caption(), QString("01:40"));
        QCOMPARE(f.Label10->caption(), QString("01:40"));
        QCOMPARE(f.MediaPlayer1->CurrentPosition(), 0); // no seek while dragging

        moveThumbPointerTo(f, 420 + 13);
        moveThumbPointerTo(f, 700); // fast past the right end: the thumb stays
        QCOMPARE(f.Image10->x(), 420);
        QCOMPARE(f.Label11->caption(), QString("74%"));

        QTest::mouseRelease(f.Image10, Qt::LeftButton, {}, QPoint(13, 5));
        QVERIFY(!f.Label11->isVisible());
        QVERIFY(f.Timer1->enabled());
        QCOMPARE(f.Label3->caption(), QString("0"));
        QCOMPARE(f.MediaPlayer1->CurrentPosition(), 200000 * 74 / 100); // (420 - 123) * 100 / 400 = 74
        QCOMPARE(f.MediaPlayer1->mode(), MediaDevice::Mode::Stopped);   // not playing: no Play
    }

    void thumbWithoutATrackDoesNothing()
    {
        auto program = startProgram();
        TForm1& f = program->Form1;
        press(f.Image10, Qt::LeftButton, QPoint(13, 5));
        QVERIFY(!f.Label11->isVisible());
        QVERIFY(f.Timer1->enabled());
        QCOMPARE(f.Label3->caption(), QString("Label3"));
        release(f.Image10, Qt::LeftButton, QPoint(13, 5));
    }

    void unknownLengthIsNotDividedBy()
    {
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer1, f.Timer3, f.Timer4});
        ModalDriver driver;
        driver.answerFileDialog(exactWav("exact-0", 0));
        click(f.Image24);
        if (f.MediaPlayer1->FileName.isEmpty())
            QSKIP("the engine refuses an empty WAV");
        f.Timer1Timer();
        QCOMPARE(f.Label2->caption(), QString("0%"));
        QCOMPARE(f.Image10->x(), 124);
    }

    void listPlaysThroughAndStopsAtItsEnd()
    {
        const QString a = MediaFixtures::tone("wav", 2, "A");
        const QString b = MediaFixtures::tone("mp3", 2, "B");
        const QString c = MediaFixtures::tone("ogg", 2, "C");
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer3, f.Timer4}); // the progress timer runs: the list plays by itself
        ModalDriver driver;
        loadInto(f, driver, 0, a);
        loadInto(f, driver, 1, b);
        loadInto(f, driver, 2, c);
        QCOMPARE(f.StringGrid1->rowCount(), 4);
        playFromTheFirstRow(f);
        QCOMPARE(f.MediaPlayer1->FileName, a);
        QVERIFY(f.IsPlaying);

        QTRY_COMPARE_WITH_TIMEOUT(f.MediaPlayer1->FileName, b, 8000);
        QCOMPARE(f.CurrentRow, 1);
        QCOMPARE(f.StringGrid1->row(), 1);
        QCOMPARE(f.StringGrid1->cell(0), QString("A")); // the row left shows its plain name again
        QVERIFY(f.Image2->showsPictureOf(*f.Image6));
        QCOMPARE(f.Label7->caption(), FormatClock(f.MediaPlayer1->TrackLength()));
        QCOMPARE(f.Label14->caption(), QString("MP3"));
        QCOMPARE(f.Label13->caption(), QString("Възпроизвеждане"));

        QTRY_COMPARE_WITH_TIMEOUT(f.MediaPlayer1->FileName, c, 8000);
        QCOMPARE(f.CurrentRow, 2);
        QTRY_VERIFY_WITH_TIMEOUT(!f.IsPlaying, 8000);
        QCOMPARE(f.MediaPlayer1->FileName, c);
        QCOMPARE(f.MediaPlayer1->CurrentPosition(), 1);
        QVERIFY(f.MediaPlayer1->mode() != MediaDevice::Mode::Playing);
        QVERIFY(f.Image2->showsPictureOf(*f.Image5));
        f.Timer1Timer();
        QCOMPARE(f.Label13->caption(), QString("Пауза"));
        QCOMPARE(f.Label2->caption(), QString("0%"));
        QCOMPARE(f.Image10->x(), 124);
        QCOMPARE(f.CurrentRow, 2);
    }

    // The end of a track is found when the engine says so, not at the next
    // second: with a progress period far longer than the test, the list
    // still plays on, and the tick that advances shows the end of the row
    // left. While the thumb is held there is no tick, and no advance.
    void endOfTrackTicksAtOnce()
    {
        const QString a = MediaFixtures::tone("wav", 2, "A");
        const QString b = MediaFixtures::tone("wav", 2, "B");
        const QString c = MediaFixtures::tone("wav", 2, "C");
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer3, f.Timer4});
        f.Timer1->setInterval(3600000);
        ModalDriver driver;
        loadInto(f, driver, 0, a);
        loadInto(f, driver, 1, b);
        loadInto(f, driver, 2, c);
        playFromTheFirstRow(f);
        QTRY_COMPARE_WITH_TIMEOUT(f.MediaPlayer1->FileName, b, 8000);
        QCOMPARE(f.CurrentRow, 1);
        QCOMPARE(f.Label2->caption(), QString("100%"));
        QCOMPARE(f.Label10->caption(), QString("00:00"));
        QCOMPARE(f.Label13->caption(), QString("Възпроизвеждане"));
        QCOMPARE(f.MediaPlayer1->mode(), MediaDevice::Mode::Playing);

        moveThumbPointerTo(f, f.Image10->x() + 13);
        QTest::mousePress(f.Image10, Qt::LeftButton, {}, QPoint(13, 5));
        QVERIFY(!f.Timer1->enabled());
        QTRY_COMPARE_WITH_TIMEOUT(f.MediaPlayer1->CurrentPosition(), f.MediaPlayer1->TrackLength(), 8000);
        QTest::qWait(100); // the loop turns: no tick comes
        QCOMPARE(f.MediaPlayer1->FileName, b);
        QCOMPARE(f.CurrentRow, 1);
        QTest::mouseRelease(f.Image10, Qt::LeftButton, {}, QPoint(13, 5));
        f.Timer1Timer();
        QCOMPARE(f.MediaPlayer1->FileName, c);
    }

    // The file made ready to follow the playing one follows the list as it
    // changes while A plays: what plays after A is what the advance chooses
    // at A's end, with the engine going on from A by itself.
    void comingFileFollowsTheList_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("next"); // "": nothing plays on
        QTest::addColumn<int>("currentRow");
        QTest::newRow("nothing changed") << "" << "B" << 1;
        QTest::newRow("C marked") << "mark C" << "C" << 2;
        QTest::newRow("D handed over below A") << "hand over D" << "D" << 1;
        QTest::newRow("A moved below B") << "move A down" << "C" << 2;
        QTest::newRow("the placeholder marked") << "mark the placeholder" << "" << 3;
    }
    void comingFileFollowsTheList()
    {
        QFETCH(QString, change);
        QFETCH(QString, next);
        QFETCH(int, currentRow);
        QMap<QString, QString> paths;
        for (const char* name : {"A", "B", "C", "D"})
            paths[name] = MediaFixtures::tone("wav", 2, name);
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer3, f.Timer4});
        f.Timer1->setInterval(3600000); // only the end ticks
        ModalDriver driver;
        loadInto(f, driver, 0, paths["A"]);
        loadInto(f, driver, 1, paths["B"]);
        loadInto(f, driver, 2, paths["C"]);
        playFromTheFirstRow(f);
        QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1->CurrentPosition() > 300, 3000);
        if (change == "mark C") {
            clickRow(f, 2);
        } else if (change == "hand over D") {
            f.InsertEntriesAt(1, {paths["D"]});
        } else if (change == "move A down") {
            f.StringGrid1ContextPopup(QPoint(5, 5));
            f.N5Click();
        } else if (change == "mark the placeholder") {
            clickRow(f, 3);
        }
        if (next.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1->CurrentPosition() == f.MediaPlayer1->TrackLength(), 8000);
            QTest::qWait(300);
            QCOMPARE(f.MediaPlayer1->FileName, paths["A"]);
            QCOMPARE(f.MediaPlayer1->CurrentPosition(), f.MediaPlayer1->TrackLength());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(f.MediaPlayer1->FileName, paths[next], 8000);
            QCOMPARE(f.MediaPlayer1->mode(), MediaDevice::Mode::Playing);
            QCOMPARE(f.Label7->caption(), FormatClock(f.MediaPlayer1->TrackLength()));
        }
        QCOMPARE(f.CurrentRow, currentRow);
        QCOMPARE(f.StringGrid1->row(), currentRow);
        QVERIFY(f.IsPlaying);
    }

    // What plays after A ends, by the row the user marked meanwhile.
    void markedRowDecides_data()
    {
        QTest::addColumn<int>("marked");
        QTest::addColumn<QString>("next");   // "", or the name of the file that plays next
        QTest::addColumn<int>("currentRow"); // afterwards
        QTest::newRow("another row") << 2 << "C" << 2;
        QTest::newRow("a row with the same path") << 3 << "C" << 4;
        QTest::newRow("the placeholder") << 5 << "" << 5;
    }
    void markedRowDecides()
    {
        QFETCH(int, marked);
        QFETCH(QString, next);
        QFETCH(int, currentRow);
        QMap<QString, QString> paths{{"A", MediaFixtures::tone("wav", 2, "A")},
                                     {"B", MediaFixtures::tone("mp3", 2, "B")},
                                     {"C", MediaFixtures::tone("ogg", 2, "C")}};
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer1, f.Timer3, f.Timer4});
        ModalDriver driver;
        // Rows: A, B, C, A again, C again, placeholder.
        const char* names[] = {"A", "B", "C", "A", "C"};
        for (int row = 0; row < 5; ++row)
            loadInto(f, driver, row, paths[names[row]]);
        playFromTheFirstRow(f);
        QCOMPARE(f.MediaPlayer1->FileName, paths["A"]);
        clickRow(f, marked);
        QCOMPARE(f.CurrentRow, marked);
        f.MediaPlayer1->SeekTo(f.MediaPlayer1->TrackLength());
        f.Timer1Timer();
        QCOMPARE(f.CurrentRow, currentRow);
        QCOMPARE(f.StringGrid1->row(), currentRow);
        QVERIFY(f.IsPlaying);
        QCOMPARE(f.Label13->caption(), QString("Възпроизвеждане"));
        if (next.isEmpty()) {
            QCOMPARE(f.MediaPlayer1->FileName, paths["A"]); // nothing opens; the end is found again
            f.Timer1Timer();
            QCOMPARE(f.MediaPlayer1->FileName, paths["A"]);
            clickRow(f, 1); // marking B plays it at the next tick
            f.Timer1Timer();
            QCOMPARE(f.MediaPlayer1->FileName, paths["B"]);
        } else {
            QCOMPARE(f.MediaPlayer1->FileName, paths[next]);
            QCOMPARE(f.MediaPlayer1->mode(), MediaDevice::Mode::Playing);
        }
    }

    void seekToTheEndWhilePausedAdvances()
    {
        const QString a = MediaFixtures::tone("mp3", 10, "long");
        const QString b = MediaFixtures::tone("wav", 2, "B");
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer1, f.Timer3, f.Timer4});
        ModalDriver driver;
        loadInto(f, driver, 0, a);
        loadInto(f, driver, 1, b);
        clickRow(f, 0);
        driver.answerFileDialog(a);
        click(f.Image24);
        click(f.Image2);
        click(f.Image2); // paused
        QVERIFY(!f.IsPlaying);
        moveThumbPointerTo(f, 124 + 13);
        QTest::mousePress(f.Image10, Qt::LeftButton, {}, QPoint(13, 5));
        moveThumbPointerTo(f, 524 + 13);
        QTest::mouseRelease(f.Image10, Qt::LeftButton, {}, QPoint(13, 5));
        QCOMPARE(f.MediaPlayer1->CurrentPosition(), f.MediaPlayer1->TrackLength());
        f.Timer1Timer();
        QCOMPARE(f.MediaPlayer1->FileName, b);
        QVERIFY(f.IsPlaying);
        QCOMPARE(f.MediaPlayer1->mode(), MediaDevice::Mode::Playing);
    }

    // Paused, or stopped, and then sought to just before the end (as a seek
    // or a held wind can land): the ticks show the target and do not take it
    // for the end; Play plays the rest, and at the real end the next row plays.
    void seekJustBeforeTheEndIsNotTheEnd_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("beforeEnd");
        QTest::addColumn<bool>("stopFirst");
        // The device's own test goes through every distance; here the
        // nearest, the one most often hit and the farthest.
        for (const char* format : {"wav", "mp3", "ogg", "avi"})
            for (int beforeEnd : {1, 100, 300})
                for (bool stopFirst : {false, true})
                    QTest::addRow("%s, %d ms before the end, %s", format, beforeEnd, stopFirst ? "stopped" : "paused")
                        << QString::fromLatin1(format) << beforeEnd << stopFirst;
    }
    void seekJustBeforeTheEndIsNotTheEnd()
    {
        QFETCH(QString, format);
        QFETCH(int, beforeEnd);
        QFETCH(bool, stopFirst);
        const QString a = MediaFixtures::tone(format, 2);
        const QString b = MediaFixtures::tone("wav", 2, "B");
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer1, f.Timer3, f.Timer4});
        ModalDriver driver;
        loadInto(f, driver, 0, a);
        loadInto(f, driver, 1, b);
        playFromTheFirstRow(f);
        QCOMPARE(f.MediaPlayer1->FileName, a);
        click(f.Image2); // pause
        if (stopFirst)
            click(f.Image20);
        QVERIFY(!f.IsPlaying);

        const int length = f.MediaPlayer1->TrackLength();
        const int target = length - beforeEnd;
        f.MediaPlayer1->SeekTo(target);
        for (int tick = 0; tick < 2; ++tick) {
            QTest::qWait(150); // the engine finishes the seek meanwhile
            f.Timer1Timer();
            QCOMPARE(f.Label2->caption(), QString::number(qint64(target) * 100 / length) + '%');
            QCOMPARE(f.Image10->x(), int(qint64(target) * 400 / length) + 124);
            QCOMPARE(f.Label8->caption(), FormatClock(target));
            QCOMPARE(f.MediaPlayer1->FileName, a);
            QCOMPARE(f.CurrentRow, 0);
            QVERIFY(!f.IsPlaying);
        }

        f.MediaPlayer1->Play();
        QTRY_VERIFY_WITH_TIMEOUT((f.Timer1Timer(), f.MediaPlayer1->FileName == b), 5000);
        QCOMPARE(f.CurrentRow, 1);
        QVERIFY(f.IsPlaying);
        QCOMPARE(f.MediaPlayer1->mode(), MediaDevice::Mode::Playing);
    }

    // Paused in a long track past the whole length of the next one: Play on
    // the shorter track cannot go to that place, and plays it from its start
    // to its end; then the next row plays.
    void resumePlaceBeyondAShorterTrackPlaysItFromItsStart()
    {
        const QString a = MediaFixtures::tone("mp3", 90, "ninety");
        const QString b = MediaFixtures::tone("ogg", 40, "forty");
        const QString c = MediaFixtures::tone("wav", 2, "C");
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer1, f.Timer3, f.Timer4});
        ModalDriver driver;
        loadInto(f, driver, 0, a);
        loadInto(f, driver, 1, b);
        loadInto(f, driver, 2, c);
        loadInto(f, driver, 0, a);
        click(f.Image2);
        clickSeekBarAt(f, 324); // 50 %
        click(f.Image2);
        QVERIFY(!f.IsPlaying);
        QVERIFY2(f.ResumePosition >= 45000 && f.ResumePosition < 46000, qPrintable(QString::number(f.ResumePosition)));

        loadInto(f, driver, 1, b);
        const int length = f.MediaPlayer1->TrackLength();
        QVERIFY(length < f.ResumePosition);
        click(f.Image2);
        QElapsedTimer played;
        played.start();
        QVERIFY(f.IsPlaying);
        QCOMPARE(f.MediaPlayer1->mode(), MediaDevice::Mode::Playing);
        f.Timer1Timer();
        QCOMPARE(f.Label8->caption(), QString("00:00"));
        QCOMPARE(f.Label2->caption(), QString("0%"));
        QCOMPARE(f.Label13->caption(), QString("Възпроизвеждане"));
        QCOMPARE(f.MediaPlayer1->FileName, b);

        // One tick a second, as the progress timer gives them, up to the advance.
        QString elapsed = f.Label8->caption();
        QString percent;
        while (f.MediaPlayer1->FileName == b && played.elapsed() < length + 20000) {
            QTest::qWait(1000);
            f.Timer1Timer();
            QVERIFY2(f.Label8->caption() >= elapsed, qPrintable(f.Label8->caption() + " after " + elapsed));
            elapsed = f.Label8->caption();
            percent = f.Label2->caption();
        }
        QCOMPARE(f.MediaPlayer1->FileName, c);
        // Playback runs no faster than the clock: the whole track was played.
        QVERIFY2(played.elapsed() >= length - 1000, qPrintable(QString::number(played.elapsed())));
        QVERIFY2(percent.chopped(1).toInt() >= 97, qPrintable(percent)); // the advancing tick shows the end
        QCOMPARE(f.CurrentRow, 2);
        QVERIFY(f.IsPlaying);
        QCOMPARE(f.MediaPlayer1->mode(), MediaDevice::Mode::Playing);
    }

    void nextFileMissingReportsOnce()
    {
        const QString a = MediaFixtures::tone("wav", 2, "A");
        const QString gone = MediaFixtures::directory() + "/gone.mp3";
        QFile::copy(MediaFixtures::tone("mp3", 2, "B"), gone);
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer1, f.Timer3, f.Timer4});
        ModalDriver driver;
        loadInto(f, driver, 0, a);
        loadInto(f, driver, 1, gone);
        QFile::remove(gone);
        playFromTheFirstRow(f);
        const QString title = f.Label4->caption();
        f.MediaPlayer1->SeekTo(f.MediaPlayer1->TrackLength());
        f.Timer1Timer();
        QCOMPARE(driver.messageBoxTexts, QStringList("Грешка при отварянето на файла! Моля, опитайте пак."));
        QVERIFY(f.MediaPlayer1->FileName.isEmpty());
        QVERIFY(f.IsPlaying);
        QCOMPARE(f.CurrentRow, 1);
        QCOMPARE(f.Label13->caption(), QString("Възпроизвеждане"));
        QCOMPARE(f.Label4->caption(), title);
        f.Timer1Timer();
        QCOMPARE(driver.messageBoxTexts.size(), 1);
        QCOMPARE(f.StringGrid2->cell(1), gone); // the entry is kept
    }

    void entryBelowThePlaceholderEndsTheList()
    {
        const QString a = MediaFixtures::tone("wav", 2, "A");
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer1, f.Timer3, f.Timer4});
        ModalDriver driver;
        loadInto(f, driver, 0, a);
        f.StringGrid1ContextPopup(QPoint(5, 5));
        f.N5Click(); // A moves below the placeholder and is the last row
        QCOMPARE(f.CurrentRow, 1);
        doubleClick(f.StringGrid1->viewport(), QPoint(20, 25));
        QCOMPARE(f.MediaPlayer1->FileName, a);
        f.MediaPlayer1->SeekTo(f.MediaPlayer1->TrackLength());
        f.Timer1Timer();
        QCOMPARE(f.CurrentRow, 1); // never past the last row
        QVERIFY(!f.IsPlaying);
        QCOMPARE(f.MediaPlayer1->CurrentPosition(), 1);
    }
};

QTEST_MAIN(ProgressAndAdvanceTest)
#include "test_progress_and_advance.moc"
