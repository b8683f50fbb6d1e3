#include "foundation/objects/WalFlusher.h"

#include <sqlite3.h>

namespace plimsworth {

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
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr)
        != SQLITE_OK) {
        sqlite3_close_v2(db);
        db = nullptr; // requests are still served, so nobody waits for ever
    }
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [&] { return m_stopping || m_requested > m_flushed; });
        if (m_requested == m_flushed && m_stopping) {
            break;
        }
        const std::uint64_t serving = m_requested;
        lock.unlock();
        if (db != nullptr) {
            // A passive checkpoint never waits for the saving connection and never holds it up;
            // what it cannot copy now goes with the next one. A failure leaves the log as it is.
            sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        lock.lock();
        m_flushed = serving;
        m_served.notify_all();
    }
    lock.unlock();
    sqlite3_close_v2(db);
}

} // namespace plimsworth
