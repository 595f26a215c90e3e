// One volume: the player's own sound stream on a private sound server, set
// from the media controls on a private session bus, from the mixer (pactl),
// by the window's keys and by the wheel, and read back in all three places
// each time; what the sink plays follows. Repeat and shuffle over the bus
// and in the playlist's menu.

#include "../forms/FormTesting.h"
#include "MediaFixtures.h"
#include "MprisTestClient.h"
#include "PrivateSessionBus.h"
#include "PrivateSoundServer.h"
#include "SinkRecording.h"
#include "desktop/MprisService.h"
#include "forms/VolumeOverlay.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWheelEvent>

#include <cmath>
#include <limits>

using namespace FormTesting;

namespace {
// Names the interface in Get and Set calls, and picks its signals out of PropertiesChanged.
const QString Player = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");

// The sound server's record of the stream: PA's volume in percent of its
// normal level (what the mixer shows), and its mute.
struct MixerRow {
    // The server's number for the stream, which pactl needs to change its volume or mute.
    int index = -1;
    double percent = 0;
    bool muted = false;
};

// Waits in an event loop that blocks between events, as the program's own
// does (the media controls compare what changed when the loop waits).
bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer waited;
    waited.start();
    // The condition is tested before the time, so one that already holds returns without entering
    // a loop. The time limit is looked at between tests only: a slow condition, such as one that
    // runs pactl, can overrun it.
    while (!done()) {
        if (waited.hasExpired(timeoutMs))
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Root-mean-square of the last `ms` of the recording.
double levelOf(const std::vector<std::int16_t>& samples, double ms)
{
    // Limited to what was recorded, so a short recording is measured whole and the start index
    // below cannot wrap under zero.
    const size_t count = std::min(samples.size(), size_t(ms * PrivateSoundServer::Rate / 1000));
    double sum = 0;
    for (size_t i = samples.size() - count; i < samples.size(); ++i)
        sum += double(samples[i]) * samples[i];
    return count ? std::sqrt(sum / double(count)) : 0;
}
} // namespace

// Keeps the property changes told over the bus, in order of arrival, so that a test can compare
// the last value told with the value read.
class Changes : public QObject {
    Q_OBJECT
public:
    QList<QVariantMap> changes;
    // The last value told for a property.
    QVariant last(const QString& name) const
    {
        // Newest first. A signal's map need not hold the property asked for, so the search goes
        // back to the latest one that does. With none, the invalid QVariant reads as 0, false or
        // an empty string.
        for (qsizetype i = changes.size() - 1; i >= 0; --i)
            if (changes.at(i).contains(name))
                return changes.at(i).value(name);
        return {};
    }
public slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
    {
        // PropertiesChanged is shared by the interfaces of an object and names the one it concerns
        // in its first argument.
        if (interface == Player)
            changes.append(changed);
    }
};

// The two tests share one program, window and media service: oneVolumeEverywhere starts them and
// repeatAndShuffleEverywhere goes on with them, so their order matters. QTest runs the slots in
// the order of declaration.
class VolumeTest : public QObject {
    Q_OBJECT
    std::unique_ptr<PrivateSoundServer> sound;
    std::unique_ptr<PrivateSessionBus> session;
    // Given to pactl, so that it asks the same private server the engine plays to.
    QProcessEnvironment soundEnvironment;
    QString clientName = QStringLiteral("client");
    // Numbers the bus connections made by publish; cleanupTestCase rebuilds their names from it.
    int connections = 0;

    QDBusConnection client() { return QDBusConnection(clientName); }

    std::unique_ptr<MprisService> publish(TForm1& form)
    {
        return publishMprisService(form, session->address, QStringLiteral("player%1").arg(++connections));
    }

    QDBusMessage call(const QString& interface, const QString& method, const QVariantList& arguments = {})
    {
        return callMpris(client(), interface, method, arguments);
    }

    QVariant property(const QString& name)
    {
        const QDBusMessage reply = call(Properties, QStringLiteral("Get"), {Player, name});
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }

    void setProperty(const QString& name, const QVariant& value)
    {
        // The D-Bus signature of Set takes a variant, so the value is wrapped in QDBusVariant. The
        // reply is dropped: whether the value was taken shows only when it is read back.
        call(Properties, QStringLiteral("Set"), {Player, name, QVariant::fromValue(QDBusVariant(value))});
    }

    QByteArray pactl(const QStringList& arguments)
    {
        QProcess process;
        process.setProcessEnvironment(soundEnvironment);
        process.start(QStringLiteral("pactl"), arguments);
        process.waitForFinished(10000);
        return process.readAllStandardOutput();
    }

