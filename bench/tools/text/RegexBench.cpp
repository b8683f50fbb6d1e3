// The Regex tool, in its own configuration (its limits as shipped), beside Python's `re` and
// `grep -P -o` on the same bytes, in the same run:
//   evaluation   the tool's model running `(\w+)@(\w+)\.com` over 10 MB of text (about 190,000
//                matches) until its matches and highlights are stored (no page shown);
//   python re    `python3` reading the file and listing every match with re.finditer (whole
//                process), and its in-process time for the matching alone;
//   grep -P -o   the whole process (as text, in a UTF-8 locale), its output read through a pipe;
//   page         the shown page (1300x800), from no matches, until its matches list holds every
//                match and its text pane shows the last one highlighted ("page_ms"), with the
//                longest the main thread went without answering meanwhile ("longest_stall_ms", a
//                1 ms timer's worst lateness); then a pattern finding the same matches with other
//                groups until the page shows those ("replace_ms", "replace_stall_ms"); then one
//                matching nowhere until the matches and highlights are gone ("clear_stall_ms"):
//                `(\w+)@(\w+)\.com` over the 10 MB text, and `.` over 20 MB, which stops at the
//                tool's cap of 1,000,000 matches;
//   runaway      the shown page given a pattern that backtracks without end, "(a+)+$" over 40
//                characters, until it says the limit stopped it: the time and the longest stall;
//   long runs    the tool's model over long runs of text and hostile patterns (a 1,000,001-letter
//                word, a 400,000-character quoted string, 30 groups at the match cap, "(a+)+$"
//                over 20 MB): per case the matches kept, the time until they are stored and the
//                process's peak memory meanwhile ("<case>_peak_mb"; run this benchmark alone,
//                --benchmark_filter, for peaks of its own).
// Each stall figure has beside it the idle loop's over the same time, the floor a loaded machine
// sets. Medians of 5 runs, in milliseconds. Run it on the real X platform:
//   xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb build/bench/bench_tools_text_RegexBench
#include "support/BenchTiming.h"
#include "support/MainLoopFigures.h"
#include "support/MixedText.h"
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
#include <optional>

using namespace brindlet;

namespace {

// Every address ending in ".com", with its name and host as groups: many short matches with
// captures, found in linear time.
const QString pattern = QStringLiteral("(\\w+)@(\\w+)\\.com");
// Any character but a line break: a match at nearly every unit, so the cap of matches is reached.
const QString everyCharacter = QStringLiteral(".");
// A pattern that matches nowhere, to clear the results between runs.
const QString noMatch = QStringLiteral("(?!)");

QString textOf(qsizetype length)
{
    return benchsupport::mixedText(length);
}

struct Corpus {
    QTemporaryDir folder;
    QString text;
    QString path;

