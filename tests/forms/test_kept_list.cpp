// The kept list on the real window with the real engine and generated media:
// what is kept while the user builds and plays a list, bringing it back in a
// fresh window (rows, the loaded row at its place, the marked row), rows
// whose files are gone, kept files that are refused and set aside, the menu
// items and their keys, and a list saved through the real save dialog that
// the playlist reader takes back as the same rows.

#include "FormTesting.h"
#include "MediaFixtures.h"
#include "ModalDriver.h"
#include "core/ClockText.h"
#include "core/DisplayName.h"
#include "core/KeptList.h"
#include "core/PlaylistFile.h"
#include "forms/KeptListStore.h"
#include "forms/ListKeeper.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace FormTesting;
using Refusal = KeptListReading::Refusal;

namespace {
const QString Placeholder = QStringLiteral("<празно>");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The paths of the list's entry rows, in order.
QStringList listedPaths(TForm1& f)
{
    QStringList paths;
    for (int row = 0; row < f.StringGrid1->rowCount(); ++row) {
        if (f.StringGrid1->cell(row) != Placeholder)
            paths << f.StringGrid2->cell(row);
    }
    return paths;
}

// Runs the event loop as the program runs it (waiting for events, so that
// the keeper, which looks whenever the loop is about to wait, sees the
// changes) until condition holds or ms have passed.
bool waitInLoop(const std::function<bool()>& condition, int ms = 8000)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    check.start(20);
    loop.exec();
    return condition();
}

// The files mpv plays from a playlist, in order; {"-"} when mpv is not installed.
QStringList readByMpv(const QString& playlist)
{
    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    if (mpv.isEmpty()) {
        qInfo("mpv is not installed: the saved list is not read by it");
        return {QStringLiteral("-")};
    }
    QProcess process;
    process.start(mpv, {QStringLiteral("--no-config"), QStringLiteral("--vo=null"), QStringLiteral("--ao=null"),
                        QStringLiteral("--end=0.05"), QStringLiteral("--term-playing-msg=PLAYING:${path}"),
                        QStringLiteral("--playlist=") + playlist});
    if (!process.waitForFinished(60000))
        return {QStringLiteral("mpv did not end")};
    QStringList files;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("PLAYING:")))
            continue;
        const QString path = line.mid(8);
        files << QDir::cleanPath(path.startsWith(QLatin1String("file:")) ? QUrl(path).toLocalFile() : path);
    }
    return files;
}

unsigned modeOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? unsigned(status.st_mode & 0777) : 0;
}

QStringList asideFiles()
{
    return QDir(KeptListStore::folder()).entryList({"last-list.damaged-*"}, QDir::Files | QDir::Dirs);
}

// Files of a folder of the test's own: wav tones of different lengths, with
// names of every kind.
QStringList makeTones(const QTemporaryDir& dir, const QStringList& names)
{
    QStringList paths;
    int seconds = 4;
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        QFile::copy(MediaFixtures::tone("wav", seconds, QStringLiteral("kept%1").arg(seconds)), path);
        paths << path;
        ++seconds;
    }
    return paths;
}
} // namespace

class KeptListTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir state;
    QTemporaryDir media;

    void forgetKeptList()
    {
        QDir(KeptListStore::folder()).removeRecursively();
    }

    // A fresh window whose list holds paths (the first loaded as an Open loads it).
    static void buildList(TForm1& f, const QStringList& paths)
    {
        f.LoadTrackFromPath(paths.first());
        f.InsertEntriesAt(1, paths.mid(1));
    }

