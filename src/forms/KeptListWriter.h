#pragma once

#include <QByteArray>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// Writes the kept list on a thread of its own, so that the disk (a write and
// its flush, tens of milliseconds on a busy disk) never holds up the window.
// Only the newest list waiting is written: one handed over while another is
// still waiting replaces it.
class KeptListWriter {
public:
    KeptListWriter();
    ~KeptListWriter(); // writes what waits, then ends the thread

    void write(QByteArray bytes);
    // Returns once everything handed over has been written.
    void finish();

private:
    void run();

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::optional<QByteArray> waiting;
    bool writing = false;
    bool ending = false;
    std::thread thread;
};
