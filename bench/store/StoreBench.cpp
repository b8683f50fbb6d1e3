// The snippet store on a library of 10,000 snippets with 20,000 fragments (bodies of ~1 KB),
// 200 folders and 50 tags: loading the container, the quick-insert title search, the snippet
// list's title-or-body search, and one small edit with its save.
#include "store/LibraryGenerator.h"

#include "foundation/AppPaths.h"
#include "foundation/objects/Predicate.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

using namespace brindlet;
using namespace plimsworth;

namespace {

void quietAlert(const QString& message)
{
    std::fprintf(stderr, "alert: %s\n", qPrintable(message));
}

// The library's store, installed once per process; the database is opened on first use.
void installLibrary()
{
    static const bool installed = [] {
        benchlibrary::installStore({});
        return true;
    }();
    Q_UNUSED(installed);
}

Database& library()
{
    static Database* database = [] {
        installLibrary();
        auto* made = new Database;
        made->showAlert = quietAlert;
        made->setContainer(made->makeContainer(false));
        QCoreApplication::processEvents();
        return made;
    }();
    return *database;
}

void drain()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void BM_ContainerLoad(benchmark::State& state)
{
    installLibrary();
    for (auto _ : state) {
        Database database;
        database.showAlert = quietAlert;
        auto container = database.makeContainer(false);
        benchmark::DoNotOptimize(container->persistentStore());
        state.PauseTiming();
        if (container->viewContext()->count(Snippet::fetchRequest()) != 30000) {
            state.SkipWithError("the library did not load");
        }
        container.reset();
        drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ContainerLoad)->Unit(benchmark::kMillisecond);

// The quick-insert search: every snippet and fragment whose title contains the text, newest
// first, at most 50.
void BM_TitleSearchLimit50(benchmark::State& state, const char* text)
{
    auto context = library().viewContext();
    FetchRequest<Snippet> request;
    request.predicate = CompoundPredicate::and_(
        { Predicate::format(QStringLiteral("title CONTAINS[c] %@"), { QString::fromUtf8(text) }) });
    request.sortDescriptors = { { QStringLiteral("createdAt"), false } };
    request.fetchLimit = 50;
    request.fetchBatchSize = 50;
    std::size_t found = 0;
    for (auto _ : state) {
        std::vector<ManagedObject*> result;
        context->fetchObjects(request, result);
        found = result.size();
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(BM_TitleSearchLimit50, common, "BUFF")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TitleSearchLimit50, none, "zebra")->Unit(benchmark::kMillisecond);

// The snippet list's search over all snippets: top-level snippets whose title or body contains
// the text, newest first, no limit.
void BM_TitleOrBodySearch(benchmark::State& state, const char* text)
{
    auto context = library().viewContext();
    const QString search = QString::fromUtf8(text);
    FetchRequest<Snippet> request;
    request.predicate = CompoundPredicate::and_({
        ComparisonPredicate::isNil(QStringLiteral("parent")),
        CompoundPredicate::or_({ Predicate::format(QStringLiteral("title CONTAINS[c] %@"), { search }),
            Predicate::format(QStringLiteral("detail.text CONTAINS[c] %@"), { search }) }),
    });
    request.sortDescriptors = { { QStringLiteral("createdAt"), false } };
    request.fetchBatchSize = 100;
    std::size_t found = 0;
    for (auto _ : state) {
        auto result = context->fetch(request);
        found = result ? static_cast<std::size_t>(result->size()) : 0;
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(BM_TitleOrBodySearch, common, "buffer")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TitleOrBodySearch, none, "zebra")->Unit(benchmark::kMillisecond);

// The first `count` top-level snippets of the library.
QList<ObjectRef<Snippet>> topLevelSnippets(int count)
{
    FetchRequest<Snippet> request;
    request.predicate = ComparisonPredicate::isNil(QStringLiteral("parent"));
    request.fetchLimit = count;
    return library().viewContext()->fetch(request).value();
}

// One small edit (a title and its body) and the save that writes it.
void BM_EditAndSave(benchmark::State& state)
{
    Database& database = library();
    const auto snippets = topLevelSnippets(100);
    int i = 0;
    for (auto _ : state) {
        const auto& snippet = snippets.at(i++ % snippets.size());
        snippet->setTitle(QStringLiteral("edited %1").arg(i));
        snippet->detail()->setText(QStringLiteral("body %1").arg(i));
        database.save();
        state.PauseTiming();
        drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditAndSave)->Unit(benchmark::kMillisecond);

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

qint64 logBytes()
{
    return QFileInfo(QDir(AppPaths::groupContainer()).filePath(QStringLiteral("Brindlet.sqlite-wal"))).size();
}

// 1,000 saves as the application makes them (a title and a body of ~1 KB each time, events
// handled between saves), back to back (state.range(0) = 0, as a long import saves) or 10 ms
// apart (still far more often than the user's work is saved): how long each save holds the main
// thread, and how large the store's log is right after them and once the store has had a second
// of quiet.
void BM_ThousandSaves(benchmark::State& state)
{
    const qint64 apartMs = state.range(0);
    Database& database = library();
    const auto snippets = topLevelSnippets(1000);
    const QString body = QString(1000, u'b');
    static int edit = 0; // every repetition changes every snippet again
    for (auto _ : state) {
        std::vector<double> savesMs;
        savesMs.reserve(1000);
        for (int i = 0; i < 1000; ++i) {
            const auto& snippet = snippets.at(i % snippets.size());
            ++edit;
            snippet->setTitle(QStringLiteral("saved %1").arg(edit));
            snippet->detail()->setText(QStringLiteral("%1 ").arg(edit) + body);
            QElapsedTimer took;
            took.start();
            database.save();
            savesMs.push_back(took.nsecsElapsed() / 1e6);
            QElapsedTimer pause;
            pause.start();
            do {
                drain();
            } while (pause.elapsed() < apartMs);
        }
        state.PauseTiming();
        const qint64 after = logBytes();
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 1000) {
            drain();
        }
        state.counters["save_median_ms"] = median(savesMs);
        state.counters["save_worst_ms"] = *std::max_element(savesMs.begin(), savesMs.end());
        std::sort(savesMs.begin(), savesMs.end());
        state.counters["save_p99_ms"] = savesMs[savesMs.size() * 99 / 100];
        state.counters["log_MB_after"] = after / 1e6;
        state.counters["log_MB_settled"] = logBytes() / 1e6;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ThousandSaves)->Arg(0)->Arg(10)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace
