// The Open button's file dialog on a real X server, used as a person uses
// it: keys typed one by one and the pointer moved and clicked through the X
// server (xdotool), on the built program. However the file is chosen, once
// the dialog is gone nothing of it may stay on the screen, and the very next
// click on Play must play. The dialog is built once and shown again, so each
// way is tried twice in a row in the same player.
#include "MediaFixtures.h"
#include "PlayerUnderX.h"

#include <QApplication>
#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace PlayerUnderX;

namespace {

const QString DialogTitle = QStringLiteral("Отваряне на файл");
const QPoint OpenButton(521, 294);
const QPoint PlayButton(137, 294);
const QPoint StopButton(441, 374);
const QRect ElapsedTime(256, 128, 145, 33);
const QRect TotalTime(360, 96, 60, 16);

// A person's pace: a key every 70 ms, a short rest before each click.
const QString KeyDelayMs = QStringLiteral("70");
constexpr int RestMs = 300;

QStringList xdotoolOutputLines(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    waitFor([&] { return process.state() == QProcess::NotRunning; }, 20000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The windows of the process that X shows (mapped and viewable): its main
// window, dialogs, and pop-ups such as a field's list of names.
QSet<QString> shownWindowsOf(qint64 pid)
{
    const QStringList ids = xdotoolOutputLines(
        {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
         QString::number(pid), QStringLiteral("")});
    return QSet<QString>(ids.begin(), ids.end());
}

QString shownDialogOf(qint64 pid)
{
    return xdotoolOutputLines({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                               QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"),
                               QStringLiteral("^%1$").arg(DialogTitle)})
        .value(0);
}

QRect geometryOf(const QString& window)
{
    // "X=161\nY=111\nWIDTH=..." from getwindowgeometry --shell
    QRect rect;
    for (const QString& line : xdotoolOutputLines({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})) {
        const int value = line.section(QLatin1Char('='), 1).toInt();
        if (line.startsWith(QLatin1String("X=")))
            rect.moveLeft(value);
        else if (line.startsWith(QLatin1String("Y=")))
            rect.moveTop(value);
        else if (line.startsWith(QLatin1String("WIDTH=")))
            rect.setWidth(value);
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            rect.setHeight(value);
    }
    return rect;
}

bool moveTo(QPoint screen)
{
    const bool moved = xdotool({QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y())});
    QTest::qWait(RestMs);
    return moved;
}

bool clickAt(QPoint screen, int clicks = 1)
{
    return moveTo(screen)
        && xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks), QStringLiteral("--delay"),
                    QStringLiteral("120"), QStringLiteral("1")});
}

bool typeText(const QString& text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), KeyDelayMs, text});
}

// While the field's list of names is up, a click elsewhere only closes the
// list (the toolkit's completer takes that click), so a person clicks again.
void clickOpenButton(qint64 pid, QRect dialogRect)
{
    const QPoint openButton = dialogRect.bottomRight() - QPoint(50, 52);
    for (int attempt = 0; attempt < 2 && !shownDialogOf(pid).isEmpty(); ++attempt) {
        QVERIFY(clickAt(openButton));
        QTest::qWait(RestMs);
    }
}

bool isOneColour(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

bool pressKey(const QString& key)
{
    QTest::qWait(RestMs);
    return xdotool({QStringLiteral("key"), key});
}

} // namespace

class OpenDialogX11Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void chosenFileLeavesNothingOfTheDialogAndPlays_data();
    void chosenFileLeavesNothingOfTheDialogAndPlays();

private:
    QImage shown(QRect area) const { return screenPixels(m_player->onScreen(area)); }
    // Opens the dialog, chooses the track the given way, then plays it.
    void chooseAndPlay(const QString& way);

    QTemporaryDir m_files{QDir::tempPath() + QStringLiteral("/orvin-XXXXXX")};
    QString m_track;
    std::unique_ptr<Player> m_player;
    QSet<QString> m_mainWindows;
};

