// Files that change while the player holds them, with the real engine on
// real media: deleted, truncated or on a folder that goes away while they
// play; replaced between Stop and Play; replaced, or made unreadable, before
// the advance reaches them. Every case ends in normal play, the advance or
// the open-error message; no handler hangs, and the playlist's cells stay
// as the loads made them.
//
// Root reads every file whatever its mode: main() drops the capabilities
// that let it (from the effective set only, before any thread starts), so
// that a file without read permission is unreadable here as for any user.

#include "HandlerClock.h"
#include "MediaFixtures.h"
#include "ModalDriver.h"
#include "PlaylistActions.h"
#include "core/DisplayName.h"
#include "media/MediaDevice.h"
#include "toolkit/GuardedApplication.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>

using namespace FormTesting;
using namespace PlaylistActions;

namespace {


// Takes the permission override from a root process, so that file modes
// count for it; threads started afterwards inherit this. Programs it
// starts (ffmpeg, bindfs) get their full rights back as root does on exec.
void dropPermissionOverride()
{
    if (geteuid() != 0)
        return;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return;
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        data[capability / 32].effective &= ~(1u << (capability % 32));
    syscall(SYS_capset, &header, data);
}

void copyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        qFatal("cannot copy %s to %s", qPrintable(from), qPrintable(to));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray noise(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& b : bytes)
        b = char(generator.generate());
    return bytes;
}

// Whether a row shows name: as it is, or for the current row also turned
// by the row scroller, with or without the selection gap.
bool showsName(const QString& shown, const QString& name, bool current)
{
    if (shown == name)
        return true;
    if (!current)
        return false;
    for (const QString& whole : {name, name + Gap})
        if (shown.size() == whole.size() && (whole + whole).contains(shown))
            return true;
    return false;
}

// A folder mirrored through a FUSE mount (bindfs) whose file-system process
// the test can kill, as a disc or a network share goes away; unmounted at the end.
class MirrorMount {
public:
    MirrorMount(const QString& source, const QString& mountPoint) : point(mountPoint)
    {
        QDir().mkpath(point);
        process.start(QStringLiteral("bindfs"), {QStringLiteral("-f"), source, point});
        process.waitForStarted(10000);
        const QDeadlineTimer deadline(10000);
        while (!mounted() && !deadline.hasExpired() && process.state() == QProcess::Running)
            QTest::qWait(20);
        if (!mounted())
            qWarning("bindfs did not mount %s: %s", qPrintable(point), process.readAllStandardError().constData());
    }
    ~MirrorMount()
    {
        kill();
        QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-u"), QStringLiteral("-z"), point});
    }
    bool mounted() const
    {
        // The mount table writes a space in a path as \040.
        const QByteArray entry = " " + QFile::encodeName(point).replace(" ", "\\040") + " ";
        QFile mounts(QStringLiteral("/proc/self/mounts"));
        return mounts.open(QIODevice::ReadOnly) && mounts.readAll().contains(entry);
    }
    void kill()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

private:
    QString point;
    QProcess process;
};

} // namespace

class ChangingFilesTest : public QObject {
    Q_OBJECT
    bool permissionsCount = false;
    bool fuseAvailable = false;

    // One program with rows A and B and the placeholder, and what the test
    // checks on every case.
    struct Session {
        std::unique_ptr<OrvinProgram> program = startProgram();
        TForm1& f = program->Form1;
        ModalDriver driver;
        HandlerClock clock;
        QStringList names, paths;

        Session() { tickByHand({f.Timer1, f.Timer3, f.Timer4}); }

        void load(int row, const QString& path)
        {
            clickRow(f, row);
            driver.answerFileDialog(path);
            clock.run("Open button", [&] { click(f.Image24); });
            names << DisplayNameOf(path);
            paths << path;
        }
        void tick()
        {
            clock.run("progress tick", [&] { f.Timer1Timer(); });
            clock.run("title tick", [&] { f.Timer3Timer(); });
            clock.run("row text tick", [&] { f.Timer4Timer(); });
        }
        // Lets time run, ticking as the timers would, until done() or the deadline.
        bool waitFor(const std::function<bool()>& done, int seconds)
        {
            const QDeadlineTimer deadline(seconds * 1000);
            while (!done()) {
                if (deadline.hasExpired())
                    return false;
                QTest::qWait(100);
                tick();
            }
            return true;
        }
        bool advancedTo(int row) const { return f.CurrentRow == row && f.MediaPlayer1->FileName == paths.value(row); }
    };

