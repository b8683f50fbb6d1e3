// How the library's costs grow with its size: the same library generated with 1,000, 10,000 and
// 100,000 snippets (two fragments each; the same 200 folders and 50 tags), and for each
//   load         opening the store file until the library is in the view context (with quick
//                insert there, whose title index is filed while the store is read), repeated in
//                this warm process,
//   fresh load   the same in a fresh process: from starting it (this program again, loading
//                one library and exiting) until the library is in, the copy of the store file
//                into its home left out; this is the figure a start sees,
//   first search the first quick-insert search once the library is in,
//   "All" filled the main window's "All" list filled as the library comes in (its query and the
//                rows' model), the costliest work of that arrival on the main thread,
//   search       the quick-insert query (a word in many titles, and one in none),
//   edit + save  a title change written to the store file,
//   change turn  one title change until every list model of the main window has caught up
//                (the "All" list, the list of the snippet's folder, the sidebar and its loaders):
//                the data models only, nothing drawn. What a keystroke costs the user, the
//                field and the list drawn on the real X platform, is TitleKeystrokeBench's.
// Each figure is the median of its runs; a table of them with the growth from one size to the
// next is printed at the end (10x the library at a linear cost is a factor of 10). One command:
//   build/bench/bench_app_LibraryScalingBench
// The libraries are generated on the first run and kept in the temporary folder.
#include "app/Sidebar.h"
#include "app/navigation/RegularViewModel.h"
#include "library/SnippetGroupViewModel.h"
#include "library/SnippetListModel.h"
#include "library/SnippetRows.h"
#include "quick-insert/QuickInsertService.h"
#include "store/FolderLoader.h"
#include "store/LibraryOperations.h"
#include "store/TagLoader.h"
#include "support/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

using namespace brindlet;

