// How long the window waits while the folder mirror works on the 10,000-snippet library (10,000
// snippets, 20,000 fragments, 200 folders, 50 tags: about 60,000 records). Run it on the real X
// platform, e.g. `xvfb-run -a env QT_QPA_PLATFORM=xcb build/bench/bench_store_MirrorStallBench`.
//
// A window with a text field is shown; a 1 ms timer on the main thread notes the longest gap
// between its ticks ("stall_ms", the longest time the window could not answer) while the mirror
// does what the user starts: the first export into an empty folder, a start with sync on over a
// folder that holds everything, a change arriving from another machine (one record rewritten
// in the folder), and "Sync Now". The wall time until the work is done is the iteration time.
// The peer measured the same way is a plain copy of the exported folder (what the disk costs).
#include "store/LibraryGenerator.h"
#include "support/BenchTiming.h"
#include "store/Mirror.h"

#include "foundation/SyncMonitor.h"
#include "foundation/json/Json.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include <stdio.h>

using namespace brindlet;

namespace {

// The longest gap between ticks of a 1 ms timer while it runs.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        const qint64 now = m_clock.nsecsElapsed();
        return double(std::max(m_longest, now - m_last)) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// A mirror pass over the 10k library can take a while on a loaded machine.
bool runUntil(const std::function<bool()>& done)
{
    return benchsupport::processEventsUntil(done, 120000);
}

bool mirrorBusy()
{
    using Kind = plimsworth::SyncMonitor::StageState::Kind;
    const plimsworth::SyncMonitor& monitor = plimsworth::SyncMonitor::shared();
    return monitor.setupState().kind == Kind::inProgress || monitor.importState().kind == Kind::inProgress
        || monitor.exportState().kind == Kind::inProgress || monitor.setupState().kind == Kind::notStarted;
}

// The shown window, the library with sync on, and the mirror folder.
struct Setup {
    QLineEdit window;
    Database database;
    QTemporaryDir mirrorFolder;
    QString folder;

    Setup()
    {
        window.setText(QStringLiteral("typing here"));
        window.resize(600, 80);
        window.show();
        runUntil([this] { return window.isVisible(); });
        benchlibrary::installStore({});
        database.showAlert = [](const QString& message) { std::fprintf(stderr, "alert: %s\n", qPrintable(message)); };
        database.enablesSync = [] { return true; };
        database.mirrorFolder = [] { return QString(); }; // none yet: the library loads unmirrored
        database.setContainer(database.makeContainer(true));
        QCoreApplication::processEvents();
        folder = mirrorFolder.filePath(QStringLiteral("shared"));
        QDir().mkpath(folder);
        database.mirrorFolder = [this] { return folder; };
    }

    // Drops the mirror (it saves its state).
    void detach()
    {
        database.mirrorFolder = [] { return QString(); };
        database.attachMirror();
        database.mirrorFolder = [this] { return folder; };
    }

