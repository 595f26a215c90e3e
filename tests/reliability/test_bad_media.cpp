// Broken, odd and hostile media through every way the window opens a file:
// the Open button, replace, add above, add below, double-click and the
// advance at the end of a track. Each ends in the open-error message or in
// normal play; the playlist changes only as a load or a failed load changes
// it, the engine reaches no network and no other file.

#include "MediaFixtures.h"
#include "ModalDriver.h"
#include "PlaylistActions.h"
#include "core/ClockText.h"
#include "core/DisplayName.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/stat.h>

using namespace FormTesting;
using namespace PlaylistActions;

namespace {


// Each outcome is its own bit, so an item can allow several at once: Error | Plays is 3.
// openEverywhere masks the one outcome it saw with that value, and 3 & Cancelled (4) gives 0,
// which fails the case.
enum Outcome { Error = 1, Plays = 2, Cancelled = 4 };

enum class Path { OpenButton, Replace, AddAbove, AddBelow, DoubleClick, Advance };

// What the item makers and the cases share. The temporary folder holds both the cached encodings
// and the folder of each case, and goes away with this object.
struct Corpus {
    QTemporaryDir folder;
    QString goodA, goodB, other;
    QTcpServer server;
    QByteArray goodWav;
};

// Set in initTestCase and cleared in cleanupTestCase. The makers follow it when they are called,
// not when items() builds them, so they may run only between those two.
Corpus* corpus = nullptr;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void runFfmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    // Puts ffmpeg's error output into the channel that readAll() returns, so the fatal message
    // below can show it.
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + arguments);
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
        qFatal("ffmpeg failed: %s", ffmpeg.readAll().constData());
}

// Encodes once per run and copies the result to each path asked for.
std::function<void(const QString&)> encoded(const QString& name, const QStringList& arguments)
{
    // Captures by value, because the returned function outlives this call. The first case of an
    // item pays for the encoding; later ones find the cached file and only copy it.
    return [name, arguments](const QString& p) {
        const QString cached = corpus->folder.filePath("encoded-" + name);
        if (!QFileInfo::exists(cached))
            runFfmpeg(arguments + QStringList{cached});
        // QFile::copy refuses to overwrite, so the caller must have cleared p first.
        if (!QFile::copy(cached, p))
            qFatal("cannot copy %s", qPrintable(cached));
    };
}

QByteArray randomBytes(quint32 seed, int size)
{
    // items() is built anew for every case; the fixed seed gives each of them, and each run, the
    // same bytes.
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(generator.generate() & 0xff);
    return bytes;
}

// A silent 8 kHz 8-bit mono WAV of exactly the given length, sparse on disk.
void writeSilentWav(const QString& path, qint64 milliseconds)
{
    // 8000 one-byte samples a second make 8 bytes a millisecond: seven hours, 25,200,000 ms, give
    // 201,600,000 bytes, well within the 32-bit size fields of a WAV header.
    const quint32 dataBytes = quint32(milliseconds * 8);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    auto u32 = [](quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; };
    auto u16 = [](quint16 v) { QByteArray b(2, 0); qToLittleEndian(v, b.data()); return b; };
    // The RIFF size leaves out the first 8 of the 44 header bytes, hence 36 plus the data. The
    // format fields say PCM, one channel, 8000 samples and 8000 bytes a second, 1 byte a frame, 8
    // bits a sample.
    file.write("RIFF" + u32(36 + dataBytes) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(8000) +
               u16(1) + u16(8) + "data" + u32(dataBytes));
    // Grows the file to header plus data without writing the samples; the added bytes read as
    // zero.
    file.resize(44 + qint64(dataBytes));
}

// One item of the corpus: how to put it at a path, and what may come of opening it.
struct Item {
    QString fileName;
    std::function<void(const QString& path)> make;
    // Outcome bits joined with |; an outcome outside them fails the case.
    int outcomes;
    std::function<void(TForm1&)> checkLoaded; // extra checks once it is loaded (may be empty)
};

constexpr qint64 SevenHours = 7LL * 3600 * 1000;

