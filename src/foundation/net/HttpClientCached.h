#pragma once

#include "foundation/FutureHelpers.h"
#include "foundation/net/HttpClient.h"
#include "foundation/net/SerialWorker.h"
#include "foundation/storage/Storage.h"

#include <QByteArray>
#include <QFuture>
#include <QPromise>
#include <QString>

#include <memory>
#include <optional>

namespace plimsworth {

// A disk store in front of an HttpClient: a fetch under a caller-chosen key is answered from
// the store while the stored entry is fresh enough, and otherwise goes to the network and
// refreshes the store. The key is the entry's file name, verbatim; the entry's age is its
// file's age, so every refresh restarts it. Only 2xx answers are stored.
//
//     plimsworth::HttpClient::Cached cached(plimsworth::HttpClient(), "Plimsworth.Responses");
//     using Expiry = durrowcache::Storage::Expiry;
//     plimsworth::thenOnLaterTurn(cached.data(request, "ip", Expiry::maxAge(3600)), this,
//         [](std::optional<QByteArray> bytes) { ... });
//     plimsworth::thenOnLaterTurn(cached.decode<Location>(request, "location", Expiry::never()), this,
//         [](QFuture<Location> fetched) { ... }); // fetched.result() throws the fetch's errors
//
// Operations run on the cache's own worker thread and continue there, on a later turn of its
// loop, after the network answers, so other operations may run while one waits; two overlapping
// fetches of one key both go to the network and the last save wins. Keep the cache alive until
// its operations have finished.
class HttpClient::Cached {
public:
    using Storage = durrowcache::Storage;

    // A cache on the given store; without one every fetch goes to the network and nothing is
    // stored.
    Cached(HttpClient httpClient, std::shared_ptr<Storage> storage);
    // A cache with a store of its own: default options with `folder` replaced (none when the
    // folder cannot be made).
    Cached(HttpClient httpClient, const QString& folder);
    ~Cached();
    Cached(const Cached&) = delete;
    Cached& operator=(const Cached&) = delete;

    const HttpClient& httpClient() const { return m_httpClient; }
    QFuture<std::shared_ptr<Storage>> storage() const;
    // Replaces the store (none: every fetch goes to the network).
    QFuture<void> setStorage(std::shared_ptr<Storage> storage);

    // The body bytes under `key`: from the store while fresh, else fetched and stored. Never
    // fails: a failed request, a transport error or a non-2xx answer gives none. A download
    // is returned even when storing it failed.
    QFuture<std::optional<QByteArray>> data(const Request& request, const QString& key, Storage::Expiry expiry);

    // The value of T under `key`: from the store while fresh, else fetched with
    // HttpClient::decode() and stored as JSON (a failure to store is ignored). Fails with the
    // fetch's errors; nothing is stored then. T must be codable both ways (foundation/json).
    template <class T> QFuture<T> decode(const Request& request, const QString& key, Storage::Expiry expiry)
    {
        auto promise = std::make_shared<QPromise<T>>();
        QFuture<T> future = promise->future();
        promise->start();
        m_worker.post([this, promise, request, key, expiry] {
            if (const std::shared_ptr<Storage> store = m_storage) {
                try {
                    promise->addResult(store->load<T>(key, expiry));
                    promise->finish();
                    return;
                } catch (...) {
                    // A miss, an expired or unreadable entry: fetch.
                }
            }
            thenOnLaterTurn(
                m_httpClient.decode<T>(request), m_worker.context(), [this, promise, key](QFuture<T> fetched) {
                    try {
                        const T value = fetched.result();
                        if (const std::shared_ptr<Storage> store = m_storage) {
                            try {
                                store->save(value, key);
                            } catch (...) {
                            }
                        }
                        promise->addResult(value);
                    } catch (...) {
                        promise->setException(std::current_exception());
                    }
                    promise->finish();
                });
        });
        return future;
    }

private:
    HttpClient m_httpClient;
    // Reached only on the worker.
    std::shared_ptr<Storage> m_storage;
    mutable SerialWorker m_worker;
};

} // namespace plimsworth
