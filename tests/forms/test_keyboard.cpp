// The main window from the keyboard alone: the focus order and its mark,
// Space and Enter on the focused button, the window's keys and the list's
// Enter and Shift+F10; each runs the handlers that the matching click runs,
// on the real window with the real engine, dialog and message boxes.

#include "FormTesting.h"
#include "MediaFixtures.h"
#include "ModalDriver.h"

#include <QMenu>
#include <QSignalSpy>

using namespace FormTesting;

namespace {

QWidget* mainWindow = nullptr;

// The focused control of the main window. A dialog that has just closed
// hands the keyboard back as a window system does: the main window is
// activated again (the off-screen platform does not do it by itself).
QWidget* focused()
{
    if (QApplication::activeWindow() != mainWindow)
        QApplication::setActiveWindow(mainWindow);
    return QApplication::focusWidget();
}

void focusByTab(QWidget* control)
{
    focused();
    control->setFocus(Qt::TabFocusReason);
}

// A key as the window system gives it: to the focused control, and on to
// the window when the control does not take it.
void keyEvent(QEvent::Type type, int keyCode, bool autoRepeat = false,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(type, keyCode, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(focused(), &event);
}

void key(int keyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    keyEvent(QEvent::KeyPress, keyCode, false, modifiers);
    keyEvent(QEvent::KeyRelease, keyCode, false, modifiers);
}

std::unique_ptr<OrvinProgram> startActiveProgram()
{
    auto program = startProgram();
    mainWindow = &program->Form1;
    program->Form1.activateWindow();
    if (!QTest::qWaitForWindowActive(&program->Form1))
        qWarning("main window not active");
    return program;
}

// Whether the control shows the focus mark: the yellow of its dotted frame
// on its top edge.
bool showsFocusMark(QWidget* control)
{
    const QImage drawn = control->grab().toImage();
    for (int x = 0; x < drawn.width(); ++x) {
        if (drawn.pixelColor(x, 0) == QColor(255, 255, 0))
            return true;
    }
    return false;
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }

    void tabMovesAsTheControlsAreLaidOut()
    {
        auto program = startActiveProgram();
        TForm1& f = program->Form1;
        // The list has the focus at start, as it always had; no mark anywhere.
        QTRY_COMPARE(focused(), f.StringGrid1);
        const QList<QWidget*> order{f.Image31, f.Image35, f.Label16, f.Image9, f.Image2,
                                    f.Image24, f.Image12, f.Image20, f.Image19, f.StringGrid1};
        for (QWidget* control : order) {
            if (control != f.StringGrid1)
                QVERIFY(!showsFocusMark(control));
        }
        for (QWidget* control : order) {
            key(Qt::Key_Tab);
            QCOMPARE(focused(), control);
            if (control != f.StringGrid1) {
                QVERIFY(dynamic_cast<DescribedControl*>(control)->focusMarkShown());
                QVERIFY(showsFocusMark(control));
            }
        }
        for (qsizetype i = order.size() - 2; i >= 0; --i) {
            key(Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(focused(), order[i]);
        }
        // The mark goes with the focus.
        key(Qt::Key_Tab);
        QVERIFY(!showsFocusMark(f.Image31));
        QVERIFY(showsFocusMark(f.Image35));
    }

    void mouseUserSeesNoMark()
    {
        auto program = startActiveProgram();
        TForm1& f = program->Form1;
        const QImage before = f.grab().toImage();
        click(f.Image2);
        click(f.Image20);
        moveTo(f.Image1, QPoint(60, 300));
        QCOMPARE(focused(), f.StringGrid1); // a click does not take the focus to a button
        QCOMPARE(f.grab().toImage(), before);
    }

    // Space and Enter press the focused button as a click does.
    void spaceAndEnterPressTheFocusedButton()
    {
        auto program = startActiveProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer1, f.Timer3, f.Timer4});
        ModalDriver driver;
        const QString path = MediaFixtures::tone(QStringLiteral("wav"), 20, QStringLiteral("keyboard"));
        focusByTab(f.Image24);
        driver.answerFileDialog(path);
        key(Qt::Key_Return);
        QCOMPARE(f.MediaPlayer1->FileName, path);
        QVERIFY(f.Image24->showsPictureOf(*f.Image27));

        // Space down shows the pressed picture, Space up clicks.
        focusByTab(f.Image2);
        keyEvent(QEvent::KeyPress, Qt::Key_Space);
        QVERIFY(f.Image2->showsPictureOf(*f.Image4));
        QVERIFY(!f.IsPlaying);
        keyEvent(QEvent::KeyPress, Qt::Key_Space, true); // the key's repeat
        keyEvent(QEvent::KeyRelease, Qt::Key_Space, true);
        QVERIFY(!f.IsPlaying);
        keyEvent(QEvent::KeyRelease, Qt::Key_Space);
        QVERIFY(f.IsPlaying);
        QCOMPARE(f.Image2->hint(), QString("Пауза"));
        QVERIFY(f.Image2->showsPictureOf(*f.Image6));
        QTRY_VERIFY(f.MediaPlayer1->CurrentPosition() > 300);

        // Space held on fast-forward winds until it is let go.
        focusByTab(f.Image12);
        const int before = f.MediaPlayer1->CurrentPosition();
        keyEvent(QEvent::KeyPress, Qt::Key_Space);
        QVERIFY(f.Timer2->enabled());
        QVERIFY(f.Image12->showsPictureOf(*f.Image13));
        f.Timer2Timer();
        QCOMPARE(f.Label13->caption(), QString("Превъртане напред"));
        keyEvent(QEvent::KeyRelease, Qt::Key_Space);
        QVERIFY(!f.Timer2->enabled());
        QVERIFY(f.MediaPlayer1->CurrentPosition() >= before + 3500);
        QCOMPARE(f.Label13->caption(), QString("Възпроизвеждане"));

        focusByTab(f.Image20);
        key(Qt::Key_Space);
        QCOMPARE(f.Label13->caption(), QString("Стоп"));
        QVERIFY(!f.IsPlaying);

        focusByTab(f.Label16);
        key(Qt::Key_Enter);
        QCOMPARE(driver.messageBoxTexts.size(), 1);
    }

