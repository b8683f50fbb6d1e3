// The Diff tool on two 1 MB texts with 1 % of the lines changed, beside the command-line peers in
// the same run: by lines against `diff`, by words against `git diff --no-index --word-diff`.
// "ours" is what the tool's worker does for the Diff mode: the bundle's comparison and the
// coloured pair, warm (the bundle loaded and run before). The first benchmark is the first
// comparison of the process as the user meets it: loading the bundle into a new script context,
// the first comparison, and showing the two panes (their rows counted, those in view drawn), each
// step apart. The last ones are the part of showing a result the user waits for. Medians of several runs.
// The page rows time what the user waits for, from choosing "Diff" until both coloured panes are
// complete, beside `diff --color=always` run as a whole process over the same texts (1 MB and
// 10 MB, by lines and by words; a single line of 10 MB by characters and by words), and the main
// loop's longest stall while "Diff" is chosen on 10 MB texts with a busy loop on every core.
// The paste rows put a 10 MB single line into both texts and choose "Diff" at once, watching the
// longest turn until the result shows and 10 s after; the fill rows time a Text pane taking a
// single line of 1 MB and of 10 MB.
#include "foundation/Resources.h"
#include "settings/SectionView.h"
#include "tools/diff/DiffService.h"
#include "tools/diff/MonacoDiffView.h"
#include "tools/diff/ToolDiffManager.h"
#include "tools/diff/ToolDiffView.h"
#include "tools/framework/ColouredTextPane.h"
#include "tools/framework/LargeTextEdit.h"
#include "tools/framework/SegmentedPicker.h"
#include "tools/text/JsBundleService.h"

#include "support/BenchTiming.h"
#include "support/MainLoopFigures.h"

#include "../tests/support/LongestTurn.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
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

// One line of about `bytes` of words and spaces, with no line break, and a copy with a word added
// in ten places.
std::pair<QString, QString> singleLine(qsizetype bytes)
{
    QString before;
    before.reserve(bytes + 16);
    quint32 seed = 12345;
    const QLatin1String words[] = { QLatin1String("let"), QLatin1String("value"), QLatin1String("return"),
        QLatin1String("items"), QLatin1String("count"), QLatin1String("=>") };
    while (before.size() < bytes) {
        seed = seed * 1103515245u + 12345u;
        before += words[(seed >> 8) % std::size(words)];
        before += QLatin1Char(' ');
    }
    QString after = before;
    for (qsizetype at = bytes / 20; at < after.size(); at += bytes / 10) {
        after.insert(after.indexOf(QLatin1Char(' '), at) + 1, QStringLiteral("total "));
    }
    return { before, after };
}

