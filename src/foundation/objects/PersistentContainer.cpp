#include "foundation/objects/PersistentContainer.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "foundation/AppPaths.h"
#include "foundation/objects/SqliteStore.h"

#include "foundation/FutureHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <thread>

namespace plimsworth {

// What opening a store and reading it gives: the store with its objects and what the loading
// steps left for the main thread, or why it failed.
struct OpenedStore {
    std::unique_ptr<SqliteStore> store;
    PersistentContainer::LoadedObjects objects;
    ManagedObjectContext::PreparedObjects prepared; // the objects, readied for the view context
    struct Fetched {
        FetchRequestBase request;
        std::vector<ManagedObject*> result;
        std::vector<ObjectValue> sortValues;
    };
    std::vector<Fetched> fetchedAhead;
    std::vector<std::function<void(ManagedObjectContext&)>> afterRegistering;
    QString error;
};

namespace {

// Opens the store at `url` (creating its folder) and reads every object; the loading steps run
// on threads of their own once the rows are read, while the relationships are linked; then the
// objects are readied for registering in `into` (which is only named). Runs on any thread.
OpenedStore openAndRead(const QString& url, const std::shared_ptr<const ObjectModel>& model,
    const std::vector<PersistentContainer::LoadingStep>& steps, const std::vector<FetchRequestBase>& fetches,
    ManagedObjectContext* into)
{
    OpenedStore opened;
    const QString folder = QFileInfo(url).absolutePath();
    if (!QDir().mkpath(folder)) {
        opened.error = QStringLiteral("cannot create the folder %1").arg(folder);
        return opened;
    }
    if (!(opened.store = SqliteStore::open(url, model, &opened.error))) {
        return opened;
    }
    std::vector<std::function<void(ManagedObjectContext&)>> results(steps.size());
    std::vector<std::thread> running;
    const bool read = opened.store->loadAll(opened.objects, &opened.error, [&] {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            running.emplace_back([&, i] { results[i] = steps[i](opened.objects); });
        }
    });
    for (std::thread& step : running) {
        step.join();
    }
    if (!read) {
        opened.store.reset();
        opened.objects.clear();
        return opened;
    }
    for (auto& then : results) {
        if (then) {
            opened.afterRegistering.push_back(std::move(then));
        }
    }
    // Listing a large library's objects for the context touches each of them: done here, not
    // on the main thread.
    opened.prepared = ManagedObjectContext::prepareLoaded(into, *model, std::move(opened.objects));
    for (const FetchRequestBase& request : fetches) {
        OpenedStore::Fetched fetched { request, {}, {} };
        if (ManagedObjectContext::fetchAhead(opened.prepared, *model, request, fetched.result, fetched.sortValues)) {
            opened.fetchedAhead.push_back(std::move(fetched));
        }
    }
    return opened;
}

} // namespace

struct PersistentContainer::PendingLoad {
    QFuture<std::shared_ptr<OpenedStore>> reading;
    std::function<void(const PersistentStoreDescription&, const QString&)> completion;
};

PersistentContainer::PersistentContainer(
    QString name, std::shared_ptr<const ObjectModel> model, const QString& directory)
    : m_name(std::move(name))
    , m_model(std::move(model))
    , m_viewContext(ManagedObjectContext::make(m_model))
{
    PersistentStoreDescription description;
    description.url = QDir(directory).filePath(m_name + QStringLiteral(".sqlite"));
    m_descriptions.append(description);
}

// A reading under way goes on to its end on its thread; what it read is dropped there.
PersistentContainer::~PersistentContainer() = default;

void PersistentContainer::loadPersistentStores(
    const std::function<void(const PersistentStoreDescription&, const QString&)>& completion)
{
    if (m_descriptions.isEmpty()) {
        return;
    }
    const PersistentStoreDescription& description = m_descriptions.first();
    OpenedStore opened = openAndRead(description.url, m_model, m_loadingSteps, m_fetchesAhead, m_viewContext.get());
    install(opened);
    if (completion) {
        completion(description, opened.error);
    }
}

void PersistentContainer::loadPersistentStoresInBackground(
    std::function<void(const PersistentStoreDescription&, const QString&)> completion)
{
    if (m_descriptions.isEmpty() || m_pending) {
        return;
    }
    auto pending = std::make_shared<PendingLoad>();
    pending->completion = std::move(completion);
    auto promise = std::make_shared<QPromise<std::shared_ptr<OpenedStore>>>();
    pending->reading = promise->future();
    promise->start();
    m_pending = pending;
    QThreadPool::globalInstance()->start(
        [promise, url = m_descriptions.first().url, model = m_model, steps = m_loadingSteps, fetches = m_fetchesAhead,
            into = m_viewContext.get()] {
            auto opened = std::make_shared<OpenedStore>(openAndRead(url, model, steps, fetches, into));
#ifdef __GLIBC__
            // Reading the store leaves its buffers free in the reading threads' heaps: those pages
            // go back to the system here, before the library is handed over. Trimming holds each
            // heap's lock, the main thread's too, for as long as it takes (tens of milliseconds
            // for a large library on a busy machine): done while the main thread builds its lists,
            // it held their allocations up; done now, the main thread is waiting for the library.
            malloc_trim(0);
#endif
            promise->addResult(std::move(opened));
            promise->finish();
        });
    // Back on the main thread, unless finishLoading() was quicker or the container is gone.
    whenOverOnLaterTurn(pending->reading, m_lifetime,
        [this, weak = std::weak_ptr<PendingLoad>(pending)](const QFuture<std::shared_ptr<OpenedStore>>&) {
            if (const auto pending = weak.lock(); pending && pending == m_pending) {
                finishLoading();
            }
        });
}

void PersistentContainer::finishLoading()
{
    if (!m_pending) {
        return;
    }
    const std::shared_ptr<PendingLoad> pending = std::exchange(m_pending, nullptr);
    pending->reading.waitForFinished();
    const std::shared_ptr<OpenedStore> opened = pending->reading.result();
    install(*opened);
    if (pending->completion) {
        pending->completion(m_descriptions.first(), opened->error);
    }
}

void PersistentContainer::install(OpenedStore& opened)
{
    if (!opened.store) {
        return;
    }
    m_viewContext->attachPreparedStore(std::move(opened.store), std::move(opened.prepared));
    for (OpenedStore::Fetched& fetched : opened.fetchedAhead) {
        m_viewContext->offerFetchedAhead(fetched.request, std::move(fetched.result), std::move(fetched.sortValues));
    }
    if (opened.afterRegistering.empty()) {
        return;
    }
    // The steps' results follow the objects from here on: the registration is reported first, so
    // that the changes they see are those made after it.
    m_viewContext->processPendingChanges();
    for (const auto& then : opened.afterRegistering) {
        then(*m_viewContext);
    }
}

SqliteStore* PersistentContainer::persistentStore() const
{
    return m_viewContext->persistentStore();
}

void PersistentContainer::close()
{
    m_viewContext->closeStore();
}

QString PersistentContainer::defaultDirectoryURL()
{
    return AppPaths::applicationSupport();
}

} // namespace plimsworth
