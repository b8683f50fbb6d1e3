// What the user sees of large and hostile inputs, through the shown pages: the time until the
// result is on screen, the longest time the main loop went without running meanwhile ("stall")
// and the peak memory of the process (run one benchmark per process, --benchmark_filter, for a
// peak of its own). Meant for the real X platform: QT_QPA_PLATFORM=xcb under xvfb-run.
//
// The peer, measured the same way in the same run, is a bare QPlainTextEdit of the same size
// given the same text: what the toolkit's own pane costs.
#include "editors/web/AceEditorView.h"
#include "editors/web/AceWebView.h"
#include "editors/web/EditorView.h"
#include "foundation/Resources.h"
#include "settings/ActionButtons.h"
#include "settings/SectionView.h"
#include "tools/diff/DiffService.h"
#include "tools/diff/ToolDiffManager.h"
#include "tools/framework/AttributedTextView.h"
#include "tools/framework/ToolAceEditorIOView.h"
#include "tools/framework/ToolCodingPage.h"
#include "tools/framework/ToolIOView.h"
#include "tools/generators/ToolGenerateModelManager.h"
#include "tools/image/ToolQRCodeManager.h"
#include "tools/text/JSONText.h"
#include "tools/text/JsBundleService.h"
#include "tools/text/MathService.h"
#include "tools/text/ToolBase64Manager.h"
#include "tools/text/ToolCalculatorManager.h"
#include "tools/text/ToolCalculatorView.h"
#include "tools/text/ToolFormatSQLManager.h"
#include "tools/text/ToolFormatTextManager.h"
#include "tools/text/ToolJWT.h"
#include "tools/text/ToolJWTManager.h"
#include "tools/text/ToolJWTView.h"
#include "tools/text/ToolJson.h"
#include "tools/text/ToolJsonView.h"
#include "tools/text/ToolURLManager.h"
#include "tools/text/ToolUnescapeBackslashManager.h"
#include "tools/text/ToolUnescapeBackslashView.h"
#include "tools/text/ToolXml.h"
#include "tools/text/ToolXmlManager.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/Toaster.h"

#include "support/ActionFigures.h"
#include "support/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <vector>

using namespace brindlet;
using benchsupport::median;

