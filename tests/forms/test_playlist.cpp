// The playlist: selecting rows, the current row's running text, the context
// menu's commands and playing a row by double-click, on the real window with
// the real engine, dialog and message boxes.

#include "FormTesting.h"
#include "MediaFixtures.h"
#include "ModalDriver.h"
#include "core/ClockText.h"
#include "core/DisplayName.h"

#include <QFile>
#include <QMenu>
#include <QScrollBar>

using namespace FormTesting;

namespace {
// The visible list ends with this row in its normal state; it stands for no file, and loading into
// it adds an entry above a new one.
const QString Placeholder = QStringLiteral("<празно>");
// Shown by a row that was inserted for a new file until that file opens, so it stays behind when
// the dialog is cancelled or the open fails.
const QString Pending = QStringLiteral("В процес на отваряне");
// Five spaces follow the name of a row selected by a left click and rotate with it: "Song" becomes
// a text of nine characters and is back in place after nine ticks.
const QString Gap = QStringLiteral("     ");

// A point inside the row, in viewport coordinates. Rows are 20 pixels high and counted from the
// first visible one: row 5 with topRow 3 gives y = 45. A row above topRow gives a negative y, so
// the caller has to bring the row into view first.
QPoint rowPoint(TForm1& f, int row)
{
    return QPoint(20, (row - f.StringGrid1->topRow()) * 20 + 5);
}

void clickRow(TForm1& f, int row)
{
    // Four rows fit in the view, top to top + 3. A row above them is scrolled to the first place,
    // a row below them to the fourth: for row 5 with top 0 the bar goes to 2, and the row then
    // stands at y = 65.
    const int top = f.StringGrid1->topRow();
    if (row < top || row > top + 3)
        f.StringGrid1->verticalScrollBar()->setValue(row < top ? row : row - 3);
    // rowPoint reads topRow again here, so it must be called after the scrolling and not before.
    QTest::mouseClick(f.StringGrid1->viewport(), Qt::LeftButton, {}, rowPoint(f, row));
}

void doubleClickRow(TForm1& f, int row)
{
    clickRow(f, row); // brings the row into view
    doubleClick(f.StringGrid1->viewport(), rowPoint(f, row));
}

// Makes row current by a right click (the menu opens and the driver closes it).
void rightClickRow(TForm1& f, int row)
{
    // Nothing is scrolled here, unlike in clickRow, so the row must already be in view.
    const QPoint p = rowPoint(f, row);
    moveTo(f.StringGrid1->viewport(), p);
    QContextMenuEvent event(QContextMenuEvent::Mouse, p, f.StringGrid1->viewport()->mapToGlobal(p));
    // sendEvent returns only after the grid has handled the event, so callers can rely on the new
    // current row at once. The closing of the menu may come later, which is why tests that count
    // it wait with QTRY_COMPARE.
    QApplication::sendEvent(f.StringGrid1->viewport(), &event);
}

// The visible texts of all rows, and the hidden paths of the entries' rows.
QStringList rows(TForm1& f)
{
    // The texts are taken as they are displayed, gap and rotation included, so a selected row C is
    // compared with "C" + Gap.
    QStringList texts;
    for (int r = 0; r < f.StringGrid1->rowCount(); ++r)
        texts << f.StringGrid1->cell(r);
    return texts;
}

// A running program with a prepared list. The order of the members matters: f refers into program,
// so program has to be initialised first, and as the first member it is also destroyed last, after
// the driver.
struct Fixture {
    std::unique_ptr<OrvinProgram> program = startProgram();
    TForm1& f = program->Form1;
    ModalDriver driver;
    QMap<QString, QString> paths;

    // Builds the list from names, each a 2-second file of its own.
    explicit Fixture(const QStringList& names = {})
    {
        // With these timers driven by hand, a row's text or the status changes through a tick only
        // where a test calls the handler itself, which makes the exact texts comparable.
        tickByHand({f.Timer1, f.Timer3, f.Timer4});
        const char* formats[] = {"wav", "mp3", "ogg"};
        int i = 0;
        for (const QString& name : names) {
            // The formats go round by position: the first name is a WAV, the second an MP3, the
            // third an OGG, the fourth a WAV again. Tests rely on this, for instance where the
            // second entry must show "MP3".
            paths[name] = MediaFixtures::tone(formats[i % 3], 2, name);
            // Row i is the placeholder at this moment, since i entries were loaded before it; so
            // each file is appended.
            clickRow(f, i++);
            // The answer has to be prepared before the click, because the click opens a modal
            // dialog and does not return until that is closed.
            driver.answerFileDialog(paths[name]);
            click(f.Image24);
        }
    }

    // Every entry's visible text is its display name (rotation aside) and
    // its hidden cell holds its path; the placeholder is last.
    void checkNormalState(const QStringList& names)
    {
        // A QCOMPARE that fails in this helper marks the test as failed but returns only from the
        // helper; the calling test goes on.
        QCOMPARE(f.StringGrid1->rowCount(), names.size() + 1);
        for (int r = 0; r < names.size(); ++r)
            QCOMPARE(f.StringGrid2->cell(r), paths[names[r]]);
        QCOMPARE(f.StringGrid1->cell(names.size()), Placeholder);
        QVERIFY(f.CurrentRow >= 0 && f.CurrentRow < f.StringGrid1->rowCount());
        QCOMPARE(f.StringGrid1->row(), f.CurrentRow);
    }
};
} // namespace