void OpenDialogX11Test::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(m_files.isValid());
    // The folder holds the track alone: it is the first row of the dialog's list.
    m_track = m_files.filePath(QStringLiteral("song.wav"));
    QVERIFY(QFile::copy(MediaFixtures::tone(QStringLiteral("wav"), 120), m_track));
}

void OpenDialogX11Test::init()
{
    QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("2"), QStringLiteral("2")}));
    m_player = std::make_unique<Player>();
    // Started in the track's folder, where the dialog first opens.
    m_player->process().setWorkingDirectory(m_files.path());
    const QString failure = m_player->start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    m_mainWindows = shownWindowsOf(m_player->process().processId());
    QVERIFY(!m_mainWindows.isEmpty());
}

void OpenDialogX11Test::cleanup()
{
    m_player.reset();
}

void OpenDialogX11Test::chosenFileLeavesNothingOfTheDialogAndPlays_data()
{
    QTest::addColumn<QString>("way");
    for (const char* way : {"typed name, Enter", "typed name, Open button", "double click in the list"})
        QTest::newRow(way) << QString::fromLatin1(way);
}

void OpenDialogX11Test::chosenFileLeavesNothingOfTheDialogAndPlays()
{
    QFETCH(QString, way);
    for (int use = 1; use <= 2; ++use) {
        chooseAndPlay(way);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("use %1 of the dialog").arg(use)));
    }
}

void OpenDialogX11Test::chooseAndPlay(const QString& way)
{
    const qint64 pid = m_player->process().processId();

    // Stopped, so that the elapsed time reads 00:00 until Play.
    QVERIFY(clickAt(m_player->onScreen(StopButton)));
    QVERIFY(clickAt(m_player->onScreen(OpenButton)));
    QString dialog;
    QVERIFY2(waitFor([&] { return !(dialog = shownDialogOf(pid)).isEmpty(); }), "no file dialog");
    QTest::qWait(RestMs);
    const QRect dialogRect = geometryOf(dialog);
    // The file-name field has the focus; anything typed last time goes first.
    QVERIFY(pressKey(QStringLiteral("ctrl+a")));

    if (way == QLatin1String("double click in the list")) {
        // The dialog shows the track's folder (where the player started, and
        // where the last file came from); its one file is the list's first row,
        // there once the folder is read (an empty row is one colour).
        const QPoint firstRow = dialogRect.topLeft() + QPoint(dialogRect.width() / 4, 70);
        QVERIFY2(waitFor([&] { return !isOneColour(screenPixels(QRect(firstRow - QPoint(60, 8), QSize(120, 16)))); }),
                 "the dialog's list shows no file");
        QVERIFY(clickAt(firstRow, 2));
    } else {
        QVERIFY(typeText(m_track));
        // The field's list of matching names is up (what must not outlive the dialog).
        QVERIFY2(waitFor([&] { return shownWindowsOf(pid).size() > m_mainWindows.size() + 1; }, 5000),
                 "the field shows no list of names");
        if (way == QLatin1String("typed name, Enter"))
            QVERIFY(pressKey(QStringLiteral("Return")));
        else
            clickOpenButton(pid, dialogRect);
    }

    QVERIFY2(waitFor([&] { return shownDialogOf(pid).isEmpty(); }), "the dialog is still shown");
    QTest::qWait(1500); // the loaded track's first progress tick
    QCOMPARE(shownWindowsOf(pid), m_mainWindows);
    const QImage elapsedBefore = shown(ElapsedTime);

    // The very next click on Play plays: the elapsed time runs.
    QVERIFY(clickAt(m_player->onScreen(PlayButton)));
    QVERIFY2(waitFor([&] { return shown(ElapsedTime) != elapsedBefore; }, 10000), "the elapsed time does not run");
    const QImage elapsedLater = shown(ElapsedTime);
    QVERIFY2(waitFor([&] { return shown(ElapsedTime) != elapsedLater; }, 10000), "the elapsed time stops");
    QCOMPARE(m_player->process().state(), QProcess::Running);
}

QTEST_MAIN(OpenDialogX11Test)
#include "test_open_dialog_x11.moc"
