// Layout and colour work done on every pass over a tag list: building flow rows, placing chips,
// reading tag colours and drawing symbols.
#include "ui-kit/Color.h"
#include "ui-kit/FlowLayout.h"
#include "ui-kit/SymbolIcons.h"

#include <benchmark/benchmark.h>

#include <QWidget>

using plimsworth::Color;
using plimsworth::FlowLayout;

static void FlowRowsForChips(benchmark::State& state)
{
    FlowLayout::FlowResult::Subviews subviews;
    for (int i = 0; i < state.range(0); ++i) {
        // Widths run from 40 to 119: i = 0, 1, 2, 3 give 40, 77, 114, 71. As 37 and 80 share no
        // factor, 80 chips pass before a width repeats, so rows break at varied places yet
        // identically on every run.
        subviews.idealSizes.emplace_back(40 + (i * 37) % 80, 22);
    }
    subviews.horizontalGap = [](int, int) { return 6.0; };
    subviews.verticalGap = 6;
    for (auto _ : state) {
        // The sizes are built once, outside the loop, so the timing covers the flow computation
        // alone.
        FlowLayout::FlowResult result(480, std::nullopt, subviews);
        benchmark::DoNotOptimize(result.bounds);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FlowRowsForChips)->Arg(100)->Arg(1000);

static void FlowLayoutPassOverWidgets(benchmark::State& state)
{
    QWidget container;
    auto* layout = new FlowLayout(Qt::AlignLeft | Qt::AlignTop, 6.0, &container);
    for (int i = 0; i < state.range(0); ++i) {
        auto* chip = new QWidget;
        chip->setFixedSize(40 + (i * 37) % 80, 22);
        // The chip has no parent until here: adding it to the container's layout hands it to the
        // container, which deletes it.
        layout->addWidget(chip);
    }
    for (auto _ : state) {
        // Calling setGeometry directly runs the pass without showing the container or needing an
        // event loop.
        layout->setGeometry(QRect(0, 0, 480, 10000));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FlowLayoutPassOverWidgets)->Arg(100)->Arg(1000);

static void ReadTagColours(benchmark::State& state)
{
    const QStringList& hexes = Color::flatHexes();
    qsizetype i = 0;
    for (auto _ : state) {
        // The index wraps at the list's end, which needs a list that is not empty.
        const Color color(hexes[i++ % hexes.size()]);
        benchmark::DoNotOptimize(color.hexString(false));
    }
}
BENCHMARK(ReadTagColours);

static void DrawSymbol(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            plimsworth::SymbolIcons::image(QStringLiteral("tag.fill"), QSize(16, 16), Qt::white, 2.0));
    }
}
BENCHMARK(DrawSymbol);