// Qt Test runs each test slot on its own, and each builds a new Fixture, so no list or player
// state passes from one test to the next. Only the generated media files are shared.
class PlaylistTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }

    // --- selection and the running row text ---

    void selectingAnEntryAddsTheGapAndItRuns()
    {
        Fixture x({"Song", "Other"});
        TForm1& f = x.f;
        clickRow(f, 2);
        QCOMPARE(f.CurrentRow, 2);
        QCOMPARE(f.StringGrid1->cell(2), Placeholder);
        f.Timer4Timer();
        QCOMPARE(f.StringGrid1->cell(2), Placeholder); // the placeholder does not run

        clickRow(f, 0);
        QCOMPARE(f.StringGrid1->cell(0), "Song" + Gap);
        f.Timer4Timer();
        QCOMPARE(f.StringGrid1->cell(0), "ong" + Gap + "S");
        // One tick was made above, so the loop starts at 2 and makes eight more to complete the
        // nine.
        for (int tick = 2; tick <= 9; ++tick)
            f.Timer4Timer();
        QCOMPARE(f.StringGrid1->cell(0), "Song" + Gap); // back after name length + 5 ticks
        // Moves the text out of its starting place; otherwise the click that follows could not
        // show that it restarts.
        f.Timer4Timer();
        clickRow(f, 0); // again: restarts from the name and the gap
        QCOMPARE(f.StringGrid1->cell(0), "Song" + Gap);
        f.Timer4Timer();
        clickRow(f, 1);
        QCOMPARE(f.StringGrid1->cell(0), QString("Song"));
        QCOMPARE(f.StringGrid1->cell(1), "Other" + Gap);
    }

    void dragSelectsEveryRowOnTheWay()
    {
        Fixture x({"A", "B", "C"});
        TForm1& f = x.f;
        QList<int> selected;
        // The wrapper takes the place of the form's own handler, so it must pass the row on;
        // without that call neither the current row nor the gap would follow the drag.
        f.StringGrid1->OnSelectCell = [&](int row) { selected << row; f.StringGrid1SelectCell(row); };
        QWidget* v = f.StringGrid1->viewport();
        QTest::mousePress(v, Qt::LeftButton, {}, rowPoint(f, 0));
        moveTo(v, rowPoint(f, 1));
        moveTo(v, rowPoint(f, 2));
        QTest::mouseRelease(v, Qt::LeftButton, {}, rowPoint(f, 2));
        // The press reports row 0 and each move the row it reaches; the release on row 2 adds no
        // second 2.
        QCOMPARE(selected, QList<int>({0, 1, 2}));
        QCOMPARE(rows(f), QStringList({"A", "B", "C" + Gap, Placeholder}));
        QCOMPARE(f.CurrentRow, 2);
    }

    void rightClickMakesTheRowUnderThePointerCurrent()
    {
        Fixture x({"A", "B", "C", "D", "E", "F", "G"});
        TForm1& f = x.f;
        clickRow(f, 1);
        f.StringGrid1->verticalScrollBar()->setValue(3);
        QCOMPARE(f.StringGrid1->topRow(), 3);
        QStringList enabled;
        // The states are read while the menu is open. For a submenu it is the menuAction that is
        // enabled or disabled as an item of the menu.
        x.driver.onMenu = [&](QMenu*) {
            for (QAction* a : {f.N1, f.N4->menuAction(), f.N8, f.az1, f.N7, f.N2})
                enabled << (a->isEnabled() ? "on" : "off");
        };
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 45),
                                f.StringGrid1->viewport()->mapToGlobal(QPoint(20, 45)));
        QApplication::sendEvent(f.StringGrid1->viewport(), &event);
        QTRY_COMPARE(x.driver.menusClosed, 1);
        QCOMPARE(f.CurrentRow, 5); // 45 div 20 + 3
        QCOMPARE(f.StringGrid1->row(), 5);
        QCOMPARE(f.StringGrid1->topRow(), 3); // no scrolling
        // Row 1 had the gap from the left click. A right click elsewhere takes it away, but gives
        // none to the row that becomes current.
        QCOMPARE(f.StringGrid1->cell(1), QString("B"));
        QCOMPARE(f.StringGrid1->cell(5), QString("F")); // no gap
        QCOMPARE(enabled, QStringList({"on", "on", "on", "on", "on", "on"}));

        // From the keyboard: the first visible row.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), f.StringGrid1->viewport()->mapToGlobal(QPoint(0, 0)));
        // The keyboard event carries the point (0, 0), so the same arithmetic gives 0 div 20 + 3 =
        // 3.
        QApplication::sendEvent(f.StringGrid1->viewport(), &key);
        QTRY_COMPARE(x.driver.menusClosed, 2);
        QCOMPARE(f.CurrentRow, 3);
    }

    void rightClickBelowTheRowsTakesTheLastRow()
    {
        Fixture x;
        TForm1& f = x.f;
        QStringList enabled;
        x.driver.onMenu = [&](QMenu*) {
            for (QAction* a : {f.N1, f.N4->menuAction(), f.N8, f.az1, f.N6->menuAction(), f.N7, f.N2})
                enabled << (a->isEnabled() ? "on" : "off");
        };
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 70), f.StringGrid1->viewport()->mapToGlobal(QPoint(20, 70)));
        QApplication::sendEvent(f.StringGrid1->viewport(), &event);
        QTRY_COMPARE(x.driver.menusClosed, 1);
        // The list holds the placeholder alone; y = 70 would be row 3, and is limited to the last
        // existing row, 0.
        QCOMPARE(f.CurrentRow, 0);
        QCOMPARE(enabled, QStringList({"off", "off", "off", "on", "on", "on", "on"}));
    }

    // --- editing ---

    void addAboveOnThePlaceholderThenCancel()
    {
        Fixture x;
        TForm1& f = x.f;
        rightClickRow(f, 0);
        x.driver.answerFileDialog(ModalDriver::Cancel);
        f.N7->trigger();
        // The row is inserted before the dialog opens, and cancelling does not take it out again.
        QCOMPARE(rows(f), QStringList({Pending, Placeholder}));
        QCOMPARE(f.StringGrid2->rowCount(), 2);
        QCOMPARE(f.CurrentRow, 0);
        QCOMPARE(f.Label13->caption(), QString("Отваряне"));
        // Double-clicking it: an empty path is a failed open.
        doubleClickRow(f, 0);
        QCOMPARE(x.driver.messageBoxTexts.size(), 1);
        QVERIFY(f.MediaPlayer1->FileName.isEmpty());
    }

    void addBelowAndAbove()
    {
        Fixture x({"A", "B"});
        TForm1& f = x.f;
        x.paths["C"] = MediaFixtures::tone("ogg", 2, "C");
        rightClickRow(f, 0);
        QStringList pendingWhileDialogOpen;
        // The rows must be captured while the dialog is open: once the file is loaded, its name
        // has replaced the pending text.
        x.driver.onFileDialog = [&] { pendingWhileDialogOpen = rows(f); };
        x.driver.answerFileDialog(x.paths["C"]);
        f.N8->trigger();
        QCOMPARE(pendingWhileDialogOpen, QStringList({"A", Pending, "B", Placeholder}));
        QCOMPARE(rows(f), QStringList({"A", "C", "B", Placeholder}));
        QCOMPARE(f.CurrentRow, 1);
        x.checkNormalState({"A", "C", "B"});
        QCOMPARE(f.StringGrid2->rowCount(), 3);

        rightClickRow(f, 0);
        x.driver.onFileDialog = [&] { pendingWhileDialogOpen = rows(f); };
        x.driver.answerFileDialog(x.paths["C"]);
        f.N7->trigger();
        QCOMPARE(pendingWhileDialogOpen, QStringList({Pending, "A", "C", "B", Placeholder}));
        QCOMPARE(f.CurrentRow, 0);
        // The same file now stands in rows 0 and 2; duplicate paths are allowed, and each row
        // keeps its own hidden cell.
        x.checkNormalState({"C", "A", "C", "B"});
    }

    void addBelowCancelledThenDoubleClickPlaysTheNeighbour()
    {
        Fixture x({"A", "B"});
        TForm1& f = x.f;
        rightClickRow(f, 0);
        x.driver.answerFileDialog(ModalDriver::Cancel);
        f.N8->trigger();
        QCOMPARE(rows(f), QStringList({"A", Pending, "B", Placeholder}));
        doubleClickRow(f, 1);
        // Unlike the pending row in an empty list, which fails to open, this one plays the entry
        // above it and takes over its name.
        QCOMPARE(f.StringGrid1->cell(1), "A" + Gap);
        QCOMPARE(f.MediaPlayer1->FileName, x.paths["A"]);
        QVERIFY(f.IsPlaying);
    }

    void addWithAFailedOpenKeepsThePendingRow()
    {
        Fixture x({"A"});
        TForm1& f = x.f;
        rightClickRow(f, 0);
        // The file exists and has a usual extension, so the open fails on its content and not on a
        // missing path.
        x.driver.answerFileDialog(MediaFixtures::withContent("broken.mp3", "not audio at all"));
        f.N8->trigger();
        QCOMPARE(x.driver.messageBoxTexts.size(), 1);
        QCOMPARE(rows(f), QStringList({"A", Pending, Placeholder}));
        QVERIFY(f.MediaPlayer1->FileName.isEmpty());
    }

    void deleteRows()
    {
        Fixture x({"A", "B", "C"});
        TForm1& f = x.f;
        rightClickRow(f, 1);
        f.N1->trigger();
        QCOMPARE(rows(f), QStringList({"A", "C", Placeholder}));
        QCOMPARE(f.CurrentRow, 1);
        x.checkNormalState({"A", "C"});
        // The fixture loaded C last and the deleted row was B, yet the player is left without a
        // file: a deletion unloads whatever is loaded.
        QVERIFY(f.MediaPlayer1->FileName.isEmpty());

        rightClickRow(f, 1);
        f.N1->trigger(); // the last entry: the placeholder becomes current
        QCOMPARE(rows(f), QStringList({"A", Placeholder}));
        QCOMPARE(f.CurrentRow, 1);
        QCOMPARE(f.StringGrid2->rowCount(), 1);
    }

    void deleteWhilePlayingPausesForGood_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::newRow("playing") << true;
        QTest::newRow("paused") << false;
    }
    void deleteWhilePlayingPausesForGood()
    {
        QFETCH(bool, playing);
        Fixture x({"A", "B"});
        TForm1& f = x.f;
        doubleClickRow(f, 0);
        if (!playing)
            click(f.Image2);
        rightClickRow(f, 1);
        f.N1->trigger();
        // The deleted row is B while A is the loaded file; playback ends all the same.
        QVERIFY(!f.IsPlaying);
        QCOMPARE(f.MediaPlayer1->mode(), MediaDevice::Mode::Paused);
        click(f.Image2); // nothing is loaded: Play only sets its picture
        QCOMPARE(f.MediaPlayer1->mode(), MediaDevice::Mode::Paused);
        const QString status = f.Label13->caption();
        f.Timer1Timer(); // nothing loaded: the tick shows nothing new
        QCOMPARE(f.Label13->caption(), status);
        QCOMPARE(rows(f), QStringList({"A", Placeholder}));
    }

    void moveUpAndDown()
    {
        Fixture x({"Alpha", "Beta", "Gamma"});
        TForm1& f = x.f;
        rightClickRow(f, 0);
        f.N3->trigger(); // up on the first row: nothing
        QCOMPARE(rows(f), QStringList({"Alpha", "Beta", "Gamma", Placeholder}));

        rightClickRow(f, 1);
        f.Timer4Timer(); // Beta runs while the menu is open
        f.N5->trigger();
        // The right click gave Beta no gap, so one tick rotates only its four letters. The move
        // carries the text along as it stands, together with the hidden path.
        QCOMPARE(rows(f), QStringList({"Alpha", "Gamma", "etaB", Placeholder}));
        QCOMPARE(f.StringGrid2->cell(2), x.paths["Beta"]);
        QCOMPARE(f.CurrentRow, 2);
        QCOMPARE(f.StringGrid1->row(), 2);

        // The right click also restarts the running text, so "etaB" reads "Beta" again before the
        // move.
        rightClickRow(f, 2);
        f.N5->trigger(); // the last entry goes below the placeholder
        QCOMPARE(rows(f), QStringList({"Alpha", "Gamma", Placeholder, "Beta"}));
        QCOMPARE(f.CurrentRow, 3);
        f.N5->trigger(); // down on the last row: nothing
        QCOMPARE(f.CurrentRow, 3);
        f.N3->trigger(); // and back
        QCOMPARE(rows(f), QStringList({"Alpha", "Gamma", "Beta", Placeholder}));
        x.checkNormalState({"Alpha", "Gamma", "Beta"});
    }

    void replaceCancelledKeepsTheEntry()
    {
        Fixture x({"A"});
        TForm1& f = x.f;
        rightClickRow(f, 0);
        x.driver.answerFileDialog(ModalDriver::Cancel);
        f.az1->trigger();
        // A cancelled replacement leaves no pending row, unlike a cancelled addition.
        QCOMPARE(rows(f), QStringList({"A", Placeholder}));
        QCOMPARE(f.StringGrid2->cell(0), x.paths["A"]);
        QCOMPARE(f.Label13->caption(), QString("Отваряне"));
    }

    // --- double-click ---

    void doubleClickPlaysTheRowFromItsStart()
    {
        Fixture x({"A", "B"});
        TForm1& f = x.f;
        doubleClickRow(f, 0);
        QCOMPARE(f.MediaPlayer1->FileName, x.paths["A"]);
        doubleClickRow(f, 1);
        QCOMPARE(f.MediaPlayer1->FileName, x.paths["B"]);
        QCOMPARE(f.CurrentRow, 1);
        QCOMPARE(f.StringGrid1->cell(1), "B" + Gap);
        QVERIFY(f.IsPlaying);
        QCOMPARE(f.MediaPlayer1->mode(), MediaDevice::Mode::Playing);
        // The track is already playing, so the position can only be bounded: under one second
        // means it began at the start.
        QVERIFY(f.MediaPlayer1->CurrentPosition() < 1000);
        QVERIFY(f.Image2->showsPictureOf(*f.Image6));
        QCOMPARE(f.Label7->caption(), FormatClock(f.MediaPlayer1->TrackLength()));
        QCOMPARE(f.Label14->caption(), QString("MP3"));
        f.Timer1Timer();
        QCOMPARE(f.Label13->caption(), QString("Възпроизвеждане"));

        // Paused in the middle: a double click plays it again from the start.
        f.MediaPlayer1->SeekTo(1500);
        // Pausing at 1500 ms makes the next check meaningful: a mere resume would report 1500 or
        // more, not less than 1000.
        click(f.Image2);
        doubleClickRow(f, 1);
        QVERIFY(f.MediaPlayer1->CurrentPosition() < 1000);
        QCOMPARE(f.MediaPlayer1->mode(), MediaDevice::Mode::Playing);

        // Below the rows: the current row plays.
        doubleClick(f.StringGrid1->viewport(), QPoint(20, 80));
        // The three rows take up 60 pixels, so y = 80 meets none of them and the selection stays
        // on row 1.
        QCOMPARE(f.CurrentRow, 1);
        QCOMPARE(f.MediaPlayer1->FileName, x.paths["B"]);
        x.checkNormalState({"A", "B"});
    }

    void doubleClickOnThePlaceholderLoads()
    {
        Fixture x({"A"});
        TForm1& f = x.f;
        x.paths["B"] = MediaFixtures::tone("mp3", 2, "B");
        x.driver.answerFileDialog(x.paths["B"]);
        doubleClickRow(f, 1);
        QCOMPARE(rows(f), QStringList({"A", "B", Placeholder}));
        QCOMPARE(f.MediaPlayer1->FileName, x.paths["B"]);
        // Loading through the placeholder only opens the file; it takes a double click on an
        // existing entry to start it.
        QVERIFY(!f.IsPlaying);
        QCOMPARE(f.MediaPlayer1->mode(), MediaDevice::Mode::Stopped);
    }

    void doubleClickOnADeletedFileReports()
    {
        Fixture x({"A"});
        TForm1& f = x.f;
        const QString gone = MediaFixtures::directory() + "/deleted.mp3";
        // A copy is used because the test deletes it; the generated tone itself may serve other
        // tests.
        QFile::copy(x.paths["A"], gone);
        x.driver.answerFileDialog(gone);
        doubleClickRow(f, 1);
        QFile::remove(gone);
        // The first double click met the placeholder and loaded the file; this one meets an entry
        // whose file is gone, so it tries to play it and reports the failure.
        doubleClickRow(f, 1);
        QCOMPARE(x.driver.messageBoxTexts, QStringList("Грешка при отварянето на файла! Моля, опитайте пак."));
        QVERIFY(f.MediaPlayer1->FileName.isEmpty());
        const QString status = f.Label13->caption();
        f.Timer1Timer();
        QCOMPARE(f.Label13->caption(), status);
        QCOMPARE(f.StringGrid2->cell(1), gone);
    }

    void doubleClickOnAVideoShowsItsWindow()
    {
        Fixture x;
        TForm1& f = x.f;
        const QString clip = MediaFixtures::tone("wmv", 2, "clip");
        x.driver.answerFileDialog(clip);
        click(f.Image24);
        // The sound file is loaded after the clip so that the video window is hidden before the
        // double click has to show it.
        x.driver.answerFileDialog(MediaFixtures::tone("mp3", 2, "song"));
        clickRow(f, 1);
        click(f.Image24);
        QVERIFY(!x.program->Form2.isVisible());
        doubleClickRow(f, 0);
        QVERIFY(x.program->Form2.isVisible());
        // The first frame arrives some time after playback starts, so it is waited for, while the
        // window itself must be visible at once.
        QTRY_VERIFY(x.program->Form2.Panel1->hasFrame());
        QCOMPARE(x.program->Form2.size(), QSize(200, 177));
    }
};

// Supplies main with the application object and runs the slots of the class. The .moc file has to
// be included after it because a Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(PlaylistTest)
#include "test_playlist.moc"
