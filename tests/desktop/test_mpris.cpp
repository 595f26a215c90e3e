// The media controls on a private session bus, driven by a QtDBus client on
// a connection of its own, with the real windows and engine on generated
// media.

#include "../forms/FormTesting.h"
#include "MediaFixtures.h"
#include "ModalDriver.h"
#include "HandMadeTags.h"
#include "MprisTestClient.h"
#include "PrivateSessionBus.h"
#include "core/DisplayName.h"
#include "desktop/MprisService.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QTimer>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

using namespace FormTesting;

namespace {
// Interface names handed to call() and property(). Player also serves as a filter in
// Announcements, because PropertiesChanged carries the name of the interface whose values changed
// as its first argument.
const QString Player = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString Root = QStringLiteral("org.mpris.MediaPlayer2");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");

// What one of the main windows shows of its transport state.
struct TransportView {
    // The defaulted comparison goes member by member, and QImage compares pixels, so two windows
    // are equal only if the button's picture, its hint, the status line and the flag all agree.
    bool isPlaying;
    QImage playPicture;
    QString playHint;
    QString status;
    bool operator==(const TransportView&) const = default;
};

TransportView viewOf(TForm1& form)
{
    // The tick has to run before the return line reads Label13, or the caption would still be that
    // of the previous state.
    form.Timer1Timer(); // the status line follows at the next tick
    return {form.IsPlaying, form.Image2->picture(), form.Image2->hint(), form.Label13->caption()};
}

QVariantMap demarshalledMap(const QVariant& value)
{
    // A map nested inside a variant comes off the bus as a QDBusArgument that is still packed, and
    // toMap() on that would give an empty map. A value that is already a plain map takes the
    // second way.
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}
} // namespace

// Records what the player announces on the bus.
class Announcements : public QObject {
    Q_OBJECT
public:
    // One map for each PropertiesChanged signal of the Player interface, in order of arrival. A
    // map holds only what that signal named, so last() need not contain a property that changed
    // earlier.
    QList<QVariantMap> changes;
    QList<qlonglong> seeks;
    QVariantMap merged() const
    {
        // Later signals overwrite earlier ones key by key: a "Playing" followed by a "Paused"
        // leaves "Paused", while Metadata told before both stays in the result.
        QVariantMap all;
        for (const QVariantMap& change : changes)
            all.insert(change);
        return all;
    }
public slots:
    // The parameter types must stay as listen() spells them in its SLOT() string, since that
    // connection is matched by text at run time. The names of invalidated properties are not
    // looked at.
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
    {
        // The subscription in listen() is made on the Properties interface of the object, so
        // changes of the root interface would arrive here as well.
        if (interface != Player)
            return;
        // Metadata is unpacked in a copy before it is stored, so that the tests can read it with a
        // simple toMap().
        QVariantMap plain = changed;
        if (plain.contains(QStringLiteral("Metadata")))
            plain.insert(QStringLiteral("Metadata"), demarshalledMap(plain.value(QStringLiteral("Metadata"))));
        changes.append(plain);
    }
    // Positions are in microseconds, as MPRIS counts them.
    void seeked(qlonglong position) { seeks.append(position); }
};

// All test functions share one private bus and one client connection. Each of them starts its own
// program and publishes its own service, which are local variables and so end with the function.
// The service is declared after the program and is therefore destroyed first, while the form it
// was given still exists.
class MprisTest : public QObject {
    Q_OBJECT
    std::unique_ptr<PrivateSessionBus> session;
    // The user's cache, where covers are written.
    QTemporaryDir cacheHome;
    // The name under which QtDBus keeps the client's connection. initTestCase() sets it once the
    // bus has an address, so client() is of use only after that.
    QString clientName;
    // Counts the services published so far. publish() builds the connection names from it and
    // cleanupTestCase() walks the same numbers to close them.
    int connections = 0;

    // Constructing a QDBusConnection from a name gives a handle to the connection already opened
    // under that name; it opens no new one.
    QDBusConnection client() { return QDBusConnection(clientName); }

    std::unique_ptr<MprisService> publish(TForm1& form)
    {
        // The counter is raised first, so the names run from player1 upwards and no two services
        // of this run share a connection name. Keep the pattern in step with the loop in
        // cleanupTestCase().
        return publishMprisService(form, session->address, QStringLiteral("player%1").arg(++connections));
    }

