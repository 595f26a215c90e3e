// What assistive technology finds in the main window, read through Qt's
// accessibility interfaces of the real window (the same objects the desktop's
// accessibility bus is given): every control with its role, name, state and
// action, and that each action and value does what the matching click does.
// The events they raise reach only a running accessibility bus: the AT-SPI
// tests (tests/accessibility) listen for them there.

#include "FormTesting.h"
#include "MediaFixtures.h"
#include "ModalDriver.h"

#include <QAccessible>
#include <QSignalSpy>

using namespace FormTesting;

namespace {

QAccessibleInterface* accessibleOf(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QString nameOf(QObject* object)
{
    return accessibleOf(object)->text(QAccessible::Name);
}

QStringList actionsOf(QAccessibleInterface* iface)
{
    QAccessibleActionInterface* actions = iface->actionInterface();
    return actions ? actions->actionNames() : QStringList();
}

// The press comes once the call has returned, when the event loop turns.
void doPress(QObject* object)
{
    accessibleOf(object)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTest::qWait(1);
}

QString tone(int seconds, const QString& name)
{
    return MediaFixtures::tone(QStringLiteral("wav"), seconds, name);
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }

    void everyControlHasRoleNameAndAction_data();
    void everyControlHasRoleNameAndAction();
    void windowsAreNamedAndListOnlyWhatIsSeen();
    void buttonsPressAsAClick();
    void windButtonWindsOneStep();
    void seekBarIsASliderThatSeeks();
    void textsFollowWhatIsShown();
    void titleIsWhole();
    void playlistRowsSelectAndActivate();
};

void AccessibilityTest::everyControlHasRoleNameAndAction_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption"); // the name of the caption it is labelled by
    QTest::addColumn<bool>("pressable");
    const int button = QAccessible::Button;
    const int text = QAccessible::StaticText;
    QTest::newRow("play/pause") << "Image2" << button << "Възпроизведи" << "" << true;
    QTest::newRow("fast-forward") << "Image12" << button << "Превърти напред" << "" << true;
    QTest::newRow("rewind") << "Image19" << button << "Превърти назад" << "" << true;
    QTest::newRow("stop") << "Image20" << button << "Стоп" << "" << true;
    QTest::newRow("open") << "Image24" << button << "Отвори" << "" << true;
    QTest::newRow("close") << "Image31" << button << "Затвори" << "" << true;
    QTest::newRow("minimise") << "Image35" << button << "Минимизирай" << "" << true;
    QTest::newRow("help") << "Label16" << button << "Помощ" << "" << true;
    QTest::newRow("seek bar") << "Image9" << int(QAccessible::Slider) << "Позиция" << "" << false;
    QTest::newRow("elapsed") << "Label8" << text << "00:00" << "" << false;
    QTest::newRow("percentage") << "Label2" << text << "0%" << "Изминали:" << false;
    QTest::newRow("total") << "Label7" << text << "00:00" << "Общо време:" << false;
    QTest::newRow("remaining") << "Label10" << text << "00:00" << "Оставащо време:" << false;
    QTest::newRow("kind") << "Label14" << text << "Няма" << "Тип файл:" << false;
    QTest::newRow("status") << "Label13" << text << "Стоп" << "" << false;
    QTest::newRow("title") << "Label4" << text << "Няма заредена песен" << "" << false;
    QTest::newRow("playlist") << "StringGrid1" << int(QAccessible::List) << "Плейлист" << "" << false;
}

void AccessibilityTest::everyControlHasRoleNameAndAction()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, pressable);
    auto program = startProgram();
    QObject* object = program->Form1.findChild<QObject*>(control);
    QVERIFY(object);
    QAccessibleInterface* iface = accessibleOf(object);
    QVERIFY(iface && iface->isValid());
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->parent()->object(), &program->Form1);
    QCOMPARE(actionsOf(iface).contains(QAccessibleActionInterface::pressAction()), pressable);
    QVERIFY(!iface->state().invisible);
    const auto labels = iface->relations(QAccessible::Label);
    QCOMPARE(labels.isEmpty(), caption.isEmpty());
    if (!caption.isEmpty()) {
        QCOMPARE(labels.first().first->text(QAccessible::Name), caption);
        // and the caption names it back
        const auto named = labels.first().first->relations(QAccessible::Labelled);
        QCOMPARE(named.value(0).first, iface);
    }
    // What the keyboard reaches is focusable; the read-outs are not.
    QCOMPARE(bool(iface->state().focusable), pressable || role != int(QAccessible::StaticText));
}

