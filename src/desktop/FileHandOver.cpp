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
    if (!connection.isConnected() || !QDBusConnection(connection).registerObject(ObjectPath, this,
                                                                                 QDBusConnection::ExportAllSlots))
        return false;
    bus = connection;
    return true;
}

void FileHandOverService::HandOver(const QStringList& uris, qlonglong sentAtMs)
{
    if (monotonicMs() - sentAtMs > LatestTakenMs) {
        sendErrorReply(QDBusError::TimedOut, QStringLiteral("Handed over too late: the caller starts on its own."));
        return;
    }
    QList<QUrl> items;
    for (const QString& uri : uris)
        items << QUrl(uri, QUrl::StrictMode);
    // After the reply has gone out: the second start waits for nothing more.
    QTimer::singleShot(0, this, [this, items] {
        invokeHandler([this] {
            form.showNormal();
            form.raise();
            form.activateWindow();
        });
        drops.handOver(items);
    });
}

bool handOverToRunningPlayer(const QList<QUrl>& items)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QStringList uris;
    for (const QUrl& item : items)
        uris << QString::fromUtf8(item.toEncoded());
    QDBusMessage call = QDBusMessage::createMethodCall(MprisService::ServiceName, FileHandOverService::ObjectPath,
                                                       FileHandOverService::Interface, QStringLiteral("HandOver"));
    call << uris << monotonicMs();
    return bus.call(call, QDBus::Block, AnswerTimeoutMs).type() == QDBusMessage::ReplyMessage;
}
