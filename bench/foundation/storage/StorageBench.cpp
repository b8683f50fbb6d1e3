// Save and load through the key/value store, for a 1 KB and a 1 MB value, as raw bytes and as a
// codable value (a list of records), from memory and from disk.
// Throughput in bytes is given only where the bytes are written, read or decoded. A load from the
// memory layer hands back the value it holds (raw bytes share their buffer; a codable value is a
// copy of the decoded records), so it is counted in lookups, or in records copied: a byte rate
// there would be the value's size over the time of a reference-count increment. Rates are taken
// over wall time: a save waits for its file to be committed, which costs the process no CPU.
#include "foundation/storage/Storage.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace {

struct Record {
    QString title;
    qint64 count = 0;
    void encode(plimsworth::JsonEncoder& encoder) const
    {
        encoder.encode(title, "title");
        encoder.encode(count, "count");
    }
    static Record decode(const plimsworth::JsonDecoder& decoder)
    {
        return { decoder.decode<QString>("title"), decoder.decode<qint64>("count") };
    }
};

// About `bytes` of JSON: records of ~64 bytes each.
std::vector<Record> records(qint64 bytes)
{
    std::vector<Record> result;
    for (qint64 i = 0; i < bytes / 64; ++i) {
        result.push_back({ QStringLiteral("snippet/%1 some title text here").arg(i, 6, 10, QLatin1Char('0')), i });
    }
    return result;
}

durrowcache::Options options(const QTemporaryDir& dir)
{
    durrowcache::Options result;
    result.directoryUrl = dir.path();
    result.folder = QStringLiteral("Bench");
    return result;
}

void BM_SaveData(benchmark::State& state)
{
    QTemporaryDir dir;
    durrowcache::Storage storage(options(dir));
    const QByteArray data(state.range(0), 'x');
    for (auto _ : state) {
        storage.save(data, QStringLiteral("key"));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_LoadDataFromMemory(benchmark::State& state)
{
    QTemporaryDir dir;
    durrowcache::Storage storage(options(dir));
    storage.save(QByteArray(state.range(0), 'x'), QStringLiteral("key"));
    for (auto _ : state) {
        const QByteArray loaded = storage.load(QStringLiteral("key"));
        benchmark::DoNotOptimize(loaded.constData());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LoadDataFromDisk(benchmark::State& state)
{
    QTemporaryDir dir;
    durrowcache::Storage(options(dir)).save(QByteArray(state.range(0), 'x'), QStringLiteral("key"));
    for (auto _ : state) {
        state.PauseTiming();
        auto storage = std::make_unique<durrowcache::Storage>(options(dir)); // empty memory layer
        state.ResumeTiming();
        benchmark::DoNotOptimize(storage->load(QStringLiteral("key")));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_SaveCodable(benchmark::State& state)
{
    QTemporaryDir dir;
    durrowcache::Storage storage(options(dir));
    const std::vector<Record> value = records(state.range(0));
    for (auto _ : state) {
        storage.save(value, QStringLiteral("key"));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_LoadCodableFromMemory(benchmark::State& state)
{
    QTemporaryDir dir;
    durrowcache::Storage storage(options(dir));
    const std::vector<Record> value = records(state.range(0));
    storage.save(value, QStringLiteral("key"));
    for (auto _ : state) {
        const std::vector<Record> loaded = storage.load<std::vector<Record>>(QStringLiteral("key"));
        benchmark::DoNotOptimize(loaded.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(value.size()));
}

void BM_LoadCodableFromDisk(benchmark::State& state)
{
    QTemporaryDir dir;
    durrowcache::Storage(options(dir)).save(records(state.range(0)), QStringLiteral("key"));
    for (auto _ : state) {
        state.PauseTiming();
        auto storage = std::make_unique<durrowcache::Storage>(options(dir));
        state.ResumeTiming();
        benchmark::DoNotOptimize(storage->load<std::vector<Record>>(QStringLiteral("key")));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_SaveData)->Arg(1 << 10)->Arg(1 << 20)->UseRealTime();
BENCHMARK(BM_LoadDataFromMemory)->Arg(1 << 10)->Arg(1 << 20)->UseRealTime();
BENCHMARK(BM_LoadDataFromDisk)->Arg(1 << 10)->Arg(1 << 20)->UseRealTime();
BENCHMARK(BM_SaveCodable)->Arg(1 << 10)->Arg(1 << 20)->UseRealTime();
BENCHMARK(BM_LoadCodableFromMemory)->Arg(1 << 10)->Arg(1 << 20)->UseRealTime();
BENCHMARK(BM_LoadCodableFromDisk)->Arg(1 << 10)->Arg(1 << 20)->UseRealTime();
