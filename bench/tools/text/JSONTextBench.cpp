// Beautify and minify of a 10 MB JSON document with the JSON tool's own code, beside
// `python3 -m json.tool` and `jq` on the same file (when they are installed). The external
// tools are timed as whole processes writing to /dev/null, start-up included.
#include "tools/text/JSONText.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <cstdint>
#include <string>

namespace {

// A document of about `bytes` bytes shaped like an API dump: an array of records with strings
// (some with escapes and non-ASCII text), numbers, Booleans, nulls and nested arrays and objects.
std::string makeDocument(std::size_t bytes)
{
    // A xorshift generator with a fixed seed, so one build makes the same document on every run.
    // The seed must not be zero: shifts and XORs of zero stay zero.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    // These go between quotes as they are, so each must already be valid inside a JSON string:
    // escapes are written out and non-ASCII letters are raw UTF-8. The `% 10` draws below depend
    // on there being ten entries.
    static const char* const words[] = {"alpha", "beta", "gamma", "delta", "caf\xC3\xA9", "na\\u00efve", "x/y",
                                        "line\\nbreak", "quote\\\"d", "\xE6\x97\xA5\xE6\x9C\xAC"};
    std::string out = "[";
    for (int i = 0; out.size() < bytes; ++i) {
        if (i) {
            out += ",";
        }
        // The fraction is not zero-padded: draws of 512 and 7 give the score 512.7.
        out += "{\"id\":" + std::to_string(i) + ",\"name\":\"" + words[next() % 10] + " " + words[next() % 10]
            + "\",\"score\":" + std::to_string(next() % 100000) + "." + std::to_string(next() % 1000)
            + ",\"active\":" + (next() % 2 ? "true" : "false") + ",\"parent\":null,\"tags\":[";
        // From 0 to 4 tags; 0 leaves an empty array.
        const int tags = static_cast<int>(next() % 5);
        for (int t = 0; t < tags; ++t) {
            out += std::string(t ? "," : "") + "\"" + words[next() % 10] + "\"";
        }
        // The zip stays at five digits, 10000 to 99999. Latitude runs from -90 to 89.999 and
        // longitude from -180 to 179.999; a latitude draw of 45500 becomes 45.5 - 90, printed as
        // -44.500000.
        out += "],\"address\":{\"street\":\"" + std::to_string(next() % 1000) + " " + words[next() % 10]
            + " Road\",\"zip\":\"" + std::to_string(10000 + next() % 90000) + "\",\"geo\":{\"lat\":"
            + std::to_string(static_cast<double>(next() % 180000) / 1000.0 - 90.0)
            + ",\"lng\":" + std::to_string(static_cast<double>(next() % 360000) / 1000.0 - 180.0) + "}}}";
    }
    out += "]";
    return out;
}

// Built on the first call and kept until the process ends, so the in-process benchmarks and the
// file for the external tools share the same bytes.
const std::string& document()
{
    static const std::string doc = makeDocument(10 * 1024 * 1024);
    return doc;
}

// Writes the document to disk on the first call only; later calls return the stored path. The
// QFile is closed as the lambda returns, which flushes its buffer before another process opens the
// file.
const QString& documentFile()
{
    static const QString path = [] {
        // The home folder is a temporary one that goes away when the benchmark ends.
        const QString file = QDir::home().filePath(QStringLiteral("document.json"));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(document().data(), static_cast<qint64>(document().size()));
        }
        return file;
    }();
    return path;
}

void BM_OwnBeautify(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(brindlet::JSONText::prettyUtf8(document()));
    }
    // The rate counts input bytes, not the longer indented output.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
}

// The document has no whitespace between its tokens, so this times minifying text that is already
// compact, not the removal of indentation.
void BM_OwnMinify(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(brindlet::JSONText::compactUtf8(document()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
}

// The tool's own path: from the input pane's text to the output pane's text.
void BM_OwnBeautifyText(benchmark::State& state)
{
    // Converted to UTF-16 before the loop, so decoding the UTF-8 is not timed. The rate below
    // still uses the UTF-8 size, which keeps it comparable with BM_OwnBeautify.
    const QString text = QString::fromUtf8(document().data(), static_cast<qsizetype>(document().size()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(brindlet::JSONText::pretty(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
}

void BM_OwnMinifyText(benchmark::State& state)
{
    const QString text = QString::fromUtf8(document().data(), static_cast<qsizetype>(document().size()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(brindlet::JSONText::compact(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
}

// Times one process per iteration by hand and reports it through SetIterationTime, so a benchmark
// that calls this must be registered with UseManualTime. A program not found on the PATH skips the
// benchmark.
void runExternal(benchmark::State& state, const QString& program, const QStringList& arguments)
{
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty()) {
        state.SkipWithError((program + QStringLiteral(" is not installed")).toStdString().c_str());
        return;
    }
    // Fetched before the loop so that writing the file is never part of a timing.
    const QString file = documentFile();
    for (auto _ : state) {
        QProcess process;
        // Only standard output is discarded; standard error stays readable for the failure message
        // below.
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(found, arguments + QStringList{file});
        // -1 waits without a time limit, so a slow tool is not cut off at the default timeout.
        process.waitForFinished(-1);
        // Nanoseconds to the seconds the library expects: 2,500,000,000 becomes 2.5.
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        if (process.exitCode() != 0) {
            state.SkipWithError(process.readAllStandardError().toStdString().c_str());
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
}

void BM_PythonJsonToolBeautify(benchmark::State& state)
{
    // Sorts keys, as the jq run does with -S, so the two external beautifiers do like work; the
    // document's keys are not in sorted order. The two minify runs keep the input order.
    runExternal(state, QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("json.tool"), QStringLiteral("--sort-keys")});
}

void BM_PythonJsonToolMinify(benchmark::State& state)
{
    runExternal(state, QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("json.tool"), QStringLiteral("--compact")});
}

void BM_JqBeautify(benchmark::State& state)
{
    runExternal(state, QStringLiteral("jq"), {QStringLiteral("-S"), QStringLiteral(".")});
}

void BM_JqMinify(benchmark::State& state)
{
    runExternal(state, QStringLiteral("jq"), {QStringLiteral("-c"), QStringLiteral(".")});
}

} // namespace

BENCHMARK(BM_OwnBeautify)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnMinify)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnBeautifyText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnMinifyText)->Unit(benchmark::kMillisecond);
// The external runs are fixed at 3 iterations, while the library chooses the count for the
// in-process ones above.
BENCHMARK(BM_PythonJsonToolBeautify)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_PythonJsonToolMinify)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_JqBeautify)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_JqMinify)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