// Both coloured panes hold the newest comparison whole: its runs on, and its very texts (a round's
// texts differ from the last round's by their first line only, which a pane's length would not tell).
bool panesShowTheComparison(const ToolDiffView& page, const ToolDiffManager& manager)
{
    const auto shows = [](const ColouredTextPane* pane, const QString& text) {
        return pane->isComplete() && pane->shownText().string == text;
    };
    return !manager.isComparing() && manager.attr1().string.size() == manager.text1().size()
        && manager.attr2().string.size() == manager.text2().size() && shows(page.diffView1(), manager.text1())
        && shows(page.diffView2(), manager.text2());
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
        std::unique_ptr<ColouredTextPane> left;
        std::unique_ptr<ColouredTextPane> right;
        const double showMs = milliseconds([&] {
            left = std::make_unique<ColouredTextPane>(plimsworth::Binding<AttributedText>::constant(pair.first));
            right = std::make_unique<ColouredTextPane>(plimsworth::Binding<AttributedText>::constant(pair.second));
            left->resize(700, 800);
            right->resize(700, 800);
            left->show();
            right->show();
            benchsupport::processEventsUntil([&] { return left->isComplete() && right->isComplete(); }, 60000);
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

// What the user waits for: the coloured 1 MB text shown in a pane of the window, its rows counted
// and the rows in view laid out and drawn.
void BM_ShowColouredWords1MBInAPane(benchmark::State& state)
{
    const auto [before, after] = texts(1024 * 1024);
    const auto pair = DiffService(bundle()).attributedStrings(before, after, Diff::CompareStyle::word);
    std::vector<double> runs;
    for (auto _ : state) {
        std::unique_ptr<ColouredTextPane> pane;
        runs.push_back(milliseconds([&] {
            pane = std::make_unique<ColouredTextPane>(plimsworth::Binding<AttributedText>::constant(pair.second));
            pane->resize(700, 800);
            pane->show();
            benchsupport::processEventsUntil([&] { return pane->isComplete(); }, 60000);
            pane->repaint();
        }));
    }
    state.counters["median_ms"] = median(runs);
}
BENCHMARK(BM_ShowColouredWords1MBInAPane)->Unit(benchmark::kMillisecond)->Iterations(5);

// The shown tool page with two 10 MB texts (1 % of the lines changed), as the user meets it, step
// by step: both texts pasted into the Edit panes through their headers' Paste buttons, "Diff"
// chosen (until both coloured panes hold their whole texts and runs), one key typed in the middle
// of a 10 MB pane (until the manager has it), "Visual" chosen (until the page has loaded, and a
// second more while the editor lays the texts out), "Visual" left while its page is still being
// written, and a short text pasted over the first 10 MB one (until the pane holds it and takes
// typing). For each step, the longest the main thread
// went without answering (a 1 ms timer's worst lateness); beside them, the idle loop watched as
// long (the stalls the machine itself causes). Medians of three rounds.
class DiffPageRounds {
public:
    DiffPageRounds(const QString& before, const QString& after)
        : m_before(before)
        , m_after(after)
        , m_page(m_manager)
    {
        m_page.resize(1300, 800);
        m_page.show();
        benchsupport::processEventsUntil([this] { return m_page.isVisible(); });
    }

    // Each step's longest stall; false when a step never reached its end. Every round's texts
    // differ from the last round's, as when the user comes back with other texts.
    bool round()
    {
        startEmpty();
        const QString mark = QStringLiteral("round %1\n").arg(++m_round);
        m_first = mark + m_before;
        m_second = mark + m_after;
        return measure(
                   "texts_in", [this] { pasteBoth(); }, [this] { return textsAreIn(m_first, m_second); })
            && measure(
                "diff", [this] { choose(ToolDiffManager::Mode::diff); }, [this] { return diffIsShown(); })
            && typeOneKey()
            && measure(
                "visual", [this] { choose(ToolDiffManager::Mode::visual); }, [this] { return visualIsLoaded(); }, 1000)
            && leaveVisualWhileWriting() && pasteShortOverLong();
    }

    void report(benchmark::State& state) const
    {
        for (const auto& [name, values] : m_stalls) {
            state.counters[name + "_longest_stall_ms"] = median(values);
        }
        for (const auto& [name, values] : m_durations) {
            state.counters[name + "_ms"] = median(values);
        }
    }

private:
    void startEmpty()
    {
        choose(ToolDiffManager::Mode::edit);
        m_manager.setText1(QString());
        m_manager.setText2(QString());
        benchsupport::processEventsUntil([this] { return textsAreIn(QString(), QString()); }, 120000);
        benchsupport::processEventsUntil([] { return false; }, 200);
    }

    // Runs `action` and the loop until `done` (at most five minutes) and `settleMs` after it.
    bool measure(const std::string& name, const std::function<void()>& action, const std::function<bool()>& done,
        int settleMs = 100)
    {
        benchsupport::StallWatch watch;
        bool reached = false;
        const double ms = milliseconds([&] {
            watch.start();
            action();
            reached = benchsupport::processEventsUntil(done, 300000);
        });
        benchsupport::processEventsUntil([] { return false; }, settleMs);
        m_stalls[name].push_back(watch.stop());
        m_durations[name].push_back(ms);
        m_stalls["idle"].push_back(benchsupport::idleLongestStall(ms));
        return reached;
    }

    SectionView* sectionOf(QWidget* pane) const
    {
        for (SectionView* section : m_page.findChildren<SectionView*>()) {
            if (section->isAncestorOf(pane)) {
                return section;
            }
        }
        return nullptr;
    }

    void pasteBoth()
    {
        QApplication::clipboard()->setText(m_first);
        sectionOf(m_page.editor1())->actionButtons()->pasteButton()->click();
        QApplication::clipboard()->setText(m_second);
        sectionOf(m_page.editor2())->actionButtons()->pasteButton()->click();
    }

    void choose(ToolDiffManager::Mode mode)
    {
        m_page.modePicker()->segment(int(ToolDiffManager::allModes().indexOf(mode)))->click();
    }

    // Both panes hold their texts whole and take typing again.
    bool textsAreIn(const QString& first, const QString& second) const
    {
        const auto holds = [](QPlainTextEdit* editor, const QString& text) {
            return !editor->isReadOnly() && editor->document()->characterCount() > text.size()
                && (!text.isEmpty() || editor->document()->characterCount() == 1);
        };
        return m_manager.text1().size() == first.size() && m_manager.text2().size() == second.size()
            && holds(m_page.editor1(), first) && holds(m_page.editor2(), second);
    }

    bool diffIsShown() const { return panesShowTheComparison(m_page, m_manager); }

    bool typeOneKey()
    {
        choose(ToolDiffManager::Mode::edit);
        QPlainTextEdit* editor = m_page.editor1();
        editor->setFocus();
        QTextCursor cursor(editor->document());
        cursor.setPosition(editor->document()->characterCount() / 2);
        editor->setTextCursor(cursor);
        editor->ensureCursorVisible();
        benchsupport::processEventsUntil([] { return false; }, 300);
        const qsizetype length = m_manager.text1().size();
        return measure(
            "typing",
            [editor] {
                QApplication::postEvent(
                    editor, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
                QApplication::postEvent(
                    editor, new QKeyEvent(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
            },
            [this, length] { return m_manager.text1().size() == length + 1; });
    }

    // "Visual" chosen again and left at once, while its page of 20 M units is still being written.
    bool leaveVisualWhileWriting()
    {
        choose(ToolDiffManager::Mode::edit);
        benchsupport::processEventsUntil([] { return false; }, 300);
        choose(ToolDiffManager::Mode::visual);
        benchsupport::processEventsUntil([] { return false; }, 30);
        return measure(
            "leave_visual_writing", [this] { choose(ToolDiffManager::Mode::edit); },
            [this] { return m_page.visualView() == nullptr; });
    }

    // A short text pasted through the header over the 10 MB one in the first pane, until the pane
    // holds it and takes typing again.
    bool pasteShortOverLong()
    {
        const QString shortText = QStringLiteral("a short text\n");
        return measure(
            "short_paste",
            [this, shortText] {
                QApplication::clipboard()->setText(shortText);
                sectionOf(m_page.editor1())->actionButtons()->pasteButton()->click();
            },
            [this, shortText] {
                return m_manager.text1() == shortText && !m_page.editor1()->isReadOnly()
                    && m_page.editor1()->document()->characterCount() == shortText.size() + 1;
            });
    }

    bool visualIsLoaded()
    {
        MonacoDiffView* view = m_page.visualView();
        if (view == nullptr || view->surface() == nullptr) {
            return false;
        }
        if (view != m_watchedVisual) {
            m_watchedVisual = view;
            m_visualLoaded = false;
            QObject::connect(view, &MonacoDiffView::loadFinished, view, [this](bool ok) { m_visualLoaded = ok; });
        }
        return m_visualLoaded;
    }

    QString m_before;
    QString m_after;
    QString m_first;
    QString m_second;
    int m_round = 0;
    ToolDiffManager m_manager;
    ToolDiffView m_page;
    QPointer<MonacoDiffView> m_watchedVisual;
    bool m_visualLoaded = false;
    std::map<std::string, std::vector<double>> m_stalls;
    std::map<std::string, std::vector<double>> m_durations;
};

// The shown page with `bytes` of texts (1 % of the lines changed) in `style`: each round puts new
// texts in (marked, so that no round shows what the last one did) and times choosing "Diff"
// until both coloured panes hold their whole texts and runs, with the longest stall meanwhile.
class PanesUntilComplete {
public:
    PanesUntilComplete(qsizetype bytes, Diff::CompareStyle style)
        : PanesUntilComplete(texts(bytes), style)
    {
    }
    PanesUntilComplete(std::pair<QString, QString> pair, Diff::CompareStyle style)
        : m_before(std::move(pair.first))
        , m_after(std::move(pair.second))
        , m_page(m_manager)
    {
        m_manager.setCompareStyle(style);
        m_page.resize(1300, 800);
        m_page.show();
        benchsupport::processEventsUntil([this] { return m_page.isVisible(); });
    }

    const QString& before() const { return m_before; }
    const QString& after() const { return m_after; }

    // Milliseconds until both panes are complete (negative when they never were), and the longest
    // stall of the main loop meanwhile.
    std::pair<double, double> round()
    {
        m_longestTurns.push_back(0);
        choose(ToolDiffManager::Mode::edit);
        const QString mark = QStringLiteral("round %1\n").arg(++m_round);
        m_manager.setText1(mark + m_before);
        m_manager.setText2(mark + m_after);
        // The edit panes take the texts in first, as they would before the user chooses "Diff".
        benchsupport::processEventsUntil(
            [this] { return !m_page.editor1()->isReadOnly() && !m_page.editor2()->isReadOnly(); }, 300000);
        benchsupport::processEventsUntil([] { return false; }, 300);
        benchsupport::StallWatch watch;
        watch.start();
        testsupport::LongestTurn turn;
        bool shown = false;
        QElapsedTimer clock;
        clock.start();
        const QMetaObject::Connection compared = QObject::connect(&m_manager, &ToolDiffManager::comparedChanged,
            &m_manager, [this, &clock] { m_comparedMs.push_back(double(clock.nsecsElapsed()) / 1e6); });
        const double ms = milliseconds([&] {
            choose(ToolDiffManager::Mode::diff);
            shown = benchsupport::processEventsUntil([this] { return diffIsShown(); }, 300000);
        });
        QObject::disconnect(compared);
        m_longestTurns.back() = turn.milliseconds();
        return { shown ? ms : -1, watch.stop() };
    }

    // The texts put in as the header's Paste puts them and "Diff" chosen right after, while the
    // Edit panes still take them in: milliseconds from the first paste until both panes are
    // complete (negative when they never were), and the longest turn (less the waits for a
    // processor) from the paste until then and for `afterMs` more.
    std::pair<double, double> pastedRound(int afterMs)
    {
        choose(ToolDiffManager::Mode::edit);
        benchsupport::processEventsUntil(
            [this] { return !m_page.editor1()->isFilling() && !m_page.editor2()->isFilling(); }, 300000);
        const QString mark = QStringLiteral("round %1 ").arg(++m_round);
        const QString first = mark + m_before;
        const QString second = mark + m_after;
        testsupport::LongestTurn turn;
        bool shown = false;
        const double ms = milliseconds([&] {
            // Each a click of its own, a tenth of a second apart.
            m_manager.setText1(first);
            benchsupport::processEventsUntil([] { return false; }, 100);
            m_manager.setText2(second);
            benchsupport::processEventsUntil([] { return false; }, 100);
            choose(ToolDiffManager::Mode::diff);
            shown = benchsupport::processEventsUntil([this] { return diffIsShown(); }, 300000);
        });
        benchsupport::processEventsUntil([] { return false; }, afterMs);
        return { shown ? ms : -1, turn.milliseconds() };
    }

    // Milliseconds from choosing "Diff" until the comparison was written (the rest is filling
    // the panes), median of the rounds.
    double comparedMs() const { return median(m_comparedMs); }
    // The longest turn of each round less the time the main thread only waited for a processor
    // (testsupport::LongestTurn: work and blocking, not the machine's load), median of the rounds.
    double longestTurnMs() const { return median(m_longestTurns); }

private:
    void choose(ToolDiffManager::Mode mode)
    {
        m_page.modePicker()->segment(int(ToolDiffManager::allModes().indexOf(mode)))->click();
    }
    bool diffIsShown() const { return panesShowTheComparison(m_page, m_manager); }

    QString m_before;
    QString m_after;
    int m_round = 0;
    std::vector<double> m_comparedMs;
    std::vector<double> m_longestTurns;
    ToolDiffManager m_manager;
    ToolDiffView m_page;
};

// `diff --color=always` (at `peer`) run as a whole process over the two files, in milliseconds.
double peerMilliseconds(const QString& peer, const QTemporaryFile& first, const QTemporaryFile& second)
{
    return milliseconds([&] {
        QProcess process;
        process.start(peer, { QStringLiteral("--color=always"), first.fileName(), second.fileName() });
        process.waitForFinished(300000);
        benchmark::DoNotOptimize(process.readAllStandardOutput());
    });
}

void panesVersusDiffOn(benchmark::State& state, PanesUntilComplete& page, int runs)
{
    const QString peer = QStandardPaths::findExecutable(QStringLiteral("diff"));
    if (peer.isEmpty()) {
        state.SkipWithError("diff is missing");
        return;
    }
    QTemporaryFile first;
    QTemporaryFile second;
    if (!writeTemporary(first, page.before()) || !writeTemporary(second, page.after())) {
        state.SkipWithError("no temporary file");
        return;
    }
    std::vector<double> ours;
    std::vector<double> theirs;
    std::vector<double> stalls;
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            const auto [ms, stall] = page.round();
            if (ms < 0) {
                state.SkipWithError("the panes were never complete");
                return;
            }
            ours.push_back(ms);
            stalls.push_back(stall);
            theirs.push_back(peerMilliseconds(peer, first, second));
        }
    }
    state.counters["ours_ms"] = median(ours);
    state.counters["compared_ms"] = page.comparedMs();
    state.counters["diff_ms"] = median(theirs);
    state.counters["ours_over_diff"] = median(theirs) > 0 ? median(ours) / median(theirs) : 0;
    state.counters["longest_stall_ms"] = median(stalls);
    state.counters["longest_turn_ms"] = page.longestTurnMs();
}

void panesVersusDiff(benchmark::State& state, qsizetype bytes, Diff::CompareStyle style)
{
    PanesUntilComplete page(bytes, style);
    panesVersusDiffOn(state, page, bytes > 2 * 1024 * 1024 ? 3 : 5);
}

void BM_PanesCompleteLines1MBVersusDiff(benchmark::State& state)
{
    panesVersusDiff(state, 1024 * 1024, Diff::CompareStyle::line);
}
BENCHMARK(BM_PanesCompleteLines1MBVersusDiff)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PanesCompleteWords1MBVersusDiff(benchmark::State& state)
{
    panesVersusDiff(state, 1024 * 1024, Diff::CompareStyle::word);
}
BENCHMARK(BM_PanesCompleteWords1MBVersusDiff)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PanesCompleteLines10MBVersusDiff(benchmark::State& state)
{
    panesVersusDiff(state, 10 * 1024 * 1024, Diff::CompareStyle::line);
}
BENCHMARK(BM_PanesCompleteLines10MBVersusDiff)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PanesCompleteWords10MBVersusDiff(benchmark::State& state)
{
    panesVersusDiff(state, 10 * 1024 * 1024, Diff::CompareStyle::word);
}
BENCHMARK(BM_PanesCompleteWords10MBVersusDiff)->Unit(benchmark::kMillisecond)->Iterations(1);

// A single line of 10 MB and a copy with ten words added, by characters and by words: until both
// panes are complete, beside `diff --color=always` as a whole process on the same pair, and the
// main loop's longest stall and longest turn (less the waits for a processor) meanwhile; medians
// of five rounds.
void BM_PanesCompleteSingleLine10MBCharactersVersusDiff(benchmark::State& state)
{
    PanesUntilComplete page(singleLine(10 * 1024 * 1024), Diff::CompareStyle::character);
    panesVersusDiffOn(state, page, 5);
}
BENCHMARK(BM_PanesCompleteSingleLine10MBCharactersVersusDiff)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PanesCompleteSingleLine10MBWordsVersusDiff(benchmark::State& state)
{
    PanesUntilComplete page(singleLine(10 * 1024 * 1024), Diff::CompareStyle::word);
    panesVersusDiffOn(state, page, 5);
}
BENCHMARK(BM_PanesCompleteSingleLine10MBWordsVersusDiff)->Unit(benchmark::kMillisecond)->Iterations(1);

// A single line of 10 MB put into Text 1 and a copy with ten words added into Text 2, as the
// headers' Paste puts them, each a tenth of a second after the other, and "Diff" chosen (the Edit
// panes still taking the texts in):
// the main loop's longest turn (less the waits for a processor) from the paste until both coloured
// panes show the comparison and for 10 s after, and the time until they show it beside
// `diff --color=always` on the same pair; medians of three rounds.
void pasteThenDiffSingleLine(benchmark::State& state, Diff::CompareStyle style)
{
    PanesUntilComplete page(singleLine(10 * 1024 * 1024), style);
    const QString peer = QStandardPaths::findExecutable(QStringLiteral("diff"));
    QTemporaryFile first;
    QTemporaryFile second;
    if (peer.isEmpty() || !writeTemporary(first, page.before()) || !writeTemporary(second, page.after())) {
        state.SkipWithError("no diff, or no temporary file");
        return;
    }
    std::vector<double> ours;
    std::vector<double> theirs;
    std::vector<double> turns;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            const auto [ms, turn] = page.pastedRound(10000);
            if (ms < 0) {
                state.SkipWithError("the panes were never complete");
                return;
            }
            ours.push_back(ms);
            turns.push_back(turn);
            theirs.push_back(peerMilliseconds(peer, first, second));
        }
    }
    state.counters["ours_ms"] = median(ours);
    state.counters["diff_ms"] = median(theirs);
    state.counters["ours_over_diff"] = median(theirs) > 0 ? median(ours) / median(theirs) : 0;
    state.counters["longest_turn_ms"] = median(turns);
    state.counters["longest_turn_worst_ms"] = turns.empty() ? 0 : *std::max_element(turns.begin(), turns.end());
}

void BM_PasteThenDiffSingleLine10MBWords(benchmark::State& state)
{
    pasteThenDiffSingleLine(state, Diff::CompareStyle::word);
}
BENCHMARK(BM_PasteThenDiffSingleLine10MBWords)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PasteThenDiffSingleLine10MBCharacters(benchmark::State& state)
{
    pasteThenDiffSingleLine(state, Diff::CompareStyle::character);
}
BENCHMARK(BM_PasteThenDiffSingleLine10MBCharacters)->Unit(benchmark::kMillisecond)->Iterations(1);

// A Text pane (LargeTextEdit) on the page taking a single line of 1 MB and of 10 MB, as the
// header's Paste gives it: the fill's time and its longest turn (less the waits for a processor),
// medians of three rounds; the fill's time per megabyte shows whether it grows with the text.
void BM_FillTextPaneSingleLine(benchmark::State& state)
{
    const qsizetype bytes = state.range(0) * 1024 * 1024;
    const QString line = singleLine(bytes).first;
    LargeTextEdit pane;
    pane.resize(640, 600);
    pane.show();
    benchsupport::processEventsUntil([&pane] { return pane.isVisible(); });
    std::vector<double> fills;
    std::vector<double> turns;
    int round = 0;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            // An empty pane first, so that each round times the filling alone.
            pane.showText(QString());
            benchsupport::processEventsUntil([&pane] { return !pane.isFilling(); }, 300000);
            const QString text = QStringLiteral("round %1 ").arg(++round) + line;
            testsupport::LongestTurn turn;
            fills.push_back(milliseconds([&] {
                pane.showText(text);
                benchsupport::processEventsUntil([&pane] { return !pane.isFilling(); }, 300000);
            }));
            turns.push_back(turn.milliseconds());
        }
    }
    state.counters["fill_ms"] = median(fills);
    state.counters["fill_ms_per_mb"] = median(fills) / double(state.range(0));
    state.counters["longest_turn_ms"] = median(turns);
}
BENCHMARK(BM_FillTextPaneSingleLine)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