    // Attaches the mirror (what the rebuild after "Enable Folder Sync" does) and runs until it
    // has exported and read the folder.
    bool attachAndSettle()
    {
        database.attachMirror();
        return runUntil([] { return !mirrorBusy(); });
    }
};

Setup& setup()
{
    static Setup* made = new Setup;
    return *made;
}

// The setup with its mirror attached and the folder filled (the import benchmarks start here).
Setup& exported()
{
    Setup& s = setup();
    if (s.database.mirror() == nullptr) {
        s.attachAndSettle();
    }
    return s;
}

void report(benchmark::State& state, double stall)
{
    state.counters["stall_ms"] = benchmark::Counter(stall);
}

void BM_FirstExport(benchmark::State& state)
{
    Setup& s = setup();
    StallMeter meter;
    for (auto _ : state) {
        state.PauseTiming();
        s.detach(); // the mirror of the last round goes first: not part of an export
        QDir(s.folder).removeRecursively();
        QDir().mkpath(s.folder);
        QFile::remove(QDir(plimsworth::AppPaths::groupContainer()).filePath(QStringLiteral("Brindlet.mirror.json")));
        state.ResumeTiming();
        meter.start();
        if (!s.attachAndSettle()) {
            state.SkipWithError("the export never ended");
        }
        report(state, meter.stop());
    }
}
BENCHMARK(BM_FirstExport)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_PeerPlainCopyOfTheFolder(benchmark::State& state)
{
    Setup& s = exported();
    StallMeter meter;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir target;
        state.ResumeTiming();
        meter.start();
        QProcess copy;
        copy.start(QStringLiteral("cp"), { QStringLiteral("-r"), s.folder, target.filePath(QStringLiteral("copy")) });
        runUntil([&] { return copy.state() == QProcess::NotRunning; });
        report(state, meter.stop());
    }
}
BENCHMARK(BM_PeerPlainCopyOfTheFolder)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_StartWithSyncOn(benchmark::State& state)
{
    Setup& s = setup();
    StallMeter meter;
    for (auto _ : state) {
        state.PauseTiming();
        s.detach(); // the mirror of the last round goes first (it saves its state): not part of a start
        state.ResumeTiming();
        meter.start();
        if (!s.attachAndSettle()) {
            state.SkipWithError("the start never ended");
        }
        report(state, meter.stop());
    }
}
BENCHMARK(BM_StartWithSyncOn)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_IncomingChange(benchmark::State& state)
{
    Setup& s = exported();
    StallMeter meter;
    const QString snippets = Mirror::recordsFolder(s.folder, QStringLiteral("Snippet"));
    const QString name = QDir(snippets).entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name).value(0);
    const QUuid id = QUuid::fromString(name.left(36));
    auto context = s.database.viewContext();
    ObjectRef<Snippet> changed;
    const auto all = context->fetch(plimsworth::FetchRequest<Snippet>()).value_or(QList<ObjectRef<Snippet>>());
    for (const auto& snippet : all) {
        if (snippet->id() == id) {
            changed = snippet;
        }
    }
    // Every repetition runs this function again: the rounds count on across them.
    static qint64 time = QDateTime::currentMSecsSinceEpoch() + 1'000'000;
    static int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString title = QStringLiteral("renamed elsewhere %1").arg(++round);
        QFile file(QDir(snippets).filePath(name));
        file.open(QIODevice::ReadOnly);
        QJsonObject record = plimsworth::Json::decode<QJsonObject>(file.readAll());
        file.close();
        QJsonObject fields = record.value(QStringLiteral("fields")).toObject();
        fields.insert(QStringLiteral("title"), title);
        record.insert(QStringLiteral("fields"), fields);
        record.insert(QStringLiteral("modifiedAt"), time += 1000);
        record.insert(QStringLiteral("device"), QStringLiteral("FFFFFFFF-0000-0000-0000-000000000000"));
        state.ResumeTiming();
        meter.start();
        // Another machine's change lands as the sync tools write it: a new file renamed in.
        QFile part(QDir(snippets).filePath(QStringLiteral(".incoming")));
        part.open(QIODevice::WriteOnly);
        part.write(plimsworth::Json::encode(record));
        part.close();
        ::rename(QFile::encodeName(part.fileName()).constData(),
            QFile::encodeName(QDir(snippets).filePath(name)).constData());
        if (!changed || !runUntil([&] { return changed->title() == title && !mirrorBusy(); })) {
            state.SkipWithError("the change never arrived");
        }
        report(state, meter.stop());
    }
}
BENCHMARK(BM_IncomingChange)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_SyncNow(benchmark::State& state)
{
    Setup& s = exported();
    StallMeter meter;
    for (auto _ : state) {
        meter.start();
        // What "Sync Now" does: save what is typed, then a full pass over the folder.
        s.database.save();
        if (Mirror* mirror = s.database.mirror()) {
            mirror->requestPass(true);
        }
        QCoreApplication::processEvents();
        if (!runUntil([] { return !mirrorBusy(); })) {
            state.SkipWithError("the pass never ended");
        }
        report(state, meter.stop());
    }
}
BENCHMARK(BM_SyncNow)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
