// The built player started the way a file manager's "Open with" starts it:
// the command of its desktop entry, with the field code replaced by the
// chosen files. The first file must be loaded into the playlist, ready to
// play; a path that is no file starts an empty player. Started so while a
// player runs in the session (a private session bus here), the files go to
// that player and the second start ends.
#include "../desktop/PrivateSessionBus.h"
#include "MediaFixtures.h"
#include "PlayerUnderX.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <memory>

using namespace PlayerUnderX;

namespace {

const QString DesktopEntry = QStringLiteral(ORVIN_SOURCE_DIR "/data/orvin-player.desktop");

// Window areas that change when a track is loaded: the file kind, the total
// time, the playlist's first row; and the elapsed time, which runs while playing.
const QRect KindLabel(104, 136, 113, 13);
const QRect TotalTime(360, 96, 60, 16);
const QRect FirstRow(240, 480, 158, 18);
const QRect ElapsedTime(256, 128, 145, 33);
const QPoint PlayButton(137, 294);

// The Exec key's command split into words, double quotes honoured as the
// desktop entry format allows.
QStringList execWords(const QString& exec)
{
    QStringList words;
    QString word;
    bool quoted = false;
    bool inWord = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted && c == QLatin1Char('\\') && i + 1 < exec.size()) {
            word += exec.at(++i);
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true;
        } else if (c.isSpace() && !quoted) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

// The command a launcher runs for `files`: the program found where it was
// built, and the field code replaced by the files (as paths or URLs; %f and
// %u take the first only).
QStringList commandFor(const QStringList& files)
{
    QStringList urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file).toString();
    const QString exec = QSettings(DesktopEntry, QSettings::IniFormat).value(QStringLiteral("Desktop Entry/Exec")).toString();
    QStringList command;
    for (const QString& word : execWords(exec)) {
        if (word == QLatin1String("%F"))
            command << files;
        else if (word == QLatin1String("%f"))
            command << files.value(0);
        else if (word == QLatin1String("%U"))
            command << urls;
        else if (word == QLatin1String("%u"))
            command << urls.value(0);
        else if (!(word.size() == 2 && word.startsWith(QLatin1Char('%'))))
            command << word;
    }
    if (!command.isEmpty())
        command[0] = QStandardPaths::findExecutable(command[0], {QFileInfo(QStringLiteral(ORVIN_PLAYER_PATH)).path()});
    return command;
}
QStringList commandFor(const QString& file)
{
    return commandFor(QStringList{file});
}

const QString MediaControlsName = QStringLiteral("org.mpris.MediaPlayer2.orvin_player");

// The track the player on the bus has loaded, as its media controls say.
QString loadedTrackOf(const QDBusConnection& bus)
{
    QDBusInterface player(MediaControlsName, QStringLiteral("/org/mpris/MediaPlayer2"),
                          QStringLiteral("org.mpris.MediaPlayer2.Player"), bus);
    const QVariantMap metadata = qdbus_cast<QVariantMap>(player.property("Metadata"));
    return QUrl(metadata.value(QStringLiteral("xesam:url")).toString()).toLocalFile();
}

QString playbackStatusOf(const QDBusConnection& bus)
{
    QDBusInterface player(MediaControlsName, QStringLiteral("/org/mpris/MediaPlayer2"),
                          QStringLiteral("org.mpris.MediaPlayer2.Player"), bus);
    return player.property("PlaybackStatus").toString();
}

} // namespace

class OpenWithTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void desktopEntryCommandNamesTheBuiltProgram();
    void openedFileIsLoadedAndPlays_data();
    void openedFileIsLoadedAndPlays();
    void pathThatIsNoFileStartsAnEmptyPlayer_data();
    void pathThatIsNoFileStartsAnEmptyPlayer();
    void secondStartHandsItsFilesOver();
    void secondStartThatCannotHandOverStartsAsToday_data();
    void secondStartThatCannotHandOverStartsAsToday();

private:
    QImage shown(const Player& player, QRect area) const { return screenPixels(player.onScreen(area)); }

    // The areas as an empty player shows them.
    QImage m_emptyKind, m_emptyTotal, m_emptyRow;
    QTemporaryDir m_files;
};

void OpenWithTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(m_files.isValid());
    Player empty;
    const QString failure = empty.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    m_emptyKind = shown(empty, KindLabel);
    m_emptyTotal = shown(empty, TotalTime);
    m_emptyRow = shown(empty, FirstRow);
}

