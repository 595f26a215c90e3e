// The status line read back as state in English: the player run in English
// (the program's own start-up code, LANGUAGE=en) keeps "Stopped" after Stop
// through the progress ticks, shows "Paused" after Pause, and its Play
// button's hint follows; the placeholder row is the English one and a file
// loads over it.

#include "FormTesting.h"
#include "MediaFixtures.h"

#include <QTest>

class StatusInEnglishTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }

    void statusReadBackInEnglish()
    {
        const QString song = MediaFixtures::tone(QStringLiteral("wav"), 20, QStringLiteral("english status"));
        auto program = FormTesting::startProgram();
        TForm1& f = program->Form1;
        QCOMPARE(f.Label13->caption(), QStringLiteral("Stopped"));
        QCOMPARE(f.StringGrid1->cell(0), QStringLiteral("<empty>"));
        QCOMPARE(f.Image2->toolTip(), QStringLiteral("Play"));

        f.LoadTrackFromPath(song);
        QCOMPARE(f.MediaPlayer1->FileName, song);
        QCOMPARE(f.Label13->caption(), QStringLiteral("Press \"Play\" to hear the file"));
        QCOMPARE(f.Label14->caption(), QStringLiteral("WAV"));
        QCOMPARE(f.Label14->toolTip(), QStringLiteral("Music"));
        QCOMPARE(f.StringGrid1->cell(1), QStringLiteral("<empty>")); // the placeholder below the loaded row

        FormTesting::click(f.Image2); // Play
        QVERIFY(f.IsPlaying);
        QCOMPARE(f.Image2->toolTip(), QStringLiteral("Pause"));
        f.Timer1Timer();
        QCOMPARE(f.Label13->caption(), QStringLiteral("Playing"));
        // (Stop acts once the track has left its start.)
        QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1->CurrentPosition() > 0, 10000);

        FormTesting::click(f.Image20); // Stop
        QCOMPARE(f.Label13->caption(), QStringLiteral("Stopped"));
        for (int tick = 0; tick < 3; ++tick) {
            f.Timer1Timer();
            QCOMPARE(f.Label13->caption(), QStringLiteral("Stopped"));
        }

        FormTesting::click(f.Image2); // Play
        f.Timer1Timer();
        QCOMPARE(f.Label13->caption(), QStringLiteral("Playing"));
        FormTesting::click(f.Image2); // Pause
        QVERIFY(!f.IsPlaying);
        f.Timer1Timer();
        QCOMPARE(f.Label13->caption(), QStringLiteral("Paused"));
        QCOMPARE(f.Image2->toolTip(), QStringLiteral("Play"));
    }
};

QTEST_MAIN(StatusInEnglishTest)
#include "test_status_in_english.moc"