    void windowKeysRunTheClicksHandlers()
    {
        auto program = startActiveProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer1, f.Timer3, f.Timer4});
        ModalDriver driver;
        QTRY_COMPARE(focused(), f.StringGrid1);

        driver.answerFileDialog(MediaFixtures::tone(QStringLiteral("wav"), 40, QStringLiteral("window keys")));
        key(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(driver.fileDialogsAnswered, 1);
        QVERIFY(f.TrackLoaded());

        struct Step {
            const char* what;
            int key;
            Qt::KeyboardModifiers modifiers;
            bool playingAfter;
        };
        const Step playPause[] = {{"Space plays", Qt::Key_Space, {}, true},
                                  {"Space pauses", Qt::Key_Space, {}, false},
                                  {"Play key plays", Qt::Key_MediaPlay, {}, true},
                                  {"Play key again goes on playing", Qt::Key_MediaPlay, {}, true},
                                  {"Pause key pauses", Qt::Key_MediaPause, {}, false},
                                  {"Pause key again stays paused", Qt::Key_MediaPause, {}, false},
                                  {"Play/Pause key plays", Qt::Key_MediaTogglePlayPause, {}, true}};
        for (const Step& step : playPause) {
            key(step.key, step.modifiers);
            QVERIFY2(f.IsPlaying == step.playingAfter, step.what);
            QCOMPARE(f.Image2->hint(), step.playingAfter ? QString("Пауза") : QString("Възпроизведи"));
        }
        QTRY_VERIFY(f.MediaPlayer1->CurrentPosition() > 300);

        // Ctrl+arrows: a step of 5 % as a click on the seek bar there.
        f.Image9Click(f.Image9); // (the pointer lies off the bar: plays on, no seek)
        for (auto [arrow, percent] : {std::pair{Qt::Key_Right, 5}, std::pair{Qt::Key_Right, 10},
                                      std::pair{Qt::Key_Left, 5}}) {
            key(arrow, Qt::ControlModifier);
            QVERIFY(f.MediaPlayer1->CurrentPosition() >= 40000 * percent / 100);
            QVERIFY(f.MediaPlayer1->CurrentPosition() < 40000 * percent / 100 + 900);
        }
        QVERIFY(f.IsPlaying);

        // Right held: the fast-forward button held; its repeats are not presses.
        const int before = f.MediaPlayer1->CurrentPosition();
        keyEvent(QEvent::KeyPress, Qt::Key_Right);
        QVERIFY(f.Timer2->enabled());
        QVERIFY(!f.SeekBackward);
        f.Timer2Timer();
        f.Timer2Timer();
        for (int repeat = 0; repeat < 3; ++repeat) {
            keyEvent(QEvent::KeyRelease, Qt::Key_Right, true);
            keyEvent(QEvent::KeyPress, Qt::Key_Right, true);
            QVERIFY(f.Timer2->enabled());
        }
        QCOMPARE(f.Label13->caption(), QString("Превъртане напред"));
        keyEvent(QEvent::KeyRelease, Qt::Key_Right);
        QVERIFY(!f.Timer2->enabled());
        QCOMPARE(f.Timer1->interval(), 1000);
        QVERIFY(f.MediaPlayer1->CurrentPosition() >= before + 7000);
        QCOMPARE(f.Label13->caption(), QString("Възпроизвеждане"));
        // Left held: rewind.
        keyEvent(QEvent::KeyPress, Qt::Key_Left);
        QVERIFY(f.SeekBackward);
        f.Timer2Timer();
        QCOMPARE(f.Label13->caption(), QString("Превъртане назад"));
        keyEvent(QEvent::KeyRelease, Qt::Key_Left);
        QVERIFY(!f.Timer2->enabled());

        key(Qt::Key_S);
        QCOMPARE(f.Label13->caption(), QString("Стоп"));
        QVERIFY(!f.IsPlaying);
        key(Qt::Key_F1);
        QCOMPARE(driver.messageBoxTexts.size(), 1);
        QVERIFY(driver.messageBoxTexts[0].startsWith("Отворете мултимедиен файл"));

        QSignalSpy closed(&f, &TForm1::closed);
        key(Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(closed.count(), 1);
    }

    void listTakesEnterAndShiftF10()
    {
        auto program = startActiveProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer1, f.Timer3, f.Timer4});
        ModalDriver driver;
        const QString first = MediaFixtures::tone(QStringLiteral("wav"), 4, QStringLiteral("list first"));
        const QString second = MediaFixtures::tone(QStringLiteral("wav"), 4, QStringLiteral("list second"));
        f.LoadTrackFromPath(first);
        QTRY_COMPARE(focused(), f.StringGrid1);
        key(Qt::Key_Down);
        QCOMPARE(f.CurrentRow, 1);
        // Enter on the placeholder row: the file dialog, as a double click.
        driver.answerFileDialog(second);
        key(Qt::Key_Return);
        QCOMPARE(driver.fileDialogsAnswered, 1);
        QCOMPARE(f.StringGrid1->cell(1), QString("list second"));
        QVERIFY(!f.IsPlaying);
        // Enter on an entry plays it at once.
        key(Qt::Key_Up);
        key(Qt::Key_Return);
        QCOMPARE(f.CurrentRow, 0);
        QCOMPARE(f.MediaPlayer1->FileName, first);
        QVERIFY(f.IsPlaying);
        QCOMPARE(f.StringGrid1->cell(0), QString("list first     "));

        // Shift+F10: the menu at the list's corner, for its first visible row.
        key(Qt::Key_Down);
        QStringList shownItems;
        driver.onMenu = [&](QMenu* menu) {
            for (QAction* action : menu->actions())
                shownItems << action->text();
        };
        QCOMPARE(focused(), f.StringGrid1);
        QCOMPARE(f.CurrentRow, 1);
        key(Qt::Key_F10, Qt::ShiftModifier);
        QTRY_COMPARE(driver.menusClosed, 1);
        QCOMPARE(shownItems.value(0), QString("Смени маркирания файл с друг"));
        QCOMPARE(f.CurrentRow, 0);
        // F10 alone is not the list's.
        key(Qt::Key_F10);
        QCOMPARE(driver.menusClosed, 1);
    }
};

QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