// Builds the corpus afresh on each call. Nothing is written to the case's path until an item's
// make is called, so the data function can list the names cheaply.
QMap<QString, Item> items()
{
    auto bytes = [](QByteArray content) { return [content](const QString& p) { writeFile(p, content); }; };
    auto good = [](const QString& p) { writeFile(p, corpus->goodWav); };
    QMap<QString, Item> all;
    all["empty file"] = {"empty.mp3", bytes({}), Error, {}};
    all["truncated mp3"] = {"truncated.mp3", [](const QString& p) {
        QFile source(MediaFixtures::tone("mp3", 2));
        source.open(QIODevice::ReadOnly);
        writeFile(p, source.readAll().left(5001));
    }, Error | Plays, {}};
    all["random bytes mp3"] = {"noise.mp3", bytes(randomBytes(1, 65536)), Error | Plays, {}};
    all["random bytes avi"] = {"noise.avi", bytes(randomBytes(2, 65536)), Error | Plays, {}};
    all["random bytes wma"] = {"noise.wma", bytes(randomBytes(3, 65536)), Error | Plays, {}};
    all["text named wav"] = {"notes.wav", bytes("This is a shopping list, not a sound.\n"), Error, {}};
    // The file dialog opens a typed folder instead of choosing it; the user then cancels.
    all["directory"] = {"x.mp3", [](const QString& p) { QDir().mkpath(p); }, Error | Cancelled, {}};
    // A plain blocking open of a fifo for reading waits until someone opens it for writing. Nobody
    // does here, so a player that opened it that way would hang instead of reporting the error.
    all["fifo"] = {"x.ogg", [](const QString& p) {
        if (::mkfifo(QFile::encodeName(p).constData(), 0600) != 0)
            qFatal("mkfifo failed");
    }, Error, {}};
    // Makes nothing: the case has already cleared the path, so the player is given a name with no
    // file behind it.
    all["deleted file"] = {"gone.wav", [](const QString&) {}, Error, {}};
    // Both entries are traps. Following the first would connect to the local server, which the end
    // of the case checks; following the second would play the 3-second track, whose 3000 ms the
    // extra check refuses.
    all["playlist disguised as mp3"] = {"list.mp3", [](const QString& p) {
        writeFile(p, QStringLiteral("#EXTM3U\n#EXTINF:3,remote\nhttp://127.0.0.1:%1/song.mp3\n%2\n")
                         .arg(corpus->server.serverPort()).arg(corpus->other).toUtf8());
    }, Error | Plays, [](TForm1& f) { QVERIFY(f.MediaPlayer1->TrackLength() != 3000); }};
    all["cyrillic name"] = {"Песен за изпитване.wav", good, Plays, {}};
    all["spaces"] = {"a  song   with spaces .wav", good, Plays, {}};
    all["quotes"] = {"„Цитат“ it's.wav", good, Plays, {}};
    all["ampersand"] = {"rock & roll.wav", good, Plays, {}};
    // 246 letters and the 4 of ".wav" make 250 bytes, just under the 255 that common Linux file
    // systems allow in a name.
    all["250 characters"] = {QString(246, QLatin1Char('n')) + ".wav", good, Plays, {}};
    // Both symbols take two UTF-16 units in a QString, so text code that cuts or turns a name unit
    // by unit could split them.
    all["outside the BMP"] = {"ноти 🎵𝄞.wav", good, Plays, {}};
    all["a few milliseconds"] = {"blip.mp3", encoded("blip.mp3", {"-f", "lavfi", "-i",
        "sine=frequency=440:sample_rate=22050:duration=0.004", "-c:a", "libmp3lame", "-f", "mp3"}), Error | Plays, {}};
    all["seven hours of silence"] = {"long.wav", [](const QString& p) { writeSilentWav(p, SevenHours); }, Plays,
        [](TForm1& f) {
            QCOMPARE(f.MediaPlayer1->TrackLength(), int(SevenHours));
            QCOMPARE(f.Label7->caption(), QString("7:00:00"));
            // 24,000,000 of 25,200,000 ms is 95.2 %, shown as 95%. On the 400-pixel way from x =
            // 124 that lands at 504. 24,000 seconds have passed, 6:40:00, and 1,200 are left,
            // 20:00.
            f.MediaPlayer1->SeekTo(24000000);
            f.Timer1Timer();
            QCOMPARE(f.Label2->caption(), QString("95%"));
            QCOMPARE(f.Image10->x(), 504);
            QCOMPARE(f.Image11->width(), 504 - 123);
            QCOMPARE(f.Label8->caption(), QString("6:40:00"));
            QCOMPARE(f.Label10->caption(), QString("20:00"));
        }};
    // Three frames, 4 a second for 0.75 s. The video window must keep its 200 by 177 size whatever
    // the frame measures.
    all["huge frame video"] = {"huge.avi", encoded("huge.avi", {"-f", "lavfi", "-i",
        "testsrc=size=7680x4320:rate=4:duration=0.75", "-c:v", "mpeg4", "-q:v", "31", "-f", "avi"}), Plays, [](TForm1& f) {
            QVERIFY(f.Form2->isVisible());
            f.MediaPlayer1->Play();
            QTest::qWait(300);
            f.Timer1Timer();
            QVERIFY(f.Form2->size() == QSize(200, 177));
        }};
    return all;
}