void OpenWithTest::desktopEntryCommandNamesTheBuiltProgram()
{
    const QStringList command = commandFor(QStringList{"/a/file.wav", "/b/other.mp3"});
    QVERIFY2(command.size() == 4, qPrintable(command.join(QLatin1Char('|'))));
    QVERIFY2(!command[0].isEmpty(), "the entry's program is not the one the build makes");
    // The program's own mark of a start from the desktop, then every file
    // chosen, as paths the program can test as files.
    QCOMPARE(command.mid(1), QStringList({"--from-desktop", "/a/file.wav", "/b/other.mp3"}));
}

void OpenWithTest::openedFileIsLoadedAndPlays_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("name");
    QTest::newRow("wav") << "wav" << "tone";
    QTest::newRow("mp3, spaces and Cyrillic") << "mp3" << "Моята песен от диска";
}

void OpenWithTest::openedFileIsLoadedAndPlays()
{
    QFETCH(QString, format);
    QFETCH(QString, name);
    // A long track: still playing however slowly the machine runs.
    const QString generated = MediaFixtures::tone(format, 120);
    QVERIFY(!generated.isEmpty());
    QDir(m_files.path()).mkpath(QStringLiteral("папка с интервали"));
    const QString file = m_files.filePath(QStringLiteral("папка с интервали/%1.%2").arg(name, format));
    QFile::remove(file);
    QVERIFY(QFile::copy(generated, file));

    const QStringList command = commandFor(file);
    Player player;
    const QString failure = player.start(command.value(0), command.mid(1));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    // The engine has the very file open, and the window shows a loaded track.
    QVERIFY2(waitFor([&] { return holdsOpen(player.process().processId(), file); }),
             "the program does not hold the file open");
    QVERIFY2(waitFor([&] {
                 return shown(player, KindLabel) != m_emptyKind && shown(player, TotalTime) != m_emptyTotal
                     && shown(player, FirstRow) != m_emptyRow;
             }),
             "the file kind, total time and first row still read as in an empty player");

    // Play runs the elapsed time.
    const QImage elapsedBefore = shown(player, ElapsedTime);
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(player.onScreen(PlayButton).x()),
                     QString::number(player.onScreen(PlayButton).y()), QStringLiteral("click"), QStringLiteral("1")}));
    QVERIFY2(waitFor([&] { return shown(player, ElapsedTime) != elapsedBefore; }), "the elapsed time does not run");
    QCOMPARE(player.process().state(), QProcess::Running);
}

void OpenWithTest::pathThatIsNoFileStartsAnEmptyPlayer_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("fromShell");
    QDir(m_files.path()).mkpath(QStringLiteral("празна папка"));
    QTest::newRow("missing file") << m_files.filePath(QStringLiteral("няма такъв.mp3")) << false;
    QTest::newRow("empty folder") << m_files.filePath(QStringLiteral("празна папка")) << false;
    // From a shell, one argument does what it always did: a folder, even
    // one with media in it, starts an empty player.
    QTest::newRow("missing file, from a shell") << m_files.filePath(QStringLiteral("няма такъв.mp3")) << true;
    QTest::newRow("folder, from a shell") << m_files.path() << true;
}

void OpenWithTest::pathThatIsNoFileStartsAnEmptyPlayer()
{
    QFETCH(QString, path);
    QFETCH(bool, fromShell);
    const QStringList command = fromShell ? QStringList{QStringLiteral(ORVIN_PLAYER_PATH), path} : commandFor(path);
    Player player;
    const QString failure = player.start(command.value(0), command.mid(1));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The load, if any, happens before the first picture: what is drawn now stays.
    QCOMPARE(shown(player, KindLabel), m_emptyKind);
    QCOMPARE(shown(player, TotalTime), m_emptyTotal);
    QCOMPARE(shown(player, FirstRow), m_emptyRow);
    QCOMPARE(player.process().state(), QProcess::Running);
}

