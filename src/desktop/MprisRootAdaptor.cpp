/*
 * Gives the fixed texts that describe the program and passes Raise and Quit on to the main window
 * through invokeHandler. Raise acts before its call returns, while Quit waits for a zero timer.
 */
#include "desktop/MprisRootAdaptor.h"

#include "forms/OrvinPlayer.h"
#include "toolkit/HandlerInvocation.h"

#include <QTimer>

MprisRootAdaptor::MprisRootAdaptor(QObject* object, TForm1& form) : QDBusAbstractAdaptor(object), form(form) {}

QString MprisRootAdaptor::identity() const
{
    return QStringLiteral("Orvin Player");
}

QString MprisRootAdaptor::desktopEntry() const
{
    // The desktop entry's file name without its .desktop ending, which is the form MPRIS clients
    // look it up by.
    return QStringLiteral("orvin-player");
}

QStringList MprisRootAdaptor::supportedUriSchemes() const
{
    // Matches MprisPlayerAdaptor::OpenUri, which refuses addresses that are not local files.
    return {QStringLiteral("file")};
}

QStringList MprisRootAdaptor::supportedMimeTypes() const
{
    // The types of the desktop entry (data/orvin-player.desktop).
    return {QStringLiteral("audio/mpeg"),       QStringLiteral("audio/x-mpeg"),
            QStringLiteral("audio/mp3"),        QStringLiteral("audio/x-mp3"),
            QStringLiteral("audio/wav"),        QStringLiteral("audio/x-wav"),
            QStringLiteral("audio/vnd.wave"),   QStringLiteral("audio/ogg"),
            QStringLiteral("audio/x-vorbis+ogg"), QStringLiteral("application/ogg"),
            QStringLiteral("audio/x-ms-wma"),   QStringLiteral("audio/x-mp2"),
            QStringLiteral("video/mpeg"),       QStringLiteral("video/x-mpeg"),
            QStringLiteral("video/x-msvideo"),  QStringLiteral("video/avi"),
            QStringLiteral("video/x-ms-asf"),   QStringLiteral("application/vnd.ms-asf"),
            QStringLiteral("video/x-ms-wmv"),   QStringLiteral("application/x-cda")};
}

void MprisRootAdaptor::Raise()
{
    // A minimised window has to be restored first; raise then changes only its place in the stack,
    // and activateWindow asks for the keyboard focus.
    invokeHandler([this] {
        form.showNormal();
        form.raise();
        form.activateWindow();
    });
}

void MprisRootAdaptor::Quit()
{
    // After the reply has gone out.
    QTimer::singleShot(0, &form, [this] { invokeHandler([this] { form.Image31Click(); }); });
}