    void checkAfterwards(Session& s)
    {
        const QStringList expected = s.names + QStringList{TForm1::PlaceholderText};
        const QStringList shown = visibleRows(s.f);
        QCOMPARE(shown.size(), expected.size());
        for (int r = 0; r < shown.size(); ++r)
            if (!showsName(shown[r], expected[r], r == s.f.CurrentRow))
                QFAIL(qPrintable(QString("row %1 shows \"%2\" for \"%3\"").arg(r).arg(shown[r], expected[r])));
        QCOMPARE(hiddenRows(s.f), s.paths);
        QCOMPARE(s.f.StringGrid1->row(), s.f.CurrentRow);
        QVERIFY2(s.clock.slowHandler().isEmpty(), qPrintable(s.clock.slowHandler()));
        qInfo("longest handler: %s, %lld ms", qPrintable(s.clock.longestName), s.clock.longestMs);
    }

private slots:
    void initTestCase()
    {
        prepareApplication();
        loadEngineOnce();
        QTemporaryDir probe;
        const QString locked = probe.filePath("locked");
        writeFile(locked, "x");
        QFile::setPermissions(locked, {});
        permissionsCount = !QFile(locked).open(QIODevice::ReadOnly);
        fuseAvailable = !QStandardPaths::findExecutable("bindfs").isEmpty()
                        && !QStandardPaths::findExecutable("fusermount").isEmpty() && QFileInfo::exists("/dev/fuse");
    }

