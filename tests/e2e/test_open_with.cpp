// The built player started the way a file manager's "Open with" starts it:
// the command of its desktop entry, with the field code replaced by the
// chosen file. The file must be loaded into the playlist, ready to play;
// a path that is no file starts an empty player.
#include "MediaFixtures.h"
#include "PlayerUnderX.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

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

// The command a launcher runs for `file`: the program found where it was
// built, and the field code replaced by the file (as a path or a URL).
QStringList commandFor(const QString& file)
{
    const QString exec = QSettings(DesktopEntry, QSettings::IniFormat).value(QStringLiteral("Desktop Entry/Exec")).toString();
    QStringList command;
    for (const QString& word : execWords(exec)) {
        if (word == QLatin1String("%f") || word == QLatin1String("%F"))
            command << file;
        else if (word == QLatin1String("%u") || word == QLatin1String("%U"))
            command << QUrl::fromLocalFile(file).toString();
        else if (!(word.size() == 2 && word.startsWith(QLatin1Char('%'))))
            command << word;
    }
    if (!command.isEmpty())
        command[0] = QStandardPaths::findExecutable(command[0], {QFileInfo(QStringLiteral(ORVIN_PLAYER_PATH)).path()});
    return command;
}

// Whether the process holds `file` open (the media engine reads it while it is loaded).
bool holdsOpen(qint64 pid, const QString& file)
{
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& descriptor : descriptors.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (descriptor.symLinkTarget() == file)
            return true;
    return false;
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
    const QStringList command = commandFor(QStringLiteral("/a/file.wav"));
    QVERIFY2(command.size() == 2, qPrintable(command.join(QLatin1Char('|'))));
    QVERIFY2(!command[0].isEmpty(), "the entry's program is not the one the build makes");
    // A file manager hands over a path the program can test as a file.
    QCOMPARE(command[1], QStringLiteral("/a/file.wav"));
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
    QTest::newRow("missing file") << m_files.filePath(QStringLiteral("няма такъв.mp3"));
    QTest::newRow("directory") << m_files.path();
}

void OpenWithTest::pathThatIsNoFileStartsAnEmptyPlayer()
{
    QFETCH(QString, path);
    const QStringList command = commandFor(path);
    Player player;
    const QString failure = player.start(command.value(0), command.mid(1));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The load, if any, happens before the first picture: what is drawn now stays.
    QCOMPARE(shown(player, KindLabel), m_emptyKind);
    QCOMPARE(shown(player, TotalTime), m_emptyTotal);
    QCOMPARE(shown(player, FirstRow), m_emptyRow);
    QCOMPARE(player.process().state(), QProcess::Running);
}

QTEST_MAIN(OpenWithTest)
#include "test_open_with.moc"
