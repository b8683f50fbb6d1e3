// The Regex tool, in its own configuration (its limits as shipped), over 10 MB of text (about
// 150,000 matches), beside Python's `re` and `grep -P -o` on the same bytes, in the same run:
//   evaluation   the tool's model running the pattern over the text until its matches and
//                highlights are stored (no page shown);
//   page         the shown page from the pattern's change until its matches list holds every
//                match and its text pane shows the highlights, with "longest stall", the longest
//                the main thread went without answering (a 1 ms timer's worst lateness);
//   python re    `python3` reading the file and listing every match with re.finditer (whole
//                process), and its in-process time for the matching alone;
//   grep -P -o   the whole process (as text, in a UTF-8 locale), its output read through a pipe;
//   runaway      the shown page given a pattern that backtracks without end, "(a+)+$" over 40
//                characters, until it says the limit stopped it: the time and the longest stall.
// Medians of 5 runs, in milliseconds. Run it on the real X platform:
//   xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb build/bench/bench_tools_text_RegexBench
#include "support/BenchTiming.h"
#include "support/MainLoopFigures.h"
#include "tools/framework/AttributedTextView.h"
#include "tools/text/ToolRegexManager.h"
#include "tools/text/ToolRegexMatchesView.h"
#include "tools/text/ToolRegexView.h"
#include "ui-kit/TextLabel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>

#include <functional>

using namespace brindlet;

namespace {

// Every word of three or more letters followed by a blank and a digit or an upper-case letter,
// with the two parts as groups: many short matches with captures.
const QString pattern = QStringLiteral("(\\b[a-z]{3,}) ([A-Z0-9])");
// A pattern that matches nowhere, to clear the results between runs.
const QString noMatch = QStringLiteral("(?!)");

QString tenMegabytes()
{
    const QString paragraph = QStringLiteral(
        "The quick brown fox jumps over the lazy dog 42 times. Zwölf Boxkämpfer jagen Viktor quer über den Sylter "
        "Deich! let total = items.map { $0.price }.reduce(0, +) // sum €\nA second line, with émoji 👩‍💻 and "
        "numbers 1,234.5 and Names Like This.\n\n");
    QString text;
    while (text.size() < 10 * 1000 * 1000) {
        text += paragraph;
    }
    return text;
}

struct Corpus {
    QTemporaryDir folder;
    QString text = tenMegabytes();
    QString path;

    Corpus()
    {
        path = folder.filePath(QStringLiteral("text.txt"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text.toUtf8());
    }
    static const Corpus& shared()
    {
        static const Corpus corpus;
        return corpus;
    }
};

// Runs a peer program; its wall time in ms and what it printed, or a negative time.
std::pair<double, QByteArray> runPeer(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        return { -1, {} };
    }
    return { timer.nsecsElapsed() / 1e6, process.readAllStandardOutput() };
}

const char* pythonScript = R"(
import re, sys, time
text = open(sys.argv[2], encoding='utf-8').read()
start = time.perf_counter()
found = [(m.span(), m.span(1), m.span(2)) for m in re.finditer(sys.argv[1], text)]
print(len(found), (time.perf_counter() - start) * 1000)
)";

void BM_RegexOver10MB(benchmark::State& state)
{
    const Corpus& corpus = Corpus::shared();
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    const QString grep = QStandardPaths::findExecutable(QStringLiteral("grep"));
    std::vector<double> evaluation;
    std::vector<double> pythonWhole;
    std::vector<double> pythonMatching;
    std::vector<double> grepWhole;
    qsizetype found = 0;
    qsizetype grepFound = 0;
    ToolRegexManager manager;
    manager.setCharacters(corpus.text);
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            manager.setPattern(noMatch);
            manager.evaluate();
            benchsupport::processEventsUntil([&] { return manager.matches().isEmpty(); }, 60000);
            evaluation.push_back(benchsupport::milliseconds([&] {
                manager.setPattern(pattern);
                manager.evaluate();
                benchsupport::processEventsUntil([&] { return !manager.matches().isEmpty(); }, 120000);
            }));
            found = manager.matches().size();
            if (!python.isEmpty()) {
                const auto [ms, output]
                    = runPeer(python, { QStringLiteral("-c"), QString::fromUtf8(pythonScript), pattern, corpus.path });
                pythonWhole.push_back(ms);
                pythonMatching.push_back(output.trimmed().split(' ').value(1).toDouble());
            }
            if (!grep.isEmpty()) {
                // Its output is read, not sent to /dev/null: grep stops at the first match when
                // it writes there.
                QProcess process;
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
                process.setProcessEnvironment(environment);
                QElapsedTimer timer;
                timer.start();
                process.start(
                    grep, { QStringLiteral("-a"), QStringLiteral("-P"), QStringLiteral("-o"), pattern, corpus.path });
                process.waitForFinished(120000);
                grepWhole.push_back(timer.nsecsElapsed() / 1e6);
                grepFound = process.readAllStandardOutput().count('\n');
            }
        }
    }
    state.counters["matches"] = double(found);
    state.counters["grep_matches"] = double(grepFound);
    state.counters["evaluation_ms"] = benchsupport::median(evaluation);
    state.counters["python_whole_ms"] = benchsupport::median(pythonWhole);
    state.counters["python_matching_ms"] = benchsupport::median(pythonMatching);
    state.counters["grep_whole_ms"] = benchsupport::median(grepWhole);
    const double pythonMs = benchsupport::median(pythonMatching);
    state.counters["evaluation_over_python"] = pythonMs > 0 ? benchsupport::median(evaluation) / pythonMs : 0;
}
BENCHMARK(BM_RegexOver10MB)->Iterations(1)->Unit(benchmark::kMillisecond);

