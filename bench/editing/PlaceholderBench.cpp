// Finding placeholder marks in large snippet texts: what the quick-insert sheet does when it
// appears (find the marks, then highlight them).
#include "editing/Placeholder.h"

#include <benchmark/benchmark.h>

using brindlet::Placeholder;

namespace {

// 10,000 marks (plain, with a parameter list, unknown kinds) spread over about 1 MB of text.
QString tenThousandMarksInOneMegabyte()
{
    QString text;
    text.reserve(1 << 20);
    const QString filler(80, QLatin1Char('x'));
    for (int i = 0; i < 10000; ++i) {
        text += filler;
        switch (i % 3) {
        case 0:
            text += QStringLiteral("{{name%1:text}}").arg(i);
            break;
        case 1:
            text += QStringLiteral("{{when%1:date(dateFormat:yyyy-MM-dd)}}").arg(i);
            break;
        default:
            text += QStringLiteral("{{n%1:number}} ( 😀\n").arg(i);
            break;
        }
    }
    return text;
}

// 30,000 marks whose parameter list is never closed: about 180 KB.
QString unclosedMarks()
{
    QString text;
    for (int i = 0; i < 30000; ++i)
        text += QStringLiteral("{{a:b(");
    return text;
}

void BM_Matches_TenThousandMarksInOneMegabyte(benchmark::State& state)
{
    const QString text = tenThousandMarksInOneMegabyte();
    for (auto _ : state) {
        const QList<Placeholder::Match> found = Placeholder::matches(text);
        benchmark::DoNotOptimize(found.size());
    }
    state.counters["marks"] = double(Placeholder::matches(text).size());
    state.counters["chars"] = double(text.size());
}
BENCHMARK(BM_Matches_TenThousandMarksInOneMegabyte)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_MatchesAndHighlight_TenThousandMarksInOneMegabyte(benchmark::State& state)
{
    const QString text = tenThousandMarksInOneMegabyte();
    for (auto _ : state) {
        const QList<Placeholder::Match> found = Placeholder::matches(text);
        benchmark::DoNotOptimize(Placeholder::highlight(text, found).runs.size());
    }
}
BENCHMARK(BM_MatchesAndHighlight_TenThousandMarksInOneMegabyte)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Matches_ThirtyThousandUnclosedMarks(benchmark::State& state)
{
    const QString text = unclosedMarks();
    for (auto _ : state)
        benchmark::DoNotOptimize(Placeholder::matches(text).size());
}
BENCHMARK(BM_Matches_ThirtyThousandUnclosedMarks)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
