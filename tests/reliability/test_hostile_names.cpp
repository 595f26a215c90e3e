// Unusual and hostile file names, through the Open dialog and through "Open
// with" (the program's argument, decoded as the application decodes it):
// the longest name and a very long path, control and shell characters,
// URL characters, a leading dash, Windows-1251 bytes that are no UTF-8,
// combining marks, right-to-left text and characters outside the Basic
// Multilingual Plane. Each file opens and plays, or takes the open-error
// path; the playlist shows its name, and the title and the row text circle
// without splitting a character.

#include "HandlerClock.h"
#include "MediaFixtures.h"
#include "ModalDriver.h"
#include "PlaylistActions.h"
#include "core/DisplayName.h"
#include "media/MediaDevice.h"
#include "forms/HandedOverFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FormTesting;
using namespace PlaylistActions;

namespace {


bool hasBrokenSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return true;
    }
    return false;
}

bool isMark(QChar c)
{
    return c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining
           || c.category() == QChar::Mark_Enclosing;
}

// A text split within a character: half a pair of surrogates, or a
// combining mark torn from the letter before it (at the front).
QString splitCharacterIn(const QString& text)
{
    if (hasBrokenSurrogate(text))
        return "half a surrogate pair in \"" + text + "\"";
    if (!text.isEmpty() && isMark(text.at(0)))
        return "a mark without its letter at the front of \"" + text + "\"";
    return {};
}

// Creates the file at the raw path bytes, with the bytes of a good WAV.
void writeRaw(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        qFatal("cannot write %s", path.constData());
    ::close(fd);
}

enum class Way { Dialog, OpenWith };

// Stands for a name under folders that make the whole path 4000 bytes long.
const QByteArray LongPathMark = "<4000 bytes>";

// Folders of 199-byte names and a last one that fills the path to 4000 bytes.
QByteArray longPathUnder(const QByteArray& folder)
{
    const QByteArray name = "long.wav";
    QByteArray path = folder + '/';
    while (path.size() + 200 + name.size() < 4000 - 2)
        path += QByteArray(199, 'd') + '/';
    path += QByteArray(4000 - path.size() - name.size() - 1, 'e') + '/' + name;
    return path;
}

} // namespace

class HostileNamesTest : public QObject {
    Q_OBJECT
    QTemporaryDir folder;
    QByteArray goodWav;
    int caseNumber = 0;

private slots:
    void initTestCase()
    {
        prepareApplication();
        loadEngineOnce();
        QVERIFY(folder.isValid());
        QFile good(MediaFixtures::tone("wav", 1));
        QVERIFY(good.open(QIODevice::ReadOnly));
        goodWav = good.readAll();
    }

