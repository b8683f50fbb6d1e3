// Building the Markdown preview page (the text as an escaped script literal) for texts of
// 10 KB to 1 MB, the work done on the main thread at every reload.
#include "editing/MarkdownPage.h"

#include <benchmark/benchmark.h>

namespace {

void buildPage(benchmark::State& state)
{
    const QString line = QStringLiteral("Some *Markdown* with `code`, <b>tags</b> & \"quotes\" — ünïcödé 🚀\n");
    QString text;
    while (text.size() < state.range(0)) {
        text += line;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(brindlet::MarkdownPage::html(text, brindlet::MarkdownOption(), std::nullopt));
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

} // namespace

BENCHMARK(buildPage)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
