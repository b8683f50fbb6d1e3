// The conversions of the Hash, Base64 and Text Case tools on large texts, and the Hash and Base64
// tools against sha256sum and base64 on the same bytes in the same run. Each "versus" benchmark
// times both sides several times and reports the medians (milliseconds) and their ratio.
#include "tools/text/ToolBase64Manager.h"
#include "tools/text/ToolHashManager.h"
#include "tools/text/ToolTextCaseManager.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <vector>

using namespace brindlet;

namespace {

// Prose of mostly ASCII with some two-, three- and four-byte characters, at least `bytes` UTF-8
// bytes long.
QString prose(qsizetype bytes)
{
    const QString paragraph = QStringLiteral(
        "The quick brown fox jumps over the lazy dog. Zwölf Boxkämpfer jagen Viktor quer über den Sylter Deich! "
        "let total = items.map { $0.price }.reduce(0, +) // sum €\nA second line, with émoji 👩‍💻 and "
        "1,234.5.\n\n");
    const qsizetype paragraphBytes = paragraph.toUtf8().size();
    QString text;
    text.reserve((bytes / paragraphBytes + 1) * paragraph.size());
    for (qsizetype written = 0; written < bytes; written += paragraphBytes) {
        text += paragraph;
    }
    return text;
}

constexpr qsizetype hundredMegabytes = 100 * 1000 * 1000;

// The 100 MB text, its Base64, and both written to files for the command-line tools.
struct Corpus {
    QTemporaryDir folder;
    QString text;
    QString base64;
    QString textPath;
    QString base64Path;

    Corpus()
        : text(prose(hundredMegabytes))
        , base64(ToolBase64Manager::encoded(text))
    {
        textPath = folder.filePath(QStringLiteral("text.txt"));
        base64Path = folder.filePath(QStringLiteral("text.b64"));
        QFile textFile(textPath);
        textFile.open(QIODevice::WriteOnly);
        textFile.write(text.toUtf8());
        QFile base64File(base64Path);
        base64File.open(QIODevice::WriteOnly);
        base64File.write(base64.toLatin1());
    }

