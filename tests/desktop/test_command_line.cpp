// The two programs' command lines, run as a user runs them from a shell:
// --help and --version answer and exit, an unknown option is named and
// refused, and nothing is drawn or written on the way. The player answers in
// the language of the tests' environment, Bulgarian.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void answersAndExits_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stdoutHas");
        QTest::addColumn<QString>("stderrHas");
        const QString player = QStringLiteral(ORVIN_PLAYER_PATH);
        const QString skingen = QStringLiteral(ORVIN_SKINGEN_PATH);
        QTest::newRow("player --help") << player << QStringList{"--help"} << 0
                                       << "Използване: orvin-player [опции] [файлове...]" << "";
        QTest::newRow("player -h names the desktop option") << player << QStringList{"-h"} << 0 << "--from-desktop"
                                                            << "";
        QTest::newRow("player -h names the resume option") << player << QStringList{"-h"} << 0 << "--resume" << "";
        QTest::newRow("player --help-all") << player << QStringList{"--help-all"} << 0 << "Използване: orvin-player" << "";
        QTest::newRow("player --version") << player << QStringList{"--version"} << 0 << "Orvin Player " ORVIN_VERSION
                                          << "";
        QTest::newRow("player unknown option") << player << QStringList{"--shuffle", "a.mp3"} << 2 << ""
                                               << "Непозната опция: „shuffle“";
        // A single dash may be the toolkit's (-platform): refused only once
        // the toolkit has taken its own, here with an off-screen display.
        QTest::newRow("player unknown short option") << player << QStringList{"-q"} << 2 << ""
                                                     << "Непозната опция: „q“";
        QTest::newRow("player toolkit option then --version")
            << player << QStringList{"-platform", "offscreen", "--version"} << 0 << "Orvin Player " ORVIN_VERSION << "";
        QTest::newRow("skingen --help") << skingen << QStringList{"--help"} << 0
                                        << "Usage: orvin-skingen [options] OUTDIR" << "";
        QTest::newRow("skingen --version") << skingen << QStringList{"--version"} << 0
                                           << "orvin-skingen " ORVIN_VERSION << "";
        QTest::newRow("skingen unknown option") << skingen << QStringList{"--colour", "out"} << 2 << ""
                                                << "Unknown option 'colour'";
        QTest::newRow("skingen two folders") << skingen << QStringList{"a", "b"} << 2 << "" << "one output folder";
        QTest::newRow("skingen nothing") << skingen << QStringList{} << 2 << "" << "one output folder";
    }

    void answersAndExits()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, stdoutHas);
        QFETCH(QString, stderrHas);
        QTemporaryDir folder; // the working folder: nothing may appear in it
        QVERIFY(folder.isValid());
        QProcess process;
        process.setWorkingDirectory(folder.path());
        // No display at all: answering must not need one.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        QVERIFY(process.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(process.exitCode() == exitCode, qPrintable(out + err));
        QVERIFY2(out.contains(stdoutHas), qPrintable(out));
        QVERIFY2(err.contains(stderrHas), qPrintable(err));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // The skin is still drawn into the one folder named.
    void skingenStillDrawsIntoItsFolder()
    {
        QTemporaryDir folder;
        QProcess process;
        process.start(QStringLiteral(ORVIN_SKINGEN_PATH), {folder.filePath(QStringLiteral("skin"))});
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral("skin/background.bmp"))).size() > 0);
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "test_command_line.moc"
