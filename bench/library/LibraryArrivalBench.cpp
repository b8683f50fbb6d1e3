// A large library coming into the shown "All" list: the list (360x480) is built and shown before
// the library is read, then the store is read in the background until the list has been drawn
// with every snippet. Per library size (top-level snippets, no fragments):
//   longest_turn_ms   the longest the main loop went without running meanwhile (a 1 ms timer's
//                     worst lateness): the goal is under 20 ms at 80,000 snippets;
//   idle_turn_ms      the idle loop's longest over the same time, the floor a loaded machine sets;
//   arrival_ms        from the start of the read until the list is drawn whole.
// Medians of 5 runs. Run it on a quiet machine, on the real X platform:
//   xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb build/bench/bench_library_LibraryArrivalBench
#include "support/BenchTiming.h"
#include "support/MainLoopFigures.h"

#include "library/SnippetGroupView.h"
#include "library/SnippetListModel.h"
#include "library/SnippetSet.h"
#include "preferences/Store.h"
#include "store/FolderLoader.h"
#include "store/LibraryOperations.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEvent>
#include <QListView>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace brindlet;

namespace {

// Calls `painted` after each paint of the watched widget.
class PaintWatch final : public QObject {
public:
    PaintWatch(QWidget* widget, std::function<void()> painted)
        : m_painted(std::move(painted))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            m_painted();
        }
        return false;
    }

private:
    std::function<void()> m_painted;
};

void BM_LargeLibraryArrival(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    benchlibrary::LibrarySize size;
    size.snippets = count;
    size.fragmentsPerSnippet = 0;
    benchlibrary::installStore(size);
    Database database;
    database.showAlert = [](const QString& message) { std::fprintf(stderr, "alert: %s\n", qPrintable(message)); };
    FolderLoader folders(database);
    SnippetSet selected;
    std::vector<double> longest;
    std::vector<double> idle;
    std::vector<double> arrival;
    for (auto _ : state) {
        database.setContainer(nullptr);
        auto view = std::make_unique<SnippetGroupView>(
            SnippetGroup::all(), plimsworth::Binding<SnippetSet>::to(selected), Store::shared(), folders, database);
        view->resize(360, 480);
        view->show();
        benchlibrary::drain();

        bool drawnWhole = false;
        PaintWatch paints(view->list()->viewport(), [&] { drawnWhole |= view->listModel()->rowCount() == count; });
        benchsupport::StallWatch watch;
        watch.start();
        QElapsedTimer clock;
        clock.start();
        database.loadContainer(false);
        const bool drawn = benchsupport::processEventsUntil([&] { return drawnWhole; }, 120000);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        const double turn = watch.stop();
        if (!drawn) {
            state.SkipWithError("the list was not drawn with every snippet");
            break;
        }
        state.PauseTiming();
        longest.push_back(turn);
        arrival.push_back(ms);
        idle.push_back(benchsupport::idleLongestStall(ms));
        view.reset();
        benchlibrary::drain();
        state.ResumeTiming();
    }
    state.counters["longest_turn_ms"] = benchsupport::median(longest);
    state.counters["idle_turn_ms"] = benchsupport::median(idle);
    state.counters["arrival_ms"] = benchsupport::median(arrival);
}
BENCHMARK(BM_LargeLibraryArrival)->Arg(10000)->Arg(80000)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
