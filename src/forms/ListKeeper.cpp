/*
 * Compares a snapshot of the form with the last one whenever the event loop is about to block, and
 * turns a difference into a delayed or an immediate keep(). That makes bytes of the list and hands
 * them to the writer's thread, unless they equal the last ones handed over. keepNow() also waits
 * for that thread.
 */
#include "forms/ListKeeper.h"

#include "core/KeptList.h"
#include "forms/OrvinPlayer.h"

#include <QAbstractEventDispatcher>

ListKeeper::ListKeeper(TForm1& form) : form(form)
{
    lastSeen = watchedNow();
    delay.setSingleShot(true);
    delay.setInterval(KeepDelayMs);
    connect(&delay, &QTimer::timeout, this, &ListKeeper::keep);
    position.setInterval(PositionEveryMs);
    connect(&position, &QTimer::timeout, this, [this] {
        if (this->form.IsPlaying && this->form.TrackLoaded())
            keep();
    });
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, &ListKeeper::look);
    connect(&form, &TForm1::closed, this, &ListKeeper::keepNow);
}

ListKeeper::~ListKeeper()
{
    keepNow();
}

ListKeeper::Watched ListKeeper::watchedNow() const
{
    return Watched{form.StringGrid2->writeCount(), form.StringGrid1->rowCount(), form.StringGrid1->row(),
                   form.CurrentRow,                form.MediaPlayer1->FileName,  form.IsPlaying,
                   form.ResumePosition};
}

void ListKeeper::look()
{
    const Watched now = watchedNow();
    if (now == lastSeen)
        return;
    // Worked out before lastSeen is overwritten, as it needs both states.
    const bool stopped = lastSeen.playing && !now.playing;
    lastSeen = now;
    // The place is looked at only while a file plays: an idle player is not
    // woken for it.
    if (now.playing && !position.isActive())
        position.start();
    else if (!now.playing)
        position.stop();
    if (stopped) {
        // A pause or stop: the place is kept at once.
        delay.stop();
        keep();
    } else if (!delay.isActive()) {
        // A delay already running is not restarted, so steady changes cannot put the write off for
        // good: with one every 100 ms it still comes about 500 ms after the first.
        delay.start();
    }
}

void ListKeeper::keep()
{
    const KeptList list = form.KeptListNow();
    if (list.paths.isEmpty())
        return;
    QByteArray bytes = writeKeptList(list);
    if (bytes == lastHanded)
        return;
    lastHanded = bytes;
    ++handed;
    writer.write(std::move(bytes));
}

void ListKeeper::keepNow()
{
    delay.stop();
    keep();
    writer.finish();
}
