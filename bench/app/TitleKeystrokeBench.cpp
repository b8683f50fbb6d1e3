// One keystroke in a snippet's title as the user sees it: the main window on the real X platform
// with the "All" list shown and the newest snippet open, a key press and release sent to the
// title field, timed until the stored title holds the new character and the list has drawn the
// changed row (the change turn and the repaint included). Libraries of 1,000, 10,000 and 100,000
// snippets (two fragments each, 200 folders); the goal is under 2 ms at 10,000. Also counted: how
// many rows the list draws per keystroke. The peer, in the same run, is the same key in a line
// edit alone in a bare window.
//   xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 \
//       build/bench/bench_app_TitleKeystrokeBench
#include "app/MainView.h"
#include "app/RegularView.h"
#include "app/navigation/RegularViewModel.h"
#include "editing/SnippetFragmentView.h"
#include "editing/SnippetTopBarModifier.h"
#include "library/SnippetGroupView.h"
#include "library/SnippetListModel.h"
#include "library/SnippetRowDelegate.h"
#include "preferences/Store.h"
#include "store/LibraryOperations.h"
#include "support/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <ctime>
#include <memory>

using namespace brindlet;

namespace {

// The rows' delegate, counting the rows it draws.
class CountingRowDelegate final : public SnippetRowDelegate {
public:
    using SnippetRowDelegate::SnippetRowDelegate;
    mutable int painted = 0;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++painted;
        SnippetRowDelegate::paint(painter, option, index);
    }
};

// The processor time the calling thread has used, in milliseconds.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Sends one key press and release as the window system would hand them to the focused field.
void typeKey(QWidget* field, QChar character)
{
    const int key = Qt::Key_A + (character.unicode() - u'a');
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(character));
    QCoreApplication::sendEvent(field, &press);
    QCoreApplication::sendEvent(field, &release);
}

struct Window {
    std::unique_ptr<MainView> view;
    SnippetGroupView* list = nullptr;
    CountingRowDelegate* rows = nullptr;
    QLineEdit* title = nullptr;
    ObjectRef<Snippet> snippet;
    int size = 0;

    bool open(int snippets)
    {
        if (size == snippets) {
            return title != nullptr;
        }
        Database& database = Database::shared();
        database.showAlert = [](const QString&) {};
        // Each library gets a window of its own, as after a start.
        if (view) {
            view.reset();
            database.setContainer(nullptr);
            benchlibrary::drain();
        }
        benchlibrary::installStore(benchlibrary::LibrarySize::withSnippets(snippets));
        database.setContainer(database.makeContainer(false));
        view = std::make_unique<MainView>(Store::shared());
        view->resize(1400, 900);
        view->show();
        benchsupport::processEventsUntil(
            [&] { return view->windowHandle() != nullptr && view->windowHandle()->isExposed(); }, 10000);
        size = snippets;
        title = nullptr;
        const auto shownList = [&]() -> SnippetGroupView* {
            for (SnippetGroupView* group : view->findChildren<SnippetGroupView*>()) {
                if (group->isVisible() && group->listModel()->rowCount() == snippets) {
                    return group;
                }
            }
            return nullptr;
        };
        if (!benchsupport::processEventsUntil([&] { return (list = shownList()) != nullptr; }, 60000)) {
            return false;
        }
        rows = new CountingRowDelegate(list->list());
        list->list()->setItemDelegate(rows);
        // The newest snippet: the first row, on screen.
        snippet = list->listModel()->snippet(0);
        view->regularView()->viewModel().setSnippets(SnippetSet { snippet });
        SnippetFragmentView* fragment = nullptr;
        benchsupport::processEventsUntil(
            [&] {
                fragment = view->findChild<SnippetFragmentView*>();
                return fragment != nullptr && fragment->isVisible() && fragment->topBar()->snippet() == snippet
                    && fragment->topBar()->titleField()->text() == snippet->title().value_or(QString());
            },
            30000);
        if (fragment == nullptr) {
            return false;
        }
        title = fragment->topBar()->titleField();
        view->activateWindow();
        title->setFocus();
        title->end(false);
        benchlibrary::drain();
        return true;
    }
};

