// Loading a track through the Open button and its file dialog, the kind
// label, the now-playing title, and the transport buttons, with the real
// engine on generated media.

#include "FormTesting.h"
#include "MediaFixtures.h"
#include "ModalDriver.h"
#include "core/ClockText.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>

using namespace FormTesting;

namespace {
// Text shown in Label12 and Label13 after a successful load. It stays in Label13 until a Timer1
// tick or a transport button writes something else, so tests also use it to prove that a click
// changed nothing.
const QString Prompt = QStringLiteral("Натиснете \"Възпроизведи\" за да чуете файла");
// Compared exactly with the text the message box shows when an open fails.
const QString OpenError = QStringLiteral("Грешка при отварянето на файла! Моля, опитайте пак.");

// A copy of a fixture under another name (the kind comes from the name).
QString copyAs(const QString& source, const QString& fileName)
{
    // QFile::copy refuses to overwrite, so a copy left by an earlier call has to go first or its
    // old content would stay under the new name.
    const QString target = MediaFixtures::directory() + "/" + fileName;
    QFile::remove(target);
    QFile::copy(source, target);
    return target;
}

// The driver gets its answer before the click because the dialog opens and closes while the click
// is still being handled. When this returns, the load has succeeded, failed or been cancelled, and
// callers check the result at once.
void openThroughButton(TForm1& form, ModalDriver& driver, const QString& answer)
{
    driver.answerFileDialog(answer);
    click(form.Image24);
}
} // namespace