// What the shown page's runs took: the time until the page showed the outcome, the longest stall
// meanwhile and the idle loop's over the same time, one entry per run.
struct PageFigures {
    std::vector<double> shown;
    std::vector<double> stalls;
    std::vector<double> idleStalls;

    // Runs `pattern` on the page's manager until `done` holds; false when it never does.
    bool run(ToolRegexManager& manager, const QString& pattern, const std::function<bool()>& done, int timeoutMs)
    {
        double longestStall = 0;
        benchsupport::StallWatch watch;
        const double ms = benchsupport::milliseconds([&] {
            watch.start();
            manager.setPattern(pattern);
            manager.evaluate();
            benchsupport::processEventsUntil(done, timeoutMs);
            longestStall = watch.stop();
        });
        if (!done()) {
            return false;
        }
        shown.push_back(ms);
        stalls.push_back(longestStall);
        idleStalls.push_back(benchsupport::idleLongestStall(ms));
        return true;
    }
    void report(benchmark::State& state) const
    {
        state.counters["page_ms"] = benchsupport::median(shown);
        state.counters["longest_stall_ms"] = benchsupport::median(stalls);
        state.counters["idle_longest_stall_ms"] = benchsupport::median(idleStalls);
    }
};

// The shown page: the text is in the pane, the pattern changes, and the run goes as the user
// sees it (the debounce is left out: the run starts at once).
void BM_RegexPageOver10MB(benchmark::State& state)
{
    const Corpus& corpus = Corpus::shared();
    ToolRegexManager manager;
    ToolRegexView page(manager);
    page.resize(1300, 800);
    page.show();
    manager.setCharacters(corpus.text);
    benchsupport::processEventsUntil(
        [&] { return page.textView()->textView()->document()->characterCount() > corpus.text.size(); }, 60000);
    // The last match lies on the text's last "lazy dog 42": whether the pane shows it highlighted.
    const int lastMatch = int(corpus.text.lastIndexOf(QStringLiteral("dog 42")));
    const auto lastMatchHighlighted = [&] {
        const QTextBlock block = page.textView()->textView()->document()->findBlock(lastMatch);
        bool shows = false;
        for (const QTextLayout::FormatRange& range : block.textFormats()) {
            shows = shows || range.format.hasProperty(QTextFormat::BackgroundBrush);
        }
        return shows;
    };
    const auto highlighted
        = [&] { return lastMatchHighlighted() && !page.matchesView()->matchesModel()->rows().isEmpty(); };
    PageFigures figures;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            // No matches, and the pane's highlights gone, before each run.
            manager.setPattern(noMatch);
            manager.evaluate();
            benchsupport::processEventsUntil(
                [&] { return manager.matches().isEmpty() && !lastMatchHighlighted(); }, 120000);
            if (!figures.run(manager, pattern, highlighted, 120000)) {
                state.SkipWithError("the page never showed the matches");
                return;
            }
        }
    }
    state.counters["matches"] = double(manager.matches().size());
    figures.report(state);
}
BENCHMARK(BM_RegexPageOver10MB)->Iterations(1)->Unit(benchmark::kMillisecond);

// The shown page given a runaway pattern over a short text, until the page says what stopped it.
void BM_RegexPageRunaway(benchmark::State& state)
{
    ToolRegexManager manager;
    ToolRegexView page(manager);
    page.resize(1300, 800);
    page.show();
    manager.setCharacters(QString(40, QLatin1Char('a')) + QLatin1Char('b'));
    PageFigures figures;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            manager.setPattern(noMatch);
            manager.evaluate();
            benchsupport::processEventsUntil(
                [&] { return !manager.isEvaluating() && manager.stoppedBy() == ToolRegexManager::End::finished; },
                60000);
            const auto stopShown = [&] { return page.stopLabel()->isVisibleTo(&page); };
            if (!figures.run(manager, QStringLiteral("(a+)+$"), stopShown, 60000)) {
                state.SkipWithError("the page never said the pattern was stopped");
                return;
            }
        }
    }
    figures.report(state);
}
BENCHMARK(BM_RegexPageRunaway)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