Window& window()
{
    static auto* made = new Window;
    return *made;
}

void BM_TitleKeystroke(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    Window& w = window();
    if (!w.open(size)) {
        state.SkipWithError("the list or the snippet's title field did not come up");
        return;
    }
    for (auto _ : state) {
        std::vector<double> runs;
        std::vector<double> painted;
        std::vector<double> keys;
        std::vector<double> cpu;
        for (int i = 0; i < 31; ++i) {
            const QChar character(char16_t(u'a' + i % 26));
            const QString expected = w.title->text() + character;
            benchsupport::processEventsUntil([] { return false; }, 20); // the previous key's work is done
            w.rows->painted = 0;
            bool shown = false;
            double keyMs = 0;
            const double cpuBefore = threadCpuMs();
            const double ms = benchsupport::milliseconds([&] {
                keyMs = benchsupport::milliseconds([&] { typeKey(w.title, character); });
                shown = benchsupport::processEventsUntil(
                    [&] { return w.snippet->title().value_or(QString()) == expected && w.rows->painted > 0; }, 5000);
            });
            if (!shown) {
                state.SkipWithError("the list never showed the new title");
                return;
            }
            runs.push_back(ms);
            cpu.push_back(threadCpuMs() - cpuBefore);
            keys.push_back(keyMs);
            painted.push_back(w.rows->painted);
        }
        Database::shared().save();
        benchlibrary::drain();
        const double median = benchsupport::median(runs);
        state.SetIterationTime(median / 1000.0);
        state.counters["median_ms"] = median;
        state.counters["rows_painted"] = benchsupport::median(painted);
        // The key's own handling (the field and the title written), apart from the turn after it.
        state.counters["key_ms"] = benchsupport::median(keys);
        // The main thread's processor time for the whole keystroke: on a busy machine the wall
        // time also holds the waits for a processor.
        state.counters["main_thread_cpu_ms"] = benchsupport::median(cpu);
    }
}

// The peer: the same key in a line edit alone in a bare window of the same size, until the field
// has drawn the new character: the floor any title field stands on.
void BM_BareLineEditKeystroke(benchmark::State& state)
{
    QWidget bare;
    auto* column = new QVBoxLayout(&bare);
    auto* field = new QLineEdit(&bare);
    column->addWidget(field);
    column->addStretch(1);
    bare.resize(1400, 900);
    bare.show();
    benchsupport::processEventsUntil(
        [&] { return bare.windowHandle() != nullptr && bare.windowHandle()->isExposed(); }, 10000);
    field->setFocus();
    int painted = 0;
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* counter)
            : count(counter)
        {
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            *count += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter(&painted);
    field->installEventFilter(&counter);
    for (auto _ : state) {
        std::vector<double> runs;
        for (int i = 0; i < 31; ++i) {
            const QChar character(char16_t(u'a' + i % 26));
            const QString expected = field->text() + character;
            benchsupport::processEventsUntil([] { return false; }, 20);
            painted = 0;
            runs.push_back(benchsupport::milliseconds([&] {
                typeKey(field, character);
                benchsupport::processEventsUntil([&] { return field->text() == expected && painted > 0; }, 5000);
            }));
        }
        const double median = benchsupport::median(runs);
        state.SetIterationTime(median / 1000.0);
        state.counters["median_ms"] = median;
    }
}

const bool registered = [] {
    benchmark::RegisterBenchmark("BM_BareLineEditKeystroke", BM_BareLineEditKeystroke)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (const int size : { 1000, 10000, 100000 }) {
        benchmark::RegisterBenchmark("BM_TitleKeystroke", BM_TitleKeystroke)
            ->Arg(size)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