// Each test starts a program of its own, so list rows, the resume position and the title do not
// leak from one test to the next. Timers passed to tickByHand are stepped by calling their
// handlers directly, which makes the outcome depend on the number of ticks and not on elapsed
// time. Most tests load through openThroughButton and then compare the form's captions, grids and
// pictures with the state of the media engine.
class TrackLoadingTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test, so the application is prepared before a form
    // is built.
    void initTestCase() { prepareApplication(); }

    // The non-native option matters to the tests as well: the next one looks for the file model
    // inside Qt's own dialog widget, which a native dialog would not fill. AnyFile accepts names
    // that do not exist, so a missing file gets past the dialog and fails in the open itself.
    void dialogIsTheProgramsOwn()
    {
        auto program = startProgram();
        QFileDialog* d = program->Form1.OpenDialog1;
        QCOMPARE(d->windowTitle(), QString("Отваряне на файл"));
        QVERIFY(d->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(d->fileMode(), QFileDialog::AnyFile);
        QCOMPARE(d->nameFilters(),
                 QStringList({"Аудио Файлове (*.mp3 *.wav *.ogg *.wma *.mp2 *.mp1 *.mp0)",
                              "Компакт диск файлове (*.cda)", "Видео Файлове (*.mpg *.avi *.asf *.wmv)"}));
        QCOMPARE(d->selectedNameFilter(), d->nameFilters().constFirst());
        QVERIFY(d->isSizeGripEnabled());
    }

    // The filter patterns are lower case, yet SONG.MP3 has to pass them just as song.wav does,
    // while notes.txt stays hidden.
    void dialogOffersNamesWhateverTheirCase()
    {
        // Declared before the program, so it is destroyed after it and the folder exists for as
        // long as the dialog may be watching it.
        QTemporaryDir dir;
        for (const char* name : {"SONG.MP3", "song.wav", "notes.txt"}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        auto program = startProgram();
        QFileDialog* d = program->Form1.OpenDialog1;
        d->setDirectory(dir.path());
        d->show();
        auto* model = d->findChild<QFileSystemModel*>();
        QVERIFY(model);
        const QModelIndex root = model->index(dir.path());
        auto shownNames = [&] {
            QStringList names;
            for (int row = 0; row < model->rowCount(root); ++row)
                names << model->index(row, 0, root).data().toString();
            // The sort makes the result independent of the model's own order; it is case
            // sensitive, so "SONG.MP3" comes before "song.wav".
            names.sort();
            return names;
        };
        // QFileSystemModel reads a folder in the background, so the rows appear some time after
        // show() and the comparison has to be retried.
        QTRY_COMPARE(shownNames(), QStringList({"SONG.MP3", "song.wav"}));
        d->hide();
    }

    // Loading into an empty list fills row 0 and adds a new placeholder row below it. StringGrid2
    // holds only the paths, without a placeholder, so it has one row fewer than StringGrid1: 1
    // against 2 here.
    void firstLoadGrowsTheList()
    {
        const QString path = MediaFixtures::tone("mp3", 3, "Song");
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer3, f.Timer4});
        ModalDriver driver;
        openThroughButton(f, driver, path);
        QCOMPARE(driver.fileDialogsAnswered, 1);
        QVERIFY(driver.messageBoxTexts.isEmpty());
        QCOMPARE(f.MediaPlayer1->FileName, path);
        QCOMPARE(f.StringGrid1->rowCount(), 2);
        QCOMPARE(f.StringGrid1->cell(0), QString("Song"));
        QCOMPARE(f.StringGrid1->cell(1), QString("<празно>"));
        QCOMPARE(f.StringGrid2->rowCount(), 1);
        QCOMPARE(f.StringGrid2->cell(0), path);
        QCOMPARE(f.CurrentRow, 0);
        QCOMPARE(f.Label14->caption(), QString("MP3"));
        QCOMPARE(f.Label14->hint(), QString("Музика"));
        // Checked twice: against the length the engine reports, then against the known 3 seconds,
        // so a wrong length from the engine cannot pass by agreeing with itself.
        QCOMPARE(f.Label7->caption(), FormatClock(f.MediaPlayer1->TrackLength()));
        QCOMPARE(f.Label7->caption(), QString("00:03"));
        QCOMPARE(f.Label13->caption(), Prompt);
        QCOMPARE(f.Label12->caption(), Prompt);
        // A load leaves the track stopped. TitleChanged stays set until the next Timer3 tick takes
        // the new title.
        QVERIFY(!f.IsPlaying);
        QVERIFY(f.TitleChanged);
        QVERIFY(f.Timer3->enabled());
        QVERIFY(!program->Form2.isVisible());
        QVERIFY(f.Image24->showsPictureOf(*f.Image27));
        QCOMPARE(f.MediaPlayer1->mode(), MediaDevice::Mode::Stopped);

        // The next progress tick replaces the prompt.
        f.Timer1Timer();
        QCOMPARE(f.Label13->caption(), QString("Пауза"));
        QCOMPARE(f.Label10->caption(), QString("00:03"));
    }

    // The list grows only when the load goes into the placeholder row. A then B in row 0 leaves 2
    // rows; A into row 1, the placeholder, gives 3 rows and 2 paths; C into row 0 replaces B and
    // keeps the count at 3.
    void laterLoadsGoIntoTheCurrentRow()
    {
        const QString a = MediaFixtures::tone("mp3", 2, "A");
        const QString b = MediaFixtures::tone("wav", 2, "B");
        const QString c = MediaFixtures::tone("ogg", 2, "C");
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer3, f.Timer4});
        ModalDriver driver;
        openThroughButton(f, driver, a);
        openThroughButton(f, driver, b); // no other row selected: replaces A
        QCOMPARE(f.StringGrid1->rowCount(), 2);
        QCOMPARE(f.StringGrid1->cell(0), QString("B"));
        QCOMPARE(f.StringGrid2->cell(0), b);

        // The field and the grid's selection are moved together, so both name the same row when
        // the load picks its target.
        f.CurrentRow = 1;
        f.StringGrid1->selectRow(1);
        openThroughButton(f, driver, a);
        QCOMPARE(f.StringGrid1->rowCount(), 3);
        QCOMPARE(f.StringGrid2->rowCount(), 2);

        f.CurrentRow = 0; // a row with an entry after it: only it changes
        f.StringGrid1->selectRow(0);
        openThroughButton(f, driver, c);
        QCOMPARE(f.StringGrid1->rowCount(), 3);
        QCOMPARE(f.StringGrid1->cell(0), QString("C"));
        QCOMPARE(f.StringGrid2->cell(0), c);
        QCOMPARE(f.StringGrid1->cell(1), QString("A"));
        QCOMPARE(f.StringGrid2->cell(1), a);
        QCOMPARE(f.StringGrid1->cell(2), QString("<празно>"));
        QCOMPARE(f.Label14->caption(), QString("OGG"));
    }

    // The kind label is the last three letters of the file name in upper case, so "film.mpeg"
    // gives PEG. That is not a known kind: the hint keeps its old value and the video window stays
    // closed, although the content is the same as in the mpg fixture.
    void kindDecidesTheVideoWindow()
    {
        const QString clip = MediaFixtures::tone("avi", 2, "clip");
        const QString song = MediaFixtures::tone("mp3", 2, "song");
        const QString film = copyAs(MediaFixtures::tone("mpg", 2, "film"), "film.mpeg");
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer3, f.Timer4});
        ModalDriver driver;
        openThroughButton(f, driver, clip);
        QCOMPARE(f.Label14->caption(), QString("AVI"));
        QCOMPARE(f.Label14->hint(), QString("Видео"));
        QVERIFY(program->Form2.isVisible());
        QCOMPARE(program->Form2.pos(), QPoint(160, 55));
        // Frames arrive from the engine after the load has returned, hence the retry.
        QTRY_VERIFY(program->Form2.Panel1->hasFrame()); // the picture reaches the panel
        // ... and is seen there: the test picture's colour bars, not the grey face.
        const QImage seen = program->Form2.Panel1->grab().toImage();
        // Counts strongly coloured samples, taking every fourth pixel in both directions. Grey has
        // saturation 0, so a bare panel scores nothing; more than 100 samples above 150 stand for
        // roughly 1600 coloured pixels.
        int colourful = 0;
        for (int y = 0; y < seen.height(); y += 4)
            for (int x = 0; x < seen.width(); x += 4)
                colourful += QColor(seen.pixel(x, y)).hsvSaturation() > 150 ? 1 : 0;
        QVERIFY2(colourful > 100, qPrintable(QString::number(colourful)));
        openThroughButton(f, driver, song);
        QVERIFY(!program->Form2.isVisible());
        // The old frame has to be dropped with the clip, or it would show again the next time the
        // window opens.
        QVERIFY(!program->Form2.Panel1->hasFrame());
        openThroughButton(f, driver, film);
        QCOMPARE(f.Label14->caption(), QString("PEG"));
        QCOMPARE(f.Label14->hint(), QString("Музика")); // kept from the previous kind
        QVERIFY(!program->Form2.isVisible());
    }

    // Clicking the button writes "Отваряне" before the dialog is answered, and Cancel does not
    // restore the old text. The next Timer1 tick does, from the playing state. The 10 second tone
    // leaves ample time for the track to be still playing at the checks.
    void cancelKeepsPlaying()
    {
        const QString path = MediaFixtures::tone("mp3", 10, "long");
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer3, f.Timer4});
        ModalDriver driver;
        openThroughButton(f, driver, path);
        click(f.Image2);
        QVERIFY(f.IsPlaying);
        openThroughButton(f, driver, ModalDriver::Cancel);
        QCOMPARE(f.Label13->caption(), QString("Отваряне"));
        QCOMPARE(f.MediaPlayer1->mode(), MediaDevice::Mode::Playing);
        QCOMPARE(f.StringGrid1->rowCount(), 2);
        f.Timer1Timer();
        QCOMPARE(f.Label13->caption(), QString("Възпроизвеждане"));
    }

    // Three ways to fail: content that is not audio, a file of zero bytes, and a path with no file
    // behind it.
    void failedOpenReportsAndEmptiesTheName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("text named mp3") << MediaFixtures::withContent("text.mp3", "just some words\n");
        QTest::newRow("empty file") << MediaFixtures::withContent("empty.wav", "");
        QTest::newRow("missing file") << MediaFixtures::directory() + "/no-such-file.mp3";
    }
    // A failed open closes the previous track and empties the engine's file name, but the list row
    // and the total time still describe the good track.
    void failedOpenReportsAndEmptiesTheName()
    {
        QFETCH(QString, path);
        const QString good = MediaFixtures::tone("mp3", 2, "Song");
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer3, f.Timer4});
        ModalDriver driver;
        openThroughButton(f, driver, good);
        const QString total = f.Label7->caption();
        openThroughButton(f, driver, path);
        // Comparing whole lists also proves that exactly one message box appeared.
        QCOMPARE(driver.messageBoxTexts, QStringList(OpenError));
        QCOMPARE(driver.messageBoxTitles, QStringList("Orvin Player"));
        QVERIFY(f.MediaPlayer1->FileName.isEmpty());
        QCOMPARE(f.MediaPlayer1->mode(), MediaDevice::Mode::NotOpen); // the previous file is closed too
        QCOMPARE(f.Label13->caption(), QString("Отваряне на файл... Моля, изчакайте"));
        QCOMPARE(f.StringGrid1->cell(0), QString("Song"));
        QCOMPARE(f.StringGrid2->cell(0), good);
        QCOMPARE(f.Label7->caption(), total);
        f.Timer1Timer(); // nothing loaded: the tick shows nothing new
        QCOMPARE(f.Label13->caption(), QString("Отваряне на файл... Моля, изчакайте"));
    }

    // Each Timer3 tick moves the first character of the padded title to its end. "Song" with 14
    // spaces has 18 characters, so tick 1 gives "ong", the spaces and "S", and tick 18 brings the
    // starting text back.
    void titleRunsThroughThePanel()
    {
        const QString song = MediaFixtures::tone("mp3", 2, "Song");
        const QString other = MediaFixtures::tone("wav", 2, "R&B");
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer3, f.Timer4});
        ModalDriver driver;
        f.Timer3Timer(); // no title taken yet: nothing to show
        QCOMPARE(f.Label4->caption(), QString("Няма заредена песен"));
        openThroughButton(f, driver, song);
        const QString spaces(14, ' ');
        f.Timer3Timer();
        QCOMPARE(f.Label4->caption(), "ong" + spaces + "S");
        QVERIFY(!f.TitleChanged);
        // Tick 1 was made above, so ticks 2 to 18 complete the full circle.
        for (int tick = 2; tick <= 18; ++tick)
            f.Timer3Timer();
        QCOMPARE(f.Label4->caption(), "Song" + spaces);
        // One more tick leaves the old title part way round, so the check after the next load
        // shows that a new title starts from its own first character.
        f.Timer3Timer();
        openThroughButton(f, driver, other);
        f.Timer3Timer();
        QCOMPARE(f.Label4->caption(), "&B" + spaces + "R"); // the ampersand is a character of the name
        QVERIFY(f.Timer3->enabled());

        // A failed open leaves the title circling.
        openThroughButton(f, driver, MediaFixtures::directory() + "/missing.mp3");
        f.Timer3Timer();
        QCOMPARE(f.Label4->caption(), "B" + spaces + "R&");
    }

    // Stop rewinds the engine to 0, but Play goes by ResumePosition, which Pause sets. Loading
    // another track does not clear it either.
    void playPauseStopResume()
    {
        const QString path = MediaFixtures::tone("mp3", 20, "twenty");
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer3, f.Timer4});
        ModalDriver driver;
        openThroughButton(f, driver, path);
        click(f.Image20); // at 0: Stop changes nothing
        QCOMPARE(f.Label13->caption(), Prompt);

        click(f.Image2);
        QVERIFY(f.IsPlaying);
        QCOMPARE(f.Image2->hint(), QString("Пауза"));
        QVERIFY(f.Image2->showsPictureOf(*f.Image6)); // release after the click: the new set's normal picture
        QCOMPARE(f.MediaPlayer1->mode(), MediaDevice::Mode::Playing);

        // Moves well away from 0, so that resuming can be told apart from starting at the
        // beginning.
        f.MediaPlayer1->SeekTo(10000);
        f.MediaPlayer1->Play();
        click(f.Image2); // pause at about 10 s
        QVERIFY(!f.IsPlaying);
        QVERIFY(f.ResumePosition >= 9950 && f.ResumePosition < 11000); // playing again may read a hair early
        QCOMPARE(f.Image2->hint(), QString("Възпроизведи"));
        QCOMPARE(f.MediaPlayer1->mode(), MediaDevice::Mode::Paused);
        f.Timer1Timer();
        QCOMPARE(f.Label13->caption(), QString("Пауза"));

        click(f.Image20);
        QCOMPARE(f.MediaPlayer1->CurrentPosition(), 0);
        QCOMPARE(f.Label13->caption(), QString("Стоп"));
        f.Timer1Timer();
        QCOMPARE(f.Label13->caption(), QString("Стоп")); // the tick keeps it

        const int resume = f.ResumePosition;
        // With a resume position of 10000, anything from 9950 to 10999 passes: 50 ms for an early
        // reading, up to a second for playback that has already run on.
        click(f.Image2);
        QVERIFY(f.IsPlaying);
        QVERIFY(f.MediaPlayer1->CurrentPosition() >= resume - 50);
        QVERIFY(f.MediaPlayer1->CurrentPosition() < resume + 1000);
        f.Timer1Timer();
        QCOMPARE(f.Label13->caption(), QString("Възпроизвеждане"));

        // A newly loaded track starts where the last Pause was.
        openThroughButton(f, driver, path);
        QVERIFY(f.Image2->showsPictureOf(*f.Image5));
        QCOMPARE(f.Image2->hint(), QString("Пауза")); // the hint waits for the next click
        click(f.Image2);
        QVERIFY(f.MediaPlayer1->CurrentPosition() >= resume - 50);
    }

    // With nothing open, a click must not leave IsPlaying set, because the winding buttons take
    // that flag as leave to start Timer2.
    void playWithoutATrackOnlySetsTheButton()
    {
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer3, f.Timer4});
        click(f.Image2);
        QVERIFY(!f.IsPlaying);
        QCOMPARE(f.Image2->hint(), QString("Възпроизведи"));
        QVERIFY(f.Image2->showsPictureOf(*f.Image5));
        QCOMPARE(f.Label13->caption(), QString("Стоп"));
    }

    // Positions are in milliseconds and one step is 3500. Forward, 1000 becomes 4500, but 17000
    // would reach 20500, past the 20 second track, so it stays. Backward, 10000 becomes 6500 and
    // 3501 becomes 1, while 3500 would land exactly on 0 and is not moved.
    void heldWinding_data()
    {
        QTest::addColumn<bool>("backward");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("expected");
        QTest::newRow("forward") << false << 1000 << 4500;
        QTest::newRow("forward near the end") << false << 17000 << 17000;
        QTest::newRow("backward") << true << 10000 << 6500;
        QTest::newRow("backward at 3500") << true << 3500 << 3500;
        QTest::newRow("backward at 3501") << true << 3501 << 1;
    }
    // Follows one press, one winding tick and the release, for either direction.
    void heldWinding()
    {
        QFETCH(bool, backward);
        QFETCH(int, from);
        QFETCH(int, expected);
        const QString path = MediaFixtures::tone("mp3", 20, "twenty");
        auto program = startProgram();
        TForm1& f = program->Form1;
        // Timer1 and Timer2 are stepped by hand here too: a Timer2 tick of its own would add
        // another 3500 ms and break the exact position check.
        tickByHand({f.Timer1, f.Timer2, f.Timer3, f.Timer4});
        ModalDriver driver;
        openThroughButton(f, driver, path);
        click(f.Image2);
        PictureControl* button = backward ? f.Image19 : f.Image12;
        press(button);
        QVERIFY(f.Timer2->enabled());
        QCOMPARE(f.SeekBackward, backward);
        QVERIFY(button->showsPictureOf(backward ? *f.Image17 : *f.Image13));
        // Set after the press, so the time played since the click on Image2 does not affect the
        // starting point.
        f.MediaPlayer1->SeekTo(from);
        f.Timer2Timer();
        QCOMPARE(f.MediaPlayer1->CurrentPosition(), expected);
        // Progress ticks come every 10 ms while winding, so the display keeps up with the jumps;
        // the release has to put back 1000.
        QCOMPARE(f.Timer1->interval(), 10);
        // The literals become a QString as UTF-8, so this source file has to be saved in that
        // encoding.
        const QString winding = backward ? "Превъртане назад" : "Превъртане напред";
        QCOMPARE(f.Label13->caption(), winding);
        f.Timer1Timer();
        QCOMPARE(f.Label13->caption(), winding); // the tick copies the winding text

        release(button);
        QVERIFY(!f.Timer2->enabled());
        QCOMPARE(f.Timer1->interval(), 1000);
        QCOMPARE(f.Label12->caption(), QString("Възпроизвеждане"));
        QCOMPARE(f.Label13->caption(), QString("Възпроизвеждане"));
        QCOMPARE(f.MediaPlayer1->mode(), MediaDevice::Mode::Playing);
        QVERIFY(button->showsPictureOf(backward ? *f.Image16 : *f.Image15));
    }

    // The press is ignored while IsPlaying is false, but the release still runs its handler and
    // rewrites the status text. It must not start Timer2 or move the position.
    void windingNeedsPlayback()
    {
        const QString path = MediaFixtures::tone("mp3", 20, "twenty");
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer3, f.Timer4});
        ModalDriver driver;
        openThroughButton(f, driver, path);
        press(f.Image12); // loaded, not playing: nothing at all
        QVERIFY(!f.Timer2->enabled());
        QVERIFY(f.Image12->showsPictureOf(*f.Image14)); // the hover picture of the move before; no pressed one
        release(f.Image12);
        QCOMPARE(f.Label13->caption(), QString("Пауза")); // the release replaces the prompt
        QCOMPARE(f.MediaPlayer1->CurrentPosition(), 0);
    }

    // IsPlaying can be set while no file is open, and then the press does start Timer2. The
    // release has to stop it and restore the 1000 ms interval even with no playback to return to,
    // or the winding would go on after the button is let go.
    void windReleasedWithoutATrackStopsWinding()
    {
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer3, f.Timer4});
        f.IsPlaying = true; // as after an open that failed during the advance
        press(f.Image12);
        QVERIFY(f.Timer2->enabled());
        f.Timer2Timer();
        release(f.Image12);
        QVERIFY(!f.Timer2->enabled());
        QCOMPARE(f.Timer1->interval(), 1000);
        QCOMPARE(f.Label13->caption(), QString("Стоп"));
    }
};

// Supplies main() with the application object and runs the private slots; a slot ending in _data
// feeds its rows to the test of the same name. The moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TrackLoadingTest)
#include "test_track_loading.moc"
