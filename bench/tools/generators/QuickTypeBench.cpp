// Model generation with the bundled quicktype script: the first generation of a process (making
// the context and loading the library, then generating) and a warm generation, each for a small
// sample and for a 1 MB sample.
#include "foundation/Resources.h"
#include "tools/generators/QuickTypeJsService.h"
#include "tools/generators/QuickTypeService.h"

#include <benchmark/benchmark.h>

using namespace brindlet;

namespace {

// Times model generation from JSON text that is built in memory before the timed loops. Both
// benchmarks go through generateOnce, which turns the service's callbacks into success or a
// skipped benchmark. They differ in where the script service is built: inside the loop for a first
// generation, ahead of it for a warm one, where one extra untimed call does the first-time work.
QString scriptPath()
{
    return plimsworth::Resources::path(QString::fromLatin1(QuickTypeJsService::resourceName));
}

// An API answer of about `bytes` bytes: an array of orders with nested customers and items.
QString sample(qsizetype bytes)
{
    QString json = QStringLiteral("{\"page\": 1, \"orders\": [");
    // The size is checked before each order is added, so the text ends past `bytes`: 200 gives one
    // order, as the 23-character opening is below 200 and the first order passes it.
    for (int i = 0; json.size() < bytes; ++i) {
        if (i > 0) {
            json += QLatin1Char(',');
        }
        // Each arg() fills every occurrence of the lowest placeholder left, so the calls must stay
        // in number order; i = 30 gives day 03, total 90.5 and customer 30.
        json += QStringLiteral(
            R"({"id": %1, "number": "A-%1", "placedAt": "2026-03-%2T10:15:00Z", "paid": %3,)"
            R"( "total": %4.5, "customer": {"id": %5, "name": "Customer %5", "email": "c%5@example.com",)"
            R"( "address": {"street": "%1 Main St", "city": "Springfield", "zip": "0%5"}},)"
            R"( "items": [{"sku": "S%1", "quantity": 2, "price": 9.99, "note": null},)"
            R"( {"sku": "T%1", "quantity": 1, "price": 19.5, "note": "gift"}]})")
                    .arg(i)
                    .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                    .arg(i % 2 == 0 ? QStringLiteral("true") : QStringLiteral("false"))
                    .arg(i * 3)
                    .arg(i % 500);
    }
    json += QStringLiteral("]}");
    return json;
}

QuickType::Options options()
{
    QuickType::Options options;
    options.typeName = QStringLiteral("OrderPage");
    return options;
}

void generateOnce(const QuickTypeService& service, const QString& input, benchmark::State& state)
{
    bool succeeded = false;
    // The callbacks write to a local by reference and the flag is read right after the call, so
    // they must run before generate() returns.
    service.generate(
        input, options(), [&](const QString& code) { succeeded = !code.isEmpty(); },
        [&](const QString& error) { state.SkipWithError(qPrintable(error)); });
    // Also reached after an error, when the benchmark library keeps the first message.
    if (!succeeded) {
        state.SkipWithError("no code generated");
    }
}

void BM_FirstGeneration(benchmark::State& state)
{
    const QString path = scriptPath();
    const QString input = sample(state.range(0));
    for (auto _ : state) {
        // Built anew in each iteration, so construction and destruction are timed too.
        QuickTypeJsService scripts(path);
        const QuickTypeService service(scripts);
        generateOnce(service, input, state);
    }
    state.counters["sampleBytes"] = static_cast<double>(input.size());
}
BENCHMARK(BM_FirstGeneration)
    ->Arg(200)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_WarmGeneration(benchmark::State& state)
{
    QuickTypeJsService scripts(scriptPath());
    const QuickTypeService service(scripts);
    const QString input = sample(state.range(0));
    generateOnce(service, input, state);
    for (auto _ : state) {
        generateOnce(service, input, state);
    }
    state.counters["sampleBytes"] = static_cast<double>(input.size());
}
BENCHMARK(BM_WarmGeneration)
    ->Arg(200)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
