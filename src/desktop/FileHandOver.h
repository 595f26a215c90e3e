#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class TForm1;
class WindowFileDrops;

// A second start from the desktop hands its files to the player already
// running in the session, over the session bus, instead of opening a second
// window. The running player takes them as a drop on its window and comes
// to the front.
//
// On the bus: the object FileHandOverService::ObjectPath, interface
// FileHandOverService::Interface, method HandOver(as uris, x sentAtMs), under
// the player's media-controls name (org.mpris.MediaPlayer2.orvin_player).
// sentAtMs is the caller's CLOCK_MONOTONIC in milliseconds: a call that comes
// too late (the running player was stopped or busy, and the caller has
// started a player of its own) is refused, so the files never open twice.
// Resume(x sentAtMs), under the same rule, brings the last list back there
// (orvin-player --resume while a player runs).
class FileHandOverService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.orvinplayer.FileHandOver")
public:
    FileHandOverService(TForm1& form, WindowFileDrops& drops);
    ~FileHandOverService() override;

    static const QString ObjectPath;
    static const QString Interface;

    bool connectToBus(const QDBusConnection& bus);

public slots:
    // The URIs are read as a drop's are: local files only, never followed.
    void HandOver(const QStringList& uris, qlonglong sentAtMs);
    // The last list comes back in the running player, as its menu item brings it.
    void Resume(qlonglong sentAtMs);

private:
    bool tooLate(qlonglong sentAtMs);
    void comeToFront();
    TForm1& form;
    WindowFileDrops& drops;
    QDBusConnection bus{QString()};
};

// Hands the items to the running player; false when there is no session bus,
// no player, or it did not take them within a second (start as usual then).
bool handOverToRunningPlayer(const QList<QUrl>& items);
// Asks the running player to bring the last list back; false as above.
bool askRunningPlayerToResume();
