/*
 * Holds both ends of the hand-over. A starting program sends its items or a resume request through
 * callRunningPlayer, a blocking call stamped with the monotonic clock. In the running player, the
 * called slot checks the stamp with tooLate and then queues the work on the event loop, so that
 * the reply is not held up. The caller takes anything but a normal reply as a failed hand-over.
 */
#include "desktop/FileHandOver.h"

#include "desktop/MprisService.h"
#include "desktop/WindowFileDrops.h"
#include "forms/OrvinPlayer.h"
#include "toolkit/HandlerInvocation.h"

#include <QDBusMessage>
#include <QTimer>

#include <ctime>

namespace {
// The caller waits this long; the player takes only calls younger than
// LatestTakenMs, leaving the answer time to arrive.
constexpr int AnswerTimeoutMs = 1000;
constexpr qlonglong LatestTakenMs = 800;

// The same clock in every process of the machine.
qlonglong monotonicMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qlonglong(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
} // namespace

const QString FileHandOverService::ObjectPath = QStringLiteral("/org/orvinplayer/FileHandOver");
const QString FileHandOverService::Interface = QStringLiteral("org.orvinplayer.FileHandOver");

FileHandOverService::FileHandOverService(TForm1& form, WindowFileDrops& drops) : form(form), drops(drops) {}

FileHandOverService::~FileHandOverService()
{
    if (bus.isConnected())
        bus.unregisterObject(ObjectPath);
}

bool FileHandOverService::connectToBus(const QDBusConnection& connection)
{
    // registerObject is not const, so it is called on a copy, which refers to the same connection.
    if (!connection.isConnected() || !QDBusConnection(connection).registerObject(ObjectPath, this,
                                                                                 QDBusConnection::ExportAllSlots))
        return false;
    // Kept only after registration succeeded, because the destructor unregisters through it.
    bus = connection;
    return true;
}

bool FileHandOverService::tooLate(qlonglong sentAtMs)
{
    // A call stamped 5000 is still taken at 5800 and refused at 5801.
    if (monotonicMs() - sentAtMs <= LatestTakenMs)
        return false;
    // Replies to the bus call being handled, so tooLate must run inside the slot, not from its
    // timer.
    sendErrorReply(QDBusError::TimedOut, QStringLiteral("Handed over too late: the caller starts on its own."));
    return true;
}

void FileHandOverService::comeToFront()
{
    invokeHandler([this] {
        form.showNormal();
        form.raise();
        form.activateWindow();
    });
}

void FileHandOverService::HandOver(const QStringList& uris, qlonglong sentAtMs)
{
    if (tooLate(sentAtMs))
        return;
    QList<QUrl> items;
    for (const QString& uri : uris)
        items << QUrl(uri, QUrl::StrictMode);
    // After the reply has gone out: the second start waits for nothing more.
    QTimer::singleShot(0, this, [this, items] {
        comeToFront();
        drops.handOver(items);
    });
}

void FileHandOverService::Resume(qlonglong sentAtMs)
{
    if (tooLate(sentAtMs))
        return;
    // Deferred as in HandOver, and dropped if this service is destroyed first.
    QTimer::singleShot(0, this, [this] {
        comeToFront();
        invokeHandler([this] { form.RestoreListClick(); });
    });
}

namespace {
bool callRunningPlayer(const QString& method, const QVariantList& arguments)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(MprisService::ServiceName, FileHandOverService::ObjectPath,
                                                       FileHandOverService::Interface, method);
    call.setArguments(arguments);
    // The stamp goes last, where both slots expect sentAtMs, and is taken just before sending.
    call << monotonicMs();
    // A refusal by tooLate or no answer within 1000 ms arrives as an error message, which gives
    // false.
    return bus.call(call, QDBus::Block, AnswerTimeoutMs).type() == QDBusMessage::ReplyMessage;
}
} // namespace

bool handOverToRunningPlayer(const QList<QUrl>& items)
{
    QStringList uris;
    // Sent percent-encoded, a space as %20, so that the strict parsing in HandOver can read it.
    for (const QUrl& item : items)
        uris << QString::fromUtf8(item.toEncoded());
    return callRunningPlayer(QStringLiteral("HandOver"), {uris});
}

bool askRunningPlayerToResume()
{
    return callRunningPlayer(QStringLiteral("Resume"), {});
}
