// One keystroke in a snippet's title and the change turn after it, in a library of 10,000 and of
// 100,000 snippets (two fragments each, 200 folders, 50 tags): the title changes, the turn runs
// until the open lists are up to date (the all-snippets list and the snippet's folder, each a
// view model with its row model, and the folder and tag loaders), and the change is saved.
// These are the data models alone: nothing is drawn. A keystroke as the user sees it, through
// the shown title field with the list drawn on the real X platform, is bench/app/TitleKeystrokeBench.
#include "library/SnippetGroupViewModel.h"
#include "library/SnippetListModel.h"
#include "library/SnippetRows.h"
#include "store/FolderLoader.h"
#include "store/LibraryOperations.h"
#include "store/TagLoader.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <memory>

using namespace brindlet;

namespace {

using benchlibrary::drain;

struct OpenLibrary {
    explicit OpenLibrary(int snippets)
    {
        benchlibrary::LibrarySize size;
        size.snippets = snippets;
        benchlibrary::installStore(size);
        database.showAlert = [](const QString& message) { std::fprintf(stderr, "alert: %s\n", qPrintable(message)); };
        database.setContainer(database.makeContainer(false));
        folders = std::make_unique<FolderLoader>(database);
        tags = std::make_unique<TagLoader>(database);
        folders->load();
        tags->load();
        all = std::make_unique<SnippetGroupViewModel>(database);
        all->group = SnippetGroup::all();
        all->startFetching();
        allRows = std::make_unique<SnippetListModel>(*all);
        drain();
        // A listed snippet in a folder: its row is in both lists.
        for (const ObjectRef<Snippet>& snippet : all->snippets()) {
            if (snippet->folder()) {
                edited = snippet;
                break;
            }
        }
        folder = std::make_unique<SnippetGroupViewModel>(database);
        folder->group = SnippetGroup::folder(edited->folder());
        folder->startFetching();
        folderRows = std::make_unique<SnippetListModel>(*folder);
        drain();
    }

    Database database;
    std::unique_ptr<FolderLoader> folders;
    std::unique_ptr<TagLoader> tags;
    std::unique_ptr<SnippetGroupViewModel> all;
    std::unique_ptr<SnippetListModel> allRows;
    std::unique_ptr<SnippetGroupViewModel> folder;
    std::unique_ptr<SnippetListModel> folderRows;
    ObjectRef<Snippet> edited;
};

OpenLibrary& library(int snippets)
{
    static std::unique_ptr<OpenLibrary> open;
    static int openSize = 0;
    if (openSize != snippets) {
        open.reset();
        drain();
        open = std::make_unique<OpenLibrary>(snippets);
        openSize = snippets;
    }
    return *open;
}

void BM_TitleKeystrokeAndChangeTurn(benchmark::State& state)
{
    OpenLibrary& open = library(static_cast<int>(state.range(0)));
    const int allRow = benchlibrary::rowOf(*open.allRows, open.edited.get());
    const int folderRow = benchlibrary::rowOf(*open.folderRows, open.edited.get());
    if (allRow < 0 || folderRow < 0) {
        state.SkipWithError("the edited snippet is not listed");
        return;
    }
    QString title = open.edited->title().value_or(QString());
    double turnMs = 0;
    double saveMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        title += QChar(char16_t(u'a' + title.size() % 26));
        open.edited->setTitle(title);
        drain();
        const auto turned = std::chrono::steady_clock::now();
        open.database.save();
        const auto saved = std::chrono::steady_clock::now();
        state.PauseTiming();
        turnMs += std::chrono::duration<double, std::milli>(turned - start).count();
        saveMs += std::chrono::duration<double, std::milli>(saved - turned).count();
        if (open.allRows->data(open.allRows->index(allRow)).toString() != title
            || open.folderRows->data(open.folderRows->index(folderRow)).toString() != title) {
            state.SkipWithError("a list does not show the new title");
            break;
        }
        if (title.size() > 200) {
            title.truncate(20);
        }
        state.ResumeTiming();
    }
    state.counters["listed"] = open.allRows->rowCount();
    // The keystroke with its turn, and the save (a synchronous commit), apart.
    state.counters["turn_ms"] = benchmark::Counter(turnMs, benchmark::Counter::kAvgIterations);
    state.counters["save_ms"] = benchmark::Counter(saveMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TitleKeystrokeAndChangeTurn)
    ->Arg(10000)
    ->Arg(100000)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace
