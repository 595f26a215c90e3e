// Files dropped on the main window, delivered as Qt's drop events with the
// text/uri-list data a file manager gives, with the real windows and engine.

#include "../forms/FormTesting.h"
#include "MediaFixtures.h"
#include "ModalDriver.h"
#include "desktop/WindowFileDrops.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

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

    // Several files: the first into the current row, the others below it in
    // order, between the rows that were there.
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
        QVERIFY(dropOn(&form, uriListOf({kept})));
        QTRY_COMPARE(form.MediaPlayer1->FileName, kept);
        QVERIFY(dropOn(&form, uriListOf({kept})));
        // Two entries now ("kept" twice); row 0 is current.
        ModalDriver driver;
        QVERIFY(dropOn(&form, uriListOf({a, b, c})));
        QTRY_COMPARE(form.MediaPlayer1->FileName, c);
        QCOMPARE(rowsOf(form), QStringList({"drop-a | drop-a.wav", "drop-b | drop-b.wav", "drop-c | drop-c.ogg",
                                            "<празно> | "}));
        QCOMPARE(form.CurrentRow, 2);
        QCOMPARE(driver.fileDialogsAnswered, 0);
        QCOMPARE(driver.messageBoxTexts, QStringList());
    }

    // A folder, a web address and a broken file each take the failure path
    // of a file that cannot be opened: one message box each; the good file
    // among them loads.
    void whatCannotBeOpenedFailsOneBoxEach()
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
        QVERIFY(dropOn(&form, list));
        QTRY_COMPARE(driver.messageBoxTexts.size(), 3);
        QCOMPARE(driver.messageBoxTexts, QStringList({OpenError, OpenError, OpenError}));
        QVERIFY(form.MediaPlayer1->FileName.isEmpty()); // the last attempt failed
        QCOMPARE(form.StringGrid1->cell(0), QString("drop-good"));
        QCOMPARE(form.StringGrid2->cell(0), good);
        // As after "add below" with a failed open, each failed row stays
        // pending; the next add, as after a right click, first restores the
        // current row's text (the name of the path it holds, its neighbour's).
        QCOMPARE(rowsOf(form), QStringList({"drop-good | drop-good.wav", "drop-good | drop-good.wav",
                                            "drop-good | drop-good.wav", TForm1::PendingRowText + " | drop-good.wav",
                                            "<празно> | "}));
    }

    // Only a single web address: the failure path too, into the current row.
    void webAddressAlone()
    {
        auto program = startProgram();
        TForm1& form = program->Form1;
        tickByHand({form.Timer4}); // the rows' texts stay unrotated
        WindowFileDrops drops(form);
        ModalDriver driver;
        QVERIFY(dropOn(&form, "http://example.com/song.mp3\r\n"));
        QTRY_COMPARE(driver.messageBoxTexts, QStringList({OpenError}));
        QCOMPARE(rowsOf(form), QStringList({"<празно> | "}));
        QCOMPARE(form.Label13->caption(), QString("Отваряне на файл... Моля, изчакайте"));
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
