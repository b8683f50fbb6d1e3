// Quick insert over the realistic library (10,000 snippets with 20,000 fragments, 200 folders,
// 50 tags) read from its store file: the first panel of a fresh process, from the shortcut until
// the panel is on screen with the newest snippets listed (each run a new process, as after a
// start, whose main window is already up as in the running application, so the figure is the
// panel's own and not the process's first window); showing the panel again once it exists; and
// the title search itself. The first panel is timed twice: pressed once the application has
// prepared the panel, as it does after the main window's first paint, and pressed before that
// (right after a start), when the shortcut builds the whole panel. Figures are medians. On the
// real X server:
//   xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb ./bench_quick_insert_QuickInsertBench
#include "app/FirstScreen.h"
#include "app/MainView.h"
#include "editing/Placeholder.h"
#include "preferences/Store.h"
#include "quick-insert/QuickInsertPanel.h"
#include "quick-insert/QuickInsertPlaceholderView.h"
#include "quick-insert/QuickInsertService.h"
#include "quick-insert/QuickInsertSnippetFragmentView.h"
#include "quick-insert/QuickInsertView.h"
#include "store/Database.h"
#include "store/LibraryOperations.h"
#include "store/SnippetDetail.h"
#include "support/BenchTiming.h"
#include "support/MainLoopFigures.h"
#include "tools/framework/AttributedTextView.h"

#include <benchmark/benchmark.h>

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTimer>
#include <QUuid>
#include <QWindow>

#include <cstdio>
#include <functional>

using namespace brindlet;

namespace {

// Set in the environment of the fresh process that measures one first panel.
const char* const firstPanelChild = "BRINDLET_BENCH_FIRST_PANEL";
const char* const firstPanelLine = "first-panel-ms ";

void ensureLibrary()
{
    static const bool opened = [] {
        Database& database = Database::shared();
        database.showAlert = [](const QString&) {};
        benchlibrary::installStore({});
        benchlibrary::openLibrary(database);
        return benchlibrary::snippetCount(database) == benchlibrary::LibrarySize().snippetObjects();
    }();
    Q_UNUSED(opened);
}

using benchsupport::processEventsUntil;

// Whether the panel is on screen, painted, with the newest snippets listed.
bool panelShown(const QuickInsertService& service)
{
    QuickInsertPanel* panel = QuickInsertPanel::of(service);
    if (panel == nullptr || panel->windowHandle() == nullptr || !panel->windowHandle()->isExposed()) {
        return false;
    }
    const auto* list = panel->view()->findChild<QListWidget*>();
    return list != nullptr && list->count() == service.snippets().size() && !service.snippets().isEmpty();
}

// The panel's first toggle in this process, until it is shown: what is left of creating the
// panel, its first search and its first paint.
double firstPanelMs(QuickInsertService& service)
{
    double shownAfter = -1;
    const double ms = benchsupport::milliseconds([&] {
        QuickInsertPanel::toggle(service);
        if (processEventsUntil([&] { return panelShown(service); })) {
            QCoreApplication::processEvents(); // the paint that follows the expose
            shownAfter = 0;
        }
    });
    return shownAfter < 0 ? -1 : ms;
}

// When the shortcut comes: after the application has prepared the panel, as it does once the
// main window has been painted, or before that, right after a start.
enum class FirstPress { afterFirstScreen, beforePreparing };

// Runs in the fresh process that BM_FirstPanel starts: prints the one figure.
void BM_FirstPanelInThisProcess(benchmark::State& state)
{
    const auto press = qEnvironmentVariable(firstPanelChild) == QLatin1String("beforePreparing")
        ? FirstPress::beforePreparing
        : FirstPress::afterFirstScreen;
    // As in the application, the service is there before the library is read, so its title index
    // is filed as the library loads.
    QuickInsertService service;
    ensureLibrary();
    // The application's main window is up and has settled before the shortcut comes.
    MainView window(Store::shared());
    FirstScreen firstScreen(&window);
    if (press == FirstPress::afterFirstScreen) {
        firstScreen.whenShown([&] { QuickInsertPanel::prepare(service); });
    }
    window.resize(1300, 800);
    window.show();
    processEventsUntil([&] { return window.windowHandle() != nullptr && window.windowHandle()->isExposed(); });
    processEventsUntil([] { return false; }, 500);
    for (auto _ : state) {
        const double ms = firstPanelMs(service);
        std::printf("%s%f\n", firstPanelLine, ms);
        std::fflush(stdout);
        state.SetIterationTime(std::max(ms, 0.0) / 1000.0);
    }
}

void BM_FirstPanel(benchmark::State& state, FirstPress press)
{
    benchlibrary::installStore({}); // generates the library file once, outside the measured processes
    for (auto _ : state) {
        std::vector<double> runs;
        for (int i = 0; i < 7; ++i) {
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(firstPanelChild),
                press == FirstPress::beforePreparing ? QStringLiteral("beforePreparing")
                                                     : QStringLiteral("afterFirstScreen"));
            child.setProcessEnvironment(environment);
            child.start(QCoreApplication::applicationFilePath(),
                { QStringLiteral("--benchmark_filter=^BM_FirstPanelInThisProcess") });
            if (!child.waitForFinished(120000)) {
                child.kill();
                child.waitForFinished();
            }
            double ms = -1;
            for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
                if (line.startsWith(firstPanelLine)) {
                    ms = line.mid(static_cast<qsizetype>(std::strlen(firstPanelLine))).toDouble();
                }
            }
            if (ms < 0) {
                state.SkipWithError("the panel did not come up in a fresh process");
                return;
            }
            runs.push_back(ms);
        }
        const double median = benchsupport::median(runs);
        state.SetIterationTime(median / 1000.0);
        state.counters["median_ms"] = median;
    }
}

