// The timer's component-library semantics: writing an unchanged value does
// nothing, a changed interval restarts the period, enabling starts one.
#include "toolkit/ComponentTimer.h"

#include <QTest>

class ComponentTimerTest : public QObject {
    Q_OBJECT
private slots:
    void startsAsConstructed_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("running") << true;
        QTest::newRow("stopped") << false;
    }
    void startsAsConstructed()
    {
        QFETCH(bool, enabled);
        ComponentTimer timer(10, enabled, nullptr);
        QCOMPARE(timer.enabled(), enabled);
        QCOMPARE(timer.interval(), 10);
        int ticks = 0;
        timer.OnTimer = [&] { ++ticks; };
        if (enabled) {
            QTRY_VERIFY(ticks >= 2);
        } else {
            QTest::qWait(100);
            QCOMPARE(ticks, 0);
        }
    }

    // The held-winding case: a 10 ms timer writes the unchanged interval and
    // enabled state of the running 1000 ms progress timer at every tick; the
    // progress timer must still fire.
    void unchangedWritesDoNotRestartTheTimer()
    {
        ComponentTimer progress(1000, true, nullptr);
        ComponentTimer winding(10, true, nullptr);
        int progressTicks = 0, windingTicks = 0;
        progress.OnTimer = [&] { ++progressTicks; };
        winding.OnTimer = [&] {
            ++windingTicks;
            progress.setInterval(1000);
            progress.setEnabled(true);
        };
        QTRY_VERIFY_WITH_TIMEOUT(progressTicks >= 1, 5000);
        QVERIFY(windingTicks > 1);
    }

    // A changed interval restarts the period: while the interval keeps
    // changing every 10 ms the 1000 ms timer never reaches its end; once the
    // changes stop it fires.
    void changedIntervalRestartsThePeriod()
    {
        ComponentTimer slow(1000, true, nullptr);
        ComponentTimer changer(10, true, nullptr);
        int slowTicks = 0, changes = 0;
        slow.OnTimer = [&] { ++slowTicks; };
        changer.OnTimer = [&] {
            slow.setInterval(slow.interval() == 1000 ? 1001 : 1000);
            if (++changes == 150)
                changer.setEnabled(false);
        };
        QTRY_VERIFY_WITH_TIMEOUT(!changer.enabled(), 10000);
        QCOMPARE(slowTicks, 0);
        QTRY_VERIFY_WITH_TIMEOUT(slowTicks >= 1, 5000);
    }

    void disablingStopsAndEnablingRestarts()
    {
        ComponentTimer timer(10, true, nullptr);
        int ticks = 0;
        timer.OnTimer = [&] {
            if (++ticks == 3)
                timer.setEnabled(false);
        };
        QTRY_VERIFY(!timer.enabled());
        QTest::qWait(100);
        QCOMPARE(ticks, 3);
        timer.setEnabled(true);
        QTRY_VERIFY(ticks > 3);
    }

    // Fired at once: the tick comes when the event loop next turns, not
    // inside the caller, once however often it is asked for, and the next
    // period counts from it; a timer that is off does not fire.
    void firesNowAndRestartsItsPeriod()
    {
        ComponentTimer timer(3600000, true, nullptr);
        int ticks = 0;
        timer.OnTimer = [&] { ++ticks; };
        timer.fireNow();
        timer.fireNow();
        QCOMPARE(ticks, 0);
        QTRY_COMPARE(ticks, 1);
        QTest::qWait(50);
        QCOMPARE(ticks, 1);

        timer.setEnabled(false);
        timer.fireNow();
        QTest::qWait(50);
        QCOMPARE(ticks, 1);
        timer.setEnabled(true);
        timer.fireNow();
        timer.setEnabled(false); // switched off before the loop turns
        QTest::qWait(50);
        QCOMPARE(ticks, 1);
    }

    void zeroIntervalDoesNotRun()
    {
        ComponentTimer timer(0, true, nullptr);
        int ticks = 0;
        timer.OnTimer = [&] { ++ticks; };
        QTest::qWait(50);
        QCOMPARE(ticks, 0);
        timer.setInterval(10);
        QTRY_VERIFY(ticks >= 1);
    }
};

QTEST_GUILESS_MAIN(ComponentTimerTest)
#include "test_component_timer.moc"
