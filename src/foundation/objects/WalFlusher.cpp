#include "foundation/objects/WalFlusher.h"

#include <QFile>

#include <sqlite3.h>
#include <sys/stat.h>

namespace plimsworth {

namespace {

// Retries of an unfinished checkpoint before waiting for the next request: a reader that keeps
// the log for longer than that is served by the checkpoint after the next save.
constexpr int mostRetries = 50;

} // namespace

WalFlusher::WalFlusher(QString path)
    : m_path(std::move(path))
    , m_thread([this] { run(); })
{
}

WalFlusher::~WalFlusher()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void WalFlusher::request()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_requested;
    }
    m_wake.notify_all();
}

void WalFlusher::waitUntilFlushed()
{
    std::unique_lock lock(m_mutex);
    const std::uint64_t wanted = m_requested;
    m_served.wait(lock, [&] { return m_flushed >= wanted; });
}

void WalFlusher::run()
{
    std::unique_lock lock(m_mutex);
    int retriesLeft = 0;
    while (true) {
        const auto due = [&] { return m_stopping || m_requested > m_flushed; };
        if (retriesLeft > 0) {
            m_wake.wait_for(lock, retryInterval, due);
        } else {
            m_wake.wait(lock, due);
        }
        if (m_requested == m_flushed && m_stopping) {
            break;
        }
        const std::uint64_t serving = m_requested;
        const bool requested = serving > m_flushed;
        lock.unlock();
        const bool done = checkpoint();
        lock.lock();
        if (done && m_requested == serving) {
            // No save came meanwhile, so cutting the log has nothing left to copy and takes the
            // write lock only for a moment.
            lock.unlock();
            cutLog();
            lock.lock();
        }
        m_flushed = serving;
        m_served.notify_all();
        if (done) {
            retriesLeft = 0;
        } else if (requested) {
            retriesLeft = mostRetries;
        } else if (retriesLeft > 0) {
            --retriesLeft;
        }
    }
    lock.unlock();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool WalFlusher::connect()
{
    if (m_connected) {
        return true;
    }
    if (m_db == nullptr
        && sqlite3_open_v2(
               QFile::encodeName(m_path).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr)
            != SQLITE_OK) {
        sqlite3_close_v2(m_db);
        m_db = nullptr; // tried again with the next request; requests are still served
        return false;
    }
    m_connected = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    return m_connected;
}

bool WalFlusher::checkpoint()
{
    if (!connect()) {
        return false;
    }
    // A passive checkpoint never waits for the saving connection and never holds it up; what it
    // cannot copy now is tried again. It syncs the log before copying and the file after.
    int logFrames = -1;
    int copiedFrames = -1;
    const int result = sqlite3_wal_checkpoint_v2(m_db, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
    return result == SQLITE_OK && logFrames >= 0 && copiedFrames >= logFrames;
}

void WalFlusher::cutLog()
{
    if (logSize() > logSizeLimit) {
        // Without a busy handler this gives up at once while a save or a reader is under way;
        // the saving connection then cuts the log back itself when it next starts it again.
        sqlite3_wal_checkpoint_v2(m_db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
}

std::int64_t WalFlusher::logSize() const
{
    struct stat info { };
    return ::stat(QFile::encodeName(m_path + QStringLiteral("-wal")).constData(), &info) == 0 ? info.st_size : 0;
}

} // namespace plimsworth