    std::optional<MixerRow> mixerRow()
    {
        // If pactl fails or prints nothing, the parsed array is empty and there is no row. Two or
        // more streams give none either, since it would be unclear which one is the player's.
        const QJsonArray inputs = QJsonDocument::fromJson(pactl({"--format=json", "list", "sink-inputs"})).array();
        if (inputs.size() != 1)
            return std::nullopt;
        const QJsonObject input = inputs.first().toObject();
        MixerRow row;
        row.index = input.value("index").toInt();
        row.muted = input.value("mute").toBool();
        const QJsonObject channels = input.value("volume").toObject();
        if (channels.isEmpty())
            return std::nullopt;
        // The first channel stands for the stream. PulseAudio's normal level is 65536, so a value
        // of 32768 gives 50 percent.
        row.percent = channels.begin().value().toObject().value("value").toDouble() * 100.0 / 65536.0;
        return row;
    }

    // The three places agree on `percent` (and mute): the mixer, the media
    // controls (the value read and the one last told), the window's device.
    void expectEverywhere(double percent, bool muted, Changes& told, const char* step)
    {
        // While muted the bus reads 0, but the mixer and the device keep their percent: at 50
        // muted, the bus is expected to give 0.0 and the other two 50.
        const double busValue = muted ? 0.0 : percent / 100.0;
        // The change arrives from another process, so the mixer is asked again until it agrees.
        // Half a percent allows for rounding to the server's whole steps.
        QVERIFY2(waitFor([&] {
                     const std::optional<MixerRow> row = mixerRow();
                     return row && std::abs(row->percent - percent) < 0.5 && row->muted == muted;
                 }),
                 step);
        QVERIFY2(waitFor([&] { return std::abs(told.last("Volume").toDouble() - busValue) < 0.005; }), step);
        QVERIFY2(std::abs(property("Volume").toDouble() - busValue) < 0.005, step);
        // Without a volume the device counts as -1, which lies outside the tolerance even when 0
        // is expected.
        QVERIFY2(std::abs(form->MediaPlayer1->volume().value_or(-1) - percent) < 0.5, step);
        QCOMPARE(form->MediaPlayer1->muted(), muted);
    }

    std::unique_ptr<OrvinProgram> program;
    // Points into program and is not owned; it is valid only while program lives.
    TForm1* form = nullptr;
    std::unique_ptr<MprisService> service;

private slots:
    void initTestCase()
    {
        sound = std::make_unique<PrivateSoundServer>();
        if (!sound->unavailable().isEmpty())
            QSKIP(qPrintable("no private sound server: " + sound->unavailable()));
        // Derived before the test's own environment is changed; its PULSE_SERVER is then set here
        // too. This has to come before the program starts.
        soundEnvironment = sound->environmentFor(QProcessEnvironment::systemEnvironment());
        // The engine plays to it.
        qputenv("PULSE_SERVER", soundEnvironment.value("PULSE_SERVER").toUtf8());
        // Inherited values could send the stream to another sink or server, or change its
        // properties.
        for (const char* name : {"PULSE_SINK", "PULSE_PROP", "PULSE_PROP_OVERRIDE", "PIPEWIRE_REMOTE"})
            qunsetenv(name);
        session = std::make_unique<PrivateSessionBus>();
        if (session->address.isEmpty())
            QSKIP("dbus-daemon could not be started: no private session bus");
        // Registers the connection under clientName, which client() later looks up by that name.
        QVERIFY(QDBusConnection::connectToBus(session->address, clientName).isConnected());
    }

    void cleanupTestCase()
    {
        // The service was made from the form inside program, so it goes before the program, and
        // the connections go last.
        service.reset();
        program.reset();
        QDBusConnection::disconnectFromBus(clientName);
        for (int i = 1; i <= connections; ++i)
            QDBusConnection::disconnectFromBus(QStringLiteral("player%1").arg(i));
    }