// "Diff" chosen on two different 4,000-character base64 texts by Character (a comparison whose
// cost is the square of their length): the main loop's longest stall, median of five rounds.
void BM_DiffStallQuadraticSmallTexts(benchmark::State& state)
{
    ToolDiffManager manager;
    ToolDiffView page(manager);
    page.resize(1300, 800);
    page.show();
    manager.setCompareStyle(Diff::CompareStyle::character);
    quint32 seed = 61;
    const auto base64 = [&seed] {
        QByteArray bytes(3000, Qt::Uninitialized);
        for (char& byte : bytes) {
            seed = seed * 1103515245u + 12345u;
            byte = char(seed >> 16);
        }
        return QString::fromLatin1(bytes.toBase64());
    };
    std::vector<double> stalls;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            manager.setMode(ToolDiffManager::Mode::edit);
            manager.setText1(base64());
            manager.setText2(base64());
            benchsupport::processEventsUntil([] { return false; }, 200);
            benchsupport::StallWatch watch;
            watch.start();
            page.modePicker()->segment(int(ToolDiffManager::allModes().indexOf(ToolDiffManager::Mode::diff)))->click();
            benchsupport::processEventsUntil(
                [&] { return manager.attr1().string == manager.text1() && panesShowTheComparison(page, manager); },
                60000);
            benchsupport::processEventsUntil([] { return false; }, 50);
            stalls.push_back(watch.stop());
        }
    }
    state.counters["longest_stall_ms"] = median(stalls);
}
BENCHMARK(BM_DiffStallQuadraticSmallTexts)->Unit(benchmark::kMillisecond)->Iterations(1);