    // The file that plays is deleted, truncated, or its folder goes away:
    // it plays on as far as the engine gets its data, the end is where the
    // data ends (100 %, position = length), and the next row plays.
    void changedWhilePlaying_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("format");
        for (const char* format : {"wav", "mp3"})
            QTest::newRow(qPrintable(QString("deleted %1").arg(format))) << "delete" << format;
        for (const char* format : {"wav", "mp3", "ogg", "avi"})
            QTest::newRow(qPrintable(QString("truncated to half %1").arg(format))) << "truncate" << format;
        QTest::newRow("folder deleted") << "delete folder" << "wav";
        QTest::newRow("folder unmounted") << "unmount" << "mp3";
    }
    void changedWhilePlaying()
    {
        QFETCH(QString, change);
        QFETCH(QString, format);
        if (change == "unmount" && !fuseAvailable)
            QSKIP("no FUSE here (bindfs, fusermount, /dev/fuse): the deleted folder stands for it");

        QTemporaryDir folder;
        const QString sub = folder.filePath("disc");
        QDir().mkpath(sub);
        std::unique_ptr<MirrorMount> mount;
        QString a = sub + "/A." + format;
        copyFile(MediaFixtures::tone(format, 4), a);
        if (change == "unmount") {
            mount = std::make_unique<MirrorMount>(sub, folder.filePath("mounted"));
            QVERIFY(mount->mounted());
            a = folder.filePath("mounted/A." + format);
        }
        const QString b = folder.filePath("B.wav");
        copyFile(MediaFixtures::tone("wav", 1), b);

        Session s;
        s.load(0, a);
        s.load(1, b);
        s.clock.run("double-click", [&] { doubleClickRow(s.f, 0); });
        QVERIFY(s.f.IsPlaying);
        QTest::qWait(300);
        s.tick();

        if (change == "delete")
            QVERIFY(QFile::remove(a));
        else if (change == "truncate")
            QVERIFY(QFile::resize(a, QFileInfo(a).size() / 2));
        else if (change == "delete folder")
            QVERIFY(QDir(sub).removeRecursively());
        else if (change == "unmount")
            mount->kill();

        // The end comes at the latest when the whole length has played.
        QString lastPercent;
        QVERIFY(s.waitFor([&] {
            lastPercent = s.f.Label2->caption();
            return s.f.CurrentRow == 1;
        }, 15));
        QVERIFY(s.advancedTo(1));
        QVERIFY(s.f.IsPlaying);
        // The tick that advanced: it shows the position before it tests for the
        // end, and the playback may reach the end between the two (a slow tick).
        const QString shown = s.f.Label2->caption();
        QVERIFY2(shown.chopped(1).toInt() >= 90, qPrintable(shown));
        QVERIFY2(s.f.Label10->caption() <= QString("00:01"), qPrintable(s.f.Label10->caption()));
        QCOMPARE(s.driver.messageBoxTexts, QStringList());
        // B plays to the end of the list, where the last row rewinds and stops.
        QVERIFY(s.waitFor([&] { return !s.f.IsPlaying; }, 10));
        checkAfterwards(s);
    }

    // Between Stop and Play the file of the loaded track is replaced on disk.
    // Play goes on with what the engine holds; the track still ends and the
    // next row plays.
    void replacedBetweenStopAndPlay_data()
    {
        QTest::addColumn<QString>("replacement");
        QTest::newRow("another file moved over it") << "rename other";
        QTest::newRow("another file written into it") << "write other";
        QTest::newRow("garbage written into it") << "write garbage";
        QTest::newRow("emptied") << "empty";
    }
    void replacedBetweenStopAndPlay()
    {
        QFETCH(QString, replacement);
        QTemporaryDir folder;
        const QString a = folder.filePath("A.wav"), b = folder.filePath("B.wav");
        copyFile(MediaFixtures::tone("wav", 2), a);
        copyFile(MediaFixtures::tone("wav", 1), b);

        Session s;
        s.load(0, a);
        s.load(1, b);
        s.clock.run("Play", [&] { click(s.f.Image2); });
        QTest::qWait(300);
        s.tick();
        s.clock.run("Stop", [&] { click(s.f.Image20); });
        QVERIFY(!s.f.IsPlaying);

        const QString other = MediaFixtures::tone("mp3", 3);
        if (replacement == "rename other") {
            const QString moved = folder.filePath("other.part");
            copyFile(other, moved);
            QVERIFY(std::rename(QFile::encodeName(moved).constData(), QFile::encodeName(a).constData()) == 0);
        } else if (replacement == "write other") {
            QFile source(other);
            QVERIFY(source.open(QIODevice::ReadOnly));
            writeFile(a, source.readAll());
        } else if (replacement == "write garbage") {
            writeFile(a, noise(int(QFileInfo(a).size())));
        } else {
            writeFile(a, {});
        }

        s.clock.run("Play", [&] { click(s.f.Image2); });
        QVERIFY(s.f.IsPlaying);
        QVERIFY(s.waitFor([&] { return s.f.CurrentRow == 1; }, 15));
        QVERIFY(s.advancedTo(1));
        QCOMPARE(s.driver.messageBoxTexts, QStringList());
        checkAfterwards(s);
    }

    // While A plays, the file of the next row changes; the advance reaches
    // it: it plays as what it now is, or the open fails with one message.
    void nextRowChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("plays");
        QTest::newRow("replaced by another file") << "other" << true;
        QTest::newRow("replaced by garbage") << "garbage" << false;
        QTest::newRow("read permission removed") << "unreadable" << false;
        QTest::newRow("folder unreadable") << "folder unreadable" << false;
    }
    void nextRowChanged()
    {
        QFETCH(QString, change);
        QFETCH(bool, plays);
        if (change.contains("unreadable") && !permissionsCount)
            QSKIP("file modes do not bind this process (it keeps the permission override)");

        QTemporaryDir folder;
        const QString sub = folder.filePath("next");
        QDir().mkpath(sub);
        const QString a = folder.filePath("A.wav"), b = sub + "/B.mp3";
        copyFile(MediaFixtures::tone("wav", 1), a);
        copyFile(MediaFixtures::tone("mp3", 1), b);

        Session s;
        s.load(0, a);
        s.load(1, b);
        s.clock.run("double-click", [&] { doubleClickRow(s.f, 0); });
        QVERIFY(s.f.IsPlaying);

        if (change == "other")
            copyFile(MediaFixtures::tone("mp3", 3), b);
        else if (change == "garbage")
            writeFile(b, noise(20000));
        else if (change == "unreadable")
            QVERIFY(QFile::setPermissions(b, {}));
        else
            QVERIFY(QFile::setPermissions(sub, {}));

        QVERIFY(s.waitFor([&] { return s.f.CurrentRow == 1; }, 10));
        QVERIFY(s.f.IsPlaying);
        if (plays) {
            QVERIFY(s.advancedTo(1));
            QCOMPARE(s.driver.messageBoxTexts, QStringList());
            QCOMPARE(s.f.Label7->caption(), QString("00:03"));
        } else {
            // A file of garbage may still hold something the engine decodes.
            if (change != "garbage" || s.f.MediaPlayer1->FileName.isEmpty()) {
                QCOMPARE(s.driver.messageBoxTexts, QStringList{TForm1::OpenErrorMessage});
                QVERIFY(s.f.MediaPlayer1->FileName.isEmpty());
            }
        }
        // The ticks after it change nothing.
        for (int i = 0; i < 3; ++i)
            s.tick();
        QVERIFY(s.driver.messageBoxTexts.size() <= 1);
        QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        checkAfterwards(s);
    }
};

int main(int argc, char** argv)
{
    dropPermissionOverride();
    GuardedApplication application(argc, argv);
    ChangingFilesTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_changing_files.moc"