namespace {

const int sizes[] = { 1000, 10000, 100000 };

// The rows of the table, in order.
const char* const loadRow = "load (store file -> library ready)";
const char* const freshLoadRow = "load in a fresh process";
const char* const firstSearchRow = "first search \"zebra\" after load";
const char* const allFilledRow = "\"All\" list filled (arrival)";
const char* const searchCommonRow = "search \"buffer\" (50 newest of many)";
const char* const searchNoneRow = "search \"zebra\" (no title matches)";
const char* const saveRow = "edit + save (title to disk)";
const char* const turnRow = "change turn (data models only)";
const char* const rows[]
    = { loadRow, freshLoadRow, firstSearchRow, allFilledRow, searchCommonRow, searchNoneRow, saveRow, turnRow };

// Medians in milliseconds, by row and library size.
// Kept until the end of the process: the table is printed after main() has returned.
std::map<std::string, std::map<int, double>>& table()
{
    static auto* medians = new std::map<std::string, std::map<int, double>>;
    return *medians;
}

void printTable()
{
    std::printf("\nLibrary scaling, medians in ms (snippets; each with 2 fragments)\n");
    std::printf("%-40s %10s %10s %10s %9s %9s\n", "", "1k", "10k", "100k", "10k/1k", "100k/10k");
    for (const char* row : rows) {
        const auto found = table().find(row);
        if (found == table().end()) {
            continue;
        }
        const auto& bySize = found->second;
        std::printf("%-40s", row);
        for (int size : sizes) {
            if (bySize.count(size)) {
                std::printf(" %10.3f", bySize.at(size));
            } else {
                std::printf(" %10s", "-");
            }
        }
        for (int i = 1; i < 3; ++i) {
            if (bySize.count(sizes[i]) && bySize.count(sizes[i - 1]) && bySize.at(sizes[i - 1]) > 0) {
                std::printf(" %8.1fx", bySize.at(sizes[i]) / bySize.at(sizes[i - 1]));
            } else {
                std::printf(" %9s", "-");
            }
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

void report(benchmark::State& state, const char* row, int size, std::vector<double> runs)
{
    static const bool printsAtExit = [] { return std::atexit(printTable) == 0; }();
    Q_UNUSED(printsAtExit);
    const double median = benchsupport::median(std::move(runs));
    table()[row][size] = median;
    state.SetIterationTime(median / 1000.0);
    state.counters["median_ms"] = median;
}

// The shared database open on one generated library, with the lists the main window keeps over
// it while a snippet of a folder is open.
struct OpenLibrary {
    int size = 0;
    std::unique_ptr<SnippetGroupViewModel> all;
    std::unique_ptr<SnippetListModel> allRows;
    std::unique_ptr<SnippetGroupViewModel> folder;
    std::unique_ptr<SnippetListModel> folderRows;
    std::unique_ptr<FolderLoader> folderLoader;
    std::unique_ptr<TagLoader> tagLoader;
    std::unique_ptr<RegularViewModel> navigation;
    std::unique_ptr<Sidebar> sidebar;
    QList<ObjectRef<Snippet>> edited;

    void close()
    {
        sidebar.reset();
        navigation.reset();
        tagLoader.reset();
        folderLoader.reset();
        folderRows.reset();
        folder.reset();
        allRows.reset();
        all.reset();
        edited.clear();
        Database::shared().setContainer(nullptr);
        benchlibrary::drain();
        size = 0;
    }

    void open(int snippets)
    {
        if (size == snippets) {
            return;
        }
        close();
        Database& database = Database::shared();
        database.showAlert = [](const QString&) {};
        benchlibrary::installStore(benchlibrary::LibrarySize::withSnippets(snippets));
        benchlibrary::openLibrary(database);
        edited = benchlibrary::snippetsInFolders(database, 32);
        if (edited.isEmpty()) {
            return;
        }
        all = std::make_unique<SnippetGroupViewModel>(database);
        all->group = SnippetGroup::all();
        all->startFetching();
        allRows = std::make_unique<SnippetListModel>(*all);
        folder = std::make_unique<SnippetGroupViewModel>(database);
        folder->group = SnippetGroup::folder(edited.first()->folder());
        folder->startFetching();
        folderRows = std::make_unique<SnippetListModel>(*folder);
        folderLoader = std::make_unique<FolderLoader>(database);
        tagLoader = std::make_unique<TagLoader>(database);
        folderLoader->load();
        tagLoader->load();
        navigation = std::make_unique<RegularViewModel>();
        sidebar = std::make_unique<Sidebar>(*navigation, *folderLoader, *tagLoader, database);
        benchlibrary::drain();
        size = snippets;
    }
};

OpenLibrary& library()
{
    static OpenLibrary* open = new OpenLibrary;
    return *open;
}

// Fewer runs where one takes seconds.
int runsFor(int size, int small, int large)
{
    return size >= 100000 ? large : small;
}

// The load as the application does it, with quick insert there (its title index is filed while
// the store is read), and the first quick-insert search once the library is in.
void BM_Load(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    library().close();
    const benchlibrary::LibrarySize library = benchlibrary::LibrarySize::withSnippets(size);
    benchlibrary::installStore(library);
    QuickInsertService service;
    service.setSearchText(QStringLiteral("zebra"));
    Database& database = Database::shared();
    for (auto _ : state) {
        std::vector<double> loads;
        std::vector<double> searches;
        for (int i = 0; i < runsFor(size, 7, 5); ++i) {
            loads.push_back(benchsupport::milliseconds([&] { benchlibrary::openLibrary(database); }));
            if (benchlibrary::snippetCount(database) != library.snippetObjects()) {
                state.SkipWithError("the library did not load");
                return;
            }
            searches.push_back(benchsupport::milliseconds([&] { service.search(); }));
            database.setContainer(nullptr);
            benchlibrary::drain();
        }
        report(state, firstSearchRow, size, searches);
        report(state, loadRow, size, loads);
    }
}

// The child side of the fresh load: started with BRINDLET_FRESH_LOAD=<size>, it puts the
// library's store file in its home, loads it, prints how long the copy took and "loaded", and
// is done.
void BM_FreshLoadChild(benchmark::State& state)
{
    const int size = qEnvironmentVariableIntValue("BRINDLET_FRESH_LOAD");
    for (auto _ : state) {
        const double copyMs = benchsupport::milliseconds(
            [&] { benchlibrary::installStore(benchlibrary::LibrarySize::withSnippets(size)); });
        Database& database = Database::shared();
        database.showAlert = [](const QString&) {};
        benchlibrary::openLibrary(database);
        std::printf("copy_ms=%f snippets=%d\nloaded\n", copyMs, benchlibrary::snippetCount(database));
        std::fflush(stdout);
    }
}

void BM_FreshLoad(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    library().close();
    benchlibrary::installStore(benchlibrary::LibrarySize::withSnippets(size)); // made once, kept
    for (auto _ : state) {
        std::vector<double> loads;
        for (int i = 0; i < runsFor(size, 7, 5); ++i) {
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("BRINDLET_FRESH_LOAD"), QString::number(size));
            child.setProcessEnvironment(environment);
            QByteArray output;
            const double ms = benchsupport::milliseconds([&] {
                child.start(QCoreApplication::applicationFilePath(),
                    { QStringLiteral("--benchmark_filter=BM_FreshLoadChild") });
                while (!output.contains("loaded") && child.waitForReadyRead(60000)) {
                    output += child.readAllStandardOutput();
                }
            });
            child.waitForFinished(60000);
            const QByteArray copy = output.mid(output.indexOf("copy_ms=") + 8).split(' ').value(0);
            if (!output.contains("loaded")
                || !output.contains(QByteArray("snippets=") + QByteArray::number(size * 3))) {
                state.SkipWithError("the fresh process did not load the library");
                return;
            }
            loads.push_back(ms - copy.toDouble());
        }
        report(state, freshLoadRow, size, loads);
    }
}

void BM_Search(benchmark::State& state, const char* row, const char* text)
{
    const int size = static_cast<int>(state.range(0));
    library().open(size);
    QuickInsertService service;
    service.setSearchText(QString::fromUtf8(text));
    for (auto _ : state) {
        std::vector<double> runs;
        for (int i = 0; i < 15; ++i) {
            runs.push_back(benchsupport::milliseconds([&] { service.search(); }));
        }
        state.counters["found"] = static_cast<double>(service.snippets().size());
        report(state, row, size, runs);
    }
}

void BM_AllFilled(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    library().open(size);
    for (auto _ : state) {
        std::vector<double> runs;
        for (int i = 0; i < runsFor(size, 15, 5); ++i) {
            SnippetGroupViewModel all(Database::shared());
            all.group = SnippetGroup::all();
            SnippetListModel rows(all);
            runs.push_back(benchsupport::milliseconds([&] { all.startFetching(); }));
            state.counters["rows"] = rows.rowCount();
        }
        report(state, allFilledRow, size, runs);
    }
}

void BM_EditAndSave(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    library().open(size);
    const auto& snippets = library().edited;
    if (snippets.isEmpty()) {
        state.SkipWithError("no snippet in a folder");
        return;
    }
    for (auto _ : state) {
        std::vector<double> runs;
        for (int i = 0; i < 15; ++i) {
            const auto& snippet = snippets.at(i % snippets.size());
            const QString title = QStringLiteral("edited %1").arg(i);
            runs.push_back(
                benchsupport::milliseconds([&] { benchlibrary::saveTitleChange(Database::shared(), snippet, title); }));
            benchlibrary::drain();
        }
        report(state, saveRow, size, runs);
    }
}

void BM_ChangeTurn(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    library().open(size);
    if (library().edited.isEmpty()) {
        state.SkipWithError("no snippet in a folder");
        return;
    }
    const ObjectRef<Snippet> snippet = library().edited.first();
    const SnippetListModel& allRows = *library().allRows;
    const SnippetListModel& folderRows = *library().folderRows;
    const int allRow = benchlibrary::rowOf(allRows, snippet.get());
    const int folderRow = benchlibrary::rowOf(folderRows, snippet.get());
    if (allRow < 0 || folderRow < 0) {
        state.SkipWithError("the edited snippet is not listed");
        return;
    }
    for (auto _ : state) {
        std::vector<double> runs;
        for (int i = 0; i < 21; ++i) {
            runs.push_back(benchsupport::milliseconds([&] { benchlibrary::typeIntoTitle(snippet, QChar(u'a' + i)); }));
            const QString title = snippet->title().value_or(QString());
            if (allRows.data(allRows.index(allRow)).toString() != title
                || folderRows.data(folderRows.index(folderRow)).toString() != title) {
                state.SkipWithError("a list does not show the new title");
                return;
            }
        }
        Database::shared().save();
        benchlibrary::drain();
        report(state, turnRow, size, runs);
    }
}

// Registered size by size, so each library is opened once for all but its load.
const bool registered = [] {
    if (qEnvironmentVariableIsSet("BRINDLET_FRESH_LOAD")) {
        benchmark::RegisterBenchmark("BM_FreshLoadChild", BM_FreshLoadChild)->Iterations(1);
        return true;
    }
    for (int size : sizes) {
        const auto configure = [size](benchmark::internal::Benchmark* benchmark) {
            benchmark->Arg(size)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
        };
        configure(benchmark::RegisterBenchmark("BM_Load", BM_Load));
        configure(benchmark::RegisterBenchmark("BM_FreshLoad", BM_FreshLoad));
        configure(benchmark::RegisterBenchmark("BM_AllFilled", BM_AllFilled));
        configure(benchmark::RegisterBenchmark("BM_Search/buffer", BM_Search, searchCommonRow, "buffer"));
        configure(benchmark::RegisterBenchmark("BM_Search/zebra", BM_Search, searchNoneRow, "zebra"));
        configure(benchmark::RegisterBenchmark("BM_EditAndSave", BM_EditAndSave));
        configure(benchmark::RegisterBenchmark("BM_ChangeTurn", BM_ChangeTurn));
    }
    return true;
}();

} // namespace
