// Save and load through the key/value store, for a 1 KB and a 1 MB value, as raw bytes and as a
// codable value (a list of records), from memory and from disk.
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
        benchmark::DoNotOptimize(storage.load(QStringLiteral("key")));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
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
    storage.save(records(state.range(0)), QStringLiteral("key"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(storage.load<std::vector<Record>>(QStringLiteral("key")));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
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

BENCHMARK(BM_SaveData)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_LoadDataFromMemory)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_LoadDataFromDisk)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_SaveCodable)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_LoadCodableFromMemory)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_LoadCodableFromDisk)->Arg(1 << 10)->Arg(1 << 20);
