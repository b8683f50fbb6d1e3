#pragma once

#include "foundation/Debouncer.h"
#include "foundation/json/Json.h"
#include "foundation/storage/Storage.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plimsworth {

class SerialWorker;

// Keeps a few application values on disk for their owners: an owner registers an item (a key
// and two functions), registration hands it the stored bytes at once, and every item's bytes
// are written back when the application resigns active and when it terminates
// (Lifecycle::willResignActive / willTerminate). An owner that tells of a change (saveSoon) has
// its item written within about a second as well, so a killed process keeps it: the bytes are
// taken on the main thread, the file is written on a thread of the persistor's own. The files
// live in a durrowcache::Storage, one per key; writes are atomic, and land in the order they
// were asked for.
//
//     Persistor::shared().registerItem(Persistor::Item::codable<Preference>(
//         "preference",
//         [this] { return std::optional<Preference>(m_preference); },
//         [this](std::optional<Preference> stored) { if (stored) m_preference = *stored; }));
//
// A stored file that the item cannot read is kept beside the original as "<key>.corrupt"
// before it is overwritten. Every failure is silent. Use from the main thread.
//
//     Persistor::shared().saveSoon("preference");   // after the owner changed its value
class Persistor {
public:
    struct Item {
        QString key;
        // The bytes to store now; absent stores nothing and leaves the file as it is.
        std::function<std::optional<QByteArray>()> toData = [] { return std::optional<QByteArray>(); };
        // Receives the stored bytes at registration; returns false when it could not read them.
        std::function<bool(const QByteArray&)> fromData = [](const QByteArray&) { return true; };

        // An item for a codable value, stored as its JSON. A stored file that does not decode
        // calls `set` with absent; one that decodes only by falling back on defaults in places
        // (JsonDecoder::noteFallback) calls `set` with that value, and is kept as "<key>.corrupt".
        template <class T>
        static Item codable(
            QString key, std::function<std::optional<T>()> get, std::function<void(std::optional<T>)> set);
    };

    // The one shared instance, on the default store (Application Support/<bundle id>/Default).
    static Persistor& shared();

    explicit Persistor(const durrowcache::Options& options = durrowcache::Options());
    // A store in the application group's container, in `folder`.
    Persistor(const QString& folder, const QString& appGroup);
    ~Persistor();
    Persistor(const Persistor&) = delete;
    Persistor& operator=(const Persistor&) = delete;

    // Keeps the item and hands it the stored bytes, if any. Does nothing when there is no store.
    void registerItem(Item item);
    // Writes every item in registration order; errors are ignored item by item.
    void save();
    // Writes the items registered under `key` now (an owner that keeps its file current).
    void save(const QString& key);
    // Writes the items registered under `key` `saveDelay` seconds after the last call (at most
    // `saveMaximumWait` after the first one still waiting), off the main thread: an owner calls
    // it after each change of its value.
    void saveSoon(const QString& key);
    static constexpr double saveDelay = 0.5;
    static constexpr double saveMaximumWait = 1.0;
    // Waits until the writes begun off the main thread have reached their files.
    void waitForWrites();
    // The value stored under `key` (plain or in an {"object": ...} envelope), or absent.
    template <class T> std::optional<T> load(const QString& key);

    const std::vector<Item>& items() const { return m_items; }
    durrowcache::Storage* storage() const { return m_storage.get(); }

private:
    void subscribe();
    void write(const Item& item);
    // Takes the bytes of the items waiting for saveSoon and hands them to the writer thread.
    void writeSoonInBackground();

    std::vector<Item> m_items;
    std::unique_ptr<durrowcache::Storage> m_storage;
    std::unique_ptr<QObject> m_bag; // context of the lifecycle connections
    QStringList m_keysToWrite; // waiting for m_saveSoon
    Debouncer m_saveSoon { saveDelay, saveMaximumWait };
    // Made on the first write off the main thread; ends (after its writes) before the storage.
    std::unique_ptr<SerialWorker> m_writer;
};

template <class T>
Persistor::Item Persistor::Item::codable(
    QString key, std::function<std::optional<T>()> get, std::function<void(std::optional<T>)> set)
{
    Item item;
    item.key = std::move(key);
    item.toData = [get = std::move(get)]() -> std::optional<QByteArray> {
        const std::optional<T> value = get();
        if (!value) {
            return std::nullopt;
        }
        try {
            return Json::encode(*value);
        } catch (const JsonError&) {
            return std::nullopt;
        }
    };
    item.fromData = [set = std::move(set)](const QByteArray& data) {
        std::optional<T> value;
        bool inFull = true;
        try {
            const JsonDecoder decoder(Json::parse(data));
            value = JsonCoding<T>::decode(decoder);
            inFull = !decoder.fellBack();
        } catch (const JsonError&) {
            set(std::nullopt);
            return false;
        }
        set(std::move(value));
        return inFull; // a value read with defaults in places counts as not read: the file is kept
    };
    return item;
}

template <class T> std::optional<T> Persistor::load(const QString& key)
{
    if (!m_storage) {
        return std::nullopt;
    }
    try {
        return m_storage->load<T>(key);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace plimsworth