void BM_ShowCreatedPanel(benchmark::State& state)
{
    ensureLibrary();
    QuickInsertService service;
    QuickInsertPanel::toggle(service); // created and shown once
    processEventsUntil([&] { return panelShown(service); });
    const auto hide = [&] {
        QuickInsertPanel::toggle(service);
        QuickInsertPanel* panel = QuickInsertPanel::of(service);
        processEventsUntil([&] { return panel->windowHandle() == nullptr || !panel->windowHandle()->isExposed(); });
    };
    hide();
    for (auto _ : state) {
        std::vector<double> runs;
        for (int i = 0; i < 15; ++i) {
            runs.push_back(benchsupport::milliseconds([&] {
                QuickInsertPanel::toggle(service);
                processEventsUntil([&] { return panelShown(service); });
                QCoreApplication::processEvents();
            }));
            hide();
        }
        const double median = benchsupport::median(runs);
        state.SetIterationTime(median / 1000.0);
        state.counters["median_ms"] = median;
    }
}

// The title search: every snippet and fragment, newest first, at most 50.
void BM_Search(benchmark::State& state, const QString& text)
{
    ensureLibrary();
    QuickInsertService service;
    service.setSearchText(text);
    for (auto _ : state) {
        service.search();
        benchmark::DoNotOptimize(service.snippets().size());
    }
    state.counters["found"] = static_cast<double>(service.snippets().size());
}

void BM_MatchesAndFill(benchmark::State& state)
{
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("line %1 {{a%1:text}} and {{d%1:date(dateFormat:yyyy)}}\n").arg(i);
    for (auto _ : state) {
        const auto matches = Placeholder::matches(text);
        QHash<Placeholder::Match, QString> values;
        for (const auto& match : matches)
            values.insert(match, QStringLiteral("v"));
        benchmark::DoNotOptimize(Placeholder::fill(text, matches, values));
    }
}

// The form of a picked snippet: whether its first field is shown, ready for typing.
bool formUsable(QuickInsertSnippetFragmentView& sheet)
{
    for (QWidget* field : sheet.placeholderView()->findChildren<QWidget*>()) {
        if ((qobject_cast<QLineEdit*>(field) != nullptr || qobject_cast<QDateTimeEdit*>(field) != nullptr)
            && qobject_cast<QAbstractSpinBox*>(field->parentWidget()) == nullptr && field->isVisible()) {
            return true;
        }
    }
    return false;
}

// Whether the form holds a row for every mark of the picked snippet, the first one made.
bool formComplete(QuickInsertSnippetFragmentView& sheet, qsizetype marks)
{
    const QuickInsertPlaceholderView& form = *sheet.placeholderView();
    return form.rowCount() == marks && (marks == 0 || form.field(0) != nullptr);
}

