// A seeded random user of the real main window: presses, moves, releases and
// clicks every button and the seek bar, selects and double-clicks rows, runs
// every menu command, answers the file dialog with good files, bad files or
// cancel, and lets the timers tick; meanwhile the files it chose change on
// disk (deleted, truncated, overwritten with garbage or another file, put
// back). After every step the invariants that always hold are checked.
//
// ORVIN_RANDOM_SEED and ORVIN_RANDOM_STEPS choose the run; a failure names
// both (and the last steps), so the run can be replayed.

#include "MediaFixtures.h"
#include "ModalDriver.h"
#include "PlaylistActions.h"
#include "toolkit/GuardedApplication.h"
#include "toolkit/HandlerInvocation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QAbstractItemView>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <deque>
#include <random>

using namespace FormTesting;
using namespace PlaylistActions;

namespace {

// The text is read as a decimal number. An unset variable, "-1", "abc" or a number too large for
// 64 bits leaves ok false and yields the fallback, while "0" counts as a value, so a step count of
// 0 runs no steps.
quint64 environmentNumber(const char* name, quint64 fallback)
{
    bool ok = false;
    const quint64 value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

// Answers whatever modal widget the program shows, as the random user
// decides at that moment; message boxes are read and closed with Enter.
class RandomAnswerer : public QObject {
public:
    // A modal dialog runs its own event loop inside the click that opened it, so the test's next
    // line cannot run until the dialog closes. This timer still fires in that nested loop, and
    // poll() answers from there. Connecting by member pointer works without Q_OBJECT in this
    // class.
    explicit RandomAnswerer(std::function<QString()> chooseFile) : chooseFile(std::move(chooseFile))
    {
        timer.setInterval(10);
        connect(&timer, &QTimer::timeout, this, &RandomAnswerer::poll);
        timer.start();
    }
    // Compared with the answer as a plain string; chosen paths start with a folder, so none can
    // equal it.
    static inline const QString Cancel = QStringLiteral("<cancel>");
    // Grows over the whole run and is not cleared between steps, so the check after each step
    // reads the earlier texts again.
    QStringList boxTexts;
    int criticalBoxes = 0;

private:
    void poll()
    {
        // Menus are closed without a choice, because the test triggers their commands itself
        // through the actions. The return leaves a modal widget, if there is one too, to the next
        // poll.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menu->close();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        // The casts give null both for another widget type and for no modal widget at all, so an
        // idle poll falls through both branches.
        if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && dialog->isVisible()) {
            // The choice is made per poll, not per dialog: a dialog still open 10 ms after an
            // answer gets a newly drawn one, until an accepted file or a cancel closes it.
            const QString answer = chooseFile();
            if (answer == Cancel) {
                dialog->reject();
                return;
            }
            typeIntoFileDialog(dialog, answer);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
            // The text is stored before the box is counted, so a criticalBoxes above zero
            // guarantees that boxTexts has a last entry.
            boxTexts << box->text();
            if (box->icon() == QMessageBox::Critical)
                ++criticalBoxes;
            QTest::keyClick(box, Qt::Key_Enter);
        }
    }
    std::function<QString()> chooseFile;
    QTimer timer;
};

} // namespace

class RandomUseTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }

    void randomUse()
    {
        // The seed must be known before anything is drawn, and it is printed first, so even a run
        // that crashes leaves what is needed to replay it.
        const quint64 seed = environmentNumber("ORVIN_RANDOM_SEED", QRandomGenerator::global()->generate());
        const quint64 steps = environmentNumber("ORVIN_RANDOM_STEPS", 3000);
        qInfo("seed %llu, %llu steps (ORVIN_RANDOM_SEED=%llu ORVIN_RANDOM_STEPS=%llu replays it)", seed, steps,
              seed, steps);
        // The standard fixes the output of mt19937_64 for a given seed, and plain remainders keep
        // the derived choices the same across libraries, which the std distributions do not
        // promise. A draw added, removed or moved changes every later choice of a seed.
        std::mt19937_64 random(seed);
        auto chance = [&](int percent) { return int(random() % 100) < percent; };
        // Gives 0 to n - 1, so pick(4) is 0, 1, 2 or 3. n must be at least 1, as 0 would divide by
        // zero.
        auto pick = [&](int n) { return int(random() % quint64(n)); };

        // Declared before the program and so destroyed after it: the folder with the files is
        // removed once the player is gone.
        QTemporaryDir badFolder;
        QVERIFY(badFolder.isValid());
        // Copies of their own, as they change under the player.
        const QStringList originals = {MediaFixtures::tone("wav", 1), MediaFixtures::tone("mp3", 1),
                                       MediaFixtures::tone("ogg", 1), MediaFixtures::tone("avi", 1)};
        QStringList goodFiles;
        for (const QString& original : originals) {
            goodFiles << badFolder.filePath("good-" + QFileInfo(original).fileName());
            QVERIFY(QFile::copy(original, goodFiles.last()));
        }
        // Drawn from the seeded generator before the first step, so a replay gets the same garbage
        // bytes.
        QByteArray noise(4096, '\0');
        for (char& b : noise)
            b = char(random());
        // In the run's own folder: walks of other seeds may run beside it.
        const auto badFile = [&](const QString& name, const QByteArray& bytes) {
            QFile file(badFolder.filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                qFatal("cannot write %s", qPrintable(file.fileName()));
            return file.fileName();
        };
        // Four ways to fail: noise under a sound's name, text under a sound's name, a path where
        // nothing is created, and a folder named like a song. The folder must stay last, as the
        // mkpath below makes a directory of the last entry.
        const QStringList badFiles = {
            badFile("random-noise.mp3", noise),
            badFile("random-text.wav", "not a sound\n"),
            badFolder.filePath("missing.ogg"),
            badFolder.filePath("folder.mp3"),
        };
        QDir().mkpath(badFiles.last());

        auto program = startProgram();
        TForm1& f = program->Form1;
        // Of ten draws, 0 to 5 give a good file, 6 and 7 a bad one, 8 and 9 cancel. A good file
        // may have been deleted or damaged by an earlier step, so the open error can follow from
        // any of these names.
        RandomAnswerer answerer([&] {
            const int kind = pick(10);
            if (kind < 6)
                return goodFiles[pick(goodFiles.size())];
            if (kind < 8)
                return badFiles[pick(badFiles.size())];
            return RandomAnswerer::Cancel;
        });

        const QList<PictureControl*> buttons = {f.Image2, f.Image12, f.Image19, f.Image20, f.Image24, f.Image10,
                                                f.Image1, f.Image9, f.Image11};
        // Left is listed twice, so it comes up in half the draws and right and middle in a quarter
        // each.
        const QList<Qt::MouseButton> mouseButtons = {Qt::LeftButton, Qt::LeftButton, Qt::RightButton,
                                                     Qt::MiddleButton};
        const QList<QAction*> commands = {f.az1, f.N1, f.N3, f.N5, f.N7, f.N8};
        // qMax keeps pick() from getting 0 when a widget has no width or height.
        auto randomPoint = [&](QWidget* w) { return QPoint(pick(qMax(1, w->width())), pick(qMax(1, w->height()))); };
        // Calls the form's handler directly, but not for a timer the program has switched off,
        // since the program would not get that tick either.
        auto tick = [&](ComponentTimer* timer, void (TForm1::*handler)()) {
            if (timer->enabled())
                invokeHandler([&] { (f.*handler)(); });
        };

        std::deque<QString> recent;
        qint64 longestStepMs = 0;
        QString longestStep;
        for (quint64 step = 1; step <= steps; ++step) {
            QString action;
            QElapsedTimer stepClock;
            stepClock.start();
            // Set when Timer1 is still enabled after its handler ran; the status labels are
            // compared in that case alone, as other steps may leave them apart until the next
            // tick.
            bool ticked = false;
            // Fifteen equal shares. Row commands (8, 9) and ticks (10, 11) hold two each, so they
            // come up twice as often as the others.
            switch (pick(15)) {
            case 0: { // a click on a button (the window's close button aside: it ends the program)
                QWidget* target = QList<QWidget*>{f.Image2, f.Image20, f.Image24, f.Image12, f.Image19,
                                                  f.Label16}[pick(6)];
                action = "click " + target->objectName();
                click(target, randomPoint(target));
                break;
            }
            case 1: {
                PictureControl* target = buttons[pick(buttons.size())];
                const Qt::MouseButton button = mouseButtons[pick(mouseButtons.size())];
                action = QString("press %1 button %2").arg(target->objectName()).arg(int(button));
                press(target, button, randomPoint(target));
                break;
            }
            // Drawn independently of the press above, so a release may come without a press, with
            // another button or on another control.
            case 2: {
                PictureControl* target = buttons[pick(buttons.size())];
                const Qt::MouseButton button = mouseButtons[pick(mouseButtons.size())];
                action = QString("release %1 button %2").arg(target->objectName()).arg(int(button));
                release(target, button, randomPoint(target));
                break;
            }
            case 3: {
                PictureControl* target = buttons[pick(buttons.size())];
                action = "move over " + target->objectName();
                moveTo(target, randomPoint(target));
                break;
            }
            case 4: { // a click on the seek bar, often at its very end
                // Three in ten clicks land at 520 to 527, the rest at 115 to 559. Image11 takes
                // the click where it covers x, otherwise Image9 does. Subtracting the control's
                // own x turns the position into one inside it: 300 on a control at 120 becomes
                // 180.
                const int x = chance(30) ? 520 + pick(8) : 115 + pick(445);
                PictureControl* target = x >= f.Image11->x() && x < f.Image11->x() + f.Image11->width()
                                             ? f.Image11 : f.Image9;
                action = QString("click seek bar at %1").arg(x);
                click(target, QPoint(x - target->x(), 2));
                break;
            }
            case 5: { // a drag of the thumb, sometimes not released
                const Qt::MouseButton button = mouseButtons[pick(mouseButtons.size())];
                action = QString("drag thumb button %1").arg(int(button));
                press(f.Image10, button, QPoint(13, 13));
                // Up to three moves, to window positions 100 to 599, which go past both ends of
                // the thumb's range checked below. The thumb's x is read again for each move,
                // because the previous one may have shifted it.
                for (int i = pick(4); i > 0; --i)
                    moveTo(f.Image10, QPoint(100 + pick(500) - f.Image10->x(), 13));
                // One drag in five stays pressed, so the steps that follow run in the middle of a
                // drag.
                if (chance(80))
                    release(f.Image10, button, QPoint(13, 13));
                break;
            }
            case 6: {
                // The extra 1 lets the row be one past the last, a click below the list's rows.
                const int row = pick(f.StringGrid1->rowCount() + 1);
                action = QString("click row %1").arg(row);
                clickRow(f, row);
                break;
            }
            case 7: {
                const int row = pick(f.StringGrid1->rowCount() + 1);
                // Built before the double-click, which may change the list and with it the name in
                // that row.
                action = QString("double-click row %1 (%2)").arg(row).arg(QFileInfo(f.StringGrid2->cell(row)).fileName());
                doubleClickRow(f, row);
                break;
            }
            case 8:
            case 9: {
                // Existing rows alone here, so the list must hold at least one row or pick() would
                // divide by zero.
                const int row = pick(f.StringGrid1->rowCount());
                QAction* command = commands[pick(commands.size())];
                action = QString("right-click row %1, %2").arg(row).arg(command->text());
                rightClickRow(f, row);
                command->trigger(); // a disabled command does nothing, as in the menu
                break;
            }
            case 10:
            case 11:
                action = "ticks";
                tick(f.Timer1, &TForm1::Timer1Timer);
                tick(f.Timer2, &TForm1::Timer2Timer);
                tick(f.Timer3, &TForm1::Timer3Timer);
                tick(f.Timer4, &TForm1::Timer4Timer);
                ticked = f.Timer1->enabled();
                break;
            case 12:
                action = "wait";
                QTest::qWait(1 + pick(40));
                break;
            case 13: // minimise and come back
                action = "minimise";
                click(f.Image35);
                f.showNormal();
                break;
            case 14: { // one of the good files changes on disk, perhaps while it plays
                const int which = pick(goodFiles.size());
                const QString& file = goodFiles[which];
                const int change = pick(5);
                // The words follow the numbers tested below, 0 for delete to 4 for put back, and
                // must keep that order.
                action = QString("change %1: %2").arg(QFileInfo(file).fileName())
                             .arg(QStringList{"delete", "truncate", "garbage", "other file", "put back"}[change]);
                if (change == 0) {
                    QFile::remove(file);
                } else if (change == 1) {
                    // Changes the file in place, so a player that has it open sees it shrink.
                    // Repeated cuts go on halving, down to an empty file; a missing file stays
                    // missing.
                    QFile::resize(file, QFileInfo(file).size() / 2);
                } else if (change == 2) {
                    QFile garbage(file);
                    if (garbage.open(QIODevice::WriteOnly | QIODevice::Truncate))
                        garbage.write(noise.left(1 + pick(noise.size())));
                } else {
                    // Moved over it whole, as a download or a copy finishes.
                    const QString source = originals[change == 3 ? pick(originals.size()) : which];
                    // Change 3 takes any original, so an mp3 name may end up holding a wav; change
                    // 4 takes the one at the same index, which works because goodFiles was filled
                    // in the order of originals.
                    const QString part = file + ".part";
                    // QFile::copy refuses to overwrite, so a leftover part file would block the
                    // copy.
                    QFile::remove(part);
                    if (QFile::copy(source, part))
                        std::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData());
                }
                break;
            }
            }
            // Slow steps are reported, not failed. Waits are left out here and below, since their
            // length is drawn and says nothing about the program.
            if (stepClock.elapsed() >= 1000 && action != "wait")
                qInfo("step %llu took %lld ms: %s", step, stepClock.elapsed(), qPrintable(action));
            if (stepClock.elapsed() > longestStepMs && action != "wait") {
                longestStepMs = stepClock.elapsed();
                longestStep = action;
            }
            recent.push_back(action);
            if (recent.size() > 12)
                recent.pop_front();

            // Gives the failing step as the step count, so a failure at step 57 replays as a run
            // of 57 steps that ends on it. It just builds the text: QFAIL returns from the
            // function it stands in, so it has to stay in randomUse() itself.
            auto failure = [&](const QString& what) {
                QStringList last(recent.begin(), recent.end());
                return QString("%1 at step %2 of seed %3 (ORVIN_RANDOM_SEED=%3 ORVIN_RANDOM_STEPS=%2); last steps: %4")
                    .arg(what).arg(step).arg(seed).arg(last.join(" | "));
            };
            const int rows = f.StringGrid1->rowCount();
            // An empty grid fails here too, as no row number fits in zero rows.
            if (f.CurrentRow < 0 || f.CurrentRow >= rows)
                QFAIL(qPrintable(failure(QString("CurrentRow %1 outside %2 rows").arg(f.CurrentRow).arg(rows))));
            if (f.StringGrid1->row() != f.CurrentRow)
                QFAIL(qPrintable(failure(QString("selected row %1, CurrentRow %2").arg(f.StringGrid1->row()).arg(f.CurrentRow))));
            if (ticked && f.Label12->caption() != f.Label13->caption())
                QFAIL(qPrintable(failure("status labels differ after a tick: " + f.Label12->caption() + " / "
                                         + f.Label13->caption())));
            // The limits are for the thumb's left edge, a travel of 400 pixels.
            if (f.Image10->x() < 124 || f.Image10->x() > 524)
                QFAIL(qPrintable(failure(QString("thumb at %1").arg(f.Image10->x()))));
            if (answerer.criticalBoxes > 0)
                QFAIL(qPrintable(failure("error box: " + answerer.boxTexts.last())));
            // The open error must match in full, the help text by its first 40 characters; any
            // other box the program shows fails the run.
            for (const QString& text : answerer.boxTexts)
                if (text != TForm1::OpenErrorMessage && !text.startsWith(QString(TForm1::HelpMessage).left(40)))
                    QFAIL(qPrintable(failure("unexpected message: " + text)));
        }
        qInfo("%llu steps of seed %llu done; the longest took %lld ms (%s)", steps, seed, longestStepMs,
              qPrintable(longestStep));
    }
};

// Written out instead of QTEST_MAIN so that the application object is a GuardedApplication. It
// must exist before the test creates widgets, and the result of qExec, zero when nothing failed,
// becomes the exit code.
int main(int argc, char** argv)
{
    GuardedApplication application(argc, argv);
    RandomUseTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_random_use.moc"
