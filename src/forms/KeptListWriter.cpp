/*
 * One mutex guards waiting, writing and ending; wake tells the thread of work or the end, and idle
 * tells finish() that a write is over.
 */
#include "forms/KeptListWriter.h"

#include "forms/KeptListStore.h"

#include <QDebug>

// The thread starts here and uses the other members at once, so it must stay the last one
// declared.
KeptListWriter::KeptListWriter() : thread([this] { run(); }) {}

KeptListWriter::~KeptListWriter()
{
    {
        std::lock_guard lock(mutex);
        ending = true;
    }
    wake.notify_one();
    thread.join();
}

void KeptListWriter::write(QByteArray bytes)
{
    {
        std::lock_guard lock(mutex);
        waiting = std::move(bytes);
    }
    wake.notify_one();
}

void KeptListWriter::finish()
{
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return !waiting && !writing; });
}

void KeptListWriter::run()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return waiting || ending; });
        if (!waiting)
            return; // ending, nothing left
        const QByteArray bytes = std::move(*waiting);
        waiting.reset();
        // Keeps finish() waiting during the unlocked write, while write() can already leave a
        // newer list.
        writing = true;
        lock.unlock();
        QString error;
        if (!KeptListStore::writeKeptList(bytes, &error))
            qWarning("The last list could not be kept: %s", qPrintable(error));
        lock.lock();
        writing = false;
        idle.notify_all();
    }
}
