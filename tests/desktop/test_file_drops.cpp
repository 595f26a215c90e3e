// Files dropped on the main window, delivered as Qt's drop events with the
// text/uri-list data a file manager gives, with the real windows and engine:
// single files, many files, folders and playlists, in the order a user
// expects, and bad input that must leave the player as it was. Each goes on
// to Play and checks which file plays.

#include "../forms/FormTesting.h"
#include "MediaFixtures.h"
#include "ModalDriver.h"
#include "desktop/WindowFileDrops.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace FormTesting;

namespace {
const QString OpenError = QStringLiteral("Грешка при отварянето на файла! Моля, опитайте пак.");

// Drags the data over the window and drops it there, as the window system
// delivers a drop; returns whether the window took the drop.
bool dropOn(QWidget* window, const QByteArray& uriList)
{
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uriList);
    const QPointF at(320, 400);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

QByteArray uriListOf(const QStringList& paths)
{
    QByteArray list;
    for (const QString& path : paths)
        list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    return list;
}

// A copy of a generated tone at relativePath under folder (folders made).
QString put(const QTemporaryDir& folder, const QString& relativePath, const QString& format = QStringLiteral("wav"))
{
    const QString path = folder.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile::copy(MediaFixtures::tone(format, 2), path);
    return path;
}

QString writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

// Drops and waits until every row is in (message boxes answered by driver).
void dropAndWait(TForm1& form, const WindowFileDrops& drops, const QByteArray& uriList)
{
    QVERIFY(dropOn(&form, uriList));
    QTRY_VERIFY_WITH_TIMEOUT(!drops.isAddingRows(), 120000);
}

// Play, as the button's click runs it; the file that plays.
QString pressPlay(TForm1& form)
{
    form.Image2Click();
    if (form.MediaPlayer1->mode() != MediaDevice::Mode::Playing)
        return QString();
    return form.MediaPlayer1->FileName;
}

// The paths of the playlist's entries, in order.
QStringList pathsOf(TForm1& form)
{
    QStringList paths;
    for (int i = 0; i < form.StringGrid1->rowCount(); ++i) {
        if (form.StringGrid1->cell(i) != TForm1::PlaceholderText)
            paths << form.StringGrid2->cell(i);
    }
    return paths;
}

// The playlist as (display text, path) rows.
QStringList rowsOf(TForm1& form)
{
    QStringList rows;
    for (int i = 0; i < form.StringGrid1->rowCount(); ++i)
        rows << form.StringGrid1->cell(i).trimmed() + " | " + QFileInfo(form.StringGrid2->cell(i)).fileName();
    return rows;
}
} // namespace

class FileDropsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }

    void oneFileLoadsIntoTheCurrentRow()
    {
        auto program = startProgram();
        TForm1& form = program->Form1;
        tickByHand({form.Timer4}); // the rows' texts stay unrotated
        WindowFileDrops drops(form);
        const QString song = MediaFixtures::tone("wav", 3, "dropped");
        ModalDriver driver;
        QVERIFY(dropOn(&form, uriListOf({song})));
        QTRY_COMPARE(form.MediaPlayer1->FileName, song);
        QCOMPARE(rowsOf(form), QStringList({"dropped | dropped.wav", "<празно> | "}));
        QCOMPARE(form.Label13->caption(), QString("Натиснете \"Възпроизведи\" за да чуете файла"));
        QCOMPARE(driver.fileDialogsAnswered, 0); // no dialog
        QCOMPARE(driver.messageBoxTexts, QStringList());
    }

    // A name with spaces and Cyrillic letters, as a file manager encodes it.
    void nameWithSpacesAndCyrillic()
    {
        auto program = startProgram();
        TForm1& form = program->Form1;
        tickByHand({form.Timer4}); // the rows' texts stay unrotated
        WindowFileDrops drops(form);
        const QString song = MediaFixtures::tone("mp3", 3, "Моята песен 1");
        QVERIFY(uriListOf({song}).contains("%D0%9C")); // percent-encoded on the way
        QVERIFY(dropOn(&form, uriListOf({song})));
        QTRY_COMPARE(form.MediaPlayer1->FileName, song);
        QCOMPARE(form.StringGrid1->cell(0), QString("Моята песен 1"));
        QCOMPARE(form.Label14->caption(), QString("MP3"));
    }

    // Several files: the first into the current row, which stays current
    // and loaded (Play plays it), the others below it in order, between the
    // rows that were there; the advance then walks down through them.
    void severalFilesGoBelowInOrder()
    {
        const QString a = MediaFixtures::tone("wav", 2, "drop-a");
        const QString b = MediaFixtures::tone("wav", 2, "drop-b");
        const QString c = MediaFixtures::tone("ogg", 2, "drop-c");
        const QString kept = MediaFixtures::tone("wav", 2, "drop-kept");
        auto program = startProgram();
        TForm1& form = program->Form1;
        tickByHand({form.Timer4}); // the rows' texts stay unrotated
        WindowFileDrops drops(form);
        dropAndWait(form, drops, uriListOf({kept, kept}));
        // Two entries now ("kept" twice); row 0 is current.
        ModalDriver driver;
        dropAndWait(form, drops, uriListOf({a, b, c}));
        QCOMPARE(form.MediaPlayer1->FileName, a);
        QCOMPARE(form.CurrentRow, 0);
        QCOMPARE(rowsOf(form), QStringList({"drop-a | drop-a.wav", "drop-b | drop-b.wav", "drop-c | drop-c.ogg",
                                            "drop-kept | drop-kept.wav", "<празно> | "}));
        QCOMPARE(form.StringGrid1->row(), 0);
        QCOMPARE(driver.fileDialogsAnswered, 0);
        QCOMPARE(driver.messageBoxTexts, QStringList());
        QCOMPARE(pressPlay(form), a);
        QTRY_COMPARE_WITH_TIMEOUT(form.MediaPlayer1->FileName, b, 8000);
        QCOMPARE(form.CurrentRow, 1);
        QTRY_COMPARE_WITH_TIMEOUT(form.MediaPlayer1->FileName, c, 8000);
        QVERIFY(form.IsPlaying);
    }

    // A folder gives its media files (the Open dialog's kinds, in any case;
    // hidden and other files left out) in natural order, each folder's
    // files before its subfolders; files, folders and playlists dropped
    // together keep the order of the drop.
    void foldersAndPlaylistsInOrder()
    {
        QTemporaryDir root;
        const QString single = put(root, "single.wav");
        const QStringList album = {
            put(root, "album/1 one.mp3", "mp3"), put(root, "album/2 two.wav"), put(root, "album/10 ten.ogg", "ogg"),
            put(root, "album/Bonus.WAV"),        put(root, "album/CD 2/1 a.wav"), put(root, "album/CD 2/03 c.wav"),
            put(root, "album/CD 10/1 z.wav")};
        put(root, "album/.hidden.wav");
        writeFile(root.filePath("album/cover.jpg"), "jpeg");
        writeFile(root.filePath("album/notes.txt"), "notes");
        const QString listed1 = put(root, "lists/x.wav");
        const QString listed2 = put(root, "elsewhere/y.wav");
        const QString m3u = writeFile(root.filePath("lists/mix.m3u8"),
                                      "#EXTM3U\n#EXTINF:2,Y\n../elsewhere/y.wav\r\n\nx.wav\n"
                                          + QUrl::fromLocalFile(single).toEncoded() + "\nhttps://radio.example/stream\n");
        const QString pls = writeFile(root.filePath("lists/mix.pls"),
                                      "[playlist]\nFile2=" + listed1.toUtf8() + "\nTitle2=X\nFile1=../elsewhere/y.wav\n"
                                          "File3=http://example.com/a.mp3\nNumberOfEntries=3\n");
        auto program = startProgram();
        TForm1& form = program->Form1;
        WindowFileDrops drops(form);
        ModalDriver driver;
        dropAndWait(form, drops, uriListOf({single, root.filePath("album"), m3u, pls}));
        QStringList expected = QStringList{single} + album + QStringList{listed2, listed1, single, listed2, listed1};
        QCOMPARE(pathsOf(form), expected);
        QCOMPARE(driver.messageBoxTexts, QStringList({WindowFileDrops::SkippedItemsMessage.arg(2)}));
        QCOMPARE(form.CurrentRow, 0);
        QCOMPARE(pressPlay(form), single);
        // The advance reaches the album after the single.
        QTRY_COMPARE_WITH_TIMEOUT(form.MediaPlayer1->FileName, album.at(0), 8000);
    }

    // A web address, an empty folder and a broken file among good ones: the
    // good file loads, the broken one gets its row and is reported when
    // played; what names no file is counted in one message.
    void whatCannotBeOpenedIsReportedOnce()
    {
        QTemporaryDir folder;
        const QString good = MediaFixtures::tone("wav", 2, "drop-good");
        const QString broken = MediaFixtures::withContent("drop-broken.mp3", "not a sound");
        auto program = startProgram();
        TForm1& form = program->Form1;
        tickByHand({form.Timer4}); // the rows' texts stay unrotated
        WindowFileDrops drops(form);
        ModalDriver driver;
        QByteArray list = uriListOf({good, folder.path()});
        list += "http://example.com/song.mp3\r\n";
        list += uriListOf({broken});
        dropAndWait(form, drops, list);
        QCOMPARE(driver.messageBoxTexts, QStringList({WindowFileDrops::SkippedItemsMessage.arg(1)}));
        QCOMPARE(form.MediaPlayer1->FileName, good);
        QCOMPARE(rowsOf(form), QStringList({"drop-good | drop-good.wav", "drop-broken | drop-broken.mp3", "<празно> | "}));
        QCOMPARE(pressPlay(form), good);
        // The broken file is reported when its turn comes, as today.
        QTRY_COMPARE_WITH_TIMEOUT(driver.messageBoxTexts.size(), 2, 8000);
        QCOMPARE(driver.messageBoxTexts.last(), OpenError);
    }

    // A broken first file: its message, and the others fill the empty row
    // and those below it, none opened, none reported until played.
    void brokenFirstFile()
    {
        const QString broken = MediaFixtures::withContent("drop-broken-first.mp3", "not a sound");
        const QString good = MediaFixtures::tone("wav", 2, "drop-after-broken");
        auto program = startProgram();
        TForm1& form = program->Form1;
        tickByHand({form.Timer4}); // the rows' texts stay unrotated
        WindowFileDrops drops(form);
        ModalDriver driver;
        dropAndWait(form, drops, uriListOf({broken, good}));
        QCOMPARE(driver.messageBoxTexts, QStringList({OpenError}));
        QCOMPARE(rowsOf(form), QStringList({"drop-after-broken | drop-after-broken.wav", "<празно> | "}));
        // Nothing is loaded: Play does nothing, a double click plays the row.
        QCOMPARE(pressPlay(form), QString());
        form.StringGrid1DblClick();
        QCOMPARE(form.MediaPlayer1->FileName, good);
        QCOMPARE(form.MediaPlayer1->mode(), MediaDevice::Mode::Playing);
    }

    // Only a single web address: never followed, counted in the message;
    // the list stays as it was.
    void webAddressAlone()
    {
        auto program = startProgram();
        TForm1& form = program->Form1;
        tickByHand({form.Timer4}); // the rows' texts stay unrotated
        WindowFileDrops drops(form);
        ModalDriver driver;
        dropAndWait(form, drops, "http://example.com/song.mp3\r\n");
        QCOMPARE(driver.messageBoxTexts, QStringList({WindowFileDrops::SkippedItemsMessage.arg(1)}));
        QCOMPARE(rowsOf(form), QStringList({"<празно> | "}));
    }

    // A second drop while the first one's rows still arrive waits for them,
    // then goes in as a drop does: its first file into the current row.
    void dropWhileRowsArrive()
    {
        QTemporaryDir root;
        QStringList album;
        for (int track = 1; track <= 300; ++track)
            album << put(root, QStringLiteral("album/%1.wav").arg(track));
        const QString single = put(root, "single.wav");
        auto program = startProgram();
        TForm1& form = program->Form1;
        WindowFileDrops drops(form);
        ModalDriver driver;
        QVERIFY(dropOn(&form, uriListOf({root.filePath("album")})));
        QVERIFY(drops.isAddingRows());
        dropAndWait(form, drops, uriListOf({single}));
        QCOMPARE(pathsOf(form), QStringList{single} + album.mid(1));
        QCOMPARE(driver.messageBoxTexts, QStringList());
        QCOMPARE(pressPlay(form), single);
    }

    // Bad input leaves the player up, the list as it was plus what could be
    // added, and at most one message; Play then plays the first file added.
    void badInput_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"symbolic link loops", "folder of 100 000 entries", "unreadable subfolder",
                                 "FIFOs and devices", "names that are not UTF-8", "50 MB playlist of garbage",
                                 "playlist of FIFOs, devices, folders and addresses", "folder vanishing while read"})
            QTest::newRow(kind) << QString::fromUtf8(kind);
    }
    void badInput()
    {
        QFETCH(QString, kind);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString kept = MediaFixtures::tone("wav", 2, "drop-kept-bad");
        const QByteArray rootBytes = QFile::encodeName(root.path());
        QStringList dropped; // what is dropped, in order
        QStringList expected; // the rows it should add
        bool someMayBeMissing = false; // the folder goes away under the reader
        std::thread remover;

        if (kind == "symbolic link loops") {
            expected = {put(root, "dir/a.wav"), put(root, "dir/sub/b.wav")};
            QVERIFY(::symlink("..", (rootBytes + "/dir/sub/up").constData()) == 0);
            QVERIFY(::symlink(".", (rootBytes + "/dir/self").constData()) == 0);
            QVERIFY(::symlink("l2.wav", (rootBytes + "/dir/l1.wav").constData()) == 0);
            QVERIFY(::symlink("l1.wav", (rootBytes + "/dir/l2.wav").constData()) == 0);
            dropped = {root.filePath("dir")};
        } else if (kind == "folder of 100 000 entries") {
            QDir().mkpath(root.filePath("big"));
            for (int i = 0; i < 100000; ++i) {
                const QByteArray name = rootBytes + "/big/" + QByteArray::number(i) + ".txt";
                const int descriptor = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
                QVERIFY(descriptor >= 0);
                ::close(descriptor);
            }
            expected = {put(root, "big/track 2.wav"), put(root, "big/track 10.wav")};
            dropped = {root.filePath("big")};
        } else if (kind == "unreadable subfolder") {
            expected = {put(root, "dir/a.wav")};
            const QString locked = put(root, "dir/locked/b.wav");
            QVERIFY(::chmod((rootBytes + "/dir/locked").constData(), 0) == 0);
            if (::geteuid() == 0) // root reads it all the same
                expected << locked;
            dropped = {root.filePath("dir")};
        } else if (kind == "FIFOs and devices") {
            expected = {put(root, "dir/a.wav")};
            QVERIFY(::mkfifo((rootBytes + "/dir/pipe.mp3").constData(), 0644) == 0);
            QVERIFY(::symlink("/dev/zero", (rootBytes + "/dir/zero.wav").constData()) == 0);
            QVERIFY(::symlink("/dev/null", (rootBytes + "/dir/null.mp3").constData()) == 0);
            dropped = {root.filePath("dir"), root.filePath("dir/pipe.mp3"), "/dev/zero"};
        } else if (kind == "names that are not UTF-8") {
            expected = {put(root, "dir/good.wav")};
            QVERIFY(::link(QFile::encodeName(expected.at(0)).constData(), (rootBytes + "/dir/bad\xff\xfe.wav").constData())
                    == 0);
            dropped = {root.filePath("dir")};
        } else if (kind == "50 MB playlist of garbage") {
            QByteArray garbage(50 * 1024 * 1024, Qt::Uninitialized);
            QRandomGenerator generator(24);
            generator.fillRange(reinterpret_cast<quint32*>(garbage.data()), garbage.size() / 4);
            dropped = {writeFile(root.filePath("garbage.m3u"), garbage)};
        } else if (kind == "playlist of FIFOs, devices, folders and addresses") {
            expected = {put(root, "good.wav")};
            QVERIFY(::mkfifo((rootBytes + "/pipe.wav").constData(), 0644) == 0);
            QDir(root.path()).mkdir("folder.wav");
            dropped = {writeFile(root.filePath("bad.m3u"),
                                 "pipe.wav\n/dev/zero\nfolder.wav\nhttp://example.com/a.wav\nmissing.wav\ngood.wav\n")};
        } else if (kind == "folder vanishing while read") {
            const QString source = put(root, "source.wav");
            for (int i = 0; i < 300; ++i) {
                const QString path = root.filePath(QStringLiteral("going/%1/t.wav").arg(i));
                QDir().mkpath(QFileInfo(path).path());
                QVERIFY(QFile::link(source, path) || ::link(QFile::encodeName(source), QFile::encodeName(path)) == 0);
                expected << path;
            }
            someMayBeMissing = true;
            dropped = {root.filePath("going")};
        }

        auto program = startProgram();
        TForm1& form = program->Form1;
        WindowFileDrops drops(form);
        ModalDriver driver;
        dropAndWait(form, drops, uriListOf({kept}));
        form.StringGrid1SelectCell(1); // the empty row: what is dropped goes after "kept"
        form.StringGrid1->selectRow(1);
        QVERIFY(dropOn(&form, uriListOf(dropped)));
        if (someMayBeMissing)
            remover = std::thread([&root] { QDir(root.filePath("going")).removeRecursively(); });
        QTRY_VERIFY_WITH_TIMEOUT(!drops.isAddingRows(), 120000);
        if (remover.joinable())
            remover.join();
        ::chmod((rootBytes + "/dir/locked").constData(), 0755);

        QVERIFY2(driver.messageBoxTexts.size() <= 1, qPrintable(driver.messageBoxTexts.join('\n')));
        QVERIFY(form.isVisible());
        const QStringList paths = pathsOf(form);
        QCOMPARE(paths.value(0), kept);
        if (someMayBeMissing) {
            // What was read before it went, in order.
            qsizetype next = 0;
            for (const QString& path : paths.mid(1)) {
                next = expected.indexOf(path, next);
                QVERIFY2(next >= 0, qPrintable(path));
            }
        } else {
            QCOMPARE(paths.mid(1), expected);
        }
        // Play plays the first file added, or "kept" when none was.
        QCOMPARE(pressPlay(form), paths.size() > 1 ? paths.at(1) : kept);
    }

    // Dragged text without files is not taken.
    void plainTextIsRefused()
    {
        auto program = startProgram();
        WindowFileDrops drops(program->Form1);
        QMimeData data;
        data.setText(QStringLiteral("hello"));
        QDragEnterEvent enter(QPoint(320, 400), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&program->Form1, &enter);
        QVERIFY(!enter.isAccepted());
    }
};

QTEST_MAIN(FileDropsTest)
#include "test_file_drops.moc"
