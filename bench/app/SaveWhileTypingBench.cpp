// Typing while the library is saved, as the user sees it: the main window over a library of 10,000
// snippets (20,000 fragments, 200 folders), one snippet open in its editor, real key presses sent
// through the X server by xdotool at 20 characters a second for 10 s. Measured is how long each
// key takes to show in the status bar's "Line: Col:" (key to screen), once with the store saving
// what was typed every 500 ms (the save the application runs while the user works, on the main
// thread, far more often than it really does) and once without those saves (the peer, measured
// the same way in the same run); and how long each of those saves held the main thread. Needs a
// display:
//   xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1
//       ./bench_app_SaveWhileTypingBench
#include "app/LibraryWindow.h"
#include "editing/SnippetFragmentBottomView.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QLabel>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace brindlet;
using Clock = std::chrono::steady_clock;

namespace {

using namespace benchwindow;

constexpr int kCharactersPerSecond = 20;
constexpr int kSeconds = 10;
constexpr auto kSaveEvery = std::chrono::milliseconds(500);

qsizetype columnOf(const QString& statusText)
{
    return statusText.section(QStringLiteral("Col: "), 1).toLongLong();
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// state.range(0): 1 saves every 500 ms while typing, 0 does not (the peer).
void BM_KeyToScreenWhileSaving(benchmark::State& state)
{
    const bool saving = state.range(0) != 0;
    Page& p = page();
    if (p.fragment == nullptr || !p.fragment->editor()->isLoaded()) {
        state.SkipWithError("the snippet's editor did not come up");
        return;
    }
    QLabel* caret = p.fragment->bottomView()->cursorLabel();
    for (auto _ : state) {
        p.view->activateWindow();
        xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(p.view->winId()) });
        p.fragment->editor()->setFocus();
        spinUntil([] { return false; }, 300);
        xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+End") });
        spinUntil([] { return false; }, 500);
        Database::shared().save(); // starts from a saved library
        const qsizetype colBefore = columnOf(caret->text());

        const int count = kCharactersPerSecond * kSeconds;
        std::vector<std::atomic<Clock::rep>> sentAt(count);
        std::atomic<int> sentCount { 0 };
        const Clock::time_point start = Clock::now();
        std::thread typist([&] {
            for (int i = 0; i < count; ++i) {
                std::this_thread::sleep_until(start + std::chrono::milliseconds(i * 1000 / kCharactersPerSecond));
                xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("0"),
                    QString(QChar(u'a' + i % 26)) });
                sentAt[i] = Clock::now().time_since_epoch().count();
                sentCount = i + 1;
            }
        });
        std::vector<double> lagsMs;
        std::vector<double> savesMs;
        qsizetype shownKeys = 0;
        Clock::time_point lastSave = start;
        const auto sample = [&] {
            const qsizetype keys = std::min<qsizetype>(columnOf(caret->text()) - colBefore, sentCount);
            for (; shownKeys < keys; ++shownKeys) {
                const Clock::time_point sent { Clock::duration(sentAt[shownKeys].load()) };
                lagsMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            }
        };
        while (sentCount < count || shownKeys < count) {
            turnEventLoop();
            sample();
            if (saving && Clock::now() - lastSave >= kSaveEvery) {
                lastSave = Clock::now();
                QElapsedTimer took;
                took.start();
                Database::shared().save();
                savesMs.push_back(took.nsecsElapsed() / 1e6);
            }
            if (Clock::now() - start > std::chrono::seconds(kSeconds + 30)) {
                break;
            }
        }
        typist.join();
        if (shownKeys < count) {
            state.SkipWithError("the status bar never caught up with the keys");
            break;
        }
        state.SetIterationTime(median(lagsMs) / 1000.0);
        state.counters["key_to_screen_median_ms"] = median(lagsMs);
        state.counters["key_to_screen_worst_ms"] = *std::max_element(lagsMs.begin(), lagsMs.end());
        if (saving) {
            state.counters["saves"] = static_cast<double>(savesMs.size());
            state.counters["save_median_ms"] = median(savesMs);
            state.counters["save_worst_ms"] = *std::max_element(savesMs.begin(), savesMs.end());
        }
    }
}
BENCHMARK(BM_KeyToScreenWhileSaving)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