void AccessibilityTest::windowsAreNamedAndListOnlyWhatIsSeen()
{
    auto program = startProgram();
    QAccessibleInterface* window = accessibleOf(&program->Form1);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QString("Orvin Player"));
    QStringList children;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        QCOMPARE(window->indexOfChild(child), i);
        children << child->object()->objectName();
    }
    // Top to bottom as the skin shows them; no background, holders, flags
    // or the status line's shadow.
    QCOMPARE(children, QStringList({"Label4", "Label5", "Label2", "Label6", "Label7", "Label9", "Label10", "Image31",
                                    "Label15", "Label8", "Label14", "Image35", "Label16", "Image9", "Label13",
                                    "Image2", "Image24", "Image12", "Image20", "Image19", "StringGrid1"}));
    // A point on the Play button finds the button.
    const QPoint onPlay = program->Form1.Image2->mapToGlobal(QPoint(25, 14));
    QCOMPARE(window->childAt(onPlay.x(), onPlay.y())->object(), program->Form1.Image2);

    QAccessibleInterface* video = accessibleOf(&program->Form2);
    QCOMPARE(video->role(), QAccessible::Window);
    QCOMPARE(video->text(QAccessible::Name), QString("Orvin Player – видео"));
}

// Press runs the click's handlers: the same pictures, status and state.
void AccessibilityTest::buttonsPressAsAClick()
{
    auto program = startProgram();
    TForm1& f = program->Form1;
    tickByHand({f.Timer1, f.Timer3, f.Timer4});
    ModalDriver driver;

    // Open: the file dialog; the file goes into the list.
    const QString path = tone(6, QStringLiteral("pressed-open"));
    driver.answerFileDialog(path);
    doPress(f.Image24);
    QCOMPARE(driver.fileDialogsAnswered, 1);
    QCOMPARE(f.MediaPlayer1->FileName, path);
    QCOMPARE(f.Label13->caption(), QString("Натиснете \"Възпроизведи\" за да чуете файла"));
    QVERIFY(f.Image24->showsPictureOf(*f.Image27));

    // Play: plays, the name follows the hint and the change is told.
    doPress(f.Image2);
    QVERIFY(f.IsPlaying);
    QCOMPARE(nameOf(f.Image2), QString("Пауза"));
    QVERIFY(f.Image2->showsPictureOf(*f.Image6));
    QTRY_VERIFY(f.MediaPlayer1->CurrentPosition() > 300);

    // Pause, then Stop.
    doPress(f.Image2);
    QVERIFY(!f.IsPlaying);
    QCOMPARE(nameOf(f.Image2), QString("Възпроизведи"));
    QVERIFY(f.ResumePosition > 0);
    doPress(f.Image20);
    QCOMPARE(f.Label13->caption(), QString("Стоп"));
    QCOMPARE(f.MediaPlayer1->CurrentPosition(), 0);

    // Help: the help message.
    doPress(f.Label16);
    QCOMPARE(driver.messageBoxTexts.size(), 1);
    QVERIFY(driver.messageBoxTexts[0].startsWith("Отворете мултимедиен файл"));

    // Close: the window closes, as its close button does.
    QSignalSpy closed(&f, &TForm1::closed);
    doPress(f.Image31);
    QCOMPARE(closed.count(), 1);
}

void AccessibilityTest::windButtonWindsOneStep()
{
    auto program = startProgram();
    TForm1& f = program->Form1;
    tickByHand({f.Timer1, f.Timer3, f.Timer4});
    f.LoadTrackFromPath(tone(20, QStringLiteral("pressed-wind")));
    doPress(f.Image12); // not playing: a press does nothing at all
    QCOMPARE(f.MediaPlayer1->CurrentPosition(), 0);
    QVERIFY(!f.Timer2->enabled());

    f.Image2Click();
    QTRY_VERIFY(f.MediaPlayer1->CurrentPosition() > 0);
    const int before = f.MediaPlayer1->CurrentPosition();
    doPress(f.Image12);
    // One step of 3500 ms, released at once: playing again, the winding over.
    QVERIFY(f.MediaPlayer1->CurrentPosition() >= before + 3500);
    QVERIFY(!f.Timer2->enabled());
    QCOMPARE(f.Timer1->interval(), 1000);
    QCOMPARE(f.Label13->caption(), QString("Възпроизвеждане"));
    QVERIFY(f.Image12->showsPictureOf(*f.Image15));
    const int wound = f.MediaPlayer1->CurrentPosition();
    doPress(f.Image19);
    QVERIFY(f.MediaPlayer1->CurrentPosition() <= wound - 3500 + 500);
    QVERIFY(f.IsPlaying);
}

void AccessibilityTest::seekBarIsASliderThatSeeks()
{
    auto program = startProgram();
    TForm1& f = program->Form1;
    tickByHand({f.Timer1, f.Timer3, f.Timer4});
    QAccessibleValueInterface* slider = accessibleOf(f.Image9)->valueInterface();
    QVERIFY(slider);
    QCOMPARE(slider->currentValue().toInt(), 0);
    QCOMPARE(slider->maximumValue().toInt(), 0);
    slider->setCurrentValue(5); // nothing loaded: nothing happens
    QVERIFY(f.MediaPlayer1->FileName.isEmpty());

    f.LoadTrackFromPath(tone(40, QStringLiteral("slider")));
    QCOMPARE(slider->maximumValue().toInt(), 40);
    // Setting the value is a click at that place: a whole percent of the length.
    slider->setCurrentValue(20);
    QCOMPARE(f.MediaPlayer1->CurrentPosition(), 20000);
    QCOMPARE(slider->currentValue().toInt(), 20);
    f.Timer1Timer();
    QCOMPARE(f.Label2->caption(), QString("50%"));
    QCOMPARE(f.Image10->x(), 324);
    QVERIFY(accessibleOf(f.Image9)->state().focusable);
    // While playing, a set value plays on from there.
    f.Image2Click();
    slider->setCurrentValue(10);
    QVERIFY(f.IsPlaying);
    QTRY_VERIFY(f.MediaPlayer1->CurrentPosition() > 10000);
    QCOMPARE(f.MediaPlayer1->mode(), MediaDevice::Mode::Playing);
}

