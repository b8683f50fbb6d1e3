// The Diff tool on two 1 MB texts with 1 % of the lines changed, beside the command-line peers in
// the same run: by lines against `diff`, by words against `git diff --no-index --word-diff`.
// "ours" is what the tool's worker does for the Diff mode: the bundle's comparison and the
// coloured pair, warm (the bundle loaded and run before). The first benchmark is the first
// comparison of the process as the user meets it: loading the bundle into a new script context,
// the first comparison, and filling the two panes on the main thread, each step apart. The last
// ones are the main-thread part of showing a result. Medians of several runs.
#include "foundation/Resources.h"
#include "tools/diff/DiffService.h"
#include "tools/diff/ToolDiffManager.h"
#include "tools/diff/ToolDiffView.h"
#include "tools/framework/AttributedTextView.h"
#include "tools/text/JsBundleService.h"

#include "support/BenchTiming.h"
#include "support/MainLoopFigures.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

using namespace brindlet;
using benchsupport::median;
using benchsupport::milliseconds;
using benchsupport::writeTemporary;

namespace {

// About `bytes` of source-like lines, and a copy with one line in a hundred edited.
std::pair<QString, QString> texts(qsizetype bytes)
{
    QString before;
    QString after;
    quint32 seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xffffff;
    };
    const QStringList words { QStringLiteral("let"), QStringLiteral("value"), QStringLiteral("return"),
        QStringLiteral("if"), QStringLiteral("items"), QStringLiteral("count"), QStringLiteral("map"),
        QStringLiteral("result"), QStringLiteral("=>"), QStringLiteral("+"), QStringLiteral("name"),
        QStringLiteral("index") };
    for (int line = 0; before.size() < bytes; ++line) {
        QString text = QStringLiteral("    ");
        const int count = 4 + int(next() % 9);
        for (int i = 0; i < count; ++i) {
            text += words[int(next() % words.size())] + QLatin1Char(' ');
        }
        text += QStringLiteral("// %1\n").arg(line);
        before += text;
        if (next() % 100 == 0) {
            text.replace(QStringLiteral("value"), QStringLiteral("total"));
            text.insert(4, QStringLiteral("changed "));
        }
        after += text;
    }
    return { before, after };
}

const JsBundleService& bundle()
{
    static JsBundleService service(plimsworth::Resources::path(QString::fromLatin1(JsBundleService::resourceName)));
    service.context()->setExecutionTimeLimit(120);
    return service;
}

// The first comparison of the process, before any other benchmark has run the bundle.
void BM_FirstCompareAndShow1MB(benchmark::State& state)
{
    const auto [before, after] = texts(1024 * 1024);
    for (auto _ : state) {
        std::unique_ptr<JsBundleService> fresh;
        std::pair<AttributedText, AttributedText> pair;
        const double loadMs = milliseconds([&] {
            fresh = std::make_unique<JsBundleService>(
                plimsworth::Resources::path(QString::fromLatin1(JsBundleService::resourceName)));
            fresh->context()->setExecutionTimeLimit(120);
        });
        const double compareMs = milliseconds(
            [&] { pair = DiffService(*fresh).attributedStrings(before, after, Diff::CompareStyle::word); });
        std::unique_ptr<AttributedTextView> left;
        std::unique_ptr<AttributedTextView> right;
        const double showMs = milliseconds([&] {
            left = std::make_unique<AttributedTextView>(
                plimsworth::Binding<AttributedText>::constant(pair.first), false);
            right = std::make_unique<AttributedTextView>(
                plimsworth::Binding<AttributedText>::constant(pair.second), false);
            left->resize(700, 800);
            right->resize(700, 800);
            left->show();
            right->show();
            QApplication::processEvents();
            left->repaint();
            right->repaint();
        });
        state.SetIterationTime((loadMs + compareMs + showMs) / 1000.0);
        state.counters["bundle_load_ms"] = loadMs;
        state.counters["first_compare_ms"] = compareMs;
        state.counters["main_thread_fill_ms"] = showMs;
        state.counters["total_ms"] = loadMs + compareMs + showMs;
    }
}
BENCHMARK(BM_FirstCompareAndShow1MB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void compareWithPeer(
    benchmark::State& state, Diff::CompareStyle style, const QString& program, const QStringList& options)
{
    const QString peer = QStandardPaths::findExecutable(program);
    if (peer.isEmpty()) {
        state.SkipWithError("the peer program is missing");
        return;
    }
    const auto [before, after] = texts(1024 * 1024);
    QTemporaryFile first;
    QTemporaryFile second;
    if (!writeTemporary(first, before) || !writeTemporary(second, after)) {
        state.SkipWithError("no temporary file");
        return;
    }
    const DiffService service(bundle());
    constexpr int runs = 15;
    std::vector<double> ours;
    std::vector<double> theirs;
    qsizetype changes = 0;
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            ours.push_back(milliseconds([&] {
                const auto pair = service.attributedStrings(before, after, style);
                changes = pair.first.ranges.size() + pair.second.ranges.size();
                benchmark::DoNotOptimize(pair);
            }));
            theirs.push_back(milliseconds([&] {
                QProcess process;
                process.start(peer, options + QStringList { first.fileName(), second.fileName() });
                process.waitForFinished(120000);
                benchmark::DoNotOptimize(process.readAllStandardOutput());
            }));
        }
    }
    state.counters["input_mb"] = double(before.toUtf8().size()) / (1024.0 * 1024.0);
    state.counters["ranges"] = double(changes);
    state.counters["ours_ms"] = median(ours);
    state.counters["peer_ms"] = median(theirs);
    state.counters["ours_over_peer"] = median(theirs) > 0 ? median(ours) / median(theirs) : 0;
}