    void openAndPlay_data()
    {
        QTest::addColumn<QByteArray>("fileName"); // bytes of the name, a folder path for the long path
        QTest::addColumn<int>("way");
        // The name cannot come through: Windows-1251 bytes have no Unicode
        // text that gives them back; Qt's file dialog reads a double quote
        // in the typed name as the start of a list of quoted names.
        QTest::addColumn<bool>("mayFail");
        struct Name {
            const char* label;
            QByteArray bytes;
            bool mayFail;
        };
        const QList<Name> names = {
            {"255-byte name", QByteArray(251, 'n') + ".wav", false},
            {"255-byte Cyrillic name", QString(125, QChar(0x044F)).toUtf8() + "x.wav", false},
            {"4000-byte path", LongPathMark, false},
            {"newline", "line\nbreak.wav", false},
            {"tab", "tab\there.wav", false},
            {"double quote", "say \"hi\".wav", false},
            {"backslash", "back\\slash.wav", false},
            {"percent", "100%25 pure %s %n.wav", false},
            {"hash", "#1 hit.wav", false},
            {"question mark", "why?.wav", false},
            {"leading dash", "-v --help.wav", false},
            {"Windows-1251 bytes", QByteArray("\xcf\xe5\xf1\xe5\xed \xe7\xe0 \xe8\xe7\xef\xe8\xf2\xe2\xe0\xed\xe5.wav"), true},
            {"combining marks", QString::fromUtf8("Cafe\u0301 \u0438\u0306 n\u0303\u0323.wav").toUtf8(), false},
            {"right-to-left", QString::fromUtf8("\u05e9\u05d9\u05e8 \u0623\u063a\u0646\u064a\u0629 song.wav").toUtf8(), false},
            {"outside the BMP", QString::fromUtf8("\u043d\u043e\u0442\u0438 \U0001F3B5\U0001D11E.wav").toUtf8(), false},
        };
        for (const Name& n : names)
            for (Way way : {Way::Dialog, Way::OpenWith})
                QTest::newRow(qPrintable(QString("%1 / %2").arg(n.label, way == Way::Dialog ? "dialog" : "open with")))
                    << n.bytes << int(way) << (n.mayFail || (way == Way::Dialog && n.bytes.contains('"')));
    }
    void openAndPlay()
    {
        QFETCH(QByteArray, fileName);
        QFETCH(int, way);
        QFETCH(bool, mayFail);

        const QByteArray caseFolder = QFile::encodeName(folder.filePath(QString::number(++caseNumber)));
        const QByteArray rawPath = fileName == LongPathMark ? longPathUnder(caseFolder) : caseFolder + '/' + fileName;
        QVERIFY(fileName != LongPathMark || rawPath.size() == 4000);
        QVERIFY(QDir().mkpath(QFile::decodeName(rawPath.left(rawPath.lastIndexOf('/')))));
        writeRaw(rawPath, goodWav);
        // The path as the program gets it: the dialog's file system model and
        // the application's arguments both decode names this way.
        const QString path = QFile::decodeName(rawPath);

        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer1, f.Timer3, f.Timer4});
        ModalDriver driver;
        HandlerClock clock;
        if (Way(way) == Way::Dialog) {
            driver.answerFileDialog(path);
            driver.answerFileDialog(ModalDriver::Cancel); // closes a dialog that stayed open
            clock.run("Open button", [&] { click(f.Image24); });
        } else {
            clock.run("open with", [&] { loadHandedOverFile(f, {"orvin-player", path}); });
        }

        const bool loaded = !f.MediaPlayer1->FileName.isEmpty();
        if (!loaded) {
            if (!mayFail)
                QFAIL("the file did not open");
            // Open with starts an empty player for what it cannot find as a file.
            if (Way(way) == Way::Dialog)
                QCOMPARE(driver.messageBoxTexts, QStringList{TForm1::OpenErrorMessage});
            QCOMPARE(visibleRows(f), QStringList{TForm1::PlaceholderText});
            QVERIFY2(clock.slowHandler().isEmpty(), qPrintable(clock.slowHandler()));
            return;
        }
        QCOMPARE(driver.messageBoxTexts, QStringList());
        QCOMPARE(f.MediaPlayer1->FileName, path);
        QCOMPARE(hiddenRows(f), QStringList{path});
        const QString name = DisplayNameOf(path);
        QCOMPARE(visibleRows(f), (QStringList{name, TForm1::PlaceholderText}));
        QVERIFY(!name.trimmed().isEmpty());
        QVERIFY2(splitCharacterIn(name).isEmpty(), qPrintable(splitCharacterIn(name)));
        QCOMPARE(f.Label14->caption(), QString("WAV"));

        clock.run("Play", [&] { click(f.Image2); });
        QVERIFY(f.IsPlaying);
        const QDeadlineTimer deadline(5000);
        while (f.MediaPlayer1->CurrentPosition() == 0 && !deadline.hasExpired())
            QTest::qWait(50);
        QVERIFY(f.MediaPlayer1->CurrentPosition() > 0);

        // A whole turn of the title and of the row text, and one step more.
        const QString title = name + QString(14, QLatin1Char(' '));
        for (qsizetype i = 0; i <= title.size(); ++i) {
            clock.run("title tick", [&] { f.Timer3Timer(); });
            clock.run("row text tick", [&] { f.Timer4Timer(); });
            const QString shownTitle = f.Label4->caption(), shownRow = f.StringGrid1->cell(0);
            QCOMPARE(shownTitle.size(), title.size());
            QCOMPARE(shownRow.size(), name.size());
            for (const QString& split : {splitCharacterIn(shownTitle), splitCharacterIn(shownRow)})
                if (!split.isEmpty())
                    QFAIL(qPrintable(QString("tick %1: %2").arg(i).arg(split)));
        }
        clock.run("progress tick", [&] { f.Timer1Timer(); });
        QCOMPARE(f.Label12->caption(), QString("Възпроизвеждане"));
        QVERIFY2(clock.slowHandler().isEmpty(), qPrintable(clock.slowHandler()));
        qInfo("longest handler: %s, %lld ms", qPrintable(clock.longestName), clock.longestMs);
    }
};

QTEST_MAIN(HostileNamesTest)
#include "test_hostile_names.moc"