namespace {

using benchsupport::resetPeakMemory;
using benchsupport::StallWatch;
using benchsupport::statusKilobytes;

using Figures = benchsupport::ActionFigures;

// Runs `action` from the event loop until `done` (at most two minutes) and what changed is drawn.
Figures measure(const std::function<void()>& action, const std::function<bool()>& done)
{
    return benchsupport::measureAction(action, done, benchsupport::Repaint::afterwards);
}

void report(benchmark::State& state, const std::vector<Figures>& runs, const char* prefix = "")
{
    benchsupport::reportActionFigures(state, runs, prefix);
}

// Prose of mostly ASCII in lines of about 60 characters, `units` UTF-16 units long.
QString prose(qsizetype units)
{
    const QString paragraph = QStringLiteral("The quick brown fox jumps over the lazy dog. Zwölf Boxkämpfer\n"
                                             "let total = items.map { $0.price }.reduce(0, +) // sum €\n");
    QString text;
    text.reserve(units + paragraph.size());
    while (text.size() < units) {
        text += paragraph;
    }
    text.truncate(units);
    return text;
}

std::unique_ptr<QWidget> window(QWidget* content)
{
    auto shown = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(shown.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    shown->resize(1300, 800);
    shown->show();
    QApplication::processEvents();
    return shown;
}

// Runs per case (BENCH_RUNS, 3 unless set); the medians are reported.
int runs()
{
    return qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 3;
}

qsizetype longestLine(const QString& text)
{
    qsizetype longest = 0;
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        end = end < 0 ? text.size() : end;
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

// The peer: a bare pane given the text at once. It lays a line out in time that grows with the
// square of the line's length (a 1.3 MB line takes it over a minute), so it is run once, and not
// at all for a line over 256 Ki units (peer_skipped).
void peerPane(benchmark::State& state, const QString& text)
{
    if (longestLine(text) > 256 * 1024) {
        state.counters["peer_skipped"] = 1;
        return;
    }
    std::vector<Figures> figures;
    for (int i = 0; i < 1; ++i) {
        auto* pane = new QPlainTextEdit;
        auto shown = window(pane);
        figures.push_back(measure([pane, &text] { pane->setPlainText(text); }, [] { return true; }));
    }
    report(state, figures, "peer_");
}

// The input pasted into a two-pane page; done when the manager's output is on screen.
void pasteIntoPage(benchmark::State& state, ToolIOManager& manager, const std::function<QWidget*()>& page,
    const std::function<ToolIOView*(QWidget*)>& io, const QString& input, const QString& expected,
    const std::function<void(QWidget*)>& afterPaste = {})
{
    std::vector<Figures> figures;
    for (auto _ : state) {
        for (int i = 0; i < runs(); ++i) {
            manager.setInput(QString());
            manager.update();
            QWidget* content = page();
            auto shown = window(content);
            ToolIOView* view = io(content);
            QApplication::clipboard()->setText(input);
            figures.push_back(measure(
                [view, content, &afterPaste] {
                    view->inputSection()->actionButtons()->pasteFromClipboard();
                    if (afterPaste) {
                        afterPaste(content);
                    }
                },
                [&manager, view, &input, &expected] {
                    auto* output = static_cast<QPlainTextEdit*>(view->outputEditor());
                    return manager.input().size() == input.size() && manager.output().size() == expected.size()
                        && output->document()->characterCount() > 1;
                }));
        }
    }
    report(state, figures);
    peerPane(state, expected);
}

template <typename Manager>
void codingPage(benchmark::State& state, Manager& manager, CodingMode mode, const QString& input)
{
    manager.setMode(mode);
    pasteIntoPage(
        state, manager, [&manager] { return new ToolCodingPage(manager); },
        [](QWidget* page) { return static_cast<ToolCodingPage*>(page)->ioView(); }, input,
        manager.convert(input).value_or(QString()));
}

qsizetype megabytes(const benchmark::State& state)
{
    return qsizetype(state.range(0)) * 1000 * 1000;
}

void BM_Base64EncodeShown(benchmark::State& state)
{
    codingPage(state, ToolBase64Manager::shared(), CodingMode::encoder, prose(megabytes(state)));
}
BENCHMARK(BM_Base64EncodeShown)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Base64DecodeShown(benchmark::State& state)
{
    const QString encoded = ToolBase64Manager::encoded(prose(megabytes(state) * 3 / 4));
    codingPage(state, ToolBase64Manager::shared(), CodingMode::decoder, encoded);
}
BENCHMARK(BM_Base64DecodeShown)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_URLEncodeShown(benchmark::State& state)
{
    codingPage(state, ToolURLManager::shared(), CodingMode::encoder, prose(megabytes(state)));
}
BENCHMARK(BM_URLEncodeShown)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_UnescapeShown(benchmark::State& state)
{
    QString input = prose(megabytes(state));
    input.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    ToolUnescapeBackslashManager& manager = ToolUnescapeBackslashManager::shared();
    pasteIntoPage(
        state, manager, [&manager] { return new ToolUnescapeBackslashView(manager); },
        [](QWidget* page) { return static_cast<ToolIOPage*>(page)->ioView(); }, input,
        ToolUnescapeBackslashManager::unescaped(input),
        [](QWidget* page) { static_cast<ToolUnescapeBackslashView*>(page)->formatButton()->click(); });
}
BENCHMARK(BM_UnescapeShown)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

// Base64 of a run of "a" of 2^k units: one line with no place to break, in both panes.
void BM_UnbreakableLineShown(benchmark::State& state)
{
    const QString input(qsizetype(state.range(0)) * 1024, QLatin1Char('a'));
    codingPage(state, ToolBase64Manager::shared(), CodingMode::encoder, input);
}
BENCHMARK(BM_UnbreakableLineShown)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(1);

// Two 1 MB texts compared by words, their coloured panes shown side by side.
void BM_DiffPanesShown(benchmark::State& state)
{
    const QString before = prose(megabytes(state));
    QString after = before;
    for (qsizetype at = 500; at < after.size(); at += 9000) {
        after[at] = QLatin1Char('#');
    }
    JsBundleService bundle(plimsworth::Resources::path(QString::fromLatin1(JsBundleService::resourceName)));
    bundle.context()->setExecutionTimeLimit(120);
    const auto pair = DiffService(bundle).attributedStrings(before, after, Diff::CompareStyle::word);
    std::vector<Figures> figures;
    for (auto _ : state) {
        for (int i = 0; i < runs(); ++i) {
            AttributedText left;
            AttributedText right;
            auto* row = new QWidget;
            auto* layout = new QHBoxLayout(row);
            auto* first = new AttributedTextView(plimsworth::Binding<AttributedText>::to(left), false);
            auto* second = new AttributedTextView(plimsworth::Binding<AttributedText>::to(right), false);
            layout->addWidget(first);
            layout->addWidget(second);
            auto shown = window(row);
            figures.push_back(measure(
                [&] {
                    left = pair.first;
                    right = pair.second;
                    first->reload();
                    second->reload();
                },
                [&] {
                    return first->textView()->document()->characterCount() > 1
                        && second->textView()->document()->characterCount() > 1;
                }));
        }
    }
    report(state, figures);
    peerPane(state, before);
}
BENCHMARK(BM_DiffPanesShown)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// A coloured pane (the Regex and Diff panes) given one line without a break, plain or with a run
// every 16 units, like the matches of a regex over a minified file; done once all of it is in, coloured
// to its last run.
void BM_ColouredLongLineShown(benchmark::State& state)
{
    AttributedText value;
    value.string = QString(state.range(0) * 1024, QLatin1Char('a'));
    QTextCharFormat marked;
    marked.setBackground(QColor(Qt::yellow));
    for (int at = 0; state.range(1) != 0 && at + 4 <= value.string.size(); at += 16) {
        value.ranges.append(QTextLayout::FormatRange { at, 4, marked });
    }
    const bool coloured = !value.ranges.isEmpty();
    const int lastRun = coloured ? value.ranges.constLast().start : int(value.string.size()) - 1;
    std::vector<Figures> figures;
    for (auto _ : state) {
        AttributedText bound;
        auto* pane = new AttributedTextView(plimsworth::Binding<AttributedText>::to(bound), false);
        auto shown = window(pane);
        figures.push_back(measure(
            [&] {
                bound = value;
                pane->reload();
            },
            [&] {
                if (pane->isFilling() || pane->textView()->document()->characterCount() <= lastRun + 1) {
                    return false;
                }
                QTextCursor cursor(pane->textView()->document());
                cursor.setPosition(lastRun + 1);
                return !coloured || cursor.charFormat().background().style() != Qt::NoBrush;
            }));
    }
    report(state, figures);
}
BENCHMARK(BM_ColouredLongLineShown)
    ->ArgsProduct({ { 128, 1024 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A hostile input through a tool's own manager: the time, stall and memory until it answers.
void hostile(benchmark::State& state, const std::function<void()>& action, const std::function<bool()>& done)
{
    // The program asks for the system's appearance when it starts; a message shown when the work
    // ends (the format-stopped toast's colours) must not ask for it first here.
    plimsworth::Appearance::shared();
    std::vector<Figures> figures;
    for (auto _ : state) {
        figures.push_back(measure(action, done));
    }
    report(state, figures);
}

QString deepXml(int levels)
{
    return QStringLiteral("<a>").repeated(levels) + QStringLiteral("</a>").repeated(levels);
}

void BM_XmlDeepNesting(benchmark::State& state)
{
    ToolXmlManager& manager = ToolXmlManager::shared();
    manager.setInput(deepXml(int(state.range(0))));
    QFuture<void> future;
    hostile(
        state, [&] { future = manager.beautify(); }, [&] { return future.isFinished(); });
}
BENCHMARK(BM_XmlDeepNesting)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Xml100MB(benchmark::State& state)
{
    ToolXmlManager& manager = ToolXmlManager::shared();
    manager.setInput(
        QStringLiteral("<r>") + QStringLiteral("<item>v</item>\n").repeated(100'000'000 / 16) + QStringLiteral("</r>"));
    QFuture<void> future;
    hostile(
        state, [&] { future = manager.beautify(); }, [&] { return future.isFinished(); });
}
BENCHMARK(BM_Xml100MB)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FormatSql(benchmark::State& state)
{
    ToolFormatSQLManager& manager = ToolFormatSQLManager::shared();
    manager.setInput(QStringLiteral("select a, b, c from t where a = 1 and b in (1, 2, 3) order by c;\n")
                         .repeated(qsizetype(state.range(0)) * 1000 / 66));
    QFuture<void> future;
    hostile(
        state, [&] { future = manager.format(); }, [&] { return future.isFinished(); });
    // A format stopped by a limit leaves the output as it was (empty here) and says so; one
    // refused for its size shows the message.
    state.counters["output_chars"] = double(manager.output().size());
}
// Short statements, densest in tokens: range(0) kilobytes.
BENCHMARK(BM_FormatSql)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Longer statements up to the tool's size limit, which format within the memory limit.
void BM_FormatSqlFormats(benchmark::State& state)
{
    ToolFormatSQLManager& manager = ToolFormatSQLManager::shared();
    QString sql;
    for (int i = 0; sql.size() < ToolFormatSQLManager::maximumSqlSize - 1024; ++i) {
        sql += QStringLiteral("select p.id, p.name, sum(o.qty * p.price) as total from products p join orders o on "
                              "o.pid = p.id where p.price > %1 and o.state in ('open', 'paid') group by p.id, p.name "
                              "order by total desc;\nupdate products set price = price + 1 where id = %1;\n")
                   .arg(i);
    }
    manager.setInput(sql);
    QFuture<void> future;
    hostile(
        state, [&] { future = manager.format(); }, [&] { return future.isFinished(); });
    state.counters["output_chars"] = double(manager.output().size());
}
BENCHMARK(BM_FormatSqlFormats)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FormatTextRunaway(benchmark::State& state)
{
    ToolFormatTextManager& manager = ToolFormatTextManager::shared();
    ToolFormatTextManager::Transform transform = ToolFormatTextManager::placeholder();
    transform.script = state.range(0) == 0
        ? QStringLiteral("function format(t) { const a = []; for (;;) a.push({ v: [1, 2, 3], s: 'x' + a.length }); }")
        : QStringLiteral("function format(t) { return 'x'.repeat(512 * 1024 * 1024); }");
    manager.select(transform);
    manager.setInput(QStringLiteral("x"));
    // Waits for the output: the run may happen on the calling thread or on a worker.
    const QString before = manager.output();
    manager.setInput(QStringLiteral("y"));
    bool ran = false;
    hostile(
        state,
        [&] {
            manager.run();
            ran = true;
        },
        [&] { return ran && manager.output() != before; });
}
BENCHMARK(BM_FormatTextRunaway)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Types `expression` into the Calculator page and runs the loop until its evaluation, 0.2 s later,
// has answered.
void typeAndWait(ToolCalculatorView& page, const ToolCalculatorManager& manager, const QString& expression)
{
    page.editor()->setPlainText(expression);
    bool started = false;
    QElapsedTimer clock;
    clock.start();
    while (!(started && !manager.isEvaluating()) && clock.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        started = started || manager.isEvaluating();
    }
}

// Hostile expressions typed into the shown page one after the other (range(0) of them): each is
// evaluated 0.2 s after it is typed, on the manager's worker, until the script's memory limit
// stops it. Done when the last one has answered.
void BM_CalculatorZeros(benchmark::State& state)
{
    plimsworth::Appearance::shared();
    ToolCalculatorManager& manager = ToolCalculatorManager::shared();
    auto* page = new ToolCalculatorView(manager);
    auto shown = window(page);
    typeAndWait(*page, manager, QStringLiteral("1+1")); // builds the math library in the worker's context
    std::vector<Figures> figures;
    for (auto _ : state) {
        figures.push_back(measure(
            [&] {
                for (int i = 0; i < state.range(0); ++i) {
                    typeAndWait(*page, manager, QStringLiteral("zeros(20000, %1)").arg(20000 + i));
                }
            },
            [] { return true; }));
    }
    report(state, figures);
}
BENCHMARK(BM_CalculatorZeros)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);

// An answer that lists a million values, typed into the shown page: rows for the first of them.
void BM_CalculatorMillionRows(benchmark::State& state)
{
    plimsworth::Appearance::shared();
    ToolCalculatorManager& manager = ToolCalculatorManager::shared();
    auto* page = new ToolCalculatorView(manager);
    auto shown = window(page);
    typeAndWait(*page, manager, QStringLiteral("1+1"));
    std::vector<Figures> figures;
    for (auto _ : state) {
        figures.push_back(
            measure([&] { typeAndWait(*page, manager, QStringLiteral("zeros(1000, 1000)")); }, [] { return true; }));
        // Typing on: the million rows are let go for the next answer.
        figures.push_back(measure([&] { typeAndWait(*page, manager, QStringLiteral("2*3")); }, [] { return true; }));
    }
    state.counters["rows"] = double(manager.results().size());
    report(state, { figures[0] });
    report(state, { figures[1] }, "next_");
}
BENCHMARK(BM_CalculatorMillionRows)->Unit(benchmark::kMillisecond)->Iterations(1);

// An answer of a thousand values typed into the shown page, until every row it shows is made
// (the longest main-loop stall is what the user feels of the rows being made). The peer is a
// bare QPlainTextEdit of the same size given the same thousand values as lines.
void BM_CalculatorThousandRows(benchmark::State& state)
{
    plimsworth::Appearance::shared();
    ToolCalculatorManager& manager = ToolCalculatorManager::shared();
    auto* page = new ToolCalculatorView(manager);
    auto shown = window(page);
    typeAndWait(*page, manager, QStringLiteral("1+1"));
    const qsizetype shownRows = std::min<qsizetype>(1000, ToolCalculatorView::maximumShownRows);
    std::vector<Figures> figures;
    for (auto _ : state) {
        typeAndWait(*page, manager, QStringLiteral("0"));
        figures.push_back(measure([&] { typeAndWait(*page, manager, QStringLiteral("1:1000")); },
            [&] { return !manager.isEvaluating() && page->rows().size() == shownRows; }));
    }
    state.counters["rows"] = double(page->rows().size());
    report(state, figures);

    QStringList values;
    for (int i = 1; i <= 1000; ++i) {
        values.append(QString::number(i));
    }
    const QString lines = values.join(QLatin1Char('\n'));
    auto* peer = new QPlainTextEdit;
    auto peerShown = window(peer);
    std::vector<Figures> peerFigures;
    for (int run = 0; run < int(figures.size()); ++run) {
        peer->clear();
        QApplication::processEvents();
        peerFigures.push_back(measure([&] { peer->setPlainText(lines); }, [] { return true; }));
    }
    report(state, peerFigures, "peer_");
}
BENCHMARK(BM_CalculatorThousandRows)->Unit(benchmark::kMillisecond)->Iterations(5);

// A JSON document of about `units` UTF-16 units, minified: an array of records.
QString jsonOfSize(qsizetype units)
{
    QString json = QStringLiteral("[");
    for (int i = 0; json.size() < units; ++i) {
        json += QStringLiteral(R"({"id":%1,"name":"item %1","tags":["a","b/c"],"price":%1.25,"ok":true,"note":null},)")
                    .arg(i);
    }
    json.chop(1);
    return json + QStringLiteral("]");
}

// The line count of an editor page's text, asked of the page itself: the answer comes after the
// page has run every statement sent before.
void askLineCount(EditorView* editor, std::function<void(qint64)> answer)
{
    editor->editor()->host()->host().evaluate(
        QStringLiteral("editor.getSession().getLength()"), [answer = std::move(answer)](const ScriptResult& result) {
            answer(result.succeeded ? result.value.toLongLong() : -1);
        });
}

bool waitForPage(EditorView* editor, qint64 lines)
{
    QElapsedTimer clock;
    clock.start();
    qint64 shown = -2;
    while (shown != lines && clock.elapsed() < 60000) {
        bool answered = false;
        askLineCount(editor, [&](qint64 count) {
            shown = count;
            answered = true;
        });
        while (!answered && clock.elapsed() < 60000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    return shown == lines;
}

// Beautify of a 2.1 MB JSON document on the shown JSON page: done when the output editor's page
// holds every line of the result.
void BM_JsonBeautifyShown(benchmark::State& state)
{
    plimsworth::Appearance::shared();
    ToolJsonManager& manager = ToolJson().manager();
    const QString input = jsonOfSize(qsizetype(state.range(0)) * 100 * 1000);
    std::vector<Figures> figures;
    for (auto _ : state) {
        for (int i = 0; i < runs(); ++i) {
            manager.setInput(QString());
            manager.setOutput(QString());
            auto* page = static_cast<ToolJsonView*>(ToolJson().createPage());
            auto shown = window(page);
            EditorView* output = page->ioView()->outputEditor();
            EditorView* inputEditor = page->ioView()->inputEditor();
            while (!(output->isLoaded() && inputEditor->isLoaded())) {
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            manager.setInput(input);
            waitForPage(inputEditor, 1);
            const qint64 lines = JSONText::pretty(input).count(QLatin1Char('\n')) + 1;
            bool answered = false;
            figures.push_back(measure(
                [&] {
                    page->beautifyButton()->click();
                    askLineCount(output, [&](qint64) { answered = true; });
                },
                [&] { return answered; }));
            if (!waitForPage(output, lines)) {
                state.counters["wrong_output"] = 1;
            }
        }
    }
    report(state, figures);
}
BENCHMARK(BM_JsonBeautifyShown)->Arg(21)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_QRCode10MB(benchmark::State& state)
{
    const QString text = prose(10'000'000);
    bool ran = false;
    hostile(
        state,
        [&] {
            ToolQRCodeManager::render(text, ToolQRCodeManager::CorrectionLevel::low, Qt::black, 1);
            ran = true;
        },
        [&] { return ran; });
}
BENCHMARK(BM_QRCode10MB)->Unit(benchmark::kMillisecond)->Iterations(1);

// A token of 100 MB (three parts of random-looking Base64): refused before it is split.
void BM_JWT100MB(benchmark::State& state)
{
    ToolJWTManager& manager = ToolJWTManager::shared();
    const QString part = ToolBase64Manager::encoded(prose(25'000'000));
    const QString token
        = part + QLatin1Char('.') + part + QLatin1Char('.') + part.left(100'000'000 - 2 * part.size() - 2);
    bool ran = false;
    hostile(
        state,
        [&] {
            manager.setJwt(token);
            manager.decode();
            ran = true;
        },
        [&] { return ran; });
}
BENCHMARK(BM_JWT100MB)->Unit(benchmark::kMillisecond)->Iterations(1);

// A text of `units` UTF-16 units pasted with the Paste button of `editor`'s pane on a shown page:
// done when the pane's page has run a statement sent right after the paste (its statements run in
// order, so it has taken whatever the paste sent it). "refused" counts the runs whose paste `refused`
// says was turned away.
void pasteIntoEditorPane(benchmark::State& state, const std::function<QWidget*()>& makePage,
    const std::function<SectionView*(QWidget*)>& section, const std::function<EditorView*(QWidget*)>& editor,
    const QString& text, const std::function<bool()>& refused)
{
    plimsworth::Appearance::shared();
    std::vector<Figures> figures;
    int refusals = 0;
    for (auto _ : state) {
        for (int i = 0; i < runs(); ++i) {
            QWidget* page = makePage();
            auto shown = window(page);
            EditorView* pane = editor(page);
            while (!pane->isLoaded()) {
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            QApplication::clipboard()->setText(text);
            bool answered = false;
            figures.push_back(measure(
                [&] {
                    section(page)->actionButtons()->pasteFromClipboard();
                    pane->editor()->host()->host().evaluate(
                        QStringLiteral("0"), [&answered](const ScriptResult&) { answered = true; });
                },
                [&] { return answered; }));
            refusals += refused() ? 1 : 0;
        }
    }
    state.counters["refused"] = refusals;
    report(state, figures);
}

// XML of at most `units` UTF-16 units: one root of short elements, one a line.
QString xmlOfSize(qsizetype units)
{
    const QString item = QStringLiteral("<item>v</item>\n");
    return QStringLiteral("<r>") + item.repeated((units - 7) / item.size()) + QStringLiteral("</r>");
}

// range(0) MB of XML pasted into the XML page's input pane: 20 MB is within the tool's limit, 100
// MB over it.
void BM_XmlPasteShown(benchmark::State& state)
{
    ToolXmlManager& manager = ToolXml().manager();
    const QString xml = xmlOfSize(megabytes(state));
    pasteIntoEditorPane(
        state,
        [&manager] {
            manager.setInput(QString());
            manager.setOutput(QString());
            return ToolXml().createPage();
        },
        [](QWidget* page) { return static_cast<ToolXmlView*>(page)->ioView()->inputSection(); },
        [](QWidget* page) { return static_cast<ToolXmlView*>(page)->ioView()->inputEditor(); }, xml,
        [&manager, &xml] { return manager.input().size() != xml.size(); });
}
BENCHMARK(BM_XmlPasteShown)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// range(0) MB put into the XML page's input pane by the pane's own page (as a paste into the editor
// does): the page posts the whole text back. Done when the tool has the text, or has said it is too
// long.
void BM_XmlEditedInPageShown(benchmark::State& state)
{
    plimsworth::Appearance::shared();
    ToolXmlManager& manager = ToolXml().manager();
    const qsizetype units = megabytes(state);
    const QString tooLong = ToolIOManager::tooLongMessage(ToolIOManager::defaultMaximumInputSize);
    std::vector<Figures> figures;
    int refusals = 0;
    for (auto _ : state) {
        for (int i = 0; i < runs(); ++i) {
            manager.setInput(QString());
            manager.setOutput(QString());
            auto* page = static_cast<ToolXmlView*>(ToolXml().createPage());
            auto shown = window(page);
            EditorView* pane = page->ioView()->inputEditor();
            while (!pane->isLoaded()) {
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            figures.push_back(measure(
                [&] {
                    pane->editor()->host()->host().evaluate(
                        QStringLiteral("editor.session.insert({ row: 0, column: 0 }, 'x'.repeat(%1));").arg(units));
                },
                [&] { return manager.input().size() == units || manager.output() == tooLong; }));
            refusals += manager.output() == tooLong ? 1 : 0;
        }
    }
    state.counters["refused"] = refusals;
    report(state, figures);
}
BENCHMARK(BM_XmlEditedInPageShown)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// A token of 100 MB pasted into the JWT page's "JWT String" pane: over the tool's limit.
void BM_JWTPasteShown(benchmark::State& state)
{
    ToolJWTManager& manager = ToolJWT().manager();
    const QString part = ToolBase64Manager::encoded(prose(25'000'000));
    const QString token
        = part + QLatin1Char('.') + part + QLatin1Char('.') + part.left(100'000'000 - 2 * part.size() - 2);
    pasteIntoEditorPane(
        state,
        [&manager] {
            manager.setJwt(QString());
            return ToolJWT().createPage();
        },
        [](QWidget* page) { return static_cast<ToolJWTView*>(page)->sections().first(); },
        [](QWidget* page) { return static_cast<ToolJWTView*>(page)->editors().first(); }, token,
        [&manager, &token] { return manager.jwt().size() != token.size(); });
}
BENCHMARK(BM_JWTPasteShown)->Unit(benchmark::kMillisecond)->Iterations(1);

// Two 20 MB texts compared by characters, through the Diff tool's manager (its worker).
void BM_DiffChars20MB(benchmark::State& state)
{
    ToolDiffManager& manager = ToolDiffManager::shared();
    const QString before = prose(20'000'000);
    QString after = before;
    for (qsizetype at = 500; at < after.size(); at += 9000) {
        after[at] = QLatin1Char('#');
    }
    manager.setCompareStyle(Diff::CompareStyle::character);
    manager.setText1(before);
    manager.setText2(after);
    QFuture<void> future;
    hostile(
        state, [&] { future = manager.compare(); }, [&] { return future.isFinished(); });
    state.counters["coloured"]
        = manager.attr1().string.size() == before.size() && !manager.attr1().ranges.isEmpty() ? 1 : 0;
}
BENCHMARK(BM_DiffChars20MB)->Unit(benchmark::kMillisecond)->Iterations(1);

// A JSON sample of nearly `units` units: orders with nested customers and items (range(0) > 0), or
// one object with `keys` distinct keys (range(0) == 0).
QString modelSample(qsizetype units, int keys)
{
    QString json;
    if (keys > 0) {
        json = QStringLiteral("{");
        for (int i = 0; i < keys; ++i) {
            json += QStringLiteral("%1\"field%2\": %2").arg(i > 0 ? QStringLiteral(", ") : QString()).arg(i);
        }
        return json + QLatin1Char('}');
    }
    json = QStringLiteral("{\"page\": 1, \"orders\": [");
    const QString order = QStringLiteral(R"({"id": %1, "number": "A-%1", "paid": true, "total": 12.5,)"
                                         R"( "customer": {"id": %1, "name": "Customer %1", "city": "Springfield"},)"
                                         R"( "items": [{"sku": "S%1", "quantity": 2, "price": 9.99, "note": null}]})");
    json.reserve(units + 256);
    // Just under `units`: a sample of exactly the tool's limit is still generated from.
    for (int i = 0; json.size() + 2 * order.size() < units; ++i) {
        json += (i > 0 ? QStringLiteral(",") : QString()) + order.arg(i);
    }
    return json + QStringLiteral("]}");
}

// Generate Model through its manager: a large sample (range(0) megabytes) or a sample with 1,000
// distinct keys (range(0) == 0), once the library is loaded. Done when the output changes.
void BM_GenerateModel(benchmark::State& state)
{
    ToolGenerateModelManager& manager = ToolGenerateModelManager::shared();
    manager.setInput(QStringLiteral(R"({"warm": 1})"));
    manager.generate();
    QElapsedTimer clock;
    clock.start();
    while (manager.output().isEmpty() && clock.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const QString warm = manager.output();
    manager.setInput(modelSample(megabytes(state), state.range(0) == 0 ? 1000 : 0));
    hostile(
        state, [&] { manager.generate(); }, [&] { return manager.output() != warm; });
    state.counters["output_chars"] = double(manager.output().size());
}
BENCHMARK(BM_GenerateModel)->Arg(0)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