void BM_DiffLines1MBVersusDiff(benchmark::State& state)
{
    compareWithPeer(state, Diff::CompareStyle::line, QStringLiteral("diff"), {});
}
BENCHMARK(BM_DiffLines1MBVersusDiff)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DiffWords1MBVersusGitWordDiff(benchmark::State& state)
{
    compareWithPeer(state, Diff::CompareStyle::word, QStringLiteral("git"),
        { QStringLiteral("diff"), QStringLiteral("--no-index"), QStringLiteral("--word-diff"),
            QStringLiteral("--no-color") });
}
BENCHMARK(BM_DiffWords1MBVersusGitWordDiff)->Unit(benchmark::kMillisecond)->Iterations(1);

// The main thread's share of showing a comparison: the coloured 1 MB text into a document.
void BM_ShowColouredWords1MB(benchmark::State& state)
{
    const auto [before, after] = texts(1024 * 1024);
    const auto pair = DiffService(bundle()).attributedStrings(before, after, Diff::CompareStyle::word);
    std::vector<double> runs;
    for (auto _ : state) {
        runs.push_back(milliseconds([&] {
            QTextDocument document;
            pair.second.fill(document);
            benchmark::DoNotOptimize(document.characterCount());
        }));
    }
    state.counters["median_ms"] = median(runs);
}
BENCHMARK(BM_ShowColouredWords1MB)->Unit(benchmark::kMillisecond)->Iterations(5);

// What the user waits for: the coloured 1 MB text shown in a pane of the window, laid out and drawn.
void BM_ShowColouredWords1MBInAPane(benchmark::State& state)
{
    const auto [before, after] = texts(1024 * 1024);
    const auto pair = DiffService(bundle()).attributedStrings(before, after, Diff::CompareStyle::word);
    std::vector<double> runs;
    for (auto _ : state) {
        std::unique_ptr<AttributedTextView> pane;
        runs.push_back(milliseconds([&] {
            pane = std::make_unique<AttributedTextView>(
                plimsworth::Binding<AttributedText>::constant(pair.second), false);
            pane->resize(700, 800);
            pane->show();
            QApplication::processEvents();
            pane->repaint();
        }));
    }
    state.counters["median_ms"] = median(runs);
}
BENCHMARK(BM_ShowColouredWords1MBInAPane)->Unit(benchmark::kMillisecond)->Iterations(5);

// The shown tool page with two 10 MB texts (1 % of the lines changed): from choosing "Diff" until
// both coloured panes hold their whole texts and runs, with the longest the main thread went
// without answering meanwhile (a 1 ms timer's worst lateness). The manager as the program has it,
// its worker comparing in the default style.
void BM_DiffPage10MB(benchmark::State& state)
{
    const auto [before, after] = texts(10 * 1024 * 1024);
    ToolDiffManager manager;
    ToolDiffView page(manager);
    page.resize(1300, 800);
    page.show();
    std::vector<double> shown;
    std::vector<double> stalls;
    std::vector<double> idleStalls;
    std::vector<double> entered;
    std::vector<double> enterStalls;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            manager.setMode(ToolDiffManager::Mode::edit);
            manager.setText1(QString());
            manager.setText2(QString());
            benchsupport::processEventsUntil([] { return false; }, 200);
            double longestStall = 0;
            benchsupport::StallWatch watch;
            // The texts go in (a paste into each pane), then "Diff" is chosen.
            entered.push_back(milliseconds([&] {
                watch.start();
                manager.setText1(before);
                manager.setText2(after);
                benchsupport::processEventsUntil([] { return false; }, 100);
                longestStall = watch.stop();
            }));
            enterStalls.push_back(longestStall);
            longestStall = 0;
            // Cheap enough to ask between events; the panes' whole contents are checked after.
            const auto allShown = [&] {
                return !manager.isComparing() && manager.attr1().string.size() == before.size()
                    && manager.attr2().string.size() == after.size() && page.diffView1()->isComplete()
                    && page.diffView2()->isComplete()
                    && page.diffView1()->textView()->document()->characterCount() > before.size()
                    && page.diffView2()->textView()->document()->characterCount() > after.size();
            };
            shown.push_back(milliseconds([&] {
                watch.start();
                manager.setMode(ToolDiffManager::Mode::diff);
                benchsupport::processEventsUntil(allShown, 300000);
                longestStall = watch.stop();
            }));
            if (!allShown() || page.diffView1()->shownText().string != manager.attr1().string
                || page.diffView2()->shownText().string != manager.attr2().string) {
                state.SkipWithError("the panes never showed the comparison");
                return;
            }
            stalls.push_back(longestStall);
            idleStalls.push_back(benchsupport::idleLongestStall(shown.back()));
        }
    }
    state.counters["texts_in_longest_stall_ms"] = median(enterStalls);
    state.counters["diff_shown_ms"] = median(shown);
    state.counters["diff_longest_stall_ms"] = median(stalls);
    state.counters["idle_longest_stall_ms"] = median(idleStalls);
}
BENCHMARK(BM_DiffPage10MB)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