// "Open with" on three files while a player runs: the second start hands
// them over and ends; the running player loads the first (Play plays it)
// and lists the others below it (Next plays the second).
void OpenWithTest::secondStartHandsItsFilesOver()
{
    PrivateSessionBus session;
    if (session.address.isEmpty())
        QSKIP("no session bus could be started (dbus-daemon)");
    const QProcessEnvironment environment = session.environment();
    const QDBusConnection bus = QDBusConnection::connectToBus(session.address, QStringLiteral("handing-over"));
    QVERIFY(bus.isConnected());

    Player running;
    running.process().setProcessEnvironment(environment);
    QString failure = running.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(waitFor([&] { return bus.interface()->isServiceRegistered(MediaControlsName).value(); }));

    QStringList files;
    for (const char* name : {"първа песен", "втора", "трета"}) {
        const QString file = m_files.filePath(QString::fromUtf8(name) + QStringLiteral(".wav"));
        QFile::remove(file);
        QVERIFY(QFile::copy(MediaFixtures::tone(QStringLiteral("wav"), 60), file));
        files << file;
    }
    const QStringList command = commandFor(files);
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(command.value(0), command.mid(1));
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    QVERIFY2(waitFor([&] { return loadedTrackOf(bus) == files.at(0); }), qPrintable(loadedTrackOf(bus)));
    QVERIFY(waitFor([&] { return holdsOpen(running.process().processId(), files.at(0)); }));
    // Play (the button, with the pointer) plays the first file.
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(running.onScreen(PlayButton).x()),
                     QString::number(running.onScreen(PlayButton).y()), QStringLiteral("click"), QStringLiteral("1")}));
    QVERIFY(waitFor([&] { return playbackStatusOf(bus) == QLatin1String("Playing"); }));
    QCOMPARE(loadedTrackOf(bus), files.at(0));
    // The next row holds the second file.
    QDBusInterface player(MediaControlsName, QStringLiteral("/org/mpris/MediaPlayer2"),
                          QStringLiteral("org.mpris.MediaPlayer2.Player"), bus);
    QVERIFY(player.call(QStringLiteral("Next")).type() == QDBusMessage::ReplyMessage);
    QVERIFY2(waitFor([&] { return loadedTrackOf(bus) == files.at(1); }), qPrintable(loadedTrackOf(bus)));
    QVERIFY(waitFor([&] { return playbackStatusOf(bus) == QLatin1String("Playing"); }));
    QCOMPARE(running.process().state(), QProcess::Running);
}

// Without the desktop's mark (a shell), with no session bus, or with a
// running player that does not answer, the start goes on as today: a
// player of its own, its file loaded and playing on Play.
void OpenWithTest::secondStartThatCannotHandOverStartsAsToday_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("from a shell") << "shell";
    QTest::newRow("no session bus") << "no bus";
    QTest::newRow("the running player does not answer") << "stopped";
}

void OpenWithTest::secondStartThatCannotHandOverStartsAsToday()
{
    QFETCH(QString, situation);
    PrivateSessionBus session;
    if (session.address.isEmpty())
        QSKIP("no session bus could be started (dbus-daemon)");
    const QProcessEnvironment environment = session.environment();
    const QDBusConnection bus = QDBusConnection::connectToBus(session.address, QStringLiteral("not-handing-over ") + situation);
    Player running;
    running.process().setProcessEnvironment(environment);
    QString failure = running.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(waitFor([&] { return bus.interface()->isServiceRegistered(MediaControlsName).value(); }));

    const QString file = m_files.filePath(QStringLiteral("своя.wav"));
    QFile::remove(file);
    QVERIFY(QFile::copy(MediaFixtures::tone(QStringLiteral("wav"), 60), file));
    QStringList command = commandFor(file);
    QProcessEnvironment secondEnvironment = environment;
    if (situation == QLatin1String("shell"))
        command = QStringList{QStringLiteral(ORVIN_PLAYER_PATH), file};
    else if (situation == QLatin1String("no bus"))
        secondEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                                 QStringLiteral("unix:path=") + m_files.filePath(QStringLiteral("no-bus-here")));
    else
        ::kill(pid_t(running.process().processId()), SIGSTOP);

    Player second;
    second.process().setProcessEnvironment(secondEnvironment);
    failure = second.start(command.value(0), command.mid(1));
    if (situation == QLatin1String("stopped"))
        ::kill(pid_t(running.process().processId()), SIGCONT);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(waitFor([&] { return holdsOpen(second.process().processId(), file); }),
             "the second player does not hold its file open");
    QVERIFY(!holdsOpen(running.process().processId(), file));
    const QImage elapsedBefore = shown(second, ElapsedTime);
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(second.onScreen(PlayButton).x()),
                     QString::number(second.onScreen(PlayButton).y()), QStringLiteral("click"), QStringLiteral("1")}));
    QVERIFY2(waitFor([&] { return shown(second, ElapsedTime) != elapsedBefore; }), "the elapsed time does not run");
    QCOMPARE(running.process().state(), QProcess::Running);
    // A stopped player that wakes up refuses the call it got too late: the
    // file is open in one player only.
    QVERIFY(!holdsOpen(running.process().processId(), file));
}

QTEST_MAIN(OpenWithTest)
#include "test_open_with.moc"
