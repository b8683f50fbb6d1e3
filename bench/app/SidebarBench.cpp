// The sidebar over a library with many folders and tags, as the user sees it: the sidebar shown
// at its minimum width, then a full build of every line followed by a paint, and the turn after
// one snippet moved to another folder (the store's change, the rows that follow it and a paint).
// A full build is a new sidebar shown over the library (what a start or a restore costs).
// Offscreen by default; on a real X server:
//   xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb ./bench_app_SidebarBench
#include "app/Sidebar.h"
#include "app/navigation/RegularViewModel.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "store/FolderLoader.h"
#include "store/LibraryGenerator.h"
#include "store/TagLoader.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QCoreApplication>

#include <memory>

using namespace brindlet;

namespace {

void drain()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
    }
}

// A library whose folders and tags together make `rows` sidebar lines (four folders to a tag),
// and a sidebar shown over it.
struct SidebarSetup {
    Database database;
    std::unique_ptr<FolderLoader> folderLoader;
    std::unique_ptr<TagLoader> tagLoader;
    RegularViewModel vm;
    std::unique_ptr<Sidebar> sidebar;

    SidebarSetup(int folders, int tags, int snippets)
    {
        database.showAlert = [](const QString&) {};
        benchlibrary::removeStore(benchlibrary::storePath());
        database.setContainer(database.makeContainer(false));
        benchlibrary::LibrarySize size;
        size.folders = folders;
        size.tags = tags;
        size.snippets = snippets;
        size.fragmentsPerSnippet = 1;
        size.bodyBytes = 64;
        benchlibrary::generate(database, size);
        folderLoader = std::make_unique<FolderLoader>(database);
        tagLoader = std::make_unique<TagLoader>(database);
        folderLoader->load();
        tagLoader->load();
        show();
    }
    // A new sidebar over the loaded library, shown and drawn: every line built.
    void show()
    {
        sidebar = std::make_unique<Sidebar>(vm, *folderLoader, *tagLoader, database);
        sidebar->resize(sidebar->minimumWidth(), 900);
        sidebar->show();
        drain();
        paint();
    }
    ~SidebarSetup()
    {
        sidebar.reset();
        database.setContainer(nullptr);
        benchlibrary::removeStore(benchlibrary::storePath());
    }

    void paint() { sidebar->findChild<QAbstractItemView*>()->viewport()->repaint(); }
};

void BM_SidebarFullBuild(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    SidebarSetup setup(rows - rows / 5, rows / 5, 2000);
    for (auto _ : state) {
        state.PauseTiming();
        setup.sidebar.reset();
        drain();
        state.ResumeTiming();
        setup.show();
    }
    state.counters["lines"] = static_cast<double>(setup.sidebar->items().size());
}
BENCHMARK(BM_SidebarFullBuild)
    ->Arg(25)
    ->Arg(200)
    ->Arg(800)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

// 200 folders, 50 tags and 10,000 snippets: one snippet goes to another folder.
void BM_SidebarOneSnippetMoved(benchmark::State& state)
{
    SidebarSetup setup(200, 50, 10000);
    const auto context = setup.database.viewContext();
    const QList<ObjectRef<Folder>> folders = setup.folderLoader->flattenedFolders();
    plimsworth::FetchRequest<Snippet> request = Snippet::fetchRequest();
    request.fetchLimit = 1;
    ObjectRef<Snippet> snippet = context->fetch(request).value_or(QList<ObjectRef<Snippet>>()).value(0);
    qsizetype next = 0;
    for (auto _ : state) {
        snippet->setFolder(folders[next++ % folders.size()]);
        drain();
        setup.paint();
    }
}
BENCHMARK(BM_SidebarOneSnippetMoved)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

} // namespace
