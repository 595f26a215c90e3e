#include "desktop/FileHandOver.h"

#include "desktop/MprisService.h"
#include "desktop/WindowFileDrops.h"
#include "forms/OrvinPlayer.h"
#include "toolkit/HandlerInvocation.h"

#include <QDBusMessage>
#include <QTimer>

namespace {
constexpr int AnswerTimeoutMs = 1000;
}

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

void FileHandOverService::HandOver(const QStringList& uris)
{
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
    call << uris;
    return bus.call(call, QDBus::Block, AnswerTimeoutMs).type() == QDBusMessage::ReplyMessage;
}
