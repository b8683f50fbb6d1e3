// Typing into a snippet of a large library, as the user sees it: the main window over a library of
// 10,000 snippets (20,000 fragments, 200 folders), one snippet open in its editor, and real key
// presses sent through the X server by xdotool at 20 characters a second for 10 s. Measured is how
// long after the last key press both the status bar's "Line: Col:" shows the final caret and the
// snippet's stored text holds every character (the goal is 100 ms), and the worst lag of the
// status bar behind the keys while typing. Needs a display:
//   xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1
//       ./bench_app_TypingBench
#include "app/MainView.h"
#include "app/RegularView.h"
#include "editors/web/EditorView.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "preferences/Store.h"
#include "editing/SnippetFragmentBottomView.h"
#include "editing/SnippetFragmentView.h"
#include "editing/SnippetFragmentViewModel.h"
#include "store/LibraryGenerator.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace brindlet;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kCharactersPerSecond = 20;
constexpr int kSeconds = 10;

// Runs the event loop, waking at least every 2 ms to look at the screen, so the benchmark itself
// takes no CPU time away from the program while it waits.
void turnEventLoop()
{
    static QTimer* wake = [] {
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->start(2);
        return timer;
    }();
    Q_UNUSED(wake);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        turnEventLoop();
    }
    return true;
}

int xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments);
}

// The caret the status bar shows with the caret at the end of `text`.
QString caretAtEnd(const QString& text)
{
    const qsizetype lastBreak = text.lastIndexOf(QLatin1Char('\n'));
    const qsizetype row = text.count(QLatin1Char('\n')) + 1;
    const qsizetype col = text.size() - (lastBreak + 1) + 1;
    return SnippetFragmentBottomView::cursorText(Cursor { row, col });
}

struct Page {
    std::unique_ptr<MainView> view;
    ObjectRef<Snippet> snippet;
    SnippetFragmentView* fragment = nullptr;
};

Page& page()
{
    static Page* made = [] {
        auto* page = new Page;
        benchlibrary::installStore({});
        Database& database = Database::shared();
        database.showAlert = [](const QString&) {};
        database.setContainer(database.makeContainer(false));
        page->view = std::make_unique<MainView>(Store::shared());
        page->view->resize(1400, 900);
        page->view->show();
        spinUntil(
            [&] { return page->view->windowHandle() != nullptr && page->view->windowHandle()->isExposed(); }, 10000);
        // A top-level snippet in a folder, as the user opens one from a folder's list.
        const plimsworth::FetchRequest<Snippet> request;
        for (const ObjectRef<Snippet>& snippet :
            database.viewContext()->fetch(request).value_or(QList<ObjectRef<Snippet>>())) {
            if (!snippet->parent() && snippet->folder()) {
                page->snippet = snippet;
                break;
            }
        }
        page->view->regularView()->viewModel().setSnippets(SnippetSet { page->snippet });
        spinUntil([&] { return (page->fragment = page->view->findChild<SnippetFragmentView*>()) != nullptr; }, 10000);
        if (page->fragment != nullptr) {
            spinUntil([&] { return page->fragment->editor()->isLoaded(); }, 30000);
        }
        return page;
    }();
    return *made;
}

void BM_TypingIntoALargeLibrary(benchmark::State& state)
{
    Page& p = page();
    if (p.fragment == nullptr || !p.fragment->editor()->isLoaded()) {
        state.SkipWithError("the snippet's editor did not come up");
        return;
    }
    QLabel* caret = p.fragment->bottomView()->cursorLabel();
    const auto storedText = [&] { return SnippetFragmentViewModel::body(*p.snippet); };

    for (auto _ : state) {
        double worstLagMs = 0;
        // The editor has the keyboard and the caret sits at the end of the text.
        p.view->activateWindow();
        xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(p.view->winId()) });
        p.fragment->editor()->setFocus();
        spinUntil([] { return false; }, 300);
        xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+End") });
        const QString before = storedText();
        spinUntil([&] { return caret->text() == caretAtEnd(before); }, 5000);

        QString typed;
        for (int i = 0; i < kCharactersPerSecond * kSeconds; ++i) {
            typed += QChar(u'a' + i % 26);
        }
        const QString expected = before + typed;

        // Keys go out one at a time from another thread, on a fixed beat, so a busy main thread
        // cannot slow them down; the moment each one went out is taken there.
        const int count = static_cast<int>(typed.size());
        std::vector<std::atomic<Clock::rep>> sentAt(count);
        std::atomic<int> sentCount { 0 };
        const Clock::time_point start = Clock::now();
        std::thread typist([&] {
            for (int i = 0; i < count; ++i) {
                std::this_thread::sleep_until(start + std::chrono::milliseconds(i * 1000 / kCharactersPerSecond));
                xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("0"), typed.mid(i, 1) });
                sentAt[i] = Clock::now().time_since_epoch().count();
                sentCount = i + 1;
            }
        });
        // While typing: how far the status bar falls behind the keys, each time it changes.
        const qsizetype colBefore = caretAtEnd(before).section(QStringLiteral("Col: "), 1).toLongLong();
        QString shown = caret->text();
        const auto sample = [&] {
            if (caret->text() == shown) {
                return;
            }
            shown = caret->text();
            const qsizetype keys = shown.section(QStringLiteral("Col: "), 1).toLongLong() - colBefore;
            if (keys >= 1 && keys <= sentCount) {
                const Clock::time_point sent { Clock::duration(sentAt[keys - 1].load()) };
                worstLagMs
                    = std::max(worstLagMs, std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            }
        };
        while (sentCount < count) {
            turnEventLoop();
            sample();
        }
        typist.join();
        const Clock::time_point lastKey { Clock::duration(sentAt[count - 1].load()) };
        const bool current = spinUntil(
            [&] {
                sample();
                return caret->text() == caretAtEnd(expected) && storedText() == expected;
            },
            60000);
        const double lagMs = std::chrono::duration<double, std::milli>(Clock::now() - lastKey).count();
        if (!current) {
            state.SkipWithError("the status bar or the stored text never caught up with the keys");
            break;
        }
        state.SetIterationTime(lagMs / 1000.0);
        state.counters["worst_lag_while_typing_ms"] = worstLagMs;
    }
}
// One repetition is 10 s of typing; the report gives the median of the repetitions.
BENCHMARK(BM_TypingIntoALargeLibrary)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