    void oneVolumeEverywhere()
    {
        program = startProgram();
        form = &program->Form1;
        service = publish(*form);
        QVERIFY(service);
        Changes told;
        // Connected before the first change, so that told holds every value the checks below wait
        // for.
        client().connect(MprisService::ServiceName, MprisService::ObjectPath, Properties,
                         QStringLiteral("PropertiesChanged"), &told,
                         SLOT(propertiesChanged(QString, QVariantMap, QStringList)));

        // Before any stream: kept, and read back at once.
        setProperty("Volume", 0.4);
        QTRY_COMPARE(property("Volume").toDouble(), 0.4);
        QCOMPARE(form->MediaPlayer1->volume().value_or(-1), 40.0);
        // Nothing plays yet, so 0.4 can only have been kept by the player.
        QVERIFY(!mixerRow());

        // The stream appears with it.
        form->LoadTrackFromPath(MediaFixtures::tone("wav", 60, "volume tone"));
        click(form->Image2);
        QVERIFY(form->IsPlaying);
        expectEverywhere(40, false, told, "kept until the stream appeared");
        // A failed QVERIFY inside expectEverywhere returns from that helper alone. The test has to
        // look for the failure and stop itself, here and after the later calls.
        if (QTest::currentTestFailed())
            return;

        SinkRecording recording(*sound);
        QString why;
        QVERIFY2(recording.start(&why), qPrintable(why));
        // Waits for more than 600 ms of new recording and measures its last 200 ms, so the first
        // 400 ms after the call, where the old level may still sound, are left out. On a timeout
        // it gives -1, which cannot pass the comparison of levels below.
        const auto levelAfterChange = [&]() -> double {
            // What sounds once the change has reached the sink.
            const double from = recording.recordedMs();
            if (!waitFor([&] { return recording.recordedMs() > from + 600; }, 20000))
                return -1;
            return levelOf(recording.samples(), 200);
        };

        setProperty("Volume", 0.6);
        expectEverywhere(60, false, told, "from the bus");
        if (QTest::currentTestFailed())
            return;
        const double at60 = levelAfterChange();

        // The row can be dereferenced because expectEverywhere has just found one.
        pactl({"set-sink-input-volume", QString::number(mixerRow()->index), "30%"});
        expectEverywhere(30, false, told, "from the mixer");
        if (QTest::currentTestFailed())
            return;
        // From 60 to 30 percent the amplitude falls to 0.5 cubed, or 0.125, which is about -18.06
        // dB; the measured ratio must lie within 1 dB of that.
        const double at30 = levelAfterChange();
        // The server's percent is cubic in the sound's amplitude.
        QVERIFY2(std::abs(20 * std::log10(at30 / at60) - 60 * std::log10(30.0 / 60.0)) < 1.0,
                 qPrintable(QStringLiteral("%1 / %2").arg(at30).arg(at60)));

        // Kept to show that the volume note leaves both read-outs as they were.
        const QString status = form->Label13->caption();
        const QString kind = form->Label14->caption();
        // One key press is a step of 5: 30 becomes 35, the keypad's minus returns it to 30, and
        // the volume key raises it to 35 again.
        QTest::keyClick(form, Qt::Key_Plus);
        expectEverywhere(35, false, told, "by the + key");
        if (QTest::currentTestFailed())
            return;
        QVERIFY(form->VolumeShown && form->VolumeShown->isVisible());
        QCOMPARE(form->VolumeShown->text(), QStringLiteral("Сила на звука: 35 %"));
        QCOMPARE(form->Label13->caption(), status);
        QCOMPARE(form->Label14->caption(), kind);
        QTest::keyClick(form, Qt::Key_Minus, Qt::KeypadModifier);
        expectEverywhere(30, false, told, "by the keypad's -");
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(form, Qt::Key_VolumeUp);
        expectEverywhere(35, false, told, "by the volume key");
        if (QTest::currentTestFailed())
            return;

        // The wheel over the body and the read-outs, not over the list. (A
        // control there lets the wheel go on to the window, which the window
        // system's events do by themselves; a test's own do not propagate.)
        for (QWidget* over : {static_cast<QWidget*>(form->Image1), static_cast<QWidget*>(form->Label8)}) {
            const double before = form->MediaPlayer1->volume().value_or(0);
            const QPointF at = over->mapTo(form, QPointF(5, 5));
            // Makes sure that the control is the topmost one at this point, so that a wheel turned
            // there would reach it first.
            QVERIFY(form->childAt(at.toPoint()) == over);
            // An angle of 120 is one notch of a common wheel. The control must leave the event
            // unaccepted, or it would not go on to the window.
            QWheelEvent upOverControl(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120),
                                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(over, &upOverControl);
            QVERIFY(!upOverControl.isAccepted());
            // The same notch, now given to the window in its own coordinates, as if passed on. The
            // two rounds take the volume from 35 to 40 and then to 45.
            QWheelEvent up(at, form->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(form, &up);
            expectEverywhere(before + 5, false, told, "by the wheel");
            if (QTest::currentTestFailed())
                return;
        }
        const double beforeList = form->MediaPlayer1->volume().value_or(0);
        QWheelEvent overList(QPointF(5, 5), form->StringGrid1->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120),
                             Qt::NoButton, {}, Qt::NoScrollPhase, false);
        // A scrolling view receives its wheel events through the viewport, so the event goes there
        // and not to the grid itself.
        QApplication::sendEvent(form->StringGrid1->viewport(), &overList);
        QCOMPARE(form->MediaPlayer1->volume().value_or(0), beforeList);

        // Bad values: below 0 and above 1 clamped, NaN refused.
        setProperty("Volume", std::numeric_limits<double>::quiet_NaN());
        expectEverywhere(beforeList, false, told, "NaN refused");
        if (QTest::currentTestFailed())
            return;
        setProperty("Volume", 2.0);
        expectEverywhere(100, false, told, "above 1 clamped");
        if (QTest::currentTestFailed())
            return;
        setProperty("Volume", -0.5);
        expectEverywhere(0, false, told, "below 0 clamped");
        if (QTest::currentTestFailed())
            return;
        // Leaves 0 again, so that the mute steps below have a volume that differs from the muted
        // reading.
        setProperty("Volume", 0.5);
        expectEverywhere(50, false, told, "back to half");
        if (QTest::currentTestFailed())
            return;

        // Mute by the key and in the mixer: the bus reads 0, unmute brings 50 back.
        QTest::keyClick(form, Qt::Key_M);
        expectEverywhere(50, true, told, "muted by M");
        if (QTest::currentTestFailed())
            return;
        // The note shows the volume that is kept under the mute, not the 0 on the bus.
        QCOMPARE(form->VolumeShown->text(), QStringLiteral("Без звук (50 %)"));
        QTest::keyClick(form, Qt::Key_M);
        expectEverywhere(50, false, told, "unmuted by M");
        if (QTest::currentTestFailed())
            return;
        pactl({"set-sink-input-mute", QString::number(mixerRow()->index), "1"});
        expectEverywhere(50, true, told, "muted in the mixer");
        if (QTest::currentTestFailed())
            return;
        // Sent while the stream is still muted in the mixer, so both the new percent and the
        // cleared mute have to arrive.
        setProperty("Volume", 0.7);
        expectEverywhere(70, false, told, "a volume from the bus unmutes");
        if (QTest::currentTestFailed())
            return;

        // The note goes away by itself.
        QVERIFY(waitFor([&] { return !form->VolumeShown->isVisible(); }));
    }

