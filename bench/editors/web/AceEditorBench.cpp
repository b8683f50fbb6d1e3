// How fast a code editor becomes ready and how much memory one adds. Needs a display:
//   xvfb-run -a env QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 ./bench_editors_web_AceEditorBench
#include "editors/web/AceEditorView.h"
#include "editors/web/AceWebView.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>

#include <memory>
#include <vector>

using namespace brindlet;

namespace {

void processEventsUntil(const std::function<bool()>& done, int timeoutMs = 30000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void settle(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Proportional set size, in kB, of this process and every process below it (the web engine's
// renderer and helper processes).
double processTreePssKb()
{
    QMap<qint64, qint64> parents;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid) {
            continue;
        }
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1) {
            parents.insert(pid, fields[1].toLongLong());
        }
    }
    const qint64 self = QCoreApplication::applicationPid();
    double total = 0;
    for (auto it = parents.begin(); it != parents.end(); ++it) {
        qint64 ancestor = it.key();
        for (int depth = 0; depth < 16 && ancestor > 1 && ancestor != self; ++depth) {
            ancestor = parents.value(ancestor, 0);
        }
        if (ancestor != self) {
            continue;
        }
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(it.key()));
        if (!rollup.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss:")) {
                total += line.mid(4).trimmed().split(' ').first().toDouble();
            }
        }
    }
    return total;
}

// Time from making an editor (with a snippet and the default option) to "aceEditorDidReady".
double makeEditorUntilReady(QWidget& window, std::vector<std::unique_ptr<AceEditorView>>* keep = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    auto editor = std::make_unique<AceEditorView>(
        QStringLiteral("import Foundation\n\nlet x = 1\n"), Option(), Events(), &window);
    editor->resize(800, 600);
    editor->show();
    bool ready = false;
    QObject::connect(editor->host(), &AceWebView::pageReady, [&] { ready = true; });
    processEventsUntil([&] { return ready; });
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (keep != nullptr) {
        keep->push_back(std::move(editor));
    }
    return seconds;
}

void BM_EditorReadyFirst(benchmark::State& state)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    for (auto _ : state) {
        state.SetIterationTime(makeEditorUntilReady(window));
        settle(200);
    }
}
BENCHMARK(BM_EditorReadyFirst)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Editors made back to back (50 ms apart) or after the application was idle for a second
// (`state.range(0)` ms between editors).
void BM_EditorReadyWarm(benchmark::State& state)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    for (auto _ : state) {
        state.SetIterationTime(makeEditorUntilReady(window));
        settle(static_cast<int>(state.range(0)));
    }
}
BENCHMARK(BM_EditorReadyWarm)->Arg(50)->Arg(1000)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// Memory added by a first, second and third editor kept open at once.
void BM_EditorMemory(benchmark::State& state)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    for (auto _ : state) {
        std::vector<std::unique_ptr<AceEditorView>> editors;
        settle(500);
        double before = processTreePssKb();
        for (const char* name : { "first_MB", "second_MB", "third_MB" }) {
            makeEditorUntilReady(window, &editors);
            settle(1000);
            const double after = processTreePssKb();
            state.counters[name] = (after - before) / 1024.0;
            before = after;
        }
        state.counters["total_MB"] = before / 1024.0;
    }
}
BENCHMARK(BM_EditorMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