    explicit Corpus(qsizetype length)
        : text(textOf(length))
    {
        path = folder.filePath(QStringLiteral("text.txt"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text.toUtf8());
    }
    static const Corpus& tenMegabytes()
    {
        static const Corpus corpus(10'000'000);
        return corpus;
    }
    static const Corpus& twentyMegabytes()
    {
        static const Corpus corpus(20'000'000);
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
    const Corpus& corpus = Corpus::tenMegabytes();
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    const QString grep = QStandardPaths::findExecutable(QStringLiteral("grep"));
    std::vector<double> evaluation;
    std::vector<double> pythonWhole;
    std::vector<double> pythonMatching;
    std::vector<double> grepWhole;
    qsizetype found = 0;
    qsizetype pythonFound = 0;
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
                const QList<QByteArray> printed = output.trimmed().split(' ');
                pythonFound = printed.value(0).toLongLong();
                pythonMatching.push_back(printed.value(1).toDouble());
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
    state.counters["python_matches"] = double(pythonFound);
    state.counters["grep_matches"] = double(grepFound);
    state.counters["evaluation_ms"] = benchsupport::median(evaluation);
    state.counters["python_whole_ms"] = benchsupport::median(pythonWhole);
    state.counters["python_matching_ms"] = benchsupport::median(pythonMatching);
    state.counters["grep_whole_ms"] = benchsupport::median(grepWhole);
    const double pythonMs = benchsupport::median(pythonMatching);
    state.counters["evaluation_over_python"] = pythonMs > 0 ? benchsupport::median(evaluation) / pythonMs : 0;
}
BENCHMARK(BM_RegexOver10MB)->Iterations(1)->Unit(benchmark::kMillisecond);

// A stall figure: the longest the main loop went without running, and the idle loop's over the
// same time.
struct Stalls {
    std::vector<double> longest;
    std::vector<double> idle;

    // Watches the main loop while `work` runs; how long `work` took.
    double watch(const std::function<void()>& work)
    {
        benchsupport::StallWatch watch;
        watch.start();
        const double ms = benchsupport::milliseconds(work);
        longest.push_back(watch.stop());
        idle.push_back(benchsupport::idleLongestStall(ms));
        return ms;
    }
    void report(benchmark::State& state, const std::string& name) const
    {
        state.counters[name + "_ms"] = benchsupport::median(longest);
        state.counters["idle_" + name + "_ms"] = benchsupport::median(idle);
    }
};

// What the page shows once a run is in: every group on its row, and the first unit of the last
// match in the colour of the last group over it.
struct Outcome {
    qsizetype rows = 0;
    int position = 0;
    QColor colour;

    static Outcome of(const ToolRegexMatches& matches)
    {
        Outcome outcome;
        outcome.rows = matches.groupCount();
        const ToolRegexMatch last = matches.last();
        outcome.position = int(last.groups.first().range.location);
        for (const ToolRegexMatch::Group& group : last.groups) {
            if (group.range.location == outcome.position && group.range.length > 0) {
                outcome.colour = group.color.toQColor();
            }
        }
        return outcome;
    }
};

// The Regex page as the user has it: shown at 1300x800 with the text in its pane. A run starts at
// once (the debounce is left out) and goes until the page shows its outcome.
class ShownPage {
public:
    explicit ShownPage(const QString& text)
    {
        m_page.resize(1300, 800);
        m_page.show();
        m_manager.setCharacters(text);
        benchsupport::processEventsUntil(
            [&] { return m_page.textView()->textView()->document()->characterCount() > text.size(); }, 60000);
    }

    ToolRegexManager& manager() { return m_manager; }
    ToolRegexView& page() { return m_page; }

    // Runs `pattern` until `shown` holds, at most `timeoutMs`; the time it took, or a negative
    // time when the page never showed it.
    double run(const QString& pattern, const std::function<bool()>& shown, Stalls& stalls, int timeoutMs = 120000)
    {
        const double ms = stalls.watch([&] {
            m_manager.setPattern(pattern);
            m_manager.evaluate();
            benchsupport::processEventsUntil(shown, timeoutMs);
        });
        return shown() ? ms : -1;
    }
    // Runs `pattern` once, not measured, until the page shows its outcome; that outcome.
    std::optional<Outcome> prepare(const QString& pattern)
    {
        Stalls ignored;
        if (run(
                pattern, [&] { return !m_manager.isEvaluating(); }, ignored)
                < 0
            || m_manager.matches().isEmpty()) {
            return std::nullopt;
        }
        const Outcome outcome = Outcome::of(m_manager.matches());
        benchsupport::processEventsUntil([&] { return shows(outcome); }, 120000);
        return outcome;
    }
    bool shows(const Outcome& outcome) const
    {
        return m_page.matchesView()->model()->rowCount() == outcome.rows && colourAt(outcome.position) == outcome.colour
            && m_page.textView()->isComplete();
    }
    // Runs a pattern that matches nowhere until the page shows no matches, no limit's message and
    // no highlight at `highlighted` (a position highlighted before, or -1).
    bool clear(Stalls& stalls, int highlighted = -1)
    {
        const auto cleared = [&] {
            return m_manager.matches().isEmpty() && m_manager.stoppedBy() == ToolRegexManager::End::finished
                && (highlighted < 0 || !colourAt(highlighted).isValid()) && m_page.textView()->isComplete();
        };
        return run(noMatch, cleared, stalls) >= 0;
    }
    // The highlight the pane shows at `position` (invalid where there is none).
    QColor colourAt(int position) const
    {
        const QTextBlock block = m_page.textView()->textView()->document()->findBlock(position);
        const int inBlock = position - block.position();
        QColor colour;
        for (const QTextLayout::FormatRange& range : block.textFormats()) {
            if (range.start <= inBlock && inBlock < range.start + range.length
                && range.format.hasProperty(QTextFormat::BackgroundBrush)) {
                colour = range.format.background().color();
            }
        }
        return colour;
    }

private:
    ToolRegexManager m_manager;
    ToolRegexView m_page { m_manager };
};

// The shown page over `text`, 5 times after first runs that are not counted: from no matches,
// `first` until its matches list holds every match and the pane shows the last one highlighted
// ("page_ms", "longest_stall_ms"); then `second`, which finds the same matches with other groups,
// until the page shows those ("replace_ms", "replace_stall_ms"); then a pattern matching nowhere
// until the matches and highlights are gone ("clear_stall_ms").
void measurePage(benchmark::State& state, const QString& text, const QString& first, const QString& second)
{
    ShownPage shown(text);
    const std::optional<Outcome> firstOutcome = shown.prepare(first);
    const std::optional<Outcome> secondOutcome = shown.prepare(second);
    if (!firstOutcome || !secondOutcome) {
        state.SkipWithError("the pattern found nothing");
        return;
    }
    std::vector<double> pageMs;
    std::vector<double> replaceMs;
    Stalls running;
    Stalls replacing;
    Stalls clearing;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            if (!shown.clear(clearing, secondOutcome->position)) {
                state.SkipWithError("the page never cleared the matches");
                return;
            }
            pageMs.push_back(shown.run(
                first, [&] { return shown.shows(*firstOutcome); }, running));
            replaceMs.push_back(shown.run(
                second, [&] { return shown.shows(*secondOutcome); }, replacing));
            if (pageMs.back() < 0 || replaceMs.back() < 0) {
                state.SkipWithError("the page never showed the matches");
                return;
            }
        }
    }
    state.counters["matches"] = double(shown.manager().matches().size());
    state.counters["page_ms"] = benchsupport::median(pageMs);
    state.counters["replace_ms"] = benchsupport::median(replaceMs);
    running.report(state, "longest_stall");
    replacing.report(state, "replace_stall");
    clearing.report(state, "clear_stall");
}

void BM_RegexPageOver10MB(benchmark::State& state)
{
    measurePage(state, Corpus::tenMegabytes().text, pattern, QStringLiteral("(\\w)(\\w*)@(\\w+)\\.com"));
}
BENCHMARK(BM_RegexPageOver10MB)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RegexPageMatchCapOver20MB(benchmark::State& state)
{
    measurePage(state, Corpus::twentyMegabytes().text, everyCharacter, QStringLiteral("(.)"));
}
BENCHMARK(BM_RegexPageMatchCapOver20MB)->Iterations(1)->Unit(benchmark::kMillisecond);

// The shown page given a runaway pattern over a short text, until the page says what stopped it.
void BM_RegexPageRunaway(benchmark::State& state)
{
    ShownPage shown(QString(40, QLatin1Char('a')) + QLatin1Char('b'));
    std::vector<double> pageMs;
    Stalls running;
    Stalls clearing;
    const auto stopShown = [&] { return shown.page().stopLabel()->isVisibleTo(&shown.page()); };
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            if (!shown.clear(clearing)) {
                state.SkipWithError("the page never cleared the matches");
                return;
            }
            const double ms = shown.run(QStringLiteral("(a+)+$"), stopShown, running, 60000);
            if (ms < 0) {
                state.SkipWithError("the page never said the pattern was stopped");
                return;
            }
            pageMs.push_back(ms);
        }
    }
    state.counters["page_ms"] = benchsupport::median(pageMs);
    running.report(state, "longest_stall");
}
BENCHMARK(BM_RegexPageRunaway)->Iterations(1)->Unit(benchmark::kMillisecond);

