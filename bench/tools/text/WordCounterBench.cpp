// The five counts of the Word Counter (and of the snippet info page) over prose of 10 KB to 1 MB
// (sizes in UTF-16 units).
#include "tools/text/WordCounter.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

QString prose(qsizetype bytes)
{
    const QString paragraph = QStringLiteral(
        "The quick brown fox jumps over the lazy dog. Zwölf Boxkämpfer jagen Viktor quer über den Sylter Deich! "
        "Is it done? Yes: ship it.\nA second line, with émoji 👩‍💻 and numbers 1,234.5.\n\n");
    QString text;
    text.reserve(bytes + paragraph.size());
    while (text.size() < bytes) {
        text += paragraph;
    }
    return text;
}

void countNow(benchmark::State& state)
{
    const QString text = prose(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(brindlet::WordCounter::countNow(text));
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

} // namespace

BENCHMARK(countNow)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