private slots:
    void initTestCase()
    {
        // The kept list of this test lies in its own state folder.
        qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
        prepareApplication();
        QVERIFY(KeptListStore::folder().startsWith(state.path()));
    }

    void init() { forgetKeptList(); }

    void keptAndBroughtBack()
    {
        const QStringList paths = makeTones(media, {"01 първа.wav", "02 second one.wav", "#03 hash.wav",
                                                    "04 100% sure.wav", "05 last.wav"});
        {
            auto program = startProgram();
            TForm1& f = program->Form1;
            ListKeeper keeper(f);
            ModalDriver driver;
            // A plain start keeps nothing: the empty row never replaces a kept list.
            keeper.keepNow();
            QVERIFY(!QFile::exists(KeptListStore::keptListPath()));

            buildList(f, paths);
            // Row 1 moved down one place, then row 3 loaded and played.
            f.CurrentRow = 1;
            f.StringGrid1->selectRow(1);
            f.N5Click();
            f.CurrentRow = 3;
            f.StringGrid1->selectRow(3);
            f.StringGrid1DblClick();
            QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1->CurrentPosition() > 1200, 8000);
            f.Image2Click(); // pause
            QVERIFY(!f.IsPlaying);
            QVERIFY(f.ResumePosition > 1200);
            // The last row marked, to play next.
            f.CurrentRow = 4;
            f.StringGrid1->selectRow(4);
            // The pause was kept at once; the mark within the keeping delay.
            QVERIFY(waitInLoop([] { return readKeptList(readAll(KeptListStore::keptListPath())).list.markedRow == 4; }));
            keeper.keepNow();

            const KeptListReading kept = readKeptList(readAll(KeptListStore::keptListPath()));
            QVERIFY2(kept.ok(), qPrintable(kept.detail));
            QCOMPARE(kept.list.paths, QStringList({paths[0], paths[2], paths[1], paths[3], paths[4]}));
            QCOMPARE(kept.list.currentRow, 3);
            QCOMPARE(kept.list.markedRow, 4);
            QCOMPARE(kept.list.resumeMs, qint64(f.ResumePosition));
            QCOMPARE(modeOf(KeptListStore::keptListPath()), 0600u);
            QCOMPARE(modeOf(KeptListStore::folder()), 0700u);
            QVERIFY(driver.messageBoxTexts.isEmpty());
        }
        const KeptList kept = readKeptList(readAll(KeptListStore::keptListPath())).list;

        // The next start is empty, as always; the key brings the list back.
        auto program = startProgram();
        TForm1& f = program->Form1;
        ListKeeper keeper(f);
        ModalDriver driver;
        QCOMPARE(f.StringGrid1->rowCount(), 1);
        QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(listedPaths(f), kept.paths);
        QCOMPARE(f.StringGrid1->rowCount(), 6);
        QCOMPARE(f.StringGrid1->cell(5), Placeholder);
        for (int row = 0; row < 5; ++row) {
            if (row != 4)
                QCOMPARE(f.StringGrid1->cell(row), DisplayNameOf(kept.paths[row]));
        }
        // The loaded row as an Open opens it, at its place, not playing.
        QCOMPARE(f.MediaPlayer1->FileName, kept.paths[3]);
        QCOMPARE(f.Label7->caption(), FormatClock(f.MediaPlayer1->TrackLength()));
        QCOMPARE(f.Label14->caption(), QString("WAV"));
        QVERIFY(!f.IsPlaying);
        QCOMPARE(f.ResumePosition, int(kept.resumeMs));
        QCOMPARE(f.CurrentRow, 4);
        QCOMPARE(f.StringGrid1->row(), 4);
        QVERIFY(driver.messageBoxTexts.isEmpty());
        // The window stands at the place; Play goes on from there.
        QCOMPARE(f.MediaPlayer1->CurrentPosition(), int(kept.resumeMs));
        f.Image2Click();
        QVERIFY(f.IsPlaying);
        QVERIFY(f.MediaPlayer1->CurrentPosition() >= kept.resumeMs);
        QTRY_VERIFY_WITH_TIMEOUT(f.MediaPlayer1->CurrentPosition() > kept.resumeMs, 5000);
        // Closing the window keeps the place at once.
        f.close();
        const KeptList closed = readKeptList(readAll(KeptListStore::keptListPath())).list;
        QCOMPARE(closed.paths, kept.paths);
        QVERIFY(closed.resumeMs >= kept.resumeMs);
    }

    void goneFilesAreLeftOutAndCounted()
    {
        QTemporaryDir dir;
        const QStringList paths = makeTones(dir, {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"});
        KeptList kept{paths, 3, 4, 500};
        QVERIFY(KeptListStore::writeKeptList(writeKeptList(kept)));
        QVERIFY(QFile::remove(paths[1]));                       // deleted
        QVERIFY(QFile::rename(paths[2], dir.filePath("c2.wav"))); // renamed
        QVERIFY(QFile::remove(paths[4]));                       // the marked row, replaced by a folder
        QVERIFY(QDir().mkdir(paths[4]));

        auto program = startProgram();
        TForm1& f = program->Form1;
        ModalDriver driver;
        f.RestoreListClick();
        QCOMPARE(listedPaths(f), QStringList({paths[0], paths[3]}));
        QCOMPARE(driver.messageBoxTexts, QStringList{"Пропуснати записи: 3. Файловете им вече ги няма."});
        QCOMPARE(f.MediaPlayer1->FileName, paths[3]);
        QCOMPARE(f.ResumePosition, 500);
        QCOMPARE(f.CurrentRow, 1); // the marked row is gone: the mark stays on the loaded row

        // Every file gone: the list stays as it is.
        for (const QString& path : {paths[0], paths[3]})
            QVERIFY(QFile::remove(path));
        QVERIFY(KeptListStore::writeKeptList(writeKeptList(kept)));
        f.RestoreListClick();
        QCOMPARE(listedPaths(f), QStringList({paths[0], paths[3]}));
        QCOMPARE(driver.messageBoxTexts.size(), 2);
        QVERIFY(driver.messageBoxTexts.last().contains("(5)"));
    }

    void refusedKeptFilesAreSetAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray good = writeKeptList(KeptList{{"/m/a.wav", "/m/b.wav"}, 0, 1, 10});
        QTest::newRow("empty") << QByteArray() << "файлът не е списък на Orvin Player";
        QTest::newRow("truncated") << good.left(good.size() - 3) << "файлът е повреден";
        QByteArray garbage(4096, '\0');
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 7919 + 13) % 256);
        QTest::newRow("binary garbage") << garbage << "файлът не е списък на Orvin Player";
        QTest::newRow("50 MB") << good + QByteArray(50 * 1024 * 1024, 'x') << "файлът е твърде голям";
        QTest::newRow("a later version") << QByteArray(good).replace(" list 1\n", " list 7\n")
                                         << "записан е от по-нова версия на програмата";
        QTest::newRow("not readable (a folder)") << QByteArray("<folder>") << "файлът не може да бъде прочетен";
    }
    void refusedKeptFilesAreSetAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QStringList paths = makeTones(media, {"kept a.wav", "kept b.wav"});
        QVERIFY(QDir().mkpath(KeptListStore::folder()));
        const bool folder = bytes == "<folder>";
        if (folder)
            QVERIFY(QDir().mkpath(KeptListStore::keptListPath()));
        else
            writeBytes(KeptListStore::keptListPath(), bytes);

        auto program = startProgram();
        TForm1& f = program->Form1;
        ModalDriver driver;
        buildList(f, paths);
        const QStringList before = listedPaths(f);
        f.RestoreListClick();
        QCOMPARE(listedPaths(f), before);
        QCOMPARE(f.MediaPlayer1->FileName, paths[0]);
        QCOMPARE(driver.messageBoxTexts.size(), 1);
        QVERIFY2(driver.messageBoxTexts.first().contains(reason), qPrintable(driver.messageBoxTexts.first()));
        // Set aside whole, never deleted; the next list kept takes its place.
        QVERIFY(!QFileInfo::exists(KeptListStore::keptListPath()));
        QCOMPARE(asideFiles().size(), 1);
        const QString aside = KeptListStore::folder() + "/" + asideFiles().first();
        QVERIFY(driver.messageBoxTexts.first().contains(aside));
        if (!folder)
            QCOMPARE(readAll(aside), bytes);
        ListKeeper keeper(f);
        keeper.keepNow();
        QCOMPARE(readKeptList(readAll(KeptListStore::keptListPath())).list.paths, before);
    }

    void noKeptList()
    {
        auto program = startProgram();
        TForm1& f = program->Form1;
        ModalDriver driver;
        f.RestoreListClick();
        QCOMPARE(driver.messageBoxTexts, QStringList{"Няма запазен последен списък."});
        QCOMPARE(f.StringGrid1->rowCount(), 1);
    }

    void menuItemsAndKeys()
    {
        auto program = startProgram();
        TForm1& f = program->Form1;
        ModalDriver driver;
        const QList<QAction*> items = f.PopupMenu1->actions();
        const qsizetype at = items.indexOf(f.SaveListItem);
        QVERIFY(at > 0);
        QVERIFY(items[at - 1]->isSeparator());
        QCOMPARE(items.value(at + 1), f.RestoreListItem);
        QCOMPARE(f.SaveListItem->text(), QString("Запиши списъка…"));
        QCOMPARE(f.RestoreListItem->text(), QString("Върни последния списък"));
        QCOMPARE(f.SaveListItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(f.RestoreListItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));

        // The restore item is enabled only while a kept list exists.
        QStringList enabled;
        driver.onMenu = [&](QMenu*) { enabled << (f.RestoreListItem->isEnabled() ? "on" : "off"); };
        auto openMenu = [&] {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                    f.StringGrid1->viewport()->mapToGlobal(QPoint(0, 0)));
            QApplication::sendEvent(f.StringGrid1->viewport(), &event);
        };
        openMenu();
        QTRY_COMPARE(driver.menusClosed, 1);
        QVERIFY(KeptListStore::writeKeptList(writeKeptList(KeptList{{"/m/a.wav"}, -1, -1, 0})));
        openMenu();
        QTRY_COMPARE(driver.menusClosed, 2);
        QCOMPARE(enabled, QStringList({"off", "on"}));
    }

    void savedListReadsBackAsTheSameRows()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkdir(dir.filePath("sub folder")));
        QTemporaryDir elsewhere;
        QStringList paths = makeTones(dir, {"песен с интервали.wav", "#1 hash.wav", "100% sure.wav",
                                           "sub folder/%20 under.wav", " leading space.wav"});
        paths += makeTones(elsewhere, {"другаде.wav"});
        auto program = startProgram();
        TForm1& f = program->Form1;
        ModalDriver driver;
        buildList(f, paths);

        // Through the key and the real dialog; the suffix is added.
        driver.answerFileDialog(dir.filePath("моят списък"));
        QTest::keyClick(&f, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(driver.allAnswered());
        const QString saved = dir.filePath("моят списък.m3u8");
        const QByteArray bytes = readAll(saved);
        QVERIFY(bytes.startsWith("#EXTM3U\n#EXTINF:4,песен с интервали\nпесен с интервали.wav\n#EXTINF:-1,#1 hash\n"
                                 "./#1 hash.wav\n"));
        QVERIFY(bytes.contains("\nsub folder/%20 under.wav\n"));
        QVERIFY(bytes.contains("\nfile://" + QUrl::fromLocalFile(dir.path()).toEncoded().mid(7) + "/%20leading%20space.wav\n"));
        QVERIFY(bytes.contains("\n" + paths.last().toUtf8() + "\n"));
        QCOMPARE(parsePlaylist(PlaylistFormat::M3u, bytes, dir.path()).localPaths, paths);
        QVERIFY(driver.messageBoxTexts.isEmpty());
        // Another player reads the same rows.
        const QStringList read = readByMpv(saved);
        if (read != QStringList{QStringLiteral("-")})
            QCOMPARE(read, paths);

        // A place that cannot be written: a clear message, what lies there untouched.
        QVERIFY(QDir().mkdir(dir.filePath("taken.m3u8")));
        QVERIFY(!f.SaveListTo(dir.filePath("taken.m3u8")));
        QVERIFY(!f.SaveListTo(dir.filePath("no such folder/list.m3u8")));
        QCOMPARE(driver.messageBoxTexts.size(), 2);
        QVERIFY(driver.messageBoxTexts.first().startsWith("Списъкът не може да бъде записан в „"));
        QVERIFY(QFileInfo(dir.filePath("taken.m3u8")).isDir());
        QCOMPARE(readAll(saved), bytes);
    }
};

QTEST_MAIN(KeptListTest)
#include "test_kept_list.moc"