// "Diff" chosen on 10 MB texts (by words) while a busy loop runs on every core: the main loop's
// longest stall per round (median and worst of three), how many rounds passed 100 ms, and the
// idle loop's own longest stall under the same load (the floor the machine sets).
void BM_DiffStallUnderLoad10MB(benchmark::State& state)
{
    PanesUntilComplete page(10 * 1024 * 1024, Diff::CompareStyle::word);
    std::vector<std::unique_ptr<QProcess>> busy;
    for (int core = 0; core < QThread::idealThreadCount(); ++core) {
        auto loop = std::make_unique<QProcess>();
        loop->start(QStringLiteral("sh"), { QStringLiteral("-c"), QStringLiteral("while :; do :; done") });
        loop->waitForStarted();
        busy.push_back(std::move(loop));
    }
    std::vector<double> stalls;
    std::vector<double> idle;
    int over = 0;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            const auto [ms, stall] = page.round();
            if (ms < 0) {
                state.SkipWithError("the panes were never complete");
                break;
            }
            stalls.push_back(stall);
            idle.push_back(benchsupport::idleLongestStall(1000));
            over += stall > 100 ? 1 : 0;
        }
    }
    for (const auto& loop : busy) {
        loop->kill();
        loop->waitForFinished();
    }
    state.counters["cores_busy"] = double(busy.size());
    state.counters["longest_stall_median_ms"] = median(stalls);
    state.counters["longest_stall_worst_ms"] = stalls.empty() ? 0 : *std::max_element(stalls.begin(), stalls.end());
    state.counters["rounds_over_100ms"] = over;
    state.counters["idle_stall_median_ms"] = median(idle);
}
BENCHMARK(BM_DiffStallUnderLoad10MB)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DiffPage10MB(benchmark::State& state)
{
    const auto [before, after] = texts(10 * 1024 * 1024);
    DiffPageRounds rounds(before, after);
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            if (!rounds.round()) {
                state.SkipWithError("a step never reached its end");
                return;
            }
        }
    }
    rounds.report(state);
}
BENCHMARK(BM_DiffPage10MB)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