// A pattern of 30 groups that matches a single `b` too: every unit of a run of `b` is a match,
// with 31 groups of which one takes part.
QString thirtyGroupsOrB()
{
    return QStringLiteral("(a)").repeated(30) + QStringLiteral("|b");
}

struct LongRunCase {
    const char* name;
    QString pattern;
    QString text;
};

QList<LongRunCase> longRunCases()
{
    const QString word = QString(1'000'000, QLatin1Char('a'));
    return {
        { "word", QStringLiteral("\\w+"), word + QLatin1Char('a') },
        { "lines_word_lines", QStringLiteral("\\w+"),
            QStringLiteral("hello world\n").repeated(1000) + word + QLatin1Char('\n')
                + QStringLiteral("after words\n").repeated(1000) },
        { "quoted", QStringLiteral("\"(\\\\.|[^\"\\\\])*\""),
            QLatin1Char('"') + QString(399'998, QLatin1Char('x')) + QLatin1Char('"') },
        { "digits", QStringLiteral("\\d+"), QString(1'000'000, QLatin1Char('1')) },
        { "alternation", QStringLiteral("(a|b)*c"), QStringLiteral("ab").repeated(150'000) + QLatin1Char('c') },
        { "groups30_cap", thirtyGroupsOrB(), QString(1'000'001, QLatin1Char('b')) },
        { "runaway_20mb", QStringLiteral("(a+)+$"), QString(20'000'000, QLatin1Char('a')) },
    };
}

void BM_RegexLongRunsAndHostilePatterns(benchmark::State& state)
{
    for (auto _ : state) {
        for (const LongRunCase& c : longRunCases()) {
            std::vector<double> ms;
            double peak = 0;
            qsizetype found = 0;
            for (int i = 0; i < 3; ++i) {
                ToolRegexManager manager;
                manager.setCharacters(c.text);
                manager.setPattern(c.pattern);
                benchsupport::resetPeakMemory();
                ms.push_back(benchsupport::milliseconds([&] {
                    manager.evaluate();
                    benchsupport::processEventsUntil([&] { return !manager.isEvaluating(); }, 300000);
                }));
                peak = std::max(peak, benchsupport::peakMemoryMB());
                found = manager.matches().size();
            }
            const std::string name = c.name;
            state.counters[name + "_matches"] = double(found);
            state.counters[name + "_ms"] = benchsupport::median(ms);
            state.counters[name + "_peak_mb"] = peak;
        }
    }
}
BENCHMARK(BM_RegexLongRunsAndHostilePatterns)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