void AccessibilityTest::textsFollowWhatIsShown()
{
    auto program = startProgram();
    TForm1& f = program->Form1;
    tickByHand({f.Timer1, f.Timer3, f.Timer4});
    f.LoadTrackFromPath(tone(8, QStringLiteral("texts")));
    QCOMPARE(nameOf(f.Label7), QString("00:08"));
    QCOMPARE(nameOf(f.Label14), f.Label14->caption());
    QVERIFY(nameOf(f.Label14) != QString("Няма"));
    QCOMPARE(accessibleOf(f.Label14)->text(QAccessible::Description), f.Label14->hint());
    f.Image2Click();
    QTRY_VERIFY(f.MediaPlayer1->CurrentPosition() > 1100);
    f.Timer1Timer();
    QCOMPARE(nameOf(f.Label13), QString("Възпроизвеждане"));
    QCOMPARE(nameOf(f.Label8), f.Label8->caption());
    QVERIFY(nameOf(f.Label8) != QString("00:00"));
    QCOMPARE(nameOf(f.Label10), f.Label10->caption());
    QCOMPARE(nameOf(f.Label2), f.Label2->caption());
}

void AccessibilityTest::titleIsWhole()
{
    auto program = startProgram();
    TForm1& f = program->Form1;
    tickByHand({f.Timer1, f.Timer3, f.Timer4});
    f.LoadTrackFromPath(tone(3, QStringLiteral("A title longer than the box")));
    for (int tick = 0; tick < 5; ++tick) {
        f.Timer3Timer();
        QCOMPARE(nameOf(f.Label4), QString("A title longer than the box"));
    }
    QVERIFY(f.Label4->caption() != nameOf(f.Label4)); // the box shows the running text
    f.LoadTrackFromPath(tone(3, QStringLiteral("second")));
    f.Timer3Timer();
    QCOMPARE(nameOf(f.Label4), QString("second"));
}

void AccessibilityTest::playlistRowsSelectAndActivate()
{
    auto program = startProgram();
    TForm1& f = program->Form1;
    tickByHand({f.Timer1, f.Timer3, f.Timer4});
    const QString first = tone(4, QStringLiteral("first")), second = tone(4, QStringLiteral("second"));
    f.LoadTrackFromPath(first);
    f.CurrentRow = 1;
    f.StringGrid1->selectRow(1);
    f.LoadTrackFromPath(second);
    f.StringGrid1->setFocus();
    QTRY_VERIFY(f.StringGrid1->hasFocus());

    QAccessibleInterface* list = accessibleOf(f.StringGrid1);
    QCOMPARE(list->childCount(), 3);
    QStringList names;
    for (int row = 0; row < list->childCount(); ++row) {
        QAccessibleInterface* item = list->child(row);
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(item->parent(), list);
        QCOMPARE(list->indexOfChild(item), row);
        QCOMPARE(bool(item->state().selected), row == 1);
        QCOMPARE(bool(item->state().focused), row == 1);
        QCOMPARE(actionsOf(item), QStringList{QAccessibleActionInterface::pressAction()});
        names << item->text(QAccessible::Name);
    }
    QCOMPARE(names, QStringList({"first", "second", "<празно>"}));

    // The running text of the current row is not its name.
    for (int tick = 0; tick < 3; ++tick)
        f.Timer4Timer();
    QCOMPARE(list->child(1)->text(QAccessible::Name), QString("second"));

    // Activating the first row plays it as a double click does.
    list->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(f.CurrentRow, 1);
    QTest::qWait(1);
    QCOMPARE(f.CurrentRow, 0);
    QCOMPARE(f.MediaPlayer1->FileName, first);
    QVERIFY(f.IsPlaying);
    QCOMPARE(f.StringGrid1->cell(0), QString("first     ")); // the selection gap of the first press
    QVERIFY(bool(list->child(0)->state().selected));
    QVERIFY(!list->child(1)->state().selected);
    QVERIFY(bool(list->child(0)->state().focused));
    // A row removed from the list is no longer a valid item.
    QAccessibleInterface* placeholder = list->child(2);
    f.N1Click();
    QCOMPARE(list->childCount(), 2);
    QVERIFY(!placeholder->isValid());
}

QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
