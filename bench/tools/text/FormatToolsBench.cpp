// The XML and Format SQL tools on large inputs, each beside the command-line peer in the same
// run: XML Beautify of a 10 MB document against `xmllint --format`, and formatting 1 MB of SQL
// in our engine against the same bundled sql-formatter under node. Medians of several runs.
#include "foundation/Resources.h"
#include "tools/text/SQLFormatter.h"
#include "tools/text/XmlFormatter.h"

#include "support/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

using namespace brindlet;
using benchsupport::median;
using benchsupport::milliseconds;
using benchsupport::writeTemporary;

namespace {

// A catalogue of records with attributes, text, escapes, comments and a CDATA section, about
// `bytes` long, on one line (as documents to beautify often arrive).
QString xmlDocument(qsizetype bytes)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalog xmlns:x=\"urn:x\">");
    for (int i = 0; xml.size() < bytes; ++i) {
        xml += QStringLiteral(
            "<book id=\"bk%1\" x:lang=\"en\"><author>Author %1 &amp; co</author><title>Title %1</title>"
            "<price>%2</price><description>An in-depth look at XML, item %1. <b>bold</b> &lt;here&gt;"
            "</description><!-- c%1 --><code><![CDATA[if (a < b && c) { go(); }]]></code>"
            "<tags><tag>a</tag><tag>b</tag></tags></book>")
                   .arg(i)
                   .arg(i % 97 + 0.5);
    }
    return xml + QStringLiteral("</catalog>");
}

QString sqlScript(qsizetype bytes)
{
    QString sql;
    for (int i = 0; sql.size() < bytes; ++i) {
        sql += QStringLiteral("select p.id, p.name, sum(o.qty * p.price) as total from products p join orders o on "
                              "o.pid = p.id where p.price > %1 and o.state in ('open', 'paid') group by p.id, p.name "
                              "order by total desc;\nupdate products set price = price + 1 where id = %1;\n")
                   .arg(i);
    }
    return sql;
}

// Beautify of 10 MB (text in, text out, as the tool does) and `xmllint --format` of the same bytes
// (file in, output to a pipe that is read whole), alternately.
void BM_XmlBeautify10MBVersusXmllint(benchmark::State& state)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty()) {
        state.SkipWithError("xmllint is missing (libxml2-utils)");
        return;
    }
    const QString xml = xmlDocument(10 * 1024 * 1024);
    QTemporaryFile input;
    if (!writeTemporary(input, xml)) {
        state.SkipWithError("no temporary file");
        return;
    }
    constexpr int runs = 7;
    std::vector<double> ours;
    std::vector<double> peer;
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            ours.push_back(milliseconds([&] { benchmark::DoNotOptimize(XmlFormatter::beautify(xml)); }));
            peer.push_back(milliseconds([&] {
                QProcess process;
                process.start(xmllint, { QStringLiteral("--format"), input.fileName() });
                process.waitForFinished(120000);
                benchmark::DoNotOptimize(process.readAllStandardOutput());
            }));
        }
    }
    state.counters["input_mb"] = static_cast<double>(xml.toUtf8().size()) / (1024.0 * 1024.0);
    state.counters["ours_ms"] = median(ours);
    state.counters["xmllint_ms"] = median(peer);
    state.counters["ours_over_xmllint"] = median(peer) > 0 ? median(ours) / median(peer) : 0;
}
BENCHMARK(BM_XmlBeautify10MBVersusXmllint)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same document in one piece (text directly in the root keeps it from being cut into parts).
void BM_XmlBeautify10MBInOnePiece(benchmark::State& state)
{
    QString xml = xmlDocument(10 * 1024 * 1024);
    xml.insert(xml.indexOf(QStringLiteral("<book")), QStringLiteral("text"));
    std::vector<double> runs;
    for (auto _ : state) {
        runs.push_back(milliseconds([&] { benchmark::DoNotOptimize(XmlFormatter::beautify(xml)); }));
    }
    state.counters["median_ms"] = median(runs);
}
BENCHMARK(BM_XmlBeautify10MBInOnePiece)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_XmlMinify10MB(benchmark::State& state)
{
    const QString xml = XmlFormatter::minify(std::get<QString>(XmlFormatter::beautify(xmlDocument(10 * 1024 * 1024))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(XmlFormatter::minify(xml));
    }
}
BENCHMARK(BM_XmlMinify10MB)->Unit(benchmark::kMillisecond);

// 1 MB of SQL through SQLFormatter (JavaScriptCore) and through the same script under node.
void BM_SqlFormat1MBVersusNode(benchmark::State& state)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString script = plimsworth::Resources::path(QString::fromLatin1(SQLFormatter::resourceName));
    if (node.isEmpty() || script.isEmpty()) {
        state.SkipWithError("node or the sql-formatter script is missing");
        return;
    }
    const QString sql = sqlScript(1024 * 1024);
    QTemporaryFile input;
    if (!writeTemporary(input, sql)) {
        state.SkipWithError("no temporary file");
        return;
    }
    constexpr int runs = 3;
    std::vector<double> ours;
    std::vector<double> peer;
    for (auto _ : state) {
        const SQLFormatter formatter(script);
        formatter.format(QStringLiteral("select 1")); // as at start-up
        for (int i = 0; i < runs; ++i) {
            bool timedOut = false;
            ours.push_back(milliseconds([&] { benchmark::DoNotOptimize(formatter.format(sql, &timedOut)); }));
            if (timedOut) {
                state.SkipWithError("the format was stopped by the time limit");
                return;
            }
            QProcess process;
            process.start(node,
                { QStringLiteral(BRINDLET_SOURCE_DIR "/bench/tools/text/sql-format-node.mjs"), script, input.fileName(),
                    QStringLiteral("1") });
            if (!process.waitForFinished(600000) || process.exitCode() != 0) {
                state.SkipWithError("node failed");
                return;
            }
            peer.push_back(process.readAllStandardOutput().trimmed().toDouble());
        }
    }
    state.counters["ours_ms"] = median(ours);
    state.counters["node_ms"] = median(peer);
    state.counters["ours_over_node"] = median(peer) > 0 ? median(ours) / median(peer) : 0;
}
BENCHMARK(BM_SqlFormat1MBVersusNode)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
