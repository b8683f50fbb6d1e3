#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

struct sqlite3;

namespace plimsworth {

// Makes what a store's saves wrote durable without the saving thread waiting for the disk. The
// saving connection commits into the write-ahead log without syncing (the page cache holds it, so
// a killed or crashed program loses nothing); after each commit this checkpoints the log into the
// store file on a thread and a connection of its own, which syncs the log to the disk first and
// then the file. So within moments of a save the store file alone holds it (a copy of that file
// is a whole library), and a power cut or a crash of the system loses at most the saves of that
// moment, never the file. The saving connection leaves checkpoints to this (no automatic ones),
// so a save never copies the log either.
//
// The log stays small: once it is copied whole, the saving connection starts it again from the
// beginning with its next commit and cuts it to logSizeLimit, and a log that has grown past that
// limit while saves came without pause is cut to nothing once they pause and it is copied. A
// checkpoint that cannot copy everything (a reader still needs the log) is tried again a little
// later.
//
//     WalFlusher flusher(path);
//     ... commit on the saving connection ...
//     flusher.request();            // returns at once
//     flusher.waitUntilFlushed();   // when it matters that all of it is on the disk
class WalFlusher {
public:
    // The size the log is cut back to once it is copied (the saving connection's
    // journal_size_limit), and beyond which it is cut to nothing.
    static constexpr std::int64_t logSizeLimit = 4 * 1024 * 1024;
    // How soon a checkpoint that could not copy everything is tried again.
    static constexpr std::chrono::milliseconds retryInterval { 200 };

    explicit WalFlusher(QString path);
    // Flushes what was requested, then closes its connection.
    ~WalFlusher();
    WalFlusher(const WalFlusher&) = delete;
    WalFlusher& operator=(const WalFlusher&) = delete;

    // Asks for a flush of everything committed so far; requests made while one runs are served
    // by one more.
    void request();
    // Waits until every request made so far has been served: checkpointed and synced as far as
    // the readers of the log allowed.
    void waitUntilFlushed();

private:
    void run();
    // One checkpoint of everything in the log; false when some of it is still to be copied.
    bool checkpoint();
    // Cuts a log larger than logSizeLimit to nothing, once everything in it is copied.
    void cutLog();
    // The connection, opened and made to read the store once: a connection that has never read
    // the file does not know its log yet, and its checkpoints do nothing.
    bool connect();
    std::int64_t logSize() const;

    const QString m_path;
    sqlite3* m_db = nullptr; // used on the flushing thread only
    bool m_connected = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_served;
    std::uint64_t m_requested = 0;
    std::uint64_t m_flushed = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace plimsworth