QString pathName(Path path)
{
    switch (path) {
    case Path::OpenButton: return "Open button";
    case Path::Replace: return "replace";
    case Path::AddAbove: return "add above";
    case Path::AddBelow: return "add below";
    case Path::DoubleClick: return "double-click";
    case Path::Advance: return "advance";
    }
    return {};
}

// True for the ways that ask for a file. The other two reopen a row that is already in the list,
// so they need a different preparation and leave the playlist as it was.
bool throughDialog(Path path)
{
    return path != Path::DoubleClick && path != Path::Advance;
}

// Takes off one gap at most, so spaces that belong to a name still count in the comparison.
QStringList withoutGap(QStringList rows)
{
    for (QString& r : rows)
        if (r.endsWith(Gap))
            r.chop(Gap.size());
    return rows;
}

// Copes with whatever a maker left: a folder goes with its contents, a link to a folder is only
// unlinked, and a missing path is no error.
void removeAnything(const QString& path)
{
    QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace

class BadMediaTest : public QObject {
    Q_OBJECT
    Corpus files;
    int caseNumber = 0;

private slots:
    void initTestCase()
    {
        prepareApplication();
        corpus = &files;
        QVERIFY(files.folder.isValid());
        // Must listen before any maker runs, because the disguised playlist writes the server's
        // port into its text.
        QVERIFY(files.server.listen(QHostAddress::LocalHost));
        files.goodA = MediaFixtures::tone("wav", 2, "reliability-A");
        files.goodB = MediaFixtures::tone("mp3", 2, "reliability-B");
        files.other = MediaFixtures::tone("wav", 3, "reliability-other");
        QFile good(MediaFixtures::tone("wav", 1));
        QVERIFY(good.open(QIODevice::ReadOnly));
        files.goodWav = good.readAll();
    }
    void cleanupTestCase() { corpus = nullptr; }

    void openEverywhere_data()
    {
        QTest::addColumn<QString>("itemName");
        QTest::addColumn<int>("path");
        // The rows are each item crossed with each path, named like "fifo / replace". The path
        // travels as an int, which needs no metatype registration.
        const auto all = items();
        for (auto it = all.begin(); it != all.end(); ++it)
            for (Path p : {Path::OpenButton, Path::Replace, Path::AddAbove, Path::AddBelow, Path::DoubleClick,
                           Path::Advance})
                QTest::newRow(qPrintable(it.key() + " / " + pathName(p))) << it.key() << int(p);
    }
    // Prepares two expected playlists, one for a load and one for none, drives the window along
    // the given way, then lets the player's FileName decide which of the two both grids must
    // match.
    void openEverywhere()
    {
        QFETCH(QString, itemName);
        QFETCH(int, path);
        const Path way = Path(path);
        const Item item = items()[itemName];

        // A folder of its own for each case, so a name never meets a leftover.
        const QString folder = files.folder.filePath(QString::number(++caseNumber));
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + "/" + item.fileName;
        removeAnything(target);

        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer1, f.Timer3, f.Timer4});
        ModalDriver driver;
        const QString pA = files.goodA, pB = files.goodB;
        const QString nA = DisplayNameOf(pA), nB = DisplayNameOf(pB), nT = DisplayNameOf(target);
        const QString ph = TForm1::PlaceholderText, pending = TForm1::PendingRowText;
        // The answer is queued before the click, since the modal dialog opens inside the click and
        // has to be closed for it to return.
        auto load = [&](int row, const QString& p) {
            clickRow(f, row);
            driver.answerFileDialog(p);
            click(f.Image24);
        };

        QStringList rowsIfLoaded, rowsIfNot, pathsIfLoaded, pathsIfNot;
        if (throughDialog(way)) {
            load(0, pA);
            load(1, pB);
            item.make(target);
            // A second answer closes a dialog that stayed open (a typed folder).
            auto answer = [&] {
                driver.answerFileDialog(target);
                driver.answerFileDialog(ModalDriver::Cancel);
            };
            switch (way) {
            case Path::OpenButton:
                // Row 2 is the placeholder after two loads. A load fills it and a new placeholder
                // follows; a failure leaves the list alone.
                clickRow(f, 2);
                answer();
                click(f.Image24);
                rowsIfLoaded = {nA, nB, nT, ph};
                pathsIfLoaded = {pA, pB, target};
                rowsIfNot = {nA, nB, ph};
                pathsIfNot = {pA, pB};
                break;
            case Path::Replace:
                rightClickRow(f, 0);
                answer();
                f.az1->trigger();
                rowsIfLoaded = {nT, nB, ph};
                pathsIfLoaded = {target, pB};
                rowsIfNot = {nA, nB, ph};
                pathsIfNot = {pA, pB};
                break;
            case Path::AddAbove:
                rightClickRow(f, 1);
                answer();
                f.N7->trigger();
                rowsIfLoaded = {nA, nT, nB, ph};
                pathsIfLoaded = {pA, target, pB};
                // A failed add keeps its new row: the visible grid shows the pending text and the
                // hidden one repeats the path of the row that was clicked, pB here and pA for add
                // below.
                rowsIfNot = {nA, pending, nB, ph};
                pathsIfNot = {pA, pB, pB};
                break;
            case Path::AddBelow:
                rightClickRow(f, 0);
                answer();
                f.N8->trigger();
                rowsIfLoaded = {nA, nT, nB, ph};
                pathsIfLoaded = {pA, target, pB};
                rowsIfNot = {nA, pending, nB, ph};
                pathsIfNot = {pA, pA, pB};
                break;
            default:
                break;
            }
        } else {
            // The row holds a good file when it is added; then the item takes its place on disk.
            writeFile(target, files.goodWav);
            load(0, pA);
            load(1, target);
            load(2, pB);
            // Starts the item with no messages, so one found later comes from the item itself.
            QCOMPARE(driver.messageBoxTexts, QStringList());
            // The path must be free again: mkfifo and QFile::copy fail on an existing name, and
            // the deleted file must really be gone.
            removeAnything(target);
            item.make(target);
            rowsIfLoaded = rowsIfNot = {nA, nT, nB, ph};
            pathsIfLoaded = pathsIfNot = {pA, target, pB};
            if (way == Path::DoubleClick) {
                doubleClickRow(f, 1);
            } else {
                doubleClickRow(f, 0);
                QVERIFY(f.IsPlaying);
                // Jumps to the end of A so that the next tick advances at once. The row moves on
                // and IsPlaying stays true even when the item then fails to open.
                f.MediaPlayer1->SeekTo(f.MediaPlayer1->TrackLength());
                f.Timer1Timer();
                QCOMPARE(f.CurrentRow, 1);
                QVERIFY(f.IsPlaying);
            }
        }

        // What came of it.
        for (const QString& text : driver.messageBoxTexts)
            QCOMPARE(text, TForm1::OpenErrorMessage);
        QVERIFY(driver.messageBoxTexts.size() <= 1);
        const bool loaded = f.MediaPlayer1->FileName == target;
        // A message counts as Error before anything else. With no message and another file still
        // in the player, the dialog was cancelled, as with a typed folder.
        const Outcome outcome = !driver.messageBoxTexts.isEmpty() ? Error : loaded ? Plays : Cancelled;
        if (!(item.outcomes & outcome))
            QFAIL(qPrintable(QString("unexpected outcome %1").arg(int(outcome))));
        if (outcome == Error)
            QVERIFY(f.MediaPlayer1->FileName.isEmpty());
        QCOMPARE(withoutGap(visibleRows(f)), loaded ? rowsIfLoaded : rowsIfNot);
        QCOMPARE(hiddenRows(f), loaded ? pathsIfLoaded : pathsIfNot);
        QVERIFY(f.CurrentRow >= 0 && f.CurrentRow < f.StringGrid1->rowCount());
        QCOMPARE(f.StringGrid1->row(), f.CurrentRow);

        if (loaded) {
            if (!throughDialog(way))
                QVERIFY(f.IsPlaying);
            QVERIFY(f.MediaPlayer1->TrackLength() >= 0);
            if (item.checkLoaded) {
                item.checkLoaded(f);
                // A failed check macro returns only from the item's function, so the failure has
                // to be asked for here to stop the case.
                if (QTest::currentTestFailed())
                    return;
            }
        }
        // The program goes on: ticks, play and the end of the list change nothing of the above.
        f.Timer1Timer();
        f.Image2Click();
        QTest::qWait(50);
        f.Timer1Timer();
        f.Timer3Timer();
        f.Timer4Timer();
        QCOMPARE(f.Label13->caption(), f.Label12->caption());
        // The position marker keeps to its 400-pixel way, also after an error that left no file in
        // the player.
        QVERIFY(f.Image10->x() >= 124 && f.Image10->x() <= 524);

        // No connection was made to the address a disguised playlist names.
        QVERIFY(!files.server.waitForNewConnection(0));
        removeAnything(target);
    }
};

QTEST_MAIN(BadMediaTest)
#include "test_bad_media.moc"
