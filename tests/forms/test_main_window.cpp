// The main window as it starts, its button pictures, window commands, help,
// dragging and the default error box.

#include "FormTesting.h"
#include "MediaFixtures.h"
#include "ModalDriver.h"

#include <QRegularExpression>
#include <QSignalSpy>

using namespace FormTesting;

// Drives the real main window that startProgram() builds and compares its state with fixed
// expected values: start state, geometry, menus, button pictures, help text, closing, minimising,
// dragging and the error box. Each test builds its own program, so nothing carries over between
// tests, and the local pointer must outlive the form reference taken from it. Slots with a _data
// partner run once per row of that table. Where an action can open a modal dialog or box, a
// ModalDriver is created first, because the action does not return until the box is closed.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }

    void startState()
    {
        auto program = startProgram();
        TForm1& f = program->Form1;
        QCOMPARE(f.size(), QSize(640, 624));
        QCOMPARE(f.pos(), QPoint(161, 111));
        QVERIFY(f.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(f.Label13->caption(), QString("Стоп"));
        QCOMPARE(f.Label12->caption(), QString("Стоп"));
        QCOMPARE(f.Label14->caption(), QString("Няма"));
        QCOMPARE(f.Label14->hint(), QString("Неизвестно съдържание"));
        QCOMPARE(f.Label4->caption(), QString("Няма заредена песен"));
        for (TextLabel* time : {f.Label7, f.Label8, f.Label10})
            QCOMPARE(time->caption(), QString("00:00"));
        QCOMPARE(f.Label2->caption(), QString("0%"));
        QCOMPARE(f.StringGrid1->rowCount(), 1);
        QCOMPARE(f.StringGrid1->cell(0), QString("<празно>"));
        QCOMPARE(f.StringGrid2->rowCount(), 1);
        // A null QString compares equal to an empty one, so this accepts any empty cell text.
        QCOMPARE(f.StringGrid2->cell(0), QString());
        QVERIFY(!f.StringGrid2->isVisible());
        QCOMPARE(f.CurrentRow, 0);
        QCOMPARE(f.StringGrid1->row(), 0);
        QVERIFY(!program->Form2.isVisible());
        QVERIFY(f.MediaPlayer1->FileName.isEmpty());
        QVERIFY(!f.IsPlaying);
        QCOMPARE(f.ResumePosition, 0);
        QVERIFY(!f.TitleChanged);
        QVERIFY(f.TitleText.isEmpty());
        // The caption still equals the control's own name here; a press on the background turns it
        // to "1" and the release to "0". The drag tests below rely on that to tell "never pressed"
        // from "released".
        QCOMPARE(f.Label1->caption(), QString("Label1"));
        QCOMPARE(f.Label3->caption(), QString("Label3"));
        QVERIFY(!f.Label3->isVisible());
        QVERIFY(!f.Label11->isVisible());
        QCOMPARE(program->Form2.Label1->caption(), QString("0"));

        // Each button is paired with the holder of its normal picture. The holders stay hidden and
        // only lend their pictures, so a visible one would be a stray image on the window.
        const std::pair<PictureControl*, PictureControl*> normal[] = {
            {f.Image2, f.Image5},   {f.Image12, f.Image15}, {f.Image19, f.Image16}, {f.Image20, f.Image23},
            {f.Image24, f.Image27}, {f.Image31, f.Image30}, {f.Image35, f.Image34},
        };
        for (auto [button, holder] : normal) {
            QVERIFY(button->showsPictureOf(*holder));
            QVERIFY(!holder->isVisible());
        }

        // Expected interval and enabled flag for each timer; only Timer1 and Timer4 run from the
        // start.
        const std::tuple<ComponentTimer*, int, bool> timers[] = {
            {f.Timer1, 1000, true}, {f.Timer2, 10, false}, {f.Timer3, 500, false}, {f.Timer4, 500, true}};
        for (auto [timer, interval, enabled] : timers) {
            QCOMPARE(timer->interval(), interval);
            QCOMPARE(timer->enabled(), enabled);
        }
    }

    // One row per control. The rectangles are relative to the control's parent widget, as
    // QWidget::geometry() gives them, not to the screen.
    void controlsStandWhereTheLayoutPutsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("background") << "Image1" << QRect(0, 0, 640, 624);
        QTest::newRow("play") << "Image2" << QRect(112, 280, 50, 28);
        QTest::newRow("seek track") << "Image9" << QRect(120, 237, 435, 6);
        // The fill starts one pixel wide and leaves one pixel of the track free above and below:
        // the track covers y 237 to 242, the fill 238 to 241.
        QTest::newRow("seek fill") << "Image11" << QRect(123, 238, 1, 4);
        QTest::newRow("seek thumb") << "Image10" << QRect(124, 224, 27, 27);
        QTest::newRow("forward") << "Image12" << QRect(200, 360, 50, 28);
        QTest::newRow("rewind") << "Image19" << QRect(304, 384, 50, 28);
        QTest::newRow("stop") << "Image20" << QRect(416, 360, 50, 28);
        QTest::newRow("open") << "Image24" << QRect(496, 280, 50, 28);
        QTest::newRow("close") << "Image31" << QRect(488, 112, 15, 15);
        QTest::newRow("minimise") << "Image35" << QRect(512, 136, 15, 15);
        QTest::newRow("elapsed") << "Label8" << QRect(256, 128, 145, 33);
        // The shadow has the size of the status label and lies one pixel to the right of it and
        // one below, so the two rows must change together.
        QTest::newRow("status shadow") << "Label12" << QRect(181, 250, 300, 25);
        QTest::newRow("status") << "Label13" << QRect(180, 249, 300, 25);
        QTest::newRow("kind") << "Label14" << QRect(104, 136, 113, 13);
        QTest::newRow("title panel") << "Panel1" << QRect(232, 45, 193, 25);
        QTest::newRow("title") << "Label4" << QRect(17, 2, 152, 20);
        QTest::newRow("playlist") << "StringGrid1" << QRect(240, 480, 158, 89);
    }
    void controlsStandWhereTheLayoutPutsThem()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        auto program = startProgram();
        TForm1& f = program->Form1;
        // Maps the row's name to the control. A row whose name has no entry here makes at() throw,
        // so a new row needs an entry too.
        const std::map<QString, QWidget*> controls{
            {"Image1", f.Image1},   {"Image2", f.Image2},   {"Image9", f.Image9},   {"Image11", f.Image11},
            {"Image10", f.Image10}, {"Image12", f.Image12}, {"Image19", f.Image19}, {"Image20", f.Image20},
            {"Image24", f.Image24}, {"Image31", f.Image31}, {"Image35", f.Image35}, {"Label8", f.Label8},
            {"Label12", f.Label12}, {"Label13", f.Label13}, {"Label14", f.Label14}, {"Panel1", f.Panel1},
            {"Label4", f.Label4},   {"StringGrid1", f.StringGrid1}};
        QCOMPARE(controls.at(name)->geometry(), geometry);
    }

    // Only positions are pinned for these labels, since their width follows the caption. A longer
    // caption, "1:01:01" instead of "00:00", must widen the label to the right and leave its left
    // edge where it was.
    void textLabelsGrowFromTheirLeftEdge()
    {
        auto program = startProgram();
        TForm1& f = program->Form1;
        QCOMPARE(f.Label6->pos(), QPoint(280, 96));
        QCOMPARE(f.Label9->pos(), QPoint(264, 112));
        QCOMPARE(f.Label16->pos(), QPoint(536, 160));
        const int narrow = f.Label7->width();
        f.Label7->setCaption("1:01:01");
        QCOMPARE(f.Label7->pos(), QPoint(360, 96));
        QVERIFY(f.Label7->width() > narrow);
    }

    void menuHoldsItsItems()
    {
        auto program = startProgram();
        TForm1& f = program->Form1;
        QStringList captions;
        for (QAction* a : f.PopupMenu1->actions())
            captions << a->text();
        // (The items added beyond them come after them.)
        QCOMPARE(captions.mid(0, 5), QStringList({"Смени маркирания файл с друг", "Изтрий", "Премести",
                                                  "Добави файл", "Затвори програмата"}));
        // Comparing the whole lists fixes the number and order of the submenu entries, whereas the
        // main menu is fixed only in its first five.
        QCOMPARE(f.N4->actions(), QList<QAction*>({f.N3, f.N5}));
        QCOMPARE(f.N6->actions(), QList<QAction*>({f.N7, f.N8}));
        QCOMPARE(f.N3->text(), QString("нагоре"));
        QCOMPARE(f.N5->text(), QString("надолу"));
        QCOMPARE(f.N7->text(), QString("над текущия"));
        QCOMPARE(f.N8->text(), QString("под текущия"));
    }

    // Which picture each button shows after each mouse event, by whether a
    // track is loaded and whether it is playing.
    void buttonPictures_data()
    {
        // The table covers two loaded states, two playing states, seven buttons and three events,
        // 84 rows in all.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QString>("picture"); // holder shown afterwards; "" = unchanged (normal)
        const char* events[] = {"press", "move", "release"};
        for (bool loaded : {false, true}) {
            for (bool playing : {false, true}) {
                // Adds one row for the current loaded and playing values, which it reads by
                // reference from the loops. Those values go into the row name, as in "Image2 press
                // loaded=0 playing=1", so that each name stays unique.
                auto row = [&](const char* button, const char* event, const char* picture) {
                    QTest::addRow("%s %s loaded=%d playing=%d", button, event, loaded, playing)
                        << button << event << loaded << playing << picture;
                };
                // Ordered as events[]: press, move, release. While playing this gives Image7,
                // Image8, Image6, otherwise Image4, Image3, Image5.
                const char* playSet[] = {playing ? "Image7" : "Image4", playing ? "Image8" : "Image3",
                                         playing ? "Image6" : "Image5"};
                for (int e = 0; e < 3; ++e) {
                    // Without a track a press leaves the normal picture in place: Image6 if
                    // playing, Image5 if not. Move and release do not depend on the track.
                    row("Image2", events[e], e == 0 && !loaded ? (playing ? "Image6" : "Image5") : playSet[e]);
                    // A wind button's release shows the normal picture only with a track loaded.
                    const bool keepsPressed = e == 2 && playing && !loaded;
                    // The pressed picture appears only while playing; a press when not playing
                    // shows the normal one. With playing=1 a release therefore gives Image15 if a
                    // track is loaded, but Image13 stays if none is. A move shows Image14 in all
                    // four states.
                    row("Image12", events[e],
                        e == 0 || keepsPressed ? (playing ? "Image13" : "Image15") : e == 1 ? "Image14" : "Image15");
                    row("Image19", events[e],
                        e == 0 || keepsPressed ? (playing ? "Image17" : "Image16") : e == 1 ? "Image18" : "Image16");
                    // Stop shows its pressed picture only with a track loaded, whether or not it
                    // is playing.
                    row("Image20", events[e], e == 0 ? (loaded ? "Image21" : "Image23") : e == 1 ? "Image22" : "Image23");
                    // The pictures of this button and the next two depend on the event alone.
                    row("Image24", events[e], e == 0 ? "Image26" : e == 1 ? "Image25" : "Image27");
                    row("Image31", events[e], e == 0 ? "Image29" : e == 1 ? "Image28" : "Image30");
                    row("Image35", events[e], e == 0 ? "Image32" : e == 1 ? "Image33" : "Image34");
                }
            }
        }
    }
    void buttonPictures()
    {
        QFETCH(QString, button);
        QFETCH(QString, event);
        QFETCH(bool, loaded);
        QFETCH(bool, playing);
        QFETCH(QString, picture);
        auto program = startProgram();
        TForm1& f = program->Form1;
        if (loaded) {
            f.MediaPlayer1->FileName = MediaFixtures::tone("wav", 2, "loaded");
            f.MediaPlayer1->Open();
        }
        // The flag is set by hand, without starting playback, so that playing can be combined with
        // no track. The pictures must then be brought into line with it: the window starts with
        // Image5 on Image2, while the unloaded press row with playing=1 expects Image6.
        f.IsPlaying = playing;
        f.ResetButtonPictures();
        // Both are looked up by object name. An unknown name gives a null pointer, which has to be
        // caught before the pictures are compared.
        auto* control = f.findChild<PictureControl*>(button);
        auto* holder = f.findChild<PictureControl*>(picture);
        QVERIFY(control && holder);
        // Release after a press that was made off the button: the capture
        // belongs to the button pressed, so a right press/release pair is used
        // for the release rows (it gives no click, so nothing plays or opens).
        if (event == "press")
            QTest::mousePress(control, Qt::RightButton, {}, QPoint(3, 3));
        else if (event == "move")
            moveTo(control, QPoint(4, 4));
        else {
            QTest::mousePress(control, Qt::RightButton, {}, QPoint(3, 3));
            QTest::mouseRelease(control, Qt::RightButton, {}, QPoint(3, 3));
        }
        QVERIFY2(control->showsPictureOf(*holder), qPrintable(button + " should show " + picture));
        // The button is let go only after the check, because the release changes the picture
        // again.
        if (event == "press")
            QTest::mouseRelease(control, Qt::RightButton, {}, QPoint(3, 3));
    }

    void moveOverBackgroundResetsEveryButton()
    {
        auto program = startProgram();
        TForm1& f = program->Form1;
        f.IsPlaying = true;
        for (PictureControl* b : {f.Image2, f.Image12, f.Image20, f.Image24})
            moveTo(b, QPoint(4, 4));
        QVERIFY(f.Image2->showsPictureOf(*f.Image8));
        QVERIFY(f.Image24->showsPictureOf(*f.Image25)); // hover stays after leaving
        // A move over the bare background brings the normal pictures back. Image2 goes from Image8
        // to Image6 and not to Image5, because IsPlaying is still set.
        moveTo(f.Image1, QPoint(60, 300));
        QVERIFY(f.Image2->showsPictureOf(*f.Image6));
        QVERIFY(f.Image12->showsPictureOf(*f.Image15));
        QVERIFY(f.Image20->showsPictureOf(*f.Image23));
        QVERIFY(f.Image24->showsPictureOf(*f.Image27));
    }

    void rightClickOnOpenGivesNoDialog()
    {
        auto program = startProgram();
        TForm1& f = program->Form1;
        ModalDriver driver;
        // An answer is prepared although no dialog is expected: one that opened after all would be
        // cancelled and show up in the count below.
        driver.answerFileDialog(ModalDriver::Cancel);
        press(f.Image24, Qt::RightButton);
        QVERIFY(f.Image24->showsPictureOf(*f.Image26));
        release(f.Image24, Qt::RightButton);
        QVERIFY(f.Image24->showsPictureOf(*f.Image27));
        QCOMPARE(driver.fileDialogsAnswered, 0);
        QCOMPARE(f.Label13->caption(), QString("Стоп"));
    }

    void helpLabel()
    {
        auto program = startProgram();
        TForm1& f = program->Form1;
        // The label's colour follows the pointer: yellow under it, black while pressed, red once
        // it has left.
        moveTo(f.Label16, QPoint(2, 2));
        QCOMPARE(f.Label16->fontColor(), QColor(255, 255, 0));
        QTest::mousePress(f.Label16, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(f.Label16->fontColor(), QColor(0, 0, 0));
        // The driver must exist before the release, since it is the release that opens the message
        // box.
        ModalDriver driver;
        QTest::mouseRelease(f.Label16, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(driver.messageBoxTexts.size(), 1);
        QCOMPARE(driver.messageBoxTitles.value(0), QString("Orvin Player"));
        const QString text = driver.messageBoxTexts.value(0);
        // Adjacent literals join without a space, so the expected text runs from the full stop
        // straight into the next sentence. Adding a space to the help text would fail this check
        // and the next one.
        QVERIFY(text.startsWith("Отворете мултимедиен файл със съответния бутон и натиснете \"Възпроизведи\"."
                                "Работата с плейлиста е проста"));
        QVERIFY(text.contains("от плейлистаАко искате след текущата"));
        // Splits at blank lines and accepts either kind of line ending. The text must hold exactly
        // one blank line, between the instructions and the contact lines.
        const QStringList paragraphs = text.split(QRegularExpression("(\r?\n){2}"));
        QCOMPARE(paragraphs.size(), 2);
        QVERIFY(paragraphs[0].endsWith("просто я маркирайте."));
        QCOMPARE(paragraphs[1].split(QRegularExpression("\r?\n")).size(), 3); // team, e-mail, web address
        QVERIFY(!text.endsWith("\n"));
        // Leaving is sent as an event of its own, as the test does not move the pointer off the
        // label.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(f.Label16, &leave);
        QCOMPARE(f.Label16->fontColor(), QColor(255, 0, 0));
    }

    void closeButtonAndMenuItemEndTheProgram()
    {
        // The first round uses the close button, the second the menu item; each needs a new
        // program because the first one's window is closed.
        for (int byMenu = 0; byMenu < 2; ++byMenu) {
            auto program = startProgram();
            TForm1& f = program->Form1;
            // The spy has to be connected before the action, or it would miss the signal.
            QSignalSpy closed(&f, &TForm1::closed);
            if (byMenu)
                f.N2->trigger();
            else
                click(f.Image31);
            QCOMPARE(closed.size(), 1);
            QVERIFY(!f.isVisible());
        }
    }

    void minimiseTakesTheVideoWindowAlong()
    {
        auto program = startProgram();
        TForm1& f = program->Form1;
        // The video window is hidden at start, so it is shown here to give the minimising
        // something to take along.
        program->Form2.show();
        click(f.Image35);
        // The window state may change only after events have been processed, so the check is
        // repeated until it holds or times out.
        QTRY_VERIFY(f.isMinimized());
        QVERIFY(!program->Form2.isVisible());
        f.showNormal();
        QTRY_VERIFY(program->Form2.isVisible());
    }

    void dragMovesTheWindowByThePointersStep_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("left") << int(Qt::LeftButton);
        QTest::newRow("right") << int(Qt::RightButton);
        QTest::newRow("middle") << int(Qt::MiddleButton);
    }
    void dragMovesTheWindowByThePointersStep()
    {
        QFETCH(int, button);
        auto program = startProgram();
        TForm1& f = program->Form1;
        const QPoint grip(60, 300); // stone border, no control on it
        // Makes sure that the grip point really hits the background; a control placed there later
        // would otherwise make the drag checks fail for an unclear reason.
        QCOMPARE(widgetAt(&f, grip), static_cast<QWidget*>(f.Image1));
        const QPoint start = f.pos();
        press(f.Image1, Qt::MouseButton(button), grip);
        QCOMPARE(f.Label1->caption(), QString("1"));
        moveTo(f.Image1, grip + QPoint(10, -5));
        QCOMPARE(f.pos(), start + QPoint(10, -5));
        // Local positions are in the moved window: this step is (-30, +40) on the screen.
        moveTo(f.Image1, grip + QPoint(-30, 40));
        // The steps add up: (10, -5) and then (-30, 40) give (-20, 35) from the start.
        QCOMPARE(f.pos(), start + QPoint(-20, 35));
        release(f.Image1, Qt::MouseButton(button), grip);
        QCOMPARE(f.Label1->caption(), QString("0"));
        // After the release a further move must leave the window where it is.
        moveTo(f.Image1, grip + QPoint(5, 5));
        QCOMPARE(f.pos(), start + QPoint(-20, 35));
    }

    void pressOnALabelDoesNotDrag()
    {
        auto program = startProgram();
        TForm1& f = program->Form1;
        const QPoint start = f.pos();
        press(f.Label13, Qt::LeftButton, QPoint(50, 5));
        moveTo(f.Label13, QPoint(80, 5));
        release(f.Label13, Qt::LeftButton, QPoint(80, 5));
        // The caption is still the one from the start. Had the press reached the background's drag
        // handling, the release would have left "0" here.
        QCOMPARE(f.Label1->caption(), QString("Label1"));
        QCOMPARE(f.pos(), start);
    }

    void videoWindowLayout()
    {
        auto program = startProgram();
        TForm2& v = program->Form2;
        QCOMPARE(v.size(), QSize(200, 177));
        QCOMPARE(v.Panel1->size(), QSize(200, 177));
        // One pixel less on every side than the panel, which leaves room for a frame.
        QCOMPARE(v.ClientArea->size(), QSize(198, 175));
        QCOMPARE(v.Panel1->caption(), QString("Panel1"));
        QVERIFY(v.windowFlags() & Qt::FramelessWindowHint);
        // The window type shares bits between its values, so it is masked out and compared whole;
        // testing with & alone would also be true for other types.
        QVERIFY((v.windowFlags() & Qt::WindowType_Mask) == Qt::Tool); // no taskbar entry of its own
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // The position is read only once the window is exposed, when the platform has placed it.
        QCOMPARE(v.pos(), QPoint(160, 55));
        const QPoint start = v.pos();
        press(v.Panel1, Qt::LeftButton, QPoint(50, 50));
        moveTo(v.Panel1, QPoint(70, 40));
        release(v.Panel1, Qt::LeftButton, QPoint(70, 40));
        // The pointer went from (50, 50) to (70, 40), so the window moves by (20, -10). Its size
        // must stay the same, as a drag moves and never stretches it.
        QCOMPARE(v.pos(), start + QPoint(20, -10));
        QCOMPARE(v.size(), QSize(200, 177));
    }

    void errorEscapingAHandlerShowsTheErrorBoxAndTheProgramGoesOn()
    {
        auto program = startProgram();
        TForm1& f = program->Form1;
        // Setting the name does not open the file, so the click on play runs into the player's
        // error.
        f.MediaPlayer1->FileName = "/never/opened.mp3"; // named but never opened
        ModalDriver driver;
        click(f.Image2);
        // Comparing the whole list also proves that the error is shown once only.
        QCOMPARE(driver.messageBoxTexts, QStringList("No MCI device open."));
        QVERIFY(!f.IsPlaying); // the rest of the handler was skipped
        QVERIFY(f.isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
