/*
 * Puts a disk store in front of the client's fetches, with the store pointer touched only on the
 * worker. A lookup is posted there; on a miss the network request starts and its continuation
 * returns to the same worker to save and answer. The worker is not blocked in between, so the
 * store may be replaced while a request is under way.
 */
#include "foundation/net/HttpClientCached.h"

namespace plimsworth {

namespace {

// Turns a failed construction into null, which the rest of the class treats as having no store.
std::shared_ptr<durrowcache::Storage> storageInFolder(const QString& folder)
{
    durrowcache::Options options;
    options.folder = folder;
    try {
        return std::make_shared<durrowcache::Storage>(options);
    } catch (...) {
        return nullptr;
    }
}

} // namespace

HttpClient::Cached::Cached(HttpClient httpClient, std::shared_ptr<Storage> storage)
    : m_httpClient(httpClient)
    , m_storage(std::move(storage))
    , m_worker(QStringLiteral("HttpClient.Cached"))
{
}

HttpClient::Cached::Cached(HttpClient httpClient, const QString& folder)
    : Cached(httpClient, storageInFolder(folder))
{
}

// m_worker is declared last and so destroyed first, while the store and client its tasks use still
// exist.
HttpClient::Cached::~Cached() = default;

QFuture<std::shared_ptr<durrowcache::Storage>> HttpClient::Cached::storage() const
{
    return m_worker.run([this] { return m_storage; });
}

QFuture<void> HttpClient::Cached::setStorage(std::shared_ptr<Storage> storage)
{
    // A task that has already copied the old pointer keeps that store alive until it is done.
    return m_worker.run([this, storage = std::move(storage)] { m_storage = storage; });
}

QFuture<std::optional<QByteArray>> HttpClient::Cached::data(
    const Request& request, const QString& key, Storage::Expiry expiry)
{
    // Shared because QPromise cannot be copied and two lambdas in turn need it.
    auto promise = std::make_shared<QPromise<std::optional<QByteArray>>>();
    QFuture<std::optional<QByteArray>> future = promise->future();
    promise->start();
    m_worker.post([this, promise, request, key, expiry] {
        if (const std::shared_ptr<Storage> store = m_storage) {
            try {
                // load() reports a miss by throwing, so reaching the next line means a hit, and
                // the return skips the fetch.
                promise->addResult(std::optional<QByteArray>(store->load(key, expiry)));
                promise->finish();
                return;
            } catch (...) {
                // A miss, an expired or unreadable entry: fetch.
            }
        }
        // Taking the future instead of its value lets failed requests arrive here too; result()
        // then rethrows inside the try block.
        thenOnLaterTurn(m_httpClient.send(request), m_worker.context(), [this, promise, key](QFuture<Response> sent) {
            std::optional<QByteArray> bytes;
            try {
                const Response response = sent.result();
                if (!response.urlResponse.isHttp() || response.urlResponse.isSuccess()) {
                    // Set before saving, so a failed save cannot lose the download. After a 404 it
                    // stays empty.
                    bytes = response.data;
                    // Read afresh: setStorage may have run during the request, and the bytes then
                    // go to the new store.
                    if (const std::shared_ptr<Storage> store = m_storage) {
                        try {
                            store->save(response.data, key);
                        } catch (...) {
                        }
                    }
                }
            } catch (...) {
                // Build and transport failures answer none.
            }
            promise->addResult(bytes);
            promise->finish();
        });
    });
    return future;
}

} // namespace plimsworth