    // LoopStatus and Shuffle over the bus, the menu items and the keys agree.
    void repeatAndShuffleEverywhere()
    {
        // Set by the test before; without it this one fails here instead of using a null window.
        QVERIFY(form);
        Changes told;
        client().connect(MprisService::ServiceName, MprisService::ObjectPath, Properties,
                         QStringLiteral("PropertiesChanged"), &told,
                         SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        QCOMPARE(property("LoopStatus").toString(), QStringLiteral("None"));
        QCOMPARE(property("Shuffle").toBool(), false);
        QVERIFY(form->RepeatNoneItem->isChecked());

        setProperty("LoopStatus", QStringLiteral("Playlist"));
        QVERIFY(waitFor([&] { return told.last("LoopStatus").toString() == "Playlist"; }));
        QVERIFY(form->RepeatListItem->isChecked());
        // Not a loop status, so the value read next must still be the last good one.
        setProperty("LoopStatus", QStringLiteral("Sometimes"));
        QCOMPARE(property("LoopStatus").toString(), QStringLiteral("Playlist"));

        // With the whole list repeating, the key turns repeat off.
        QTest::keyClick(form, Qt::Key_L);
        QVERIFY(waitFor([&] { return told.last("LoopStatus").toString() == "None"; }));
        QVERIFY(form->RepeatNoneItem->isChecked());
        form->RepeatTrackItem->trigger();
        QVERIFY(waitFor([&] { return told.last("LoopStatus").toString() == "Track"; }));
        QCOMPARE(property("LoopStatus").toString(), QStringLiteral("Track"));

        QTest::keyClick(form, Qt::Key_R);
        QVERIFY(waitFor([&] { return told.last("Shuffle").toBool(); }));
        QVERIFY(form->ShuffleItem->isChecked());
        setProperty("Shuffle", false);
        // A property that was never told also reads as false, so isValid makes sure a value did
        // arrive.
        QVERIFY(waitFor([&] { return told.last("Shuffle").isValid() && !told.last("Shuffle").toBool(); }));
        QVERIFY(!form->ShuffleItem->isChecked());
        // The menu item changes the state without the bus, which is then read until it follows.
        form->ShuffleItem->trigger();
        QTRY_COMPARE(property("Shuffle").toBool(), true);
    }
};

QTEST_MAIN(VolumeTest)
#include "test_volume.moc"
