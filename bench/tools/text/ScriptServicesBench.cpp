// Costs of the script services: making a context and loading each script, formatting a long
// SQL script, one calculator evaluation, and sql-formatter under JavaScriptCore against node.
#include "foundation/Resources.h"
#include "tools/text/IndentService.h"
#include "tools/text/JsBundleService.h"
#include "tools/text/MathService.h"
#include "tools/text/SQLFormatter.h"
#include "tools/text/SwiftFormatter.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <chrono>

using namespace brindlet;

namespace {

QString resource(const char* name)
{
    return plimsworth::Resources::path(QString::fromLatin1(name));
}

// A script of `lines` lines: statements of several kinds, one line each.
QString sqlScript(int lines)
{
    // The kinds repeat every four lines, so 1,000 lines hold 250 of each. Putting i into the text
    // makes the statements of one kind differ from each other.
    QString sql;
    for (int i = 0; i < lines; ++i) {
        switch (i % 4) {
        case 0:
            sql += QStringLiteral("select id, name, price * %1 as total from products p join orders o on o.pid = p.id "
                                  "where p.price > %1 and o.state in ('open', 'paid') order by total desc;\n")
                       .arg(i);
            break;
        case 1:
            sql += QStringLiteral("insert into log (id, message, created_at) values (%1, 'line %1', now());\n").arg(i);
            break;
        case 2:
            sql += QStringLiteral("update products set price = price + 1 where id in (select pid from orders where "
                                  "qty > %1);\n")
                       .arg(i);
            break;
        default:
            sql += QStringLiteral("delete from sessions where expires_at < now() - interval '%1 days';\n").arg(i);
            break;
        }
    }
    return sql;
}

// Service must be constructible from a script path and offer context(). It is built inside the
// loop, so each iteration times a fresh construction, and its destruction too.
template <typename Service> void BM_CreateContextAndLoadScript(benchmark::State& state, const char* resourceName)
{
    const QString path = resource(resourceName);
    if (path.isEmpty()) {
        // SkipWithError only marks the run as failed and does not leave the function, so the
        // return has to follow it.
        state.SkipWithError("resource not built");
        return;
    }
    for (auto _ : state) {
        Service service(path);
        benchmark::DoNotOptimize(service.context());
    }
}
void BM_LoadSqlFormatter(benchmark::State& state)
{
    BM_CreateContextAndLoadScript<SQLFormatter>(state, SQLFormatter::resourceName);
}
void BM_LoadIndent(benchmark::State& state)
{
    BM_CreateContextAndLoadScript<IndentService>(state, IndentService::resourceName);
}
void BM_LoadBundle(benchmark::State& state)
{
    BM_CreateContextAndLoadScript<JsBundleService>(state, JsBundleService::resourceName);
}
BENCHMARK(BM_LoadSqlFormatter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadIndent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBundle)->Unit(benchmark::kMillisecond);

void BM_FormatSql1000Lines(benchmark::State& state)
{
    const SQLFormatter formatter(resource(SQLFormatter::resourceName));
    const QString sql = sqlScript(1000);
    // Costs that only the first call pays fall here, outside the timed loop.
    formatter.format(sql); // warm-up
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatter.format(sql));
    }
}
BENCHMARK(BM_FormatSql1000Lines)->Unit(benchmark::kMillisecond);

void BM_FirstMathEvaluate(benchmark::State& state)
{
    for (auto _ : state) {
        // Each iteration needs a new bundle and MathService, or evaluate would no longer be the
        // first call. Building them is kept off the clock.
        state.PauseTiming();
        const JsBundleService bundle(resource(JsBundleService::resourceName));
        const MathService math(bundle);
        state.ResumeTiming();
        benchmark::DoNotOptimize(math.evaluate(QStringLiteral("sqrt(16) + 2^10 * 3\n5 cm to inch")));
    }
}
// The count is fixed because the library would otherwise pick it from the timed part alone and
// could repeat the untimed setup many times.
BENCHMARK(BM_FirstMathEvaluate)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MathEvaluate(benchmark::State& state)
{
    const JsBundleService bundle(resource(JsBundleService::resourceName));
    const MathService math(bundle);
    // Two lines: arithmetic worth 4 + 1024 * 3 = 3076 by the usual precedence, and a unit
    // conversion. It is the same input as in BM_FirstMathEvaluate, so the two figures can be
    // compared.
    const QString input = QStringLiteral("sqrt(16) + 2^10 * 3\n5 cm to inch");
    math.evaluate(input); // warm-up
    for (auto _ : state) {
        benchmark::DoNotOptimize(math.evaluate(input));
    }
}
BENCHMARK(BM_MathEvaluate)->Unit(benchmark::kMicrosecond);

