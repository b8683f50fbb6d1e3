#pragma once

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace plimsworth {

// Makes what a store's saves wrote durable without the saving thread waiting for the disk. The
// saving connection commits into the write-ahead log without syncing (the page cache holds it, so
// a killed or crashed program loses nothing); after each commit this checkpoints the log into the
// store file on a thread and a connection of its own, which syncs the log to the disk first and
// then the file. A power cut in the moment between a commit and its flush can lose that save,
// never the file. The saving connection leaves checkpoints to this (no automatic ones), so a
// save never copies the log either.
//
//     WalFlusher flusher(path);
//     ... commit on the saving connection ...
//     flusher.request();            // returns at once
//     flusher.waitUntilFlushed();   // when it matters that all of it is on the disk
class WalFlusher {
public:
    explicit WalFlusher(QString path);
    // Flushes what was requested, then closes its connection.
    ~WalFlusher();
    WalFlusher(const WalFlusher&) = delete;
    WalFlusher& operator=(const WalFlusher&) = delete;

    // Asks for a flush of everything committed so far; requests made while one runs are served
    // by one more.
    void request();
    // Waits until every request made so far has been served.
    void waitUntilFlushed();

private:
    void run();

    const QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_served;
    std::uint64_t m_requested = 0;
    std::uint64_t m_flushed = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace plimsworth
