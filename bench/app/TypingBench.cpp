// Typing into a snippet of a large library, as the user sees it: the main window over a library of
// 10,000 snippets (20,000 fragments, 200 folders), one snippet open in its editor, and real key
// presses sent through the X server by xdotool at 20 characters a second for 10 s. Measured is how
// long after the last key press both the status bar's "Line: Col:" shows the final caret and the
// snippet's stored text holds every character (the goal is 100 ms), and the worst lag of the
// status bar behind the keys while typing. Needs a display:
//   xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1
//       ./bench_app_TypingBench
#include "app/LibraryWindow.h"
#include "editing/SnippetFragmentBottomView.h"
#include "editing/SnippetFragmentViewModel.h"
#include "foundation/objects/ManagedObjectContext.h"

#include <benchmark/benchmark.h>

#include <QLabel>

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

// The caret the status bar shows with the caret at the end of `text`.
QString caretAtEnd(const QString& text)
{
    const qsizetype lastBreak = text.lastIndexOf(QLatin1Char('\n'));
    const qsizetype row = text.count(QLatin1Char('\n')) + 1;
    const qsizetype col = text.size() - (lastBreak + 1) + 1;
    return SnippetFragmentBottomView::cursorText(Cursor { row, col });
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
