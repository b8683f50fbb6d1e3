// Quick insert: the title search over a 10,000-snippet library, and showing the (already
// created) panel from the shortcut.
#include "foundation/objects/ManagedObjectContext.h"
#include "snippets/editing/Placeholder.h"
#include "quick-insert/QuickInsertPanel.h"
#include "quick-insert/QuickInsertService.h"
#include "snippets/store/Database.h"
#include "snippets/store/SnippetDetail.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace brindlet;

namespace {

void ensureLibrary()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    Database& database = Database::shared();
    database.showAlert = [](const QString&) {};
    database.setContainer(database.makeContainer(false));
    auto context = database.viewContext();
    for (int i = 0; i < 10000; ++i) {
        auto snippet = context->insert<Snippet>();
        snippet->setId(QUuid::createUuid());
        snippet->setCreatedAt(QDateTime::fromSecsSinceEpoch(1700000000 + i, Qt::UTC));
        snippet->setTitle(QStringLiteral("Snippet number %1 about %2")
                              .arg(i)
                              .arg(i % 7 ? QStringLiteral("docker") : QStringLiteral("Git")));
        auto detail = context->insert<SnippetDetail>();
        detail->setText(QStringLiteral("echo {{name:text}} on {{day:date}} #%1").arg(i));
        snippet->setDetail(detail);
    }
    database.save();
}

void BM_SearchTenThousand(benchmark::State& state, const QString& text)
{
    ensureLibrary();
    QuickInsertService service;
    service.setSearchText(text);
    for (auto _ : state) {
        service.search();
        benchmark::DoNotOptimize(service.snippets().size());
    }
}
BENCHMARK_CAPTURE(BM_SearchTenThousand, empty, QString())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchTenThousand, git, QStringLiteral("git"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchTenThousand, none, QStringLiteral("no such title"))->Unit(benchmark::kMillisecond);

void BM_ShowCreatedPanel(benchmark::State& state)
{
    ensureLibrary();
    QuickInsertService service;
    QuickInsertPanel::toggle(service); // created and shown once
    QuickInsertPanel::toggle(service);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QuickInsertPanel::toggle(service); // show
        QCoreApplication::processEvents();
        state.PauseTiming();
        QuickInsertPanel::toggle(service); // hide
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowCreatedPanel)->Unit(benchmark::kMillisecond);

void BM_MatchesAndFill(benchmark::State& state)
{
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("line %1 {{a%1:text}} and {{d%1:date(dateFormat:yyyy)}}\n").arg(i);
    for (auto _ : state) {
        const auto matches = Placeholder::matches(text);
        QHash<Placeholder::Match, QString> values;
        for (const auto& match : matches)
            values.insert(match, QStringLiteral("v"));
        benchmark::DoNotOptimize(Placeholder::fill(text, matches, values));
    }
}
BENCHMARK(BM_MatchesAndFill)->Unit(benchmark::kMicrosecond);

} // namespace
