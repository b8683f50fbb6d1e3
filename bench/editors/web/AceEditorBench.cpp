// How fast a code editor becomes ready and how much memory the first ones take. Needs a display:
//   xvfb-run -a env QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 ./bench_editors_web_AceEditorBench
#include "editors/web/AceEditorView.h"
#include "editors/web/AceWebView.h"
#include "support/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QWidget>

#include <cstdio>
#include <cstring>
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

// The proportional set size of this process and of every process below it (the web engine's
// browser side lives in this process; its zygote, renderer and GPU processes are children):
// shared pages are split between the processes that map them, so the sum is what the tree costs.
struct TreeMemory {
    double pssKb = 0;
    int processes = 0;
    int unreadable = 0; // processes whose smaps_rollup could not be read
    QByteArrayList names; // each process's command and kind ("QtWebEngineProcess:renderer")
};

TreeMemory processTreeMemory()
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
    TreeMemory memory;
    for (auto it = parents.begin(); it != parents.end(); ++it) {
        qint64 ancestor = it.key();
        for (int depth = 0; depth < 16 && ancestor > 1 && ancestor != self; ++depth) {
            ancestor = parents.value(ancestor, 0);
        }
        if (ancestor != self) {
            continue;
        }
        ++memory.processes;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(it.key()));
        if (cmdline.open(QIODevice::ReadOnly)) {
            const QByteArrayList arguments = cmdline.readAll().split('\0');
            QByteArray name = arguments.value(0).split('/').last();
            for (const QByteArray& argument : arguments) {
                if (argument.startsWith("--type=")) {
                    name += ':' + argument.mid(7);
                }
            }
            memory.names << name;
        }
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(it.key()));
        bool counted = false;
        if (rollup.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : rollup.readAll().split('\n')) {
                if (line.startsWith("Pss:")) {
                    memory.pssKb += line.mid(4).trimmed().split(' ').first().toDouble();
                    counted = true;
                }
            }
        }
        if (!counted && QFile::exists(QStringLiteral("/proc/%1").arg(it.key()))) {
            ++memory.unreadable;
        }
    }
    return memory;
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

// Set in the environment of the fresh process that measures the memory of its first editors.
const char* const memoryChild = "BRINDLET_BENCH_EDITOR_MEMORY";
const char* const memoryLine = "editor-memory-kb ";
const char* const processesLine = "editor-memory-processes ";

// Runs in the fresh process that BM_EditorMemory starts: a window, then a first, second and third
// editor kept open at once, the process tree's memory taken before and after each. Prints one
// line: the four totals in kB, the number of processes and of unreadable ones at the end.
void BM_EditorMemoryInThisProcess(benchmark::State& state)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    for (auto _ : state) {
        std::vector<std::unique_ptr<AceEditorView>> editors;
        settle(500);
        QList<double> totals { processTreeMemory().pssKb };
        TreeMemory last;
        for (int i = 0; i < 3; ++i) {
            makeEditorUntilReady(window, &editors);
            settle(1000);
            last = processTreeMemory();
            totals << last.pssKb;
        }
        std::printf("%s%f %f %f %f %d %d\n", memoryLine, totals[0], totals[1], totals[2], totals[3], last.processes,
            last.unreadable);
        std::printf("%s%s\n", processesLine, last.names.join(' ').constData());
        std::fflush(stdout);
        state.SetIterationTime(0.001);
    }
}

// Memory of the first, second and third editor of a fresh process (each run a new process, as
// after a start), counting the renderer and helper processes the web engine starts by their
// proportional set size. Medians of 5 runs.
void BM_EditorMemory(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<double> baseline, first, second, third, total;
        int processes = 0;
        for (int i = 0; i < 5; ++i) {
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(memoryChild), QStringLiteral("1"));
            child.setProcessEnvironment(environment);
            child.start(QCoreApplication::applicationFilePath(),
                { QStringLiteral("--benchmark_filter=^BM_EditorMemoryInThisProcess") });
            if (!child.waitForFinished(180000)) {
                child.kill();
                child.waitForFinished();
            }
            QList<QByteArray> fields;
            for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
                if (line.startsWith(memoryLine)) {
                    fields = line.mid(static_cast<qsizetype>(std::strlen(memoryLine))).split(' ');
                } else if (line.startsWith(processesLine) && i == 0) {
                    std::fprintf(stderr, "counted: %s\n",
                        line.mid(static_cast<qsizetype>(std::strlen(processesLine))).constData());
                }
            }
            if (fields.size() != 6) {
                state.SkipWithError("the editors did not come up in a fresh process");
                return;
            }
            if (fields[5].toInt() != 0) {
                state.SkipWithError("the memory of a renderer or helper process could not be read");
                return;
            }
            baseline.push_back(fields[0].toDouble() / 1024.0);
            first.push_back((fields[1].toDouble() - fields[0].toDouble()) / 1024.0);
            second.push_back((fields[2].toDouble() - fields[1].toDouble()) / 1024.0);
            third.push_back((fields[3].toDouble() - fields[2].toDouble()) / 1024.0);
            total.push_back(fields[3].toDouble() / 1024.0);
            processes = fields[4].toInt();
        }
        state.counters["window_only_MB"] = benchsupport::median(baseline);
        state.counters["first_MB"] = benchsupport::median(first);
        state.counters["second_MB"] = benchsupport::median(second);
        state.counters["third_MB"] = benchsupport::median(third);
        state.counters["total_MB"] = benchsupport::median(total);
        state.counters["processes"] = processes;
    }
}

const bool registered = [] {
    if (qEnvironmentVariableIsSet(memoryChild)) {
        benchmark::RegisterBenchmark("BM_EditorMemoryInThisProcess", BM_EditorMemoryInThisProcess)
            ->Iterations(1)
            ->UseManualTime();
        return true;
    }
    benchmark::RegisterBenchmark("BM_EditorReadyFirst", BM_EditorReadyFirst)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_EditorReadyWarm", BM_EditorReadyWarm)
        ->Arg(50)
        ->Arg(1000)
        ->UseManualTime()
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_EditorMemory", BM_EditorMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
