// The QR Code tool on 1,000 characters against the qrencode command on the same text, in the same
// run, alternately: ours is the tool's render (encoding and drawing the image), split into its two
// steps; the command's is its whole process writing the PNG (the same module size, quiet zone,
// correction level and 8-bit mode). Medians of 15 runs each, in milliseconds.
//   build/bench/bench_tools_image_QRCodeBench
#include "support/BenchTiming.h"
#include "tools/image/ToolQRCodeManager.h"

#include <benchmark/benchmark.h>

#include <qrencode.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

using namespace brindlet;

namespace {

QString thousandCharacters()
{
    const QString words = QStringLiteral("The quick brown fox jumps over the lazy dog, 0123456789. ");
    return words.repeated(1000 / words.size() + 1).left(1000);
}

void BM_QRCodeOf1000CharactersVersusQrencode(benchmark::State& state)
{
    const QString peer = QStandardPaths::findExecutable(QStringLiteral("qrencode"));
    if (peer.isEmpty()) {
        state.SkipWithError("qrencode is missing (Debian package qrencode)");
        return;
    }
    const QString text = thousandCharacters();
    const QByteArray bytes = text.toUtf8();
    QTemporaryDir folder;
    const QStringList peerArguments { QStringLiteral("-8"), QStringLiteral("-l"), QStringLiteral("M"),
        QStringLiteral("-s"), QString::number(ToolQRCodeManager::pixelsPerModule), QStringLiteral("-m"),
        QString::number(ToolQRCodeManager::quietZone), QStringLiteral("-o"), folder.filePath(QStringLiteral("qr.png")),
        text };
    const auto runPeer = [&] {
        QProcess process;
        process.start(peer, peerArguments);
        return process.waitForFinished(30000) && process.exitCode() == 0;
    };
    const auto ours = [&] {
        const ToolQRCodeManager::Rendered rendered
            = ToolQRCodeManager::render(text, ToolQRCodeManager::CorrectionLevel::medium, Qt::black, 1);
        benchmark::DoNotOptimize(rendered.image.constBits());
    };
    const auto encodeOnly = [&] {
        QRcode* code = QRcode_encodeData(
            int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, QR_ECLEVEL_M);
        QRcode_free(code);
    };
    for (auto _ : state) {
        ours();
        if (!runPeer()) {
            state.SkipWithError("qrencode failed");
            return;
        }
        std::vector<double> oursMs;
        std::vector<double> encodeMs;
        std::vector<double> peerMs;
        for (int i = 0; i < 15; ++i) {
            oursMs.push_back(benchsupport::milliseconds(ours));
            encodeMs.push_back(benchsupport::milliseconds(encodeOnly));
            peerMs.push_back(benchsupport::milliseconds(runPeer));
        }
        const double ourMedian = benchsupport::median(oursMs);
        const double peerMedian = benchsupport::median(peerMs);
        state.SetIterationTime(ourMedian / 1000.0);
        state.counters["ours_ms"] = ourMedian;
        state.counters["encode_ms"] = benchsupport::median(encodeMs);
        state.counters["draw_ms"] = ourMedian - benchsupport::median(encodeMs);
        state.counters["peer_ms"] = peerMedian;
        state.counters["ours_over_peer"] = peerMedian > 0 ? ourMedian / peerMedian : 0;
    }
}
BENCHMARK(BM_QRCodeOf1000CharactersVersusQrencode)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
