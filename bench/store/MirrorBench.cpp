// The folder mirror on a library of 10,000 snippets with 20,000 fragments (bodies of ~1 KB),
// 200 folders and 50 tags (about 60,000 records): the first export of the whole library, an
// import pass that finds nothing new, and an import pass that applies 100 records another machine
// changed. The idle pass is measured as a full pass (every file's stamp) and as the poll's quick
// pass. Each figure is the median of its repetitions.
#include "store/LibraryGenerator.h"
#include "store/Mirror.h"

#include "foundation/json/Json.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

using namespace brindlet;

namespace {

const QString device = QStringLiteral("AAAAAAAA-0000-0000-0000-000000000000");

Database& library()
{
    static Database* database = [] {
        benchlibrary::installStore({});
        auto* made = new Database;
        made->showAlert = [](const QString& message) { std::fprintf(stderr, "alert: %s\n", qPrintable(message)); };
        made->setContainer(made->makeContainer(false));
        QCoreApplication::processEvents();
        return made;
    }();
    return *database;
}

// A mirror of the library into a fresh folder, with its state beside it.
struct FreshMirror {
    QTemporaryDir folder;
    std::unique_ptr<Mirror> mirror = std::make_unique<Mirror>(library().viewContext(),
        folder.filePath(QStringLiteral("mirror")), device, folder.filePath(QStringLiteral("state.json")));
    FreshMirror()
    {
        QDir().mkpath(Mirror::recordsFolder(folder.filePath(QStringLiteral("mirror")), QStringLiteral("Snippet")));
    }
};

void BM_FirstExport(benchmark::State& state)
{
    library();
    for (auto _ : state) {
        state.PauseTiming();
        auto fresh = std::make_unique<FreshMirror>();
        for (const auto& entity : library().viewContext()->model().entities()) {
            QDir().mkpath(Mirror::recordsFolder(fresh->mirror->folder(), entity.name));
        }
        state.ResumeTiming();
        fresh->mirror->exportAll();
        state.PauseTiming();
        fresh.reset(); // removing 40,000 files is not part of the figure
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstExport)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// One mirror, exported once, shared by the import benchmarks.
FreshMirror& exported()
{
    static FreshMirror* made = [] {
        auto* fresh = new FreshMirror;
        for (const auto& entity : library().viewContext()->model().entities()) {
            QDir().mkpath(Mirror::recordsFolder(fresh->mirror->folder(), entity.name));
        }
        fresh->mirror->exportAll();
        return fresh;
    }();
    return *made;
}

void BM_IdleImportPass(benchmark::State& state)
{
    FreshMirror& fresh = exported();
    for (auto _ : state) {
        const Mirror::PassResult result = fresh.mirror->importPass();
        if (result.applied != 0) {
            state.SkipWithError("an idle pass applied records");
            break;
        }
    }
}
BENCHMARK(BM_IdleImportPass)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The poll's pass between its full passes: folders unchanged since they were last settled are
// passed over.
void BM_IdlePollPass(benchmark::State& state)
{
    FreshMirror& fresh = exported();
    QThread::sleep(2); // folders written within the last second are never taken as settled
    fresh.mirror->importPass(true);
    for (auto _ : state) {
        const Mirror::PassResult result = fresh.mirror->importPass(false);
        if (result.applied != 0) {
            state.SkipWithError("an idle pass applied records");
            break;
        }
    }
}
BENCHMARK(BM_IdlePollPass)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_ImportHundredChangedRecords(benchmark::State& state)
{
    FreshMirror& fresh = exported();
    const QString folder = Mirror::recordsFolder(fresh.mirror->folder(), QStringLiteral("Snippet"));
    QStringList files = QDir(folder).entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name);
    files = files.mid(0, 100);
    // Every round is newer than all before it, across repetitions too (each repetition calls this
    // function again): a record no newer than the one applied is rightly left alone.
    static qint64 time = QDateTime::currentMSecsSinceEpoch() + 1'000'000;
    static int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Another machine renamed 100 snippets.
        ++round;
        time += 1000;
        for (const QString& name : files) {
            QFile file(QDir(folder).filePath(name));
            file.open(QIODevice::ReadOnly);
            QJsonObject record = plimsworth::Json::decode<QJsonObject>(file.readAll());
            file.close();
            QJsonObject fields = record.value(QStringLiteral("fields")).toObject();
            fields.insert(QStringLiteral("title"), QStringLiteral("renamed elsewhere %1").arg(round));
            record.insert(QStringLiteral("fields"), fields);
            record.insert(QStringLiteral("modifiedAt"), time);
            record.insert(QStringLiteral("device"), QStringLiteral("BBBBBBBB-0000-0000-0000-000000000000"));
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(plimsworth::Json::encode(record));
        }
        state.ResumeTiming();
        const Mirror::PassResult result = fresh.mirror->importPass();
        if (result.applied != 100) {
            state.SkipWithError("the pass did not apply the 100 records");
            break; // no timing calls after an error
        }
    }
}
BENCHMARK(BM_ImportHundredChangedRecords)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace
