#pragma once

#include "forms/KeptListWriter.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class TForm1;

// Keeps the main window's list for the user (KeptListStore): the rows'
// files, the row of the loaded file, the marked row and the place Play goes
// on from. It watches the window's state whenever the event loop is about to
// wait (a comparison of a few numbers, never a write), and after a change
// writes within KeepDelayMs, so that a list being built by thousands of
// rows costs at most two writes a second. While a file plays, its place is
// kept every PositionEveryMs; a pause or stop, and the window's close, are
// kept at once. A list that holds no file (the empty row alone) never
// replaces a kept one. The window does not know the keeper exists.
class ListKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr int KeepDelayMs = 500;
    static constexpr int PositionEveryMs = 30000;

    // The form must outlive the keeper.
    explicit ListKeeper(TForm1& form);
    ~ListKeeper() override; // keeps the list as it stands, and waits for the disk

    // Keeps the list as it stands now and returns once it is on disk.
    void keepNow();

    // How many lists were handed to the disk (for the tests and the bench).
    int writesHanded() const { return handed; }

private:
    struct Watched {
        quint64 pathWrites = 0;
        int rows = 0;
        int selectedRow = 0;
        int currentRow = 0;
        QString fileName;
        bool playing = false;
        int resumePosition = 0;
        bool operator==(const Watched&) const = default;
    };
    Watched watchedNow() const;
    void look();
    void keep();

    TForm1& form;
    Watched lastSeen;
    QByteArray lastHanded;
    QTimer delay;
    QTimer position;
    KeptListWriter writer;
    int handed = 0;
};