    static const Corpus& shared()
    {
        static const Corpus corpus;
        return corpus;
    }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double timeMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Runs the command on a file, output discarded; its wall time in milliseconds, or -1.
double runPeer(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

// Times `ours` and the peer command alternately, `runs` times each (after one warm-up of both),
// and reports the medians and ours / peer. Like with like: the peer's figure is its whole process
// (start, reading the file, the work), so beside it are its start-up alone (the same command on
// an empty file) and ours with the file read into text first, as the peer reads it
// ("ours_from_file_ms", over "ours_from_file_over_peer").
void versus(benchmark::State& state, const QString& peerName, const QStringList& peerArguments,
    const std::function<void()>& ours, const QString& inputPath = QString())
{
    const QString peer = QStandardPaths::findExecutable(peerName);
    if (peer.isEmpty()) {
        state.SkipWithError("the command-line tool is missing");
        return;
    }
    constexpr int runs = 5;
    std::vector<double> ourTimes;
    std::vector<double> peerTimes;
    for (auto _ : state) {
        ours();
        runPeer(peer, peerArguments);
        for (int i = 0; i < runs; ++i) {
            ourTimes.push_back(timeMs(ours));
            const double peerTime = runPeer(peer, peerArguments);
            if (peerTime < 0) {
                state.SkipWithError("the command-line tool failed");
                return;
            }
            peerTimes.push_back(peerTime);
        }
    }
    const double ourMedian = median(ourTimes);
    const double peerMedian = median(peerTimes);
    state.counters["ours_ms"] = ourMedian;
    state.counters["peer_ms"] = peerMedian;
    state.counters["ours_over_peer"] = peerMedian > 0 ? ourMedian / peerMedian : 0;
    if (inputPath.isEmpty()) {
        return;
    }
    QTemporaryDir empty;
    const QString emptyFile = empty.filePath(QStringLiteral("empty"));
    QFile(emptyFile).open(QIODevice::WriteOnly);
    QStringList startupArguments = peerArguments;
    startupArguments.replace(startupArguments.indexOf(inputPath), emptyFile);
    std::vector<double> startupTimes;
    std::vector<double> fromFileTimes;
    for (int i = 0; i < runs; ++i) {
        startupTimes.push_back(runPeer(peer, startupArguments));
        fromFileTimes.push_back(timeMs([&] {
            QFile file(inputPath);
            file.open(QIODevice::ReadOnly);
            const QString text = QString::fromUtf8(file.readAll());
            benchmark::DoNotOptimize(text.constData());
            ours();
        }));
    }
    state.counters["peer_startup_ms"] = median(startupTimes);
    state.counters["ours_from_file_ms"] = median(fromFileTimes);
    state.counters["ours_from_file_over_peer"] = peerMedian > 0 ? median(fromFileTimes) / peerMedian : 0;
}

void BM_Md5Of100MBVersusMd5sum(benchmark::State& state)
{
    const Corpus& corpus = Corpus::shared();
    versus(
        state, QStringLiteral("md5sum"), { corpus.textPath },
        [&] { benchmark::DoNotOptimize(ToolHashManager::digest(ToolHashManager::Hash::md5, corpus.text)); },
        corpus.textPath);
}
BENCHMARK(BM_Md5Of100MBVersusMd5sum)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Sha256Of100MBVersusSha256sum(benchmark::State& state)
{
    const Corpus& corpus = Corpus::shared();
    versus(
        state, QStringLiteral("sha256sum"), { corpus.textPath },
        [&] { benchmark::DoNotOptimize(ToolHashManager::digest(ToolHashManager::Hash::sha256, corpus.text)); },
        corpus.textPath);
}
BENCHMARK(BM_Sha256Of100MBVersusSha256sum)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Base64EncodeOf100MBVersusBase64(benchmark::State& state)
{
    const Corpus& corpus = Corpus::shared();
    versus(
        state, QStringLiteral("base64"), { QStringLiteral("-w0"), corpus.textPath },
        [&] { benchmark::DoNotOptimize(ToolBase64Manager::encoded(corpus.text)); }, corpus.textPath);
}
BENCHMARK(BM_Base64EncodeOf100MBVersusBase64)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Base64DecodeOf100MBVersusBase64(benchmark::State& state)
{
    const Corpus& corpus = Corpus::shared();
    versus(
        state, QStringLiteral("base64"), { QStringLiteral("-d"), corpus.base64Path },
        [&] { benchmark::DoNotOptimize(ToolBase64Manager::decoded(corpus.base64)); }, corpus.base64Path);
}
BENCHMARK(BM_Base64DecodeOf100MBVersusBase64)->Unit(benchmark::kMillisecond)->Iterations(1);

// The other digests of the same text, for scale.
void BM_HashOf100MB(benchmark::State& state)
{
    const Corpus& corpus = Corpus::shared();
    const auto hash = static_cast<ToolHashManager::Hash>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ToolHashManager::digest(hash, corpus.text));
    }
    state.SetLabel(ToolHashManager::rawValue(hash).toStdString());
    state.SetBytesProcessed(state.iterations() * hundredMegabytes);
}
BENCHMARK(BM_HashOf100MB)
    ->DenseRange(static_cast<int>(ToolHashManager::Hash::md5), static_cast<int>(ToolHashManager::Hash::sha512))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Each case style over a 10 MB text.
void BM_TextCaseOf10MB(benchmark::State& state)
{
    static const QString text = prose(10 * 1000 * 1000);
    const auto transform = static_cast<ToolTextCaseManager::Transform>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ToolTextCaseManager::converted(transform, text));
    }
    state.SetLabel(ToolTextCaseManager::rawValue(transform).toStdString());
    state.SetBytesProcessed(state.iterations() * 10 * 1000 * 1000);
}
BENCHMARK(BM_TextCaseOf10MB)
    ->DenseRange(static_cast<int>(ToolTextCaseManager::Transform::uppercase),
        static_cast<int>(ToolTextCaseManager::Transform::reverse))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// What the main thread spends when a 100 MB input is converted: the update hands the work to a
// worker and returns.
void BM_MainThreadShareOfA100MBHashUpdate(benchmark::State& state)
{
    const Corpus& corpus = Corpus::shared();
    ToolHashManager manager;
    manager.setHash(ToolHashManager::Hash::sha256);
    manager.setInput(corpus.text);
    for (auto _ : state) {
        QFuture<void> done = manager.update();
        state.PauseTiming();
        while (!done.isFinished()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainThreadShareOfA100MBHashUpdate)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