    QDBusMessage call(const QString& interface, const QString& method, const QVariantList& arguments = {})
    {
        // Returns the reply whatever its type, an error included, so a caller that cares has to
        // look at type().
        return callMpris(client(), interface, method, arguments);
    }

    QVariant property(const QString& interface, const QString& name)
    {
        // Get answers with a single argument of type variant, so the value has to be taken out of
        // a QDBusVariant. If the call is refused the result is an invalid QVariant, which reads as
        // an empty string, false or 0.
        const QDBusMessage reply = call(Properties, QStringLiteral("Get"), {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }

    // Asks the bus anew at each use, which is why it can stand inside the QTRY macros and show a
    // change that comes late.
    QVariantMap metadata() { return demarshalledMap(property(Player, QStringLiteral("Metadata"))); }
    QString status() { return property(Player, QStringLiteral("PlaybackStatus")).toString(); }

    void listen(Announcements& announcements)
    {
        // Two subscriptions are needed: PropertiesChanged belongs to the standard Properties
        // interface, while Seeked belongs to the Player interface itself. Tests call settle()
        // afterwards, before the first change they want to hear.
        client().connect(MprisService::ServiceName, MprisService::ObjectPath, Properties,
                         QStringLiteral("PropertiesChanged"), &announcements,
                         SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        client().connect(MprisService::ServiceName, MprisService::ObjectPath, Player, QStringLiteral("Seeked"),
                         &announcements, SLOT(seeked(qlonglong)));
    }

    // Lets queued work (bus calls answered after their reply) and the
    // announcements of the turn arrive, in an event loop that waits for
    // events as the program's own does.
    void settle()
    {
        // The loop runs for the full 300 ms even if nothing happens. Checks of
        // heard.changes.last() depend on this pause between a command and the look at what was
        // announced.
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
    }

private slots:
    void initTestCase()
    {
        prepareApplication();
        QVERIFY(cacheHome.isValid());
        // Set before any program is started, so that covers land in the temporary directory.
        // metadataTellsTheTags() checks that their paths begin there.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));
        session = std::make_unique<PrivateSessionBus>();
        // Skipping in initTestCase() skips all the test functions, so none of them has to check
        // for a missing bus.
        if (session->address.isEmpty())
            QSKIP("dbus-daemon could not be started: no private session bus");
        clientName = QStringLiteral("client");
        QVERIFY(QDBusConnection::connectToBus(session->address, clientName).isConnected());
    }

    void cleanupTestCase()
    {
        // The connections are closed before session.reset() gives up the bus they are attached to.
        QDBusConnection::disconnectFromBus(clientName);
        for (int i = 1; i <= connections; ++i)
            QDBusConnection::disconnectFromBus(QStringLiteral("player%1").arg(i));
        session.reset();
    }

    void rootNamesTheProgram()
    {
        auto program = startProgram();
        auto service = publish(program->Form1);
        QVERIFY(service);
        QCOMPARE(property(Root, QStringLiteral("Identity")).toString(), QString("Orvin Player"));
        QCOMPARE(property(Root, QStringLiteral("DesktopEntry")).toString(), QString("orvin-player"));
        QCOMPARE(property(Root, QStringLiteral("SupportedUriSchemes")).toStringList(), QStringList{"file"});
        // The types are those of the desktop entry.
        QFile entry(QStringLiteral(ORVIN_SOURCE_DIR "/data/orvin-player.desktop"));
        // "MimeType=" is nine characters long, hence mid(9) below. SkipEmptyParts drops the empty
        // piece after a closing semicolon: "MimeType=a/b;c/d;" gives two types. The comparison is
        // of lists, so the order in the desktop entry counts too.
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList entryTypes;
        for (const QByteArray& line : entry.readAll().split('\n'))
            if (line.startsWith("MimeType="))
                entryTypes = QString::fromUtf8(line.mid(9)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QCOMPARE(property(Root, QStringLiteral("SupportedMimeTypes")).toStringList(), entryTypes);
        QCOMPARE(property(Player, QStringLiteral("CanGoPrevious")).toBool(), false);
        QCOMPARE(status(), QString("Stopped")); // nothing loaded
    }

    // A PlayPause from the bus and a click on the Play/Pause button leave the
    // same state, pictures and status; so do Stop and the Stop button.
    void busCommandsActAsTheButtons()
    {
        // Two programs load the same file: one is worked by clicks, the other over the bus, and
        // their views are compared after each step. Timer1 of both goes to tickByHand(), and
        // viewOf() calls the tick itself, so both status lines are refreshed at the same point.
        const QString tone = MediaFixtures::tone("wav", 8, "bus-tone");
        auto clicked = startProgram();
        auto driven = startProgram();
        tickByHand({clicked->Form1.Timer1, driven->Form1.Timer1});
        auto service = publish(driven->Form1);
        QVERIFY(service);
        for (auto* program : {clicked.get(), driven.get()})
            program->Form1.LoadTrackFromPath(tone);

        // Both sides toggle, so the three steps go from paused to playing, to paused, and to
        // playing again. That is the state the checks after the loop expect.
        for (const char* step : {"play", "pause", "play again"}) {
            click(clicked->Form1.Image2);
            QCOMPARE(call(Player, QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
            QVERIFY2(viewOf(clicked->Form1) == viewOf(driven->Form1), step);
            // The views are compared before this wait, right after the commands; the wait then
            // gives the state just reached some time to run before the next toggle.
            QTest::qWait(400);
            // Played a while, however busy the machine: both clocks have moved.
            if (clicked->Form1.IsPlaying)
                QTRY_VERIFY_WITH_TIMEOUT(clicked->Form1.MediaPlayer1->CurrentPosition() > 0
                                             && driven->Form1.MediaPlayer1->CurrentPosition() > 0,
                                         20000);
        }
        QCOMPARE(driven->Form1.IsPlaying, true);
        QVERIFY(driven->Form1.ResumePosition > 0);

        click(clicked->Form1.Image20);
        call(Player, QStringLiteral("Stop"));
        QVERIFY(viewOf(clicked->Form1) == viewOf(driven->Form1));
        // The caption is Bulgarian for "Stop". Checking it by name makes sure that the two windows
        // are not merely equal in some other state.
        QCOMPARE(driven->Form1.Label13->caption(), QString("Стоп"));
        QCOMPARE(status(), QString("Stopped"));

        // Play while playing and Pause while paused change nothing.
        call(Player, QStringLiteral("Play"));
        // The first Play starts from the stopped state. The second would pause the player if Play
        // were handled as a toggle, and the doubled Pause below tests the same from the other
        // side.
        QCOMPARE(driven->Form1.IsPlaying, true);
        call(Player, QStringLiteral("Play"));
        QCOMPARE(driven->Form1.IsPlaying, true);
        call(Player, QStringLiteral("Pause"));
        call(Player, QStringLiteral("Pause"));
        QCOMPARE(driven->Form1.IsPlaying, false);
        QCOMPARE(driven->Form1.Image2->hint(), QString("Възпроизведи"));
    }

    // What the bus is told, step by step: load, play, pause, stop, seek, the
    // advance at the end of a track, and Next at the end of the list.
    void propertiesFollowThePlayer()
    {
        // The first track is short, so that its end is soon reached; the second lasts 10 s, so
        // that it is still playing when the state after the advance is checked. Its Cyrillic name
        // also tests titles and addresses beyond ASCII.
        const QString first = MediaFixtures::tone("wav", 3, "first track");
        const QString second = MediaFixtures::tone("ogg", 10, "втора песен");
        auto program = startProgram();
        TForm1& form = program->Form1;
        auto service = publish(form);
        QVERIFY(service);
        Announcements heard;
        listen(heard);
        settle(); // the bus takes the match rules

        form.LoadTrackFromPath(first);
        settle();
        QVariantMap data = metadata();
        QCOMPARE(data.value("xesam:title").toString(), QString("first track"));
        // toEncoded() percent-encodes spaces and Cyrillic letters, so its bytes are plain ASCII
        // and fromLatin1() loses nothing.
        QCOMPARE(data.value("xesam:url").toString(), QString::fromLatin1(QUrl::fromLocalFile(first).toEncoded()));
        // The length is in microseconds: 3 s times 1,000,000.
        QCOMPARE(data.value("mpris:length").toLongLong(), 3000000LL);
        // The id is a D-Bus object path. It is kept because SetPosition below must name the track
        // it is meant for.
        const QString firstId = data.value("mpris:trackid").value<QDBusObjectPath>().path();
        QVERIFY(firstId.startsWith('/'));
        QCOMPARE(heard.merged().value("Metadata").toMap().value("xesam:title").toString(), QString("first track"));
        // A track that is loaded but not started counts as paused, unlike the empty player, which
        // reports "Stopped".
        QCOMPARE(status(), QString("Paused"));
        QCOMPARE(property(Player, QStringLiteral("CanGoNext")).toBool(), false); // only one entry

        call(Player, QStringLiteral("Play"));
        settle();
        QCOMPARE(heard.changes.last().value("PlaybackStatus").toString(), QString("Playing"));
        call(Player, QStringLiteral("Pause"));
        settle();
        QCOMPARE(heard.changes.last().value("PlaybackStatus").toString(), QString("Paused"));
        click(form.Image20); // Stop, by the button
        settle();
        QCOMPARE(heard.changes.last().value("PlaybackStatus").toString(), QString("Stopped"));

        // A seek over the bus: the position moves and Seeked tells where to.
        call(Player, QStringLiteral("SetPosition"), {QVariant::fromValue(QDBusObjectPath(firstId)), 1500000LL});
        // The player is stopped here, so the position does not run on and can be compared exactly.
        QCOMPARE(heard.seeks.size(), 1);
        QCOMPARE(heard.seeks.last(), 1500000LL);
        QCOMPARE(property(Player, QStringLiteral("Position")).toLongLong(), 1500000LL);
        // Seek is relative to the present position: 1,500,000 less 500,000 gives the 1,000,000
        // expected next.
        call(Player, QStringLiteral("Seek"), {-500000LL});
        QCOMPARE(heard.seeks.last(), 1000000LL);
        // A position of another track, or beyond the end, is ignored.
        call(Player, QStringLiteral("SetPosition"), {QVariant::fromValue(QDBusObjectPath("/other")), 0LL});
        call(Player, QStringLiteral("SetPosition"), {QVariant::fromValue(QDBusObjectPath(firstId)), 9000000LL});
        // Still the two announcements from above: the first call names a foreign track, and the
        // second asks for 9 s in a track of 3 s.
        QCOMPARE(heard.seeks.size(), 2);

        // A second entry below: Next can go there; the advance plays it.
        driveAddBelow(form, second);
        // Adding below made the new row the current one. The lines that follow go back to row 0
        // and load the first track again, so that there is a row left to advance to.
        QCOMPARE(form.CurrentRow, 1);
        form.StringGrid1->selectRow(0);
        form.StringGrid1SelectCell(0);
        form.LoadTrackFromPath(first);
        settle();
        QCOMPARE(property(Player, QStringLiteral("CanGoNext")).toBool(), true);
        call(Player, QStringLiteral("Play"));
        // Ten seconds forward is more than the 3 s track holds. The end is then reached while
        // playing, which sets off the advance; it comes later, so the title is polled.
        call(Player, QStringLiteral("Seek"), {10000000LL}); // past the end: stands at the end
        QTRY_COMPARE_WITH_TIMEOUT(metadata().value("xesam:title").toString(), QString("втора песен"), 5000);
        QCOMPARE(form.CurrentRow, 1);
        QCOMPARE(status(), QString("Playing"));
        settle();
        QCOMPARE(heard.merged().value("Metadata").toMap().value("xesam:title").toString(), QString("втора песен"));
        QCOMPARE(property(Player, QStringLiteral("CanGoNext")).toBool(), false);

        // Next at the end of the list does nothing.
        const QString lastId = metadata().value("mpris:trackid").value<QDBusObjectPath>().path();
        // Nothing is expected to happen, so there is no change to poll for. settle() gives a wrong
        // jump time to show before the track id, the row and the playing state are compared.
        call(Player, QStringLiteral("Next"));
        settle();
        QCOMPARE(metadata().value("mpris:trackid").value<QDBusObjectPath>().path(), lastId);
        QCOMPARE(form.CurrentRow, 1);
        QCOMPARE(form.IsPlaying, true);
    }

    // Next plays the row the advance would: the next row, or the one marked.
    void nextPlaysTheRowTheAdvanceWould()
    {
        const QString a = MediaFixtures::tone("wav", 4, "next-a");
        const QString b = MediaFixtures::tone("wav", 4, "next-b");
        const QString c = MediaFixtures::tone("wav", 4, "next-c");
        auto program = startProgram();
        TForm1& form = program->Form1;
        auto service = publish(form);
        QVERIFY(service);
        form.LoadTrackFromPath(a);
        driveAddBelow(form, b);
        driveAddBelow(form, c);
        form.StringGrid1->selectRow(0);
        form.StringGrid1SelectCell(0);
        // The two additions left row 2 current with c loaded. Selecting row 0 and loading a puts
        // the player at the top of a list of three.
        form.LoadTrackFromPath(a);

        call(Player, QStringLiteral("Next"));
        // Polled, because the track may change only after the call has been answered.
        QTRY_COMPARE(form.MediaPlayer1->FileName, b);
        QCOMPARE(form.CurrentRow, 1);
        QCOMPARE(form.IsPlaying, true);
        QCOMPARE(form.StringGrid1->cell(0), QString("next-a")); // its running text restored

        // The user marks row 0 while b plays: Next plays the marked row.
        form.StringGrid1->selectRow(0);
        form.StringGrid1SelectCell(0);
        // Row 1 is playing, so a plain step would go to row 2 and load c. The mark on row 0 has to
        // win, and a is expected.
        call(Player, QStringLiteral("Next"));
        QTRY_COMPARE(form.MediaPlayer1->FileName, a);
        QCOMPARE(form.CurrentRow, 0);
    }

    // Garbage from a client is refused with an error; the player goes on.
    void refusesGarbage()
    {
        auto program = startProgram();
        TForm1& form = program->Form1;
        auto service = publish(form);
        QVERIFY(service);
        form.LoadTrackFromPath(MediaFixtures::tone("wav", 4, "garbage"));

        // Each entry breaks one expectation: a wrong type, a missing argument, an address that is
        // not a file URL, a relative or empty path, an argument too many, or an unknown method.
        // Add new cases here; the loop below wants an error reply for each.
        const QList<std::pair<QString, QVariantList>> calls = {
            {"Seek", {QString("far")}},
            {"Seek", {}},
            {"SetPosition", {42, QString("/x")}},
            {"OpenUri", {QString("http://example.com/song.mp3")}},
            {"OpenUri", {QString("file:relative/song.mp3")}},
            {"OpenUri", {QString("")}},
            {"OpenUri", {12345}},
            {"PlayPause", {QString("now")}},
            {"NoSuchMethod", {}},
        };
        for (const auto& [method, arguments] : calls) {
            const QDBusMessage reply = call(Player, method, arguments);
            QVERIFY2(reply.type() == QDBusMessage::ErrorMessage, qPrintable(method));
        }
        // MPRIS defines Volume as a number, and a string is sent instead. The QDBusVariant wrapper
        // gives Set the variant it requires, so the refusal concerns the value and not the shape
        // of the call.
        const QDBusMessage set = call(Properties, QStringLiteral("Set"),
                                      {Player, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant("loud"))});
        QCOMPARE(set.type(), QDBusMessage::ErrorMessage);
        settle();
        // The track loaded before the bad calls must still be there, and the PlayPause without
        // arguments that follows must still work.
        QCOMPARE(form.MediaPlayer1->FileName, MediaFixtures::tone("wav", 4, "garbage"));
        QCOMPARE(call(Player, QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(form.IsPlaying, true);
    }

    // OpenUri loads into the current row as Open does; a missing file takes
    // Open's failure path (one message box).
    void openUriLoadsIntoTheCurrentRow()
    {
        const QString song = MediaFixtures::tone("mp3", 3, "open uri");
        auto program = startProgram();
        TForm1& form = program->Form1;
        auto service = publish(form);
        QVERIFY(service);
        call(Player, QStringLiteral("OpenUri"), {QString::fromLatin1(QUrl::fromLocalFile(song).toEncoded())});
        QTRY_COMPARE(form.MediaPlayer1->FileName, song);
        QCOMPARE(form.StringGrid1->cell(0), QString("open uri"));
        QCOMPARE(form.StringGrid1->rowCount(), 2);

        // The driver has to exist before the call, so that it is there to deal with the message
        // box when it opens.
        ModalDriver driver;
        call(Player, QStringLiteral("OpenUri"), {QString("file:///nowhere/missing.mp3")});
        QTRY_COMPARE(driver.messageBoxTexts.size(), 1);
        // The song opened before is not kept: after the failed load no file is open.
        QVERIFY(form.MediaPlayer1->FileName.isEmpty());
    }

    // Raise brings a minimised main window back; Quit closes it.
    void raiseAndQuit()
    {
        auto program = startProgram();
        auto service = publish(program->Form1);
        QVERIFY(service);
        program->Form1.showMinimized();
        // Waiting until the window really is minimised makes the later check mean something;
        // otherwise it could pass before anything had happened.
        QTRY_VERIFY(program->Form1.isMinimized());
        call(Root, QStringLiteral("Raise"));
        QTRY_VERIFY(!program->Form1.isMinimized());
        // The spy is set up before Quit, or a prompt closing could go unrecorded.
        QSignalSpy closed(&program->Form1, &TForm1::closed);
        call(Root, QStringLiteral("Quit"));
        QTRY_COMPARE(closed.size(), 1);
    }

    // An album of tagged files in each format, loaded one after the other:
    // the media controls tell each one's tags and cover; the window keeps
    // showing the files' names.
    void metadataTellsTheTags()
    {
        using namespace HandMadeTags;
        QTemporaryDir album;
        // picture() leaves the image on disk, where ffmpeg reads it, and returns its bytes, with
        // which the cover file is compared later.
        const QByteArray png = picture(album.filePath("red.png"), "red");
        const QByteArray jpeg = picture(album.filePath("blue.jpg"), "blue");
        // Version 0 keeps ffmpeg from writing an ID3v2 tag. The hand-made tags can then be joined
        // to this content: ID3v2 in front of it, ID3v1 behind it.
        QVERIFY(ffmpeg(tone() + QStringList{"-c:a", "libmp3lame", "-id3v2_version", "0", album.filePath("plain.mp3")}));
        const QByteArray plainMp3 = contentOf(album.filePath("plain.mp3"));
        struct Song {
            QString file;
            QVariantMap expected; // the tag fields, and "art" for the cover's bytes
        };
        // The order matters, since the songs are loaded one after the other and each must shed the
        // tags of the one before. The untagged file is expected to be titled by its name without
        // the extension.
        const QList<Song> songs = {
            {"01 tagged.mp3",
             {{"xesam:title", "Песен за теб"}, {"xesam:artist", QStringList{"Изпълнител"}}, {"xesam:album", "Албум"},
              {"xesam:albumArtist", QStringList{"Various"}}, {"xesam:trackNumber", 3}, {"xesam:discNumber", 1},
              {"xesam:genre", QStringList{"Rock"}}, {"xesam:contentCreated", "2003"}, {"art", png}}},
            {"02 rip.mp3",
             {{"xesam:title", "София"}, {"xesam:artist", QStringList{"Лили Иванова"}}, {"xesam:album", "Песни"},
              {"xesam:trackNumber", 5}, {"xesam:contentCreated", "1999"}}},
            {"03 latin-1.mp3", {{"xesam:title", "Кино"}, {"xesam:artist", QStringList{"Françoise Hardy"}}, {"art", jpeg}}},
            {"04 vorbis.ogg", {{"xesam:title", "Vorbis"}, {"xesam:artist", QStringList{"Ogg"}}, {"art", jpeg}}},
            {"wma/05 asf.wma", {{"xesam:title", "Windows"}, {"xesam:album", "Media"}, {"art", png}}},
            {"06 untagged.wav", {{"xesam:title", "06 untagged"}}},
        };
        // The picture is the second input and is mapped in as an attached picture. Copying its
        // stream leaves the PNG bytes unchanged, which the byte comparison of the cover needs.
        // "3/12" and "1/2" should arrive as the plain numbers 3 and 1.
        QVERIFY(ffmpeg(tone() + QStringList{"-i", album.filePath("red.png"), "-map", "0", "-map", "1", "-c:a",
                                            "libmp3lame", "-c:v", "copy", "-disposition:v", "attached_pic",
                                            "-id3v2_version", "3", "-metadata", "title=Песен за теб", "-metadata",
                                            "artist=Изпълнител", "-metadata", "album=Албум", "-metadata",
                                            "album_artist=Various", "-metadata", "track=3/12", "-metadata",
                                            "disc=1/2", "-metadata", "genre=Rock", "-metadata", "date=2003",
                                            album.filePath(songs[0].file)}));
        // An old Windows rip: ID3v1 in Windows-1251.
        QVERIFY(write(album.filePath(songs[1].file),
                      plainMp3 + id3v1("\xd1\xee\xf4\xe8\xff", "\xcb\xe8\xeb\xe8 \xc8\xe2\xe0\xed\xee\xe2\xe0",
                                       "\xcf\xe5\xf1\xed\xe8")));
        // ID3v2 frames that declare Latin-1: one meant as Windows-1251, one Latin-1 indeed.
        QVERIFY(write(album.filePath(songs[2].file),
                      id3v23({{"TIT2", latin1Text("\xca\xe8\xed\xee")},
                              {"TPE1", latin1Text("Fran\xe7oise Hardy")},
                              {"APIC", frontCover("image/jpeg", jpeg)}}) +
                          plainMp3));
        // Vorbis comments hold text only, so the cover is given as a FLAC picture block in Base64.
        QVERIFY(ffmpeg(tone() + QStringList{"-c:a", "libvorbis", "-metadata", "title=Vorbis", "-metadata", "artist=Ogg",
                                            "-metadata",
                                            "METADATA_BLOCK_PICTURE=" +
                                                QString::fromLatin1(flacPictureBase64("image/jpeg", jpeg)),
                                            album.filePath(songs[3].file)}));
        // The WMA file has a directory of its own, so that the folder picture beside it cannot
        // serve as a cover for the other songs. The capitals in Folder.PNG test that the picture
        // is found in that spelling.
        QVERIFY(QDir(album.path()).mkdir("wma"));
        QVERIFY(write(album.filePath("wma/Folder.PNG"), png));
        QVERIFY(ffmpeg(tone() + QStringList{"-c:a", "wmav2", "-metadata", "title=Windows", "-metadata", "album=Media",
                                            album.filePath(songs[4].file)}));
        QVERIFY(ffmpeg(tone() + QStringList{"-c:a", "pcm_s16le", album.filePath(songs[5].file)}));

        auto program = startProgram();
        TForm1& form = program->Form1;
        auto service = publish(form);
        QVERIFY(service);
        Announcements heard;
        listen(heard);
        settle();
        for (const Song& song : songs) {
            const QString path = album.filePath(song.file);
            form.LoadTrackFromPath(path);
            const QVariantMap& expected = song.expected;
            const bool hasArt = expected.contains("art");
            // Both conditions are needed, as the cover may come after the title. For a song
            // without one, the wait also lasts until the previous song's cover is gone.
            QTRY_VERIFY2_WITH_TIMEOUT(metadata().value("xesam:title") == expected.value("xesam:title") &&
                                          metadata().contains("mpris:artUrl") == hasArt,
                                      qPrintable(song.file), 10000);
            const QVariantMap data = metadata();
            for (auto field = expected.begin(); field != expected.end(); ++field) {
                // "art" is a key of this test only and does not exist on the bus; the cover is
                // checked further down.
                if (field.key() != "art")
                    QCOMPARE(data.value(field.key()), field.value());
            }
            // The loop above checks only fields that are expected. This one catches leftovers:
            // "Rock" from the first song would fail the second, which expects no genre.
            for (const char* field : {"xesam:artist", "xesam:album", "xesam:trackNumber", "xesam:genre"})
                QVERIFY2(data.contains(field) == expected.contains(field), qPrintable(song.file + ": " + field));
            QCOMPARE(data.value("xesam:url").toString(), QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()));
            if (hasArt) {
                const QUrl art(data.value("mpris:artUrl").toString());
                QVERIFY(art.isLocalFile());
                QVERIFY(art.toLocalFile().startsWith(cacheHome.path() + "/orvin-player/"));
                // The bytes must equal those of the picture put in, so a cover that was scaled or
                // encoded again would fail.
                QCOMPARE(contentOf(art.toLocalFile()), expected.value("art").toByteArray());
            }
            // The bus heard it too, the cover a moment after the tags.
            QTRY_COMPARE(heard.merged().value("Metadata").toMap(), data);
            // The window shows the file's name; a screen reader hears artist and album after it.
            QCOMPARE(form.StringGrid2->cell(form.CurrentRow), path);
            // The text starts with the Bulgarian word for "Title" and grows only by the tags
            // present: the WMA file, which has an album but no artist, gives "Заглавие, Media",
            // and the untagged file just "Заглавие".
            QString description = QStringLiteral("Заглавие");
            if (expected.contains("xesam:artist"))
                description += ", " + expected.value("xesam:artist").toStringList().join(", ");
            if (expected.contains("xesam:album"))
                description += ", " + expected.value("xesam:album").toString();
            QCOMPARE(form.Label4->accessible.description, description);
        }
    }

    // Playing on: the advance to the next row tells that row's tags and cover.
    void theAdvanceTellsTheNextTags()
    {
        using namespace HandMadeTags;
        QTemporaryDir album;
        const QByteArray png = picture(album.filePath("red.png"), "red");
        const QString first = album.filePath("first.mp3");
        const QString second = album.filePath("second.ogg");
        // Only the first file gets a cover, so that its disappearance can be seen after the
        // advance. The titles differ from the file names, which tells a tag that was read from a
        // name used in its place.
        QVERIFY(ffmpeg(tone(3) + QStringList{"-i", album.filePath("red.png"), "-map", "0", "-map", "1", "-c:a",
                                             "libmp3lame", "-c:v", "copy", "-disposition:v", "attached_pic",
                                             "-metadata", "title=One", "-metadata", "artist=First", first}));
        QVERIFY(ffmpeg(tone(10) + QStringList{"-c:a", "libvorbis", "-metadata", "title=Two", "-metadata",
                                              "artist=Second", second}));
        auto program = startProgram();
        TForm1& form = program->Form1;
        auto service = publish(form);
        QVERIFY(service);
        Announcements heard;
        listen(heard);
        settle();
        form.LoadTrackFromPath(first);
        driveAddBelow(form, second);
        form.StringGrid1->selectRow(0);
        form.StringGrid1SelectCell(0);
        form.LoadTrackFromPath(first);
        // The cover must have arrived before playing starts, or its absence after the advance
        // would prove nothing.
        QTRY_VERIFY(metadata().contains("mpris:artUrl"));
        QCOMPARE(metadata().value("xesam:title").toString(), QString("One"));

        call(Player, QStringLiteral("Play"));
        call(Player, QStringLiteral("Seek"), {10000000LL}); // past the end: the advance
        // The file is called "second", so "Two" can come only from its tag, and the wait lasts
        // until that has been read.
        QTRY_COMPARE_WITH_TIMEOUT(metadata().value("xesam:title").toString(), QString("Two"), 10000);
        QCOMPARE(metadata().value("xesam:artist").toStringList(), QStringList{"Second"});
        QVERIFY(!metadata().contains("mpris:artUrl")); // the first one's cover is gone
        QTRY_COMPARE(heard.changes.last().value("Metadata").toMap().value("xesam:title").toString(), QString("Two"));
        QCOMPARE(status(), QString("Playing"));
        QCOMPARE(form.StringGrid1->cell(0), QString("first")); // the rows keep the names

        // And on: a pause, then Play again, keeps the tags told.
        call(Player, QStringLiteral("Pause"));
        call(Player, QStringLiteral("Play"));
        settle();
        // A resume that told the track afresh from its file name would show "second" here.
        QCOMPARE(metadata().value("xesam:title").toString(), QString("Two"));
        QCOMPARE(status(), QString("Playing"));
    }

private:
    // "Add below" with its dialog answered, as a user does it.
    void driveAddBelow(TForm1& form, const QString& path)
    {
        // The answer is lodged before the click, because a modal dialog holds up N8Click() until
        // it is closed. QTRY_VERIFY returns only from this helper when it fails, so the calling
        // test is marked as failed but runs on.
        ModalDriver driver;
        driver.answerFileDialog(path);
        form.N8Click();
        QTRY_VERIFY(driver.allAnswered());
    }
};

// Supplies main() with an application object. The include after it is needed because the Q_OBJECT
// classes are defined in this source file and not in a header.
QTEST_MAIN(MprisTest)
#include "test_mpris.moc"