// Re-indenting a Swift file of about 1,000 lines (the snippet editor's Format action).
void BM_SwiftFormat1000Lines(benchmark::State& state)
{
    // One unit is 16 lines, the blank one included, and every line starts at column 0, so all the
    // indentation has to be worked out. The 63 copies below make 1,008 lines.
    QString unit
        = QStringLiteral("struct Item%1: Codable {\nlet id: Int\nvar name: String\nfunc describe() -> String {\n"
                         "switch id {\ncase 0:\nreturn \"zero \\(name)\"\ndefault:\nreturn items\n.filter { $0 > %1 }\n"
                         ".map { \"\\($0)\" }\n.joined(separator: \", \")\n}\n}\n}\n\n");
    QString source;
    for (int i = 0; i < 63; ++i) {
        source += unit.arg(i);
    }
    // Checked once before timing, so that the loop doesn't measure a call that gives no result.
    if (!SwiftFormatter::format(source)) {
        state.SkipWithError("the sample does not format");
        return;
    }
    state.counters["lines"] = static_cast<double>(source.count(QLatin1Char('\n')));
    for (auto _ : state) {
        benchmark::DoNotOptimize(SwiftFormatter::format(source));
    }
}
BENCHMARK(BM_SwiftFormat1000Lines)->Unit(benchmark::kMillisecond);

// One run that formats the same 1,000-line script with the same bundled sql-formatter, first in
// JavaScriptCore, then under node; reports both means and their ratio.
void BM_SqlFormatterJscVersusNode(benchmark::State& state)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString script = resource(SQLFormatter::resourceName);
    if (node.isEmpty() || script.isEmpty()) {
        state.SkipWithError("node or the sql-formatter script is missing");
        return;
    }
    const QString sql = sqlScript(1000);
    QTemporaryFile input;
    if (!input.open()) {
        state.SkipWithError("no temporary file");
        return;
    }
    input.write(sql.toUtf8());
    // Node opens the file by name from another process, so the buffered text must be written out
    // before it starts.
    input.flush();
    // Node gets the same count as an argument, so that both sides repeat the work equally often.
    constexpr int runs = 10;
    double jscMs = 0;
    double nodeMs = 0;
    for (auto _ : state) {
        const SQLFormatter formatter(script);
        // One untimed pass first, so that jscMs is the mean of warmed-up calls: 250 ms for the ten
        // would give 25.
        formatter.format(sql);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i) {
            benchmark::DoNotOptimize(formatter.format(sql));
        }
        jscMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;

        QProcess process;
        process.start(node,
            { QStringLiteral(BRINDLET_SOURCE_DIR "/bench/tools/text/sql-format-node.mjs"), script, input.fileName(),
                QString::number(runs) });
        // False after a failed start or after five minutes; a non-zero exit code is also treated
        // as failure.
        if (!process.waitForFinished(300000) || process.exitCode() != 0) {
            state.SkipWithError("node failed");
            return;
        }
        // The output must be a single number in milliseconds. Anything else parses as 0, and the
        // ratio below is then reported as 0.
        nodeMs = process.readAllStandardOutput().trimmed().toDouble();
    }
    state.counters["jsc_ms"] = jscMs;
    state.counters["node_ms"] = nodeMs;
    state.counters["jsc_over_node"] = nodeMs > 0 ? jscMs / nodeMs : 0;
}
// One iteration is enough, as the repeats happen inside it and a further one would overwrite both
// means. The counters carry the result; the benchmark's own time also covers warm-up and node's
// start.
BENCHMARK(BM_SqlFormatterJscVersusNode)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
