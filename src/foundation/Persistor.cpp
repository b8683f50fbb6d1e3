/*
 * Moves registered items between their owners' functions and one file per key. Registration reads
 * the file and passes its bytes to the owner; saving asks the owner for fresh bytes. Writes take
 * two routes: directly on the calling thread, or gathered by the debouncer and posted to a writer
 * thread. The direct route first waits for the posted writes, so older bytes cannot land over
 * newer ones.
 */
#include "foundation/Persistor.h"

#include "foundation/AppGroup.h"
#include "foundation/Lifecycle.h"
#include "foundation/net/SerialWorker.h"
#include "foundation/storage/CorruptCopy.h"

#include <utility>

namespace plimsworth {

Persistor& Persistor::shared()
{
    // Never deleted, so it is still there for lifecycle signals that arrive during exit.
    static Persistor* instance = new Persistor;
    return *instance;
}

Persistor::Persistor(const durrowcache::Options& options)
{
    try {
        m_storage = std::make_unique<durrowcache::Storage>(options);
    } catch (const std::exception&) {
        // Without a store the object still works: registering, loading and saving then do nothing.
        m_storage.reset();
    }
    subscribe();
}

Persistor::Persistor(const QString& folder, const QString& appGroup)
    : Persistor([&] {
        durrowcache::Options options;
        options.directoryUrl = AppGroup(appGroup).containerURL();
        options.folder = folder;
        return options;
    }())
{
}

Persistor::~Persistor()
{
    // The writes under way end before the storage they write through.
    m_writer.reset();
}

void Persistor::subscribe()
{
    m_bag = std::make_unique<QObject>();
    Lifecycle& lifecycle = Lifecycle::shared();
    // A direct connection runs save() inside the signal's emission, so the files are written
    // before the emitter goes on.
    QObject::connect(
        &lifecycle, &Lifecycle::willTerminate, m_bag.get(), [this] { save(); }, Qt::DirectConnection);
    QObject::connect(
        &lifecycle, &Lifecycle::willResignActive, m_bag.get(), [this] { save(); }, Qt::DirectConnection);
}

void Persistor::registerItem(Item item)
{
    if (!m_storage) {
        return;
    }
    const QString key = item.key;
    const auto fromData = item.fromData; // the owner's setter may register further items
    m_items.push_back(std::move(item));
    QByteArray data;
    try {
        data = m_storage->load(key, durrowcache::Storage::Expiry::never());
    } catch (const std::exception&) {
        return;
    }
    if (fromData && !fromData(data)) {
        // Keep what could not be read: the next save replaces the file.
        durrowcache::keepCorruptCopy(m_storage->fileUrl(key));
    }
}

void Persistor::save()
{
    // A write still under way off the main thread holds older bytes: it lands first.
    m_saveSoon.cancel();
    // Every item is written below, so the keys still waiting need no write of their own.
    m_keysToWrite.clear();
    waitForWrites();
    for (const Item& item : m_items) {
        write(item);
    }
}

void Persistor::save(const QString& key)
{
    waitForWrites();
    for (const Item& item : m_items) {
        if (item.key == key) {
            write(item);
        }
    }
}

void Persistor::saveSoon(const QString& key)
{
    if (!m_storage) {
        return;
    }
    if (!m_keysToWrite.contains(key)) {
        m_keysToWrite << key;
    }
    m_saveSoon.schedule([this] { writeSoonInBackground(); });
}

void Persistor::writeSoonInBackground()
{
    std::vector<std::pair<QString, QByteArray>> writes;
    // The list is emptied as it is taken, so a saveSoon() call made from toData queues its key for
    // a later round.
    for (const QString& key : std::exchange(m_keysToWrite, {})) {
        for (const Item& item : m_items) {
            if (item.key != key) {
                continue;
            }
            if (std::optional<QByteArray> data = item.toData ? item.toData() : std::nullopt) {
                writes.emplace_back(key, std::move(*data));
            }
        }
    }
    if (writes.empty()) {
        return;
    }
    if (!m_writer) {
        m_writer = std::make_unique<SerialWorker>(QStringLiteral("Persistor"));
    }
    // The job holds a bare storage pointer, which stays valid because the destructor ends the
    // writer before the storage goes. It carries its own copies of the bytes and touches no item.
    m_writer->post([storage = m_storage.get(), writes = std::move(writes)] {
        for (const auto& [key, data] : writes) {
            try {
                storage->save(data, key);
            } catch (const std::exception&) {
            }
        }
    });
}

void Persistor::waitForWrites()
{
    if (m_writer) {
        // The empty job queues behind the writes already posted, so its end means that they have
        // ended too.
        m_writer->run([] {}).waitForFinished();
    }
}

void Persistor::write(const Item& item)
{
    if (!m_storage) {
        return;
    }
    const std::optional<QByteArray> data = item.toData ? item.toData() : std::nullopt;
    if (!data) {
        return;
    }
    try {
        m_storage->save(*data, item.key);
    } catch (const std::exception&) {
    }
}

} // namespace plimsworth