// Picking a snippet of 180 KB full of marks in the shown panel, over the realistic library, until
// its text and its form are all in: the time, the time until the form's first field is shown, and
// the longest the main thread went without answering (a 1 ms timer's worst lateness).
// "unclosed": marks never closed, on one line without a blank; "marks": about 13,000 copies of
// one mark, one row each in the form; "numbered": about 12,000 marks of their own names, every
// eighth a date mark.
void BM_PickHugeSnippet(benchmark::State& state, const std::function<QString(int)>& piece)
{
    ensureLibrary();
    QString text;
    for (int i = 0; text.size() < 180 * 1000; ++i)
        text += piece(i);
    const qsizetype marks = Placeholder::matches(text).size();
    auto context = Database::shared().viewContext();
    const auto made = [&](const QString& title, const QString& body) {
        auto snippet = context->insert<Snippet>();
        snippet->setId(QUuid::createUuid());
        snippet->setCreatedAt(QDateTime::currentDateTimeUtc());
        snippet->setTitle(title);
        auto detail = context->insert<SnippetDetail>();
        detail->setText(body);
        snippet->setDetail(detail);
        return snippet;
    };
    auto picked = made(QStringLiteral("Huge"), text);
    // Shown between runs, so that each run starts from another snippet's sheet.
    const QString tinyText = QStringLiteral("Hello {{name:text}}");
    auto tiny = made(QStringLiteral("Tiny"), tinyText);

    QuickInsertService service;
    QuickInsertPanel::toggle(service);
    processEventsUntil([&] { return panelShown(service); });
    QuickInsertPanel* panel = QuickInsertPanel::of(service);
    std::vector<double> shown;
    std::vector<double> usable;
    std::vector<double> stalls;
    std::vector<double> idleStalls;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            service.setSelected(tiny);
            processEventsUntil([&] {
                QuickInsertSnippetFragmentView* shown = panel->view()->sheet();
                return shown != nullptr && shown->isVisible() && shown->textView()->isComplete()
                    && shown->textView()->shownText().string == tinyText;
            });
            processEventsUntil([] { return false; }, 200);
            QuickInsertSnippetFragmentView* sheet = nullptr;
            QElapsedTimer clock;
            double usableAfter = -1;
            const auto allIn = [&] {
                sheet = panel->view()->sheet();
                if (sheet == nullptr || !sheet->isVisible())
                    return false;
                if (usableAfter < 0 && (marks == 0 || formUsable(*sheet)))
                    usableAfter = double(clock.nsecsElapsed()) / 1e6;
                // Cheap enough to ask between events; the text itself is checked after.
                return sheet->textView()->isComplete()
                    && sheet->textView()->textView()->document()->characterCount() > text.size()
                    && formComplete(*sheet, marks);
            };
            double longestStall = 0;
            benchsupport::StallWatch watch;
            const double ms = benchsupport::milliseconds([&] {
                watch.start();
                clock.start();
                service.setSelected(picked);
                processEventsUntil(allIn, 120000);
                longestStall = watch.stop();
            });
            if (!allIn() || sheet->textView()->shownText().string != text || usableAfter < 0) {
                state.SkipWithError("the sheet never showed the whole snippet");
                return;
            }
            shown.push_back(ms);
            usable.push_back(usableAfter);
            stalls.push_back(longestStall);
            idleStalls.push_back(benchsupport::idleLongestStall(ms));
        }
    }
    service.setSelected(nullptr);
    context->deleteObject(picked.get());
    context->deleteObject(tiny.get());
    state.counters["marks"] = double(marks);
    state.counters["shown_ms"] = benchsupport::median(shown);
    state.counters["form_usable_ms"] = benchsupport::median(usable);
    state.counters["longest_stall_ms"] = benchsupport::median(stalls);
    state.counters["idle_longest_stall_ms"] = benchsupport::median(idleStalls);
}

const bool registered = [] {
    if (qEnvironmentVariableIsSet(firstPanelChild)) {
        benchmark::RegisterBenchmark("BM_FirstPanelInThisProcess", BM_FirstPanelInThisProcess)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        return true;
    }
    for (const auto& [name, press] : { std::pair { "afterFirstScreen", FirstPress::afterFirstScreen },
             std::pair { "beforePreparing", FirstPress::beforePreparing } }) {
        benchmark::RegisterBenchmark((std::string("BM_FirstPanel/") + name).c_str(), BM_FirstPanel, press)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_ShowCreatedPanel", BM_ShowCreatedPanel)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (const auto& [name, text] : { std::pair { "empty", QString() },
             std::pair { "buffer", QStringLiteral("buffer") }, std::pair { "zebra", QStringLiteral("zebra") } }) {
        benchmark::RegisterBenchmark((std::string("BM_Search/") + name).c_str(), BM_Search, text)
            ->Repetitions(7)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_MatchesAndFill", BM_MatchesAndFill)->Unit(benchmark::kMicrosecond);
    const std::pair<const char*, std::function<QString(int)>> hugeSnippets[] = {
        { "unclosed", [](int) { return QStringLiteral("{{name:text"); } },
        { "marks", [](int) { return QStringLiteral("{{name:text}} "); } },
        { "numbered",
            [](int i) {
                return (i % 8 == 7 ? QStringLiteral("{{d%1:date}} ") : QStringLiteral("{{n%1:text}} ")).arg(i);
            } },
    };
    for (const auto& [name, piece] : hugeSnippets) {
        benchmark::RegisterBenchmark((std::string("BM_PickHugeSnippet/") + name).c_str(), BM_PickHugeSnippet, piece)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
